/*
 * Checks grapheme cluster splitting through every entry point. fin_de_grafema gives the end of the
 * cluster that starts at a byte offset, por_cada_grafema hands each cluster to a callback,
 * fines_de_grafemas appends each cluster end to a vector, and contar_grafemas counts clusters.
 * Inputs come from the conformance data file, a hand-written table that includes invalid UTF-8, a
 * long run of marks, and seeded random mixes. Each path must give the same boundaries.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/grafemas.hpp"
#include "utf8.hpp"

using namespace siluverso;
using prueba::anadir_utf8;
using prueba::u8;

namespace {

// Each cluster is copied into its own string, so a whole split compares against an expected list
// with one EXPECT_EQ.
std::vector<std::string> cortar(std::string_view texto) {
  std::vector<std::string> v;
  por_cada_grafema(texto, [&](std::string_view g) { v.emplace_back(g); });
  return v;
}

using V = std::vector<std::string>;

}  // namespace

// Every line of the conformance file: "÷ 0020 × 0308 ÷" with ÷ a boundary and
// × none, between code points given in hexadecimal.
TEST(Grafemas, CasosDeConformidad) {
  std::ifstream f(std::string(DATOS_DE_PRUEBA) + "/GraphemeBreakTest-16.0.0.txt");
  ASSERT_TRUE(f) << "GraphemeBreakTest-16.0.0.txt missing";
  std::string linea;
  int casos = 0;
  int numero = 0;
  while (std::getline(f, linea)) {
    ++numero;
    // Text after '#' is annotation in the data file, so lines that were only a comment end up with
    // no words and are skipped.
    if (auto h = linea.find('#'); h != std::string::npos) linea.erase(h);
    std::istringstream palabras(linea);
    std::string w;
    std::string texto;
    std::vector<size_t> esperados;  // byte offsets of the inner boundaries
    bool hay = false;
    while (palabras >> w) {
      hay = true;
      if (w == "\xC3\xB7") {  // ÷
        // A ÷ before any code point is ignored, but the final ÷ records the text length. For
        // example, "÷ 0020 × 0308 ÷" gives {3}: one byte for U+0020 and two for U+0308. This
        // matches the ends that the cutting loop and fines_de_grafemas produce.
        if (!texto.empty()) esperados.push_back(texto.size());
      } else if (w == "\xC3\x97") {  // ×
      } else {
        anadir_utf8(static_cast<char32_t>(std::stoul(w, nullptr, 16)), texto);
      }
    }
    if (!hay) continue;
    ++casos;
    std::vector<size_t> obtenidos;
    size_t i = 0;
    while (i < texto.size()) {
      size_t j = fin_de_grafema(texto, i);
      // An end that does not move forward would loop forever, so the test stops here instead.
      ASSERT_GT(j, i) << "line " << numero;
      i = j;
      obtenidos.push_back(i);
    }
    EXPECT_EQ(obtenidos, esperados) << "line " << numero << ": " << linea;
    // Each cluster adds exactly one end, so the count must equal the number of recorded
    // boundaries.
    EXPECT_EQ(contar_grafemas(texto), esperados.size()) << "line " << numero;
    std::vector<uint32_t> fines;
    fines_de_grafemas(texto, fines);
    EXPECT_EQ(std::vector<size_t>(fines.begin(), fines.end()), esperados) << "line " << numero;
  }
  // The total catches a data file that opens but yields fewer cases.
  EXPECT_EQ(casos, 1093);
}

TEST(Grafemas, CasosPropios) {
  struct Caso {
    const char* nombre;
    std::string texto;
    V grafemas;
  };
  const std::string e_agudo = u8({'e', 0x301});
  const std::string ki = u8({0x915, 0x93F});                  // spacing mark
  const std::string familia = u8({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467});
  const std::string bandera = u8({0x1F1EA, 0x1F1F8});         // ES
  const std::string ksha = u8({0x915, 0x94D, 0x937});         // Indic conjunct
  // The table shows that CR LF is one cluster but LF CR is two, that regional indicators pair up
  // and leave a third one alone, and that a mark after CR stands alone. A mark after an invalid
  // byte still joins it.
  const Caso casos[] = {
      {"vacío", "", {}},
      {"ASCII", "ab c", {"a", "b", " ", "c"}},
      {"CR LF", "a\r\nb\n\r", {"a", "\r\n", "b", "\n", "\r"}},
      {"marca", "x" + e_agudo + "y", {"x", e_agudo, "y"}},
      {"marca con espacio", ki + "a", {ki, "a"}},
      {"emoji con ZWJ", familia + "!", {familia, "!"}},
      {"banderas", bandera + bandera + u8({0x1F1EA}), {bandera, bandera, u8({0x1F1EA})}},
      {"conjunto", ksha + "a", {ksha, "a"}},
      {"prepend", u8({0x600, '1'}) + "2", {u8({0x600, '1'}), "2"}},
      {"hangul", u8({0x1100, 0x1161, 0x11A8, 0xAC00}), {u8({0x1100, 0x1161, 0x11A8}), u8({0xAC00})}},
      {"ASCII tras multibyte", e_agudo + "ab", {e_agudo, "a", "b"}},
      // Bytes that are not valid UTF-8 are code points of their own (Other).
      {"byte suelto", "a\xFF" "b", {"a", "\xFF", "b"}},
      {"continuación suelta", "\x80\x80", {"\x80", "\x80"}},
      {"secuencia truncada", "\xE2\x82", {"\xE2", "\x82"}},
      {"truncada al final", "a\xF0\x9F\x98", {"a", "\xF0", "\x9F", "\x98"}},
      {"sobrelarga", "\xC0\xAF\xE0\x80\xAF", {"\xC0", "\xAF", "\xE0", "\x80", "\xAF"}},
      {"sustituto", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
      {"más allá de U+10FFFF", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},
      {"byte malo con marca", std::string("\xFF") + u8({0x301}), {std::string("\xFF") + u8({0x301})}},
      {"marca tras CR", std::string("\r") + u8({0x301}), {"\r", u8({0x301})}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(cortar(c.texto), c.grafemas) << c.nombre;
    EXPECT_EQ(contar_grafemas(c.texto), c.grafemas.size()) << c.nombre;
  }
}

TEST(Grafemas, LargaRachaDeMarcas) {
  std::string texto = "a";
  // U+0301 takes two bytes, so the first cluster holds 'a' and all 200000 mark bytes, which is
  // everything but the final 'b'.
  for (int i = 0; i < 100000; ++i) anadir_utf8(0x301, texto);
  texto += "b";
  V g = cortar(texto);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].size(), texto.size() - 1);
  EXPECT_EQ(g[1], "b");
}

// Cuts a text three ways: cluster by cluster, in one pass, and counting.
void comprobar_tres_caminos(const std::string& texto) {
  std::vector<uint32_t> uno_a_uno;
  size_t i = 0;
  while (i < texto.size()) {
    size_t j = fin_de_grafema(texto, i);
    ASSERT_GT(j, i);
    ASSERT_LE(j, texto.size());
    i = j;
    uno_a_uno.push_back(static_cast<uint32_t>(i));
  }
  // The seed value 7 must survive, which shows that fines_de_grafemas appends to what the vector
  // already holds.
  std::vector<uint32_t> de_una_vez{7};  // appended to, not replaced
  fines_de_grafemas(texto, de_una_vez);
  ASSERT_EQ(de_una_vez.front(), 7u);
  de_una_vez.erase(de_una_vez.begin());
  EXPECT_EQ(de_una_vez, uno_a_uno);
  EXPECT_EQ(contar_grafemas(texto), uno_a_uno.size());
}

// Any byte string, however broken, is cut into non-empty clusters that
// concatenate back to it, the same way whichever entry point cuts it.
TEST(Grafemas, BytesArbitrarios) {
  uint32_t x = 12345;
  for (int vuelta = 0; vuelta < 300; ++vuelta) {
    std::string texto;
    for (int i = 0; i < 64; ++i) {
      // A linear congruential step with a fixed seed makes the 300 strings the same on every run.
      // Each byte is the top 8 bits of the state.
      x = x * 1103515245u + 12345u;
      texto += char(x >> 24);
    }
    comprobar_tres_caminos(texto);
  }
}

// Random mixes of the code points that the rules treat specially.
TEST(Grafemas, MezclasDeClases) {
  const char32_t muestra[] = {
      'a',     ' ',     '\r',    '\n',    0x301,   0x200D,  0x1F1EA, 0x1F1F8, 0x1F469,
      0x1F4BB, 0x2764,  0xFE0F,  0x915,   0x94D,   0x937,   0x93F,   0x600,   0x1100,
      0x1161,  0x11A8,  0xAC00,  0xAC01,  0x85,    0xE9,    0x65E5,  0xE0061, 0x1F3FB,
  };
  uint32_t x = 777;
  for (int vuelta = 0; vuelta < 2000; ++vuelta) {
    std::string texto;
    for (int i = 0; i < 24; ++i) {
      x = x * 1103515245u + 12345u;
      uint32_t r = x >> 16;
      // When r % 29 == 0, the test adds a lone byte in 0x80 to 0xBF. Otherwise r % 27 picks one of
      // the sample code points.
      if (r % 29 == 0)
        texto += char(0x80 | (r & 0x3F));  // a stray continuation byte
      else
        anadir_utf8(muestra[r % std::size(muestra)], texto);
    }
    comprobar_tres_caminos(texto);
  }
}
