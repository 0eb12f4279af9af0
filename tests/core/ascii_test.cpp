#include "core/ascii.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace siluverso {
namespace {

using namespace std::string_view_literals;

TEST(Ascii, IgualSinMayusculas) {
  struct Caso {
    std::string_view texto;
    std::string_view palabra;
    bool igual;
  };
  for (const Caso& c : {
           Caso{"auto", "auto", true}, Caso{"AuTo", "auto", true}, Caso{"AUTO", "auto", true},
           Caso{"PNG", "png", true}, Caso{"", "", true},
           Caso{"aut", "auto", false}, Caso{"autos", "auto", false},
           Caso{"auto ", "auto", false}, Caso{"auto\0"sv, "auto", false},
           // Only ASCII letters fold: "Á" is not "á", and no byte near a
           // letter folds into one.
           Caso{"\xc3\x81", "\xc3\xa1", false}, Caso{"@", "`", false}, Caso{"[", "{", false},
       }) {
    EXPECT_EQ(igual_sin_mayusculas(c.texto, c.palabra), c.igual) << c.texto << " / " << c.palabra;
  }
}

}  // namespace
}  // namespace siluverso
