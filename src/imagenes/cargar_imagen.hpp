#pragma once
// Image input: a path (format by extension) or encoded bytes (format by
// signature), decoded into one picture in the decoder's own layout.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/fallo.hpp"
#include "core/imagen.hpp"

namespace siluverso {

struct Bytes {
  std::vector<uint8_t> datos;
};
struct Ruta {
  std::string ruta;  // file-system encoding
};
using Imagen = std::variant<Bytes, Ruta>;

// Fails only with ImagenIlegible.
Resultado<ImagenDecodificada> cargar_imagen(const Imagen& imagen);
Resultado<ImagenDecodificada> cargar_imagen_de_bytes(std::span<const uint8_t> datos);
Resultado<ImagenDecodificada> cargar_imagen_de_ruta(std::string_view ruta);

}  // namespace siluverso
