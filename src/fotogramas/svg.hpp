#pragma once
// The one-line SVG document of one or more frames.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/fallo.hpp"
#include "core/opciones.hpp"
#include "core/rgb.hpp"

namespace siluverso {

// The seconds per frame of an animated SVG when none is given: the 32-bit
// float nearest 0.08.
inline constexpr float intervalo_svg = 0.08f;

struct OpcionesSvg {
  std::vector<Rgb> colores = {Rgb{255, 45, 85}, Rgb{180, 77, 255}};
  std::optional<Rgb> fondo;
  float intervalo = intervalo_svg;
  float tamano = 14.0f;
  // A character's height over its width, the layout's own by default.
  float aspecto = aspecto_por_defecto;
};

Resultado<std::string> svg_de_fotogramas(std::span<const std::string> fotogramas,
                                         const OpcionesSvg& opciones);

}  // namespace siluverso
