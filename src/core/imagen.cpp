/*
 * Gives each pixel layout its byte size, allocates decoded buffers, and expands any layout to
 * 8-bit RGBA. The size comes from the pixel reader that pixel::segun_disposicion picks for the
 * layout; reservar uses it to size the buffer, and a_rgba8 uses it to step through the source.
 */
#include "core/imagen.hpp"

#include "core/memoria.hpp"
#include "core/pixeles.hpp"

namespace siluverso {

size_t bytes_por_pixel(Disposicion d) {
  // The reader's type carries its size as the static member bpp, so only the type is read.
  return pixel::segun_disposicion(d, [](auto lector) { return decltype(lector)::bpp; });
}

ImagenDecodificada ImagenDecodificada::reservar(uint32_t ancho, uint32_t alto, Disposicion d) {
  ImagenDecodificada imagen;
  imagen.ancho = ancho;
  imagen.alto = alto;
  imagen.disposicion = d;
  imagen.bytes = size_t(ancho) * size_t(alto) * bytes_por_pixel(d);
  // A zero-sized picture still gets one byte, so datos is never null after reservar.
  imagen.datos = std::make_unique_for_overwrite<uint8_t[]>(imagen.bytes == 0 ? 1 : imagen.bytes);
  pedir_paginas_grandes(imagen.datos.get(), imagen.bytes);
  return imagen;
}

std::unique_ptr<uint8_t[]> a_rgba8(const ImagenDecodificada& imagen) {
  const size_t n = size_t(imagen.ancho) * size_t(imagen.alto);
  // make_unique zero-fills, so an early return below yields all-zero pixels; with n == 0 it holds
  // just one byte.
  auto rgba = std::make_unique<uint8_t[]>(n == 0 ? 1 : 4 * n);
  const size_t bpp = bytes_por_pixel(imagen.disposicion);
  // A buffer shorter than its size says is left black and transparent.
  if (n == 0 || imagen.datos == nullptr || imagen.bytes < n * bpp) return rgba;
  // Pixel i is read at i * bpp and written at 4 * i: for Rgb16 (bpp 6), pixel 2 reads from byte 12
  // and writes at byte 8.
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = imagen.datos.get() + i * bpp;
    uint8_t* q = rgba.get() + 4 * i;
    switch (imagen.disposicion) {
      case Disposicion::L8: q[0] = q[1] = q[2] = p[0]; q[3] = 255; break;
      case Disposicion::La8: q[0] = q[1] = q[2] = p[0]; q[3] = p[1]; break;
      case Disposicion::Rgb8: q[0] = p[0]; q[1] = p[1]; q[2] = p[2]; q[3] = 255; break;
      case Disposicion::Rgba8: q[0] = p[0]; q[1] = p[1]; q[2] = p[2]; q[3] = p[3]; break;
      case Disposicion::L16: q[0] = q[1] = q[2] = pixel::de_16_bits(p); q[3] = 255; break;
      case Disposicion::La16:
        q[0] = q[1] = q[2] = pixel::de_16_bits(p);
        q[3] = pixel::de_16_bits(p + 2);
        break;
      case Disposicion::Rgb16:
        for (int k = 0; k < 3; ++k) q[k] = pixel::de_16_bits(p + 2 * k);
        q[3] = 255;
        break;
      case Disposicion::Rgba16:
        for (int k = 0; k < 4; ++k) q[k] = pixel::de_16_bits(p + 2 * k);
        break;
      case Disposicion::Rgb32F:
        for (int k = 0; k < 3; ++k) q[k] = pixel::de_float(p + 4 * k);
        q[3] = 255;
        break;
      case Disposicion::Rgba32F:
        for (int k = 0; k < 4; ++k) q[k] = pixel::de_float(p + 4 * k);
        break;
    }
  }
  return rgba;
}

}  // namespace siluverso
