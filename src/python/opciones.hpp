#pragma once
// The layout parameters that dibujar, animar and analizar share, and the
// decoding of their picture.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "python/argumentos.hpp"
#include "python/conversion.hpp"

namespace siluverso::py {

// The layout parameters, in the order in which they close a parameter list
// and are converted.  dibujar and animar offer all of them.
inline constexpr std::array<const char*, 10> opciones_de_dibujo = {
    "ancho",  "aspecto", "repetir",  "espacios", "umbral",
    "invertir", "huecos", "suavizar", "desfase", "color"};
// An analysis draws nothing: it offers no repetir, desfase or color, which
// keep their defaults.
inline constexpr std::array<const char*, 7> opciones_de_analisis = {
    "ancho", "aspecto", "espacios", "umbral", "invertir", "huecos", "suavizar"};

// Where a function's layout parameters stand in its parameter list.
struct BloqueDeOpciones {
  size_t primero = 0;  // the index of the first one in the function's list
  size_t cuantas = 0;
  // For each one, in order, its place in opciones_de_dibujo.
  std::array<size_t, opciones_de_dibujo.size()> lugares{};
};

// The block of `opciones` (opciones_de_dibujo or a part of it in the same
// order), found in the function's list by the name of its first parameter,
// the others following it in order.  Evaluated when compiling: a list that
// does not hold them so stops the build.
template <size_t M>
consteval BloqueDeOpciones bloque_de_opciones(const Parametros& parametros,
                                              const std::array<const char*, M>& opciones) {
  BloqueDeOpciones bloque;
  bloque.primero = parametros.indice(opciones[0]);
  bloque.cuantas = M;
  if (bloque.primero + M > parametros.nombres.size()) throw "el bloque no cabe en la lista";
  size_t lugar = 0;
  for (size_t k = 0; k < M; ++k) {
    std::string_view nombre = opciones[k];
    if (nombre != parametros.nombres[bloque.primero + k]) throw "el bloque no va seguido";
    while (lugar < opciones_de_dibujo.size() && nombre != opciones_de_dibujo[lugar]) ++lugar;
    if (lugar == opciones_de_dibujo.size()) throw "no está en opciones_de_dibujo, o no en su orden";
    bloque.lugares[k] = lugar++;
  }
  return bloque;
}

// Converts the function's layout parameters in their order (an absent one
// keeps the default of Opciones), then parses the width text and the spaces
// word.  Returns nullopt with the Python exception pending.
std::optional<Opciones> convertir_opciones(const Argumentos& a, const BloqueDeOpciones& bloque);

// Decodes the picture and hands it to `nucleo`; a decoding failure is
// returned as the core's own result would be.
template <class F>
auto con_imagen(const ImagenPy& imagen, F&& nucleo)
    -> decltype(nucleo(std::declval<const ImagenDecodificada&>())) {
  auto decodificada = cargar_imagen_py(imagen);
  if (!decodificada) return std::move(decodificada).fallo();
  return nucleo(*decodificada);
}

}  // namespace siluverso::py
