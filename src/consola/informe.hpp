#pragma once
// The Spanish report of an analysis, as the command line prints it.
#include <string>

#include "core/analisis.hpp"

namespace siluverso {

std::string informe_de_analisis(const Examen& examen);

}  // namespace siluverso
