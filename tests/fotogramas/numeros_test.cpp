/*
 * Tests the two float formatters. num_corto writes the shortest digits that read back to the same
 * float, always in plain notation without an exponent. num_fijo writes a fixed number of decimals,
 * rounded from the float's exact binary value with ties going to even. Infinities keep their sign
 * and NaN is written without one.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fotogramas/numeros.hpp"

using namespace siluverso;

TEST(Numeros, CortoEnNotacionLlana) {
  struct Caso {
    float v;
    const char* texto;
  };
  // 100/3 prints as 33.333332 because that is the float's own shortest form, not the decimal
  // quotient; tiny and huge values are written out in full.
  const Caso casos[] = {
      {14.0f, "14"},
      {17.0f, "17"},
      {12.5f, "12.5"},
      {0.08f, "0.08"},
      {0.1f, "0.1"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {-2.25f, "-2.25"},
      {100.0f / 3.0f, "33.333332"},
      {1e30f, "1000000000000000000000000000000"},
      {1e-45f, "0.000000000000000000000000000000000000000000001"},
      {3.4028235e38f, "340282350000000000000000000000000000000"},
      {1.5e-5f, "0.000015"},
      {123456.7f, "123456.7"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& c : casos) EXPECT_EQ(num_corto(c.v), c.texto) << c.texto;
}

// Stepping by 7919 samples bit patterns from +0 up to just below the infinity pattern, so only
// non-negative finite floats are covered.
TEST(Numeros, CortoLeeDeVueltaElMismoFloat) {
  // Every finite float, sampled across the whole range of bit patterns.
  for (uint32_t bits = 0; bits < 0x7f800000u; bits += 7919) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    std::string s = num_corto(v);
    ASSERT_EQ(s.find_first_of("eE"), std::string::npos) << s;
    float leido = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), leido);
    ASSERT_EQ(r.ec, std::errc()) << s;
    ASSERT_EQ(leido, v) << s;
    // Whole values must print without a decimal point, as 16777216 does.
    if (v == std::floor(v)) {
      ASSERT_EQ(s.find('.'), std::string::npos) << s;
    }
  }
}

TEST(Numeros, FijoRedondeaDesdeElValorExacto) {
  struct Caso {
    float v;
    int decimales;
    const char* texto;
  };
  // 0.125 is an exact tie between 0.12 and 0.13 and goes to the even 2. 1e30f prints its exact
  // stored digits, not 1 followed by zeros.
  const Caso casos[] = {
      {0.08f * 2.0f, 3, "0.160"},
      {0.08f, 3, "0.080"},
      {0.0f, 3, "0.000"},
      {0.0f, 1, "0.0"},
      {100.0f / 3.0f, 4, "33.3333"},
      {100.0f / 2.0f, 4, "50.0000"},
      {1.0f, 3, "1.000"},
      {13.3f, 1, "13.3"},
      {21.0f, 1, "21.0"},
      // Ties to even on the exact binary value.
      {0.125f, 2, "0.12"},
      {0.375f, 2, "0.38"},
      {2.5f, 0, "2"},
      {3.5f, 0, "4"},
      {0.25f, 1, "0.2"},
      // 0.35 and 0.45 are stored just below, 0.15 just above: no tie.
      {0.35f, 1, "0.3"},
      {0.45f, 1, "0.4"},
      {0.15f, 1, "0.2"},
      {-1.25f, 1, "-1.2"},
      {1e30f, 1, "1000000015047466219876688855040.0"},
      {std::numeric_limits<float>::infinity(), 3, "inf"},
      {std::numeric_limits<float>::quiet_NaN(), 4, "NaN"},
  };
  for (const auto& c : casos) EXPECT_EQ(num_fijo(c.v, c.decimales), c.texto) << c.texto;
}
