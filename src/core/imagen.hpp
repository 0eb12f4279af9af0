#pragma once
// A decoded raster image in the decoder's own layout, and its 8-bit RGBA form.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace siluverso {

// The ten pixel layouts a decoder may deliver.  16-bit samples and 32-bit
// float samples are stored in native byte order.
enum class Disposicion : uint8_t {
  L8,
  La8,
  Rgb8,
  Rgba8,
  L16,
  La16,
  Rgb16,
  Rgba16,
  Rgb32F,
  Rgba32F,
};

// Bytes per pixel of a layout (1 to 16).
size_t bytes_por_pixel(Disposicion d);

// The decoded picture: width, height, layout and the pixels row by row from
// the top, tightly packed (no row padding).  `datos` holds exactly
// ancho * alto * bytes_por_pixel(disposicion) bytes.
struct ImagenDecodificada {
  uint32_t ancho = 0;
  uint32_t alto = 0;
  Disposicion disposicion = Disposicion::Rgba8;
  std::unique_ptr<uint8_t[]> datos;
  size_t bytes = 0;

  // Allocates an uninitialised buffer for the given size and layout.
  static ImagenDecodificada reservar(uint32_t ancho, uint32_t alto, Disposicion d);
};

// The picture brought to 8-bit RGBA (4 bytes per pixel: red, green, blue,
// straight alpha), n = ancho * alto pixels.
std::unique_ptr<uint8_t[]> a_rgba8(const ImagenDecodificada& imagen);

}  // namespace siluverso
