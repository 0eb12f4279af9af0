#include "core/memoria.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace siluverso {

void pedir_paginas_grandes(void* p, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Smaller buffers gain little and may not hold a whole block.
  constexpr uintptr_t bloque = uintptr_t(2) << 20;
  if (p == nullptr || bytes < 2 * bloque) return;
  const uintptr_t desde = (reinterpret_cast<uintptr_t>(p) + bloque - 1) & ~(bloque - 1);
  const uintptr_t hasta = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(bloque - 1);
  if (hasta > desde) ::madvise(reinterpret_cast<void*>(desde), hasta - desde, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace siluverso
