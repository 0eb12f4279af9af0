#pragma once
// Rendering of letter grids into frame texts.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/fallo.hpp"
#include "core/rejilla.hpp"
#include "core/texto.hpp"

namespace siluverso {

// One frame text per min(grids, offsets).  SinSilueta when no grid has a
// letter cell; Opcion regla::salida_enorme when the texts together would
// exceed limite::bytes_de_salida.
Resultado<std::vector<std::string>> pintar_fotogramas(std::span<const Rejilla> rejillas,
                                                      std::span<const RejillaColores> colores,
                                                      const Letras& letras,
                                                      std::span<const uint64_t> desfases);

}  // namespace siluverso
