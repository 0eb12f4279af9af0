// Each decoder on small pictures made here: layouts, sample values,
// transparency, interlacing, truncation and the memory allowance.
#include <gtest/gtest.h>
#include <png.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <string>

#include "imagenes_de_prueba.hpp"
#include "imagenes/cargar_imagen.hpp"

using namespace siluverso;
using prueba::error_de;
using prueba::Octetos;

namespace {

// Routes the bytes through the public loader `cargar_imagen_de_bytes`, with no format hint, so
// every test also depends on the format being detected from the data alone.
Resultado<ImagenDecodificada> decodificar(const Octetos& datos) {
  return cargar_imagen_de_bytes(datos);
}

// Decodes and checks success, size and layout.
ImagenDecodificada decodificada(const Octetos& datos, uint32_t ancho, uint32_t alto,
                                Disposicion disposicion) {
  // On failure, the failure is reported with ADD_FAILURE, which does not stop the test, and a
  // blank image of the expected size and layout is returned. Callers that compare bytes then get a
  // clear mismatch instead of touching an empty result.
  auto r = decodificar(datos);
  if (!r.ok()) {
    ADD_FAILURE() << mensaje_de_error(r.fallo());
    return ImagenDecodificada::reservar(ancho, alto, disposicion);
  }
  EXPECT_EQ(r->ancho, ancho);
  EXPECT_EQ(r->alto, alto);
  EXPECT_EQ(r->disposicion, disposicion);
  // The buffer must hold exactly width × height × bytes per pixel. For a 2 × 1 L16 picture that is
  // 2 × 1 × 2 = 4 bytes.
  EXPECT_EQ(r->bytes, size_t(ancho) * alto * bytes_por_pixel(disposicion));
  return std::move(*r);
}

Octetos bytes_de(const ImagenDecodificada& imagen) {
  return Octetos(imagen.datos.get(), imagen.datos.get() + imagen.bytes);
}

std::vector<uint16_t> muestras16(const ImagenDecodificada& imagen) {
  std::vector<uint16_t> m(imagen.bytes / 2);
  // The bytes are copied as they are into 16-bit values, so the samples come back in host byte
  // order. The tests build their expected values as plain numbers, which checks that the decoder
  // stores each sample as a native uint16_t.
  std::memcpy(m.data(), imagen.datos.get(), imagen.bytes);
  return m;
}

void espera_fallo(const Octetos& datos, TipoErrorImagen tipo, const std::string& texto) {
  // The clock starts before decoding so the whole call is timed, including any allocation the
  // decoder might attempt.
  const auto inicio = std::chrono::steady_clock::now();
  const auto r = decodificar(datos);
  ASSERT_FALSE(r.ok()) << "expected the failure " << texto;
  // `tipo` separates a size refusal (Limites) from malformed data (Decodificacion). `texto` then
  // pins the exact message.
  EXPECT_EQ(error_de(r.fallo()).tipo, tipo);
  EXPECT_EQ(error_de(r.fallo()).texto, texto);
  // Refusals come from the header, long before any pixel would be decoded.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
}

void espera_memoria(const Octetos& datos) {
  espera_fallo(datos, TipoErrorImagen::Limites, "Memory limit exceeded");
}

bool falla_por_memoria(const Octetos& datos) {
  // Only the message is compared here, not the type. These cases expect success or some other
  // failure, such as short data, so anything but the memory refusal counts as passing the
  // allowance.
  const auto r = decodificar(datos);
  return !r.ok() && error_de(r.fallo()).texto == "Memory limit exceeded";
}

int diferencia_maxima(const Octetos& a, const Octetos& b) {
  // A size mismatch is reported separately. The loop then compares only the common prefix, so it
  // never reads past the shorter buffer.
  EXPECT_EQ(a.size(), b.size());
  int d = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

Octetos cortar(Octetos datos, size_t n) {
  // The vector is taken by value and shrunk to n bytes, which simulates a file cut off at byte n.
  // Every caller passes n no larger than the size.
  datos.resize(n);
  return datos;
}

// ---------------------------------------------------------------------------
// PNG

TEST(Png, MuestrasDe16BitsEnOrdenNativo) {
  // Each 16-bit PNG sample is stored big-endian in the file, so the bytes 0x12, 0x34 must come out
  // as the number 0x1234.
  prueba::Png gris{2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x12, 0x34, 0xFE, 0xDC}, {}, {}};
  auto g = decodificada(prueba::codificar_png(gris), 2, 1, Disposicion::L16);
  EXPECT_EQ(muestras16(g), (std::vector<uint16_t>{0x1234, 0xFEDC}));

  prueba::Png rgb{1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0x01, 0x02, 0x80, 0x00, 0xFF, 0xFE}, {}, {}};
  auto c = decodificada(prueba::codificar_png(rgb), 1, 1, Disposicion::Rgb16);
  EXPECT_EQ(muestras16(c), (std::vector<uint16_t>{0x0102, 0x8000, 0xFFFE}));

  prueba::Png ga{1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {0xAB, 0xCD, 0x00, 0x01}, {}, {}};
  auto a = decodificada(prueba::codificar_png(ga), 1, 1, Disposicion::La16);
  EXPECT_EQ(muestras16(a), (std::vector<uint16_t>{0xABCD, 0x0001}));
}

TEST(Png, GrisConYSinAlfa) {
  prueba::Png gris{3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 7, 255}, {}, {}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(gris), 3, 1, Disposicion::L8)),
            (Octetos{0, 7, 255}));

  prueba::Png ga{2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {10, 0, 20, 200}, {}, {}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(ga), 2, 1, Disposicion::La8)),
            (Octetos{10, 0, 20, 200}));

  // A tRNS grey makes that grey transparent: grey with alpha.
  prueba::Png trns{3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 7, 255}, {}, {0, 7}};
  // The tRNS value {0, 7} is one 16-bit grey, 7, so the middle pixel gets alpha 0 and the others
  // 255. Because a tRNS chunk is present, the layout becomes La8 instead of L8.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(trns), 3, 1, Disposicion::La8)),
            (Octetos{0, 255, 7, 0, 255, 255}));

  // Depths below 8 are widened to 8 bits, also with tRNS.
  prueba::Png dos{4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {0b00011011}, {}, {}};
  // The byte 0b00011011 holds the 2-bit values 0, 1, 2 and 3. Each is scaled by 255 / 3 = 85 to
  // give 0, 85, 170 and 255.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(dos), 4, 1, Disposicion::L8)),
            (Octetos{0, 85, 170, 255}));
  prueba::Png uno{3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0b10100000}, {}, {0, 1}};
  // The bits 1, 0, 1 widen to 255, 0, 255. The tRNS grey 1 marks the pixels whose value is 1, so
  // the first and third pixels get alpha 0 and the middle one alpha 255.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(uno), 3, 1, Disposicion::La8)),
            (Octetos{255, 0, 0, 255, 255, 0}));

  prueba::Png g16{2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x01, 0x00, 0x02, 0x00}, {}, {0x02, 0x00}};
  auto a = decodificada(prueba::codificar_png(g16), 2, 1, Disposicion::La16);
  // The second sample equals the tRNS grey 0x0200, so its alpha is 0. The other sample's alpha is
  // 0xFFFF, the 16-bit full scale.
  EXPECT_EQ(muestras16(a), (std::vector<uint16_t>{0x0100, 0xFFFF, 0x0200, 0}));
}

TEST(Png, PaletaYColorConTransparencia) {
  const Octetos paleta = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  // The three palette entries are red, green and blue, so indices 0, 1 and 2 give one of each.
  // With no tRNS the output stays Rgb8.
  prueba::Png p{3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, paleta, {}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(p), 3, 1, Disposicion::Rgb8)),
            (Octetos{255, 0, 0, 0, 255, 0, 0, 0, 255}));

  // tRNS shorter than the palette: the entries it lacks are opaque.
  p.trns = {0, 128};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(p), 3, 1, Disposicion::Rgba8)),
            (Octetos{255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}));

  // At 4 bits the byte 0x21 holds the indices 2 and 1 (high nibble first), and the next byte gives
  // 0. That yields blue, green, red. The low nibble of the second byte is row padding.
  prueba::Png p4{3, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x21, 0x00}, paleta, {}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(p4), 3, 1, Disposicion::Rgb8)),
            (Octetos{0, 0, 255, 0, 255, 0, 255, 0, 0}));

  prueba::Png rgb{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 4, 5, 6}, {}, {0, 4, 0, 5, 0, 6}};
  // The tRNS colour (4, 5, 6) matches only the second pixel, so only that pixel gets alpha 0.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_png(rgb), 2, 1, Disposicion::Rgba8)),
            (Octetos{1, 2, 3, 255, 4, 5, 6, 0}));

  prueba::Png rgb16{1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0, 1, 0, 2, 0, 3}, {}, {0, 1, 0, 2, 0, 3}};
  auto a = decodificada(prueba::codificar_png(rgb16), 1, 1, Disposicion::Rgba16);
  // The one pixel equals the 16-bit tRNS colour (1, 2, 3), so the output is Rgba16 with alpha 0.
  EXPECT_EQ(muestras16(a), (std::vector<uint16_t>{1, 2, 3, 0}));
}

prueba::Png png_variado(uint32_t ancho, uint32_t alto) {
  prueba::Png p{ancho, alto, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {}};
  // The byte pattern i × 37 + i / 7, truncated to 8 bits, keeps neighbouring bytes unequal. A
  // pixel placed in the wrong spot by filtering or interlacing would then show up as a mismatch.
  for (uint32_t i = 0; i < ancho * alto * 4; ++i) p.filas.push_back(uint8_t(i * 37 + i / 7));
  return p;
}

TEST(Png, EntrelazadaIgualQueSecuencial) {
  // Sides 1 and 5 are smaller than the 8-pixel Adam7 block, so some of the seven passes are empty.
  // Sides 9 and 17 cross block edges. Each height is the side plus 2, so the picture is not
  // square.
  for (uint32_t lado : {1u, 5u, 9u, 17u}) {
    SCOPED_TRACE(lado);
    prueba::Png p = png_variado(lado, lado + 2);
    const Octetos secuencial = prueba::codificar_png(p);
    p.entrelazado = true;
    const Octetos entrelazada = prueba::codificar_png(p);
    // Both encodings must give the very pixels they were made from, not only agree with each
    // other.
    EXPECT_EQ(bytes_de(decodificada(entrelazada, lado, lado + 2, Disposicion::Rgba8)), p.filas);
    EXPECT_EQ(bytes_de(decodificada(secuencial, lado, lado + 2, Disposicion::Rgba8)), p.filas);
  }
}

TEST(Png, DatosCortados) {
  const prueba::Png p = png_variado(40, 30);
  const Octetos entero = prueba::codificar_png(p);
  // The pixels end inside the data: a decoding failure.
  espera_fallo(cortar(entero, entero.size() / 2), TipoErrorImagen::Decodificacion,
               "Format error decoding Png: unexpected end of data");
  // Thirty bytes end inside the IHDR chunk, which runs to byte 33. The header itself is
  // incomplete, yet the failure is still a decoding error, not a size refusal.
  espera_fallo(cortar(entero, 30), TipoErrorImagen::Decodificacion,
               "Format error decoding Png: unexpected end of data");
  // Only the closing IEND chunk is missing: every pixel is there.
  EXPECT_EQ(bytes_de(decodificada(cortar(entero, entero.size() - 12), 40, 30, Disposicion::Rgba8)),
            p.filas);
}

TEST(Png, PermisoDeMemoria) {
  // A 100000 × 100000 grey picture needs 10^10 bytes, far beyond the allowance, so the refusal
  // must come from the header alone.
  espera_memoria(prueba::cabecera_png(100000, 100000, PNG_COLOR_TYPE_GRAY, 8));
  // Also when the file ends right after its IHDR chunk.
  espera_memoria(cortar(prueba::cabecera_png(100000, 100000, PNG_COLOR_TYPE_GRAY, 8), 33));
  // Twenty-six bytes stop inside IHDR, before its CRC. The size fields are already present, and
  // they alone must trigger the refusal.
  espera_memoria(cortar(prueba::cabecera_png(100000, 100000, PNG_COLOR_TYPE_GRAY, 8), 26));
  // 0x7FFFFFFF squared times 8 bytes a pixel exceeds 2^64. The refusal must therefore hold even
  // when the byte count cannot be represented.
  espera_memoria(prueba::cabecera_png(0x7FFFFFFF, 0x7FFFFFFF, PNG_COLOR_TYPE_RGB_ALPHA, 16));
  // Exactly 536870912 bytes passes the allowance (and the short data then
  // fails); one row more does not.
  const auto exacto = decodificar(prueba::cabecera_png(16384, 32768, PNG_COLOR_TYPE_GRAY, 8));
  // 16384 × 32768 × 1 byte is exactly 536870912. The allowance accepts it, and the header-only
  // data then fails as a decoding error.
  ASSERT_FALSE(exacto.ok());
  EXPECT_EQ(error_de(exacto.fallo()).tipo, TipoErrorImagen::Decodificacion);
  espera_memoria(prueba::cabecera_png(16384, 32769, PNG_COLOR_TYPE_GRAY, 8));
  // Rgba16 takes 8 bytes a pixel, and 8192 × 8192 × 8 = 536870912, exactly the limit. One more row
  // goes over.
  EXPECT_FALSE(falla_por_memoria(prueba::cabecera_png(8192, 8192, PNG_COLOR_TYPE_RGB_ALPHA, 16)));
  espera_memoria(prueba::cabecera_png(8192, 8193, PNG_COLOR_TYPE_RGB_ALPHA, 16));
  // The layout after expansion counts: a 1-bit palette picture takes 3 or
  // 4 bytes a pixel.
  EXPECT_FALSE(falla_por_memoria(prueba::cabecera_png(8192, 21845, PNG_COLOR_TYPE_PALETTE, 1)));
  espera_memoria(prueba::cabecera_png(8192, 21846, PNG_COLOR_TYPE_PALETTE, 1));
  // One row of 400 MB fits the buffer, but libpng's own two rows would not
  // fit in what is left.
  espera_memoria(prueba::cabecera_png(400000000, 1, PNG_COLOR_TYPE_GRAY, 8));
}

// ---------------------------------------------------------------------------
// JPEG

prueba::Jpeg jpeg_liso(uint32_t ancho, uint32_t alto, int componentes, Octetos color) {
  // Builds a flat picture by repeating one sample tuple for every pixel. The tuple must have
  // `componentes` entries.
  prueba::Jpeg j;
  j.ancho = ancho, j.alto = alto, j.componentes = componentes;
  for (uint32_t i = 0; i < ancho * alto; ++i) j.muestras.insert(j.muestras.end(), color.begin(), color.end());
  return j;
}

prueba::Jpeg jpeg_degradado(uint32_t ancho, uint32_t alto) {
  prueba::Jpeg j;
  j.ancho = ancho, j.alto = alto, j.componentes = 3;
  for (uint32_t y = 0; y < alto; ++y) {
    for (uint32_t x = 0; x < ancho; ++x) {
      // Each channel follows x, y or their sum, so wrong block placement or wrong colour
      // conversion shows as a large difference. The uint8_t casts wrap the values on pictures
      // wider than 63.
      j.muestras.insert(j.muestras.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t((x + y) * 2)});
    }
  }
  return j;
}

TEST(Jpeg, GrisYColor) {
  auto gris = decodificada(prueba::codificar_jpeg(jpeg_liso(16, 8, 1, {100})), 16, 8, Disposicion::L8);
  // A flat grey survives JPEG compression almost exactly, so a difference of 1 is allowed. The
  // colour case below allows 3 because of the colour conversion.
  EXPECT_LE(diferencia_maxima(bytes_de(gris), Octetos(16 * 8, 100)), 1);

  auto color = decodificada(prueba::codificar_jpeg(jpeg_liso(9, 7, 3, {200, 30, 60})), 9, 7,
                            Disposicion::Rgb8);
  Octetos esperado;
  for (int i = 0; i < 9 * 7; ++i) esperado.insert(esperado.end(), {200, 30, 60});
  // A 9 × 7 picture is not a multiple of the 8 × 8 block, so the partial edge blocks are cropped
  // as well.
  EXPECT_LE(diferencia_maxima(bytes_de(color), esperado), 3);
}

TEST(Jpeg, ProgresivoIgualQueSecuencial) {
  prueba::Jpeg j = jpeg_degradado(37, 29);
  auto secuencial = decodificada(prueba::codificar_jpeg(j), 37, 29, Disposicion::Rgb8);
  j.progresivo = true;
  auto progresivo = decodificada(prueba::codificar_jpeg(j), 37, 29, Disposicion::Rgb8);
  // Progressive and sequential output must be byte-identical, not just close. The error against
  // the source is bounded separately, at 16.
  EXPECT_EQ(bytes_de(secuencial), bytes_de(progresivo));
  EXPECT_LE(diferencia_maxima(bytes_de(secuencial), j.muestras), 16);
}

TEST(Jpeg, CmykARgb) {
  // Adobe CMYK is stored inverted: 255 means no ink.
  struct Caso {
    Octetos cmyk;
    Octetos rgb;
  };
  const Caso casos[] = {
      {{255, 255, 255, 255}, {255, 255, 255}},
      {{255, 0, 0, 255}, {255, 0, 0}},
      {{0, 255, 255, 255}, {0, 255, 255}},
      {{255, 255, 255, 0}, {0, 0, 0}},
      {{255, 255, 255, 128}, {128, 128, 128}},
  };
  for (const Caso& c : casos) {
    // Only the first pixel's three bytes are checked, since every pixel of a flat picture is the
    // same. The last case, with a stored K of 128, maps to mid grey (128, 128, 128).
    auto r = decodificada(prueba::codificar_jpeg(jpeg_liso(8, 8, 4, c.cmyk)), 8, 8, Disposicion::Rgb8);
    const Octetos b = bytes_de(r);
    EXPECT_LE(diferencia_maxima(Octetos(b.begin(), b.begin() + 3), c.rgb), 3);
  }
}

TEST(Jpeg, DatosCortados) {
  for (bool progresivo : {false, true}) {
    SCOPED_TRACE(progresivo);
    prueba::Jpeg j = jpeg_degradado(64, 64);
    j.progresivo = progresivo;
    const Octetos entero = prueba::codificar_jpeg(j);
    const Octetos completo = bytes_de(decodificada(entero, 64, 64, Disposicion::Rgb8));
    // The data ends inside the compressed pixels (of a scan, or of the
    // tables before one).
    for (size_t n : {entero.size() / 2, entero.size() * 2 / 3, entero.size() - 40}) {
      SCOPED_TRACE(n);
      const auto r = decodificar(cortar(entero, n));
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(error_de(r.fallo()).tipo, TipoErrorImagen::Decodificacion);
      // Only the sequential stream's message is pinned. A progressive cut is checked only for its
      // error type.
      if (!progresivo) {
        EXPECT_EQ(error_de(r.fallo()).texto, "Format error decoding Jpeg: Premature end of JPEG file");
      }
    }
    // Only the end marker is missing: every pixel is there.
    EXPECT_EQ(bytes_de(decodificada(cortar(entero, entero.size() - 2), 64, 64, Disposicion::Rgb8)),
              completo);
  }
  // Cut inside the headers.
  const Octetos entero = prueba::codificar_jpeg(jpeg_degradado(16, 16));
  const auto r = decodificar(cortar(entero, 40));
  ASSERT_FALSE(r.ok());
  // rfind with position 0 is a prefix test. Only the format prefix of the message is fixed here,
  // not the rest of the text.
  EXPECT_EQ(error_de(r.fallo()).texto.rfind("Format error decoding Jpeg: ", 0), 0u);
}

TEST(Jpeg, PermisoDeMemoria) {
  Octetos grande = prueba::codificar_jpeg(jpeg_liso(16, 16, 3, {1, 2, 3}));
  // Only the frame size is rewritten, so the encoded data still describes 16 × 16. The refusal
  // must therefore come from the header: 65500 × 65500 × 3 is about 12.9 GB.
  prueba::cambiar_tamano_jpeg(grande, 65500, 65500);
  espera_memoria(grande);
  // A grey 16000 x 16000 progressive picture fits the buffer (256 MB), but
  // libjpeg would keep 512 MB of coefficients besides it.
  prueba::Jpeg j = jpeg_liso(16, 16, 1, {9});
  j.progresivo = true;
  Octetos progresivo = prueba::codificar_jpeg(j);
  // The output buffer takes 16000 × 16000 × 1 = 256000000 bytes. Progressive decoding also keeps
  // 2-byte coefficients for every sample, another 512000000 bytes.
  prueba::cambiar_tamano_jpeg(progresivo, 16000, 16000);
  espera_memoria(progresivo);
  // Beyond libjpeg's own limit of 65500 pixels a side.
  Octetos ancho = prueba::codificar_jpeg(jpeg_liso(16, 16, 1, {9}));
  prueba::cambiar_tamano_jpeg(ancho, 65535, 1);
  // A 65535 × 1 picture is only 65535 bytes, so this Limites error comes from the side-length
  // check, with a different text than the memory refusal.
  espera_fallo(ancho, TipoErrorImagen::Limites, "Image size exceeds limit");
}

TEST(Jpeg, DemasiadosEscaneos) {
  const Octetos j = prueba::jpeg_de_muchos_escaneos(16, 16);
  // The scan count is capped, and the message states the cap of 1000.
  espera_fallo(j, TipoErrorImagen::Decodificacion, "Format error decoding Jpeg: more than 1000 scans");
}

// ---------------------------------------------------------------------------
// GIF

TEST(Gif, PrimerMarcoEnSuLugarDelLienzo) {
  prueba::MarcoGif primero;
  primero.izquierda = 2, primero.arriba = 1, primero.ancho = 3, primero.alto = 2;
  // The colour table holds red, green, blue and a grey. The grey is index 3, which is also the
  // transparent index.
  primero.colores = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  primero.transparente = 3;
  primero.indices = {0, 1, 2, 3, 2, 1};
  prueba::MarcoGif segundo;
  segundo.ancho = 6, segundo.alto = 4;
  segundo.colores = {1, 1, 1, 2, 2, 2};
  // The second frame covers the whole canvas in one colour. Since none of its pixels appear in the
  // result, only the first frame is decoded.
  segundo.indices.assign(24, 1);
  const auto imagen =
      decodificada(prueba::codificar_gif(6, 4, {primero, segundo}), 6, 4, Disposicion::Rgba8);
  const Octetos b = bytes_de(imagen);
  // Returns the four RGBA bytes of pixel (x, y) on the 6-pixel-wide canvas.
  const auto pixel = [&](int x, int y) { return Octetos(&b[(y * 6 + x) * 4], &b[(y * 6 + x) * 4 + 4]); };
  const Octetos nada = {0, 0, 0, 0};
  EXPECT_EQ(pixel(0, 0), nada);
  EXPECT_EQ(pixel(1, 1), nada);
  // The frame starts at (2, 1), so its first row's indices 0, 1 and 2 land at x = 2, 3 and 4 as
  // red, green and blue.
  EXPECT_EQ(pixel(2, 1), (Octetos{255, 0, 0, 255}));
  EXPECT_EQ(pixel(3, 1), (Octetos{0, 255, 0, 255}));
  EXPECT_EQ(pixel(4, 1), (Octetos{0, 0, 255, 255}));
  EXPECT_EQ(pixel(2, 2), nada);  // the transparent index
  EXPECT_EQ(pixel(3, 2), (Octetos{0, 0, 255, 255}));
  // Canvas pixels outside the frame are left as all-zero, transparent RGBA.
  EXPECT_EQ(pixel(5, 2), nada);
  EXPECT_EQ(pixel(3, 3), nada);
}

TEST(Gif, MarcoQueSaleDelLienzoSeRecorta) {
  prueba::MarcoGif m;
  m.izquierda = 2, m.arriba = 1, m.ancho = 3, m.alto = 3;
  m.colores = {0, 0, 0, 255, 255, 255};
  m.indices = {1, 0, 1, 0, 1, 0, 1, 1, 1};
  // The 3 × 3 frame starts at (2, 1) on a 4 × 3 canvas, so only columns 2–3 of rows 1–2 stay
  // visible. Its third column and third row fall off the canvas and are dropped.
  const Octetos b = bytes_de(decodificada(prueba::codificar_gif(4, 3, {m}), 4, 3, Disposicion::Rgba8));
  const Octetos negro = {0, 0, 0, 255}, blanco = {255, 255, 255, 255}, nada = {0, 0, 0, 0};
  Octetos esperado;
  for (const Octetos* p : {&nada, &nada, &nada, &nada,  //
                           &nada, &nada, &blanco, &negro,  //
                           &nada, &nada, &negro, &blanco}) {
    esperado.insert(esperado.end(), p->begin(), p->end());
  }
  EXPECT_EQ(b, esperado);
}

TEST(Gif, EntrelazadoIgualQueSecuencial) {
  prueba::MarcoGif m;
  m.ancho = 5, m.alto = 11;
  for (int i = 0; i < 4; ++i) {
    m.colores.push_back(uint8_t(i * 60));
    m.colores.push_back(uint8_t(i));
    m.colores.push_back(7);
  }
  // Eleven rows reach all four GIF interlace passes, which start at rows 0, 4, 2 and 1.
  for (int i = 0; i < 55; ++i) m.indices.push_back(uint8_t((i * 7 + i / 5) % 4));
  const Octetos secuencial =
      bytes_de(decodificada(prueba::codificar_gif(5, 11, {m}), 5, 11, Disposicion::Rgba8));
  m.entrelazado = true;
  const Octetos entrelazado =
      bytes_de(decodificada(prueba::codificar_gif(5, 11, {m}), 5, 11, Disposicion::Rgba8));
  EXPECT_EQ(secuencial, entrelazado);
  // Pixel 1 has index (7 + 0) mod 4 = 3. Its colour is therefore (3 × 60, 3, 7) = (180, 3, 7),
  // opaque.
  EXPECT_EQ(Octetos(secuencial.begin() + 4, secuencial.begin() + 8), (Octetos{180, 3, 7, 255}));
}

TEST(Gif, CabecerasEnormesYDatosCortados) {
  // Screen 65535 x 65535, no colour table, and nothing else.
  const Octetos pantalla = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
  // A 65535 × 65535 Rgba8 screen needs about 17 GB, so the 13-byte header alone must be refused.
  espera_memoria(pantalla);
  const Octetos vacia = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 5, 0, 0, 0, 0, ';'};
  espera_fallo(vacia, TipoErrorImagen::Decodificacion,
               "Format error decoding Gif: the logical screen has no pixels");
  // A 1 x 1 screen whose first frame is 40000 x 40000: every pixel of the
  // frame would be decoded before being clipped away.
  const Octetos marco = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                         ',', 0, 0, 0, 0, 0x40, 0x9C, 0x40, 0x9C, 0, 8, 1, 0, 0, ';'};
  // Decoding a 40000 × 40000 frame would take about 6.4 GB of work before clipping, so the frame
  // size is counted even though the screen is 1 × 1.
  espera_memoria(marco);

  prueba::MarcoGif m;
  m.ancho = 60, m.alto = 60;
  m.colores = {0, 0, 0, 255, 255, 255};
  for (int i = 0; i < 3600; ++i) m.indices.push_back(uint8_t((i * 31 + i / 13) % 2));
  const Octetos entero = prueba::codificar_gif(60, 60, {m});
  espera_fallo(cortar(entero, entero.size() / 2), TipoErrorImagen::Decodificacion,
               "Format error decoding Gif: unexpected end of data");
  // Eleven bytes end inside the 13-byte header block: the signature plus the logical screen
  // descriptor.
  espera_fallo(cortar(entero, 11), TipoErrorImagen::Decodificacion,
               "Format error decoding Gif: No screen descriptor detected");
  // Without the closing trailer the first frame is complete.
  decodificada(cortar(entero, entero.size() - 1), 60, 60, Disposicion::Rgba8);
}

TEST(Gif, SinTablaDeColores) {
  // Screen 2 x 1, no tables; the frame's indices read as greys.
  const Octetos gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0, 0, 0,
                       ',', 0, 0, 0, 0, 2, 0, 1, 0, 0,
                       // LZW, minimum code size 8: clear, 7, 200, end.
                       8, 5, 0x00, 0x0F, 0x20, 0x0B, 0x08, 0, ';'};
  const auto r = decodificar(gif);
  ASSERT_TRUE(r.ok()) << mensaje_de_error(r.fallo());
  // With no colour table, each index is used as its own grey level: 7 becomes (7, 7, 7) and 200
  // becomes (200, 200, 200), both opaque.
  EXPECT_EQ(bytes_de(*r), (Octetos{7, 7, 7, 255, 200, 200, 200, 255}));
}

// ---------------------------------------------------------------------------
// WebP

Octetos rgba_variado(uint32_t ancho, uint32_t alto, bool opaco) {
  Octetos p;
  for (uint32_t i = 0; i < ancho * alto; ++i) {
    // The OR with 1 keeps every alpha odd, so no pixel is fully transparent and the alpha still
    // varies when opaco is false.
    p.insert(p.end(), {uint8_t(i * 13), uint8_t(i * 7 + 3), uint8_t(255 - i), uint8_t(opaco ? 255 : (i * 29) | 1)});
  }
  return p;
}

Octetos sin_alfa(const Octetos& rgba) {
  Octetos rgb;
  // Copies the first three bytes of each 4-byte pixel, which drops alpha.
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
  return rgb;
}

TEST(WebP, SinPerdidaConYSinAlfa) {
  const Octetos transparente = rgba_variado(7, 5, false);
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_webp(7, 5, 4, transparente, true), 7, 5,
                                  Disposicion::Rgba8)),
            transparente);
  // RGBA whose alpha is all opaque is written without alpha.
  const Octetos opaco = rgba_variado(7, 5, true);
  // The same opaque pixels, given as RGBA, come back as Rgb8. The chosen layout follows the file,
  // not the channel count handed to the encoder.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_webp(7, 5, 4, opaco, true), 7, 5,
                                  Disposicion::Rgb8)),
            sin_alfa(opaco));
}

TEST(WebP, ConPerdida) {
  Octetos gris(16 * 16 * 3, 120);
  const auto r = decodificada(prueba::codificar_webp(16, 16, 3, gris, false), 16, 16, Disposicion::Rgb8);
  EXPECT_LE(diferencia_maxima(bytes_de(r), gris), 3);
  Octetos rgba;
  // The first 128 pixels, the top 8 rows, are transparent and the rest opaque. Only the first and
  // last alpha bytes are checked exactly.
  for (int i = 0; i < 16 * 16; ++i) rgba.insert(rgba.end(), {120, 120, 120, uint8_t(i < 128 ? 0 : 255)});
  const auto a = decodificada(prueba::codificar_webp(16, 16, 4, rgba, false), 16, 16, Disposicion::Rgba8);
  EXPECT_EQ(bytes_de(a)[3], 0);
  EXPECT_EQ(bytes_de(a)[16 * 16 * 4 - 1], 255);
}

TEST(WebP, AnimadaDaSuPrimerMarcoSobreElLienzo) {
  const Octetos rojo = rgba_variado(4, 2, false);
  prueba::MarcoWebp primero{2, 2, 4, 2, rojo};
  // The second frame covers the whole canvas with 200. None of it appears, so only the first frame
  // is composed.
  prueba::MarcoWebp segundo{0, 0, 8, 6, Octetos(8 * 6 * 4, 200)};
  const Octetos b = bytes_de(
      decodificada(prueba::webp_animada(8, 6, {primero, segundo}), 8, 6, Disposicion::Rgba8));
  for (uint32_t y = 0; y < 6; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const Octetos pixel(&b[(y * 8 + x) * 4], &b[(y * 8 + x) * 4 + 4]);
      if (x >= 2 && x < 6 && y >= 2 && y < 4) {
        // This maps canvas (x, y) to the first frame's pixel, whose top-left corner is (2, 2) and
        // which is 4 pixels wide.
        const size_t i = ((y - 2) * 4 + (x - 2)) * 4;
        EXPECT_EQ(pixel, Octetos(&rojo[i], &rojo[i + 4]));
      } else {
        EXPECT_EQ(pixel, (Octetos{0, 0, 0, 0}));
      }
    }
  }
  espera_fallo(prueba::webp_animada(8, 6, {}), TipoErrorImagen::Decodificacion,
               "Format error decoding WebP: invalid animation");
}

TEST(WebP, CabecerasEnormesYDatosCortados) {
  // A 16383 × 16383 picture needs 805208067 bytes at 3 bytes a pixel, over the limit.
  espera_memoria(prueba::cabecera_webp(16383, 16383));
  espera_memoria(prueba::webp_animada(16384, 16384, {}));
  // The canvas area is 2^48 pixels, far beyond any 32-bit count, and it must still be refused as
  // memory.
  espera_memoria(prueba::webp_animada(1 << 24, 1 << 24, {}));
  // 13377 × 10033 × 3 = 402634323. The allowance passes, so only the Rgb8 size was counted.
  EXPECT_FALSE(falla_por_memoria(prueba::cabecera_webp(13377, 10033)));  // 402,634,323 bytes
  const Octetos entero = prueba::codificar_webp(40, 40, 4, rgba_variado(40, 40, false), true);
  espera_fallo(cortar(entero, entero.size() / 2), TipoErrorImagen::Decodificacion,
               "Format error decoding WebP: unexpected end of data");
}

// ---------------------------------------------------------------------------
// BMP

Octetos paleta_bgr0(std::initializer_list<Octetos> rgb) {
  Octetos p;
  // BMP palette entries are stored blue, green, red and a reserved byte. The tests give colours as
  // RGB, so the order is reversed here.
  for (const Octetos& c : rgb) p.insert(p.end(), {c[2], c[1], c[0], 0});
  return p;
}

TEST(Bmp, PaletasYRellenoDeFilas) {
  const Octetos paleta = paleta_bgr0({{10, 20, 30}, {200, 100, 50}});
  // 1 bit, 3 x 2, rows bottom-up, each padded to 4 bytes.
  prueba::Bmp b1{40, 3, 2, 1, 0, 0, {}, paleta, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b1), 3, 2, Disposicion::Rgb8)),
            (Octetos{10, 20, 30, 200, 100, 50, 10, 20, 30, 200, 100, 50, 10, 20, 30, 200, 100, 50}));
  // 4 bits with an index beyond the two-colour palette: black.
  prueba::Bmp b4{40, 3, 1, 4, 0, 2, {}, paleta, {0x10, 0x90, 0, 0}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b4), 3, 1, Disposicion::Rgb8)),
            (Octetos{200, 100, 50, 10, 20, 30, 0, 0, 0}));
  // 2 bits.
  prueba::Bmp b2{40, 4, 1, 2, 0, 0, {}, paleta_bgr0({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}),
                 {0b00011011, 0, 0, 0}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b2), 4, 1, Disposicion::Rgb8)),
            (Octetos{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
  // 8 bits under an OS/2 header, whose palette has three bytes a colour.
  prueba::Bmp os2{12, 2, 1, 8, 0, 0, {}, {30, 20, 10, 60, 50, 40}, {1, 0, 0, 0}};
  // A palette for 8 bits has 256 three-byte entries here. Index 1 is stored as (60, 50, 40) in
  // BGR, so it reads as (40, 50, 60).
  os2.paleta.resize(256 * 3);
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(os2), 2, 1, Disposicion::Rgb8)),
            (Octetos{40, 50, 60, 10, 20, 30}));
  // A palette count far beyond the file reads only what is there.
  prueba::Bmp enorme{40, 2, 1, 8, 0, 0xFFFFFFFFu, {}, paleta, {1, 0, 0, 0}};
  // Even with a count of 0xFFFFFFFF, indices 1 and 0 still take the first two entries of the
  // palette actually stored.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(enorme), 2, 1, Disposicion::Rgb8)),
            (Octetos{200, 100, 50, 10, 20, 30}));
}

TEST(Bmp, FilasDeAbajoArribaYDeArribaAbajo) {
  // Each 2-pixel, 24-bit row is 6 bytes plus 2 bytes of padding. The bottom row comes first and
  // holds BGR (1, 2, 3), (4, 5, 6).
  const Octetos abajo = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  prueba::Bmp b{40, 2, 2, 24, 0, 0, {}, {}, abajo};
  const Octetos esperado = {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b), 2, 2, Disposicion::Rgb8)), esperado);
  // A negative height means rows are stored top-down. Storing the rows in the opposite order must
  // give the same picture.
  b.alto = -2;
  b.pixeles = {7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b), 2, 2, Disposicion::Rgb8)), esperado);
}

Octetos le32(std::initializer_list<uint32_t> valores) {
  Octetos o;
  // Writes each value least significant byte first, as BMP stores 32-bit pixels.
  for (uint32_t v : valores) o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  return o;
}

TEST(Bmp, CamposDeBitsYAlfa) {
  // 16 bits: 5-5-5 by default; 5-6-5 by bit fields.
  prueba::Bmp b555{40, 2, 1, 16, 0, 0, {}, {}, {0x00, 0x7C, 0xFF, 0x7F}};
  // Under 5-5-5, 0x7C00 is red 31 and 0x7FFF is white. 31 scales to 255.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b555), 2, 1, Disposicion::Rgb8)),
            (Octetos{255, 0, 0, 255, 255, 255}));
  prueba::Bmp b565{40, 2, 1, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, {}, {0xE0, 0x07, 0x10, 0x00}};
  // 0x07E0 is full green under the 5-6-5 masks. 0x0010 is blue 16 of 31, which scales to 132.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b565), 2, 1, Disposicion::Rgb8)),
            (Octetos{0, 255, 0, 0, 0, 132}));

  // 32 bits without bit fields: the fourth byte is not alpha.
  prueba::Bmp rgb{40, 1, 1, 32, 0, 0, {}, {}, {1, 2, 3, 77}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(rgb), 1, 1, Disposicion::Rgb8)),
            (Octetos{3, 2, 1}));

  // A v4 header with an alpha mask: alpha as soon as one pixel has some.
  const std::vector<uint32_t> mascaras = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
  // With these masks, 0x80040506 reads as red 4, green 5, blue 6 and alpha 0x80. One nonzero alpha
  // makes the whole picture Rgba8.
  prueba::Bmp v4{108, 2, 1, 32, 3, 0, mascaras, {}, le32({0x00010203, 0x80040506})};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(v4), 2, 1, Disposicion::Rgba8)),
            (Octetos{1, 2, 3, 0, 4, 5, 6, 128}));
  // ... and none when every pixel's alpha bits are zero.
  v4.pixeles = le32({0x00010203, 0x00040506});
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(v4), 2, 1, Disposicion::Rgb8)),
            (Octetos{1, 2, 3, 4, 5, 6}));
  v4.cabecera = 124;
  v4.pixeles = le32({0xFF010203, 0x00040506});
  // The 124-byte header keeps the alpha mask. One pixel has alpha 255, so the other keeps its zero
  // alpha rather than becoming opaque.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(v4), 2, 1, Disposicion::Rgba8)),
            (Octetos{1, 2, 3, 255, 4, 5, 6, 0}));

  // Four masks after a 40-byte header, in any order and width: 2-10-10-10.
  prueba::Bmp abf{40, 2, 1, 32, 6, 0, {0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000u}, {},
                  le32({0xC00FFC00, 0x40000200})};
  // With these masks, 0xC00FFC00 has green 1023 and alpha 3, both full. 0x40000200 has red 512 of
  // 1023, which becomes 128, and alpha 1 of 3, which becomes 85.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(abf), 2, 1, Disposicion::Rgba8)),
            (Octetos{0, 255, 0, 255, 128, 0, 0, 85}));

  // 4-4-4-4 on 16 bits.
  prueba::Bmp b4444{56, 1, 1, 16, 3, 0, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}, {0x5A, 0x8F, 0, 0}};
  // The bytes form the little-endian value 0x8F5A. Red F → 255, green 5 → 85, blue A → 170, alpha
  // 8 → 136.
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(b4444), 1, 1, Disposicion::Rgba8)),
            (Octetos{255, 85, 170, 136}));
}

// RLE8 and RLE4: runs, absolute runs with their padding, end of line, delta
// and end of bitmap.
TEST(Bmp, Rle) {
  const Octetos paleta = paleta_bgr0({{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {30, 30, 30}});
  const Octetos c0 = {0, 0, 0}, c1 = {10, 10, 10}, c2 = {20, 20, 20}, c3 = {30, 30, 30};
  // Concatenates the given pixels into one byte vector, top row first.
  const auto filas = [](std::initializer_list<Octetos> pixeles) {
    Octetos o;
    for (const Octetos& p : pixeles) o.insert(o.end(), p.begin(), p.end());
    return o;
  };

  // 4 x 2, every pixel set: Rgb8.  Bottom row first: a run of 4, then an
  // absolute run of 3 (padded) and a run of 1.
  prueba::Bmp lleno{40, 4, 2, 8, 1, 4, {}, paleta, {4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 1, 2, 0, 1}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(lleno), 4, 2, Disposicion::Rgb8)),
            filas({c2, c3, c1, c2, c1, c1, c1, c1}));

  // A delta skips pixels, and end of bitmap leaves the rest: Rgba8 with
  // the skipped pixels transparent.
  prueba::Bmp saltos{40, 4, 2, 8, 1, 4, {}, paleta, {1, 3, 0, 2, 2, 0, 1, 2, 0, 0, 1, 1, 0, 1}};
  const Octetos nada = {0, 0, 0, 0};
  const auto opaco = [](const Octetos& c) { return Octetos{c[0], c[1], c[2], 255}; };
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(saltos), 4, 2, Disposicion::Rgba8)),
            filas({opaco(c1), nada, nada, nada, opaco(c3), nada, nada, opaco(c2)}));

  // Runs past the end of a row are dropped; no end-of-bitmap after the
  // last row is fine.
  prueba::Bmp largo{40, 2, 1, 8, 1, 4, {}, paleta, {9, 1, 0, 0}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(largo), 2, 1, Disposicion::Rgb8)),
            filas({c1, c1}));

  // RLE4: a run alternates its two indices; an absolute run of 3 indices
  // takes 2 bytes (an even count, so no padding).
  prueba::Bmp rle4{40, 5, 1, 4, 2, 4, {}, paleta, {2, 0x12, 0, 3, 0x30, 0x20, 0, 1}};
  EXPECT_EQ(bytes_de(decodificada(prueba::codificar_bmp(rle4), 5, 1, Disposicion::Rgb8)),
            filas({c1, c2, c3, c0, c2}));

  // The data ends before the picture does.
  prueba::Bmp corto{40, 4, 2, 8, 1, 4, {}, paleta, {4, 1, 0, 0, 2, 1}};
  espera_fallo(prueba::codificar_bmp(corto), TipoErrorImagen::Decodificacion,
               "Format error decoding Bmp: unexpected end of data");
  // Top-down RLE does not exist.
  prueba::Bmp arriba{40, 4, -2, 8, 1, 4, {}, paleta, {0, 1}};
  espera_fallo(prueba::codificar_bmp(arriba), TipoErrorImagen::Decodificacion,
               "Format error decoding Bmp: a top-down bitmap cannot be RLE-compressed");
}

TEST(Bmp, CabecerasMalasYPermisoDeMemoria) {
  // 100000 × 100000 × 3 bytes is 3 × 10^10, refused whichever row order the height sign gives.
  prueba::Bmp enorme{40, 100000, 100000, 24, 0, 0, {}, {}, {0, 0, 0, 0}};
  espera_memoria(prueba::codificar_bmp(enorme));
  enorme.alto = -100000;
  espera_memoria(prueba::codificar_bmp(enorme));
  // Fits the allowance but the file holds no pixels for it: refused before
  // the buffer is allocated.
  prueba::Bmp vacio{40, 10000, 10000, 24, 0, 0, {}, {}, {1, 2, 3, 4}};
  espera_fallo(prueba::codificar_bmp(vacio), TipoErrorImagen::Decodificacion,
               "Format error decoding Bmp: unexpected end of data");

  struct Caso {
    prueba::Bmp bmp;
    const char* texto;
  };
  const Caso casos[] = {
      {{40, 0, 1, 24, 0, 0, {}, {}, {0, 0, 0, 0}}, "Format error decoding Bmp: invalid width 0"},
      {{40, -3, 1, 24, 0, 0, {}, {}, {0, 0, 0, 0}}, "Format error decoding Bmp: invalid width -3"},
      {{40, 1, 0, 24, 0, 0, {}, {}, {0, 0, 0, 0}}, "Format error decoding Bmp: invalid height 0"},
      {{40, 1, 1, 7, 0, 0, {}, {}, {0, 0, 0, 0}},
       "Format error decoding Bmp: invalid bit count 7 for compression method 0"},
      {{40, 1, 1, 24, 1, 0, {}, {}, {0, 0, 0, 0}},
       "Format error decoding Bmp: invalid bit count 24 for compression method 1"},
      {{40, 1, 1, 24, 9, 0, {}, {}, {0, 0, 0, 0}},
       "Format error decoding Bmp: unknown compression method 9"},
      {{41, 1, 1, 24, 0, 0, {}, {}, {0, 0, 0, 0}}, "Format error decoding Bmp: invalid header size 41"},
      {{40, 1, 1, 24, 4, 0, {}, {}, {0, 0, 0, 0}},
       "The decoder for Bmp does not support the format features JPEG compression"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const auto r = decodificar(prueba::codificar_bmp(c.bmp));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(error_de(r.fallo()).texto, c.texto);
  }
  const Octetos bmp = prueba::codificar_bmp({40, 1, 1, 24, 0, 0, {}, {}, {1, 2, 3, 0}});
  // Fifty-four bytes is the 14-byte file header plus the 40-byte info header, cut just before the
  // pixels. Two, 17 and 30 bytes end inside the headers.
  for (size_t n : {2, 17, 30, 54}) {
    SCOPED_TRACE(n);
    espera_fallo(cortar(bmp, n), TipoErrorImagen::Decodificacion,
                 "Format error decoding Bmp: unexpected end of data");
  }
}

TEST(Bmp, ExactamenteElPermisoPasa) {
  // An RLE8 picture of 16384 x 8192 pixels is decoded as Rgba8: exactly
  // 536870912 bytes.  It holds only an end-of-bitmap code.
  prueba::Bmp rle{40, 16384, 8192, 8, 1, 0, {}, Octetos(1024, 0), {0, 1}};
  const auto r = decodificar(prueba::codificar_bmp(rle));
  ASSERT_TRUE(r.ok()) << mensaje_de_error(r.fallo());
  // 16384 × 8192 × 4 = 536870912: the limit is inclusive. One more row, below, exceeds it.
  EXPECT_EQ(r->bytes, size_t(536870912));
  // The last byte is the last pixel's alpha. It stays 0 because the end of bitmap leaves every
  // pixel unset.
  EXPECT_EQ(r->datos[r->bytes - 1], 0);
  rle.alto = 8193;
  espera_memoria(prueba::codificar_bmp(rle));
}

}  // namespace
