#pragma once
// The steps of cutting the figure out of a picture, for the files of the
// silhouette: the background estimated on the border (fondo.cpp), the
// threshold (umbral.cpp), the closing (cierre.cpp) and the hole filling
// (huecos.cpp), put together by silueta.cpp.  What runs once per pixel or
// per row is defined here, so that each step's loops can inline it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/diferencias.hpp"
#include "core/pixeles.hpp"

namespace siluverso {

// Eight bytes read as one word.  On little-endian machines the lowest byte
// of a word is the first in memory; elsewhere the word-at-a-time loops of
// the steps are skipped and bytes are read one by one.
inline constexpr bool por_palabras = std::endian::native == std::endian::little;
inline constexpr uint64_t unos_bajos = 0x0101010101010101u;
inline constexpr uint64_t unos_altos = 0x8080808080808080u;

inline uint64_t palabra(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Calls f(x, y) for the border positions, in order: (x, 0) and (x, h - 1)
// for every x, then (0, y) and (w - 1, y) for every y.
template <class F>
void recorrer_borde(size_t w, size_t h, F&& f) {
  for (size_t x = 0; x < w; ++x) {
    f(x, 0);
    f(x, h - 1);
  }
  for (size_t y = 0; y < h; ++y) {
    f(0, y);
    f(w - 1, y);
  }
}

// The border samples of a picture of w x h pixels, as recorrer_borde
// visits them (corners and thin pictures count repeatedly).
inline uint64_t muestras_del_borde(size_t w, size_t h) {
  return 2 * uint64_t(w) + 2 * uint64_t(h);
}

// The background (fondo.cpp).

// The entry at index k of the sorted values counted in a 256-bin histogram.
uint8_t entrada_ordenada(const uint64_t* bins, uint64_t k);

// The background colour of a picture with at least one pixel, read through
// the reader L: the upper middle value of each channel over the border
// samples.
template <class L>
Fondo fondo_del_borde(const uint8_t* datos, size_t w, size_t h) {
  const uint64_t k = muestras_del_borde(w, h);
  uint64_t rojos[256] = {}, verdes[256] = {}, azules[256] = {};
  recorrer_borde(w, h, [&](size_t x, size_t y) {
    const pixel::Rgba8 p = L::leer(datos + (y * w + x) * L::bpp);
    ++rojos[p.r];
    ++verdes[p.g];
    ++azules[p.b];
  });
  return Fondo{entrada_ordenada(rojos, k / 2), entrada_ordenada(verdes, k / 2),
               entrada_ordenada(azules, k / 2)};
}

// Largest sum of three squared differences of bytes: 3 * 255 * 255.
inline constexpr uint32_t suma_maxima = 3 * 255 * 255;

// The colour distance byte from the background of every sum of squared
// differences (see diferencias.hpp), indexed by the sum: suma_maxima + 1
// entries, never decreasing.
const uint8_t* tabla_de_distancias();

// The threshold (umbral.cpp).

// Figure bytes from distances: 1 above the threshold t, else 0 (the other
// way round when `fuera` is 1).
inline void cortar(uint8_t* d, size_t n, uint8_t t, uint8_t fuera) {
  for (size_t i = 0; i < n; ++i) d[i] = uint8_t((d[i] > t) ^ fuera);
}

// The cut of a given threshold t needs no distances: a distance above t is
// a sum of squares of at least the one returned, the first whose distance
// is above t (suma_maxima + 1, none, when t is 255).
uint32_t primera_suma_sobre(uint8_t t);

// The automatic threshold: the smaller of Otsu's threshold over the
// histogram `bins` of the n distances of the picture and the 99th
// percentile of the histogram `borde` of its k border distances plus 10.
uint8_t umbral_automatico(const uint64_t* bins, uint64_t n, const uint64_t* borde, uint64_t k);

// The holes (huecos.cpp).

// Background pixels not reachable from the border through background
// (4-connected) become figure, in a mask of w x h 0/1 bytes, and every
// byte becomes 1 for the figure and 0 for the background (inverted when
// `invertir`).  When the mask still holds distances to cut at `sin_cortar`,
// they are cut on the way.
void rellenar_huecos(uint8_t* figura, size_t w, size_t h, bool invertir,
                     std::optional<uint8_t> sin_cortar);

}  // namespace siluverso
