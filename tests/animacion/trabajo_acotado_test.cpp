// Requests that fit in memory but would keep the caller busy for hours:
// every frame of an animation whose scale is not 1 reads the whole picture
// again, so too many such frames of a large picture are refused at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

#include "animacion/animacion.hpp"
#include "core/limites.hpp"

using namespace siluverso;

namespace {

// A 4096 x 4096 picture (2^24 pixels): white, with a black square.
ImagenDecodificada cuadro_grande() {
  constexpr size_t n = 4096;
  ImagenDecodificada img = ImagenDecodificada::reservar(n, n, Disposicion::L8);
  for (size_t y = 0; y < n; ++y)
    for (size_t x = 0; x < n; ++x) img.datos[y * n + x] = x > 400 && x < 3600 && y > 400 ? 0 : 255;
  return img;
}

uint64_t escalas_distintas_de_uno(uint64_t n, float latido) {
  std::vector<uint32_t> b;
  for (uint64_t i = 0; i < n; ++i) {
    const float e = escala_de_latido(i, n, latido);
    if (e != 1.0f) b.push_back(std::bit_cast<uint32_t>(e));
  }
  std::sort(b.begin(), b.end());
  return uint64_t(std::unique(b.begin(), b.end()) - b.begin());
}

bool es_regla(const Resultado<std::vector<std::string>>& r, const char* regla) {
  return !r && std::holds_alternative<Opcion>(r.fallo()) &&
         std::string_view(std::get<Opcion>(r.fallo()).regla) == regla;
}

TEST(TrabajoAcotado, DemasiadosFotogramasConLatido) {
  const ImagenDecodificada img = cuadro_grande();
  Opciones o;
  o.ancho = Columnas{1};
  OpcionesAnimacion a;
  a.latido = 0.5f;
  // With colours each scaled frame reads every pixel: 2^12 of them fit the
  // bound for a picture of 2^24 pixels.
  o.color = true;
  const uint64_t tope = limite::pixeles_de_colores_escalados >> 24;
  a.fotogramas = 20000;
  ASSERT_GT(escalas_distintas_de_uno(*a.fotogramas, a.latido), tope);
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_TRUE(es_regla(componer_animacion(img, "hola", o, a), regla::fotogramas_lentos));
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));
  // Without colours the bound is 16 times larger.
  o.color = false;
  a.fotogramas = 300000;
  ASSERT_GT(escalas_distintas_de_uno(*a.fotogramas, a.latido),
            limite::pixeles_de_rejillas_escaladas >> 24);
  EXPECT_TRUE(es_regla(componer_animacion(img, "hola", o, a), regla::fotogramas_lentos));

  // Frames that all share the scale 1, or few other scales, pass.
  o.color = true;
  a.latido = 0.0f;
  a.fotogramas = 100000;
  EXPECT_TRUE(componer_animacion(img, "hola", o, a).ok());
  a.latido = 0.5f;
  a.fotogramas = 50;
  ASSERT_LE(escalas_distintas_de_uno(*a.fotogramas, a.latido), tope);
  EXPECT_TRUE(componer_animacion(img, "hola", o, a).ok());
}

}  // namespace
