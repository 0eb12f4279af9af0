// Placeholder segmenter: one code point per cluster, combining marks
// U+0300..U+036F kept with their base.  Replaced by the table-driven one.
#include "core/grafemas.hpp"

namespace siluverso {

namespace {
size_t largo_utf8(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b >> 5) == 6) return 2;
  if ((b >> 4) == 14) return 3;
  if ((b >> 3) == 30) return 4;
  return 1;
}
}  // namespace

size_t fin_de_grafema(std::string_view texto, size_t inicio) {
  size_t i = inicio + largo_utf8(static_cast<unsigned char>(texto[inicio]));
  if (i > texto.size()) i = texto.size();
  while (i + 1 < texto.size() && static_cast<unsigned char>(texto[i]) == 0xCC) i += 2;
  return i;
}

uint64_t contar_grafemas(std::string_view texto) {
  uint64_t n = 0;
  por_cada_grafema(texto, [&](std::string_view) { ++n; });
  return n;
}

}  // namespace siluverso
