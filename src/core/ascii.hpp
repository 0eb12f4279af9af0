#pragma once
// Option words and file extensions compared in any ASCII case.
#include <cstddef>
#include <string_view>

namespace siluverso {

// Whether `texto` is `minusculas` (written in lower case) with any of its
// ASCII letters in upper case.  Other bytes must match exactly.
inline bool igual_sin_mayusculas(std::string_view texto, std::string_view minusculas) {
  if (texto.size() != minusculas.size()) return false;
  for (size_t i = 0; i < texto.size(); ++i) {
    char c = texto[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != minusculas[i]) return false;
  }
  return true;
}

}  // namespace siluverso
