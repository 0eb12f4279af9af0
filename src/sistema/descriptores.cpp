#include "sistema/descriptores.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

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

FalloDeSistema fallo_numero(int numero) { return {FalloDeSistema::Tipo::Numero, numero}; }

// Whether a signal that interrupted a call ends it.
bool interrumpe(const std::function<bool()>& hay_senal) { return hay_senal && hay_senal(); }

// Waits until `fd` is ready for `suceso`: 0, or the error number.
int esperar(int fd, short suceso) {
  struct pollfd listo = {fd, suceso, 0};
  int r;
  while ((r = poll(&listo, 1, -1)) < 0 && errno == EINTR) {
  }
  return r < 0 ? errno : 0;
}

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
        if (const int numero = esperar(fd, POLLOUT)) return texto_de_errno(numero);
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

// The two kinds of memory that leer_en reads into.  `preparar(n)` empties
// it and gives room for n bytes; `ampliar(tope)` keeps what was read and
// gives room for at least one byte more, never more than `tope` in all;
// `acabar(n)` keeps the first n bytes read; `vaciar()` lets everything go.

// A text: its room is cleared before it is read into, so it grows 64 KiB at
// a time (as much as one read takes) while its allocation doubles.
struct EnTexto {
  static constexpr size_t trozo = size_t(1) << 16;
  std::string& texto;
  char* datos() { return texto.data(); }
  size_t capacidad() const { return texto.size(); }
  void preparar(size_t n) {
    texto.clear();
    texto.reserve(n);
  }
  void ampliar(size_t tope) { texto.resize(std::min(texto.size() + trozo, tope)); }
  void acabar(size_t n) { texto.resize(n); }
  void vaciar() { std::string().swap(texto); }
};

// Bytes that are not cleared: the room is the whole allocation, which
// doubles.
struct EnContenido {
  Contenido& contenido;
  size_t reservados = 0;
  char* datos() { return reinterpret_cast<char*>(contenido.datos.get()); }
  size_t capacidad() const { return reservados; }
  void preparar(size_t n) {
    contenido = Contenido{};
    contenido.datos.reset(new uint8_t[n]);
    reservados = n;
  }
  void ampliar(size_t tope) {
    const size_t nueva = std::min(2 * reservados, tope);
    std::unique_ptr<uint8_t[]> otros(new uint8_t[nueva]);
    std::memcpy(otros.get(), contenido.datos.get(), reservados);
    contenido.datos = std::move(otros);
    reservados = nueva;
  }
  void acabar(size_t n) { contenido.tamano = n; }
  void vaciar() { contenido = Contenido{}; }
};

// The one reader of a whole descriptor (see leer_descriptor).
template <class Memoria>
std::optional<FalloDeSistema> leer_en(int fd, const ComoLeer& como, Memoria memoria,
                                      const std::function<bool()>& hay_senal) {
  const auto fallido = [&](FalloDeSistema f) {
    memoria.vaciar();
    return f;
  };
  const FalloDeSistema excedido{FalloDeSistema::Tipo::Excedido};
  uint64_t previsto = 0;
  if (como.medir) {
    struct stat estado {};
    if (::fstat(fd, &estado) != 0) return fallido(fallo_numero(errno));
    if (S_ISREG(estado.st_mode) && estado.st_size > 0) previsto = uint64_t(estado.st_size);
    if (previsto > como.limite) return fallido(excedido);
  }
  // The room holds one byte more than expected, so that the end is seen
  // without growing, and at most one byte more than the limit, so that a
  // longer content is seen too.
  constexpr uint64_t minimo = uint64_t(1) << 16;
  const uint64_t tope = como.limite + 1;
  memoria.preparar(size_t(std::min(std::max(previsto + 1, minimo), tope)));
  size_t tamano = 0;
  for (;;) {
    if (tamano == memoria.capacidad()) {
      if (tamano >= tope) return fallido(excedido);
      memoria.ampliar(size_t(tope));
    }
    const ssize_t n = ::read(fd, memoria.datos() + tamano, memoria.capacidad() - tamano);
    if (n < 0) {
      const int numero = errno;
      if (numero == EINTR) {
        if (interrumpe(hay_senal)) return fallido({FalloDeSistema::Tipo::Interrumpido});
        continue;
      }
      if (numero == EAGAIN || numero == EWOULDBLOCK) {
        // Left non-blocking by another program: wait for more, as a
        // blocking descriptor would.
        if (const int espera = esperar(fd, POLLIN)) return fallido(fallo_numero(espera));
        continue;
      }
      return fallido(fallo_numero(numero));
    }
    if (n == 0) break;
    tamano += static_cast<size_t>(n);
  }
  memoria.acabar(tamano);
  return std::nullopt;
}

}  // namespace

std::string texto_de_fallo(const FalloDeSistema& fallo) {
  switch (fallo.tipo) {
    case FalloDeSistema::Tipo::NombreConNul: return "file name contained an unexpected NUL byte";
    case FalloDeSistema::Tipo::Excedido: return texto_de_errno(EFBIG);
    case FalloDeSistema::Tipo::Interrumpido: return texto_de_errno(EINTR);
    case FalloDeSistema::Tipo::Numero: break;
  }
  return texto_de_errno(fallo.numero);
}

Descriptor& Descriptor::operator=(Descriptor&& otro) noexcept {
  if (this != &otro) {
    cerrar();
    fd_ = otro.fd_;
    otro.fd_ = -1;
  }
  return *this;
}

int Descriptor::cerrar() {
  if (fd_ < 0) return 0;
  const int r = ::close(fd_);
  fd_ = -1;
  return r != 0 ? errno : 0;
}

Abierto abrir_archivo(const std::string& ruta, int banderas,
                      const std::function<bool()>& hay_senal) {
  Abierto a;
  if (ruta.find('\0') != std::string::npos) {
    a.fallo = FalloDeSistema{FalloDeSistema::Tipo::NombreConNul};
    return a;
  }
  int fd;
  do {
    fd = ::open(ruta.c_str(), banderas | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && !interrumpe(hay_senal));
  if (fd < 0) {
    a.fallo = errno == EINTR ? FalloDeSistema{FalloDeSistema::Tipo::Interrumpido}
                             : fallo_numero(errno);
    return a;
  }
  a.descriptor = Descriptor(fd);
  return a;
}

std::optional<FalloDeSistema> leer_descriptor(int fd, const ComoLeer& como, std::string& destino,
                                              const std::function<bool()>& hay_senal) {
  return leer_en(fd, como, EnTexto{destino}, hay_senal);
}

std::optional<FalloDeSistema> leer_descriptor(int fd, const ComoLeer& como, Contenido& destino,
                                              const std::function<bool()>& hay_senal) {
  return leer_en(fd, como, EnContenido{destino}, hay_senal);
}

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

std::optional<std::string> escribir_archivo(const std::string& ruta, std::string_view datos) {
  Abierto archivo = abrir_archivo(ruta, O_WRONLY | O_CREAT | O_TRUNC);
  if (archivo.fallo) return texto_de_fallo(*archivo.fallo);
  std::optional<std::string> error = escribir_en_descriptor(archivo.descriptor.fd(), datos);
  const int numero = archivo.descriptor.cerrar();
  if (numero != 0 && !error && numero != EINTR) error = texto_de_errno(numero);
  return error;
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
