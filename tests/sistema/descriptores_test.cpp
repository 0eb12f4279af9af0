#include "sistema/descriptores.hpp"

#include <errno.h>
#include <gtest/gtest.h>

namespace siluverso {
namespace {

TEST(Descriptores, TextoDeErrno) {
  EXPECT_EQ(texto_de_errno(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(texto_de_errno(EPIPE), "Broken pipe (os error 32)");
}

}  // namespace
}  // namespace siluverso
