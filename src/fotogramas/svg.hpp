#pragma once
// The one-line SVG document of one or more frames.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/fallo.hpp"
#include "core/rgb.hpp"

namespace siluverso {

struct OpcionesSvg {
  std::vector<Rgb> colores = {Rgb{255, 45, 85}, Rgb{180, 77, 255}};
  std::optional<Rgb> fondo;
  float intervalo = 0.08f;
  float tamano = 14.0f;
  float aspecto = 2.0f;
};

Resultado<std::string> svg_de_fotogramas(std::span<const std::string> fotogramas,
                                         const OpcionesSvg& opciones);

}  // namespace siluverso
