// BMP: OS/2 1.x and 2.x headers and Windows headers of 40, 52, 56, 108 and
// 124 bytes; 1, 2, 4, 8, 16, 24 and 32 bits per pixel; uncompressed, RLE4,
// RLE8, and bit fields with any masks (a fourth mask gives alpha); rows
// bottom-up or top-down.
//
// Layouts: Rgb8, or Rgba8 when the picture has real alpha: an alpha mask
// that is not zero and at least one pixel whose alpha bits are not all zero
// (a mask over bytes that are always 0 is an unused byte, not transparency).
// Pixels that RLE codes skip (delta, end of line, end of bitmap) are
// transparent, so an RLE picture that skips pixels is Rgba8 too.  A palette
// index beyond the palette gives black.
//
// The data must hold every row: a file that ends inside the pixels fails,
// except an RLE stream that stops without its end-of-bitmap code after the
// last row.
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "imagenes/decodificadores.hpp"

namespace siluverso {

namespace {

constexpr std::string_view bmp = "Bmp";

enum Compresion : uint32_t {
  Ninguna = 0,
  Rle8 = 1,
  Rle4 = 2,
  CamposDeBits = 3,
  ConJpeg = 4,
  ConPng = 5,
  CamposDeBitsConAlfa = 6,
};

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One colour channel under a bit mask, scaled to 8 bits by a table.
struct Canal {
  uint32_t mascara = 0;
  int desplazamiento = 0;
  int reduccion = 0;
  uint8_t tabla[256] = {};

  explicit Canal(uint32_t m) : mascara(m) {
    if (m == 0) return;
    desplazamiento = std::countr_zero(m);
    const int bits = 32 - std::countl_zero(m) - desplazamiento;
    reduccion = std::max(bits - 8, 0);
    const uint32_t maximo = (uint32_t(1) << (bits - reduccion)) - 1;
    for (uint32_t v = 0; v <= maximo; ++v) {
      tabla[v] = static_cast<uint8_t>((v * 255 + maximo / 2) / maximo);
    }
  }
  uint32_t bruto(uint32_t pixel) const { return (pixel & mascara) >> desplazamiento; }
  uint8_t valor(uint32_t pixel) const { return tabla[bruto(pixel) >> reduccion]; }
};

struct Cabecera {
  uint32_t tamano = 0;     // of the info header
  uint32_t ancho = 0;
  uint32_t alto = 0;
  bool de_arriba = false;  // rows stored top row first
  uint32_t bits = 0;
  uint32_t compresion = Ninguna;
  uint32_t colores_usados = 0;
  uint32_t mascaras[4] = {};
  size_t inicio_paleta = 0;
  size_t bytes_por_color = 4;
  size_t inicio_pixeles = 0;
};

Fallo fallo_bmp(std::string_view detalle) { return error_de_formato(bmp, detalle); }

std::optional<Fallo> leer_cabecera(std::span<const uint8_t> d, Cabecera& c) {
  const Fallo corto = fallo_bmp("unexpected end of data");
  if (d.size() < 18) return corto;
  c.tamano = u32(&d[14]);
  const bool os2_v1 = c.tamano == 12;
  const bool os2_v2 = c.tamano == 16 || c.tamano == 64;
  if (!os2_v1 && !os2_v2 && c.tamano != 40 && c.tamano != 52 && c.tamano != 56 &&
      c.tamano != 108 && c.tamano != 124) {
    return fallo_bmp("invalid header size " + std::to_string(c.tamano));
  }
  if (d.size() < 14 + size_t(c.tamano)) return corto;
  const uint8_t* h = &d[14];
  int64_t ancho = 0, alto = 0;
  uint32_t planos = 0;
  if (os2_v1) {
    ancho = u16(h + 4);
    alto = u16(h + 6);
    planos = u16(h + 8);
    c.bits = u16(h + 10);
    c.bytes_por_color = 3;
  } else {
    ancho = static_cast<int32_t>(u32(h + 4));
    alto = static_cast<int32_t>(u32(h + 8));
    planos = u16(h + 12);
    c.bits = u16(h + 14);
    if (c.tamano >= 20) c.compresion = u32(h + 16);
    if (c.tamano >= 36) c.colores_usados = u32(h + 32);
  }
  if (planos != 1) return fallo_bmp("invalid number of planes " + std::to_string(planos));
  if (ancho <= 0) return fallo_bmp("invalid width " + std::to_string(ancho));
  if (alto == 0) return fallo_bmp("invalid height 0");
  c.de_arriba = alto < 0;
  c.ancho = static_cast<uint32_t>(ancho);
  c.alto = static_cast<uint32_t>(alto < 0 ? -alto : alto);

  if (os2_v2 && (c.compresion == 3 || c.compresion == 4)) {
    return rasgo_no_soportado(bmp, c.compresion == 3 ? "Huffman 1D compression"
                                                     : "RLE24 compression");
  }
  if (c.compresion == ConJpeg) return rasgo_no_soportado(bmp, "JPEG compression");
  if (c.compresion == ConPng) return rasgo_no_soportado(bmp, "PNG compression");
  bool bits_validos = false;
  switch (c.compresion) {
    case Ninguna:
      bits_validos = c.bits == 1 || c.bits == 2 || c.bits == 4 || c.bits == 8 || c.bits == 16 ||
                     c.bits == 24 || c.bits == 32;
      break;
    case Rle8: bits_validos = c.bits == 8; break;
    case Rle4: bits_validos = c.bits == 4; break;
    case CamposDeBits:
    case CamposDeBitsConAlfa: bits_validos = c.bits == 16 || c.bits == 32; break;
    default: return fallo_bmp("unknown compression method " + std::to_string(c.compresion));
  }
  if (!bits_validos) {
    return fallo_bmp("invalid bit count " + std::to_string(c.bits) + " for compression method " +
                     std::to_string(c.compresion));
  }
  if (c.de_arriba && (c.compresion == Rle8 || c.compresion == Rle4)) {
    return fallo_bmp("a top-down bitmap cannot be RLE-compressed");
  }

  // Masks: inside a header of 52 bytes or more, else right after it.
  c.inicio_paleta = 14 + size_t(c.tamano);
  if (c.compresion == CamposDeBits || c.compresion == CamposDeBitsConAlfa) {
    const size_t cuantas = c.compresion == CamposDeBits ? 3 : 4;
    const uint8_t* m = h + 40;
    if (c.tamano < 52) {
      if (d.size() < c.inicio_paleta + 4 * cuantas) return corto;
      m = &d[c.inicio_paleta];
      c.inicio_paleta += 4 * cuantas;
    }
    for (size_t i = 0; i < 3; ++i) c.mascaras[i] = u32(m + 4 * i);
    if (c.tamano >= 56 || (c.tamano < 52 && cuantas == 4)) c.mascaras[3] = u32(m + 12);
  } else if (c.bits == 16) {
    c.mascaras[0] = 0x7C00, c.mascaras[1] = 0x03E0, c.mascaras[2] = 0x001F;
  } else if (c.bits == 32) {
    c.mascaras[0] = 0xFF0000, c.mascaras[1] = 0xFF00, c.mascaras[2] = 0xFF;
  }

  const uint32_t desplazamiento = u32(&d[10]);
  if (desplazamiento < 14 + c.tamano) return fallo_bmp("invalid pixel data offset");
  // Whether the data reaches that far is asked once the size has passed
  // the allowance: a header alone that declares a huge picture is refused
  // for its size.
  c.inicio_pixeles = desplazamiento;
  return std::nullopt;
}

// The palette as 256 RGB triples; entries the file does not hold are black.
void leer_paleta(std::span<const uint8_t> d, const Cabecera& c, uint8_t (&paleta)[256][3]) {
  std::memset(paleta, 0, sizeof paleta);
  if (c.bits > 8) return;
  uint64_t cuantos = c.colores_usados != 0 ? c.colores_usados : uint64_t(1) << c.bits;
  cuantos = std::min<uint64_t>(cuantos, uint64_t(1) << c.bits);
  const size_t fin = c.inicio_pixeles >= c.inicio_paleta ? c.inicio_pixeles : d.size();
  const size_t disponibles = fin > c.inicio_paleta ? (fin - c.inicio_paleta) / c.bytes_por_color : 0;
  cuantos = std::min<uint64_t>(cuantos, disponibles);
  for (size_t i = 0; i < cuantos; ++i) {
    const uint8_t* e = &d[c.inicio_paleta + i * c.bytes_por_color];
    paleta[i][0] = e[2];
    paleta[i][1] = e[1];
    paleta[i][2] = e[0];
  }
}

// Uncompressed rows into Rgb8, or Rgba8 when `alfa`; returns whether any
// alpha bits were set.
bool leer_filas(std::span<const uint8_t> d, const Cabecera& c, const uint8_t (&paleta)[256][3],
                uint8_t* salida, bool alfa) {
  const size_t paso = ((size_t(c.ancho) * c.bits + 31) / 32) * 4;
  const size_t canales = alfa ? 4 : 3;
  const Canal rojo(c.mascaras[0]), verde(c.mascaras[1]), azul(c.mascaras[2]);
  const Canal opacidad(alfa ? c.mascaras[3] : 0);
  const bool bgrx = c.bits == 32 && c.mascaras[0] == 0xFF0000 && c.mascaras[1] == 0xFF00 &&
                    c.mascaras[2] == 0xFF && (!alfa || c.mascaras[3] == 0xFF000000u);
  uint32_t alfa_visto = 0;
  for (uint32_t fila = 0; fila < c.alto; ++fila) {
    const size_t origen = c.de_arriba ? fila : c.alto - 1 - fila;
    const uint8_t* s = d.data() + c.inicio_pixeles + origen * paso;
    uint8_t* o = salida + size_t(fila) * c.ancho * canales;
    switch (c.bits) {
      case 1:
      case 2:
      case 4:
      case 8: {
        const unsigned por_byte = 8 / c.bits;
        const unsigned mascara = (1u << c.bits) - 1;
        for (uint32_t x = 0; x < c.ancho; ++x, o += 3) {
          const unsigned byte = s[x / por_byte];
          const unsigned corrimiento = 8 - c.bits * (x % por_byte + 1);
          std::memcpy(o, paleta[(byte >> corrimiento) & mascara], 3);
        }
        break;
      }
      case 24:
        for (uint32_t x = 0; x < c.ancho; ++x, s += 3, o += 3) {
          o[0] = s[2], o[1] = s[1], o[2] = s[0];
        }
        break;
      case 32:
        if (bgrx) {
          for (uint32_t x = 0; x < c.ancho; ++x, s += 4, o += canales) {
            o[0] = s[2], o[1] = s[1], o[2] = s[0];
            if (alfa) o[3] = s[3], alfa_visto |= s[3];
          }
          break;
        }
        [[fallthrough]];
      case 16:
        for (uint32_t x = 0; x < c.ancho; ++x, o += canales) {
          uint32_t pixel = 0;
          if (c.bits == 16) {
            pixel = u16(s), s += 2;
          } else {
            pixel = u32(s), s += 4;
          }
          o[0] = rojo.valor(pixel), o[1] = verde.valor(pixel), o[2] = azul.valor(pixel);
          if (alfa) o[3] = opacidad.valor(pixel), alfa_visto |= opacidad.bruto(pixel);
        }
        break;
    }
  }
  return alfa_visto != 0;
}

// RLE4 or RLE8 into Rgba8 (the buffer starts transparent); returns false
// when the data ends before the picture does, and counts the pixels set.
bool leer_rle(std::span<const uint8_t> d, const Cabecera& c, const uint8_t (&paleta)[256][3],
              uint8_t* salida, uint64_t& escritos) {
  const bool de4 = c.compresion == Rle4;
  const uint64_t ancho = c.ancho, alto = c.alto;
  uint64_t x = 0, y = 0;  // y counts rows from the bottom
  size_t p = c.inicio_pixeles;
  const size_t n = d.size();
  escritos = 0;
  // Paints `cuantos` pixels from position x of the current row; pixel i
  // has palette index indice(i).  Pixels past the row's end are dropped.
  const auto pintar = [&](uint64_t cuantos, auto indice) {
    if (y < alto && x < ancho) {
      const uint64_t visibles = std::min(cuantos, ancho - x);
      uint8_t* o = salida + ((alto - 1 - y) * ancho + x) * 4;
      for (uint64_t i = 0; i < visibles; ++i, o += 4) {
        std::memcpy(o, paleta[indice(i)], 3);
        o[3] = 255;
      }
      escritos += visibles;
    }
    x += cuantos;
  };
  while (y < alto) {
    if (n - p < 2) break;
    const uint8_t a = d[p], b = d[p + 1];
    p += 2;
    if (a > 0) {
      if (de4) {
        pintar(a, [b](uint64_t i) { return (i & 1) ? b & 15 : b >> 4; });
      } else {
        pintar(a, [b](uint64_t) { return b; });
      }
    } else if (b == 0) {
      x = 0, ++y;
    } else if (b == 1) {
      return true;
    } else if (b == 2) {
      if (n - p < 2) break;
      x += d[p], y += d[p + 1];
      p += 2;
    } else {
      const size_t bytes = de4 ? (size_t(b) + 1) / 2 : b;
      if (n - p < bytes) break;
      const uint8_t* s = &d[p];
      if (de4) {
        pintar(b, [s](uint64_t i) { return (i & 1) ? s[i / 2] & 15 : s[i / 2] >> 4; });
      } else {
        pintar(b, [s](uint64_t i) { return s[i]; });
      }
      p = std::min(n, p + bytes + (bytes & 1));
    }
  }
  return y >= alto || (y + 1 == alto && x >= ancho);
}

}  // namespace

Resultado<ImagenDecodificada> decodificar_bmp(std::span<const uint8_t> datos) {
  if (datos.size() < 2 || datos[0] != 'B' || datos[1] != 'M') return fallo_bmp("not a BMP file");
  Cabecera c;
  if (std::optional<Fallo> fallo = leer_cabecera(datos, c)) return *fallo;

  const bool rle = c.compresion == Rle8 || c.compresion == Rle4;
  const bool con_alfa = c.mascaras[3] != 0;
  // A picture that may turn out opaque is decoded as Rgba8 and narrowed.
  const Disposicion disposicion = rle || con_alfa ? Disposicion::Rgba8 : Disposicion::Rgb8;
  const uint64_t bytes = bytes_permitidos(c.ancho, c.alto, bytes_por_pixel(disposicion));
  if (bytes == 0) return memoria_excedida();
  if (c.inicio_pixeles >= datos.size()) return fallo_bmp("unexpected end of data");
  if (!rle) {
    const uint64_t bits_por_fila = uint64_t(c.ancho) * c.bits;
    const uint64_t paso = (bits_por_fila + 31) / 32 * 4;
    const uint64_t necesarios = paso * (c.alto - 1) + (bits_por_fila + 7) / 8;
    if (necesarios > datos.size() - c.inicio_pixeles) return fallo_bmp("unexpected end of data");
  }

  uint8_t paleta[256][3];
  leer_paleta(datos, c, paleta);
  Resultado<ImagenDecodificada> imagen = reservar_imagen(c.ancho, c.alto, disposicion);
  if (!imagen) return imagen;
  if (rle) {
    std::memset(imagen->datos.get(), 0, imagen->bytes);
    uint64_t escritos = 0;
    if (!leer_rle(datos, c, paleta, imagen->datos.get(), escritos)) {
      return fallo_bmp("unexpected end of data");
    }
    if (escritos == uint64_t(c.ancho) * c.alto) quitar_alfa(*imagen);
    return imagen;
  }
  const bool alfa_real = leer_filas(datos, c, paleta, imagen->datos.get(), con_alfa);
  if (con_alfa && !alfa_real) quitar_alfa(*imagen);
  return imagen;
}

}  // namespace siluverso
