#pragma once
// The squared colour differences of a row of pixels from the background
// colour, (R - R0)^2 + (G - G0)^2 + (B - B0)^2: at most 3 * 255^2, exact in
// 32 bits.  Each becomes the pixel's colour distance through one table.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/pixeles.hpp"

namespace siluverso {

struct Fondo {
  int r, g, b;
};

// RGB8 rows: several pixels a step where the processor allows.
void diferencias_rgb8(const uint8_t* fila, size_t w, Fondo fondo, uint32_t* s);

// Any layout, through its reader L.  False, with the row left unfinished,
// at the first pixel whose alpha is below 250.
template <class L>
bool diferencias_de_fila(const uint8_t* fila, size_t w, Fondo fondo, uint32_t* s) {
  if constexpr (std::is_same_v<L, pixel::Lector<Disposicion::Rgb8>>) {
    diferencias_rgb8(fila, w, fondo, s);
    return true;
  }
  for (size_t x = 0; x < w; ++x, fila += L::bpp) {
    const pixel::Rgba8 p = L::leer(fila);
    if constexpr (L::alfa) {
      if (p.a < 250) return false;
    }
    const int dr = int(p.r) - fondo.r, dg = int(p.g) - fondo.g, db = int(p.b) - fondo.b;
    s[x] = uint32_t(dr * dr + dg * dg + db * db);
  }
  return true;
}

}  // namespace siluverso
