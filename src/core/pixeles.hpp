#pragma once
// Reading the pixels of a decoded picture as 8-bit RGBA, one reader per
// layout, so that a loop over the picture can be compiled for each layout
// instead of converting the whole picture first.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/imagen.hpp"

namespace siluverso::pixel {

struct Rgba8 {
  uint8_t r, g, b, a;
};

// A 16-bit sample to 8 bits: c * 255 / 65535 rounded to nearest.
inline uint8_t de_16_bits(const uint8_t* p) {
  uint16_t c;
  std::memcpy(&c, p, sizeof c);
  return uint8_t((uint32_t(c) + 128) / 257);
}

// A float sample to 8 bits: 1 or more (and not-a-number) is 255, 0 or less
// is 0, anything between is v * 255 rounded half away from zero.
inline uint8_t de_float(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, sizeof v);
  if (!(v < 1.0f)) return 255;
  if (v <= 0.0f) return 0;
  return uint8_t(std::round(v * 255.0f));
}

template <Disposicion D>
struct Lector;

template <>
struct Lector<Disposicion::L8> {
  static constexpr size_t bpp = 1;
  static constexpr bool alfa = false;
  static Rgba8 leer(const uint8_t* p) { return {p[0], p[0], p[0], 255}; }
};
template <>
struct Lector<Disposicion::La8> {
  static constexpr size_t bpp = 2;
  static constexpr bool alfa = true;
  static Rgba8 leer(const uint8_t* p) { return {p[0], p[0], p[0], p[1]}; }
};
template <>
struct Lector<Disposicion::Rgb8> {
  static constexpr size_t bpp = 3;
  static constexpr bool alfa = false;
  static Rgba8 leer(const uint8_t* p) { return {p[0], p[1], p[2], 255}; }
};
template <>
struct Lector<Disposicion::Rgba8> {
  static constexpr size_t bpp = 4;
  static constexpr bool alfa = true;
  static Rgba8 leer(const uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }
};
template <>
struct Lector<Disposicion::L16> {
  static constexpr size_t bpp = 2;
  static constexpr bool alfa = false;
  static Rgba8 leer(const uint8_t* p) {
    const uint8_t l = de_16_bits(p);
    return {l, l, l, 255};
  }
};
template <>
struct Lector<Disposicion::La16> {
  static constexpr size_t bpp = 4;
  static constexpr bool alfa = true;
  static Rgba8 leer(const uint8_t* p) {
    const uint8_t l = de_16_bits(p);
    return {l, l, l, de_16_bits(p + 2)};
  }
};
template <>
struct Lector<Disposicion::Rgb16> {
  static constexpr size_t bpp = 6;
  static constexpr bool alfa = false;
  static Rgba8 leer(const uint8_t* p) {
    return {de_16_bits(p), de_16_bits(p + 2), de_16_bits(p + 4), 255};
  }
};
template <>
struct Lector<Disposicion::Rgba16> {
  static constexpr size_t bpp = 8;
  static constexpr bool alfa = true;
  static Rgba8 leer(const uint8_t* p) {
    return {de_16_bits(p), de_16_bits(p + 2), de_16_bits(p + 4), de_16_bits(p + 6)};
  }
};
template <>
struct Lector<Disposicion::Rgb32F> {
  static constexpr size_t bpp = 12;
  static constexpr bool alfa = false;
  static Rgba8 leer(const uint8_t* p) { return {de_float(p), de_float(p + 4), de_float(p + 8), 255}; }
};
template <>
struct Lector<Disposicion::Rgba32F> {
  static constexpr size_t bpp = 16;
  static constexpr bool alfa = true;
  static Rgba8 leer(const uint8_t* p) {
    return {de_float(p), de_float(p + 4), de_float(p + 8), de_float(p + 12)};
  }
};

// Calls f(Lector<d>{}) with the reader of the layout d.
template <class F>
decltype(auto) segun_disposicion(Disposicion d, F&& f) {
  switch (d) {
    case Disposicion::L8: return f(Lector<Disposicion::L8>{});
    case Disposicion::La8: return f(Lector<Disposicion::La8>{});
    case Disposicion::Rgb8: return f(Lector<Disposicion::Rgb8>{});
    case Disposicion::Rgba8: break;
    case Disposicion::L16: return f(Lector<Disposicion::L16>{});
    case Disposicion::La16: return f(Lector<Disposicion::La16>{});
    case Disposicion::Rgb16: return f(Lector<Disposicion::Rgb16>{});
    case Disposicion::Rgba16: return f(Lector<Disposicion::Rgba16>{});
    case Disposicion::Rgb32F: return f(Lector<Disposicion::Rgb32F>{});
    case Disposicion::Rgba32F: return f(Lector<Disposicion::Rgba32F>{});
  }
  return f(Lector<Disposicion::Rgba8>{});
}

}  // namespace siluverso::pixel
