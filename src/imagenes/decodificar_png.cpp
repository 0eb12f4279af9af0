// PNG through libpng.  libpng reports errors with longjmp, so the two
// functions that call into it hold only trivially destructible locals and
// work on a plain state record owned by the caller.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "imagenes/decodificadores.hpp"

namespace siluverso {

namespace {

struct LecturaPng {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* datos = nullptr;
  size_t tamano = 0;
  size_t posicion = 0;
  char mensaje[256] = {};
};

struct CabeceraPng {
  uint32_t ancho = 0;
  uint32_t alto = 0;
  int tipo = 0;
  int profundidad = 0;
  bool transparencia = false;
};

void error_png(png_structp png, png_const_charp mensaje) {
  auto* lectura = static_cast<LecturaPng*>(png_get_error_ptr(png));
  std::snprintf(lectura->mensaje, sizeof lectura->mensaje, "%s", mensaje);
  png_longjmp(png, 1);
}

void aviso_png(png_structp, png_const_charp) {}

void leer_png(png_structp png, png_bytep destino, size_t n) {
  auto* lectura = static_cast<LecturaPng*>(png_get_io_ptr(png));
  if (n > lectura->tamano - lectura->posicion) png_error(png, "unexpected end of data");
  std::memcpy(destino, lectura->datos + lectura->posicion, n);
  lectura->posicion += n;
}

// Ancillary chunks that play no part in the pixels: skipped unread, so that
// a huge or broken text, profile or metadata chunk costs nothing.
constexpr png_byte ignorados[] =
    "bKGD\0cHRM\0cICP\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
    "tEXt\0tIME\0zTXt\0";

bool leer_cabecera(LecturaPng* l, CabeceraPng* c) {
  if (setjmp(png_jmpbuf(l->png))) return false;
  // Our own allowance bounds the size; libpng's default limits would refuse
  // some pictures that fit it.
  png_set_user_limits(l->png, 0x7fffffff, 0x7fffffff);
  png_set_keep_unknown_chunks(l->png, PNG_HANDLE_CHUNK_NEVER, ignorados,
                              static_cast<int>((sizeof ignorados - 1) / 5));
  png_set_benign_errors(l->png, 1);
  png_read_info(l->png, l->info);
  c->ancho = png_get_image_width(l->png, l->info);
  c->alto = png_get_image_height(l->png, l->info);
  c->tipo = png_get_color_type(l->png, l->info);
  c->profundidad = png_get_bit_depth(l->png, l->info);
  c->transparencia = png_get_valid(l->png, l->info, PNG_INFO_tRNS) != 0;
  return true;
}

// Decodes every row straight into `destino` (rows of `fila` bytes).
bool leer_pixeles(LecturaPng* l, const CabeceraPng* c, uint8_t* destino, size_t fila) {
  if (setjmp(png_jmpbuf(l->png))) return false;
  if (c->tipo == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(l->png);
  if (c->tipo == PNG_COLOR_TYPE_GRAY && c->profundidad < 8) png_set_expand_gray_1_2_4_to_8(l->png);
  if (c->transparencia) png_set_tRNS_to_alpha(l->png);
  if (c->profundidad == 16 && std::endian::native == std::endian::little) png_set_swap(l->png);
  const int pasadas = png_set_interlace_handling(l->png);
  png_read_update_info(l->png, l->info);
  if (png_get_rowbytes(l->png, l->info) != fila) png_error(l->png, "unexpected row size");
  for (int pasada = 0; pasada < pasadas; ++pasada) {
    for (uint32_t y = 0; y < c->alto; ++y) png_read_row(l->png, destino + y * fila, nullptr);
  }
  return true;
}

// The layout that the transforms of leer_pixeles deliver.
Disposicion disposicion_de(const CabeceraPng& c) {
  const bool de16 = c.profundidad == 16;
  switch (c.tipo) {
    case PNG_COLOR_TYPE_GRAY:
      if (c.transparencia) return de16 ? Disposicion::La16 : Disposicion::La8;
      return de16 ? Disposicion::L16 : Disposicion::L8;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return de16 ? Disposicion::La16 : Disposicion::La8;
    case PNG_COLOR_TYPE_RGB:
      if (c.transparencia) return de16 ? Disposicion::Rgba16 : Disposicion::Rgba8;
      return de16 ? Disposicion::Rgb16 : Disposicion::Rgb8;
    case PNG_COLOR_TYPE_PALETTE:
      return c.transparencia ? Disposicion::Rgba8 : Disposicion::Rgb8;
    default: return de16 ? Disposicion::Rgba16 : Disposicion::Rgba8;
  }
}

// Owns libpng's structures for one decoding.
struct DecodificadorPng {
  LecturaPng lectura;
  DecodificadorPng() = default;
  DecodificadorPng(const DecodificadorPng&) = delete;
  DecodificadorPng& operator=(const DecodificadorPng&) = delete;
  ~DecodificadorPng() {
    if (lectura.png) png_destroy_read_struct(&lectura.png, &lectura.info, nullptr);
  }
};

// The allowance as the IHDR chunk alone tells it (a tRNS chunk can only
// widen the layout): a picture too large fails even when the file ends
// before its first IDAT chunk.
bool excede_segun_ihdr(std::span<const uint8_t> datos) {
  if (datos.size() < 26 || std::memcmp(&datos[12], "IHDR", 4) != 0) return false;
  const auto be32 = [&](size_t i) {
    return uint32_t(datos[i]) << 24 | uint32_t(datos[i + 1]) << 16 | uint32_t(datos[i + 2]) << 8 |
           datos[i + 3];
  };
  const CabeceraPng c{be32(16), be32(20), datos[25], datos[24], false};
  return c.ancho != 0 && c.alto != 0 &&
         bytes_permitidos(c.ancho, c.alto, bytes_por_pixel(disposicion_de(c))) == 0;
}

}  // namespace

Resultado<ImagenDecodificada> decodificar_png(std::span<const uint8_t> datos) {
  if (excede_segun_ihdr(datos)) return memoria_excedida();
  DecodificadorPng d;
  LecturaPng& l = d.lectura;
  l.datos = datos.data();
  l.tamano = datos.size();
  l.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &l, error_png, aviso_png);
  if (l.png == nullptr) return memoria_excedida();
  l.info = png_create_info_struct(l.png);
  if (l.info == nullptr) return memoria_excedida();
  png_set_read_fn(l.png, &l, leer_png);

  CabeceraPng c;
  if (!leer_cabecera(&l, &c)) return error_de_formato("Png", l.mensaje);
  const Disposicion disposicion = disposicion_de(c);
  const uint64_t bytes = bytes_permitidos(c.ancho, c.alto, bytes_por_pixel(disposicion));
  if (bytes == 0) return memoria_excedida();
  const size_t fila = size_t(c.ancho) * bytes_por_pixel(disposicion);
  // libpng keeps two rows of its own.
  if (2 * uint64_t(fila) > memoria_de_trabajo(bytes)) return memoria_excedida();

  Resultado<ImagenDecodificada> imagen = reservar_imagen(c.ancho, c.alto, disposicion);
  if (!imagen) return imagen;
  if (!leer_pixeles(&l, &c, imagen->datos.get(), fila)) return error_de_formato("Png", l.mensaje);
  return imagen;
}

}  // namespace siluverso
