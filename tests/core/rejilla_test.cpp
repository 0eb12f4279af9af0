#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/limites.hpp"
#include "core/rejilla.hpp"

using namespace siluverso;

namespace {

using Rango = std::pair<uint64_t, uint64_t>;

Mascara mascara_vacia(uint64_t w, uint64_t h, bool con_colores = false) {
  Mascara m;
  m.ancho_px = w;
  m.alto_px = h;
  m.figura.assign(w * h, 0);
  if (con_colores) m.colores_px.assign(w * h, Rgb{});
  return m;
}

void rellenar(Mascara& m, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  for (uint64_t y = y0; y < y1; ++y)
    for (uint64_t x = x0; x < x1; ++x) m.figura[y * m.ancho_px + x] = 1;
}

Rejilla rejilla(const Mascara& m, uint64_t columnas, float aspecto) {
  auto r = trazar_rejilla(m, columnas, aspecto);
  EXPECT_TRUE(r.ok());
  return r.ok() ? *std::move(r) : Rejilla{};
}

RejillaColores colores(const Mascara& m, uint64_t columnas, float aspecto) {
  auto r = colores_de_rejilla(m, columnas, aspecto);
  EXPECT_TRUE(r.ok());
  return r.ok() ? *std::move(r) : RejillaColores{};
}

std::vector<std::string> como_texto(const Rejilla& r) {
  std::vector<std::string> filas;
  for (uint64_t f = 0; f < r.filas; ++f) {
    std::string fila;
    for (uint64_t c = 0; c < r.columnas; ++c) fila += r.en(f, c) ? '#' : '.';
    filas.push_back(fila);
  }
  return filas;
}

template <class R>
bool es_enorme(const R& r) {
  if (r.ok()) return false;
  const auto* o = std::get_if<Opcion>(&r.fallo());
  return o && std::string(o->regla) == regla::rejilla_enorme;
}

}  // namespace

TEST(Geometria, CuadradoDeCienACincuentaColumnas) {
  const Geometria g = geometria(100, 100, 10, 2.0f);
  EXPECT_EQ(g.cw, 10.0f);
  EXPECT_EQ(g.ch, 20.0f);
  EXPECT_EQ(g.filas, 5u);
  for (uint64_t r = 0; r < 5; ++r) EXPECT_EQ(g.filas_px(r), (Rango{20 * r, 20 * r + 20}));
  for (uint64_t c = 0; c < 10; ++c) EXPECT_EQ(g.columnas_px(c), (Rango{10 * c, 10 * c + 10}));
}

TEST(Geometria, FilasRedondeadasYPixelesSinCelda) {
  // ch = 30: 3.33 rows round to 3; rows 90 to 99 are in no cell.
  const Geometria g30 = geometria(10, 100, 1, 3.0f);
  EXPECT_EQ(g30.filas, 3u);
  EXPECT_EQ(g30.filas_px(0), (Rango{0, 30}));
  EXPECT_EQ(g30.filas_px(1), (Rango{30, 60}));
  EXPECT_EQ(g30.filas_px(2), (Rango{60, 90}));
  // ch = 40: 2.5 rows round up to 3, the last one cut at the bottom.
  const Geometria g40 = geometria(10, 100, 1, 4.0f);
  EXPECT_EQ(g40.filas, 3u);
  EXPECT_EQ(g40.filas_px(2), (Rango{80, 100}));
  // Fewer than half a row still makes one row.
  EXPECT_EQ(geometria(10, 1, 1, 100.0f).filas, 1u);

  Mascara m = mascara_vacia(10, 100);
  rellenar(m, 0, 90, 10, 100);
  EXPECT_EQ(rejilla(m, 1, 3.0f).celdas, (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(rejilla(m, 1, 4.0f).celdas, (std::vector<uint8_t>{0, 0, 1}));
}

TEST(Geometria, MasColumnasQuePixeles) {
  // Five pixels at ten columns: cw = 0.5, columns 2k and 2k + 1 both cover
  // pixel column k.
  const Geometria g = geometria(5, 5, 10, 2.0f);
  EXPECT_EQ(g.cw, 0.5f);
  for (uint64_t c = 0; c < 10; ++c) EXPECT_EQ(g.columnas_px(c), (Rango{c / 2, c / 2 + 1}));
  Mascara m = mascara_vacia(5, 5);
  rellenar(m, 2, 0, 3, 5);
  EXPECT_EQ(como_texto(rejilla(m, 10, 2.0f)),
            (std::vector<std::string>{"....##....", "....##....", "....##....", "....##....",
                                      "....##...."}));
}

TEST(Geometria, AdmitidaHastaElLimiteDeCeldas) {
  // Only the mask's size counts: no pixels are read.
  constexpr uint64_t limite_de_celdas = limite::celdas_por_rejilla;
  struct Caso {
    uint64_t ancho, alto, columnas;
    float aspecto;
    uint64_t filas;  // 0: refused
  };
  for (const Caso& c : {
           Caso{1, limite_de_celdas, 1, 1.0f, limite_de_celdas},  // exactly the limit
           Caso{1, limite_de_celdas + 16, 1, 1.0f, 0},             // 16 rows more
           Caso{1, 1, limite_de_celdas, 1e30f, 1},                 // one row, every column
           Caso{1, 1, limite_de_celdas + 1, 1e30f, 0},
           Caso{1, 1, uint64_t(1) << 40, 1.0f, 0},  // 2^40 x 2^40 cells: the product wraps
           Caso{100, 100, 0, 2.0f, 1},              // no columns, one row
           Caso{0, 0, 10, 2.0f, 1},                 // no pixels, one row
       }) {
    SCOPED_TRACE(testing::Message() << c.ancho << "x" << c.alto << " at " << c.columnas);
    Mascara m;
    m.ancho_px = c.ancho;
    m.alto_px = c.alto;
    const auto g = geometria_admitida(m, c.columnas, c.aspecto);
    if (c.filas == 0) {
      EXPECT_TRUE(es_enorme(g));
    } else {
      ASSERT_TRUE(g.ok());
      EXPECT_EQ(g->filas, c.filas);
      EXPECT_EQ(g->filas, geometria(c.ancho, c.alto, c.columnas, c.aspecto).filas);
    }
  }
}

TEST(TrazarRejilla, MitadDeFiguraEsCeldaDeLetra) {
  // One cell of 10 x 20 = 200 pixels: 100 figure pixels make a letter cell,
  // 99 do not.
  Mascara m = mascara_vacia(10, 20);
  rellenar(m, 0, 0, 10, 10);
  EXPECT_EQ(rejilla(m, 1, 2.0f).celdas, std::vector<uint8_t>{1});
  m.figura[0] = 0;
  EXPECT_EQ(rejilla(m, 1, 2.0f).celdas, std::vector<uint8_t>{0});
}

TEST(TrazarRejilla, FormaYCeldas) {
  Mascara m = mascara_vacia(100, 100);
  rellenar(m, 20, 20, 80, 80);
  const Rejilla r = rejilla(m, 10, 2.0f);
  EXPECT_EQ(r.filas, 5u);
  EXPECT_EQ(r.columnas, 10u);
  EXPECT_EQ(como_texto(r), (std::vector<std::string>{"..........", "..######..", "..######..",
                                                     "..######..", ".........."}));
}

namespace {

// The grid by the rule, cell by cell over the geometry.
std::vector<uint8_t> rejilla_de_referencia(const Mascara& m, uint64_t columnas, float aspecto) {
  const Geometria g = geometria(m.ancho_px, m.alto_px, columnas, aspecto);
  std::vector<uint8_t> celdas;
  for (uint64_t r = 0; r < g.filas; ++r)
    for (uint64_t c = 0; c < columnas; ++c) {
      const auto [y0, y1] = g.filas_px(r);
      const auto [x0, x1] = g.columnas_px(c);
      uint64_t f = 0;
      for (uint64_t y = y0; y < y1; ++y)
        for (uint64_t x = x0; x < x1; ++x) f += m.figura[y * m.ancho_px + x];
      celdas.push_back(2 * f >= (y1 - y0) * (x1 - x0));
    }
  return celdas;
}

Rgb color_de_referencia(const Mascara& m, Rango filas, Rango cols) {
  float s[3] = {0, 0, 0};
  uint32_t n = 0;
  for (uint64_t y = filas.first; y < filas.second; ++y)
    for (uint64_t x = cols.first; x < cols.second; ++x) {
      const uint64_t i = y * m.ancho_px + x;
      if (!m.figura[i]) continue;
      const uint8_t v[3] = {m.colores_px[i].r, m.colores_px[i].g, m.colores_px[i].b};
      for (int k = 0; k < 3; ++k) s[k] += powf(float(v[k]) / 255.0f, 2.2f);
      ++n;
    }
  const float media = n == 0 ? 1.0f : float(n);
  uint8_t b[3];
  for (int k = 0; k < 3; ++k) {
    const float v = std::round(powf(s[k] / media, 0.45454544f) * 255.0f);
    b[k] = uint8_t(std::min(255.0f, std::max(0.0f, v)));
  }
  return Rgb{b[0], b[1], b[2]};
}

}  // namespace

// The grid and colours built band by band match the cell-by-cell rule,
// also when cells overlap (more columns than pixels, cells under a pixel
// high) and when the grid reaches beyond the picture.
TEST(TrazarRejilla, ComoLaReglaCeldaACelda) {
  std::mt19937 azar(11);
  struct Caso {
    uint64_t w, h, columnas;
    float aspecto;
  };
  const Caso casos[] = {
      {100, 100, 10, 2.0f}, {97, 61, 7, 2.0f},    {97, 61, 13, 0.7f},  {5, 7, 10, 2.0f},
      {5, 7, 10, 0.1f},     {31, 3, 40, 0.03f},   {1, 1, 3, 0.5f},     {40, 30, 3, 100.0f},
      {64, 48, 64, 1.0f},   {17, 200, 1, 0.05f},  {200, 17, 150, 9.0f}, {33, 33, 1000, 1.0f},
      {3, 2, 70000, 1e5f},  {300, 2, 70001, 1e4f},
      // Bands of cells too tall for the cache, summed a pixel row at a time.
      {1000, 300, 7, 1.0f}, {700, 500, 4, 2.0f},
  };
  for (const auto& c : casos) {
    Mascara m = mascara_vacia(c.w, c.h, true);
    for (uint64_t i = 0; i < c.w * c.h; ++i) {
      m.figura[i] = azar() % 3 != 0;
      m.colores_px[i] = Rgb{uint8_t(azar()), uint8_t(azar()), uint8_t(azar())};
    }
    const Rejilla r = rejilla(m, c.columnas, c.aspecto);
    EXPECT_EQ(r.columnas, c.columnas);
    EXPECT_EQ(r.celdas, rejilla_de_referencia(m, c.columnas, c.aspecto))
        << c.w << "x" << c.h << " a " << c.columnas << " columnas, aspecto " << c.aspecto;
    auto de_sumas = trazar_rejilla(m, sumas_de_columnas(m), c.columnas, c.aspecto);
    ASSERT_TRUE(de_sumas.ok());
    EXPECT_EQ(de_sumas->filas, r.filas);
    EXPECT_EQ(de_sumas->celdas, r.celdas) << c.w << "x" << c.h << " a " << c.columnas;

    const RejillaColores rc = colores(m, c.columnas, c.aspecto);
    ASSERT_EQ(rc.filas, r.filas);
    ASSERT_EQ(rc.columnas, r.columnas);
    const Geometria g = geometria(c.w, c.h, c.columnas, c.aspecto);
    for (uint64_t f = 0; f < rc.filas; ++f)
      for (uint64_t k = 0; k < rc.columnas; ++k)
        ASSERT_EQ(rc.en(f, k), color_de_referencia(m, g.filas_px(f), g.columnas_px(k)))
            << c.w << "x" << c.h << " celda " << f << "," << k;
  }
}

// Column sums over more than 65535 rows wrap around; a band of cells
// taller than that is summed from the mask itself.
TEST(TrazarRejilla, SumasDeColumnasLargas) {
  const uint64_t w = 3, h = 70001;
  Mascara m = mascara_vacia(w, h);
  for (uint64_t y = 0; y < h; ++y) {
    m.figura[y * w] = 1;
    m.figura[y * w + 1] = y % 3 == 0;
    m.figura[y * w + 2] = y > 40000 && y % 7 != 0;
  }
  const SumasDeColumnas sumas = sumas_de_columnas(m);
  ASSERT_EQ(sumas.sumas.size(), (h + 1) * w);
  EXPECT_EQ(sumas.sumas[h * w], uint16_t(h));  // wrapped: 70001 - 65536
  Silueta s;
  s.mascara = m;
  for (float aspecto : {300.0f, 7000.0f, 23334.0f, 40000.0f}) {
    s.aspecto = aspecto;
    for (uint64_t columnas : {1, 2, 3, 5}) {
      auto directa = trazar_rejilla(m, columnas, aspecto);
      auto de_sumas = trazar_rejilla(m, sumas, columnas, aspecto);
      ASSERT_TRUE(directa.ok() && de_sumas.ok());
      EXPECT_EQ(de_sumas->celdas, directa->celdas) << aspecto << " " << columnas;
      EXPECT_EQ(*contar_celdas(s, sumas, columnas), *contar_celdas(s, columnas));
    }
  }
  // Sums of another mask are not used.
  const SumasDeColumnas otras = sumas_de_columnas(mascara_vacia(3, 5));
  EXPECT_EQ(trazar_rejilla(m, otras, 2, 300.0f)->celdas, trazar_rejilla(m, 2, 300.0f)->celdas);
  EXPECT_TRUE(sumas_de_columnas(mascara_vacia(0, 4)).sumas.empty());
}

TEST(TrazarRejilla, CeroColumnas) {
  Mascara m = mascara_vacia(10, 10, true);
  rellenar(m, 0, 0, 10, 10);
  const Rejilla r = rejilla(m, 0, 2.0f);
  EXPECT_EQ(r.filas, 1u);
  EXPECT_EQ(r.columnas, 0u);
  EXPECT_TRUE(r.celdas.empty());
  const RejillaColores rc = colores(m, 0, 2.0f);
  EXPECT_EQ(rc.filas, 1u);
  EXPECT_TRUE(rc.celdas.empty());
}

TEST(TrazarRejilla, MascaraSinPixelesDaRejillaVacia) {
  for (auto [w, h] : {std::pair<uint64_t, uint64_t>{0, 0}, {0, 9}, {9, 0}}) {
    const Mascara m = mascara_vacia(w, h, true);
    const Rejilla r = rejilla(m, 60, 2.0f);
    EXPECT_EQ(r.filas, 1u);
    EXPECT_EQ(r.celdas, std::vector<uint8_t>(60, 0));
    const RejillaColores rc = colores(m, 60, 2.0f);
    EXPECT_EQ(rc.celdas, std::vector<Rgb>(60, Rgb{}));
    Silueta s;
    s.mascara = m;
    auto n = contar_celdas(s, 1000);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 0u);
    const Mascara e = escalar_silueta(s, 0.5f);
    EXPECT_EQ(e.ancho_px, w);
    EXPECT_EQ(e.alto_px, h);
    EXPECT_TRUE(e.figura.empty());
  }
}

TEST(TrazarRejilla, RechazaRejillasDemasiadoGrandes) {
  Mascara m = mascara_vacia(100, 100, true);
  rellenar(m, 0, 0, 50, 50);
  Silueta s;
  s.mascara = m;
  s.aspecto = 2.0f;
  struct Caso {
    uint64_t columnas;
    float aspecto;
  };
  const Caso casos[] = {
      {uint64_t(1) << 40, 2.0f},                          // a huge width
      {std::numeric_limits<uint64_t>::max(), 2.0f},       // R x C saturates
      {60, 1e-30f},                                       // a tiny aspect: too many rows
      {60, std::numeric_limits<float>::denorm_min()},     // rows beyond 2^64
      {limite::celdas_por_rejilla + 1, 1e30f},            // one row, one cell too many
  };
  for (const auto& c : casos) {
    EXPECT_TRUE(es_enorme(trazar_rejilla(m, c.columnas, c.aspecto))) << c.columnas;
    EXPECT_TRUE(es_enorme(colores_de_rejilla(m, c.columnas, c.aspecto))) << c.columnas;
    s.aspecto = c.aspecto;
    EXPECT_TRUE(es_enorme(contar_celdas(s, c.columnas))) << c.columnas;
  }
  // Just inside the limit: 2^27 cells in 2^13 rows.
  const Geometria g = geometria(100, 100, uint64_t(1) << 14, 2.0f);
  EXPECT_EQ(g.filas * g.columnas, limite::celdas_por_rejilla);
  auto grande = trazar_rejilla(m, uint64_t(1) << 14, 2.0f);
  ASSERT_TRUE(grande.ok());
  EXPECT_EQ(grande->celdas.size(), limite::celdas_por_rejilla);
}

TEST(ColoresDeRejilla, MediaEnLuzLinealDeLaFigura) {
  // Two cells: the left one half (255, 0, 0) and half black in the figure,
  // with green background pixels that never count; the right one has no
  // figure pixel and is black.
  Mascara m = mascara_vacia(4, 2, true);
  for (auto& c : m.colores_px) c = Rgb{0, 255, 0};
  m.figura[0] = 1;
  m.colores_px[0] = Rgb{255, 0, 0};
  m.figura[4] = 1;
  m.colores_px[4] = Rgb{0, 0, 0};
  const RejillaColores rc = colores(m, 2, 1.0f);
  ASSERT_EQ(rc.filas, 1u);
  EXPECT_EQ(rc.en(0, 0), (Rgb{186, 0, 0}));
  EXPECT_EQ(rc.en(0, 1), (Rgb{0, 0, 0}));
}

TEST(ColoresDeRejilla, ExponenteYOrdenDeLaSuma) {
  // Seven figure pixels in one cell: one grey 32 and then six grey 160.
  // With the exponent 1 / 2.2 taken in 32-bit float (0.45454544) the mean
  // is 150; the float nearest to 1 / 2.2 would give 149.
  Mascara m = mascara_vacia(7, 1, true);
  rellenar(m, 0, 0, 7, 1);
  m.colores_px[0] = Rgb{32, 32, 32};
  for (int i = 1; i < 7; ++i) m.colores_px[i] = Rgb{160, 160, 160};
  const RejillaColores rc = colores(m, 1, 1.0f);
  ASSERT_EQ(rc.celdas.size(), 1u);
  EXPECT_EQ(rc.en(0, 0), (Rgb{150, 150, 150}));
}

TEST(ContarCeldas, CuentaLasCeldasDeLaRejilla) {
  Mascara m = mascara_vacia(120, 90);
  rellenar(m, 10, 5, 100, 70);
  rellenar(m, 0, 80, 7, 90);
  Silueta s;
  s.mascara = m;
  s.aspecto = 1.7f;
  for (uint64_t columnas : {1, 2, 7, 30, 60, 119, 1000}) {
    const Rejilla r = rejilla(m, columnas, 1.7f);
    auto n = contar_celdas(s, columnas);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, uint64_t(std::count(r.celdas.begin(), r.celdas.end(), 1))) << columnas;
  }
  EXPECT_EQ(*contar_celdas(s, 12), 36u);  // 4 rows of 9 cells
}

namespace {

// A 4 x 4 mask with distinct colours, figure on the odd pixels.
Silueta cuatro_por_cuatro(bool con_colores) {
  Silueta s;
  s.mascara = mascara_vacia(4, 4, con_colores);
  for (int i = 0; i < 16; ++i) {
    s.mascara.figura[i] = i % 2;
    if (con_colores) s.mascara.colores_px[i] = Rgb{uint8_t(i), uint8_t(10 * i), 7};
  }
  return s;
}

// The source index of each result pixel, -1 for outside.
void comprobar_escala(const Silueta& s, const Mascara& e, const int* fuente_x,
                      const int* fuente_y) {
  ASSERT_EQ(e.ancho_px, 4u);
  ASSERT_EQ(e.alto_px, 4u);
  ASSERT_EQ(e.figura.size(), 16u);
  const bool con_colores = !s.mascara.colores_px.empty();
  ASSERT_EQ(e.colores_px.size(), con_colores ? 16u : 0u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int i = 4 * y + x;
      if (fuente_x[x] < 0 || fuente_y[y] < 0) {
        EXPECT_EQ(e.figura[i], 0) << x << "," << y;
        if (con_colores) {
          EXPECT_EQ(e.colores_px[i], Rgb{}) << x << "," << y;
        }
      } else {
        const int j = 4 * fuente_y[y] + fuente_x[x];
        EXPECT_EQ(e.figura[i], s.mascara.figura[j]) << x << "," << y;
        if (con_colores) {
          EXPECT_EQ(e.colores_px[i], s.mascara.colores_px[j]) << x << "," << y;
        }
      }
    }
}

}  // namespace

TEST(EscalarSilueta, AmpliaYReduceAlrededorDelCentro) {
  for (bool con_colores : {true, false}) {
    const Silueta s = cuatro_por_cuatro(con_colores);
    const int doble[4] = {1, 1, 2, 2};
    comprobar_escala(s, escalar_silueta(s, 2.0f), doble, doble);
    const int mitad[4] = {-1, 1, 3, -1};
    comprobar_escala(s, escalar_silueta(s, 0.5f), mitad, mitad);
    const int igual[4] = {0, 1, 2, 3};
    comprobar_escala(s, escalar_silueta(s, 1.0f), igual, igual);
    const int espejo[4] = {3, 2, 1, 0};
    comprobar_escala(s, escalar_silueta(s, -1.0f), espejo, espejo);
    // Infinite and not-a-number positions are outside.
    const int nada[4] = {-1, -1, -1, -1};
    comprobar_escala(s, escalar_silueta(s, 0.0f), nada, nada);
    comprobar_escala(s, escalar_silueta(s, std::numeric_limits<float>::quiet_NaN()), nada, nada);
    const int centro[4] = {2, 2, 2, 2};
    comprobar_escala(s, escalar_silueta(s, std::numeric_limits<float>::infinity()), centro,
                     centro);
  }
}

TEST(EscalarSilueta, FuentesDeEje) {
  // The source pixel of each pixel of the copy, -1 for outside.
  struct Caso {
    uint64_t largo;
    float escala;
    std::vector<int> fuente;
  };
  const float infinito = std::numeric_limits<float>::infinity();
  for (const Caso& c : {
           Caso{4, 2.0f, {1, 1, 2, 2}},
           Caso{4, 0.5f, {-1, 1, 3, -1}},
           Caso{4, -1.0f, {3, 2, 1, 0}},
           Caso{5, infinito, {2, 2, 2, 2, 2}},  // every pixel at the centre
           Caso{4, 1e-30f, {-1, -1, -1, -1}},   // positions beyond 2^64 too
           Caso{4, std::nanf(""), {-1, -1, -1, -1}},
           Caso{0, 2.0f, {}},
       }) {
    SCOPED_TRACE(testing::Message() << c.largo << " at " << c.escala);
    const std::vector<uint64_t> f = fuentes_de_eje(c.largo, c.escala);
    ASSERT_EQ(f.size(), c.largo);
    for (uint64_t p = 0; p < c.largo; ++p)
      EXPECT_EQ(f[p], c.fuente[p] < 0 ? sin_fuente : uint64_t(c.fuente[p])) << p;
  }
}

TEST(EscalarSilueta, CopiaRectangular) {
  // 6 x 2 at s = 3: x maps to ((x + 0.5) - 3) / 3 + 3, y to ((y + 0.5) - 1) / 3 + 1.
  Silueta s;
  s.mascara = mascara_vacia(6, 2);
  for (int i = 0; i < 12; ++i) s.mascara.figura[i] = i == 2 || i == 9;
  const Mascara e = escalar_silueta(s, 3.0f);
  EXPECT_EQ(e.figura, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
}
