#pragma once
// The drawing core and the automatic width.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fallo.hpp"
#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "core/silueta.hpp"

namespace siluverso {

inline constexpr uint64_t ancho_maximo_auto = 1000;

// The width from 1 to 1000 that holds n letters (bisection), or TextoVacio,
// SinSilueta, NoCabe.
Resultado<uint64_t> ancho_automatico(const Silueta& silueta, uint64_t n);

Resultado<std::string> componer_dibujo(const ImagenDecodificada& imagen, std::string_view texto,
                                       const Opciones& opciones);

}  // namespace siluverso
