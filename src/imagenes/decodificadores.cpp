/*
 * Builds the error values that the decoders return, each an ImagenIlegible with a kind and a text,
 * and does the memory arithmetic they run before allocating. bytes_permitidos sizes the pixel
 * buffer against limite::bytes_de_imagen, memoria_de_trabajo gives what that leaves,
 * reservar_imagen turns a failed allocation into the limits error, and quitar_alfa narrows an
 * Rgba8 result afterwards.
 */
#include "imagenes/decodificadores.hpp"

#include <algorithm>
#include <new>
#include <utility>

#include "core/limites.hpp"

namespace siluverso {

Fallo imagen_ilegible(TipoErrorImagen tipo, std::string texto) {
  return ImagenIlegible{ErrorImagen{tipo, std::move(texto)}};
}

Fallo error_de_formato(std::string_view formato, std::string_view detalle) {
  std::string texto = "Format error decoding ";
  texto += formato;
  texto += ": ";
  texto += detalle;
  return imagen_ilegible(TipoErrorImagen::Decodificacion, std::move(texto));
}

Fallo memoria_excedida() {
  return imagen_ilegible(TipoErrorImagen::Limites, "Memory limit exceeded");
}

Fallo tamano_excedido() {
  return imagen_ilegible(TipoErrorImagen::Limites, "Image size exceeds limit");
}

Fallo rasgo_no_soportado(std::string_view formato, std::string_view rasgo) {
  std::string texto = "The decoder for ";
  texto += formato;
  texto += " does not support the format features ";
  texto += rasgo;
  return imagen_ilegible(TipoErrorImagen::NoSoportado, std::move(texto));
}

uint64_t bytes_permitidos(uint64_t ancho, uint64_t alto, uint64_t bytes_por_pixel) {
  const uint64_t maximo = limite::bytes_de_imagen;
  if (ancho == 0 || alto == 0) return 0;
  // Dividing keeps the test free of overflow: alto > maximo / ancho exactly when ancho * alto >
  // maximo; were the maximum 100, ancho 30 and alto 4 give 100 / 30 = 3 < 4, refused since 120 >
  // 100.
  if (ancho > maximo || alto > maximo / ancho) return 0;
  const uint64_t pixeles = ancho * alto;
  if (pixeles > maximo / bytes_por_pixel) return 0;
  return pixeles * bytes_por_pixel;
}

uint64_t memoria_de_trabajo(uint64_t bytes_de_pixeles) {
  // Row buffers and tables need a little memory whatever the picture's size;
  // what grows with the picture has to fit in what the pixels leave.
  constexpr uint64_t minimo = uint64_t(16) << 20;
  // Pixels at or over the allowance leave nothing, yet the result never drops below 16 MiB.
  const uint64_t resto =
      bytes_de_pixeles < limite::bytes_de_imagen ? limite::bytes_de_imagen - bytes_de_pixeles : 0;
  return std::max(resto, minimo);
}

Resultado<ImagenDecodificada> reservar_imagen(uint32_t ancho, uint32_t alto, Disposicion d) {
  try {
    return ImagenDecodificada::reservar(ancho, alto, d);
  } catch (const std::bad_alloc&) {
    return memoria_excedida();
  }
}

void quitar_alfa(ImagenDecodificada& imagen) {
  const size_t n = size_t(imagen.ancho) * imagen.alto;
  uint8_t* p = imagen.datos.get();
  for (size_t i = 0; i < n; ++i) {
    // Copying forward in place works: the writes at 3*i never reach a byte of a later pixel, which
    // starts at 4*(i+1).
    p[3 * i] = p[4 * i];
    p[3 * i + 1] = p[4 * i + 1];
    p[3 * i + 2] = p[4 * i + 2];
  }
  imagen.disposicion = Disposicion::Rgb8;
  imagen.bytes = n * 3;
}

}  // namespace siluverso
