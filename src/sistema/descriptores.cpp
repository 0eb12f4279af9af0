#include "sistema/descriptores.hpp"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace siluverso {

namespace {

// glibc offers either strerror_r form depending on the feature macros; both
// are handled.
[[maybe_unused]] const char* descripcion(int /*numero*/, char* buf, int resultado) {
  return resultado == 0 ? buf : nullptr;
}
[[maybe_unused]] const char* descripcion(int /*numero*/, char* /*buf*/, const char* resultado) {
  return resultado;
}

// Blocks SIGPIPE on this thread while a write is in flight, so a reader
// that went away gives EPIPE rather than ending the process; a SIGPIPE that
// the write raised is taken back before the old mask returns.
class SinSigpipe {
 public:
  SinSigpipe() {
    sigemptyset(&tuberia_);
    sigaddset(&tuberia_, SIGPIPE);
    sigset_t pendientes;
    sigemptyset(&pendientes);
    ya_pendiente_ = sigpending(&pendientes) == 0 && sigismember(&pendientes, SIGPIPE) == 1;
    activo_ = pthread_sigmask(SIG_BLOCK, &tuberia_, &anterior_) == 0;
  }
  void hubo_epipe() { epipe_ = true; }
  ~SinSigpipe() {
    if (!activo_) return;
    if (epipe_ && !ya_pendiente_) {
      struct timespec cero = {0, 0};
      while (sigtimedwait(&tuberia_, nullptr, &cero) == -1 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
  }
  SinSigpipe(const SinSigpipe&) = delete;
  SinSigpipe& operator=(const SinSigpipe&) = delete;

 private:
  sigset_t tuberia_;
  sigset_t anterior_;
  bool ya_pendiente_ = false;
  bool activo_ = false;
  bool epipe_ = false;
};

// Writes every byte of the pieces to `fd`, resuming after signal
// interruptions and partial writes.
std::optional<std::string> escribir_todo(int fd, struct iovec* piezas, int cuantas) {
  SinSigpipe guarda;
  while (cuantas > 0) {
    if (piezas[0].iov_len == 0) {
      ++piezas;
      --cuantas;
      continue;
    }
    ssize_t n = writev(fd, piezas, cuantas);
    if (n < 0) {
      int e = errno;
      if (e == EINTR) continue;
      if (e == EAGAIN || e == EWOULDBLOCK) {
        // A descriptor that another program left non-blocking (a shared
        // terminal or pipe): wait until it takes more, as a blocking one would.
        struct pollfd listo = {fd, POLLOUT, 0};
        int r;
        while ((r = poll(&listo, 1, -1)) < 0 && errno == EINTR) {
        }
        if (r < 0) return texto_de_errno(errno);
        continue;
      }
      if (e == EPIPE) guarda.hubo_epipe();
      return texto_de_errno(e);
    }
    if (n == 0) return std::string("failed to write whole buffer");
    size_t hecho = static_cast<size_t>(n);
    while (cuantas > 0 && hecho >= piezas[0].iov_len) {
      hecho -= piezas[0].iov_len;
      ++piezas;
      --cuantas;
    }
    if (cuantas > 0) {
      piezas[0].iov_base = static_cast<char*>(piezas[0].iov_base) + hecho;
      piezas[0].iov_len -= hecho;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> escribir_en_descriptor(int fd, std::string_view a, std::string_view b) {
  struct iovec piezas[2];
  piezas[0].iov_base = const_cast<char*>(a.data());
  piezas[0].iov_len = a.size();
  piezas[1].iov_base = const_cast<char*>(b.data());
  piezas[1].iov_len = b.size();
  // writev takes at most SSIZE_MAX bytes at once; larger texts go in parts.
  constexpr size_t tramo = size_t(1) << 30;
  if (a.size() + b.size() <= tramo) return escribir_todo(fd, piezas, 2);
  for (std::string_view parte : {a, b}) {
    while (!parte.empty()) {
      struct iovec una;
      size_t n = parte.size() < tramo ? parte.size() : tramo;
      una.iov_base = const_cast<char*>(parte.data());
      una.iov_len = n;
      if (auto e = escribir_todo(fd, &una, 1)) return e;
      parte.remove_prefix(n);
    }
  }
  return std::nullopt;
}


std::string texto_de_errno(int numero) {
  char buf[256];
  buf[0] = '\0';
  const char* d = descripcion(numero, buf, strerror_r(numero, buf, sizeof buf));
  std::string texto = d != nullptr && d[0] != '\0' ? d : "Unknown error " + std::to_string(numero);
  texto += " (os error ";
  texto += std::to_string(numero);
  texto += ')';
  return texto;
}

}  // namespace siluverso
