#include "core/imagen.hpp"

namespace siluverso {

size_t bytes_por_pixel(Disposicion d) {
  switch (d) {
    case Disposicion::L8: return 1;
    case Disposicion::La8: return 2;
    case Disposicion::Rgb8: return 3;
    case Disposicion::Rgba8: return 4;
    case Disposicion::L16: return 2;
    case Disposicion::La16: return 4;
    case Disposicion::Rgb16: return 6;
    case Disposicion::Rgba16: return 8;
    case Disposicion::Rgb32F: return 12;
    case Disposicion::Rgba32F: return 16;
  }
  return 4;
}

ImagenDecodificada ImagenDecodificada::reservar(uint32_t ancho, uint32_t alto, Disposicion d) {
  ImagenDecodificada imagen;
  imagen.ancho = ancho;
  imagen.alto = alto;
  imagen.disposicion = d;
  imagen.bytes = size_t(ancho) * size_t(alto) * bytes_por_pixel(d);
  imagen.datos = std::make_unique_for_overwrite<uint8_t[]>(imagen.bytes == 0 ? 1 : imagen.bytes);
  return imagen;
}

}  // namespace siluverso
