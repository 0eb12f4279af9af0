/*
 * Tests reading hex colours: a single value in #rgb or #rrggbb form after Unicode whitespace is
 * trimmed, comma-separated lists, and the step-by-step walk over a list with siguiente_color.
 * Every refusal must be an Opcion failure tagged regla::colores, which es_fallo_de_color checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "fotogramas/color.hpp"

using namespace siluverso;

namespace {

// get_if gives null for any other kind of failure, so such a failure returns false instead of
// throwing.
bool es_fallo_de_color(const Fallo& f) {
  const Opcion* o = std::get_if<Opcion>(&f);
  return o && std::string(o->regla) == regla::colores;
}

}  // namespace

TEST(LeerColor, Aceptados) {
  struct Caso {
    std::string texto;
    Rgb color;
  };
  // The three-digit form doubles each digit: #f80 reads as ff, 88, 00, which is 255, 136, 0.
  const Caso casos[] = {
      {"  #FFF  ", {255, 255, 255}},
      {"#f80", {255, 136, 0}},
      {"#0a0B0c", {10, 11, 12}},
      {"#ff2d55", {255, 45, 85}},
      {"#000000", {0, 0, 0}},
      // Unicode whitespace around the text is trimmed too.
      {"\t\xc2\xa0#abc\xe3\x80\x80\n", {170, 187, 204}},
  };
  for (const auto& c : casos) {
    auto r = leer_color(c.texto);
    ASSERT_TRUE(r) << c.texto;
    EXPECT_EQ(*r, c.color) << c.texto;
  }
}

TEST(LeerColor, Rechazados) {
  // The last three cases have seven or more bytes but not seven ASCII characters, so the check is
  // not on byte length alone; the explicit length keeps the NUL inside.
  const std::string casos[] = {
      "fff", "#", "", "   ", "#ffff", "#fffffff", "# fff", "#ggg", "#12345g", "#ff", "#ff2d5",
      "ff2d55", "##fff", "#fff#", "#ff 2d55",
      // Seven bytes with a three-byte character after "#".
      std::string("#a") + "\xe2\x82\xac" + "bc",
      std::string("#\xc3\xa9\xc3\xa9") + "f",
      std::string("#f\0f", 4),
  };
  for (const auto& c : casos) {
    auto r = leer_color(c);
    ASSERT_FALSE(r) << c;
    EXPECT_TRUE(es_fallo_de_color(r.fallo())) << c;
  }
  EXPECT_EQ(mensaje_de_error(leer_color("x").fallo()),
            "opción inválida: los colores van en hexadecimal: #rgb o #rrggbb");
}

TEST(LeerColores, Listas) {
  struct Caso {
    const char* texto;
    bool vale;
    std::vector<Rgb> colores;
  };
  // An empty piece fails the whole list, whether it comes before, between or after commas; blanks
  // around a piece are allowed.
  const Caso casos[] = {
      {"#fff,#000", true, {{255, 255, 255}, {0, 0, 0}}},
      {"#fff, #000", true, {{255, 255, 255}, {0, 0, 0}}},
      {" #f00 ", true, {{255, 0, 0}}},
      {"#f00,#0f0,#00f", true, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}},
      {"#fff,", false, {}},
      {",#fff", false, {}},
      {"#fff,,#000", false, {}},
      {"", false, {}},
      {",", false, {}},
      {"#fff,zz,#000", false, {}},
  };
  for (const auto& c : casos) {
    auto r = leer_colores(c.texto);
    ASSERT_EQ(bool(r), c.vale) << c.texto;
    if (r) {
      EXPECT_EQ(*r, c.colores) << c.texto;
    } else {
      EXPECT_TRUE(es_fallo_de_color(r.fallo())) << c.texto;
    }
  }
}

// The walk yields one colour per call; at the first bad piece it sets fallo and terminada and
// yields nothing more.
TEST(SiguienteColor, ParaEnLaPrimeraPiezaMala) {
  ListaDeColores lista = lista_de_colores("#fff,zz,#000");
  auto a = siguiente_color(lista);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (Rgb{255, 255, 255}));
  EXPECT_FALSE(lista.fallo);
  EXPECT_FALSE(siguiente_color(lista));
  ASSERT_TRUE(lista.fallo);
  EXPECT_TRUE(es_fallo_de_color(*lista.fallo));
  EXPECT_TRUE(lista.terminada);
  // "#000" is never parsed: the walk stays over.
  EXPECT_FALSE(siguiente_color(lista));
}

// A normal end leaves fallo unset, which tells a finished list apart from a broken one; #123
// doubles to 11, 22, 33, which is 17, 34, 51.
TEST(SiguienteColor, TerminaTrasLaUltimaPieza) {
  ListaDeColores lista = lista_de_colores("#123");
  auto a = siguiente_color(lista);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (Rgb{17, 34, 51}));
  EXPECT_FALSE(siguiente_color(lista));
  EXPECT_FALSE(lista.fallo);
}
