#include "core/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "utf8.hpp"

namespace siluverso {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, SecuenciasBienFormadas) {
  struct Caso {
    std::string_view bytes;
    char32_t cp;
  };
  for (const Caso& c : {Caso{"a"sv, U'a'}, Caso{"\0"sv, U'\0'}, Caso{"\x7f"sv, 0x7F},
                        Caso{"\xc2\x80"sv, 0x80}, Caso{"\xc3\xb1"sv, U'ñ'},
                        Caso{"\xdf\xbf"sv, 0x7FF}, Caso{"\xe0\xa0\x80"sv, 0x800},
                        Caso{"\xed\x9f\xbf"sv, 0xD7FF}, Caso{"\xee\x80\x80"sv, 0xE000},
                        Caso{"\xef\xbf\xbf"sv, 0xFFFF}, Caso{"\xf0\x90\x80\x80"sv, 0x10000},
                        Caso{"\xf0\x9f\x91\x8d"sv, U'👍'}, Caso{"\xf4\x8f\xbf\xbf"sv, 0x10FFFF}}) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const CaracterUtf8 r = leer_utf8(c.bytes, 0);
    EXPECT_EQ(r.largo, c.bytes.size());
    EXPECT_EQ(r.cp, c.cp);
    // The same sequence inside a text, with a byte before and after it.
    const std::string dentro = std::string("x").append(c.bytes).append("y");
    EXPECT_EQ(leer_utf8(dentro, 1).largo, c.bytes.size());
    EXPECT_TRUE(es_utf8(dentro));
  }
}

TEST(Utf8, SecuenciasMalFormadas) {
  for (std::string_view malo : {
           "\x80"sv, "\xbf"sv,                // continuation bytes alone
           "\xc0\x80"sv, "\xc1\xbf"sv,        // overlong two-byte forms
           "\xe0\x9f\xbf"sv,                  // overlong three-byte form
           "\xf0\x8f\xbf\xbf"sv,              // overlong four-byte form
           "\xed\xa0\x80"sv, "\xed\xbf\xbf"sv,  // surrogates
           "\xf4\x90\x80\x80"sv, "\xf5\x80\x80\x80"sv, "\xff"sv, "\xfe"sv,
           "\xc3"sv, "\xe2\x82"sv, "\xf0\x9f\x91"sv,  // cut short
           "\xc3\x28"sv, "\xe2\x28\xa1"sv, "\xf0\x9f\x28\x8d"sv,  // bad continuation
       }) {
    SCOPED_TRACE(testing::PrintToString(std::string(malo)));
    EXPECT_EQ(leer_utf8(malo, 0).largo, 0u);
    EXPECT_FALSE(es_utf8(std::string("ok").append(malo)));
  }
  EXPECT_TRUE(es_utf8(""));
}

// The well-formed sequences are exactly the shortest encodings of the
// scalar values: every scalar value reads back from its encoding, and every
// sequence read is the encoding of the scalar value read (all sequences of
// up to three bytes, and four-byte ones around the continuation range).
TEST(Utf8, SoloLasCodificacionesDeValoresEscalares) {
  const auto escalar = [](char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); };
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (!escalar(cp)) continue;
    const std::string bytes = prueba::u8(cp);
    const CaracterUtf8 r = leer_utf8(bytes, 0);
    ASSERT_EQ(r.largo, bytes.size()) << uint32_t(cp);
    ASSERT_EQ(r.cp, cp);
  }
  uint64_t leidas = 0;
  const auto comprobar = [&](const std::string& bytes) {
    const CaracterUtf8 r = leer_utf8(bytes, 0);
    if (r.largo == 0) return;
    ++leidas;
    ASSERT_TRUE(escalar(r.cp)) << testing::PrintToString(bytes);
    ASSERT_EQ(prueba::u8(r.cp), bytes.substr(0, r.largo)) << testing::PrintToString(bytes);
  };
  std::string bytes;
  for (int b0 = 0; b0 < 256; ++b0) {
    comprobar(std::string(1, char(b0)));
    for (int b1 = 0; b1 < 256; ++b1) {
      comprobar({char(b0), char(b1)});
      for (int b2 = 0; b2 < 256; ++b2) {
        bytes = {char(b0), char(b1), char(b2)};
        comprobar(bytes);
        if (b0 < 0xF0 || (b2 != 0x7F && b2 != 0x80 && b2 != 0xBF && b2 != 0xC0)) continue;
        for (int b3 : {0x00, 0x7F, 0x80, 0xA5, 0xBF, 0xC0, 0xFF}) comprobar(bytes + char(b3));
      }
    }
  }
  EXPECT_GT(leidas, 0u);
}

}  // namespace
}  // namespace siluverso
