#pragma once
// The few helpers that the per-format decoders share (the decoders are
// reached through the table of formats, formatos.hpp).  Every decoder works
// on the whole encoded file in memory, reads the header first, tests the
// memory allowance before any pixel is decoded and then decodes straight
// into the one output buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/fallo.hpp"
#include "core/imagen.hpp"

namespace siluverso {

// A picture that could not be read: its kind and its text.
Fallo imagen_ilegible(TipoErrorImagen tipo, std::string texto);

// "Format error decoding {formato}: {detalle}" (decoding kind).
Fallo error_de_formato(std::string_view formato, std::string_view detalle);

// "Memory limit exceeded" (limits kind).
Fallo memoria_excedida();

// "Image size exceeds limit" (limits kind): a size beyond a library's own limit.
Fallo tamano_excedido();

// "The decoder for {formato} does not support the format features {rasgo}"
// (unsupported kind).
Fallo rasgo_no_soportado(std::string_view formato, std::string_view rasgo);

// Bytes of the pixel buffer for the given size and bytes per pixel, or 0 when
// it is above the allowance (the product is computed without overflow).
uint64_t bytes_permitidos(uint64_t ancho, uint64_t alto, uint64_t bytes_por_pixel);

// What is left of the allowance for a decoder's own working memory once the
// pixel buffer takes `bytes_de_pixeles`.
uint64_t memoria_de_trabajo(uint64_t bytes_de_pixeles);

// Allocates the pixel buffer (after the allowance test); an allocation that
// fails gives "Memory limit exceeded".
Resultado<ImagenDecodificada> reservar_imagen(uint32_t ancho, uint32_t alto, Disposicion d);

// Narrows an Rgba8 picture to Rgb8 in place (the alpha turned out to carry
// nothing); the buffer keeps its allocation.
void quitar_alfa(ImagenDecodificada& imagen);

}  // namespace siluverso
