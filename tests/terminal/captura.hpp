#pragma once
// Test helpers: file descriptor 1 redirected into an in-memory file for the
// life of an object, or a standard descriptor pointed elsewhere for a call.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace siluverso::prueba {

class CapturaDeSalida {
 public:
  CapturaDeSalida() {
    std::fflush(stdout);
    archivo_ = memfd_create("salida", 0);
    guardado_ = dup(1);
    dup2(archivo_, 1);
  }
  ~CapturaDeSalida() { devolver(); }

  // Bytes written to the file so far.
  size_t tamano() const {
    struct stat st;
    fstat(archivo_, &st);
    return static_cast<size_t>(st.st_size);
  }

  // Puts file descriptor 1 back and gives everything that was written.
  std::string terminar() {
    devolver();
    std::string todo(tamano(), '\0');
    size_t hecho = 0;
    while (hecho < todo.size()) {
      ssize_t n = pread(archivo_, todo.data() + hecho, todo.size() - hecho, hecho);
      if (n <= 0) break;
      hecho += static_cast<size_t>(n);
    }
    todo.resize(hecho);
    return todo;
  }

  CapturaDeSalida(const CapturaDeSalida&) = delete;
  CapturaDeSalida& operator=(const CapturaDeSalida&) = delete;

 private:
  void devolver() {
    if (guardado_ < 0) return;
    dup2(guardado_, 1);
    close(guardado_);
    guardado_ = -1;
  }
  int archivo_ = -1;
  int guardado_ = -1;
};

// Runs f with descriptor `fd` (1 or 2) made a copy of `destino`, which is
// closed (-1: with `fd` closed), and gives f's result once `fd` is back.
template <class F>
auto con_descriptor(int fd, int destino, F&& f) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int guardado = dup(fd);
  if (destino < 0) {
    close(fd);
  } else {
    dup2(destino, fd);
    close(destino);
  }
  auto r = f();
  dup2(guardado, fd);
  close(guardado);
  return r;
}

// A pipe whose reading end is already closed: its writing end.
inline int tuberia_sin_lector() {
  int tubo[2];
  if (pipe(tubo) != 0) return -1;
  close(tubo[0]);
  return tubo[1];
}

}  // namespace siluverso::prueba
