/*
 * Tests estrechar_a_float, which narrows a double to the nearest float: values past FLT_MAX still
 * round to it up to the halfway point to 2^128, where they become infinity; tiny values become
 * zero keeping their sign, and NaN stays NaN.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/estrechar.hpp"

using namespace siluverso;

TEST(EstrecharAFloat, CercanoYDesbordes) {
  const double inf = std::numeric_limits<double>::infinity();
  // FLT_MAX is 2^128 - 2^104, so halfway to 2^128 is 2^128 - 2^103; the cases show this tie rounds
  // to infinity.
  const double mitad = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  struct Caso {
    double entrada;
    float salida;
  };
  const Caso casos[] = {
      {2.0, 2.0f},
      {0.08, 0.08f},
      {0.99999999, 1.0f},
      {double(FLT_MAX), FLT_MAX},
      {std::nextafter(double(FLT_MAX), inf), FLT_MAX},
      {std::nextafter(mitad, 0.0), FLT_MAX},
      {mitad, std::numeric_limits<float>::infinity()},
      {1e300, std::numeric_limits<float>::infinity()},
      {-1e300, -std::numeric_limits<float>::infinity()},
      {-std::nextafter(mitad, 0.0), -FLT_MAX},
      {inf, std::numeric_limits<float>::infinity()},
      {-inf, -std::numeric_limits<float>::infinity()},
      {1e-50, 0.0f},
  };
  for (const auto& c : casos) EXPECT_EQ(estrechar_a_float(c.entrada), c.salida) << c.entrada;
  EXPECT_TRUE(std::isnan(estrechar_a_float(std::nan(""))));
  EXPECT_TRUE(std::signbit(estrechar_a_float(-1e-50)));
  EXPECT_EQ(estrechar_a_float(-1e-50), 0.0f);
}
