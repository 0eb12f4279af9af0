/*
 * Parses a width text into Auto or a Columnas count, failing on any non-digit or on overflow.
 */
#include "core/ancho.hpp"

#include <cstdint>

#include "core/ascii.hpp"

namespace siluverso {

Resultado<Ancho> leer_ancho(std::string_view texto) {
  if (igual_sin_mayusculas(texto, "auto")) return Ancho{Auto{}};
  if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
  if (texto.empty()) return Opcion{regla::ancho_texto};
  uint64_t n = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return Opcion{regla::ancho_texto};
    uint64_t cifra = uint64_t(c - '0');
    // Refuses the digit whenever n * 10 + cifra would go past UINT64_MAX.
    if (n > (UINT64_MAX - cifra) / 10) return Opcion{regla::ancho_texto};
    n = n * 10 + cifra;
  }
  return Ancho{Columnas{n}};
}

}  // namespace siluverso
