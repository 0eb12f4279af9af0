/*
 * Checks that rejilla_escalada and colores_escalados, which build the cell grid and colour grid of
 * a silhouette scaled by a factor straight from the bit-packed figure, give the same result as the
 * slow path: first make a scaled copy of the mask with escalar_silueta, then run trazar_rejilla or
 * colores_de_rejilla on that copy. A randomised sweep covers many masks, scales and widths.
 * Hand-worked 4 x 4 cases, the grid-size refusal and the bit layout of figura_en_bits are pinned
 * separately.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <variant>
#include <vector>

#include "animacion/rejilla_escalada.hpp"
#include "core/limites.hpp"

using namespace siluverso;

namespace {

// A mask with an ellipse, a ring and some noise, and varied colours.
Silueta silueta_de_prueba(uint64_t w, uint64_t h, float aspecto, uint32_t semilla) {
  // Each mask gets its own fixed seed, so a failing case draws the same noise and red channel
  // again when rerun.
  std::mt19937 rng(semilla);
  Silueta s;
  s.aspecto = aspecto;
  Mascara& m = s.mascara;
  m.ancho_px = w;
  m.alto_px = h;
  m.figura.resize(w * h);
  m.colores_px.resize(w * h);
  for (uint64_t y = 0; y < h; ++y) {
    for (uint64_t x = 0; x < w; ++x) {
      // Pixel centres are normalised to [0, 1] and shifted off-centre. r2 weights the axes so the
      // figure is an ellipse (r2 < 0.35) plus a ring (0.5 < r2 < 0.6).
      const double dx = (double(x) + 0.5) / double(w) - 0.45;
      const double dy = (double(y) + 0.5) / double(h) - 0.55;
      const double r2 = dx * dx * 4 + dy * dy * 3;
      bool dentro = r2 < 0.35 || (r2 > 0.5 && r2 < 0.6);
      // About one pixel in 13 is flipped, so every edge is ragged and isolated pixels appear on
      // both sides.
      if (rng() % 13 == 0) dentro = !dentro;
      m.figura[y * w + x] = dentro ? 1 : 0;
      m.colores_px[y * w + x] = Rgb{uint8_t(rng()), uint8_t(x * 7), uint8_t(y * 3)};
    }
  }
  return s;
}

}  // namespace

TEST(RejillaEscalada, IgualQueLaCopiaEscalada) {
  struct Mascaras {
    uint64_t w, h;
    float aspecto;
  };
  // The sizes include a single pixel, very thin masks and widths over 64 pixels, so a bit row
  // spans more than one word. Aspects go both above and below 1.
  const Mascaras mascaras[] = {{40, 30, 2.0f}, {37, 53, 2.0f}, {5, 9, 0.5f}, {64, 17, 1.3f},
                               {1, 1, 2.0f},   {3, 101, 2.0f},
                               {200, 70, 2.0f}, {130, 9, 0.7f}};
  // The scales sit just below and above 1 and include shrinking, enlarging, 0, a negative value,
  // infinity and NaN. Only agreement between the two paths is required, not any particular grid.
  const float escalas[] = {0.7f,  0.3f, 0.999f, 0.9999999f, 1.0000001f, 1.5f,
                           2.0f, 3.7f, 0.5f,   1.0f,       0.05f,      0.71234f,
                           40.0f, -0.8f, 0.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  const uint64_t anchos[] = {1, 3, 7, 12, 60, 90};
  uint32_t semilla = 1;
  for (const auto& dm : mascaras) {
    const Silueta s = silueta_de_prueba(dm.w, dm.h, dm.aspecto, semilla++);
    // The packed figure is built once per mask and reused for every scale and width.
    const FiguraEnBits bits = figura_en_bits(s.mascara);
    // The same colours in a picture, and the silhouette without its own.
    auto img = ImagenDecodificada::reservar(uint32_t(dm.w), uint32_t(dm.h), Disposicion::Rgb8);
    for (size_t i = 0; i < s.mascara.colores_px.size(); ++i) {
      const Rgb c = s.mascara.colores_px[i];
      img.datos[3 * i] = c.r;
      img.datos[3 * i + 1] = c.g;
      img.datos[3 * i + 2] = c.b;
    }
    // With colores_px cleared, colores_escalados must take its colours from the picture. It has to
    // give the same cells as when it reads them from the mask.
    Silueta sin_colores = s;
    sin_colores.mascara.colores_px.clear();
    for (float e : escalas) {
      const Mascara copia = escalar_silueta(s, e);
      for (uint64_t c : anchos) {
        auto referencia = trazar_rejilla(copia, c, s.aspecto);
        auto directa = rejilla_escalada(s, bits, e, c);
        ASSERT_TRUE(referencia && directa);
        EXPECT_EQ(directa->filas, referencia->filas);
        EXPECT_EQ(directa->columnas, referencia->columnas);
        EXPECT_EQ(directa->celdas, referencia->celdas)
            << dm.w << "x" << dm.h << " escala " << e << " columnas " << c;

        auto colores_ref = colores_de_rejilla(copia, c, s.aspecto);
        auto colores = colores_escalados(s, e, c);
        ASSERT_TRUE(colores_ref && colores);
        EXPECT_EQ(colores->filas, colores_ref->filas);
        EXPECT_EQ(colores->columnas, colores_ref->columnas);
        EXPECT_EQ(colores->celdas, colores_ref->celdas)
            << dm.w << "x" << dm.h << " escala " << e << " columnas " << c;
        auto de_la_imagen = colores_escalados(sin_colores, img, e, c);
        ASSERT_TRUE(de_la_imagen);
        EXPECT_EQ(de_la_imagen->celdas, colores->celdas)
            << dm.w << "x" << dm.h << " escala " << e << " columnas " << c;
      }
    }
  }
}

TEST(RejillaEscalada, EscalaDeDosSobreCuatroPorCuatro) {
  // Doubling a 4 x 4 mask about its centre fills the picture with its
  // central 2 x 2 block.
  Silueta s;
  s.aspecto = 1.0f;
  s.mascara.ancho_px = 4;
  s.mascara.alto_px = 4;
  s.mascara.figura = {0, 0, 0, 0,  //
                      0, 1, 0, 0,  //
                      0, 0, 1, 0,  //
                      0, 0, 0, 0};
  // Doubling about the centre spreads each pixel of the central 2 x 2 block over a 2 x 2 block of
  // cells. The (1,1) pixel fills the top-left quarter and (2,2) fills the bottom-right.
  auto r = rejilla_escalada(s, figura_en_bits(s.mascara), 2.0f, 4);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->celdas, (std::vector<uint8_t>{1, 1, 0, 0,  //
                                             1, 1, 0, 0,  //
                                             0, 0, 1, 1,  //
                                             0, 0, 1, 1}));
  // Halving: columns and rows 0 and 3 fall outside; 1 copies 1 and 2 copies 3.
  auto mitad = rejilla_escalada(s, figura_en_bits(s.mascara), 0.5f, 4);
  ASSERT_TRUE(mitad);
  EXPECT_EQ(mitad->celdas, (std::vector<uint8_t>{0, 0, 0, 0,  //
                                                 0, 1, 0, 0,  //
                                                 0, 0, 0, 0,  //
                                                 0, 0, 0, 0}));
  // Setting pixel (3,3) turns on cell (2,2) of the halved grid, which shows that cell 2 reads
  // source pixel 3.
  s.mascara.figura[3 * 4 + 3] = 1;
  mitad = rejilla_escalada(s, figura_en_bits(s.mascara), 0.5f, 4);
  EXPECT_EQ(mitad->celdas, (std::vector<uint8_t>{0, 0, 0, 0,  //
                                                 0, 1, 0, 0,  //
                                                 0, 0, 1, 0,  //
                                                 0, 0, 0, 0}));
}

TEST(RejillaEscalada, RejillaDemasiadoGrande) {
  // A tiny aspect makes cells extremely short, so the row count explodes. Both functions must
  // refuse with regla::rejilla_enorme instead of allocating.
  const Silueta s = silueta_de_prueba(4, 4, 1e-30f, 3);
  auto r = rejilla_escalada(s, figura_en_bits(s.mascara), 0.5f, 4);
  ASSERT_FALSE(r);
  EXPECT_STREQ(std::get<Opcion>(r.fallo()).regla, regla::rejilla_enorme);
  auto c = colores_escalados(s, 0.5f, 4);
  ASSERT_FALSE(c);
  EXPECT_STREQ(std::get<Opcion>(c.fallo()).regla, regla::rejilla_enorme);
}

// With 70 pixels a row needs two 64-bit words. Pixel x sits at bit x % 64 of word x / 64, so pixel
// 64 lands at bit 0 of word 1 and pixel 69 at bit 5. Row 1 starts at word 2, so its pixel 65 is
// bit 1 of word 3, and the bits past the width stay zero.
TEST(RejillaEscalada, FiguraEnBits) {
  Mascara m;
  m.ancho_px = 70;
  m.alto_px = 2;
  m.figura.assign(140, 0);
  for (uint64_t x : {0, 7, 8, 63, 64, 69}) m.figura[x] = 1;
  m.figura[70 + 65] = 1;
  const FiguraEnBits b = figura_en_bits(m);
  ASSERT_EQ(b.palabras_por_fila, 2u);
  ASSERT_EQ(b.palabras.size(), 4u);
  EXPECT_EQ(b.palabras[0], (uint64_t(1) << 0) | (uint64_t(1) << 7) | (uint64_t(1) << 8) |
                               (uint64_t(1) << 63));
  EXPECT_EQ(b.palabras[1], (uint64_t(1) << 0) | (uint64_t(1) << 5));
  EXPECT_EQ(b.palabras[2], 0u);
  EXPECT_EQ(b.palabras[3], uint64_t(1) << 1);
}
