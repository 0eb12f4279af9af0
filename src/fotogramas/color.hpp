#pragma once
// Hexadecimal colours: "#rgb" and "#rrggbb", alone or in comma-separated lists.
#include <optional>
#include <string_view>
#include <vector>

#include "core/fallo.hpp"
#include "core/rgb.hpp"

namespace siluverso {

Resultado<Rgb> leer_color(std::string_view texto);

// A walk over a comma-separated list of colours.
struct ListaDeColores {
  std::string_view resto;
  bool terminada = false;
  std::optional<Fallo> fallo;  // the failure of the piece that stopped the walk
};
inline ListaDeColores lista_de_colores(std::string_view texto) { return {texto, false, {}}; }
// The next colour, or nothing when the list is used up or a piece failed
// (then lista.fallo holds its failure).
std::optional<Rgb> siguiente_color(ListaDeColores& lista);

// Every colour of a comma-separated list (never empty), or the failure of the
// first piece that is no colour.
Resultado<std::vector<Rgb>> leer_colores(std::string_view texto);

}  // namespace siluverso
