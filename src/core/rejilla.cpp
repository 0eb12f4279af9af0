#include "core/rejilla.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/colores_de_pixeles.hpp"
#include "core/limites.hpp"
#include "core/luz_lineal.hpp"
#include "core/memoria.hpp"

namespace siluverso {

namespace {

constexpr uint64_t maximo = std::numeric_limits<uint64_t>::max();

// The whole part of v as a count: negatives and not-a-number give 0, values
// of 2^64 or more the largest count.
uint64_t suelo(float v) {
  if (!(v >= 0.0f)) return 0;
  if (v >= 18446744073709551616.0f) return maximo;
  return uint64_t(v);
}

// Adds the figure bytes of the pixel rows [y0, y1) column by column.
template <class T>
void sumar_franja(const uint8_t* figura, uint64_t w, uint64_t y0, uint64_t y1, T* suma) {
  std::fill(suma, suma + w, T(0));
  for (uint64_t y = y0; y < y1; ++y) {
    const uint8_t* fila = figura + y * w;
    for (uint64_t x = 0; x < w; ++x) suma[x] = T(suma[x] + fila[x]);
  }
}

// The pixel columns of every cell column, worked out once per grid when
// there are not too many of them, else again for every row.
class RangosDeColumnas {
 public:
  explicit RangosDeColumnas(const Geometria& g) : g_(g) {
    if (g.columnas > (uint64_t(1) << 16)) return;
    rangos_.resize(g.columnas);
    for (uint64_t c = 0; c < g.columnas; ++c) rangos_[c] = g.columnas_px(c);
  }
  std::pair<uint64_t, uint64_t> operator()(uint64_t c) const {
    return rangos_.empty() ? g_.columnas_px(c) : rangos_[c];
  }

 private:
  const Geometria& g_;
  std::vector<std::pair<uint64_t, uint64_t>> rangos_;
};

// One grid row from the column sums of its band of `alto` pixel rows.
template <class T>
void celdas_de_franja(const RangosDeColumnas& rango, uint64_t columnas, const T* suma,
                      uint64_t alto, uint8_t* celdas) {
  for (uint64_t c = 0; c < columnas; ++c) {
    const auto [x0, x1] = rango(c);
    uint64_t figura = 0;
    for (uint64_t x = x0; x < x1; ++x) figura += suma[x];
    const uint64_t pixeles = alto * (x1 - x0);
    // At least half of the cell's pixels are figure: 2F >= P.
    celdas[c] = figura >= pixeles - figura;
  }
}

// The sums of one cell in linear light, and its count of figure pixels.
struct SumaDeColor {
  float rojo = 0.0f, verde = 0.0f, azul = 0.0f;
  uint32_t cuenta = 0;
};

// Adds the figure pixels [x0, x1) of one pixel row to a cell's sums, left
// to right.
template <class Fila>
inline void sumar_tramo(const uint8_t* figura, const Fila& colores, uint64_t x0, uint64_t x1,
                        const float* lineal, float& rojo, float& verde, float& azul,
                        uint32_t& cuenta) {
  for (uint64_t x = x0; x < x1; ++x) {
    if (figura[x] == 0) continue;
    const Rgb c = colores[x];
    rojo += lineal[c.r];
    verde += lineal[c.g];
    azul += lineal[c.b];
    ++cuenta;
  }
}

// Adds to the sums of two cells their figure pixels in the pixel rows
// [y0, y1), row by row and left to right.  The two cells take turns pixel
// by pixel, so that their sums (each waiting on its own previous sum)
// proceed side by side.
template <class Filas>
void sumar_dos_celdas(const Mascara& m, const Filas& filas_de_colores, uint64_t y0, uint64_t y1,
                      std::pair<uint64_t, uint64_t> rango_a, std::pair<uint64_t, uint64_t> rango_b,
                      const float* lineal, SumaDeColor& a, SumaDeColor& b) {
  const uint64_t xa = rango_a.first, xb = rango_b.first;
  const uint64_t comun = std::min(rango_a.second - xa, rango_b.second - xb);
  float ra = a.rojo, va = a.verde, aa = a.azul, rb = b.rojo, vb = b.verde, ab = b.azul;
  uint32_t ca = a.cuenta, cb = b.cuenta;
  for (uint64_t y = y0; y < y1; ++y) {
    const uint8_t* figura = m.figura.data() + y * m.ancho_px;
    const auto colores = filas_de_colores(y);
    for (uint64_t k = 0; k < comun; ++k) {
      if (figura[xa + k] != 0) {
        const Rgb c = colores[xa + k];
        ra += lineal[c.r];
        va += lineal[c.g];
        aa += lineal[c.b];
        ++ca;
      }
      if (figura[xb + k] != 0) {
        const Rgb c = colores[xb + k];
        rb += lineal[c.r];
        vb += lineal[c.g];
        ab += lineal[c.b];
        ++cb;
      }
    }
    sumar_tramo(figura, colores, xa + comun, rango_a.second, lineal, ra, va, aa, ca);
    sumar_tramo(figura, colores, xb + comun, rango_b.second, lineal, rb, vb, ab, cb);
  }
  a = SumaDeColor{ra, va, aa, ca};
  b = SumaDeColor{rb, vb, ab, cb};
}

// The same for a single cell.
template <class Filas>
void sumar_celda(const Mascara& m, const Filas& filas_de_colores, uint64_t y0, uint64_t y1,
                 std::pair<uint64_t, uint64_t> rango, const float* lineal, SumaDeColor& s) {
  for (uint64_t y = y0; y < y1; ++y) {
    sumar_tramo(m.figura.data() + y * m.ancho_px, filas_de_colores(y), rango.first, rango.second,
                lineal, s.rojo, s.verde, s.azul, s.cuenta);
  }
}

// The cell colours of the grid of geometry g, the pixel colours read
// through filas_de_colores (see con_colores_de_pixeles).  Each cell adds its
// figure pixels row by row, top to bottom, and left to right within a row.
// A band of cells whose pixel rows fit in the cache is summed two cells at
// a time over all its rows; a taller band a pixel row at a time, every cell
// taking its part of the row in turn, so that each row is read once.
template <class Filas>
void colorear(const Mascara& mascara, const Geometria& g, const Filas& filas_de_colores,
              RejillaColores& rejilla) {
  const uint64_t columnas = g.columnas;
  const uint64_t w = mascara.ancho_px;
  const float* lineal = tabla_lineal();
  // The distinct pixel columns of the cells, left to right (a cell over
  // the same pixel columns as the cell before it shares its colour), and
  // the first cell of each: at most one entry per pixel column.
  std::vector<std::pair<uint64_t, uint64_t>> rangos;
  std::vector<uint64_t> primera_celda;
  for (uint64_t c = 0; c < columnas; ++c) {
    const auto r = g.columnas_px(c);
    if (!rangos.empty() && rangos.back() == r) continue;
    rangos.push_back(r);
    primera_celda.push_back(c);
  }
  primera_celda.push_back(columnas);
  std::vector<SumaDeColor> sumas(rangos.size());
  constexpr uint64_t bytes_en_cache = uint64_t(1) << 18;

  // Rows over the same pixel rows as the previous row repeat its colours.
  uint64_t antes_y0 = maximo, antes_y1 = maximo;
  for (uint64_t r = 0; r < g.filas; ++r) {
    Rgb* fila = rejilla.celdas.data() + r * columnas;
    const auto [y0, y1] = g.filas_px(r);
    if (y0 == antes_y0 && y1 == antes_y1) {
      std::copy(fila - columnas, fila, fila);
      continue;
    }
    antes_y0 = y0;
    antes_y1 = y1;
    std::fill(sumas.begin(), sumas.end(), SumaDeColor{});
    const bool por_filas = (y1 - y0) > bytes_en_cache / 4 / w;
    for (uint64_t y = y0; y < y1; y = por_filas ? y + 1 : y1) {
      const uint64_t hasta = por_filas ? y + 1 : y1;
      size_t i = 0;
      for (; i + 1 < rangos.size(); i += 2) {
        sumar_dos_celdas(mascara, filas_de_colores, y, hasta, rangos[i], rangos[i + 1], lineal,
                         sumas[i], sumas[i + 1]);
      }
      if (i < rangos.size())
        sumar_celda(mascara, filas_de_colores, y, hasta, rangos[i], lineal, sumas[i]);
    }
    for (size_t k = 0; k < rangos.size(); ++k) {
      const SumaDeColor& s = sumas[k];
      const float media = s.cuenta == 0 ? 1.0f : float(s.cuenta);
      const Rgb color{byte_de_la_media(s.rojo, media), byte_de_la_media(s.verde, media), byte_de_la_media(s.azul, media)};
      std::fill(fila + primera_celda[k], fila + primera_celda[k + 1], color);
    }
  }
}

Resultado<RejillaColores> colores_desde(const Mascara& mascara, const ImagenDecodificada* imagen,
                                        uint64_t columnas, float aspecto) {
  auto admitida = geometria_admitida(mascara, columnas, aspecto);
  if (!admitida) return std::move(admitida).fallo();
  const Geometria& g = *admitida;
  RejillaColores rejilla = rejilla_en_blanco<RejillaColores>(g.filas, columnas);
  // Without pixels, or without their colours, every cell stays black.
  if (columnas == 0 || !tiene_pixeles(mascara)) return rejilla;
  con_colores_de_pixeles(mascara, imagen,
                         [&](const auto& filas) { colorear(mascara, g, filas, rejilla); });
  return rejilla;
}

}  // namespace

Geometria geometria(uint64_t ancho_px, uint64_t alto_px, uint64_t columnas, float aspecto) {
  Geometria g;
  g.ancho_px = ancho_px;
  g.alto_px = alto_px;
  g.columnas = columnas;
  g.cw = float(ancho_px) / float(columnas);
  g.ch = aspecto * g.cw;
  g.filas = std::max<uint64_t>(suelo(std::round(float(alto_px) / g.ch)), 1);
  // Without pixels, or without columns, there is a single row.
  if (ancho_px == 0 || alto_px == 0 || columnas == 0) g.filas = 1;
  return g;
}

Resultado<Geometria> geometria_admitida(const Mascara& mascara, uint64_t columnas, float aspecto) {
  const Geometria g = geometria(mascara.ancho_px, mascara.alto_px, columnas, aspecto);
  // filas * columnas > limite, without computing a product that may wrap.
  if (columnas != 0 && g.filas > limite::celdas_por_rejilla / columnas)
    return Opcion{regla::rejilla_enorme};
  return g;
}

namespace {

// The pixels [p0, p1) of cell i along an axis of `pixeles` pixels whose
// cells are `paso` pixels long: at least one, and never past the edge.
std::pair<uint64_t, uint64_t> pixeles_de_celda(uint64_t i, float paso, uint64_t pixeles) {
  if (pixeles == 0) return {0, 0};
  const uint64_t p0 = std::min(suelo(float(i) * paso), pixeles - 1);
  const uint64_t p1 = std::max(p0 + 1, std::min(suelo(float(i + 1) * paso), pixeles));
  return {p0, p1};
}

}  // namespace

std::pair<uint64_t, uint64_t> Geometria::filas_px(uint64_t r) const {
  return pixeles_de_celda(r, ch, alto_px);
}

std::pair<uint64_t, uint64_t> Geometria::columnas_px(uint64_t c) const {
  return pixeles_de_celda(c, cw, ancho_px);
}

namespace {

// Whether the sums belong to a mask of this size and are complete.
bool sumas_validas(const SumasDeColumnas* sumas, const Mascara& m) {
  return sumas != nullptr && sumas->ancho_px == m.ancho_px && sumas->alto_px == m.alto_px &&
         m.ancho_px != 0 && sumas->sumas.size() / m.ancho_px == m.alto_px + 1 &&
         sumas->sumas.size() % m.ancho_px == 0;
}

Resultado<Rejilla> trazar_desde(const Mascara& mascara, const SumasDeColumnas* sumas,
                                uint64_t columnas, float aspecto) {
  auto admitida = geometria_admitida(mascara, columnas, aspecto);
  if (!admitida) return std::move(admitida).fallo();
  const Geometria& g = *admitida;
  Rejilla rejilla = rejilla_en_blanco<Rejilla>(g.filas, columnas);
  if (columnas == 0 || !tiene_pixeles(mascara)) return rejilla;
  const RangosDeColumnas rango(g);
  if (!sumas_validas(sumas, mascara)) sumas = nullptr;

  const uint64_t w = mascara.ancho_px;
  // Each band of pixel rows is summed column by column once (from the
  // column sums when there are some: the difference of two of their rows);
  // then every cell adds the sums of its pixel columns.  A band equal to
  // the previous one (rows of cells pinned to the bottom, or cells under
  // one pixel high) repeats the previous row.
  std::vector<uint16_t> suma_corta;
  std::vector<uint64_t> suma_larga;
  uint64_t antes_y0 = maximo, antes_y1 = maximo;
  for (uint64_t r = 0; r < g.filas; ++r) {
    uint8_t* fila = rejilla.celdas.data() + r * columnas;
    const auto [y0, y1] = g.filas_px(r);
    if (y0 == antes_y0 && y1 == antes_y1) {
      std::memcpy(fila, fila - columnas, columnas);
      continue;
    }
    antes_y0 = y0;
    antes_y1 = y1;
    if (y1 - y0 <= std::numeric_limits<uint16_t>::max()) {
      suma_corta.resize(w);
      if (sumas) {
        // Counters that wrap around still give every difference over at
        // most 65535 rows exactly.
        const uint16_t* arriba = sumas->sumas.data() + y0 * w;
        const uint16_t* abajo = sumas->sumas.data() + y1 * w;
        for (uint64_t x = 0; x < w; ++x) suma_corta[x] = uint16_t(abajo[x] - arriba[x]);
      } else {
        sumar_franja(mascara.figura.data(), w, y0, y1, suma_corta.data());
      }
      celdas_de_franja(rango, columnas, suma_corta.data(), y1 - y0, fila);
    } else {
      suma_larga.resize(w);
      sumar_franja(mascara.figura.data(), w, y0, y1, suma_larga.data());
      celdas_de_franja(rango, columnas, suma_larga.data(), y1 - y0, fila);
    }
  }
  return rejilla;
}

}  // namespace

Resultado<Rejilla> trazar_rejilla(const Mascara& mascara, uint64_t columnas, float aspecto) {
  return trazar_desde(mascara, nullptr, columnas, aspecto);
}

SumasDeColumnas sumas_de_columnas(const Mascara& mascara) {
  SumasDeColumnas s;
  if (!tiene_pixeles(mascara)) return s;
  const uint64_t w = mascara.ancho_px, h = mascara.alto_px;
  // Not for a mask whose sums would outgrow the allowance of a picture:
  // the grids are then summed from the mask itself.
  if (h + 1 > limite::bytes_de_imagen / sizeof(uint16_t) / w) return s;
  s.ancho_px = w;
  s.alto_px = h;
  s.sumas.reserve((h + 1) * w);
  pedir_paginas_grandes(s.sumas.data(), (h + 1) * w * sizeof(uint16_t));
  s.sumas.resize(w, 0);
  for (uint64_t y = 0; y < h; ++y) {
    const uint8_t* fila = mascara.figura.data() + y * w;
    s.sumas.resize((y + 2) * w);
    const uint16_t* antes = s.sumas.data() + y * w;
    uint16_t* ahora = s.sumas.data() + (y + 1) * w;
    for (uint64_t x = 0; x < w; ++x) ahora[x] = uint16_t(antes[x] + fila[x]);
  }
  return s;
}

Resultado<Rejilla> trazar_rejilla(const Mascara& mascara, const SumasDeColumnas& sumas,
                                  uint64_t columnas, float aspecto) {
  return trazar_desde(mascara, &sumas, columnas, aspecto);
}

Resultado<RejillaColores> colores_de_rejilla(const Mascara& mascara, uint64_t columnas,
                                             float aspecto) {
  return colores_desde(mascara, nullptr, columnas, aspecto);
}

Resultado<RejillaColores> colores_de_rejilla(const Mascara& mascara,
                                             const ImagenDecodificada& imagen, uint64_t columnas,
                                             float aspecto) {
  return colores_desde(mascara, &imagen, columnas, aspecto);
}

Resultado<uint64_t> contar_celdas(const Silueta& silueta, uint64_t columnas) {
  auto rejilla = trazar_rejilla(silueta.mascara, columnas, silueta.aspecto);
  if (!rejilla) return std::move(rejilla).fallo();
  return uint64_t(std::count(rejilla->celdas.begin(), rejilla->celdas.end(), uint8_t(1)));
}

Resultado<uint64_t> contar_celdas(const Silueta& silueta, const SumasDeColumnas& sumas,
                                  uint64_t columnas) {
  auto rejilla = trazar_rejilla(silueta.mascara, sumas, columnas, silueta.aspecto);
  if (!rejilla) return std::move(rejilla).fallo();
  return uint64_t(std::count(rejilla->celdas.begin(), rejilla->celdas.end(), uint8_t(1)));
}

Mascara escalar_silueta(const Silueta& silueta, float escala) {
  const Mascara& origen = silueta.mascara;
  Mascara copia;
  copia.ancho_px = origen.ancho_px;
  copia.alto_px = origen.alto_px;
  if (!tiene_pixeles(origen)) return copia;
  const uint64_t w = origen.ancho_px, h = origen.alto_px, n = w * h;
  const bool con_colores = origen.colores_px.size() == n;

  // The source column of every x and the source row of every y.
  const std::vector<uint64_t> columna = fuentes_de_eje(w, escala);
  const std::vector<uint64_t> fila = fuentes_de_eje(h, escala);

  copia.figura.assign(n, 0);
  if (con_colores) copia.colores_px.assign(n, Rgb{});
  const uint64_t* fuente = columna.data();
  for (uint64_t y = 0; y < h; ++y) {
    if (fila[y] == sin_fuente) continue;  // stays empty and black
    uint8_t* destino = copia.figura.data() + y * w;
    Rgb* destino_colores = con_colores ? copia.colores_px.data() + y * w : nullptr;
    if (y > 0 && fila[y] == fila[y - 1]) {  // the same source row as the row above
      std::memcpy(destino, destino - w, w);
      if (con_colores) std::copy(destino_colores - w, destino_colores, destino_colores);
      continue;
    }
    const uint8_t* figura = origen.figura.data() + fila[y] * w;
    for (uint64_t x = 0; x < w; ++x)
      if (fuente[x] != sin_fuente) destino[x] = figura[fuente[x]];
    if (!con_colores) continue;
    const Rgb* colores = origen.colores_px.data() + fila[y] * w;
    for (uint64_t x = 0; x < w; ++x)
      if (fuente[x] != sin_fuente) destino_colores[x] = colores[fuente[x]];
  }
  return copia;
}

std::vector<uint64_t> fuentes_de_eje(uint64_t largo, float escala) {
  const float centro = float(largo) * 0.5f;
  std::vector<uint64_t> fuente(largo);
  for (uint64_t p = 0; p < largo; ++p) {
    const float s = ((float(p) + 0.5f) - centro) / escala + centro;
    // Outside: negative or not a number, or a whole part of `largo` or more.
    fuente[p] = s >= 0.0f && suelo(s) < largo ? suelo(s) : sin_fuente;
  }
  return fuente;
}

}  // namespace siluverso
