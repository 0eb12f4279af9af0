// The background of a picture, estimated on its border, and the distance of
// every colour from it.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/pasos_de_silueta.hpp"

namespace siluverso {

namespace {

// The colour distance byte of a sum of squared differences: sqrt(s) * 255 /
// 441.7 in 32-bit float, rounded half away from zero and clamped to a byte.
uint8_t distancia_de_suma(uint32_t s) {
  const float d = std::sqrt(float(s)) * 255.0f / 441.7f;
  return uint8_t(std::clamp(std::round(d), 0.0f, 255.0f));
}

}  // namespace

uint8_t entrada_ordenada(const uint64_t* bins, uint64_t k) {
  uint64_t acumulado = 0;
  for (int v = 0; v < 256; ++v) {
    acumulado += bins[v];
    if (acumulado > k) return uint8_t(v);
  }
  return 255;
}

// Each step of the formula keeps the order of its input, so the table is a
// staircase: the first sum of each distance is found by bisection and the
// steps are filled in between.
const uint8_t* tabla_de_distancias() {
  static const std::array<uint8_t, suma_maxima + 1> tabla = [] {
    std::array<uint8_t, suma_maxima + 1> t{};
    uint32_t desde = 0;
    for (int v = 0; v <= 255 && desde <= suma_maxima; ++v) {
      // The first sum whose distance is above v (or one past the end).
      uint32_t lo = desde, hi = suma_maxima + 1;
      while (lo < hi) {
        const uint32_t mitad = lo + (hi - lo) / 2;
        if (distancia_de_suma(mitad) > v) {
          hi = mitad;
        } else {
          lo = mitad + 1;
        }
      }
      std::fill(t.begin() + desde, t.begin() + lo, uint8_t(v));
      desde = lo;
    }
    return t;
  }();
  return tabla.data();
}

}  // namespace siluverso
