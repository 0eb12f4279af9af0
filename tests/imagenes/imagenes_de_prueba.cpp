/*
 * Builds small encoded pictures for the decoder tests and a few helpers around them. PNG, JPEG,
 * GIF and still WebP come from libpng, libjpeg, giflib and libwebp, each writing into an in-memory
 * byte vector through an output callback or a memory destination. Headers that no encoder writes
 * (PNG and WebP headers with any declared size, animated WebP containers, BMP files) are assembled
 * byte by byte. Little-endian appenders serve RIFF and BMP, while the big-endian appender and the
 * CRC serve PNG chunks. Each encoder creates and destroys its library object within one call, so
 * no state is shared between calls.
 */
#include "imagenes_de_prueba.hpp"

#include <cstdio>  // before jpeglib.h
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace prueba {

namespace {

// Little-endian, low byte first; the wider appenders build on this one, so anadir32(0x01020304)
// appends 04 03 02 01.
void anadir16(Octetos& o, uint32_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
void anadir24(Octetos& o, uint32_t v) {
  anadir16(o, v);
  o.push_back(uint8_t(v >> 16));
}
void anadir32(Octetos& o, uint32_t v) {
  anadir16(o, v);
  anadir16(o, v >> 16);
}
// Big-endian, as PNG fields are stored: 0x01020304 appends 01 02 03 04.
void anadir32be(Octetos& o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, an all-ones start and a final
// inversion, as PNG chunks carry it. The mask 0u - (c & 1) is all ones when the low bit is set and
// zero otherwise, so the polynomial is XORed in only then, without a branch.
uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// The length field counts the data alone, and the CRC covers the type and the data but not the
// length; inicio marks where the type starts so that the CRC skips the length.
void trozo_png(Octetos& o, const char* tipo, const Octetos& datos) {
  anadir32be(o, uint32_t(datos.size()));
  const size_t inicio = o.size();
  o.insert(o.end(), tipo, tipo + 4);
  o.insert(o.end(), datos.begin(), datos.end());
  anadir32be(o, crc32(&o[inicio], o.size() - inicio));
}

// libpng's write callback: the io pointer is the output vector given to png_set_write_fn.
void escribir_png(png_structp png, png_bytep datos, size_t n) {
  auto* o = static_cast<Octetos*>(png_get_io_ptr(png));
  o->insert(o->end(), datos, datos + n);
}
// The output is in memory, so a flush has nothing to do.
void vaciar_png(png_structp) {}

}  // namespace

Octetos codificar_png(const Png& p) {
  Octetos salida;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to this point; the structures are then destroyed and the
  // error becomes an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the test picture");
  }
  png_set_write_fn(png, &salida, escribir_png, vaciar_png);
  png_set_IHDR(png, info, p.ancho, p.alto, p.profundidad, p.tipo,
               p.entrelazado ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colores[256];
  if (!p.paleta.empty()) {
    const size_t n = p.paleta.size() / 3;
    for (size_t i = 0; i < n; ++i) {
      colores[i] = {p.paleta[3 * i], p.paleta[3 * i + 1], p.paleta[3 * i + 2]};
    }
    png_set_PLTE(png, info, colores, int(n));
  }
  png_color_16 color_trns{};
  if (!p.trns.empty()) {
    if (p.tipo == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, p.trns.data(), int(p.trns.size()), nullptr);
    } else {
      // Big-endian 16-bit values: one for grey, three for RGB.
      const auto v = [&](size_t i) { return png_uint_16(p.trns[2 * i] << 8 | p.trns[2 * i + 1]); };
      if (p.tipo == PNG_COLOR_TYPE_GRAY) {
        color_trns.gray = v(0);
      } else {
        color_trns.red = v(0), color_trns.green = v(1), color_trns.blue = v(2);
      }
      png_set_tRNS(png, info, nullptr, 0, &color_trns);
    }
  }
  png_write_info(png, info);
  // Bytes per row, taken from the buffer size: a 4-pixel-wide 8-bit RGB picture gives 12.
  const size_t fila = p.filas.size() / p.alto;
  // Returns 7 for Adam7 and 1 otherwise; with interlacing, libpng takes every row once per pass
  // and picks out each pass's pixels itself.
  const int pasadas = png_set_interlace_handling(png);
  for (int k = 0; k < pasadas; ++k) {
    for (uint32_t y = 0; y < p.alto; ++y) png_write_row(png, &p.filas[y * fila]);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return salida;
}

// Signature and IHDR with zero compression, filter and interlace, then an IDAT far too short, and
// no IEND. A decoder sees any declared size without a large picture having to be built.
Octetos cabecera_png(uint32_t ancho, uint32_t alto, int tipo, int profundidad) {
  Octetos o = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Octetos ihdr;
  anadir32be(ihdr, ancho);
  anadir32be(ihdr, alto);
  ihdr.push_back(uint8_t(profundidad));
  ihdr.push_back(uint8_t(tipo));
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  trozo_png(o, "IHDR", ihdr);
  // Colour type 3 needs a PLTE before the IDAT; this one has two entries, black and white.
  if (tipo == 3) trozo_png(o, "PLTE", Octetos{0, 0, 0, 255, 255, 255});
  // A zlib stream of a few stored zero bytes: far too little for any row.
  trozo_png(o, "IDAT", Octetos{0x78, 0x01, 0x01, 0x04, 0x00, 0xfb, 0xff, 0, 0, 0, 0});
  return o;
}

namespace {

// Compresses j's samples; `ajustar` may change the compressor's settings
// after the defaults and the quality are set.
template <class F>
Octetos comprimir_jpeg(const Jpeg& j, F&& ajustar) {
  // jpeg_std_error installs libjpeg's standard handler, whose error_exit ends the process.
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* memoria = nullptr;
  unsigned long tamano = 0;
  // The library allocates and grows the buffer itself; memoria and tamano hold the result only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&c, &memoria, &tamano);
  c.image_width = j.ancho;
  c.image_height = j.alto;
  c.input_components = j.componentes;
  c.in_color_space = j.componentes == 1 ? JCS_GRAYSCALE : j.componentes == 3 ? JCS_RGB : JCS_CMYK;
  // The order is required: the defaults depend on in_color_space, the quality is applied over the
  // defaults, and ajustar comes last so that nothing overwrites its settings.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, j.calidad, TRUE);
  ajustar(c);
  jpeg_start_compress(&c, TRUE);
  const size_t fila = size_t(j.ancho) * j.componentes;
  // next_scanline advances by the rows written, so it indexes the row that comes next.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = const_cast<JSAMPROW>(&j.muestras[c.next_scanline * fila]);
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Octetos salida(memoria, memoria + tamano);
  std::free(memoria);
  return salida;
}

}  // namespace

Octetos codificar_jpeg(const Jpeg& j) {
  return comprimir_jpeg(j, [&](jpeg_compress_struct& c) {
    if (j.progresivo) jpeg_simple_progression(&c);
  });
}

// The scan script has one DC first scan with Al 10 and ten refinements down to Al 0 (11 scans).
// Each of the 3 components × 63 AC coefficients gets a scan of its own plus ten refinements,
// 3·63·11 = 2079 scans, for 2090 in all. AC scans hold a single component each.
Octetos jpeg_de_muchos_escaneos(uint32_t ancho, uint32_t alto) {
  std::vector<jpeg_scan_info> guion;
  const auto escaneo = [&](int componentes, int c0, int ss, int se, int ah, int al) {
    jpeg_scan_info e{};
    e.comps_in_scan = componentes;
    for (int i = 0; i < componentes; ++i) e.component_index[i] = c0 + i;
    e.Ss = ss, e.Se = se, e.Ah = ah, e.Al = al;
    guion.push_back(e);
  };
  escaneo(3, 0, 0, 0, 0, 10);
  for (int al = 9; al >= 0; --al) escaneo(3, 0, 0, 0, al + 1, al);
  for (int c = 0; c < 3; ++c) {
    for (int k = 1; k < 64; ++k) {
      escaneo(1, c, k, k, 0, 10);
      for (int al = 9; al >= 0; --al) escaneo(1, c, k, k, al + 1, al);
    }
  }
  // progresivo stays false because the scan script, not jpeg_simple_progression, defines the
  // scans. The samples i%fila*7 + i/fila*13, truncated to 8 bits, change from pixel to pixel and
  // from row to row.
  Jpeg j{ancho, alto, 3, false, 75, Octetos(size_t(ancho) * alto * 3)};
  const size_t fila = size_t(ancho) * 3;
  for (size_t i = 0; i < j.muestras.size(); ++i) j.muestras[i] = uint8_t(i % fila * 7 + i / fila * 13);
  // scan_info points into guion, which outlives the compression because the lambda captures it by
  // reference.
  return comprimir_jpeg(j, [&](jpeg_compress_struct& c) {
    c.scan_info = guion.data();
    c.num_scans = int(guion.size());
  });
}

// Searches from offset 2, past SOI, for the first FF C0 or FF C2. The frame header then holds a
// 2-byte length and a precision byte, then big-endian height at i+5 and width at i+7. Requiring i
// + 9 < size keeps i+8 inside the buffer.
void cambiar_tamano_jpeg(Octetos& jpeg, uint16_t ancho, uint16_t alto) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = uint8_t(alto >> 8), jpeg[i + 6] = uint8_t(alto);
      jpeg[i + 7] = uint8_t(ancho >> 8), jpeg[i + 8] = uint8_t(ancho);
      return;
    }
  }
  throw std::runtime_error("no frame header");
}

namespace {
// giflib's output callback: UserData is the vector given to EGifOpen, and returning n reports
// every byte as written.
int escribir_gif(GifFileType* gif, const GifByteType* datos, int n) {
  auto* o = static_cast<Octetos*>(gif->UserData);
  o->insert(o->end(), datos, datos + n);
  return n;
}

// Returns the smallest bit count of at least 1 whose power of two holds the colours, since GIF
// tables have power-of-two sizes: 3 colours give 2 bits (4 entries), 256 give 8, and 0 or 1 give
// 1.
int bits_de_tabla(size_t colores) {
  int bits = 1;
  while ((size_t(1) << bits) < colores) ++bits;
  return bits;
}
}  // namespace

Octetos codificar_gif(uint16_t ancho, uint16_t alto, const std::vector<MarcoGif>& marcos) {
  Octetos salida;
  int error = 0;
  GifFileType* gif = EGifOpen(&salida, escribir_gif, &error);
  // Requests GIF89, which the graphic control extensions need.
  EGifSetGifVersion(gif, true);
  // Colour resolution 8, background 0 and no global table, so each frame carries its own local
  // table.
  EGifPutScreenDesc(gif, ancho, alto, 8, 0, nullptr);
  for (const MarcoGif& m : marcos) {
    if (m.transparente >= 0) {
      // The first byte is the flags, with bit 0 meaning that a transparent index is present; the
      // delay is 0 and the last byte is the index.
      GifByteType gce[4] = {1, 0, 0, GifByteType(m.transparente)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    const size_t n = m.colores.size() / 3;
    const int bits = bits_de_tabla(n);
    ColorMapObject* mapa = GifMakeMapObject(1 << bits, nullptr);
    for (size_t i = 0; i < n; ++i) {
      mapa->Colors[i] = {m.colores[3 * i], m.colores[3 * i + 1], m.colores[3 * i + 2]};
    }
    EGifPutImageDesc(gif, m.izquierda, m.arriba, m.ancho, m.alto, m.entrelazado, mapa);
    GifFreeMapObject(mapa);
    std::vector<int> orden;
    // Interlaced rows must be sent in GIF pass order: every 8th from 0, every 8th from 4, every
    // 4th from 2, then every 2nd from 1. A height of 5 gives 0, 4, 2, 1, 3, while indices stays in
    // row-major order.
    if (m.entrelazado) {
      const int inicio[] = {0, 4, 2, 1}, paso[] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p) {
        for (int y = inicio[p]; y < m.alto; y += paso[p]) orden.push_back(y);
      }
    } else {
      for (int y = 0; y < m.alto; ++y) orden.push_back(y);
    }
    for (int y : orden) {
      EGifPutLine(gif, const_cast<GifPixelType*>(&m.indices[size_t(y) * m.ancho]), m.ancho);
    }
  }
  // Writes the trailer and releases the giflib object.
  EGifCloseFile(gif, &error);
  return salida;
}

// Any channel count other than 4 goes through the RGB entry points, with a stride of
// ancho·canales. Lossy encoding uses quality 90. libwebp allocates the output and returns its
// size, so a size of 0 gives an empty vector.
Octetos codificar_webp(uint32_t ancho, uint32_t alto, int canales, const Octetos& pixeles,
                       bool sin_perdida) {
  uint8_t* memoria = nullptr;
  size_t n = 0;
  const int paso = int(ancho) * canales;
  if (canales == 4) {
    n = sin_perdida ? WebPEncodeLosslessRGBA(pixeles.data(), int(ancho), int(alto), paso, &memoria)
                    : WebPEncodeRGBA(pixeles.data(), int(ancho), int(alto), paso, 90, &memoria);
  } else {
    n = sin_perdida ? WebPEncodeLosslessRGB(pixeles.data(), int(ancho), int(alto), paso, &memoria)
                    : WebPEncodeRGB(pixeles.data(), int(ancho), int(alto), paso, 90, &memoria);
  }
  Octetos salida(memoria, memoria + n);
  WebPFree(memoria);
  return salida;
}

namespace {
// Writes the fourcc and the little-endian data size, then the data. An odd size gets a pad byte,
// which the size field does not count, so that chunks stay even-aligned.
void trozo_riff(Octetos& o, const char* tipo, const Octetos& datos) {
  o.insert(o.end(), tipo, tipo + 4);
  anadir32(o, uint32_t(datos.size()));
  o.insert(o.end(), datos.begin(), datos.end());
  if (datos.size() & 1) o.push_back(0);
}

Octetos riff_webp(const Octetos& cuerpo) {
  Octetos o = {'R', 'I', 'F', 'F'};
  // The RIFF size counts "WEBP" plus the body, hence the +4.
  anadir32(o, uint32_t(cuerpo.size() + 4));
  o.insert(o.end(), {'W', 'E', 'B', 'P'});
  o.insert(o.end(), cuerpo.begin(), cuerpo.end());
  return o;
}
}  // namespace

// VP8X flag 0x02 marks animation and 0x10 alpha; the canvas size is stored minus one in 24 bits.
// Each ANMF chunk stores halved offsets, so an odd offset loses its low bit, and a size minus one.
Octetos webp_animada(uint32_t ancho, uint32_t alto, const std::vector<MarcoWebp>& marcos) {
  Octetos cuerpo;
  Octetos vp8x = {0x02 | 0x10, 0, 0, 0};  // animation, alpha
  anadir24(vp8x, ancho - 1);
  anadir24(vp8x, alto - 1);
  trozo_riff(cuerpo, "VP8X", vp8x);
  Octetos anim;
  anadir32(anim, 0xFFFFFFFFu);  // background colour
  anadir16(anim, 0);            // loop forever
  trozo_riff(cuerpo, "ANIM", anim);
  for (const MarcoWebp& m : marcos) {
    const Octetos suelto = codificar_webp(m.ancho, m.alto, 4, m.rgba, true);
    Octetos anmf;
    anadir24(anmf, m.x / 2);
    anadir24(anmf, m.y / 2);
    anadir24(anmf, m.ancho - 1);
    anadir24(anmf, m.alto - 1);
    anadir24(anmf, 100);  // duration
    // Flags 0x02: do not blend, no disposal.
    anmf.push_back(0x02);  // no blending, no disposal
    // Skips the 12-byte RIFF header ("RIFF", size, "WEBP") of the standalone encoding, leaving the
    // frame's image chunk.
    anmf.insert(anmf.end(), suelto.begin() + 12, suelto.end());  // its VP8L chunk
    trozo_riff(cuerpo, "ANMF", anmf);
  }
  return riff_webp(cuerpo);
}

Octetos cabecera_webp(uint16_t ancho, uint16_t alto) {
  // Key frame, version 0, shown, first partition of size 0; start code.
  Octetos vp8 = {0x10, 0x00, 0x00, 0x9d, 0x01, 0x2a};
  // Each 16-bit field keeps 14 bits of size and 2 bits of scale, cleared here: 20000 & 0x3FFF
  // gives 3616.
  anadir16(vp8, ancho & 0x3FFF);
  anadir16(vp8, alto & 0x3FFF);
  Octetos cuerpo;
  trozo_riff(cuerpo, "VP8 ", vp8);
  return riff_webp(cuerpo);
}

// File header, then the info header, then masks after a 40-byte header, then the palette and the
// pixels. The pixel offset sums these parts: a 40-byte header with 3 masks and no palette gives 14
// + 40 + 12 = 66.
Octetos codificar_bmp(const Bmp& b) {
  const bool os2 = b.cabecera == 12;
  const size_t mascaras_fuera = b.cabecera == 40 ? b.mascaras.size() * 4 : 0;
  const size_t desplazamiento = 14 + b.cabecera + mascaras_fuera + b.paleta.size();
  Octetos o = {'B', 'M'};
  anadir32(o, uint32_t(desplazamiento + b.pixeles.size()));
  anadir32(o, 0);
  anadir32(o, uint32_t(desplazamiento));
  anadir32(o, b.cabecera);
  // The 12-byte OS/2 header has 16-bit width, height, planes and bits; no masks are written for
  // it.
  if (os2) {
    anadir16(o, uint32_t(b.ancho));
    anadir16(o, uint32_t(b.alto));
    anadir16(o, 1);
    anadir16(o, b.bits);
  } else {
    anadir32(o, uint32_t(b.ancho));
    anadir32(o, uint32_t(b.alto));
    anadir16(o, 1);
    anadir16(o, b.bits);
    anadir32(o, b.compresion);
    anadir32(o, uint32_t(b.pixeles.size()));
    // 2835 pixels per metre on both axes; then colours used, and 0 important colours.
    anadir32(o, 2835);
    anadir32(o, 2835);
    anadir32(o, b.colores_usados);
    anadir32(o, 0);
    // After a 40-byte header the masks follow it, so the padding loop does nothing. In larger
    // headers they sit at offset 54 and zeros fill up to the header's end: 108 with 4 masks pads
    // from 70 to 122.
    for (uint32_t m : b.mascaras) anadir32(o, m);
    while (o.size() < 14 + b.cabecera) o.push_back(0);
  }
  o.insert(o.end(), b.paleta.begin(), b.paleta.end());
  o.insert(o.end(), b.pixeles.begin(), b.pixeles.end());
  return o;
}

// 8-bit layouts are copied per pixel and continue. 16-bit layouts are read into m as native-endian
// words with alpha defaulting to 0xFFFF, then keep their high byte, so 0x1234 becomes 0x12. Grey
// is repeated into green and blue.
Octetos a_rgba(const siluverso::ImagenDecodificada& imagen) {
  using siluverso::Disposicion;
  const size_t n = size_t(imagen.ancho) * imagen.alto;
  const uint8_t* d = imagen.datos.get();
  Octetos o(n * 4);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* p = &o[4 * i];
    uint16_t m[4] = {0, 0, 0, 0xFFFF};
    switch (imagen.disposicion) {
      case Disposicion::L8: p[0] = p[1] = p[2] = d[i], p[3] = 255; continue;
      case Disposicion::La8: p[0] = p[1] = p[2] = d[2 * i], p[3] = d[2 * i + 1]; continue;
      case Disposicion::Rgb8: std::memcpy(p, d + 3 * i, 3), p[3] = 255; continue;
      case Disposicion::Rgba8: std::memcpy(p, d + 4 * i, 4); continue;
      case Disposicion::L16: std::memcpy(m, d + 2 * i, 2), m[1] = m[2] = m[0]; break;
      case Disposicion::La16:
        std::memcpy(m, d + 4 * i, 2), std::memcpy(m + 3, d + 4 * i + 2, 2), m[1] = m[2] = m[0];
        break;
      case Disposicion::Rgb16: std::memcpy(m, d + 6 * i, 6); break;
      case Disposicion::Rgba16: std::memcpy(m, d + 8 * i, 8); break;
      default: throw std::runtime_error("float layouts are not made by the decoders");
    }
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(m[k] >> 8);
  }
  return o;
}

const siluverso::ErrorImagen& error_de(const siluverso::Fallo& fallo) {
  // std::get throws std::bad_variant_access when the failure holds another alternative.
  return std::get<siluverso::ImagenIlegible>(fallo).error;
}

Octetos leer_archivo(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + ruta);
  return Octetos(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void escribir_archivo(const std::string& ruta, const Octetos& datos) {
  std::ofstream f(ruta, std::ios::binary);
  f.write(reinterpret_cast<const char*>(datos.data()), std::streamsize(datos.size()));
  // Checked after the write, so the stream state also reports a failed open.
  if (!f) throw std::runtime_error("cannot write " + ruta);
}

}  // namespace prueba
