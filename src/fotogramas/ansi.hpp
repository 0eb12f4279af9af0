#pragma once
// Reading ANSI truecolor back from frame texts, and gradient colouring.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/grafemas.hpp"
#include "core/rgb.hpp"

namespace siluverso {

// One visible letter of a line: a view into the line read, and the colour
// in force there.
struct Celda {
  std::string_view grafema;
  std::optional<Rgb> tinta;
};

std::vector<Celda> celdas_ansi(std::string_view linea);
std::vector<std::vector<std::string_view>> letras_de_lineas(std::string_view texto);
std::string degradado_ansi(std::string_view texto, std::span<const Rgb> colores);

// Appends degradado_ansi(texto, colores) to `destino`.
void degradado_ansi_en(std::string& destino, std::string_view texto, std::span<const Rgb> colores);

// The bytes of degradado_ansi(texto, colores), counted without building it.
uint64_t largo_del_degradado(std::string_view texto, std::span<const Rgb> colores);

namespace ansi_detalle {
// Reads the escape at linea[i]: a control sequence is applied to `tinta`;
// gives the position after what was read.
size_t tras_escape(std::string_view linea, size_t i, std::optional<Rgb>& tinta);
}  // namespace ansi_detalle

// Calls f(const Celda&) for the cells of the line in order, the cells of
// celdas_ansi, without keeping them (a long line costs no memory).
template <class F>
void por_cada_celda(std::string_view linea, F&& f) {
  std::optional<Rgb> tinta;
  size_t i = 0;
  while (i < linea.size()) {
    if (linea[i] == '\x1b') {
      i = ansi_detalle::tras_escape(linea, i, tinta);
      continue;
    }
    size_t fin = linea.find('\x1b', i);
    if (fin == std::string_view::npos) fin = linea.size();
    por_cada_grafema(linea.substr(i, fin - i), [&](std::string_view g) { f(Celda{g, tinta}); });
    i = fin;
  }
}

}  // namespace siluverso
