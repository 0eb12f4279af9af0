#include "core/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
    const std::string dentro = "x" + std::string(c.bytes) + "y";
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
    EXPECT_FALSE(es_utf8("ok" + std::string(malo)));
  }
  EXPECT_TRUE(es_utf8(""));
}

}  // namespace
}  // namespace siluverso
