#pragma once
// Small encoded pictures made in the tests with the libraries' own encoders
// (or by hand where the case needs a header no encoder writes), and a few
// helpers to look at decoding results.
#include <cstdint>
#include <string>
#include <vector>

#include "core/fallo.hpp"
#include "core/imagen.hpp"

namespace prueba {

using Octetos = std::vector<uint8_t>;

// PNG of any colour type and depth; `filas` holds the packed rows as libpng
// takes them (16-bit samples big-endian).  `trns` is written as the tRNS
// chunk when not empty (palette alphas, or big-endian 16-bit grey or RGB
// values); `paleta` (RGB triples) as PLTE.
struct Png {
  uint32_t ancho = 0;
  uint32_t alto = 0;
  int tipo = 0;  // PNG_COLOR_TYPE_*
  int profundidad = 8;
  bool entrelazado = false;
  Octetos filas;
  Octetos paleta;
  Octetos trns;
};
Octetos codificar_png(const Png& p);

// A PNG of signature, IHDR and a short IDAT: a header declaring any size.
Octetos cabecera_png(uint32_t ancho, uint32_t alto, int tipo, int profundidad);

// JPEG from 8-bit samples of 1 (grey), 3 (RGB) or 4 (CMYK, written with an
// Adobe marker, so stored inverted as Adobe's encoders do) components.
struct Jpeg {
  uint32_t ancho = 0;
  uint32_t alto = 0;
  int componentes = 3;
  bool progresivo = false;
  int calidad = 95;
  Octetos muestras;
};
Octetos codificar_jpeg(const Jpeg& j);

// A progressive JPEG of 3 components whose scan script has more than 2000
// scans (every AC coefficient alone, refined bit by bit).
Octetos jpeg_de_muchos_escaneos(uint32_t ancho, uint32_t alto);

// Sets the size in the first frame header (SOF0 or SOF2) of a JPEG.
void cambiar_tamano_jpeg(Octetos& jpeg, uint16_t ancho, uint16_t alto);

// GIF frames: position, size, colour table (RGB triples, 2 to 256 entries),
// index rows, and an optional transparent index.
struct MarcoGif {
  uint16_t izquierda = 0;
  uint16_t arriba = 0;
  uint16_t ancho = 0;
  uint16_t alto = 0;
  bool entrelazado = false;
  int transparente = -1;
  Octetos colores;
  Octetos indices;
};
Octetos codificar_gif(uint16_t ancho, uint16_t alto, const std::vector<MarcoGif>& marcos);

// WebP still pictures (3 or 4 channels), lossless or lossy.
Octetos codificar_webp(uint32_t ancho, uint32_t alto, int canales, const Octetos& pixeles,
                       bool sin_perdida);

// An animated WebP: a canvas and frames at even offsets, each encoded
// lossless from RGBA.
struct MarcoWebp {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t ancho = 0;
  uint32_t alto = 0;
  Octetos rgba;
};
Octetos webp_animada(uint32_t ancho, uint32_t alto, const std::vector<MarcoWebp>& marcos);

// A WebP container whose VP8 frame header declares the given size (no data).
Octetos cabecera_webp(uint16_t ancho, uint16_t alto);

// BMP by hand.  `cabecera` is the info header size (12, 40, 52, 56, 108,
// 124); `mascaras` are written after a 40-byte header or inside a larger
// one; `paleta` holds BGR0 quads (BGR triples for a 12-byte header);
// `pixeles` is the data after the palette, as stored.
struct Bmp {
  uint32_t cabecera = 40;
  int32_t ancho = 0;
  int32_t alto = 0;
  uint16_t bits = 24;
  uint32_t compresion = 0;
  uint32_t colores_usados = 0;
  std::vector<uint32_t> mascaras;
  Octetos paleta;
  Octetos pixeles;
};
Octetos codificar_bmp(const Bmp& b);

Octetos leer_archivo(const std::string& ruta);
void escribir_archivo(const std::string& ruta, const Octetos& datos);

// The picture as 8-bit RGBA (16-bit samples keep their high byte), for
// comparisons.
Octetos a_rgba(const siluverso::ImagenDecodificada& imagen);

// The failure's kind and text (the result must be a failure).
const siluverso::ErrorImagen& error_de(const siluverso::Fallo& fallo);

}  // namespace prueba
