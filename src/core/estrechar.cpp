#include "core/estrechar.hpp"

#include <cfloat>
#include <cmath>
#include <limits>

namespace siluverso {

float estrechar_a_float(double valor) {
  if (std::isnan(valor)) return std::numeric_limits<float>::quiet_NaN();
  double magnitud = std::fabs(valor);
  if (magnitud > double(FLT_MAX)) {
    // Halfway between FLT_MAX and 2^128 is 2^128 - 2^103; at and above it the
    // rounding (ties to even: FLT_MAX has an odd significand) overflows.
    const double mitad = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    float resultado = magnitud >= mitad ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return std::signbit(valor) ? -resultado : resultado;
  }
  return static_cast<float>(valor);
}

}  // namespace siluverso
