/*
 * Tests pintar_fotogramas, which fills the '1' cells of each Rejilla with the letters of a Letras
 * cycle in reading order and returns one text frame per grid. The number of frames is set by the
 * shorter of the grids and offsets lists. Helpers build grids, colour grids and letter cycles from
 * short strings, and uno renders a single frame. The cases cover how the offset picks the first
 * letter, repetition, trimming of trailing blanks, and a box shared by all grids. They also cover
 * colour runs as 24-bit ANSI codes and errors for an empty silhouette or oversized output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/pintar.hpp"

using namespace siluverso;

namespace {

// A grid from rows of '0' and '1'.
Rejilla rejilla(std::vector<std::string> filas) {
  Rejilla g;
  g.filas = filas.size();
  // The column count comes from the first row and cells are pushed row by row, so every row must
  // be as long as the first.
  g.columnas = filas.empty() ? 0 : filas[0].size();
  for (const auto& f : filas)
    for (char c : f) g.celdas.push_back(c == '1');
  return g;
}

// Colours from rows of letters: 'r' red, 'b' blue, 'g' green, '.' black.
RejillaColores colores(std::vector<std::string> filas) {
  RejillaColores g;
  g.filas = filas.size();
  g.columnas = filas.empty() ? 0 : filas[0].size();
  for (const auto& f : filas) {
    for (char c : f) {
      g.celdas.push_back(c == 'r'   ? Rgb{255, 0, 0}
                         : c == 'b' ? Rgb{0, 0, 255}
                         : c == 'g' ? Rgb{0, 128, 7}
                                    : Rgb{0, 0, 0});
    }
  }
  return g;
}

// The letters of one cycle, as given (a Normal separator is written out).
Letras letras(std::vector<std::string> grafemas, bool repetir) {
  Letras l;
  for (const auto& g : grafemas) {
    l.texto += g;
    // Each entry of fines is the byte end of one letter, so a multi-byte grapheme such as "👍🏽"
    // still fills a single cell.
    l.fines.push_back(static_cast<uint32_t>(l.texto.size()));
  }
  l.texto_letras = grafemas.size();
  l.repetir = repetir;
  return l;
}

std::string uno(const std::vector<Rejilla>& g, const Letras& l, uint64_t desfase = 0,
                const std::vector<RejillaColores>& c = {}) {
  const std::vector<uint64_t> d{desfase};
  auto r = pintar_fotogramas(g, c, l, d);
  EXPECT_TRUE(r.ok());
  // Any failure or frame count other than one becomes "<fallo>", so the comparison fails with a
  // readable value.
  if (!r.ok() || r->size() != 1) return "<fallo>";
  return (*r)[0];
}

}  // namespace

TEST(PintarFotogramas, LetrasEnOrdenDeLectura) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> filas;
    std::vector<std::string> grafemas;
    bool repetir;
    uint64_t desfase;
    const char* esperado;
  };
  const uint64_t max = std::numeric_limits<uint64_t>::max();
  // With repetir, the letter for cell k is (desfase + k) modulo the letter count. For example,
  // offset 7 over a, b, ' ' starts at 7 mod 3 = 1 and gives "b a". Without repetir, cells past the
  // last letter stay blank. Trailing blanks on a row are trimmed, whether plain or U+3000, but
  // inner and leading ones stay. Leading columns that are empty in every row are dropped.
  const Caso casos[] = {
      {"una celda", {"1"}, {"x"}, true, 0, "x"},
      {"sin repetir, hueco tras el final", {"0110", "1100"}, {"a", "b", "c"}, false, 0, " ab\nc"},
      {"separador entre repeticiones", {"11111"}, {"a", "b", " "}, true, 0, "ab ab"},
      {"separador final recortado", {"111"}, {"a", "b", " "}, true, 0, "ab"},
      {"desfase 1", {"1111"}, {"a", "b", " "}, true, 1, "b ab"},
      {"desfase con repetir da la vuelta", {"111"}, {"a", "b", " "}, true, 7, "b a"},
      {"celdas vacias interiores se quedan", {"1001", "0110"}, {"a", "b", "c", "d"}, true, 0,
       "a  b\n cd"},
      {"margen izquierdo comun", {"0011", "0110"}, {"a", "b", "c", "d"}, true, 0, " ab\ncd"},
      {"blancos de Todos por dentro", {"11111"}, {" ", "a", " ", "b", " "}, true, 0, " a b"},
      {"fila de solo separadores", {"11", "01", "11"}, {"a", " "}, true, 1, " a\n\na"},
      {"desfase mas alla del texto", {"11", "11"}, {"a", "b"}, false, 5, "\n"},
      {"desfase en el borde del texto", {"111"}, {"a", "b", "c"}, false, 2, "c"},
      // 2^64 - 1 is 1 modulo 7: the drawing starts at "b" and runs on, never
      // wrapping the counter back to letter 0.
      {"desfase maximo con repetir", {"11111111"}, {"a", "b", "c", "d", "e", "f", "g"}, true, max,
       "bcdefgab"},
      {"desfase maximo sin repetir", {"11"}, {"a"}, false, max, ""},
      {"espacio ideografico al final", {"111"}, {"a", "\u3000", "\u3000"}, false, 0, "a"},
      {"espacio ideografico dentro", {"111"}, {"a", "\u3000", "b"}, false, 0, "a\u3000b"},
      {"grafemas de varios bytes", {"111"}, {"é", "👍🏽", "ß"}, false, 0, "é👍🏽ß"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(uno({rejilla(c.filas)}, letras(c.grafemas, c.repetir), c.desfase), c.esperado)
        << c.nombre;
  }
}

TEST(PintarFotogramas, Colores) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> filas;
    std::vector<std::string> colores;
    std::vector<std::string> grafemas;
    const char* esperado;
  };
  // A row opens a colour code at its first letter, switches only at a lettered cell of another
  // colour, and closes with the reset code at its last letter. Empty cells and separator letters
  // inside a run keep the current colour. A row without letters or without a colour row gets no
  // codes.
  const Caso casos[] = {
      {"un color", {"11"}, {"rr"}, {"a", "b"}, "\x1b[38;2;255;0;0mab\x1b[0m"},
      {"hueco dentro del tramo", {"101"}, {"rbr"}, {"a", "b"}, "\x1b[38;2;255;0;0ma b\x1b[0m"},
      {"dos colores",
       {"11"},
       {"rb"},
       {"a", "b"},
       "\x1b[38;2;255;0;0ma\x1b[38;2;0;0;255mb\x1b[0m"},
      {"el separador no corta el tramo ni cambia de color",
       {"11111"},
       {"rrbrr"},
       {"a", "b", " "},
       "\x1b[38;2;255;0;0mab ab\x1b[0m"},
      {"fila con solo el separador", {"1", "1"}, {"r", "r"}, {"a", " "}, "\x1b[38;2;255;0;0ma\x1b[0m\n"},
      {"el color no pasa de una fila a otra",
       {"1", "1"},
       {"g", "g"},
       {"a", "b"},
       "\x1b[38;2;0;128;7ma\x1b[0m\n\x1b[38;2;0;128;7mb\x1b[0m"},
      {"filas sin colores van sin codigos", {"1", "1"}, {"r"}, {"a", "b"}, "\x1b[38;2;255;0;0ma\x1b[0m\nb"},
      {"margen izquierdo", {"01", "11"}, {".r", "rb"}, {"a", "b", "c"},
       " \x1b[38;2;255;0;0ma\x1b[0m\n\x1b[38;2;255;0;0mb\x1b[38;2;0;0;255mc\x1b[0m"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(uno({rejilla(c.filas)}, letras(c.grafemas, true), 0, {colores(c.colores)}),
              c.esperado)
        << c.nombre;
  }
}

TEST(PintarFotogramas, CajaComunDeVariasRejillas) {
  const std::vector<Rejilla> g{rejilla({"0001", "0011", "0000"}), rejilla({"1000", "1100", "0000"})};
  const std::vector<uint64_t> d{0, 0};
  auto r = pintar_fotogramas(g, {}, letras({"a", "b", "c"}, true), d);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 2u);
  // Both frames use the box of both grids together. The empty third row is dropped from each, and
  // the first grid keeps three leading spaces because the second grid reaches column 0.
  EXPECT_EQ((*r)[0], "   a\n  bc");
  EXPECT_EQ((*r)[1], "a\nbc");

  // A row range that one grid lacks renders as empty lines in it, and a
  // frame whose own grid is empty is only empty lines.
  const std::vector<Rejilla> h{rejilla({"0110", "0000", "0000"}), rejilla({"0000", "0000", "0110"}),
                               rejilla({"0000"}), rejilla({"0000", "0000", "0000", "0010"})};
  const std::vector<uint64_t> e{0, 0, 0, 0};
  // Here row 3 and column 1 bound the shared box. The all-zero grid therefore renders as four
  // empty lines, and the letters of the last grid sit one column in.
  auto s = pintar_fotogramas(h, {}, letras({"a", "b"}, false), e);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->size(), 4u);
  EXPECT_EQ((*s)[0], "ab\n\n\n");
  EXPECT_EQ((*s)[1], "\n\nab\n");
  EXPECT_EQ((*s)[2], "\n\n\n");
  EXPECT_EQ((*s)[3], "\n\n\n a");
}

TEST(PintarFotogramas, CuantosFotogramas) {
  const Rejilla g1 = rejilla({"111"});
  const Rejilla g2 = rejilla({"1"});
  const Letras l = letras({"a", "b", "c", "d", "e", "f", "g"}, true);
  {
    const std::vector<Rejilla> g{g1};
    // One grid with two offsets gives a single frame, and so do two grids with one offset.
    const std::vector<uint64_t> d{0, 3};
    auto r = pintar_fotogramas(g, {}, l, d);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, std::vector<std::string>{"abc"});
  }
  {
    const std::vector<Rejilla> g{g1, g2};
    // Offset 5 over seven letters starts at f, and repetir wraps the third cell back to a.
    const std::vector<uint64_t> d{5};
    auto r = pintar_fotogramas(g, {}, l, d);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, std::vector<std::string>{"fga"});
  }
  {
    const std::vector<Rejilla> g{g1, g2};
    const std::vector<uint64_t> d{0, 2};
    // The second frame has no colour grid: it is drawn without codes.
    const std::vector<RejillaColores> c{colores({"rrr"})};
    auto r = pintar_fotogramas(g, c, l, d);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, (std::vector<std::string>{"\x1b[38;2;255;0;0mabc\x1b[0m", "c"}));
  }
  {
    const std::vector<Rejilla> g{g1};
    auto r = pintar_fotogramas(g, {}, l, {});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->empty());
  }
}

TEST(PintarFotogramas, SinSilueta) {
  const Letras l = letras({"a"}, true);
  const std::vector<uint64_t> d{0, 0};
  // Each of these sets of grids has no '1' cell: no grids, zero-filled grids of one or two shapes,
  // and a default Rejilla. Each must fail with SinSilueta rather than render blank frames.
  const std::vector<std::vector<Rejilla>> casos{
      {},
      {rejilla({"000", "000"})},
      {rejilla({"00"}), rejilla({"0", "0"})},
      {Rejilla{}},
  };
  for (const auto& g : casos) {
    auto r = pintar_fotogramas(g, {}, l, d);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(std::holds_alternative<SinSilueta>(r.fallo())) << g.size();
  }
}

TEST(PintarFotogramas, SalidaDemasiadoGrande) {
  // One letter of 1 MiB: 1024 of them make exactly the limit.
  const Letras l = letras({std::string(size_t(1) << 20, 'x')}, true);
  // Only an Opcion failure whose regla is salida_enorme counts, so an unrelated error does not
  // pass the test.
  auto es_salida_enorme = [](const Resultado<std::vector<std::string>>& r) {
    return !r.ok() && std::holds_alternative<Opcion>(r.fallo()) &&
           std::string_view(std::get<Opcion>(r.fallo()).regla) == regla::salida_enorme;
  };
  {
    // 1025 cells, each holding the 1 MiB letter, exceed the limit by exactly one letter.
    const std::vector<Rejilla> g{rejilla({std::string(1025, '1')})};
    const std::vector<uint64_t> d{0};
    EXPECT_TRUE(es_salida_enorme(pintar_fotogramas(g, {}, l, d)));
  }
  {
    // Each frame alone fits; together they pass the limit.
    const std::vector<Rejilla> g{rejilla({std::string(1, '1') + std::string(1023, '0')}),
                                 rejilla({std::string(1024, '1')})};
    const std::vector<uint64_t> d{0, 0};
    EXPECT_TRUE(es_salida_enorme(pintar_fotogramas(g, {}, l, d)));
  }
}
