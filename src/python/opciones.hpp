#pragma once
// The layout parameters that dibujar, animar and analizar share, and the
// decoding of their picture.
#include <optional>
#include <utility>

#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "python/argumentos.hpp"
#include "python/conversion.hpp"

namespace siluverso::py {

// Converts the layout parameters, which close each of those functions'
// parameter lists in this order from index `primero` on: ancho, aspecto,
// repetir, espacios, umbral, invertir, huecos, suavizar, desfase, color (an
// analysis has no repetir, desfase or color: they keep their defaults).
// Then parses the width text and the spaces word.  Returns nullopt with the
// Python exception pending.
std::optional<Opciones> convertir_opciones(const Argumentos& a, size_t primero, bool de_dibujo);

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
