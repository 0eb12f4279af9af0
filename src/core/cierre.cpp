// The closing of a mask: a dilation and then an erosion, each one pass along
// the rows and one along the columns, every pass counting the set pixels of
// each window from the prefix counts of its line.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/pasos_de_silueta.hpp"
#include "core/silueta.hpp"

namespace siluverso {

namespace {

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

}  // namespace siluverso
