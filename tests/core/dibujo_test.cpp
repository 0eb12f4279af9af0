/*
 * Tests componer_dibujo, which lays a text's letters over a picture's letter cells row by row, and
 * ancho_automatico, which picks the narrowest width whose cells hold the text. Small drawn
 * pictures make each cell one pixel, so expected drawings can be written by hand. The failure
 * cases also pin down which invalid input is reported first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/dibujo.hpp"
#include "core/rejilla.hpp"
#include "figuras.hpp"

using namespace siluverso;
using siluverso::prueba::dibujada;
using siluverso::prueba::opciones;
using siluverso::prueba::silueta;
using siluverso::prueba::rectangulo;

namespace {

std::string mensaje(const Fallo& f) { return mensaje_de_error(f); }

// Wraps a failure's message in angle brackets so one string comparison covers both drawings and
// failures.
std::string dibujo(const ImagenDecodificada& img, std::string_view texto, const Opciones& o) {
  auto r = componer_dibujo(img, texto, o);
  if (!r) {
    std::string m = "<";
    m += mensaje(r.fallo());
    m += '>';
    return m;
  }
  return *r;
}

// 1000 pixels wide, three rows, `n` figure pixels at the start of the middle row:
// at 1000 columns and aspect 1 its grid has exactly n letter cells.
ImagenDecodificada linea(size_t n) {
  std::vector<std::string> filas(3, std::string(1000, '.'));
  for (size_t x = 0; x < n; ++x) filas[1][x] = '#';
  return dibujada(filas);
}

}  // namespace

TEST(ComponerDibujo, LetrasEnLaFigura) {
  const auto img = dibujada({
      "......",
      ".####.",
      "..##..",
      "...#..",
  });
  struct Caso {
    const char* nombre;
    Opciones o;
    const char* texto;
    const char* esperado;
  };
  Opciones sin_repetir = opciones(Columnas{6});
  sin_repetir.repetir = false;
  Opciones desfase = opciones(Columnas{6});
  desfase.desfase = 3;
  Opciones sin = opciones(Columnas{6});
  sin.espacios = Espacios::Sin;
  Opciones desfase_largo = sin_repetir;
  desfase_largo.desfase = 100;
  // After the blank top row the cells are 4, 2 and 1 per row, 7 in all, with column 1 as margin.
  // Repeating "hola" puts one space between copies, so "hola ho" fills the cells and the space
  // opens row 2; an offset of 3 starts on that space, giving " abc", " a", "b". The text's own
  // space takes a cell, and without repetition unused cells stay blank with trailing blanks cut,
  // so an offset past the text leaves three empty rows.
  const Caso casos[] = {
      {"repite con separador", opciones(Columnas{6}), "hola", "hola\n  h\n  o"},
      {"sin repetir", sin_repetir, "ab cde", "ab c\n de\n"},
      {"desfase", desfase, "abc", " abc\n  a\n  b"},
      {"sin espacios", sin, "a b", "abab\n ab\n  a"},
      {"desfase tras el final del texto", desfase_largo, "abc", "\n\n"},
  };
  for (const auto& c : casos) EXPECT_EQ(dibujo(img, c.texto, c.o), c.esperado) << c.nombre;
}

// Each cell takes its pixel's colour; an escape is written only when the colour changes, the blank
// cell after d keeps d's colour, and each row ends with a reset.
TEST(ComponerDibujo, Colores) {
  const auto img = dibujada({
      "....",
      ".rrb",
      ".b.r",
  });
  Opciones o = opciones(Columnas{4});
  o.color = true;
  EXPECT_EQ(dibujo(img, "abcde", o),
            "\x1b[38;2;255;0;0mab\x1b[38;2;0;0;255mc\x1b[0m\n"
            "\x1b[38;2;0;0;255md \x1b[38;2;255;0;0me\x1b[0m");
}

TEST(ComponerDibujo, Fallos) {
  const auto vacia = rectangulo(20, 20, 0, 0, 0, 0);  // a single colour: no figure
  const auto figura = rectangulo(20, 20, 5, 5, 15, 15);
  Opciones cero = opciones(Columnas{0}, -1.0f);
  Opciones enorme = opciones(Columnas{uint64_t(1) << 40});
  Opciones enorme_color = enorme;
  enorme_color.color = true;
  struct Caso {
    const char* nombre;
    const ImagenDecodificada& img;
    Opciones o;
    const char* texto;
    std::string esperado;
  };
  // Width 0 is reported before the negative aspect and the empty text, and the zero aspect before
  // the blank text. Too large a grid is refused with or without colour, and also when Auto
  // searches with a very flat aspect.
  const Caso casos[] = {
      {"ancho 0 antes que aspecto y texto", figura, cero, "", "opción inválida: ancho debe ser > 0"},
      {"aspecto antes que texto", figura, opciones(Columnas{10}, 0.0f), " ",
       "opción inválida: aspecto debe ser > 0"},
      {"texto vacio", figura, opciones(Columnas{10}), " \t\n", "el texto está vacío"},
      {"sin figura con auto", vacia, opciones(Auto{}), "hola",
       "no se encontró ninguna silueta en la imagen"},
      {"sin figura con columnas", vacia, opciones(Columnas{10}), "hola",
       "no se encontró ninguna silueta en la imagen"},
      {"rejilla enorme", figura, enorme, "hola", mensaje(Opcion{regla::rejilla_enorme})},
      {"rejilla de colores enorme", figura, enorme_color, "hola",
       mensaje(Opcion{regla::rejilla_enorme})},
      {"rejilla enorme al buscar el ancho", figura, opciones(Auto{}, 1e-6f), "hola",
       mensaje(Opcion{regla::rejilla_enorme})},
  };
  for (const auto& c : casos)
    EXPECT_EQ(dibujo(c.img, c.texto, c.o), "<" + c.esperado + ">") << c.nombre;
}

TEST(AnchoAutomatico, NoCabe) {
  const auto img = linea(180);
  const Silueta s = silueta(img, 1.0f);
  // 180 is the line's letter cells at 1000 columns, the width named in the message.
  auto r = ancho_automatico(s, 250);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(mensaje(r.fallo()),
            "el texto tiene 250 letras y la silueta admite como mucho 180 (con 1000 columnas)");

  // Exactly as many letters as cells at 1000 columns fit.
  auto justo = ancho_automatico(s, 180);
  ASSERT_TRUE(justo.ok());
  EXPECT_GE(*contar_celdas(s, *justo), 180u);
  // Under Auto 180 letters fill one row exactly; one more fails with the same message.
  EXPECT_EQ(dibujo(img, std::string(180, 'x'), opciones(Auto{})), std::string(180, 'x'));
  EXPECT_EQ(mensaje(componer_dibujo(img, std::string(181, 'x'), opciones(Auto{})).fallo()),
            "el texto tiene 181 letras y la silueta admite como mucho 180 (con 1000 columnas)");
}

TEST(AnchoAutomatico, CasosDeLaRegla) {
  const auto vacia = rectangulo(20, 20, 0, 0, 0, 0);
  Opciones o = opciones(Auto{});
  auto sin_figura = silueta_de_imagen(vacia, o);
  ASSERT_TRUE(sin_figura.ok());
  // With no figure a non-empty text gets SinSilueta but an empty one gets TextoVacio, so the empty
  // text is checked first.
  EXPECT_TRUE(std::holds_alternative<SinSilueta>(ancho_automatico(*sin_figura, 5).fallo()));
  EXPECT_TRUE(std::holds_alternative<TextoVacio>(ancho_automatico(*sin_figura, 0).fallo()));

  // A figure that fills the picture has a letter cell at every width: one
  // letter needs one column.
  o.invertir = true;
  // Inverting makes the whole single-colour picture the figure.
  auto llena = silueta_de_imagen(vacia, o);
  ASSERT_TRUE(llena.ok());
  auto uno = ancho_automatico(*llena, 1);
  ASSERT_TRUE(uno.ok());
  EXPECT_EQ(*uno, 1u);
  EXPECT_EQ(dibujo(vacia, "x", o), "x");
  Opciones cuadrado = o;
  cuadrado.aspecto = 0.5f;  // two rows of one cell at one column
  EXPECT_EQ(dibujo(vacia, "x", cuadrado), "x\n");  // the separator is trimmed
  cuadrado.espacios = Espacios::Sin;
  EXPECT_EQ(dibujo(vacia, "x", cuadrado), "x\nx");
}

TEST(AnchoAutomatico, ElAnchoMasEstrechoQueBasta) {
  // A filled rectangle: the letter cells grow with the width, so the rule
  // gives the smallest width that holds the text, and the drawing holds
  // every letter once.
  const auto img = rectangulo(400, 300, 40, 30, 360, 270);
  const Silueta s = silueta(img, 2.0f);
  // For each size the width must hold n letters while one column less must not, and the overload
  // given precomputed column sums must agree.
  for (uint64_t n : {1u, 2u, 7u, 50u, 400u, 2500u}) {
    auto w = ancho_automatico(s, n);
    ASSERT_TRUE(w.ok()) << n;
    EXPECT_EQ(*ancho_automatico(s, sumas_de_columnas(s.mascara), n), *w) << n;
    EXPECT_GE(*contar_celdas(s, *w), n) << n;
    if (*w > 1) {
      EXPECT_LT(*contar_celdas(s, *w - 1), n) << n;
    }

    // Letters cycle a to z so the text has no blanks; with repetition off, removing the drawing's
    // spaces and newlines must give the text back once.
    std::string texto;
    for (uint64_t i = 0; i < n; ++i) texto += static_cast<char>('a' + i % 26);
    Opciones o = opciones(Auto{}, 2.0f);
    o.repetir = false;
    std::string d = dibujo(img, texto, o);
    std::erase(d, ' ');
    std::erase(d, '\n');
    EXPECT_EQ(d, texto) << n;
  }
}
