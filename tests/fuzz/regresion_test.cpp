// Every input that the fuzz targets once found to crash, hang or break a
// check is kept in tests/datos/regresion/<target>/ and replayed here through
// the same target body, in the ordinary build (and under the sanitizers in
// the sanitizer build).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/objetivos.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> leer(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class Regresion : public testing::TestWithParam<siluverso::fuzz::Objetivo> {};

TEST_P(Regresion, CadaEntradaGuardada) {
  const fs::path carpeta = fs::path(DATOS_DE_PRUEBA) / "regresion" / GetParam().nombre;
  std::vector<fs::path> rutas;
  if (fs::is_directory(carpeta)) {
    for (const auto& e : fs::directory_iterator(carpeta))
      if (e.is_regular_file()) rutas.push_back(e.path());
  }
  std::sort(rutas.begin(), rutas.end());
  for (const fs::path& ruta : rutas) {
    SCOPED_TRACE(ruta.filename().string());
    const std::vector<uint8_t> datos = leer(ruta);
    const auto inicio = std::chrono::steady_clock::now();
    GetParam().probar(datos);
    // The sanitizers slow things down several times; a hang takes far longer.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
  }
}

INSTANTIATE_TEST_SUITE_P(Objetivos, Regresion, testing::ValuesIn(siluverso::fuzz::objetivos),
                         [](const testing::TestParamInfo<siluverso::fuzz::Objetivo>& i) {
                           return std::string(i.param.nombre);
                         });

}  // namespace
