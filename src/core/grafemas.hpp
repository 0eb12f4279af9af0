#pragma once
// Extended grapheme clusters (Unicode 16.0, UAX #29 with GB9a, GB9b, GB9c, GB11).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace siluverso {

// The byte offset just past the extended grapheme cluster that starts at
// `inicio` (inicio < texto.size()); always greater than `inicio`.  Bytes that
// are not valid UTF-8 are taken one at a time as code points of their own.
size_t fin_de_grafema(std::string_view texto, size_t inicio);

// Number of extended grapheme clusters of the text.
uint64_t contar_grafemas(std::string_view texto);

// Appends to `fines` the byte offset just past each cluster of the text, in
// order; the text must be no longer than UINT32_MAX bytes.  Quicker than
// calling fin_de_grafema cluster by cluster.
void fines_de_grafemas(std::string_view texto, std::vector<uint32_t>& fines);

// Calls f(std::string_view cluster) for each cluster in order.
template <class F>
void por_cada_grafema(std::string_view texto, F&& f) {
  size_t i = 0;
  while (i < texto.size()) {
    size_t j = fin_de_grafema(texto, i);
    f(texto.substr(i, j - i));
    i = j;
  }
}

}  // namespace siluverso
