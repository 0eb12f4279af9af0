#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fotogramas/ansi.hpp"

using namespace siluverso;

namespace {

// A line's cells written back as "letter" or "letter@r,g,b", joined by "|".
std::string describir(const std::vector<Celda>& celdas) {
  std::string s;
  for (size_t i = 0; i < celdas.size(); ++i) {
    if (i) s += '|';
    s += celdas[i].grafema;
    if (celdas[i].tinta) {
      s += '@' + std::to_string(celdas[i].tinta->r) + ',' + std::to_string(celdas[i].tinta->g) +
           ',' + std::to_string(celdas[i].tinta->b);
    }
  }
  return s;
}

const std::string ROJO = "\x1b[38;2;255;0;0m";

}  // namespace

TEST(CeldasAnsi, LineasYCodigos) {
  struct Caso {
    std::string linea;
    const char* celdas;
  };
  const Caso casos[] = {
      {"", ""},
      {"ab c", "a|b| |c"},
      {ROJO + "ab\x1b[0mc", "a@255,0,0|b@255,0,0|c"},
      // Channel forms that read, and forms that do not.
      {"\x1b[38;2;+1;02;3mx", "x@1,2,3"},
      {"\x1b[38;2;007;0255;+000mx", "x@7,255,0"},
      {ROJO + "a\x1b[38;2;1;2;300mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[38;2;1;;3mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[38;2;1;2;-3mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[38;2;1;2;+mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[38;2;1;2;++3mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[38;2;1;2;3 mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[38;2;1;2;256mb", "a@255,0,0|b"},
      // Codes that change nothing.
      {ROJO + "a\x1b[1mb", "a@255,0,0|b@255,0,0"},
      {ROJO + "a\x1b[00mb", "a@255,0,0|b@255,0,0"},
      {ROJO + "a\x1b[39mb", "a@255,0,0|b@255,0,0"},
      {ROJO + "a\x1b[38;5;9mb", "a@255,0,0|b@255,0,0"},
      {ROJO + "a\x1b[48;2;1;2;3mb", "a@255,0,0|b@255,0,0"},
      {ROJO + "a\x1b[1;38;2;1;2;3mb", "a@255,0,0|b@255,0,0"},
      {ROJO + "a\x1b[;mb", "a@255,0,0|b@255,0,0"},
      {ROJO + "a\x1b[38;2;1;2mb", "a@255,0,0|b@255,0,0"},
      // Codes that clear the colour: any letter ends a sequence.
      {ROJO + "a\x1b[mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[0mb", "a@255,0,0|b"},
      {ROJO + "a\x1b[Kb", "a@255,0,0|b"},
      {ROJO + "a\x1b[0Jb", "a@255,0,0|b"},
      {ROJO + "a\x1b[38;2;1;2;3Xb", "a@255,0,0|b@1,2,3"},
      // A colour code with nothing after it gives no cell; a sequence without
      // its letter runs to the end of the line.
      {"a" + ROJO, "a"},
      {"a\x1b[38;2;1", "a"},
      {"a\x1b[", "a"},
      // Parameter text holds any non-letter character, even non-ASCII ones.
      {"\x1b[38;2;1;2;3\xc3\xa9mb", "b"},
      // An escape without "[" is dropped and ends the run before it.
      {"a\x1b" "b", "a|b"},
      {"a\x1b", "a"},
      {"\x1b\x1b[38;2;1;2;3mb", "b@1,2,3"},
      // Clusters never span a control sequence.
      {"e\xcc\x81", "e\xcc\x81"},
      {"e\x1b[0m\xcc\x81", "e|\xcc\x81"},
      // The colour does not carry over from an earlier call.
      {"z", "z"},
  };
  for (const auto& c : casos) EXPECT_EQ(describir(celdas_ansi(c.linea)), c.celdas) << c.linea;
}

TEST(CeldasAnsi, LasCeldasSonVistasDeLaLinea) {
  const std::string linea = ROJO + "ab";
  auto celdas = celdas_ansi(linea);
  ASSERT_EQ(celdas.size(), 2u);
  EXPECT_EQ(celdas[0].grafema.data(), linea.data() + ROJO.size());
}

TEST(LetrasDeLineas, CortaEnCadaSaltoYQuitaCodigos) {
  using L = std::vector<std::vector<std::string_view>>;
  EXPECT_EQ(letras_de_lineas(""), L{{}});
  EXPECT_EQ(letras_de_lineas("a\n"), (L{{"a"}, {}}));
  EXPECT_EQ(letras_de_lineas(ROJO + "ab\x1b[0m\n\nc\x1b[K"), (L{{"a", "b"}, {}, {"c"}}));
}

TEST(DegradadoAnsi, Casos) {
  const Rgb rojo{255, 0, 0}, azul{0, 0, 255}, verde{0, 255, 0};
  struct Caso {
    std::string texto;
    std::vector<Rgb> colores;
    std::string resultado;
  };
  const Caso casos[] = {
      // No colours: the text comes back unchanged, codes included.
      {ROJO + "ab\x1b[0m\n\x1b" "x", {}, ROJO + "ab\x1b[0m\n\x1b" "x"},
      // 127.5 rounds up to 128.
      {"abc", {rojo, azul},
       "\x1b[38;2;255;0;0ma\x1b[38;2;128;0;128mb\x1b[38;2;0;0;255mc\x1b[0m"},
      // One colour: one code, the blank unchanged.
      {"ab cd", {rojo}, "\x1b[38;2;255;0;0mab cd\x1b[0m"},
      // Lines of blanks and empty lines stay as they are.
      {"   \n\nab\n", {rojo},
       "   \n\n\x1b[38;2;255;0;0mab\x1b[0m\n"},
      // Trailing blanks come before the reset.
      {"a  ", {rojo}, "\x1b[38;2;255;0;0ma  \x1b[0m"},
      // Lines of at most one letter take the first colour.
      {"a\nb", {rojo, azul}, "\x1b[38;2;255;0;0ma\x1b[0m\n\x1b[38;2;255;0;0mb\x1b[0m"},
      // M = 2: d = 1, the second letter is the last colour.
      {"ab", {rojo, azul}, "\x1b[38;2;255;0;0ma\x1b[38;2;0;0;255mb\x1b[0m"},
      // A shorter line ends before the last colour.
      {"abc\nab", {rojo, azul},
       "\x1b[38;2;255;0;0ma\x1b[38;2;128;0;128mb\x1b[38;2;0;0;255mc\x1b[0m\n"
       "\x1b[38;2;255;0;0ma\x1b[38;2;128;0;128mb\x1b[0m"},
      // Three colours over five letters: h = 0, 0.5, 1, 1.5, 2.
      {"abcde", {rojo, verde, azul},
       "\x1b[38;2;255;0;0ma\x1b[38;2;128;128;0mb\x1b[38;2;0;255;0mc"
       "\x1b[38;2;0;128;128md\x1b[38;2;0;0;255me\x1b[0m"},
      // A blank keeps its index but writes no code; the same colour after it
      // writes none either.
      {"a b", {rojo, rojo}, "\x1b[38;2;255;0;0ma b\x1b[0m"},
      // A tab and a no-break space are visible letters.
      {"a\tb", {rojo}, "\x1b[38;2;255;0;0ma\tb\x1b[0m"},
      {"\xc2\xa0", {rojo}, "\x1b[38;2;255;0;0m\xc2\xa0\x1b[0m"},
      // Old codes are replaced by the gradient.
      {"\x1b[38;2;1;2;3ma\x1b[38;2;4;5;6mb\x1b[0m", {rojo},
       "\x1b[38;2;255;0;0mab\x1b[0m"},
      // Equal colours in a row share one code.
      {"ab", {Rgb{10, 20, 30}, Rgb{10, 20, 30}}, "\x1b[38;2;10;20;30mab\x1b[0m"},
  };
  for (const auto& c : casos) EXPECT_EQ(degradado_ansi(c.texto, c.colores), c.resultado) << c.texto;
}
