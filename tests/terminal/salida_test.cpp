#include "terminal/salida.hpp"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "captura.hpp"

namespace siluverso {
namespace {

TEST(Salida, EsperaElFinDeLineaOElVaciado) {
  prueba::CapturaDeSalida captura;
  SalidaEstandar& salida = salida_estandar();
  ASSERT_FALSE(salida.escribir("abc"));
  EXPECT_EQ(captura.tamano(), 0u);
  ASSERT_FALSE(salida.escribir("d\ne\nf"));
  EXPECT_EQ(captura.tamano(), 7u);  // "abcd\ne\n"
  ASSERT_FALSE(salida.escribir("g"));
  EXPECT_EQ(captura.tamano(), 7u);
  ASSERT_FALSE(salida.vaciar());
  EXPECT_EQ(captura.terminar(), "abcd\ne\nfg");
}

TEST(Salida, UnaLineaLargaSaleSinEsperar) {
  prueba::CapturaDeSalida captura;
  std::string largo(100000, 'x');
  ASSERT_FALSE(salida_estandar().escribir(largo));
  EXPECT_EQ(captura.tamano(), largo.size());
  ASSERT_FALSE(salida_estandar().vaciar());
  EXPECT_EQ(captura.terminar(), largo);
}

TEST(Salida, UnDescriptorCerradoDaSuError) {
  SalidaEstandar& salida = salida_estandar();
  std::optional<std::string> error, vaciado;
  prueba::con_descriptor(1, -1, [&] {
    error = salida.escribir("hola\n");
    // What could not be written is dropped, not kept for a later write.
    vaciado = salida.vaciar();
    return 0;
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "Bad file descriptor (os error 9)");
  EXPECT_FALSE(vaciado);
}

// A reader that went away gives "Broken pipe" instead of a SIGPIPE that
// would end the process, and the thread's signal state is left as it was.
TEST(Salida, UnaTuberiaRotaEsUnError) {
  ASSERT_EQ(signal(SIGPIPE, SIG_DFL) == SIG_ERR, false);
  sigset_t antes;
  pthread_sigmask(SIG_SETMASK, nullptr, &antes);
  std::optional<std::string> error = prueba::con_descriptor(
      1, prueba::tuberia_sin_lector(), [] { return salida_estandar().escribir("hola\n"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "Broken pipe (os error 32)");
  sigset_t pendientes;
  sigpending(&pendientes);
  EXPECT_FALSE(sigismember(&pendientes, SIGPIPE));
  sigset_t despues;
  pthread_sigmask(SIG_SETMASK, nullptr, &despues);
  EXPECT_EQ(sigismember(&despues, SIGPIPE), sigismember(&antes, SIGPIPE));

  std::optional<std::string> error_2 = prueba::con_descriptor(
      2, prueba::tuberia_sin_lector(), [] { return escribir_error_estandar("x"); });
  ASSERT_TRUE(error_2);
  EXPECT_EQ(*error_2, "Broken pipe (os error 32)");
}

}  // namespace
}  // namespace siluverso
