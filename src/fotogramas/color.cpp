/*
 * Reads colours written "#rgb" or "#rrggbb", singly or from a comma-separated list;
 * siguiente_color keeps its place in a ListaDeColores and leer_colores drives it to the end.
 */
#include "fotogramas/color.hpp"

#include "core/texto.hpp"

namespace siluverso {

namespace {

int valor_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Resultado<Rgb> leer_color(std::string_view texto) {
  const Fallo fallo = Opcion{regla::colores};
  const std::string_view t = recortar(texto);
  if (t.empty() || t.front() != '#' || (t.size() != 4 && t.size() != 7)) return fallo;
  int d[6];
  const size_t cifras = t.size() - 1;
  for (size_t i = 0; i < cifras; ++i) {
    d[i] = valor_hex(t[i + 1]);
    if (d[i] < 0) return fallo;
  }
  // A short digit is doubled: times 17 makes "#f80" 255, 136, 0, the same as "#ff8800".
  if (cifras == 3) return Rgb{uint8_t(d[0] * 17), uint8_t(d[1] * 17), uint8_t(d[2] * 17)};
  return Rgb{uint8_t(d[0] * 16 + d[1]), uint8_t(d[2] * 16 + d[3]), uint8_t(d[4] * 16 + d[5])};
}

std::optional<Rgb> siguiente_color(ListaDeColores& lista) {
  if (lista.terminada) return std::nullopt;
  std::string_view pieza = lista.resto;
  const size_t coma = lista.resto.find(',');
  // A piece that is empty (an empty text, "a,,b", a trailing comma) trims to empty and fails, so a
  // successful list is never empty.
  if (coma == std::string_view::npos) {
    lista.terminada = true;
    lista.resto = {};
  } else {
    pieza = lista.resto.substr(0, coma);
    lista.resto.remove_prefix(coma + 1);
  }
  auto color = leer_color(pieza);
  if (!color) {
    lista.fallo = std::move(color).fallo();
    lista.terminada = true;
    return std::nullopt;
  }
  return *color;
}

Resultado<std::vector<Rgb>> leer_colores(std::string_view texto) {
  std::vector<Rgb> colores;
  ListaDeColores lista = lista_de_colores(texto);
  while (auto c = siguiente_color(lista)) colores.push_back(*c);
  if (lista.fallo) return *lista.fallo;
  return colores;
}

}  // namespace siluverso
