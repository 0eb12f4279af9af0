// A picture file that another process shrinks, rewrites or removes while it
// is being loaded: every load gives the picture or a failure, never a crash
// (a file mapped into memory and cut short would raise SIGBUS).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "imagenes_de_prueba.hpp"
#include "imagenes/cargar_imagen.hpp"

using namespace siluverso;
using prueba::Octetos;

namespace {

TEST(ArchivoCambiante, RecortadoMientrasSeLee) {
  // Noise does not compress: a file of a few megabytes whose decoding
  // takes a while.
  prueba::Png p;
  p.ancho = 1024, p.alto = 1024, p.tipo = PNG_COLOR_TYPE_RGB;
  uint32_t x = 12345;
  for (size_t i = 0; i < size_t(p.ancho) * p.alto * 3; ++i) {
    x = x * 1103515245u + 12345u;
    p.filas.push_back(uint8_t(x >> 23));
  }
  const Octetos png = prueba::codificar_png(p);
  const std::string ruta = ::testing::TempDir() + "cambiante_" + std::to_string(getpid()) + ".png";

  std::atomic<bool> fin{false};
  std::thread otro([&] {
    // Rewrites the file in place, then cuts it at ever other lengths, or
    // removes it, over and over.
    for (size_t vuelta = 0; !fin; ++vuelta) {
      const int fd = open(ruta.c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0) continue;
      size_t hecho = 0;
      while (hecho < png.size()) {
        const ssize_t n = write(fd, png.data() + hecho, png.size() - hecho);
        if (n <= 0) break;
        hecho += size_t(n);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200 * (vuelta % 7)));
      if (vuelta % 5 == 4) {
        unlink(ruta.c_str());
      } else {
        (void)ftruncate(fd, off_t(png.size() * (vuelta % 4) / 4));
      }
      close(fd);
    }
  });

  size_t bien = 0, mal = 0;
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < hasta) {
    const Resultado<ImagenDecodificada> r = cargar_imagen_de_ruta(ruta);
    if (r) {
      ASSERT_EQ(r->ancho, p.ancho);
      ASSERT_EQ(r->alto, p.alto);
      ++bien;
    } else {
      ASSERT_TRUE(std::holds_alternative<ImagenIlegible>(r.fallo()));
      ++mal;
    }
  }
  fin = true;
  otro.join();
  std::filesystem::remove(ruta);
  EXPECT_GT(bien + mal, 10u);
}

}  // namespace
