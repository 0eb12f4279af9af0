// WebP through libwebp, lossy and lossless: Rgba8 when the bitstream has
// alpha, else Rgb8.  An animated file gives its first frame drawn on the
// animation's canvas in Rgba8; canvas pixels outside the frame are
// (0, 0, 0, 0).  Pixels are decoded straight into the output buffer.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "imagenes/decodificadores.hpp"

namespace siluverso {

namespace {

Fallo fallo_webp(VP8StatusCode estado) {
  switch (estado) {
    case VP8_STATUS_OUT_OF_MEMORY: return memoria_excedida();
    case VP8_STATUS_INVALID_PARAM: return error_de_formato("WebP", "invalid parameter");
    case VP8_STATUS_BITSTREAM_ERROR: return error_de_formato("WebP", "invalid bitstream");
    case VP8_STATUS_UNSUPPORTED_FEATURE: return error_de_formato("WebP", "unsupported feature");
    case VP8_STATUS_NOT_ENOUGH_DATA: return error_de_formato("WebP", "unexpected end of data");
    default: return error_de_formato("WebP", "decoding stopped");
  }
}

// Working memory that grows with the picture: a lossless bitstream is
// decoded through a whole-picture ARGB buffer, and a lossy one with alpha
// keeps a whole alpha plane.
uint64_t memoria_propia(const WebPBitstreamFeatures& f) {
  const uint64_t pixeles = uint64_t(f.width) * uint64_t(f.height);
  if (f.format == 2) return pixeles * 4;
  return f.has_alpha ? pixeles : 0;
}

// Decodes one still bitstream into `destino` with the given row stride.
VP8StatusCode decodificar_en(std::span<const uint8_t> datos, WEBP_CSP_MODE modo, uint8_t* destino,
                             size_t paso, size_t tamano) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return VP8_STATUS_INVALID_PARAM;
  config.output.colorspace = modo;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = destino;
  config.output.u.RGBA.stride = static_cast<int>(paso);
  config.output.u.RGBA.size = tamano;
  const VP8StatusCode estado = WebPDecode(datos.data(), datos.size(), &config);
  WebPFreeDecBuffer(&config.output);
  return estado;
}

struct Demultiplexor {
  WebPDemuxer* demux = nullptr;
  WebPIterator marco{};
  bool con_marco = false;
  Demultiplexor() = default;
  Demultiplexor(const Demultiplexor&) = delete;
  Demultiplexor& operator=(const Demultiplexor&) = delete;
  ~Demultiplexor() {
    if (con_marco) WebPDemuxReleaseIterator(&marco);
    if (demux) WebPDemuxDelete(demux);
  }
};

Resultado<ImagenDecodificada> decodificar_animada(std::span<const uint8_t> datos,
                                                   const WebPBitstreamFeatures& f) {
  const uint64_t bytes = bytes_permitidos(uint32_t(f.width), uint32_t(f.height), 4);
  if (bytes == 0) return memoria_excedida();
  Demultiplexor d;
  const WebPData todo{datos.data(), datos.size()};
  d.demux = WebPDemux(&todo);
  if (d.demux == nullptr) return error_de_formato("WebP", "invalid animation");
  const uint32_t ancho = WebPDemuxGetI(d.demux, WEBP_FF_CANVAS_WIDTH);
  const uint32_t alto = WebPDemuxGetI(d.demux, WEBP_FF_CANVAS_HEIGHT);
  if (uint64_t(ancho) * alto * 4 != bytes) return error_de_formato("WebP", "invalid animation");
  d.con_marco = WebPDemuxGetFrame(d.demux, 1, &d.marco) != 0;
  if (!d.con_marco) return error_de_formato("WebP", "the animation has no frames");
  const WebPIterator& m = d.marco;
  if (m.x_offset < 0 || m.y_offset < 0 || m.width <= 0 || m.height <= 0 ||
      uint64_t(m.x_offset) + uint64_t(m.width) > ancho ||
      uint64_t(m.y_offset) + uint64_t(m.height) > alto) {
    return error_de_formato("WebP", "frame outside the canvas");
  }
  const std::span<const uint8_t> trozo(m.fragment.bytes, m.fragment.size);
  WebPBitstreamFeatures fm;
  const VP8StatusCode estado = WebPGetFeatures(trozo.data(), trozo.size(), &fm);
  if (estado != VP8_STATUS_OK) return fallo_webp(estado);
  if (memoria_propia(fm) > memoria_de_trabajo(bytes)) return memoria_excedida();

  Resultado<ImagenDecodificada> imagen = reservar_imagen(ancho, alto, Disposicion::Rgba8);
  if (!imagen) return imagen;
  // The first frame is drawn on a transparent canvas, where blending it
  // and copying it give the same pixels.
  if (uint32_t(m.width) != ancho || uint32_t(m.height) != alto) {
    std::memset(imagen->datos.get(), 0, imagen->bytes);
  }
  const size_t paso = size_t(ancho) * 4;
  uint8_t* origen = imagen->datos.get() + size_t(m.y_offset) * paso + size_t(m.x_offset) * 4;
  const size_t tamano = paso * size_t(m.height - 1) + size_t(m.width) * 4;
  const VP8StatusCode final = decodificar_en(trozo, MODE_RGBA, origen, paso, tamano);
  if (final != VP8_STATUS_OK) return fallo_webp(final);
  return imagen;
}

}  // namespace

Resultado<ImagenDecodificada> decodificar_webp(std::span<const uint8_t> datos) {
  // An extended header's canvas is tested before libwebp looks at it: its
  // sizes reach 2^24 a side, where libwebp calls the file invalid.
  if (datos.size() >= 30 && std::memcmp(&datos[12], "VP8X", 4) == 0) {
    const auto u24 = [&](size_t i) { return datos[i] | datos[i + 1] << 8 | datos[i + 2] << 16; };
    const uint64_t ancho = uint64_t(u24(24)) + 1, alto = uint64_t(u24(27)) + 1;
    const bool cuatro = (datos[20] & 0x12) != 0;  // alpha or animation
    if (bytes_permitidos(ancho, alto, cuatro ? 4 : 3) == 0) return memoria_excedida();
  }
  WebPBitstreamFeatures f;
  const VP8StatusCode estado = WebPGetFeatures(datos.data(), datos.size(), &f);
  if (estado != VP8_STATUS_OK) return fallo_webp(estado);
  if (f.width <= 0 || f.height <= 0) return error_de_formato("WebP", "image has no pixels");
  if (f.has_animation) return decodificar_animada(datos, f);

  const Disposicion disposicion = f.has_alpha ? Disposicion::Rgba8 : Disposicion::Rgb8;
  const uint64_t bytes = bytes_permitidos(uint32_t(f.width), uint32_t(f.height),
                                          bytes_por_pixel(disposicion));
  if (bytes == 0) return memoria_excedida();
  if (memoria_propia(f) > memoria_de_trabajo(bytes)) return memoria_excedida();

  Resultado<ImagenDecodificada> imagen =
      reservar_imagen(uint32_t(f.width), uint32_t(f.height), disposicion);
  if (!imagen) return imagen;
  const VP8StatusCode final =
      decodificar_en(datos, f.has_alpha ? MODE_RGBA : MODE_RGB, imagen->datos.get(),
                     size_t(f.width) * bytes_por_pixel(disposicion), imagen->bytes);
  if (final != VP8_STATUS_OK) return fallo_webp(final);
  return imagen;
}

}  // namespace siluverso
