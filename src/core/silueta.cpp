#include "core/silueta.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/diferencias.hpp"
#include "core/memoria.hpp"
#include "core/pixeles.hpp"

namespace siluverso {

namespace {

// Largest sum of three squared differences of bytes: 3 * 255 * 255.
constexpr uint32_t suma_maxima = 3 * 255 * 255;

// The colour distance byte of a sum of squared differences: sqrt(s) * 255 /
// 441.7 in 32-bit float, rounded half away from zero and clamped to a byte.
uint8_t distancia_de_suma(uint32_t s) {
  const float d = std::sqrt(float(s)) * 255.0f / 441.7f;
  return uint8_t(std::clamp(std::round(d), 0.0f, 255.0f));
}

// The distance of every possible sum.  Each step of the formula keeps the
// order of its input, so the table is a staircase: the first sum of each
// distance is found by bisection and the steps are filled in between.
const uint8_t* tabla_de_distancias() {
  static const std::array<uint8_t, suma_maxima + 1> tabla = [] {
    std::array<uint8_t, suma_maxima + 1> t{};
    uint32_t desde = 0;
    for (int v = 0; v <= 255 && desde <= suma_maxima; ++v) {
      // The first sum whose distance is above v (or one past the end).
      uint32_t lo = desde, hi = suma_maxima + 1;
      while (lo < hi) {
        const uint32_t mitad = lo + (hi - lo) / 2;
        if (distancia_de_suma(mitad) > v) {
          hi = mitad;
        } else {
          lo = mitad + 1;
        }
      }
      std::fill(t.begin() + desde, t.begin() + lo, uint8_t(v));
      desde = lo;
    }
    return t;
  }();
  return tabla.data();
}

// The entry at index k of the sorted values counted in a 256-bin histogram.
uint8_t entrada_ordenada(const uint64_t* bins, uint64_t k) {
  uint64_t acumulado = 0;
  for (int v = 0; v < 256; ++v) {
    acumulado += bins[v];
    if (acumulado > k) return uint8_t(v);
  }
  return 255;
}

// Otsu's threshold over a histogram of n distances; ties keep the lowest.
uint8_t umbral_otsu(const uint64_t* bins, uint64_t n) {
  double total = 0.0;
  for (int v = 0; v < 256; ++v) total += double(v) * double(bins[v]);
  const double todos = double(n);
  double w_fondo = 0.0, s_fondo = 0.0, mejor = -1.0;
  uint8_t umbral = 0;
  for (int v = 0; v < 256; ++v) {
    w_fondo += double(bins[v]);
    if (w_fondo == 0.0) continue;
    const double w_figura = todos - w_fondo;
    if (w_figura == 0.0) break;
    s_fondo += double(v) * double(bins[v]);
    const double m_fondo = s_fondo / w_fondo;
    const double m_figura = (total - s_fondo) / w_figura;
    const double puntos = (m_fondo - m_figura) * (m_fondo - m_figura) * (w_figura * w_fondo);
    if (puntos > mejor) {
      mejor = puntos;
      umbral = uint8_t(v);
    }
  }
  return umbral;
}

// Eight bytes read as one word.  On little-endian machines the lowest byte
// of a word is the first in memory; elsewhere the word-at-a-time loops
// below are skipped and bytes are read one by one.
constexpr bool por_palabras = std::endian::native == std::endian::little;
constexpr uint64_t unos_bajos = 0x0101010101010101u;
constexpr uint64_t unos_altos = 0x8080808080808080u;

inline uint64_t palabra(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Calls f(x, y) for the border positions, in order: (x, 0) and (x, h - 1)
// for every x, then (0, y) and (w - 1, y) for every y.
template <class F>
void recorrer_borde(size_t w, size_t h, F&& f) {
  for (size_t x = 0; x < w; ++x) {
    f(x, 0);
    f(x, h - 1);
  }
  for (size_t y = 0; y < h; ++y) {
    f(0, y);
    f(w - 1, y);
  }
}

// Figure bytes from distances: 1 above the threshold t, else 0 (the other
// way round when `fuera` is 1).
void cortar(uint8_t* d, size_t n, uint8_t t, uint8_t fuera) {
  for (size_t i = 0; i < n; ++i) d[i] = uint8_t((d[i] > t) ^ fuera);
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
  auto pixel = [&](size_t x, size_t y) { return L::leer(datos + (y * w + x) * L::bpp); };
  const size_t bytes_por_fila = w * L::bpp;

  // Background colour: the upper middle value of each channel over the
  // k = 2w + 2h border samples (corners and thin pictures count repeatedly).
  const uint64_t k = 2 * uint64_t(w) + 2 * uint64_t(h);
  uint64_t rojos[256] = {}, verdes[256] = {}, azules[256] = {};
  recorrer_borde(w, h, [&](size_t x, size_t y) {
    const pixel::Rgba8 p = pixel(x, y);
    ++rojos[p.r];
    ++verdes[p.g];
    ++azules[p.b];
  });
  const int r0 = entrada_ordenada(rojos, k / 2);
  const int g0 = entrada_ordenada(verdes, k / 2);
  const int b0 = entrada_ordenada(azules, k / 2);

  const uint8_t* distancia = tabla_de_distancias();
  auto distancia_de = [&](const pixel::Rgba8& p) {
    const int dr = int(p.r) - r0, dg = int(p.g) - g0, db = int(p.b) - b0;
    return distancia[uint32_t(dr * dr + dg * dg + db * db)];
  };
  std::vector<uint8_t> fila(w);
  std::vector<uint32_t> sumas(w);

  // With a given threshold t the cut needs no distances: a distance above
  // t is a sum of squares of at least `corte`, the first whose distance is
  // above t (none when t is 255).
  const uint32_t corte =
      umbral ? uint32_t(std::upper_bound(distancia, distancia + suma_maxima + 1, *umbral) -
                        distancia)
             : suma_maxima + 1;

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
  const Fondo fondo{r0, g0, b0};
  bool transparente = false;
  for (size_t y = 0; y < h; ++y) {
    const uint32_t* s = sumas.data();
    uint8_t* f = fila.data();
    if (!diferencias_de_fila<L>(datos + y * bytes_por_fila, w, fondo, sumas.data())) {
      transparente = true;
      break;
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

  if (transparente) {
    // The figure is every pixel with alpha 128 or more.
    figura.clear();
    for (size_t y = 0; y < h; ++y) {
      const uint8_t* p = datos + y * bytes_por_fila;
      for (size_t x = 0; x < w; ++x, p += L::bpp) fila[x] = L::leer(p).a >= 128;
      figura.insert(figura.end(), fila.begin(), fila.end());
    }
    return std::nullopt;
  }

  if (umbral) return std::nullopt;  // already cut

  // Automatic threshold: the smaller of Otsu's threshold and the 99th
  // percentile of the border distances plus 10.
  vaciar_parciales();
  uint64_t borde[256] = {};
  recorrer_borde(w, h, [&](size_t x, size_t y) { ++borde[distancia_de(pixel(x, y))]; });
  const uint8_t percentil = entrada_ordenada(borde, k * 99 / 100);
  const uint8_t p10 = uint8_t(std::min(int(percentil) + 10, 255));
  return std::min(p10, umbral_otsu(bins, n));
}

// The counts of a closing window: the pixel stays set after a dilation when
// any pixel of its window is set, after an erosion when all of them are.
inline uint8_t resultado_de_ventana(uint64_t puestos, uint64_t tamano, bool erosionar) {
  return erosionar ? puestos == tamano : puestos != 0;
}

// The pixels j of a line whose window is cut by neither end are
// [inicio, fin): there lo = j - r and hi = j + r + 1.
struct Centro {
  uint64_t inicio, fin;
};
Centro centro_de_linea(uint64_t largo, uint64_t radio) {
  const uint64_t inicio = std::min(radio, largo);
  const uint64_t fin = largo - 1 > radio ? largo - 1 - radio : 0;
  return {inicio, std::max(inicio, fin)};
}
inline uint64_t ventana_lo(uint64_t j, uint64_t radio) { return j > radio ? j - radio : 0; }
inline uint64_t ventana_hi(uint64_t j, uint64_t largo, uint64_t radio) {
  return largo - 1 - j > radio ? j + radio + 1 : largo;
}

// The prefix counts of one line: P[0] = 0, P[j + 1] = P[j] + pixel j.
template <class T>
void prefijos_de_linea(const uint8_t* linea, uint64_t largo, uint64_t paso_pixel, T* P) {
  uint64_t j = 0;
  P[0] = 0;
  if (por_palabras && paso_pixel == 1) {
    // Eight pixels at once: multiplying a word of 0/1 bytes by 0x0101...01
    // leaves in its byte k the sum of bytes 0 to k.
    if constexpr (sizeof(T) == 1) {
      // Byte counters: add the count so far to all eight bytes, even and
      // odd bytes apart so that no carry crosses into a neighbour.
      constexpr uint64_t pares = 0x00ff00ff00ff00ffu;
      uint64_t base = 0;
      for (; j + 8 <= largo; j += 8) {
        const uint64_t sumas = palabra(linea + j) * unos_bajos;
        const uint64_t b = base * unos_bajos;
        const uint64_t r = (((sumas & pares) + (b & pares)) & pares) |
                           (((sumas & ~pares) + (b & ~pares)) & ~pares);
        std::memcpy(P + j + 1, &r, 8);
        base = (base + (sumas >> 56)) & 0xff;
      }
    } else {
      for (; j + 8 <= largo; j += 8) {
        const uint64_t sumas = palabra(linea + j) * unos_bajos;
        const T base = P[j];
        for (int k = 0; k < 8; ++k) P[j + k + 1] = T(base + ((sumas >> (8 * k)) & 0xff));
      }
    }
  }
  for (; j < largo; ++j) P[j + 1] = T(P[j] + linea[j * paso_pixel]);
}

// One line at a time: prefix counts of the line, then the new values.
template <class T>
void cierre_linea_a_linea(uint8_t* mascara, uint64_t largo, uint64_t lineas, uint64_t radio,
                          uint64_t paso_pixel, uint64_t paso_linea, bool erosionar) {
  std::vector<T> prefijo(largo + 1, 0);
  T* P = prefijo.data();
  const Centro c = centro_de_linea(largo, radio);
  for (uint64_t i = 0; i < lineas; ++i) {
    uint8_t* linea = mascara + i * paso_linea;
    prefijos_de_linea(linea, largo, paso_pixel, P);
    auto borde = [&](uint64_t j) {
      const uint64_t lo = ventana_lo(j, radio), hi = ventana_hi(j, largo, radio);
      linea[j * paso_pixel] = resultado_de_ventana(T(P[hi] - P[lo]), hi - lo, erosionar);
    };
    for (uint64_t j = 0; j < c.inicio; ++j) borde(j);
    if (c.inicio < c.fin) {
      // Here the window is 2r + 1 pixels (r is below half the line, and
      // c.inicio is r): pixel j counts P[j + r + 1] - P[j - r].
      const uint64_t cuantos = c.fin - c.inicio;
      const T* alto = P + c.inicio + radio + 1;
      const T* bajo = P + c.inicio - radio;
      uint8_t* salida = linea + c.inicio * paso_pixel;
      const T lleno = T(2 * radio + 1);
      if (paso_pixel == 1) {
        if (erosionar) {
          for (uint64_t k = 0; k < cuantos; ++k) salida[k] = T(alto[k] - bajo[k]) == lleno;
        } else {
          for (uint64_t k = 0; k < cuantos; ++k) salida[k] = alto[k] != bajo[k];
        }
      } else {
        for (uint64_t k = 0; k < cuantos; ++k)
          salida[k * paso_pixel] = resultado_de_ventana(T(alto[k] - bajo[k]), lleno, erosionar);
      }
    }
    for (uint64_t j = c.fin; j < largo; ++j) borde(j);
  }
}

// A block of neighbouring lines at a time (lines that start one byte apart,
// such as the columns of a mask): the prefix counts of the whole block are
// built walking the lines together, so memory is read along its rows.
template <class T>
void cierre_por_bloques(uint8_t* mascara, uint64_t largo, uint64_t lineas, uint64_t radio,
                        uint64_t paso_pixel, bool erosionar) {
  constexpr uint64_t bloque = 128;
  std::vector<T> prefijo((largo + 1) * bloque, 0);
  const Centro c = centro_de_linea(largo, radio);
  for (uint64_t i0 = 0; i0 < lineas; i0 += bloque) {
    const uint64_t nb = std::min(bloque, lineas - i0);
    uint8_t* base = mascara + i0;
    for (uint64_t j = 0; j < largo; ++j) {
      const T* antes = prefijo.data() + j * bloque;
      T* ahora = prefijo.data() + (j + 1) * bloque;
      const uint8_t* fila = base + j * paso_pixel;
      for (uint64_t b = 0; b < nb; ++b) ahora[b] = T(antes[b] + fila[b]);
    }
    auto escribir = [&](uint64_t j, uint64_t lo, uint64_t hi) {
      const T* arriba = prefijo.data() + hi * bloque;
      const T* abajo = prefijo.data() + lo * bloque;
      uint8_t* fila = base + j * paso_pixel;
      const T tamano = T(hi - lo);
      if (erosionar) {
        for (uint64_t b = 0; b < nb; ++b) fila[b] = T(arriba[b] - abajo[b]) == tamano;
      } else {
        for (uint64_t b = 0; b < nb; ++b) fila[b] = arriba[b] != abajo[b];
      }
    };
    auto en_borde = [&](uint64_t j) {
      escribir(j, ventana_lo(j, radio), ventana_hi(j, largo, radio));
    };
    for (uint64_t j = 0; j < c.inicio; ++j) en_borde(j);
    for (uint64_t j = c.inicio; j < c.fin; ++j) escribir(j, j - radio, j + radio + 1);
    for (uint64_t j = c.fin; j < largo; ++j) en_borde(j);
  }
}

template <class T>
void pasada_con(uint8_t* mascara, uint64_t largo, uint64_t lineas, uint64_t radio,
                uint64_t paso_pixel, uint64_t paso_linea, bool erosionar) {
  // Lines one byte apart that never share a pixel go block by block.
  if (paso_linea == 1 && lineas > 1 && (largo == 1 || paso_pixel >= lineas)) {
    cierre_por_bloques<T>(mascara, largo, lineas, radio, paso_pixel, erosionar);
  } else {
    cierre_linea_a_linea<T>(mascara, largo, lineas, radio, paso_pixel, paso_linea, erosionar);
  }
}

// The first x in [desde, hasta) whose byte is 0, or hasta.
size_t primer_cero(const uint8_t* fila, size_t desde, size_t hasta) {
  size_t x = desde;
  if constexpr (por_palabras) {
    for (; x + 8 <= hasta; x += 8) {
      const uint64_t v = palabra(fila + x);
      // Marks the zero bytes (and possibly bytes above one), so the lowest
      // mark is the first zero byte.
      const uint64_t ceros = (v - unos_bajos) & ~v & unos_altos;
      if (ceros != 0) return x + size_t(std::countr_zero(ceros) >> 3);
    }
  }
  for (; x < hasta; ++x)
    if (fila[x] == 0) return x;
  return hasta;
}

// The first x in [desde, hasta) whose byte is not 0, or hasta.
size_t primer_no_cero(const uint8_t* fila, size_t desde, size_t hasta) {
  size_t x = desde;
  if constexpr (por_palabras) {
    for (; x + 8 <= hasta; x += 8) {
      const uint64_t v = palabra(fila + x);
      if (v != 0) return x + size_t(std::countr_zero(v) >> 3);
    }
  }
  for (; x < hasta; ++x)
    if (fila[x] != 0) return x;
  return hasta;
}

// The start of the run of 0 bytes that ends just before `x`.
size_t inicio_de_ceros(const uint8_t* fila, size_t x) {
  if constexpr (por_palabras) {
    while (x >= 8 && palabra(fila + x - 8) == 0) x -= 8;
  }
  while (x > 0 && fila[x - 1] == 0) --x;
  return x;
}

// Background pixels not reachable from the border through background
// (4-connected) become figure.  A scanline fill with an explicit stack of
// run starts: reached pixels are marked 2 in the mask itself, then every
// byte becomes 1 when unreached and 0 when reached (inverted when
// `invertir`).  When the mask still holds distances to cut at `sin_cortar`,
// each row is cut when the fill first reads it, while it is at hand; a row
// the fill never reads has no reached pixel and becomes all 1.
void rellenar_huecos(uint8_t* figura, size_t w, size_t h, bool invertir,
                     std::optional<uint8_t> sin_cortar) {
  constexpr uint8_t alcanzado = 2;
  std::vector<uint8_t> cortada(sin_cortar ? h : 0, 0);
  auto preparar = [&](size_t y) {
    if (sin_cortar && !cortada[y]) {
      cortar(figura + y * w, w, *sin_cortar, 0);
      cortada[y] = 1;
    }
  };
  std::vector<size_t> pendientes;
  auto inundar_desde = [&](size_t x0, size_t y0) {
    const uint8_t v = figura[y0 * w + x0];
    if (sin_cortar && !cortada[y0]) {
      if (v > *sin_cortar) return;  // a figure pixel: the row waits
      preparar(y0);
    } else if (v != 0) {
      return;
    }
    pendientes.push_back(y0 * w + x0);
    while (!pendientes.empty()) {
      const size_t i = pendientes.back();
      pendientes.pop_back();
      if (figura[i] != 0) continue;
      const size_t y = i / w;
      uint8_t* fila = figura + y * w;
      // The whole background run [izq, der) through the pixel.
      const size_t izq = inicio_de_ceros(fila, i - y * w);
      const size_t der = primer_no_cero(fila, i - y * w, w);
      std::memset(fila + izq, alcanzado, der - izq);
      // The start of every background run of the rows above and below
      // that touches it.
      auto vecina = [&](uint8_t* otra) {
        for (size_t x = izq; x < der;) {
          x = primer_cero(otra, x, der);
          if (x == der) break;
          pendientes.push_back(size_t(otra - figura) + x);
          x = primer_no_cero(otra, x, der);
        }
      };
      if (y > 0) {
        preparar(y - 1);
        vecina(fila - w);
      }
      if (y + 1 < h) {
        preparar(y + 1);
        vecina(fila + w);
      }
    }
  };
  recorrer_borde(w, h, inundar_desde);
  const uint8_t fuera = invertir ? 1 : 0;
  for (size_t y = 0; y < h; ++y) {
    uint8_t* fila = figura + y * w;
    if (sin_cortar && !cortada[y]) {
      std::memset(fila, 1 ^ fuera, w);
      continue;
    }
    // Reached pixels are the only ones above 1: they become 0, the others 1.
    cortar(fila, w, alcanzado - 1, uint8_t(fuera ^ 1));
  }
}

}  // namespace

void pasada_de_cierre(uint8_t* mascara, uint64_t largo, uint64_t lineas, uint64_t radio,
                      uint64_t paso_pixel, uint64_t paso_linea, bool erosionar) {
  if (largo == 0 || lineas == 0) return;
  // Only differences of prefix counts over one window are used, and no
  // window holds more than `ventana` pixels: counters that wrap around
  // beyond that still give every such difference exactly.
  const uint64_t ventana = radio >= largo ? largo : std::min(largo, 2 * radio + 1);
  if (ventana < (uint64_t(1) << 8)) {
    pasada_con<uint8_t>(mascara, largo, lineas, radio, paso_pixel, paso_linea, erosionar);
  } else if (ventana < (uint64_t(1) << 16)) {
    pasada_con<uint16_t>(mascara, largo, lineas, radio, paso_pixel, paso_linea, erosionar);
  } else if (ventana < (uint64_t(1) << 32)) {
    pasada_con<uint32_t>(mascara, largo, lineas, radio, paso_pixel, paso_linea, erosionar);
  } else {
    pasada_con<uint64_t>(mascara, largo, lineas, radio, paso_pixel, paso_linea, erosionar);
  }
}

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
