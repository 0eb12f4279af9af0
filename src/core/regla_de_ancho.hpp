#pragma once
// The automatic width rule over any way of counting letter cells, so that a
// caller that measures widths anyway can count each width only once.
#include <cstdint>
#include <utility>

#include "core/dibujo.hpp"
#include "core/fallo.hpp"

namespace siluverso {

// `contar(columnas)` gives the letter cells of the silhouette's grid at that
// width as a Resultado<uint64_t>; a failure of it ends the rule with that
// failure.  The rule counts at 1000 columns and then bisects over 1 to 1000.
template <class Contar>
Resultado<uint64_t> regla_de_ancho(uint64_t letras, Contar&& contar) {
  if (letras == 0) return TextoVacio{};
  Resultado<uint64_t> capacidad = contar(ancho_maximo_auto);
  if (!capacidad) return std::move(capacidad).fallo();
  if (*capacidad == 0) return SinSilueta{};
  if (*capacidad < letras) return NoCabe{letras, *capacidad};
  uint64_t lo = 1;
  uint64_t hi = ancho_maximo_auto;
  while (lo < hi) {
    const uint64_t mitad = (lo + hi) / 2;
    Resultado<uint64_t> celdas = contar(mitad);
    if (!celdas) return std::move(celdas).fallo();
    if (*celdas < letras) {
      lo = mitad + 1;
    } else {
      hi = mitad;
    }
  }
  return lo;
}

}  // namespace siluverso
