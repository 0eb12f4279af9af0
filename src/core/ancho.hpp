#pragma once
// The width text of the Python functions and of the command line.
#include <string_view>

#include "core/fallo.hpp"
#include "core/opciones.hpp"

namespace siluverso {

// "auto" in any ASCII case gives Auto; an optional "+" followed by one or more
// ASCII digits that fit an unsigned 64-bit count gives Columnas (0 included:
// the layout refuses it later).  Anything else, blanks included, fails with
// Opcion regla::ancho_texto.
Resultado<Ancho> leer_ancho(std::string_view texto);

}  // namespace siluverso
