// JPEG through libjpeg-turbo.  libjpeg reports errors through error_exit,
// which here longjmps back: the two functions that call into the library
// hold only trivially destructible locals and work on a plain state record
// owned by the caller.
//
// Layouts: greyscale gives L8; YCbCr and RGB give Rgb8; CMYK and YCCK are
// taken as CMYK and brought to Rgb8 without a colour profile, R = C × K / 255
// (and likewise G from M, B from Y) on the stored values when an Adobe
// marker says they are inverted, as Adobe's encoders write them, and on
// 255 − value otherwise.
#include <cstdio>  // jpeglib.h needs size_t and FILE first
#include <csetjmp>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>

#include "imagenes/decodificadores.hpp"

namespace siluverso {

namespace {

// Progressive files with more scans than this are refused: each scan is a
// pass over the whole picture, and a few bytes make a scan.
constexpr int maximo_de_escaneos = 1000;

struct LecturaJpeg {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errores;
  jpeg_progress_mgr progreso;
  jmp_buf salto;
  int codigo;              // libjpeg's message code of the error
  bool varios_escaneos;    // the file is progressive or has several scans
  bool sin_datos;          // the source ran dry (libjpeg then sees an end marker)
  JDIMENSION fila_sin_datos;  // scanlines output when it did
  bool truncado;           // the Huffman decoder still wanted bits after that
  char mensaje[JMSG_LENGTH_MAX];
};

LecturaJpeg* lectura_de(j_common_ptr c) { return static_cast<LecturaJpeg*>(c->client_data); }

[[noreturn]] void error_jpeg(j_common_ptr c) {
  LecturaJpeg* l = lectura_de(c);
  (*c->err->format_message)(c, l->mensaje);
  l->codigo = c->err->msg_code;
  std::longjmp(l->salto, 1);
}

void mensaje_jpeg(j_common_ptr c, int nivel) {
  if (nivel >= 0) return;  // trace messages
  LecturaJpeg* l = lectura_de(c);
  if (c->err->msg_code == JWRN_JPEG_EOF && !l->sin_datos) {
    l->sin_datos = true;
    l->fila_sin_datos = reinterpret_cast<j_decompress_ptr>(c)->output_scanline;
  }
  if (c->err->msg_code == JWRN_HIT_MARKER && l->sin_datos) l->truncado = true;
}

void progreso_jpeg(j_common_ptr c) {
  if (!c->is_decompressor) return;
  const auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > maximo_de_escaneos) {
    LecturaJpeg* l = lectura_de(c);
    std::snprintf(l->mensaje, sizeof l->mensaje, "more than %d scans", maximo_de_escaneos);
    l->codigo = -1;
    std::longjmp(l->salto, 1);
  }
}

bool leer_cabecera(LecturaJpeg* l, const uint8_t* datos, size_t tamano) {
  if (setjmp(l->salto)) return false;
  jpeg_create_decompress(&l->cinfo);
  l->cinfo.client_data = l;
  l->cinfo.progress = &l->progreso;
  jpeg_mem_src(&l->cinfo, datos, static_cast<unsigned long>(tamano));
  jpeg_read_header(&l->cinfo, TRUE);
  l->varios_escaneos = jpeg_has_multiple_scans(&l->cinfo);
  switch (l->cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: l->cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: l->cinfo.out_color_space = JCS_CMYK; break;
    default: l->cinfo.out_color_space = JCS_RGB; break;
  }
  jpeg_calc_output_dimensions(&l->cinfo);
  return true;
}

inline uint8_t tinta(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Decodes every scanline straight into `destino` (rows of `fila` bytes);
// CMYK goes through one strip of the library's own memory.
bool leer_pixeles(LecturaJpeg* l, uint8_t* destino, size_t fila) {
  if (setjmp(l->salto)) return false;
  j_decompress_ptr c = &l->cinfo;
  jpeg_start_decompress(c);
  const JDIMENSION ancho = c->output_width;
  const JDIMENSION alto = c->output_height;
  if (c->out_color_space == JCS_CMYK) {
    const int franja = std::max(c->rec_outbuf_height, 1);
    JSAMPARRAY cmyk = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                              ancho * 4, static_cast<JDIMENSION>(franja));
    const bool invertido = c->saw_Adobe_marker;
    while (c->output_scanline < alto) {
      const JDIMENSION y0 = c->output_scanline;
      const JDIMENSION n = jpeg_read_scanlines(c, cmyk, static_cast<JDIMENSION>(franja));
      for (JDIMENSION i = 0; i < n; ++i) {
        const uint8_t* s = cmyk[i];
        uint8_t* d = destino + size_t(y0 + i) * fila;
        for (JDIMENSION x = 0; x < ancho; ++x, s += 4, d += 3) {
          unsigned k = s[3];
          unsigned cc = s[0], m = s[1], y = s[2];
          if (!invertido) cc = 255 - cc, m = 255 - m, y = 255 - y, k = 255 - k;
          d[0] = tinta(cc, k);
          d[1] = tinta(m, k);
          d[2] = tinta(y, k);
        }
      }
      if (n == 0) break;
    }
  } else {
    constexpr int franja = 16;
    JSAMPROW filas[franja];
    while (c->output_scanline < alto) {
      const JDIMENSION y0 = c->output_scanline;
      const JDIMENSION n = std::min<JDIMENSION>(franja, alto - y0);
      for (JDIMENSION i = 0; i < n; ++i) filas[i] = destino + size_t(y0 + i) * fila;
      if (jpeg_read_scanlines(c, filas, n) == 0) break;
    }
  }
  return true;
}

// Owns libjpeg's state for one decoding.
struct DecodificadorJpeg {
  LecturaJpeg lectura{};
  DecodificadorJpeg() = default;
  DecodificadorJpeg(const DecodificadorJpeg&) = delete;
  DecodificadorJpeg& operator=(const DecodificadorJpeg&) = delete;
  ~DecodificadorJpeg() { jpeg_destroy_decompress(&lectura.cinfo); }
};

Fallo fallo_jpeg(const LecturaJpeg& l) {
  switch (l.codigo) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE: return memoria_excedida();
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return tamano_excedido();
    default: return error_de_formato("Jpeg", l.mensaje);
  }
}

// Whether the data ended inside the compressed pixels.  When the source runs
// dry libjpeg ends the data with an end marker and fills what is missing
// with grey.  That is harmless when only the end marker was missing, so the
// picture is refused only when the decoder still wanted compressed bits
// after the end of the data, or, for a single-scan file, when the data ran
// out before the last two rows of blocks (decoding runs one row of blocks
// ahead of the output).  A progressive file cut between two scans gives the
// picture as its complete scans have it.
bool truncado(const LecturaJpeg& l) {
  if (l.truncado || l.cinfo.output_scanline < l.cinfo.output_height) return true;
  if (!l.sin_datos || l.varios_escaneos) return false;
  const uint64_t fila_de_bloques = uint64_t(l.cinfo.max_v_samp_factor) * DCTSIZE;
  return uint64_t(l.fila_sin_datos) + 2 * fila_de_bloques < l.cinfo.output_height;
}

}  // namespace

Resultado<ImagenDecodificada> decodificar_jpeg(std::span<const uint8_t> datos) {
  DecodificadorJpeg d;
  LecturaJpeg& l = d.lectura;
  l.cinfo.err = jpeg_std_error(&l.errores);
  l.errores.error_exit = error_jpeg;
  l.errores.emit_message = mensaje_jpeg;
  l.progreso.progress_monitor = progreso_jpeg;
  l.cinfo.client_data = &l;
  if (!leer_cabecera(&l, datos.data(), datos.size())) return fallo_jpeg(l);

  const JDIMENSION ancho = l.cinfo.output_width;
  const JDIMENSION alto = l.cinfo.output_height;
  const Disposicion disposicion =
      l.cinfo.out_color_space == JCS_GRAYSCALE ? Disposicion::L8 : Disposicion::Rgb8;
  if (ancho == 0 || alto == 0) return error_de_formato("Jpeg", "image has no pixels");
  const uint64_t bytes = bytes_permitidos(ancho, alto, bytes_por_pixel(disposicion));
  if (bytes == 0) return memoria_excedida();
  // What libjpeg allocates beyond this (the whole-picture coefficients of a
  // progressive file) fails as too much memory.
  l.cinfo.mem->max_memory_to_use = static_cast<long>(memoria_de_trabajo(bytes));

  Resultado<ImagenDecodificada> imagen = reservar_imagen(ancho, alto, disposicion);
  if (!imagen) return imagen;
  if (!leer_pixeles(&l, imagen->datos.get(), size_t(ancho) * bytes_por_pixel(disposicion))) {
    return fallo_jpeg(l);
  }
  if (truncado(l)) return error_de_formato("Jpeg", "Premature end of JPEG file");
  return imagen;
}

}  // namespace siluverso
