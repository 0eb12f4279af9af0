#pragma once
// Where the cell colours read the colour of a pixel: the decoded picture the
// mask was cut from, read in place through the reader of its layout (no copy
// of its colours is made), or the mask's own colores_px.
#include <cstdint>

#include "core/imagen.hpp"
#include "core/pixeles.hpp"
#include "core/rgb.hpp"
#include "core/silueta.hpp"

namespace siluverso {

// One row of a decoded picture, its pixels indexed from 0.
template <class L>
struct FilaDeImagen {
  const uint8_t* p;
  Rgb operator[](uint64_t x) const {
    const pixel::Rgba8 c = L::leer(p + x * L::bpp);
    return Rgb{c.r, c.g, c.b};
  }
};

// Calls f(filas), where filas(y) is row y of the pixel colours, indexed by x:
// from `imagen` when it is given (it must have the mask's size), else from
// the mask's colores_px.  Returns false, without calling f, when that source
// does not hold a colour for every pixel of the mask.
template <class F>
bool con_colores_de_pixeles(const Mascara& m, const ImagenDecodificada* imagen, F&& f) {
  const uint64_t w = m.ancho_px, h = m.alto_px;
  if (imagen == nullptr) {
    if (w == 0 || h == 0 || m.colores_px.size() / w != h || m.colores_px.size() % w != 0)
      return false;
    const Rgb* colores = m.colores_px.data();
    f([colores, w](uint64_t y) { return colores + y * w; });
    return true;
  }
  if (imagen->ancho != w || imagen->alto != h || imagen->datos == nullptr || w == 0 || h == 0 ||
      imagen->bytes / bytes_por_pixel(imagen->disposicion) / w < h) {
    return false;
  }
  const uint8_t* datos = imagen->datos.get();
  pixel::segun_disposicion(imagen->disposicion, [&](auto lector) {
    using L = decltype(lector);
    f([datos, w](uint64_t y) { return FilaDeImagen<L>{datos + y * w * L::bpp}; });
  });
  return true;
}

}  // namespace siluverso
