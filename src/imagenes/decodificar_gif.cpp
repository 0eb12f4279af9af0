// GIF through giflib: the first frame, as 8-bit RGBA on the logical screen.
// The frame is drawn at its place; screen pixels it does not cover, and its
// transparent colour, are (0, 0, 0, 0); a frame reaching past the screen is
// clipped.  A frame without any colour table reads its indices as greys;
// an index beyond the table is opaque black.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "imagenes/decodificadores.hpp"

namespace siluverso {

namespace {

struct LecturaGif {
  const uint8_t* datos = nullptr;
  size_t tamano = 0;
  size_t posicion = 0;
};

int leer_gif(GifFileType* gif, GifByteType* destino, int n) {
  auto* l = static_cast<LecturaGif*>(gif->UserData);
  const size_t k = std::min(static_cast<size_t>(std::max(n, 0)), l->tamano - l->posicion);
  std::memcpy(destino, l->datos + l->posicion, k);
  l->posicion += k;
  return static_cast<int>(k);
}

Fallo fallo_gif(int codigo) {
  if (codigo == D_GIF_ERR_NOT_ENOUGH_MEM) return memoria_excedida();
  if (codigo == D_GIF_ERR_READ_FAILED) return error_de_formato("Gif", "unexpected end of data");
  const char* texto = GifErrorString(codigo);
  return error_de_formato("Gif", texto ? texto : "unknown error");
}

struct ArchivoGif {
  GifFileType* gif = nullptr;
  ArchivoGif() = default;
  ArchivoGif(const ArchivoGif&) = delete;
  ArchivoGif& operator=(const ArchivoGif&) = delete;
  ~ArchivoGif() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// Reads records up to the first image descriptor, noting the transparent
// index of the graphic control extension before it (-1 when there is none).
std::optional<Fallo> hasta_la_primera_imagen(GifFileType* gif, int& transparente) {
  transparente = -1;
  for (;;) {
    GifRecordType tipo;
    if (DGifGetRecordType(gif, &tipo) == GIF_ERROR) return fallo_gif(gif->Error);
    if (tipo == IMAGE_DESC_RECORD_TYPE) return std::nullopt;
    if (tipo == TERMINATE_RECORD_TYPE) return error_de_formato("Gif", "no image in the file");
    if (tipo != EXTENSION_RECORD_TYPE) continue;
    int codigo = 0;
    GifByteType* bloque = nullptr;
    if (DGifGetExtension(gif, &codigo, &bloque) == GIF_ERROR) return fallo_gif(gif->Error);
    if (codigo == GRAPHICS_EXT_FUNC_CODE && bloque && bloque[0] >= 4) {
      transparente = (bloque[1] & 1) ? bloque[4] : -1;
    }
    while (bloque) {
      if (DGifGetExtensionNext(gif, &bloque) == GIF_ERROR) return fallo_gif(gif->Error);
    }
  }
}

}  // namespace

Resultado<ImagenDecodificada> decodificar_gif(std::span<const uint8_t> datos) {
  // The logical screen's size is tested before giflib reads any further
  // (its colour table may already be cut short).
  if (datos.size() >= 10 && datos[0] == 'G' && datos[1] == 'I' && datos[2] == 'F') {
    const uint32_t ancho = datos[6] | datos[7] << 8, alto = datos[8] | datos[9] << 8;
    if (ancho == 0 || alto == 0) return error_de_formato("Gif", "the logical screen has no pixels");
    if (bytes_permitidos(ancho, alto, 4) == 0) return memoria_excedida();
  }
  LecturaGif lectura{datos.data(), datos.size(), 0};
  ArchivoGif archivo;
  int error = 0;
  archivo.gif = DGifOpen(&lectura, leer_gif, &error);
  if (archivo.gif == nullptr) return fallo_gif(error);
  GifFileType* gif = archivo.gif;

  const uint32_t ancho = static_cast<uint32_t>(gif->SWidth);
  const uint32_t alto = static_cast<uint32_t>(gif->SHeight);
  if (ancho == 0 || alto == 0) return error_de_formato("Gif", "the logical screen has no pixels");
  if (bytes_permitidos(ancho, alto, 4) == 0) return memoria_excedida();

  int transparente = -1;
  if (std::optional<Fallo> fallo = hasta_la_primera_imagen(gif, transparente)) return *fallo;
  if (DGifGetImageDesc(gif) == GIF_ERROR) return fallo_gif(gif->Error);
  const GifImageDesc& marco = gif->Image;
  // Every pixel of the frame is decoded, also those clipped away: a frame
  // that could not itself fit the allowance is refused like a screen.
  if (marco.Width > 0 && marco.Height > 0 && bytes_permitidos(marco.Width, marco.Height, 4) == 0) {
    return memoria_excedida();
  }
  const ColorMapObject* mapa = marco.ColorMap ? marco.ColorMap : gif->SColorMap;

  // RGBA of every index, as four bytes in memory order.
  uint32_t colores[256];
  for (int i = 0; i < 256; ++i) {
    uint8_t rgba[4] = {0, 0, 0, 255};
    if (mapa == nullptr) {
      rgba[0] = rgba[1] = rgba[2] = static_cast<uint8_t>(i);
    } else if (i < mapa->ColorCount) {
      rgba[0] = mapa->Colors[i].Red;
      rgba[1] = mapa->Colors[i].Green;
      rgba[2] = mapa->Colors[i].Blue;
    }
    if (i == transparente) rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    std::memcpy(&colores[i], rgba, 4);
  }

  Resultado<ImagenDecodificada> imagen = reservar_imagen(ancho, alto, Disposicion::Rgba8);
  if (!imagen) return imagen;
  uint8_t* lienzo = imagen->datos.get();
  const int64_t izquierda = marco.Left, arriba = marco.Top;
  const int64_t ancho_marco = std::max(marco.Width, 0), alto_marco = std::max(marco.Height, 0);
  const bool cubre = izquierda == 0 && arriba == 0 && ancho_marco >= ancho && alto_marco >= alto;
  if (!cubre) std::memset(lienzo, 0, imagen->bytes);
  if (ancho_marco == 0 || alto_marco == 0) return imagen;

  // The visible columns of the frame.
  const int64_t x0 = std::min<int64_t>(izquierda, ancho);
  const int64_t x1 = std::min<int64_t>(izquierda + ancho_marco, ancho);
  std::vector<GifPixelType> linea(static_cast<size_t>(ancho_marco));
  // Interlaced frames store rows in four passes.
  static const int inicio_de_pasada[] = {0, 4, 2, 1};
  static const int paso_de_pasada[] = {8, 8, 4, 2};
  const int pasadas = marco.Interlace ? 4 : 1;
  for (int p = 0; p < pasadas; ++p) {
    const int64_t inicio = marco.Interlace ? inicio_de_pasada[p] : 0;
    const int64_t paso = marco.Interlace ? paso_de_pasada[p] : 1;
    for (int64_t y = inicio; y < alto_marco; y += paso) {
      if (DGifGetLine(gif, linea.data(), static_cast<int>(ancho_marco)) == GIF_ERROR) {
        return fallo_gif(gif->Error);
      }
      const int64_t fila = arriba + y;
      if (fila >= alto) continue;
      uint8_t* destino = lienzo + (size_t(fila) * ancho + size_t(x0)) * 4;
      for (int64_t x = x0; x < x1; ++x, destino += 4) {
        std::memcpy(destino, &colores[linea[size_t(x - izquierda)]], 4);
      }
    }
  }
  return imagen;
}

}  // namespace siluverso
