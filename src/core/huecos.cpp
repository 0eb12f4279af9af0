// Filling the holes of a figure: the background that cannot be reached from
// the border of the picture becomes figure.
#include <bit>
#include <cstring>
#include <vector>

#include "core/pasos_de_silueta.hpp"

namespace siluverso {

namespace {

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

}  // namespace

// A scanline fill with an explicit stack of run starts: reached pixels are
// marked 2 in the mask itself, then every byte becomes 1 when unreached and
// 0 when reached (inverted when `invertir`).  When the mask still holds
// distances to cut at `sin_cortar`, each row is cut when the fill first
// reads it, while it is at hand; a row the fill never reads has no reached
// pixel and becomes all 1.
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

}  // namespace siluverso
