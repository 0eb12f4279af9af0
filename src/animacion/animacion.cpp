#include "animacion/animacion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <optional>

#include "animacion/rejilla_escalada.hpp"
#include "core/dibujo.hpp"
#include "core/limites.hpp"
#include "core/pintar.hpp"
#include "core/texto.hpp"

namespace siluverso {

namespace {

// Besides its cells, every frame costs some bookkeeping (the records of its
// grids, its offset and scale, its text); it is counted as this many cells.
constexpr uint64_t peso_de_fotograma = 256;

// The cells of one grid of `columnas` over the silhouette, or nothing when
// a single grid is beyond its limit.
std::optional<uint64_t> celdas_por_rejilla(const Silueta& silueta, uint64_t columnas) {
  const auto g = geometria_admitida(silueta.mascara, columnas, silueta.aspecto);
  if (!g) return std::nullopt;
  return g->filas * columnas;
}

// Whether n frames of `celdas` cells each (a colour cell counting three) fit
// the limit of all the grids of one call.
bool caben_los_fotogramas(uint64_t n, uint64_t celdas) {
  const uint64_t por_fotograma = celdas + peso_de_fotograma;
  return n <= limite::celdas_en_total / por_fotograma;
}

// Whether the frames of other scales than 1 (each reads the whole picture
// again) stay within the work bounds.
bool a_tiempo(std::span<const float> escalas, const Mascara& mascara, bool color) {
  std::vector<uint32_t> distintas;
  for (float e : escalas)
    if (e != 1.0f) distintas.push_back(std::bit_cast<uint32_t>(e));
  std::sort(distintas.begin(), distintas.end());
  const uint64_t cuantas =
      uint64_t(std::unique(distintas.begin(), distintas.end()) - distintas.begin());
  const uint64_t pixeles = mascara.ancho_px * mascara.alto_px;
  if (cuantas == 0 || pixeles == 0) return true;
  const uint64_t tope =
      color ? limite::pixeles_de_colores_escalados : limite::pixeles_de_rejillas_escaladas;
  return cuantas <= tope / pixeles;
}

// One grid per scale, in order.  Frames with the same scale get copies of
// one grid, built once by hacer(escala).
template <class G, class Hacer>
Resultado<std::vector<G>> por_escalas(std::span<const float> escalas, Hacer&& hacer) {
  std::vector<size_t> orden(escalas.size());
  std::iota(orden.begin(), orden.end(), size_t(0));
  const auto bits = [&](size_t i) { return std::bit_cast<uint32_t>(escalas[i]); };
  std::stable_sort(orden.begin(), orden.end(),
                   [&](size_t a, size_t b) { return bits(a) < bits(b); });
  std::vector<G> rejillas(escalas.size());
  for (size_t i = 0; i < orden.size();) {
    size_t j = i + 1;
    while (j < orden.size() && bits(orden[j]) == bits(orden[i])) ++j;
    Resultado<G> rejilla = hacer(escalas[orden[i]]);
    if (!rejilla) return std::move(rejilla).fallo();
    for (size_t k = i; k + 1 < j; ++k) rejillas[orden[k]] = *rejilla;
    rejillas[orden[j - 1]] = std::move(*rejilla);
    i = j;
  }
  return rejillas;
}

}  // namespace

uint64_t fotogramas_de_bucle(uint64_t letras_del_ciclo, uint64_t paso, float latido) {
  if (paso == 0) return latido > 0.0f ? 24 : 1;
  uint64_t a = letras_del_ciclo, b = paso;
  while (b != 0) {
    const uint64_t t = a % b;
    a = b;
    b = t;
  }
  // a is gcd(L, paso), at least 1 since paso is not 0.
  return std::clamp<uint64_t>(letras_del_ciclo / a, 1, fotogramas_maximos_de_bucle);
}

float escala_de_latido(uint64_t i, uint64_t n, float latido) {
  const float t = float(i) / float(n);
  const float u = (t - 0.1f) / 0.06f;
  const float a = std::exp(-(u * u));
  const float v = (t - 0.32f) / 0.07f;
  const float b = 0.6f * std::exp(-(v * v));
  const float pulso = b > a ? b : a;
  return 1.0f - (1.0f - pulso) * latido;
}

namespace {

Resultado<std::vector<RejillaColores>> colores_de_fotogramas_desde(
    std::span<const float> escalas, const Silueta& silueta, const ImagenDecodificada* imagen,
    uint64_t columnas) {
  const auto celdas = celdas_por_rejilla(silueta, columnas);
  if (!celdas) return Opcion{regla::rejilla_enorme};
  if (!caben_los_fotogramas(escalas.size(), 3 * *celdas)) return Opcion{regla::fotogramas_enorme};
  return por_escalas<RejillaColores>(escalas, [&](float escala) {
    // A scale of exactly 1 is the silhouette itself.
    if (escala == 1.0f) {
      return imagen ? colores_de_rejilla(silueta.mascara, *imagen, columnas, silueta.aspecto)
                    : colores_de_rejilla(silueta.mascara, columnas, silueta.aspecto);
    }
    return imagen ? colores_escalados(silueta, *imagen, escala, columnas)
                  : colores_escalados(silueta, escala, columnas);
  });
}

}  // namespace

Resultado<std::vector<RejillaColores>> colores_de_fotogramas(std::span<const float> escalas,
                                                             const Silueta& silueta,
                                                             uint64_t columnas) {
  return colores_de_fotogramas_desde(escalas, silueta, nullptr, columnas);
}

Resultado<std::vector<RejillaColores>> colores_de_fotogramas(std::span<const float> escalas,
                                                             const Silueta& silueta,
                                                             const ImagenDecodificada& imagen,
                                                             uint64_t columnas) {
  return colores_de_fotogramas_desde(escalas, silueta, &imagen, columnas);
}

Resultado<std::vector<std::string>> componer_animacion(const ImagenDecodificada& imagen,
                                                       std::string_view texto,
                                                       const Opciones& opciones,
                                                       const OpcionesAnimacion& animacion) {
  const float latido = animacion.latido;
  if (!(latido >= 0.0f && latido < 1.0f)) return Opcion{regla::latido};
  if (animacion.fotogramas && *animacion.fotogramas == 0) return Opcion{regla::fotogramas_cero};

  auto silueta = silueta_de_imagen(imagen, opciones);
  if (!silueta) return std::move(silueta).fallo();
  auto letras = letras_del_texto(texto, opciones.espacios, opciones.repetir);
  if (!letras) return std::move(letras).fallo();

  uint64_t columnas = 0;
  if (const auto* c = std::get_if<Columnas>(&opciones.ancho)) {
    columnas = c->n;
  } else {
    // A dozen grids: counted from the column sums of the mask.
    auto ancho = ancho_automatico(*silueta, sumas_de_columnas(silueta->mascara),
                                  letras->texto_letras);
    if (!ancho) return std::move(ancho).fallo();
    columnas = *ancho;
  }

  const uint64_t n = animacion.fotogramas
                         ? *animacion.fotogramas
                         : fotogramas_de_bucle(letras->cuantas(), animacion.paso, latido);

  // Refuse what cannot fit before building anything per frame.
  const auto celdas = celdas_por_rejilla(*silueta, columnas);
  if (!celdas) return Opcion{regla::rejilla_enorme};
  if (!caben_los_fotogramas(n, (opciones.color ? 4 : 1) * *celdas)) {
    return Opcion{regla::fotogramas_enorme};
  }

  std::vector<float> escalas(n);
  for (uint64_t i = 0; i < n; ++i) escalas[i] = escala_de_latido(i, n, latido);
  if (!a_tiempo(escalas, silueta->mascara, opciones.color)) return Opcion{regla::fotogramas_lentos};

  FiguraEnBits bits;
  if (std::any_of(escalas.begin(), escalas.end(), [](float e) { return e != 1.0f; })) {
    bits = figura_en_bits(silueta->mascara);
  }
  auto rejillas = por_escalas<Rejilla>(escalas, [&](float escala) {
    // A scale of exactly 1 is the silhouette itself.
    return escala == 1.0f ? trazar_rejilla(silueta->mascara, columnas, silueta->aspecto)
                          : rejilla_escalada(*silueta, bits, escala, columnas);
  });
  if (!rejillas) return std::move(rejillas).fallo();

  std::vector<RejillaColores> colores;
  if (opciones.color) {
    auto c = colores_de_fotogramas(escalas, *silueta, imagen, columnas);
    if (!c) return std::move(c).fallo();
    colores = std::move(*c);
  }

  // Unsigned arithmetic: offsets past 2^64 - 1 wrap around.
  std::vector<uint64_t> desfases(n);
  for (uint64_t i = 0; i < n; ++i) desfases[i] = opciones.desfase + animacion.paso * i;

  return pintar_fotogramas(*rejillas, colores, *letras, desfases);
}

}  // namespace siluverso
