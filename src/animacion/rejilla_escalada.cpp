#include "animacion/rejilla_escalada.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/colores_de_pixeles.hpp"
#include "core/luz_lineal.hpp"

namespace siluverso {

namespace {

// The cell layout of a mask at `columnas` with `aspecto`, after the grid
// size check that trazar_rejilla makes too.
struct Celdas {
  Geometria g;
  std::vector<std::pair<uint64_t, uint64_t>> columnas_px;
};

Resultado<Celdas> celdas_de(const Mascara& mascara, uint64_t columnas, float aspecto) {
  auto admitida = geometria_admitida(mascara, columnas, aspecto);
  if (!admitida) return std::move(admitida).fallo();
  Celdas c;
  c.g = *admitida;
  c.columnas_px.reserve(columnas);
  for (uint64_t k = 0; k < columnas; ++k) c.columnas_px.push_back(c.g.columnas_px(k));
  return c;
}

// The source columns that the pixels of one cell column copy, as masks over
// the packed source row: the cell's figure pixels in one pixel row of the
// copy are the sum over the masks of valor * popcount(row & mask).  A source
// column copied k times by the cell lies in the mask of valor k.
struct Muestra {
  uint64_t valor = 0;
  uint64_t primera = 0;  // first word of the row it covers
  uint64_t cuantas = 0;  // words it covers
  size_t inicio = 0;     // its words in Muestras::palabras
};
struct Muestras {
  std::vector<Muestra> de;        // the masks of column c: de[desde[c]] to de[desde[c + 1] - 1]
  std::vector<size_t> desde;
  std::vector<uint64_t> palabras;
};

Muestras muestras_de_columnas(const Celdas& celdas, const std::vector<uint64_t>& fx) {
  Muestras r;
  r.desde.push_back(0);
  std::vector<std::pair<uint64_t, uint64_t>> veces;  // (times, source column)
  std::vector<uint64_t> origen;
  for (const auto& [x0, x1] : celdas.columnas_px) {
    origen.clear();
    for (uint64_t x = x0; x < x1; ++x) {
      if (fx[x] != sin_fuente) origen.push_back(fx[x]);
    }
    std::sort(origen.begin(), origen.end());
    veces.clear();
    for (size_t i = 0; i < origen.size();) {
      size_t j = i;
      while (j < origen.size() && origen[j] == origen[i]) ++j;
      veces.push_back({j - i, origen[i]});
      i = j;
    }
    std::sort(veces.begin(), veces.end());
    for (size_t i = 0; i < veces.size();) {
      size_t j = i;
      while (j < veces.size() && veces[j].first == veces[i].first) ++j;
      Muestra m;
      m.valor = veces[i].first;
      m.primera = veces[i].second / 64;
      m.cuantas = veces[j - 1].second / 64 - m.primera + 1;
      m.inicio = r.palabras.size();
      r.palabras.resize(r.palabras.size() + m.cuantas, 0);
      for (size_t k = i; k < j; ++k) {
        const uint64_t col = veces[k].second;
        r.palabras[m.inicio + col / 64 - m.primera] |= uint64_t(1) << (col % 64);
      }
      r.de.push_back(m);
      i = j;
    }
    r.desde.push_back(r.de.size());
  }
  return r;
}

// Counting bits is most of the work of a scaled grid: where the processor
// has an instruction for it, a copy of this function uses it.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define CON_POPCNT __attribute__((target_clones("popcnt", "default")))
#else
#define CON_POPCNT
#endif

// The figure pixels of every cell column in one pixel row of the copy,
// from the packed source row it copies.
CON_POPCNT void contar_en_fila(const uint64_t* fila, const Muestras& muestras, uint64_t* de_fila) {
  const size_t columnas = muestras.desde.size() - 1;
  for (size_t c = 0; c < columnas; ++c) {
    uint64_t n = 0;
    for (size_t k = muestras.desde[c]; k < muestras.desde[c + 1]; ++k) {
      const Muestra& mu = muestras.de[k];
      const uint64_t* mascara = muestras.palabras.data() + mu.inicio;
      const uint64_t* palabras = fila + mu.primera;
      uint64_t unos = 0;
      for (uint64_t w = 0; w < mu.cuantas; ++w) unos += uint64_t(std::popcount(palabras[w] & mascara[w]));
      n += mu.valor * unos;
    }
    de_fila[c] = n;
  }
}

}  // namespace

FiguraEnBits figura_en_bits(const Mascara& mascara) {
  FiguraEnBits r;
  if (!tiene_pixeles(mascara)) return r;
  r.palabras_por_fila = (mascara.ancho_px + 63) / 64;
  r.palabras.assign(r.palabras_por_fila * mascara.alto_px, 0);
  for (uint64_t y = 0; y < mascara.alto_px; ++y) {
    const uint8_t* fila = mascara.figura.data() + y * mascara.ancho_px;
    uint64_t* destino = r.palabras.data() + y * r.palabras_por_fila;
    uint64_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight 0/1 bytes at a time: the product gathers byte i's low bit
      // into bit 56 + i, with no carries between the partial products.
      for (; x + 8 <= mascara.ancho_px; x += 8) {
        uint64_t v;
        std::memcpy(&v, fila + x, 8);
        v &= 0x0101010101010101u;
        destino[x / 64] |= ((v * 0x0102040810204080u) >> 56) << (x % 64);
      }
    }
    for (; x < mascara.ancho_px; ++x) destino[x / 64] |= uint64_t(fila[x] & 1) << (x % 64);
  }
  return r;
}

Resultado<Rejilla> rejilla_escalada(const Silueta& silueta, const FiguraEnBits& bits,
                                    float escala, uint64_t columnas) {
  const Mascara& m = silueta.mascara;
  auto celdas = celdas_de(m, columnas, silueta.aspecto);
  if (!celdas) return std::move(celdas).fallo();
  const Geometria& g = celdas->g;

  Rejilla r = rejilla_en_blanco<Rejilla>(g.filas, columnas);
  if (columnas == 0 || !tiene_pixeles(m) || bits.palabras_por_fila != (m.ancho_px + 63) / 64 ||
      bits.palabras.size() != bits.palabras_por_fila * m.alto_px) {
    return r;
  }

  const std::vector<uint64_t> fy = fuentes_de_eje(m.alto_px, escala);
  const Muestras muestras = muestras_de_columnas(*celdas, fuentes_de_eje(m.ancho_px, escala));

  // Figure pixels of each cell column in a pixel row of the copy taken from
  // one source row; consecutive pixel rows of the copy often share one.
  std::vector<uint64_t> de_fila(columnas, 0);
  uint64_t fila_hecha = UINT64_MAX;
  auto contar_fila = [&](uint64_t fila) {
    if (fila == fila_hecha) return;
    fila_hecha = fila;
    contar_en_fila(bits.palabras.data() + fila * bits.palabras_por_fila, muestras, de_fila.data());
  };

  std::vector<uint64_t> figura(columnas);
  for (uint64_t fila = 0; fila < g.filas; ++fila) {
    const auto [y0, y1] = g.filas_px(fila);
    std::fill(figura.begin(), figura.end(), 0);
    for (uint64_t y = y0; y < y1; ++y) {
      if (fy[y] == sin_fuente) continue;
      contar_fila(fy[y]);
      for (uint64_t c = 0; c < columnas; ++c) figura[c] += de_fila[c];
    }
    uint8_t* salida = r.celdas.data() + fila * columnas;
    for (uint64_t c = 0; c < columnas; ++c) {
      const auto [x0, x1] = celdas->columnas_px[c];
      const uint64_t pixeles = (y1 - y0) * (x1 - x0);
      salida[c] = 2 * figura[c] >= pixeles ? 1 : 0;
    }
  }
  return r;
}

namespace {

Resultado<RejillaColores> colores_escalados_desde(const Silueta& silueta,
                                                  const ImagenDecodificada* imagen, float escala,
                                                  uint64_t columnas) {
  const Mascara& m = silueta.mascara;
  auto celdas = celdas_de(m, columnas, silueta.aspecto);
  if (!celdas) return std::move(celdas).fallo();
  const Geometria& g = celdas->g;

  RejillaColores r = rejilla_en_blanco<RejillaColores>(g.filas, columnas);
  if (columnas == 0 || !tiene_pixeles(m)) return r;

  const std::vector<uint64_t> fx = fuentes_de_eje(m.ancho_px, escala);
  const std::vector<uint64_t> fy = fuentes_de_eje(m.alto_px, escala);
  const float* lineal = tabla_lineal();

  // The source columns of each cell column's pixels that fall inside, left
  // to right.
  std::vector<uint64_t> origen;
  std::vector<size_t> desde = {0};
  for (const auto& [x0, x1] : celdas->columnas_px) {
    for (uint64_t x = x0; x < x1; ++x) {
      if (fx[x] != sin_fuente) origen.push_back(fx[x]);
    }
    desde.push_back(origen.size());
  }

  // Without the pixel colours every cell stays black.
  con_colores_de_pixeles(m, imagen, [&](const auto& filas_de_colores) {
    for (uint64_t fila = 0; fila < g.filas; ++fila) {
      const auto [y0, y1] = g.filas_px(fila);
      for (uint64_t c = 0; c < columnas; ++c) {
        // The figure pixels of the cell in the copy, row by row and left to
        // right, summed in linear light in that order.
        float rojo = 0.0f, verde = 0.0f, azul = 0.0f;
        uint32_t cuenta = 0;
        for (uint64_t y = y0; y < y1; ++y) {
          if (fy[y] == sin_fuente) continue;
          const uint8_t* figura = m.figura.data() + fy[y] * m.ancho_px;
          const auto colores = filas_de_colores(fy[y]);
          for (size_t k = desde[c]; k < desde[c + 1]; ++k) {
            if (!figura[origen[k]]) continue;
            const Rgb px = colores[origen[k]];
            rojo += lineal[px.r];
            verde += lineal[px.g];
            azul += lineal[px.b];
            ++cuenta;
          }
        }
        const float n = float(cuenta == 0 ? 1 : cuenta);
        r.celdas[fila * columnas + c] =
            Rgb{byte_de_la_media(rojo, n), byte_de_la_media(verde, n), byte_de_la_media(azul, n)};
      }
    }
  });
  return r;
}

}  // namespace

Resultado<RejillaColores> colores_escalados(const Silueta& silueta, float escala,
                                            uint64_t columnas) {
  return colores_escalados_desde(silueta, nullptr, escala, columnas);
}

Resultado<RejillaColores> colores_escalados(const Silueta& silueta,
                                            const ImagenDecodificada& imagen, float escala,
                                            uint64_t columnas) {
  return colores_escalados_desde(silueta, &imagen, escala, columnas);
}

}  // namespace siluverso
