#pragma once
// The figure of a picture, separated from its background.
#include <cstdint>
#include <vector>

#include "core/fallo.hpp"
#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "core/rgb.hpp"

namespace siluverso {

// Row-major pixel mask: pixel (x, y) at index y * ancho_px + x.
struct Mascara {
  std::vector<uint8_t> figura;  // 1 = figure (a letter may go there), 0 = background
  // The colour of every pixel, same indexing, for a mask that is not read
  // along with its picture (a mask made by hand, a scaled copy).
  // silueta_de_imagen leaves it empty: the cell colours of a picture's
  // silhouette read the colours from the picture itself.
  std::vector<Rgb> colores_px;
  uint64_t ancho_px = 0;
  uint64_t alto_px = 0;
};

// Whether the mask has pixels and a figure byte for each of them.
inline bool tiene_pixeles(const Mascara& m) {
  const uint64_t w = m.ancho_px, h = m.alto_px;
  return w != 0 && h != 0 && h <= m.figura.size() / w && m.figura.size() == w * h;
}

struct Silueta {
  Mascara mascara;
  float aspecto = aspecto_por_defecto;  // always positive and finite
};

// Checks the width (Columnas 0) and the aspect, then cuts the figure out of
// the picture.  Reads ancho, aspecto, umbral, invertir, huecos and suavizar.
Resultado<Silueta> silueta_de_imagen(const ImagenDecodificada& imagen, const Opciones& opciones);

// One one-dimensional closing pass over a 0/1 mask, in place.
void pasada_de_cierre(uint8_t* mascara, uint64_t largo, uint64_t lineas, uint64_t radio,
                      uint64_t paso_pixel, uint64_t paso_linea, bool erosionar);

}  // namespace siluverso
