/*
 * Tests a_rgba8, which turns a decoded picture of any layout into 8-bit RGBA. The helper fills a
 * one-pixel picture with raw samples and returns its four output bytes. The tests check that grey
 * is spread to all three channels, that alpha is 255 when the layout has none, how 16-bit and
 * float samples are rounded, and that pixel order is kept.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "core/imagen.hpp"

using namespace siluverso;

namespace {

// A one-pixel picture in layout d holding the given samples.
template <class T>
std::array<uint8_t, 4> convertir(Disposicion d, std::vector<T> muestras) {
  auto img = ImagenDecodificada::reservar(1, 1, d);
  // The samples must fill exactly one pixel, because the memcpy below copies img.bytes out of the
  // vector.
  EXPECT_EQ(img.bytes, muestras.size() * sizeof(T));
  std::memcpy(img.datos.get(), muestras.data(), img.bytes);
  const auto rgba = a_rgba8(img);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

using Px = std::array<uint8_t, 4>;

}  // namespace

TEST(ARgba8, OchoBits) {
  EXPECT_EQ(convertir<uint8_t>(Disposicion::L8, {77}), (Px{77, 77, 77, 255}));
  EXPECT_EQ(convertir<uint8_t>(Disposicion::La8, {77, 3}), (Px{77, 77, 77, 3}));
  EXPECT_EQ(convertir<uint8_t>(Disposicion::Rgb8, {1, 2, 3}), (Px{1, 2, 3, 255}));
  EXPECT_EQ(convertir<uint8_t>(Disposicion::Rgba8, {1, 2, 3, 4}), (Px{1, 2, 3, 4}));
}

TEST(ARgba8, DieciseisBitsRedondeaAlMasCercano) {
  // (c + 128) / 257: 128 -> 0, 129 -> 1, 65406 -> 254, 65407 -> 255.
  EXPECT_EQ(convertir<uint16_t>(Disposicion::L16, {128}), (Px{0, 0, 0, 255}));
  EXPECT_EQ(convertir<uint16_t>(Disposicion::L16, {129}), (Px{1, 1, 1, 255}));
  EXPECT_EQ(convertir<uint16_t>(Disposicion::La16, {65535, 32896}), (Px{255, 255, 255, 128}));
  // (386 + 128) / 257 = 514 / 257 gives 2, but (385 + 128) / 257 = 513 / 257 gives only 1.
  EXPECT_EQ(convertir<uint16_t>(Disposicion::La16, {386, 385}), (Px{2, 2, 2, 1}));
  EXPECT_EQ(convertir<uint16_t>(Disposicion::Rgb16, {0, 257, 65406}), (Px{0, 1, 254, 255}));
  // 1000 gives (1000 + 128) / 257 = 4.39, so 4.
  EXPECT_EQ(convertir<uint16_t>(Disposicion::Rgba16, {65407, 65406, 1000, 0}),
            (Px{255, 254, 4, 0}));
}

TEST(ARgba8, FlotanteRecortaYRedondeaLejosDelCero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN and 7.5 both come out as 255.
  EXPECT_EQ(convertir<float>(Disposicion::Rgb32F, {nan, 1.0f, 7.5f}), (Px{255, 255, 255, 255}));
  EXPECT_EQ(convertir<float>(Disposicion::Rgb32F, {0.0f, -0.0f, -inf}), (Px{0, 0, 0, 255}));
  // 0.5 * 255 = 127.5 rounds up; 0.998 * 255 = 254.49 rounds down.
  EXPECT_EQ(convertir<float>(Disposicion::Rgb32F, {0.5f, 0.998f, 1e-30f}), (Px{128, 254, 0, 255}));
  EXPECT_EQ(convertir<float>(Disposicion::Rgba32F, {inf, 0.25f, -1.0f, nan}),
            (Px{255, 64, 0, 255}));
  // 0.1 * 255 = 25.5 rounds to 26, and 0.002 * 255 = 0.51 rounds to 1.
  EXPECT_EQ(convertir<float>(Disposicion::Rgba32F, {0.1f, 0.2f, 0.3f, 0.002f}),
            (Px{26, 51, 77, 1}));
}

TEST(ARgba8, ConservaElOrdenDeLosPixeles) {
  auto img = ImagenDecodificada::reservar(3, 2, Disposicion::La8);
  for (int i = 0; i < 6; ++i) {
    // Every pixel gets its own grey and alpha, so a reordering would show up.
    img.datos[2 * i] = uint8_t(10 * i);
    img.datos[2 * i + 1] = uint8_t(200 + i);
  }
  const auto rgba = a_rgba8(img);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rgba[4 * i], 10 * i);
    EXPECT_EQ(rgba[4 * i + 2], 10 * i);
    EXPECT_EQ(rgba[4 * i + 3], 200 + i);
  }
}
