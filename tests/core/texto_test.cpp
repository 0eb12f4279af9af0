/*
 * Tests the text layer: which code points count as blanks, trimming, reading the blank mode from a
 * word, folding blanks in each of the three modes, and splitting a text into grapheme letters.
 * Most tests are tables of cases run in a loop, and each failure prints the mode name and the
 * input. letras_del_texto is judged by its grapheme list, texto_letras, repetir and the fines
 * offsets. Well-formed input is built from code points with prueba::u8, so malformed bytes appear
 * only as literal escapes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texto.hpp"
#include "utf8.hpp"

using namespace siluverso;
using prueba::u8;

namespace {

// Reads the letters one by one through grafema(i) for i from 0 to cuantas(), so a whole split can
// be compared with a single vector equality.
std::vector<std::string> grafemas(const Letras& l) {
  std::vector<std::string> v;
  for (uint64_t i = 0; i < l.cuantas(); ++i) v.emplace_back(l.grafema(i));
  return v;
}

// Names a mode for failure messages; the final return covers a value matching no enumerator, which
// makes control leave the switch.
const char* nombre(Espacios m) {
  switch (m) {
    case Espacios::Normal: return "normal";
    case Espacios::Sin: return "sin";
    case Espacios::Todos: return "todos";
  }
  return "?";
}

// All three modes, for checks that must hold whichever mode is chosen.
constexpr Espacios kModos[] = {Espacios::Normal, Espacios::Sin, Espacios::Todos};

using V = std::vector<std::string>;

}  // namespace

TEST(Texto, EspaciosSonLos25DeWhiteSpace) {
  // The expected blanks; the count at the end checks that no other code point passes es_espacio.
  const char32_t lista[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                            0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                            0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                            0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : lista) EXPECT_TRUE(es_espacio(c)) << std::hex << uint32_t(c);
  int cuantos = 0;
  // Surrogates still add to cuantos, but they are skipped for the string checks because they have
  // no UTF-8 form.
  for (char32_t c = 0; c < 0x110000; ++c) {
    bool espacio = es_espacio(c);
    cuantos += espacio;
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // The byte-level scans of trimming and normalising agree with es_espacio.
    std::string s = u8(c);
    // For c = 0x20, s is " ": recortar(" ") is empty, recortar("x ") has size 1, and "x x" in Sin
    // becomes "xx"; for 'a', "xa" keeps size 1 + 1 = 2.
    ASSERT_EQ(recortar(s).empty(), espacio) << std::hex << uint32_t(c);
    ASSERT_EQ(recortar("x" + s).size(), espacio ? 1u : 1u + s.size()) << std::hex << uint32_t(c);
    ASSERT_EQ(normalizar_espacios("x" + s + "x", Espacios::Sin), espacio ? "xx" : "x" + s + "x")
        << std::hex << uint32_t(c);
  }
  EXPECT_EQ(cuantos, 25);
}

TEST(Texto, Recortar) {
  struct Caso {
    std::string texto, recortado;
  };
  // Trimming works on bytes: a cut-off sequence or a lone continuation byte stops the trim like a
  // letter, and recorta_a_vacio must agree with recortar giving an empty result.
  const Caso casos[] = {
      {"", ""},
      {" \t\n\r ", ""},
      {"  a b \t", "a b"},
      {u8(0xA0) + "x" + u8(0x3000) + u8(0x2029), "x"},
      {u8(0x200B) + "x" + u8(0x200B), u8(0x200B) + "x" + u8(0x200B)},  // zero width: not blank
      {"a\xC2", "a\xC2"},              // truncated sequence at the end
      {"\xA0 a \xA0", "\xA0 a \xA0"},  // lone continuation bytes are not blanks
      {"\xE2\x80", "\xE2\x80"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(recortar(c.texto), c.recortado) << c.texto;
    EXPECT_EQ(recorta_a_vacio(c.texto), c.recortado.empty()) << c.texto;
  }
}

TEST(Texto, LeerEspacios) {
  struct Caso {
    const char* palabra;
    int modo;  // -1: refused
  };
  // Words match without regard to ASCII case but must be exact, with no blanks or extra letters;
  // the modes map to 0, 1 and 2 in enum order; the dotless-i case shows that non-ASCII letters are
  // not folded.
  const Caso casos[] = {
      {"normal", 0}, {"NORMAL", 0}, {"NoRmAl", 0}, {"sin", 1},     {"Sin", 1},
      {"todos", 2},  {"TODOS", 2},  {" normal", -1}, {"normal\n", -1}, {"", -1},
      {"nada", -1},  {"normales", -1}, {"s\xC4\xB1n", -1},  // dotless i
  };
  for (const auto& c : casos) {
    auto r = leer_espacios(c.palabra);
    if (c.modo < 0) {
      ASSERT_FALSE(r) << c.palabra;
      ASSERT_TRUE(std::holds_alternative<Opcion>(r.fallo()));
      EXPECT_STREQ(std::get<Opcion>(r.fallo()).regla, regla::espacios);
    } else {
      ASSERT_TRUE(r) << c.palabra;
      EXPECT_EQ(static_cast<int>(*r), c.modo) << c.palabra;
    }
  }
}

TEST(Texto, NormalizarEspacios) {
  struct Caso {
    Espacios modo;
    std::string texto, normalizado;
  };
  const Caso casos[] = {
      {Espacios::Normal, "  hola \t mundo\n", "hola mundo"},
      {Espacios::Normal, "hola" + u8(0xA0) + "mundo", "hola mundo"},
      {Espacios::Normal, "hola" + u8(0x3000) + "mundo", "hola mundo"},
      {Espacios::Normal, "a\r\n" + u8(0x2028) + u8(0x85) + "b  c", "a b c"},
      {Espacios::Normal, " \n\t", ""},
      {Espacios::Sin, "a b\tc", "abc"},
      {Espacios::Sin, "\n a" + u8(0x202F) + "b" + u8(0x1680), "ab"},
      {Espacios::Sin, u8(0x3000), ""},
      {Espacios::Todos, "a\r\nb", "a b"},
      {Espacios::Todos, "a\n\n", "a"},
      {Espacios::Todos, "a \n", "a "},
      {Espacios::Todos, "\nhola", " hola"},
      {Espacios::Todos, "a\r", "a "},
      {Espacios::Todos, "a\n\r", "a  "},
      {Espacios::Todos, "a\r\r\n", "a "},         // lone CR, then a pair at the end
      {Espacios::Todos, "a\r\n\n\r\n", "a"},
      {Espacios::Todos, "a\n\r\nb", "a  b"},
      {Espacios::Todos, "a\t" + u8(0xA0) + u8(0x205F) + "b", "a   b"},
      {Espacios::Todos, "   ", "   "},
      {Espacios::Todos, "\n\r\n", ""},
      // Bytes that are not UTF-8 pass through untouched.
      {Espacios::Normal, "\xFF  \xE2\x80", "\xFF \xE2\x80"},
      {Espacios::Todos, "\xF0\xE2\x80\x80", "\xF0 "},
  };
  for (const auto& c : casos)
    EXPECT_EQ(normalizar_espacios(c.texto, c.modo), c.normalizado)
        << nombre(c.modo) << ": " << c.texto;
}

TEST(Texto, SoloEspaciosEsTextoVacio) {
  const std::string textos[] = {"", "   ", u8(0xA0), "\r\n", u8(0x09) + u8(0x3000) + "\n"};
  // A text holding only blanks is refused as TextoVacio in every mode and for both values of
  // repetir.
  for (Espacios m : kModos) {
    for (bool repetir : {true, false}) {
      for (const auto& t : textos) {
        auto r = letras_del_texto(t, m, repetir);
        ASSERT_FALSE(r) << nombre(m) << ": " << t;
        EXPECT_TRUE(std::holds_alternative<TextoVacio>(r.fallo()));
      }
    }
  }
}

TEST(Texto, LetrasYSeparador) {
  struct Caso {
    Espacios modo;
    bool repetir;
    std::string texto;
    V letras;
    uint64_t texto_letras;
  };
  const std::string e_agudo = "e" + u8(0x301);
  // With Normal and repetir, a separator space follows the last letter but is not counted in
  // texto_letras. In the "e " + U+0301 case, Normal keeps the blank and it joins the mark into one
  // letter, giving 2 letters; Sin removes the blank, so the e takes the mark.
  const Caso casos[] = {
      {Espacios::Normal, true, "ab", {"a", "b", " "}, 2},
      {Espacios::Normal, false, "ab", {"a", "b"}, 2},
      {Espacios::Sin, true, "ab", {"a", "b"}, 2},
      {Espacios::Todos, true, "ab", {"a", "b"}, 2},
      {Espacios::Normal, true, "  hola \t mundo\n", {"h", "o", "l", "a", " ", "m", "u", "n", "d", "o", " "}, 10},
      {Espacios::Sin, true, "e " + u8(0x301), {e_agudo}, 1},
      {Espacios::Normal, true, "e " + u8(0x301), {"e", " " + u8(0x301), " "}, 2},
      {Espacios::Todos, false, "a\r\nb", {"a", " ", "b"}, 3},
      {Espacios::Todos, true, "\nx\n", {" ", "x"}, 2},
      {Espacios::Normal, true, "x", {"x", " "}, 1},
  };
  for (const auto& c : casos) {
    auto r = letras_del_texto(c.texto, c.modo, c.repetir);
    ASSERT_TRUE(r) << nombre(c.modo) << ": " << c.texto;
    EXPECT_EQ(grafemas(*r), c.letras) << nombre(c.modo) << ": " << c.texto;
    EXPECT_EQ(r->texto_letras, c.texto_letras) << nombre(c.modo) << ": " << c.texto;
    EXPECT_EQ(r->repetir, c.repetir);
    // The letters lie back to back in `texto`, the last one ending at its end.
    ASSERT_FALSE(r->fines.empty());
    EXPECT_EQ(r->fines.back(), r->texto.size());
  }
}

TEST(Texto, UnaLetraPorGrafema) {
  struct Caso {
    const char* nombre;
    std::string letra;
  };
  const Caso casos[] = {
      {"combining mark", u8(0x65) + u8(0x301)},
      {"spacing mark", u8(0x915) + u8(0x93F)},
      {"emoji joined by ZWJ", u8(0x1F469) + u8(0x200D) + u8(0x1F4BB)},
      {"flag", u8(0x1F1E6) + u8(0x1F1F7)},
      {"conjunct", u8(0x915) + u8(0x94D) + u8(0x937)},
  };
  for (const auto& c : casos) {
    // Without repetir no separator is added, so each case yields exactly four letters, with the
    // cluster as the second.
    auto r = letras_del_texto("x" + c.letra + " y", Espacios::Normal, false);
    ASSERT_TRUE(r) << c.nombre;
    EXPECT_EQ(grafemas(*r), (V{"x", c.letra, " ", "y"})) << c.nombre;
  }
}

// A long text with long runs of blanks: every letter, in order.
TEST(Texto, TextoLargo) {
  std::string texto;
  std::string esperado;
  // Each round adds "ab" and then 1 to 5 blanks, a newline on even i and a space on odd i; Normal
  // folds each run into one space and drops the last one.
  for (int i = 0; i < 200000; ++i) {
    texto += "ab";
    texto.append(size_t(i % 5) + 1, i % 2 ? ' ' : '\n');
    esperado += "ab ";
  }
  esperado.pop_back();
  EXPECT_EQ(normalizar_espacios(texto, Espacios::Normal), esperado);
  auto r = letras_del_texto(texto, Espacios::Normal, true);
  ASSERT_TRUE(r);
  // Every letter is one byte, so texto_letras equals the folded length. The appended separator
  // makes cuantas one more, and fines[i] is i + 1.
  EXPECT_EQ(r->texto_letras, esperado.size());
  EXPECT_EQ(r->cuantas(), esperado.size() + 1);
  EXPECT_EQ(r->texto, esperado + " ");
  for (uint32_t i = 0; i < r->fines.size(); ++i) ASSERT_EQ(r->fines[i], i + 1);
}
