#pragma once
// Reading ANSI truecolor back from frame texts, and gradient colouring.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace siluverso
