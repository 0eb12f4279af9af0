// Standard output left non-blocking by another program (a terminal or pipe
// shared with it): a full pipe makes the writer wait, as a blocking
// descriptor would, instead of failing with "Resource temporarily
// unavailable" in the middle of a frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "captura.hpp"
#include "terminal/salida.hpp"

namespace siluverso {
namespace {

TEST(SalidaNoBloqueante, EsperaAQueElLectorAvance) {
  int tubo[2];
  ASSERT_EQ(pipe(tubo), 0);
  ASSERT_EQ(fcntl(tubo[1], F_SETFL, fcntl(tubo[1], F_GETFL) | O_NONBLOCK), 0);
  std::string leido;
  std::thread lector([&] {
    char bloque[4096];
    ssize_t n;
    // A slow reader: the pipe fills up many times over.
    while ((n = read(tubo[0], bloque, sizeof bloque)) > 0) {
      leido.append(bloque, size_t(n));
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  std::string texto;
  for (int i = 0; i < 100000; ++i) texto += "linea " + std::to_string(i) + "\n";
  std::optional<std::string> error, vaciado;
  prueba::con_descriptor(1, tubo[1], [&] {
    error = salida_estandar().escribir(texto);
    vaciado = salida_estandar().vaciar();
    return 0;
  });
  lector.join();
  close(tubo[0]);
  EXPECT_FALSE(error) << *error;
  EXPECT_FALSE(vaciado);
  EXPECT_EQ(leido, texto);
}

}  // namespace
}  // namespace siluverso
