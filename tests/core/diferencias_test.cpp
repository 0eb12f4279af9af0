#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/diferencias.hpp"

using namespace siluverso;

// RGB8 rows of every width up to a few steps of the wide path, and the
// extremes of the background: each sum is the formula's, pixel by pixel.
TEST(Diferencias, FilaRgb8ComoLaFormula) {
  std::mt19937 azar(5);
  const Fondo fondos[] = {{0, 0, 0}, {255, 255, 255}, {236, 230, 218}, {0, 255, 7}};
  for (const Fondo& f : fondos) {
    for (size_t w = 1; w <= 41; ++w) {
      std::vector<uint8_t> fila(3 * w);
      for (auto& b : fila) b = uint8_t(azar());
      if (w > 3) fila[3] = 255 - uint8_t(f.r);  // far from the background
      std::vector<uint32_t> s(w + 1, 0xdeadbeef);
      diferencias_rgb8(fila.data(), w, f, s.data());
      for (size_t x = 0; x < w; ++x) {
        const int dr = fila[3 * x] - f.r, dg = fila[3 * x + 1] - f.g, db = fila[3 * x + 2] - f.b;
        ASSERT_EQ(s[x], uint32_t(dr * dr + dg * dg + db * db)) << w << " " << x;
      }
      EXPECT_EQ(s[w], 0xdeadbeefu) << w;  // nothing written past the row
    }
  }
}

TEST(Diferencias, FilaConAlfaSeDetieneEnLaTransparencia) {
  using L = pixel::Lector<Disposicion::Rgba8>;
  const std::vector<uint8_t> fila = {10, 20, 30, 255, 0, 0, 0, 250, 5, 5, 5, 249, 1, 1, 1, 255};
  std::vector<uint32_t> s(4, 0);
  EXPECT_FALSE(diferencias_de_fila<L>(fila.data(), 4, Fondo{0, 0, 0}, s.data()));
  EXPECT_EQ(s[0], 100u + 400u + 900u);
  EXPECT_EQ(s[1], 0u);
  EXPECT_TRUE(diferencias_de_fila<L>(fila.data(), 2, Fondo{1, 1, 1}, s.data()));
  EXPECT_EQ(s[1], 3u);
}
