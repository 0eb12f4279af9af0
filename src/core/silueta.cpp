// The silhouette of a picture: the figure cut out by alpha or by colour
// against the background, then closed, its holes filled and inverted as
// the options ask.
#include "core/silueta.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include "core/diferencias.hpp"
#include "core/memoria.hpp"
#include "core/pasos_de_silueta.hpp"
#include "core/pixeles.hpp"

namespace siluverso {

namespace {

// The alpha cut: the figure is every pixel with alpha 128 or more.
template <class L>
void cortar_por_alfa(const uint8_t* datos, size_t w, size_t h, std::vector<uint8_t>& fila,
                     std::vector<uint8_t>& figura) {
  const size_t bytes_por_fila = w * L::bpp;
  figura.clear();
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* p = datos + y * bytes_por_fila;
    for (size_t x = 0; x < w; ++x, p += L::bpp) fila[x] = L::leer(p).a >= 128;
    figura.insert(figura.end(), fila.begin(), fila.end());
  }
}

// Cuts the figure out of a picture with at least one pixel, read through
// the reader L: the alpha cut for a picture with any alpha below 250, else
// the colour cut against the background estimated on the border.  Fills
// `figura` with one byte per pixel, a row at a time (written once, never
// zeroed first): 0/1 figure bytes, or, for the automatic threshold, the
// distances, which the threshold returned still has to cut (so that the
// cut can go with the next pass over the mask).
template <class L>
std::optional<uint8_t> cortar_figura(const uint8_t* datos, size_t w, size_t h,
                                     std::optional<uint8_t> umbral, std::vector<uint8_t>& figura) {
  const size_t n = w * h;
  const size_t bytes_por_fila = w * L::bpp;

  const Fondo fondo = fondo_del_borde<L>(datos, w, h);
  const uint8_t* distancia = tabla_de_distancias();
  std::vector<uint8_t> fila(w);
  std::vector<uint32_t> sumas(w);
  const uint32_t corte = umbral ? primera_suma_sobre(*umbral) : suma_maxima + 1;

  // One pass, row by row: transparency test and then either the cut (a
  // given threshold) or the distances (kept in `figura` until the cut) with
  // their histogram, counted in four partial histograms so that runs of
  // equal distances do not wait on one another's counts.
  figura.reserve(n);
  pedir_paginas_grandes(figura.data(), n);
  uint64_t bins[256] = {};
  uint32_t parcial[4][256] = {};
  uint64_t en_parciales = 0;
  auto vaciar_parciales = [&] {
    for (int v = 0; v < 256; ++v) {
      bins[v] += uint64_t(parcial[0][v]) + parcial[1][v] + parcial[2][v] + parcial[3][v];
      parcial[0][v] = parcial[1][v] = parcial[2][v] = parcial[3][v] = 0;
    }
    en_parciales = 0;
  };
  for (size_t y = 0; y < h; ++y) {
    const uint32_t* s = sumas.data();
    uint8_t* f = fila.data();
    if (!diferencias_de_fila<L>(datos + y * bytes_por_fila, w, fondo, sumas.data())) {
      cortar_por_alfa<L>(datos, w, h, fila, figura);
      return std::nullopt;
    }
    if (umbral) {
      for (size_t x = 0; x < w; ++x) f[x] = s[x] >= corte;
    } else {
      // 32-bit partial counts, emptied before they could overflow.
      if (en_parciales + w >= (uint64_t(1) << 32)) vaciar_parciales();
      en_parciales += w;
      size_t x = 0;
      for (; x + 4 <= w; x += 4) {
        const uint8_t d0 = distancia[s[x]], d1 = distancia[s[x + 1]];
        const uint8_t d2 = distancia[s[x + 2]], d3 = distancia[s[x + 3]];
        f[x] = d0;
        f[x + 1] = d1;
        f[x + 2] = d2;
        f[x + 3] = d3;
        ++parcial[0][d0];
        ++parcial[1][d1];
        ++parcial[2][d2];
        ++parcial[3][d3];
      }
      for (; x < w; ++x) ++parcial[0][f[x] = distancia[s[x]]];
    }
    figura.insert(figura.end(), fila.begin(), fila.end());
  }
  if (umbral) return std::nullopt;  // already cut

  // The automatic threshold, from the distances of the picture and those
  // of its border.
  vaciar_parciales();
  uint64_t borde[256] = {};
  recorrer_borde(w, h, [&](size_t x, size_t y) {
    const pixel::Rgba8 p = L::leer(datos + (y * w + x) * L::bpp);
    const int dr = int(p.r) - fondo.r, dg = int(p.g) - fondo.g, db = int(p.b) - fondo.b;
    ++borde[distancia[uint32_t(dr * dr + dg * dg + db * db)]];
  });
  return umbral_automatico(bins, n, borde, muestras_del_borde(w, h));
}

}  // namespace

Resultado<Silueta> silueta_de_imagen(const ImagenDecodificada& imagen, const Opciones& opciones) {
  if (const Columnas* c = std::get_if<Columnas>(&opciones.ancho); c && c->n == 0)
    return Opcion{regla::ancho_cero};
  if (!(opciones.aspecto > 0.0f) || !std::isfinite(opciones.aspecto)) return Opcion{regla::aspecto};

  Silueta silueta;
  silueta.aspecto = opciones.aspecto;
  Mascara& m = silueta.mascara;
  const size_t w = imagen.ancho, h = imagen.alto, n = w * h;
  // A picture without pixels has no border to estimate a background from:
  // its mask stays empty.  (So does a buffer that falls short of its size.)
  if (n == 0 || imagen.datos == nullptr || imagen.bytes < n * bytes_por_pixel(imagen.disposicion)) {
    if (n == 0) {
      m.ancho_px = w;
      m.alto_px = h;
    }
    return silueta;
  }
  m.ancho_px = w;
  m.alto_px = h;

  // The automatic threshold leaves distances to cut at `sin_cortar`; the
  // cut goes with the next pass that reads the whole mask.
  std::optional<uint8_t> sin_cortar = pixel::segun_disposicion(
      imagen.disposicion, [&](auto lector) {
        return cortar_figura<decltype(lector)>(imagen.datos.get(), w, h, opciones.umbral,
                                               m.figura);
      });
  uint8_t* figura = m.figura.data();

  if (const uint64_t r = opciones.suavizar; r != 0) {
    if (sin_cortar) cortar(figura, n, *sin_cortar, 0);
    sin_cortar.reset();
    pasada_de_cierre(figura, w, h, r, 1, w, false);
    pasada_de_cierre(figura, h, w, r, w, 1, false);
    pasada_de_cierre(figura, w, h, r, 1, w, true);
    pasada_de_cierre(figura, h, w, r, w, 1, true);
  }
  if (!opciones.huecos) {
    rellenar_huecos(figura, w, h, opciones.invertir, sin_cortar);
  } else if (sin_cortar) {
    cortar(figura, n, *sin_cortar, opciones.invertir ? 1 : 0);
  } else if (opciones.invertir) {
    for (size_t i = 0; i < n; ++i) figura[i] ^= 1;
  }
  return silueta;
}

}  // namespace siluverso
