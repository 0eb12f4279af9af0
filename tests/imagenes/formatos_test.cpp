// The table of formats: what the choice by extension and by signature takes
// for granted of it.
#include "imagenes/formatos.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace siluverso;

namespace {

TEST(Formatos, LaTablaSeSostiene) {
  std::set<std::string_view> nombres, extensiones;
  std::set<std::string_view> decodificados;
  for (const FormatoDeImagen& f : formatos_de_imagen()) {
    SCOPED_TRACE(std::string(f.nombre));
    EXPECT_TRUE(nombres.insert(f.nombre).second) << "a name twice";
    EXPECT_FALSE(f.nombre.empty());
    // Extensions are compared after the path's upper-case ASCII letters are
    // made lower case: they hold lower-case ASCII alone, each in one row.
    for (std::string_view e : f.extensiones) {
      EXPECT_FALSE(e.empty());
      for (char c : e) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << e;
      EXPECT_TRUE(extensiones.insert(e).second) << "the extension " << e << " twice";
    }
    EXPECT_NE(f.extensiones.size(), 0u) << "a format that no path can choose";
    // A signature has bytes (an empty one would match anything), a mask no
    // longer than them, and no bit set where its mask clears it (it could
    // never match).
    for (const FirmaDeFormato& firma : f.firmas) {
      EXPECT_FALSE(firma.bytes.empty());
      EXPECT_LE(firma.mascara.size(), firma.bytes.size());
      for (size_t i = 0; i < firma.mascara.size(); ++i) {
        EXPECT_EQ(firma.bytes[i] & ~firma.mascara[i], 0) << "byte " << i;
      }
    }
    if (f.decodificar != nullptr) decodificados.insert(f.nombre);
  }
  EXPECT_EQ(decodificados, (std::set<std::string_view>{"Png", "Jpeg", "Gif", "WebP", "Bmp"}));
}

}  // namespace
