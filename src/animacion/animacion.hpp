#pragma once
// The frames of an animated letter drawing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fallo.hpp"
#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "core/rejilla.hpp"
#include "core/silueta.hpp"

namespace siluverso {

struct OpcionesAnimacion {
  std::optional<uint64_t> fotogramas;
  uint64_t paso = 1;
  float latido = 0.0f;
};

inline constexpr uint64_t fotogramas_maximos_de_bucle = 240;

uint64_t fotogramas_de_bucle(uint64_t letras_del_ciclo, uint64_t paso, float latido);
float escala_de_latido(uint64_t i, uint64_t n, float latido);

// One colour grid per scale, the pixel colours read from the mask's
// colores_px or from the decoded picture the silhouette was cut from.  Fails
// only on the size limits.
Resultado<std::vector<RejillaColores>> colores_de_fotogramas(std::span<const float> escalas,
                                                             const Silueta& silueta,
                                                             uint64_t columnas);
Resultado<std::vector<RejillaColores>> colores_de_fotogramas(std::span<const float> escalas,
                                                             const Silueta& silueta,
                                                             const ImagenDecodificada& imagen,
                                                             uint64_t columnas);

Resultado<std::vector<std::string>> componer_animacion(const ImagenDecodificada& imagen,
                                                       std::string_view texto,
                                                       const Opciones& opciones,
                                                       const OpcionesAnimacion& animacion);

}  // namespace siluverso
