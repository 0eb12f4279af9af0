/*
 * Tests leer_ancho: "auto" in any letter case, or a plain decimal with at most one leading '+',
 * which may carry leading zeros and must fit in 64 bits; anything else fails with one fixed
 * message.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/ancho.hpp"

using namespace siluverso;

TEST(LeerAncho, Aceptados) {
  struct Caso {
    const char* texto;
    Ancho ancho;
  };
  // Zero is accepted here; refusing it is left to later checks. Leading zeros don't count toward
  // overflow, so 41 digits can still give UINT64_MAX.
  const Caso casos[] = {
      {"auto", Auto{}},
      {"AUTO", Auto{}},
      {"aUtO", Auto{}},
      {"80", Columnas{80}},
      {"+80", Columnas{80}},
      {"080", Columnas{80}},
      {"0", Columnas{0}},
      {"+0", Columnas{0}},
      {"18446744073709551615", Columnas{UINT64_MAX}},
      {"00000000000000000000018446744073709551615", Columnas{UINT64_MAX}},
  };
  for (const auto& c : casos) {
    auto r = leer_ancho(c.texto);
    ASSERT_TRUE(r.ok()) << c.texto;
    EXPECT_EQ(*r, c.ancho) << c.texto;
  }
}

TEST(LeerAncho, Rechazados) {
  // Blanks on either side, signs other than one '+', fractions, units, hex and a value one past
  // UINT64_MAX are all refused.
  const char* casos[] = {"",      "+",     "-",        "-1",       "+-1",  "++1",
                         " 60",   "60 ",   "60px",     "6 0",      "1.5",  "auto ",
                         " auto", "autos", "18446744073709551616", "99999999999999999999",
                         "\xd9\xa1", "0x10", "a", "au to"};
  for (const char* texto : casos) {
    auto r = leer_ancho(texto);
    ASSERT_FALSE(r.ok()) << texto;
    EXPECT_EQ(mensaje_de_error(r.fallo()), "opción inválida: ancho debe ser un entero o \"auto\"")
        << texto;
  }
}
