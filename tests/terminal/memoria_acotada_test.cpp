// The counts that let the gradient, the player and the SVG writer refuse an
// output beyond the limit before building it: each must equal the bytes
// that would be built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fotogramas/ansi.hpp"
#include "terminal/reproductor.hpp"

using namespace siluverso;

namespace {

// Empty input, blank lines, escape codes among tabs and a no-break space, combining marks, an
// escape cut short at the end, a long line and newlines alone.
const std::vector<std::string> textos = {
    "",
    "abc",
    "ab cd\n\nx",
    "\x1b[38;2;255;0;0mab\x1b[0mc\n \t\u00a0 ",
    "e\u0301\x1b[0m\u0301 \U0001F1EA\U0001F1F8",
    "a\x1b",
    std::string(300, 'x') + "\n" + std::string(7, 'y'),
    "\n\n",
};

// No colours, one, two, and four.
const std::vector<std::vector<Rgb>> listas = {
    {},
    {{255, 0, 0}},
    {{255, 0, 0}, {0, 0, 255}},
    {{0, 0, 0}, {7, 99, 255}, {255, 255, 255}, {1, 2, 3}},
};

// The count and the appending form must both agree with degradado_ansi, and appending must keep
// what the string held.
TEST(MemoriaAcotada, ElLargoDelDegradadoEsElDelTexto) {
  for (const std::string& t : textos) {
    for (const auto& colores : listas) {
      SCOPED_TRACE(t);
      const std::string d = degradado_ansi(t, colores);
      EXPECT_EQ(largo_del_degradado(t, colores), d.size());
      std::string otro = "previo";
      degradado_ansi_en(otro, t, colores);
      EXPECT_EQ(otro, "previo" + d);
    }
  }
}

TEST(MemoriaAcotada, CeldasUnaAUna) {
  for (const std::string& t : textos) {
    std::vector<Celda> una_a_una;
    por_cada_celda(t, [&](const Celda& c) { una_a_una.push_back(c); });
    const std::vector<Celda> todas = celdas_ansi(t);
    ASSERT_EQ(una_a_una.size(), todas.size());
    for (size_t i = 0; i < todas.size(); ++i) {
      // Equal data pointers show both functions give views into the same text t, not copies.
      EXPECT_EQ(una_a_una[i].grafema.data(), todas[i].grafema.data());
      EXPECT_EQ(una_a_una[i].grafema.size(), todas[i].grafema.size());
      EXPECT_EQ(una_a_una[i].tinta, todas[i].tinta);
    }
  }
}

TEST(MemoriaAcotada, BytesDeLosFotogramasPreparados) {
  // "ab\x1b[K", then "c\x1b[K\nd\x1b[K", and one filling line "\n\x1b[K".
  const std::vector<std::string> f = {"ab", "c\nd"};
  // The shorter frame is padded to two lines, hence the 4-byte filler; each frame also adds
  // bytes_por_fotograma.
  EXPECT_EQ(bytes_preparados(f, {}), 5u + 9u + 4u + 2 * bytes_por_fotograma);
  const std::vector<Rgb> rojo = {{255, 0, 0}};
  // Erase codes are counted outside the gradient: 3 for one line, 6 for two, and the filler stays
  // 4.
  EXPECT_EQ(bytes_preparados(f, rojo), largo_del_degradado("ab", rojo) + 3 +
                                           largo_del_degradado("c\nd", rojo) + 6 + 4 +
                                           2 * bytes_por_fotograma);
  // No frames gives nothing to prepare, whatever the colours.
  EXPECT_EQ(bytes_preparados({}, rojo), 0u);
}

}  // namespace
