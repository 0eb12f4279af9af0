#pragma once
// Letter grids, cell colours and scaled copies of a silhouette.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/fallo.hpp"
#include "core/imagen.hpp"
#include "core/rgb.hpp"
#include "core/silueta.hpp"

namespace siluverso {

// Rows of letter cells, top to bottom, each of `columnas` cells; a cell is 1
// (a letter goes here) or 0.  There is always at least one row.
struct Rejilla {
  uint64_t filas = 1;
  uint64_t columnas = 0;
  std::vector<uint8_t> celdas;  // filas * columnas, row-major
  uint8_t en(uint64_t f, uint64_t c) const { return celdas[f * columnas + c]; }
};

// One colour per cell, same shape as the Rejilla of the same mask, width and aspect.
struct RejillaColores {
  uint64_t filas = 1;
  uint64_t columnas = 0;
  std::vector<Rgb> celdas;
  const Rgb& en(uint64_t f, uint64_t c) const { return celdas[f * columnas + c]; }
};

// A grid of `filas` x `columnas` cells, every one empty (0, or black).
template <class R>
R rejilla_en_blanco(uint64_t filas, uint64_t columnas) {
  R r;
  r.filas = filas;
  r.columnas = columnas;
  r.celdas.assign(filas * columnas, {});
  return r;
}

// Cell geometry of a mask of W x H pixels at C columns and aspect a.
struct Geometria {
  uint64_t ancho_px = 0;
  uint64_t alto_px = 0;
  uint64_t columnas = 0;
  float cw = 0;  // cell width in pixels
  float ch = 0;  // cell height in pixels
  uint64_t filas = 1;
  // Pixel rows [y0, y1) of row r and pixel columns [x0, x1) of column c.
  std::pair<uint64_t, uint64_t> filas_px(uint64_t r) const;
  std::pair<uint64_t, uint64_t> columnas_px(uint64_t c) const;
};
Geometria geometria(uint64_t ancho_px, uint64_t alto_px, uint64_t columnas, float aspecto);
// The geometry of the grids of a mask, checked before any grid is built:
// more than limite::celdas_por_rejilla cells fail with Opcion
// regla::rejilla_enorme.
Resultado<Geometria> geometria_admitida(const Mascara& mascara, uint64_t columnas, float aspecto);

// The grid size is checked first: more than limite::celdas_por_rejilla cells
// fail with Opcion regla::rejilla_enorme.  Nothing else fails.
Resultado<Rejilla> trazar_rejilla(const Mascara& mascara, uint64_t columnas, float aspecto);

// The figure pixels of every pixel column above every pixel row: entry
// y * ancho_px + x, for y from 0 to alto_px, counts the figure pixels of
// column x in the rows above y, in 16-bit counters that wrap around (only
// differences over at most 65535 rows are read).  Made once, in one pass
// over the mask, where several grids of one mask are built (the automatic
// width, the analysis): a grid then reads two rows of sums per row of cells
// instead of every pixel.  Left empty for a mask without pixels or whose
// sums would outgrow the allowance of a decoded picture.
struct SumasDeColumnas {
  uint64_t ancho_px = 0;
  uint64_t alto_px = 0;
  std::vector<uint16_t> sumas;
};
SumasDeColumnas sumas_de_columnas(const Mascara& mascara);
// The grid of trazar_rejilla(mascara, columnas, aspecto), cell for cell,
// read from the sums of the mask when they are not empty.
Resultado<Rejilla> trazar_rejilla(const Mascara& mascara, const SumasDeColumnas& sumas,
                                  uint64_t columnas, float aspecto);
// The pixel colours come from mascara.colores_px (every cell is black when
// it does not hold one per pixel)...
Resultado<RejillaColores> colores_de_rejilla(const Mascara& mascara, uint64_t columnas,
                                             float aspecto);
// ...or from the decoded picture the mask was cut from, read in place (every
// cell is black when its size is not the mask's).
Resultado<RejillaColores> colores_de_rejilla(const Mascara& mascara,
                                             const ImagenDecodificada& imagen, uint64_t columnas,
                                             float aspecto);
// Letter cells of the silhouette's grid at `columnas` with its own aspect
// (read from the sums of its mask in the second form).
Resultado<uint64_t> contar_celdas(const Silueta& silueta, uint64_t columnas);
Resultado<uint64_t> contar_celdas(const Silueta& silueta, const SumasDeColumnas& sumas,
                                  uint64_t columnas);
// A copy of the mask scaled by `escala` about the picture's centre (the
// colours are scaled too when the silhouette has them).
Mascara escalar_silueta(const Silueta& silueta, float escala);

// Where the pixels of one axis of `largo` pixels come from in a copy scaled
// by `escala` about the centre, for escalar_silueta and for the grids of a
// scaled silhouette built without a copy.  Pixel p of the copy lies at
// ((p + 0.5) - centre) / escala + centre of the source, in floats step by
// step; entry p is the source pixel at the whole part of that position, or
// sin_fuente when it falls outside the source (the pixel is then
// background).  The position along x depends on x alone and along y on y
// alone, so a pixel (x, y) is inside exactly when both of its axes are.
inline constexpr uint64_t sin_fuente = UINT64_MAX;
std::vector<uint64_t> fuentes_de_eje(uint64_t largo, float escala);

}  // namespace siluverso
