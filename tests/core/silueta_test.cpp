#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/rejilla.hpp"
#include "core/silueta.hpp"

using namespace siluverso;

namespace {

// An opaque RGB picture from rows of text: '#' black, '.' white, any other
// character a grey level given by `grises`.
ImagenDecodificada rgb_de_texto(const std::vector<std::string>& filas) {
  const uint32_t w = uint32_t(filas[0].size()), h = uint32_t(filas.size());
  auto img = ImagenDecodificada::reservar(w, h, Disposicion::Rgb8);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const char c = filas[y][x];
      const uint8_t v = c == '#' ? 0 : c == '.' ? 255 : uint8_t(c);
      std::memset(img.datos.get() + (size_t(y) * w + x) * 3, v, 3);
    }
  return img;
}

// A transparent picture from rows of text: '#' opaque black, '.' fully
// transparent, so the figure is cut by alpha and is exactly the '#'.
ImagenDecodificada alfa_de_texto(const std::vector<std::string>& filas) {
  const uint32_t w = uint32_t(filas[0].size()), h = uint32_t(filas.size());
  auto img = ImagenDecodificada::reservar(w, h, Disposicion::La8);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = img.datos.get() + (size_t(y) * w + x) * 2;
      p[0] = 0;
      p[1] = filas[y][x] == '#' ? 255 : 0;
    }
  return img;
}

std::vector<std::string> como_texto(const Mascara& m) {
  std::vector<std::string> filas;
  for (uint64_t y = 0; y < m.alto_px; ++y) {
    std::string fila;
    for (uint64_t x = 0; x < m.ancho_px; ++x) fila += m.figura[y * m.ancho_px + x] ? '#' : '.';
    filas.push_back(fila);
  }
  return filas;
}

Opciones con(auto&& ajustar) {
  Opciones o;
  ajustar(o);
  return o;
}

Silueta silueta(const ImagenDecodificada& img, const Opciones& o = {}) {
  auto r = silueta_de_imagen(img, o);
  EXPECT_TRUE(r.ok());
  return r.ok() ? *std::move(r) : Silueta{};
}

const char* regla_de(const Resultado<Silueta>& r) {
  if (r.ok()) return "ok";
  const auto* o = std::get_if<Opcion>(&r.fallo());
  return o ? o->regla : "otro fallo";
}

}  // namespace

TEST(SiluetaDeImagen, ComprobacionesDeOpciones) {
  const auto img = rgb_de_texto({"..", ".#"});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Caso {
    Ancho ancho;
    float aspecto;
    const char* regla;
  };
  const Caso casos[] = {
      {Columnas{0}, 2.0f, regla::ancho_cero},
      {Columnas{0}, -1.0f, regla::ancho_cero},  // the width is checked first
      {Columnas{0}, nan, regla::ancho_cero},
      {Auto{}, 0.0f, regla::aspecto},
      {Auto{}, -0.0f, regla::aspecto},
      {Columnas{5}, -2.0f, regla::aspecto},
      {Columnas{5}, inf, regla::aspecto},
      {Columnas{5}, -inf, regla::aspecto},
      {Columnas{5}, nan, regla::aspecto},
      {Columnas{1}, std::numeric_limits<float>::denorm_min(), "ok"},
      {Columnas{1}, std::numeric_limits<float>::max(), "ok"},
      {Auto{}, 2.0f, "ok"},
  };
  for (const auto& c : casos) {
    Opciones o;
    o.ancho = c.ancho;
    o.aspecto = c.aspecto;
    EXPECT_STREQ(regla_de(silueta_de_imagen(img, o)), c.regla) << c.aspecto;
  }
  // The checks come before the picture is looked at.
  ImagenDecodificada sin_datos;
  sin_datos.ancho = 100000;
  sin_datos.alto = 100000;
  Opciones o;
  o.ancho = Columnas{0};
  EXPECT_STREQ(regla_de(silueta_de_imagen(sin_datos, o)), regla::ancho_cero);
}

TEST(SiluetaDeImagen, GuardaAspectoYTamanoYLeeLosColoresDeLaImagen) {
  auto img = rgb_de_texto({"...", ".#.", "..."});
  img.datos[4 * 3 + 0] = 10;  // the centre pixel is (10, 0, 0)
  const Silueta sin_color = silueta(img, con([](Opciones& o) { o.aspecto = 1.5f; }));
  EXPECT_EQ(sin_color.aspecto, 1.5f);
  EXPECT_EQ(sin_color.mascara.ancho_px, 3u);
  EXPECT_EQ(sin_color.mascara.alto_px, 3u);
  EXPECT_EQ(como_texto(sin_color.mascara), (std::vector<std::string>{"...", ".#.", "..."}));

  // No copy of the colours is kept, with or without colour: the cell
  // colours read them from the picture, only from figure pixels.
  const Silueta con_color = silueta(img, con([](Opciones& o) { o.color = true; }));
  EXPECT_TRUE(sin_color.mascara.colores_px.empty());
  EXPECT_TRUE(con_color.mascara.colores_px.empty());
  EXPECT_EQ(con_color.mascara.figura, sin_color.mascara.figura);
  auto colores = colores_de_rejilla(con_color.mascara, img, 3, 1.0f);
  ASSERT_TRUE(colores);
  EXPECT_EQ(colores->en(1, 1), (Rgb{10, 0, 0}));
  EXPECT_EQ(colores->en(0, 0), (Rgb{0, 0, 0}));
  // A picture of another size gives no colours.
  EXPECT_EQ(colores_de_rejilla(con_color.mascara, rgb_de_texto({"..", ".#"}), 3, 1.0f)->en(1, 1),
            (Rgb{0, 0, 0}));
}

TEST(SiluetaDeImagen, ImagenSinPixeles) {
  for (auto [w, h] : {std::pair{0u, 0u}, {0u, 7u}, {7u, 0u}}) {
    const auto img = ImagenDecodificada::reservar(w, h, Disposicion::Rgb8);
    const Silueta s = silueta(img, con([](Opciones& o) {
      o.color = true;
      o.invertir = true;
      o.suavizar = 3;
    }));
    EXPECT_EQ(s.mascara.ancho_px, w);
    EXPECT_EQ(s.mascara.alto_px, h);
    EXPECT_TRUE(s.mascara.figura.empty());
    EXPECT_TRUE(s.mascara.colores_px.empty());
  }
}

TEST(SiluetaDeImagen, TransparenciaDecideElCorte) {
  // A black square on white whose alpha is 250 or more everywhere is cut by
  // colour; one alpha of 249 (even on a background pixel) switches the
  // whole picture to the alpha cut, where 128 is figure and 127 is not.
  auto rgba = [](uint8_t alfa_centro, uint8_t alfa_esquina, uint8_t alfa_resto) {
    auto img = ImagenDecodificada::reservar(4, 4, Disposicion::Rgba8);
    for (int i = 0; i < 16; ++i) {
      uint8_t* p = img.datos.get() + 4 * i;
      const int x = i % 4, y = i / 4;
      const bool centro = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      std::memset(p, centro ? 0 : 255, 3);
      p[3] = centro ? alfa_centro : alfa_resto;
    }
    img.datos[3] = alfa_esquina;
    return img;
  };
  const std::vector<std::string> cuadrado = {"....", ".##.", ".##.", "...."};
  const std::vector<std::string> nada = {"....", "....", "....", "...."};
  const std::vector<std::string> todo = {"####", "####", "####", "####"};
  const std::vector<std::string> anillo = {"####", "#..#", "#..#", "####"};
  EXPECT_EQ(como_texto(silueta(rgba(250, 250, 250)).mascara), cuadrado);
  EXPECT_EQ(como_texto(silueta(rgba(255, 255, 255)).mascara), cuadrado);
  // Alpha cut: the colour plays no part.
  EXPECT_EQ(como_texto(silueta(rgba(250, 249, 250)).mascara), todo);
  const Opciones sin_relleno = con([](Opciones& o) { o.huecos = true; });
  EXPECT_EQ(como_texto(silueta(rgba(127, 255, 128), sin_relleno).mascara), anillo);
  EXPECT_EQ(como_texto(silueta(rgba(127, 255, 128)).mascara), todo);  // the hole is filled
  for (int umbral : {0, 255}) {
    const Opciones o = con([&](Opciones& o) {
      o.umbral = uint8_t(umbral);
      o.huecos = true;
    });
    EXPECT_EQ(como_texto(silueta(rgba(128, 127, 127), o).mascara), cuadrado);
    EXPECT_EQ(como_texto(silueta(rgba(127, 127, 127), o).mascara), nada);
    EXPECT_EQ(como_texto(silueta(rgba(127, 255, 128), o).mascara), anillo);
  }
}

TEST(SiluetaDeImagen, ImagenDeUnSoloColor) {
  for (uint8_t v : {0, 77, 255}) {
    auto img = ImagenDecodificada::reservar(5, 3, Disposicion::Rgb8);
    std::memset(img.datos.get(), v, img.bytes);
    const Silueta s = silueta(img);
    EXPECT_EQ(std::count(s.mascara.figura.begin(), s.mascara.figura.end(), 1), 0);
    const Silueta inv = silueta(img, con([](Opciones& o) { o.invertir = true; }));
    EXPECT_EQ(std::count(inv.mascara.figura.begin(), inv.mascara.figura.end(), 1), 15);
  }
}

TEST(SiluetaDeImagen, ImagenDeUnPixel) {
  for (Disposicion d : {Disposicion::Rgb8, Disposicion::L16, Disposicion::Rgb32F}) {
    auto img = ImagenDecodificada::reservar(1, 1, d);
    std::memset(img.datos.get(), 0x3c, img.bytes);  // opaque in every layout
    EXPECT_EQ(silueta(img).mascara.figura, std::vector<uint8_t>{0});
    EXPECT_EQ(silueta(img, con([](Opciones& o) { o.invertir = true; })).mascara.figura,
              std::vector<uint8_t>{1});
  }
}

TEST(SiluetaDeImagen, DistanciaYUmbralDado) {
  // A white picture with one pixel of another colour in the middle; that
  // pixel is figure exactly when its distance from white exceeds `umbral`.
  struct Caso {
    uint8_t r, g, b;
    int distancia;
  };
  const Caso casos[] = {
      {255, 255, 255, 0}, {254, 255, 255, 1}, {255, 253, 255, 1}, {255, 255, 252, 2},
      {0, 255, 255, 147}, {215, 215, 215, 40}, {128, 128, 128, 127},
      {0, 0, 0, 255},  // 254.98, not 255 times the plain ratio
  };
  for (const auto& c : casos) {
    auto img = rgb_de_texto({"...", "...", "..."});
    uint8_t* p = img.datos.get() + 4 * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    for (int umbral : {c.distancia - 1, c.distancia}) {
      if (umbral < 0 || umbral > 255) continue;
      const Silueta s = silueta(img, con([&](Opciones& o) { o.umbral = uint8_t(umbral); }));
      EXPECT_EQ(s.mascara.figura[4], umbral < c.distancia)
          << int(c.r) << "," << int(c.g) << "," << int(c.b) << " umbral " << umbral;
      EXPECT_EQ(std::count(s.mascara.figura.begin(), s.mascara.figura.end(), 1),
                s.mascara.figura[4]);
    }
  }
  // umbral 255 leaves no figure, even black on white.
  const auto negro = rgb_de_texto({"...", ".#.", "..."});
  EXPECT_EQ(silueta(negro, con([](Opciones& o) { o.umbral = 255; })).mascara.figura[4], 0);
}

TEST(SiluetaDeImagen, DistanciasDeTodosLosGrises) {
  // Every grey g on black (a sum of squares of 3 g^2) under every given
  // threshold: figure exactly when the formula's distance is above it.
  auto img = ImagenDecodificada::reservar(258, 3, Disposicion::Rgb8);
  std::memset(img.datos.get(), 0, img.bytes);
  for (int g = 0; g < 256; ++g) std::memset(img.datos.get() + 3 * (258 + 1 + g), g, 3);
  std::vector<int> distancia(256);
  for (int g = 0; g < 256; ++g) {
    const float d = std::sqrt(float(3 * g * g)) * 255.0f / 441.7f;
    distancia[g] = int(std::clamp(std::round(d), 0.0f, 255.0f));
  }
  for (int umbral = 0; umbral < 256; ++umbral) {
    const Silueta s = silueta(img, con([&](Opciones& o) {
      o.umbral = uint8_t(umbral);
      o.huecos = true;
    }));
    for (int g = 0; g < 256; ++g)
      ASSERT_EQ(s.mascara.figura[258 + 1 + g], distancia[g] > umbral) << g << " " << umbral;
  }
}

TEST(SiluetaDeImagen, FondoEsLaMedianaSuperiorDeCadaCanal) {
  // Two pixels, each sampled three times on the border: each channel's
  // background value is the upper of the two middle samples, here
  // (20, 200, 20), the colour of neither pixel.  Distances: (10, 0, 10)
  // gives 8 and (0, 100, 0) gives 58.
  auto img = ImagenDecodificada::reservar(2, 1, Disposicion::Rgb8);
  const uint8_t px[6] = {10, 200, 10, 20, 100, 20};
  std::memcpy(img.datos.get(), px, 6);
  auto figura = [&](int umbral) {
    return silueta(img, con([&](Opciones& o) { o.umbral = uint8_t(umbral); })).mascara.figura;
  };
  EXPECT_EQ(figura(7), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(figura(8), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(figura(57), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(figura(58), (std::vector<uint8_t>{0, 0}));
}

TEST(SiluetaDeImagen, UmbralAutomaticoTomaElMayorDeCuarentaDistanciasDelBorde) {
  // 10 x 10: 40 border distances, the 99th percentile is the largest, here
  // 50 from the pixel 'D' (t <= 60; a corner would count twice).  Otsu puts the threshold at 50, so
  // the grey block 'e' (distance 40) stays background; a percentile of 0
  // would have given t = 10 and made it figure.
  const char D = char(205), e = char(215);
  const std::string bloque_e = std::string(".") + std::string(4, e) + ".....";
  const auto img = rgb_de_texto({std::string(8, '.') + D + ".", bloque_e, bloque_e, bloque_e,
                                 bloque_e, ".####.....", ".####.....", ".####.....",
                                 ".####.....", ".........."});
  EXPECT_EQ(como_texto(silueta(img).mascara),
            (std::vector<std::string>{"..........", "..........", "..........", "..........",
                                      "..........", ".####.....", ".####.....", ".####.....",
                                      ".####.....", ".........."}));
}

TEST(SiluetaDeImagen, UmbralAutomaticoNoPasaDelBordeMasDiez) {
  // A plain white border (percentile 0) and Otsu at 11: the threshold is
  // 0 + 10, so distance 10 ('a') stays background and 11 ('b') is figure.
  const std::string a(4, char(245)), b(4, char(244));
  const auto img =
      rgb_de_texto({"......", "." + a + ".", "." + b + ".", ".####.", ".####.", "......"});
  EXPECT_EQ(como_texto(silueta(img).mascara),
            (std::vector<std::string>{"......", "......", ".####.", ".####.", ".####.", "......"}));
}

TEST(SiluetaDeImagen, EmpateDeOtsuTomaElUmbralMenor) {
  // 28 white border pixels (distance 0), 4 pixels 'a' at distance 5 and 28
  // at distance 10: Otsu scores the thresholds 0 and 5 exactly alike and
  // keeps 0, so every inner pixel is figure.  Keeping 5 would leave 'a'
  // out.
  const char a = char(250), b = char(245);
  const std::string interior_a = std::string(".") + a + a + a + a + std::string(4, b) + ".";
  const std::string interior_b = std::string(".") + std::string(8, b) + ".";
  const auto img = rgb_de_texto(
      {"..........", interior_a, interior_b, interior_b, interior_b, ".........."});
  const Silueta s = silueta(img, con([](Opciones& o) { o.huecos = true; }));
  EXPECT_EQ(como_texto(s.mascara),
            (std::vector<std::string>{"..........", ".########.", ".########.", ".########.",
                                      ".########.", ".........."}));
}

TEST(SiluetaDeImagen, EmpateDeOtsuEnUnaImagenMayor) {
  // The same kind of tie (248 at 0, 8 at 5, 248 at 10) in a picture 24
  // pixels wide whose white pixels come in long runs: every count must be
  // exact to keep the tie, and the threshold 0.
  const char a = char(250), b = char(245);
  std::vector<std::string> filas(21, std::string(24, '.'));
  int puestos = 0;
  for (int y = 1; y < 20; ++y)
    for (int x = 1; x < 23; ++x) {
      if (x >= 8 && x < 16) continue;  // white
      if (puestos < 256) filas[y][x] = puestos < 8 ? a : b;
      ++puestos;
    }
  const Silueta s = silueta(rgb_de_texto(filas), con([](Opciones& o) { o.huecos = true; }));
  EXPECT_EQ(std::count(s.mascara.figura.begin(), s.mascara.figura.end(), 1), 256);
}

TEST(SiluetaDeImagen, UmbralAutomaticoComoLaReglaEnImagenesAlAzar) {
  // Pictures of random grey blocks on a plain background.  The distance of
  // every pixel is read back through `umbral` (a pixel is figure for every
  // threshold below its distance); from them the automatic threshold is
  // worked out plainly (sorted border distances, Otsu over all distances)
  // and must give the same mask as the automatic cut.
  std::mt19937 azar(9);
  for (int prueba = 0; prueba < 12; ++prueba) {
    const uint32_t w = 8 + azar() % 40, h = 3 + azar() % 30;
    auto img = ImagenDecodificada::reservar(w, h, Disposicion::Rgb8);
    const uint8_t fondo = uint8_t(azar());
    std::memset(img.datos.get(), fondo, img.bytes);
    for (int bloque = 0; bloque < 6; ++bloque) {
      const uint32_t x0 = azar() % w, y0 = azar() % h, x1 = x0 + azar() % (w - x0) + 1,
                     y1 = y0 + azar() % (h - y0) + 1;
      const uint8_t color[3] = {uint8_t(azar()), uint8_t(azar()), uint8_t(azar())};
      for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
          std::memcpy(img.datos.get() + (size_t(y) * w + x) * 3, color, 3);
    }
    const size_t n = size_t(w) * h;
    std::vector<int> d(n, 0);
    for (int t = 0; t < 255; ++t) {
      const Silueta s = silueta(img, con([&](Opciones& o) {
        o.umbral = uint8_t(t);
        o.huecos = true;
      }));
      for (size_t i = 0; i < n; ++i) d[i] += s.mascara.figura[i];
    }
    std::vector<int> borde;
    for (uint32_t x = 0; x < w; ++x) {
      borde.push_back(d[x]);
      borde.push_back(d[size_t(h - 1) * w + x]);
    }
    for (uint32_t y = 0; y < h; ++y) {
      borde.push_back(d[size_t(y) * w]);
      borde.push_back(d[size_t(y) * w + w - 1]);
    }
    std::sort(borde.begin(), borde.end());
    const int p10 = std::min(borde[borde.size() * 99 / 100] + 10, 255);
    double bins[256] = {};
    for (int v : d) bins[v] += 1;
    double total = 0;
    for (int v = 0; v < 256; ++v) total += v * bins[v];
    double wb = 0, sb = 0, mejor = -1;
    int otsu = 0;
    for (int v = 0; v < 256; ++v) {
      wb += bins[v];
      if (wb == 0) continue;
      const double wf = double(n) - wb;
      if (wf == 0) break;
      sb += v * bins[v];
      const double mb = sb / wb, mf = (total - sb) / wf;
      const double puntos = (mb - mf) * (mb - mf) * (wf * wb);
      if (puntos > mejor) {
        mejor = puntos;
        otsu = v;
      }
    }
    const int t = std::min(p10, otsu);
    const Silueta automatica = silueta(img, con([](Opciones& o) { o.huecos = true; }));
    const Silueta dada = silueta(img, con([&](Opciones& o) {
      o.umbral = uint8_t(t);
      o.huecos = true;
    }));
    EXPECT_EQ(automatica.mascara.figura, dada.mascara.figura) << w << "x" << h << " t=" << t;
  }
}

TEST(SiluetaDeImagen, CierreUneHuecosDeUnoODosPixeles) {
  const auto img = alfa_de_texto({"#.............", "..............", "..............",
                                  "..#.#..#...#..", "..............", "..............",
                                  "..............", "......#......."});
  const Opciones o = con([](Opciones& o) {
    o.suavizar = 1;
    o.huecos = true;
  });
  EXPECT_EQ(como_texto(silueta(img, o).mascara),
            (std::vector<std::string>{"#.............", "..............", "..............",
                                      "..######...#..", "..............", "..............",
                                      "..............", "......#......."}));
  // Without the closing the mask is the picture's.
  EXPECT_EQ(como_texto(silueta(img, con([](Opciones& o) { o.huecos = true; })).mascara)[3],
            "..#.#..#...#..");
}

TEST(SiluetaDeImagen, CierreConRadioMayorQueLaImagen) {
  const auto img = alfa_de_texto({".....", ".....", "...#.", "....."});
  for (uint64_t r : {uint64_t(5), uint64_t(1) << 40, std::numeric_limits<uint64_t>::max()}) {
    const Silueta s = silueta(img, con([&](Opciones& o) { o.suavizar = r; }));
    EXPECT_EQ(std::count(s.mascara.figura.begin(), s.mascara.figura.end(), 1), 20) << r;
  }
}

TEST(SiluetaDeImagen, RellenoDeHuecos) {
  const std::vector<std::string> anillo = {".......", ".#####.", ".#...#.", ".#...#.",
                                           ".#...#.", ".#####.", "......."};
  const std::vector<std::string> lleno = {".......", ".#####.", ".#####.", ".#####.",
                                          ".#####.", ".#####.", "......."};
  const std::vector<std::string> fuera = {"#######", "#.....#", "#.....#", "#.....#",
                                          "#.....#", "#.....#", "#######"};
  const std::vector<std::string> fuera_y_dentro = {"#######", "#.....#", "#.###.#", "#.###.#",
                                                   "#.###.#", "#.....#", "#######"};
  for (bool transparente : {true, false}) {
    const auto img = transparente ? alfa_de_texto(anillo) : rgb_de_texto(anillo);
    auto mascara = [&](bool huecos, bool invertir) {
      return como_texto(silueta(img, con([&](Opciones& o) {
                                  o.huecos = huecos;
                                  o.invertir = invertir;
                                })).mascara);
    };
    EXPECT_EQ(mascara(false, false), lleno);
    EXPECT_EQ(mascara(true, false), anillo);
    EXPECT_EQ(mascara(false, true), fuera);
    EXPECT_EQ(mascara(true, true), fuera_y_dentro);
  }
  // A pocket that touches the outside only corner to corner is a hole; an
  // opening of one pixel on the side is not.
  EXPECT_EQ(como_texto(silueta(alfa_de_texto({"......", ".###..", ".#.#..", ".##...", "......"}))
                           .mascara),
            (std::vector<std::string>{"......", ".###..", ".###..", ".##...", "......"}));
  EXPECT_EQ(como_texto(silueta(alfa_de_texto({"......", ".###..", ".#.#..", ".#.##.", "......"}))
                           .mascara),
            (std::vector<std::string>{"......", ".###..", ".#.#..", ".#.##.", "......"}));
  // Figure all along the border: everything inside is a hole.
  EXPECT_EQ(como_texto(silueta(alfa_de_texto({"####", "#..#", "#.##", "####"})).mascara),
            (std::vector<std::string>{"####", "####", "####", "####"}));
  // Rows that the fill never reaches (figure at both ends, no background
  // from above or below) are all figure, their hole included.
  const std::vector<std::string> banda = {"......", "######", "##..##", "######", "......"};
  for (bool invertir : {false, true}) {
    const auto m = silueta(rgb_de_texto(banda), con([&](Opciones& o) { o.invertir = invertir; }));
    EXPECT_EQ(como_texto(m.mascara),
              invertir ? (std::vector<std::string>{"######", "......", "......", "......",
                                                   "######"})
                       : (std::vector<std::string>{"......", "######", "######", "######",
                                                   "......"}));
  }
}

namespace {

// The figure after the fill, by a plain 4-connected search from the border
// through the background pixels of `fig`.
std::vector<uint8_t> relleno_de_referencia(const std::vector<uint8_t>& fig, size_t w, size_t h) {
  std::vector<uint8_t> visto(fig.size(), 0);
  std::vector<size_t> pila;
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !fig[y * w + x]) {
        visto[y * w + x] = 1;
        pila.push_back(y * w + x);
      }
  while (!pila.empty()) {
    const size_t i = pila.back();
    pila.pop_back();
    const size_t x = i % w, y = i / w;
    auto ir = [&](size_t j) {
      if (!fig[j] && !visto[j]) {
        visto[j] = 1;
        pila.push_back(j);
      }
    };
    if (x > 0) ir(i - 1);
    if (x + 1 < w) ir(i + 1);
    if (y > 0) ir(i - w);
    if (y + 1 < h) ir(i + w);
  }
  std::vector<uint8_t> esperado(fig.size());
  for (size_t i = 0; i < fig.size(); ++i) esperado[i] = !visto[i];
  return esperado;
}

}  // namespace

TEST(SiluetaDeImagen, RellenoComoUnaBusquedaPixelAPixel) {
  // Random masks of many widths (word and row ends at every offset) against
  // a plain search: cut by alpha, and cut by colour at the automatic
  // threshold (black on a white border), where the fill cuts each row as it
  // reaches it.
  std::mt19937 azar(5);
  for (bool opaca : {false, true}) {
    for (uint32_t w : {1u, 2u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 64u, 67u}) {
      for (uint32_t h : {1u, 2u, 5u, 23u}) {
        for (int densidad : {20, 45, 60}) {
          auto img =
              ImagenDecodificada::reservar(w, h, opaca ? Disposicion::Rgb8 : Disposicion::La8);
          std::vector<uint8_t> fig(size_t(w) * h);
          for (size_t i = 0; i < fig.size(); ++i) {
            const size_t x = i % w, y = i / w;
            const bool borde = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            fig[i] = int(azar() % 100) < densidad && !(opaca && borde);
            if (opaca) {
              std::memset(img.datos.get() + 3 * i, fig[i] ? 0 : 255, 3);
            } else {
              img.datos[2 * i] = 0;
              img.datos[2 * i + 1] = fig[i] ? 255 : 0;
            }
          }
          if (std::count(fig.begin(), fig.end(), 0) == 0) continue;  // not transparent
          std::vector<uint8_t> esperado = relleno_de_referencia(fig, w, h);
          ASSERT_EQ(silueta(img).mascara.figura, esperado)
              << w << "x" << h << " " << densidad << " opaca " << opaca;
          for (auto& e : esperado) e ^= 1;
          ASSERT_EQ(silueta(img, con([](Opciones& o) { o.invertir = true; })).mascara.figura,
                    esperado)
              << w << "x" << h << " " << densidad << " opaca " << opaca;
        }
      }
    }
  }
}

TEST(SiluetaDeImagen, RellenoDeUnLaberintoEnEspiralGrande) {
  // A square spiral corridor one pixel wide through figure walls, entered
  // from the top border: about two million corridor pixels in a single
  // path.  Open, it stays background; closed, all of it is a hole.
  const uint32_t n = 2001;
  auto img = ImagenDecodificada::reservar(n, n, Disposicion::La8);
  uint8_t* d = img.datos.get();
  for (size_t i = 0; i < size_t(n) * n; ++i) {
    d[2 * i] = 0;
    d[2 * i + 1] = 255;
  }
  size_t pasillo = 0;
  auto abrir = [&](size_t x, size_t y) {
    d[2 * (y * n + x) + 1] = 0;
    ++pasillo;
  };
  {
    long x = 1, y = 1, dx = 1, dy = 0;
    abrir(1, 1);
    long largo = n - 3;
    for (int tramo = 0; largo > 0; ++tramo) {
      for (long k = 0; k < largo; ++k) {
        x += dx;
        y += dy;
        abrir(size_t(x), size_t(y));
      }
      const long t = dx;
      dx = -dy;
      dy = t;
      if (tramo >= 2 && tramo % 2 == 0) largo -= 2;
    }
  }
  ASSERT_GT(pasillo, size_t(n) * n / 2 - 10 * n);

  const Silueta cerrado = silueta(img);
  EXPECT_EQ(size_t(std::count(cerrado.mascara.figura.begin(), cerrado.mascara.figura.end(), 1)),
            size_t(n) * n);

  abrir(1, 0);  // the entrance
  const Silueta abierto = silueta(img);
  EXPECT_EQ(size_t(std::count(abierto.mascara.figura.begin(), abierto.mascara.figura.end(), 0)),
            pasillo);
  for (size_t i = 0; i < size_t(n) * n; ++i) {
    if (abierto.mascara.figura[i] != (d[2 * i + 1] != 0)) {
      ADD_FAILURE() << "pixel " << i;
      break;
    }
  }
}

// Each layout read directly gives the same silhouette and colours as its
// plain 8-bit RGBA conversion.
TEST(SiluetaDeImagen, CadaDisposicionComoSuConversionRgba8) {
  const Disposicion todas[] = {Disposicion::L8,    Disposicion::La8,    Disposicion::Rgb8,
                               Disposicion::Rgba8, Disposicion::L16,    Disposicion::La16,
                               Disposicion::Rgb16, Disposicion::Rgba16, Disposicion::Rgb32F,
                               Disposicion::Rgba32F};
  std::mt19937 azar(7);
  for (Disposicion d : todas) {
    for (bool opaca : {true, false}) {
      const uint32_t w = 37, h = 23;
      auto img = ImagenDecodificada::reservar(w, h, d);
      const size_t bpp = bytes_por_pixel(d);
      const bool con_alfa = d == Disposicion::La8 || d == Disposicion::Rgba8 ||
                            d == Disposicion::La16 || d == Disposicion::Rgba16 ||
                            d == Disposicion::Rgba32F;
      const size_t canales = bpp / (d >= Disposicion::Rgb32F ? 4 : d >= Disposicion::L16 ? 2 : 1);
      for (size_t i = 0; i < size_t(w) * h; ++i) {
        const int x = int(i % w), y = int(i / w);
        const bool figura = (x - 18) * (x - 18) + (y - 11) * (y - 11) < 60;
        for (size_t c = 0; c < canales; ++c) {
          const bool es_alfa = con_alfa && c == canales - 1;
          // Colour: noise about a dark figure and a light background.
          // Alpha: opaque (>= 250 once converted) or, for the transparent
          // variant, mostly high on the figure and low elsewhere.
          const float v = es_alfa ? (opaca ? 0.985f + 0.015f * float(azar() % 1000) / 999.0f
                                           : (figura ? 0.4f : 0.0f) +
                                                 0.6f * float(azar() % 1000) / 999.0f)
                                  : std::clamp((figura ? 0.2f : 0.8f) +
                                                   0.25f * (float(azar() % 1000) / 999.0f - 0.5f),
                                               0.0f, 1.0f);
          uint8_t* p = img.datos.get() + i * bpp;
          if (d >= Disposicion::Rgb32F) {
            float f = v;
            if (azar() % 50 == 0) f = std::numeric_limits<float>::quiet_NaN();
            if (!es_alfa && azar() % 50 == 0) f = -0.5f;
            std::memcpy(p + 4 * c, &f, 4);
          } else if (d >= Disposicion::L16) {
            const uint16_t s = uint16_t(std::lround(v * 65535.0f));
            std::memcpy(p + 2 * c, &s, 2);
          } else {
            p[c] = uint8_t(std::lround(v * 255.0f));
          }
        }
      }
      auto rgba = ImagenDecodificada::reservar(w, h, Disposicion::Rgba8);
      std::memcpy(rgba.datos.get(), a_rgba8(img).get(), rgba.bytes);
      // Cells of one pixel over a mask of all figure: the colour of every
      // pixel, read through each layout's reader.
      Mascara todo;
      todo.ancho_px = w;
      todo.alto_px = h;
      todo.figura.assign(size_t(w) * h, 1);
      EXPECT_EQ(colores_de_rejilla(todo, img, w, 1.0f)->celdas,
                colores_de_rejilla(todo, rgba, w, 1.0f)->celdas)
          << int(d);
      for (int variante = 0; variante < 3; ++variante) {
        const Opciones o = con([&](Opciones& o) {
          o.color = true;
          o.invertir = variante == 1;
          o.huecos = variante == 2;
          if (variante == 2) o.umbral = 60;
          o.suavizar = uint64_t(variante);
        });
        const Silueta directa = silueta(img, o);
        const Silueta convertida = silueta(rgba, o);
        EXPECT_EQ(directa.mascara.figura, convertida.mascara.figura)
            << int(d) << " opaca " << opaca << " variante " << variante;
        const auto unos =
            std::count(directa.mascara.figura.begin(), directa.mascara.figura.end(), 1);
        EXPECT_GT(unos, 0) << int(d);
        EXPECT_LT(unos, long(w * h)) << int(d);
      }
    }
  }
}

namespace {

// Closing pass by the rule, with a window count that slides along each
// line (pixels enter at its front and leave at its back).
void cierre_de_referencia(std::vector<uint8_t>& m, uint64_t largo, uint64_t lineas, uint64_t r,
                          uint64_t paso_pixel, uint64_t paso_linea, bool erosionar) {
  const std::vector<uint8_t> antes = m;
  for (uint64_t i = 0; i < lineas; ++i) {
    auto pixel = [&](uint64_t k) { return antes[i * paso_linea + k * paso_pixel]; };
    uint64_t lo = 0, hi = 0, puestos = 0;
    for (uint64_t j = 0; j < largo; ++j) {
      const uint64_t nuevo_lo = j - std::min(r, j);
      const uint64_t nuevo_hi = std::min(largo, j + std::min(r, largo) + 1);
      for (; hi < nuevo_hi; ++hi) puestos += pixel(hi);
      for (; lo < nuevo_lo; ++lo) puestos -= pixel(lo);
      m[i * paso_linea + j * paso_pixel] = erosionar ? puestos == hi - lo : puestos != 0;
    }
  }
}

}  // namespace

TEST(PasadaDeCierre, ComoLaReglaVentanaAVentana) {
  std::mt19937 azar(3);
  struct Tamano {
    uint64_t w, h;
  };
  const Tamano tamanos[] = {{1, 1},   {1, 9},    {9, 1},   {7, 5},  {64, 3},
                            {65, 70}, {150, 33}, {3, 200}, {256, 3}, {4, 256}};
  for (const auto& t : tamanos)
    for (uint64_t r : {uint64_t(0), uint64_t(1), uint64_t(2), uint64_t(7), uint64_t(40),
                       uint64_t(1000), std::numeric_limits<uint64_t>::max()})
      for (int densidad : {0, 3, 50, 90, 100})
        for (bool columnas : {false, true})
          for (bool erosionar : {false, true}) {
            std::vector<uint8_t> m(t.w * t.h);
            for (auto& b : m) b = azar() % 100 < uint32_t(densidad);
            std::vector<uint8_t> esperado = m;
            const uint64_t largo = columnas ? t.h : t.w, lineas = columnas ? t.w : t.h;
            const uint64_t paso_pixel = columnas ? t.w : 1, paso_linea = columnas ? 1 : t.w;
            cierre_de_referencia(esperado, largo, lineas, r, paso_pixel, paso_linea, erosionar);
            pasada_de_cierre(m.data(), largo, lineas, r, paso_pixel, paso_linea, erosionar);
            ASSERT_EQ(m, esperado) << t.w << "x" << t.h << " r=" << r << " columnas=" << columnas
                                   << " erosionar=" << erosionar;
          }
}

TEST(PasadaDeCierre, LineasLargas) {
  // Long lines and wide windows: counters of every width, wrapping around
  // along the line.  Two lines of 70000 pixels, all of one value but a few
  // (one near an end of each line, so that wide windows still give both
  // values).
  const uint64_t largo = 70000;
  std::mt19937 azar(4);
  for (bool columnas : {false, true})
    for (bool erosionar : {true, false})
      for (uint64_t r : {uint64_t(3), uint64_t(127), uint64_t(128), uint64_t(200),
                         uint64_t(40000), uint64_t(1) << 40}) {
        std::vector<uint8_t> m(2 * largo, erosionar ? 1 : 0);
        if (r <= 200)
          for (auto& b : m)
            if (azar() % 3000 == 0) b ^= 1;
        m[5] ^= 1;
        m[2 * largo - 3] ^= 1;
        std::vector<uint8_t> esperado = m;
        const uint64_t pp = columnas ? 2 : 1, pl = columnas ? 1 : largo;
        cierre_de_referencia(esperado, largo, 2, r, pp, pl, erosionar);
        pasada_de_cierre(m.data(), largo, 2, r, pp, pl, erosionar);
        ASSERT_EQ(m, esperado) << "r=" << r << " columnas=" << columnas;
        if (r < largo) {
          ASSERT_GT(std::count(m.begin(), m.end(), 0), 0) << r;
          ASSERT_GT(std::count(m.begin(), m.end(), 1), 0) << r;
        }
      }
  // A line of length 0 changes nothing.
  std::vector<uint8_t> m = {1, 0, 1, 1, 0};
  pasada_de_cierre(m.data(), 0, 5, 3, 1, 1, false);
  EXPECT_EQ(m, (std::vector<uint8_t>{1, 0, 1, 1, 0}));
}
