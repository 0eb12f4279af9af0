// The threshold that cuts the figure from the background: given, or found
// from the distances of the picture and of its border.
#include <algorithm>

#include "core/pasos_de_silueta.hpp"

namespace siluverso {

namespace {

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

}  // namespace

uint32_t primera_suma_sobre(uint8_t t) {
  const uint8_t* distancia = tabla_de_distancias();
  return uint32_t(std::upper_bound(distancia, distancia + suma_maxima + 1, t) - distancia);
}

uint8_t umbral_automatico(const uint64_t* bins, uint64_t n, const uint64_t* borde, uint64_t k) {
  const uint8_t percentil = entrada_ordenada(borde, k * 99 / 100);
  const uint8_t p10 = uint8_t(std::min(int(percentil) + 10, 255));
  return std::min(p10, umbral_otsu(bins, n));
}

}  // namespace siluverso
