#pragma once
// The drawing core and the automatic width.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fallo.hpp"
#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "core/rejilla.hpp"
#include "core/silueta.hpp"

namespace siluverso {

inline constexpr uint64_t ancho_maximo_auto = 1000;

// The width from 1 to 1000 that holds n letters (bisection), or TextoVacio,
// SinSilueta, NoCabe; the second form counts from the sums of the
// silhouette's mask (see SumasDeColumnas).
Resultado<uint64_t> ancho_automatico(const Silueta& silueta, uint64_t n);
Resultado<uint64_t> ancho_automatico(const Silueta& silueta, const SumasDeColumnas& sumas,
                                     uint64_t n);

Resultado<std::string> componer_dibujo(const ImagenDecodificada& imagen, std::string_view texto,
                                       const Opciones& opciones);

}  // namespace siluverso
