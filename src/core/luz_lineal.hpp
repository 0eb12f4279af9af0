#pragma once
// The cell colours are means taken in linear light: each byte is raised to
// the power 2.2 before it is summed, and the mean is brought back with the
// inverse power.
#include <array>
#include <cmath>
#include <cstdint>

namespace siluverso {

// (c / 255)^2.2 for every byte c.
inline const float* tabla_lineal() {
  static const std::array<float, 256> tabla = [] {
    std::array<float, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = std::pow(float(c) / 255.0f, 2.2f);
    return t;
  }();
  return tabla.data();
}

// A sum of `cuenta` values in linear light back to the byte of their mean.
inline uint8_t byte_de_la_media(float suma, float cuenta) {
  const float e = 1.0f / 2.2f;
  const float v = std::round(std::pow(suma / cuenta, e) * 255.0f);
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return uint8_t(v);
}

}  // namespace siluverso
