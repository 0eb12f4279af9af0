#pragma once
// The frame text: rows joined by "\n", letters optionally preceded by ANSI
// truecolor codes, every coloured line ending in the reset code.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rgb.hpp"

namespace siluverso {

inline constexpr std::string_view codigo_de_reinicio = "\x1b[0m";

// Appends "\x1b[38;2;{r};{g};{b}m".
inline void escribir_codigo_de_color(std::string& destino, const Rgb& c) {
  const auto byte = [&](uint8_t v, char fin) {
    if (v >= 100) destino += char('0' + v / 100);
    if (v >= 10) destino += char('0' + v / 10 % 10);
    destino += char('0' + v % 10);
    destino += fin;
  };
  destino += "\x1b[38;2;";
  byte(c.r, ';');
  byte(c.g, ';');
  byte(c.b, 'm');
}

// Calls f(line) for each piece of the text between "\n" separators: a text
// with k separators has k + 1 lines, empty ones included.
template <class F>
void por_cada_linea(std::string_view texto, F&& f) {
  size_t inicio = 0;
  for (;;) {
    size_t fin = texto.find('\n', inicio);
    if (fin == std::string_view::npos) {
      f(texto.substr(inicio));
      return;
    }
    f(texto.substr(inicio, fin - inicio));
    inicio = fin + 1;
  }
}

}  // namespace siluverso
