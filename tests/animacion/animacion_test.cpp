#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "animacion/animacion.hpp"
#include "core/dibujo.hpp"
#include "core/limites.hpp"
#include "core/rejilla.hpp"

using namespace siluverso;

namespace {

// A white w x h picture with a black rectangle [x0, x1) x [y0, y1).
ImagenDecodificada rectangulo(uint32_t w, uint32_t h, uint32_t x0, uint32_t y0, uint32_t x1,
                              uint32_t y1) {
  ImagenDecodificada img = ImagenDecodificada::reservar(w, h, Disposicion::Rgb8);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const bool dentro = x >= x0 && x < x1 && y >= y0 && y < y1;
      uint8_t* p = img.datos.get() + (size_t(y) * w + x) * 3;
      p[0] = dentro ? uint8_t(x * 5) : 255;
      p[1] = dentro ? uint8_t(y * 3) : 255;
      p[2] = dentro ? 0 : 255;
    }
  }
  return img;
}

// 40 x 40 with a 32 x 32 figure in the middle: at 10 columns and aspect 2
// the grid has 5 rows of 10 cells.
ImagenDecodificada cuadro() { return rectangulo(40, 40, 4, 4, 36, 36); }

Opciones diez_columnas() {
  Opciones o;
  o.ancho = Columnas{10};
  return o;
}

OpcionesAnimacion animacion(std::optional<uint64_t> fotogramas, uint64_t paso, float latido) {
  OpcionesAnimacion a;
  a.fotogramas = fotogramas;
  a.paso = paso;
  a.latido = latido;
  return a;
}

const char* regla_de(const Fallo& f) {
  const Opcion* o = std::get_if<Opcion>(&f);
  return o ? o->regla : "";
}

// The first letter of a frame that is not a blank or a line feed.
char primera_letra(const std::string& fotograma) {
  for (char c : fotograma) {
    if (c != ' ' && c != '\n') return c;
  }
  return 0;
}

}  // namespace

TEST(Animacion, LatidoYFotogramasSeCompruebanAntesQueLaImagen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Opciones ancho_cero;
  ancho_cero.ancho = Columnas{0};
  struct Caso {
    std::optional<uint64_t> fotogramas;
    float latido;
    const char* regla;
  };
  const Caso casos[] = {
      {std::nullopt, 1.0f, regla::latido},
      {std::nullopt, nan, regla::latido},
      {std::nullopt, -0.1f, regla::latido},
      {std::nullopt, std::numeric_limits<float>::infinity(), regla::latido},
      {0, 2.0f, regla::latido},
      {0, 0.5f, regla::fotogramas_cero},
      // Both pass: the silhouette's own check comes next.
      {std::nullopt, 0.999f, regla::ancho_cero},
      {std::nullopt, -0.0f, regla::ancho_cero},
  };
  for (const auto& c : casos) {
    auto r = componer_animacion(cuadro(), "", ancho_cero, animacion(c.fotogramas, 1, c.latido));
    ASSERT_FALSE(r);
    EXPECT_STREQ(regla_de(r.fallo()), c.regla) << c.latido;
  }
}

TEST(Animacion, FallosDeLasEtapas) {
  auto vacio = componer_animacion(cuadro(), " \n ", diez_columnas(), OpcionesAnimacion{});
  ASSERT_FALSE(vacio);
  EXPECT_TRUE(std::holds_alternative<TextoVacio>(vacio.fallo()));

  // A picture of one colour has no figure.
  const ImagenDecodificada blanco = rectangulo(20, 20, 0, 0, 0, 0);
  auto sin = componer_animacion(blanco, "abc", diez_columnas(), animacion(3, 1, 0.5f));
  ASSERT_FALSE(sin);
  EXPECT_TRUE(std::holds_alternative<SinSilueta>(sin.fallo()));

  Opciones automatico;
  automatico.ancho = Auto{};
  const std::string largo(1000000, 'x');
  auto no_cabe = componer_animacion(cuadro(), largo, automatico, OpcionesAnimacion{});
  ASSERT_FALSE(no_cabe);
  ASSERT_TRUE(std::holds_alternative<NoCabe>(no_cabe.fallo()));
  EXPECT_EQ(std::get<NoCabe>(no_cabe.fallo()).texto_letras, 1000000u);

  auto cabe = componer_animacion(cuadro(), "abc", automatico, OpcionesAnimacion{});
  ASSERT_TRUE(cabe);
  EXPECT_EQ(cabe->size(), 4u);
}

TEST(Animacion, FotogramasDeBucle) {
  struct Caso {
    uint64_t letras, paso;
    float latido;
    uint64_t n;
  };
  const Caso casos[] = {
      {4, 1, 0.0f, 4},   {4, 2, 0.0f, 2},   {4, 3, 0.0f, 4},     {4, 4, 0.0f, 1},
      {3, 1, 0.0f, 3},   {4, 6, 0.0f, 2},   {300, 1, 0.0f, 240}, {240, 1, 0.0f, 240},
      {241, 1, 0.0f, 240}, {480, 2, 0.0f, 240}, {482, 2, 0.0f, 240}, {7, 14, 0.0f, 1},
      {4, 0, 0.0f, 1},   {4, 0, 0.5f, 24},  {4, 0, -0.0f, 1},
      {6, UINT64_MAX, 0.0f, 2},  // gcd(6, 2^64 - 1) = 3
  };
  for (const auto& c : casos) {
    EXPECT_EQ(fotogramas_de_bucle(c.letras, c.paso, c.latido), c.n) << c.letras << " " << c.paso;
  }
}

TEST(Animacion, CuentaDeFotogramas) {
  struct Caso {
    const char* texto;
    Espacios espacios;
    std::optional<uint64_t> fotogramas;
    uint64_t paso;
    float latido;
    size_t n;
  };
  const std::string trescientas = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += char('a' + i % 26);
    return s;
  }();
  const Caso casos[] = {
      // «abc» has a cycle of four letters with the separator blank.
      {"abc", Espacios::Normal, std::nullopt, 1, 0.0f, 4},
      {"abc", Espacios::Normal, std::nullopt, 2, 0.0f, 2},
      {"abc", Espacios::Normal, std::nullopt, 3, 0.0f, 4},
      {"abc", Espacios::Normal, std::nullopt, 4, 0.0f, 1},
      {"abc", Espacios::Sin, std::nullopt, 1, 0.0f, 3},
      {trescientas.c_str(), Espacios::Sin, std::nullopt, 1, 0.0f, 240},
      {trescientas.c_str(), Espacios::Sin, 1000, 1, 0.0f, 1000},
      {"abc", Espacios::Normal, std::nullopt, 0, 0.0f, 1},
      {"abc", Espacios::Normal, std::nullopt, 0, 0.5f, 24},
      {"abc", Espacios::Normal, 7, 0, 0.0f, 7},
  };
  for (const auto& c : casos) {
    Opciones o = diez_columnas();
    o.espacios = c.espacios;
    auto r = componer_animacion(cuadro(), c.texto, o, animacion(c.fotogramas, c.paso, c.latido));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), c.n) << c.texto << " paso " << c.paso;
  }
}

TEST(Animacion, SinLatidoCadaFotogramaEsElDibujoDesdeSuDesfase) {
  Opciones o = diez_columnas();
  o.desfase = 5;
  auto r = componer_animacion(cuadro(), "hola mundo", o, animacion(6, 3, 0.0f));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 6u);
  for (uint64_t k = 0; k < 6; ++k) {
    Opciones ok = o;
    ok.desfase = 5 + 3 * k;
    auto dibujo = componer_dibujo(cuadro(), "hola mundo", ok);
    ASSERT_TRUE(dibujo);
    EXPECT_EQ((*r)[k], *dibujo) << k;
  }
  // -0.0 acts as 0.
  auto menos_cero = componer_animacion(cuadro(), "hola mundo", o, animacion(6, 3, -0.0f));
  ASSERT_TRUE(menos_cero);
  EXPECT_EQ(*menos_cero, *r);
}

TEST(Animacion, LosDesfasesDanLaVuelta) {
  // The cycle of «abc» has four letters and 2^64 is a multiple of 4, so
  // starting at 2^64 - 2 draws what starting at 2 draws.
  Opciones o = diez_columnas();
  o.desfase = UINT64_MAX - 1;
  auto vuelta = componer_animacion(cuadro(), "abc", o, animacion(4, 1, 0.0f));
  o.desfase = 2;
  auto directo = componer_animacion(cuadro(), "abc", o, animacion(4, 1, 0.0f));
  ASSERT_TRUE(vuelta && directo);
  EXPECT_EQ(*vuelta, *directo);
  EXPECT_EQ(primera_letra((*vuelta)[0]), 'c');
  EXPECT_EQ(primera_letra((*vuelta)[2]), 'a');

  // A step that overflows wraps too: 2^63 * 2 = 0.
  o.desfase = 1;
  auto paso = componer_animacion(cuadro(), "abc", o, animacion(3, uint64_t(1) << 63, 0.0f));
  ASSERT_TRUE(paso);
  EXPECT_EQ(primera_letra((*paso)[0]), 'b');
  EXPECT_EQ(primera_letra((*paso)[1]), 'b');  // 1 + 2^63, and 2^63 is a multiple of 4
  EXPECT_EQ(primera_letra((*paso)[2]), 'b');
}

TEST(Animacion, LatidoConElTextoQuieto) {
  Opciones o = diez_columnas();
  o.desfase = 3;
  auto r = componer_animacion(rectangulo(60, 60, 2, 2, 58, 58), "abcdefgh", o,
                              animacion(std::nullopt, 0, 0.5f));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 24u);
  // Every frame starts the text at letter 3 while the figure changes size.
  size_t mayor = 0, menor = SIZE_MAX;
  for (const auto& f : *r) {
    EXPECT_EQ(primera_letra(f), 'd');
    size_t letras = 0;
    for (char c : f) letras += (c != ' ' && c != '\n');
    mayor = std::max(mayor, letras);
    menor = std::min(menor, letras);
  }
  EXPECT_LT(menor, mayor);
}

TEST(Animacion, EscalasDelLatido) {
  for (float l : {0.0f, -0.0f, 0.3f, 0.5f, 0.999f}) {
    // t = 0.1: the main pulse is back at full size.
    EXPECT_EQ(escala_de_latido(1, 10, l), 1.0f) << l;
    EXPECT_EQ(escala_de_latido(24, 240, l), 1.0f) << l;
    // t = 0.32: the second pulse, 1 - 0.4 * latido.
    EXPECT_EQ(escala_de_latido(8, 25, l), 1.0f - (1.0f - 0.6f) * l) << l;
    // t = 0.9: at rest, the beat is too small to show in a float.
    EXPECT_EQ(escala_de_latido(9, 10, l), 1.0f - l) << l;
  }
  for (uint64_t i = 0; i < 240; ++i) EXPECT_EQ(escala_de_latido(i, 240, 0.0f), 1.0f);
  // Between the pulses the figure is smaller, never larger than full size.
  for (uint64_t i = 0; i < 100; ++i) {
    const float e = escala_de_latido(i, 100, 0.5f);
    EXPECT_LE(e, 1.0f);
    EXPECT_GE(e, 0.5f);
  }
  EXPECT_LT(escala_de_latido(20, 100, 0.5f), escala_de_latido(10, 100, 0.5f));
}

TEST(Animacion, DiezFotogramasElSegundoSinEscalar) {
  // With n = 10 frame 1 has scale 1 and is drawn from the silhouette itself;
  // the shrunk frames stay inside its box, so it equals the still drawing.
  const ImagenDecodificada img = rectangulo(60, 60, 2, 2, 58, 58);
  auto r = componer_animacion(img, "abcdefgh", diez_columnas(), animacion(10, 0, 0.6f));
  auto quieto = componer_dibujo(img, "abcdefgh", diez_columnas());
  ASSERT_TRUE(r && quieto);
  EXPECT_EQ((*r)[1], *quieto);
  EXPECT_NE((*r)[0], *quieto);
}

TEST(Animacion, ColoresPorFotograma) {
  Opciones o = diez_columnas();
  o.color = true;
  auto r = componer_animacion(cuadro(), "abc", o, animacion(5, 1, 0.4f));
  ASSERT_TRUE(r);
  for (const auto& f : *r) EXPECT_NE(f.find("\x1b[38;2;"), std::string::npos);
}

TEST(Animacion, ColoresDeFotogramasComoLaCopiaEscalada) {
  Silueta s;
  s.aspecto = 1.5f;
  Mascara& m = s.mascara;
  m.ancho_px = 37;
  m.alto_px = 29;
  for (uint64_t y = 0; y < m.alto_px; ++y) {
    for (uint64_t x = 0; x < m.ancho_px; ++x) {
      m.figura.push_back((x * 7 + y * 3) % 5 != 0 && x > 3 && y > 2 ? 1 : 0);
      m.colores_px.push_back(Rgb{uint8_t(x * 9), uint8_t(y * 11), uint8_t(x * y)});
    }
  }
  const std::vector<float> escalas = {1.0f, 0.7f, 0.7f, 1.3f, 0.5f, 1.0f};
  auto colores = colores_de_fotogramas(escalas, s, 9);
  ASSERT_TRUE(colores);
  ASSERT_EQ(colores->size(), escalas.size());
  for (size_t i = 0; i < escalas.size(); ++i) {
    auto esperado = escalas[i] == 1.0f ? colores_de_rejilla(m, 9, s.aspecto)
                                       : colores_de_rejilla(escalar_silueta(s, escalas[i]), 9,
                                                            s.aspecto);
    ASSERT_TRUE(esperado);
    EXPECT_EQ((*colores)[i].filas, esperado->filas);
    EXPECT_EQ((*colores)[i].celdas, esperado->celdas) << escalas[i];
  }

  // The same colours read from a picture instead of the mask.
  auto img = ImagenDecodificada::reservar(37, 29, Disposicion::Rgb8);
  for (size_t i = 0; i < m.colores_px.size(); ++i) {
    img.datos[3 * i] = m.colores_px[i].r;
    img.datos[3 * i + 1] = m.colores_px[i].g;
    img.datos[3 * i + 2] = m.colores_px[i].b;
  }
  Silueta sin_colores = s;
  sin_colores.mascara.colores_px.clear();
  auto de_la_imagen = colores_de_fotogramas(escalas, sin_colores, img, 9);
  ASSERT_TRUE(de_la_imagen);
  for (size_t i = 0; i < escalas.size(); ++i)
    EXPECT_EQ((*de_la_imagen)[i].celdas, (*colores)[i].celdas) << escalas[i];
}

TEST(Animacion, LimitesDeMemoria) {
  // A frame count far beyond memory is refused at once.
  const auto antes = std::chrono::steady_clock::now();
  auto enorme = componer_animacion(cuadro(), "abc", diez_columnas(),
                                   animacion(uint64_t(1000000000000), 1, 0.3f));
  const auto despues = std::chrono::steady_clock::now();
  ASSERT_FALSE(enorme);
  EXPECT_STREQ(regla_de(enorme.fallo()), regla::fotogramas_enorme);
  EXPECT_LT(std::chrono::duration<double>(despues - antes).count(), 1.0);

  // Frames of a one-cell grid still cost their bookkeeping.
  Opciones una;
  una.ancho = Columnas{1};
  una.aspecto = 40.0f;
  auto muchos = componer_animacion(cuadro(), "abc", una, animacion(uint64_t(1) << 27, 1, 0.0f));
  ASSERT_FALSE(muchos);
  EXPECT_STREQ(regla_de(muchos.fallo()), regla::fotogramas_enorme);

  // One grid beyond its own limit.
  Opciones ancho;
  ancho.ancho = Columnas{uint64_t(1) << 40};
  auto rejilla = componer_animacion(cuadro(), "abc", ancho, animacion(2, 1, 0.0f));
  ASSERT_FALSE(rejilla);
  EXPECT_STREQ(regla_de(rejilla.fallo()), regla::rejilla_enorme);

  // Colour grids count too.
  Silueta s;
  s.aspecto = 1.0f;
  s.mascara.ancho_px = 1024;
  s.mascara.alto_px = 1024;
  s.mascara.figura.assign(1024 * 1024, 1);
  s.mascara.colores_px.assign(1024 * 1024, Rgb{});
  const std::vector<float> cien(100, 0.5f);
  auto colores = colores_de_fotogramas(cien, s, 1024);
  ASSERT_FALSE(colores);
  EXPECT_STREQ(regla_de(colores.fallo()), regla::fotogramas_enorme);
}
