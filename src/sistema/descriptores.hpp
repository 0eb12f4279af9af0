#pragma once
// File descriptors and operating-system errors: the one place that opens a
// path, reads a whole descriptor, writes a whole buffer or file, and the one
// text of an error number.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace siluverso {

// Why a path or a descriptor could not be opened or read whole.
struct FalloDeSistema {
  enum class Tipo : uint8_t {
    Numero,        // the system refused: `numero` is the error number
    NombreConNul,  // the path holds a NUL byte, so nothing was opened
    Excedido,      // more bytes than the reading's limit
    Interrumpido,  // a signal interrupted and `hay_senal` answered true
  };
  Tipo tipo = Tipo::Numero;
  int numero = 0;
};

// The failure's text: the error number's, "file name contained an
// unexpected NUL byte", EFBIG's for too many bytes, EINTR's for the signal.
std::string texto_de_fallo(const FalloDeSistema& fallo);

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& otro) noexcept : fd_(otro.fd_) { otro.fd_ = -1; }
  Descriptor& operator=(Descriptor&& otro) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { cerrar(); }

  int fd() const { return fd_; }
  // Closes it now: the error number of a close that failed, else 0.
  int cerrar();

 private:
  int fd_ = -1;
};

struct Abierto {
  Descriptor descriptor;
  std::optional<FalloDeSistema> fallo;
};

// Opens `ruta` with `banderas` (close-on-exec is added; a created file gets
// mode 0666 less the umask).  Opening a named pipe waits for its other end:
// a signal that interrupts the wait asks `hay_senal`, and true ends it; an
// absent `hay_senal` resumes it.
Abierto abrir_archivo(const std::string& ruta, int banderas,
                      const std::function<bool()>& hay_senal = {});

// How a descriptor is read whole.
struct ComoLeer {
  // More bytes than this are refused (Excedido) before they exhaust memory;
  // the room for one byte more is taken, to see them.
  uint64_t limite = 0;
  // A regular file's size is taken first: one above the limit is refused
  // before any byte is read, and the memory is sized to it at once.  The
  // reading goes on to the end whatever that turns out to be: the file may
  // shrink or grow meanwhile.
  bool medir = false;
};

// Bytes read whole into memory that is not cleared beforehand: a picture
// file may be hundreds of megabytes.
struct Contenido {
  std::unique_ptr<uint8_t[]> datos;
  size_t tamano = 0;
};

// Reads `fd` to its end into `destino`, whose old bytes go; after a failure
// it is empty.  The bytes are read straight into it (never mapped: a file
// that another process cuts short must not take this one down).  A signal
// that interrupts a read asks `hay_senal`, and true ends the reading; an
// absent `hay_senal` resumes it.  A descriptor that another program left
// non-blocking is waited for, as a blocking one would be.  An allocation
// that fails throws std::bad_alloc.  The failure, or nothing.
std::optional<FalloDeSistema> leer_descriptor(int fd, const ComoLeer& como, std::string& destino,
                                              const std::function<bool()>& hay_senal = {});
std::optional<FalloDeSistema> leer_descriptor(int fd, const ComoLeer& como, Contenido& destino,
                                              const std::function<bool()>& hay_senal = {});

// Writes every byte of `a` and then of `b` to a descriptor, resuming after
// signal interruptions and partial writes, and waiting on a descriptor that
// another program left non-blocking.  A reader that went away gives EPIPE's
// text, never SIGPIPE.  The failure's text, or nothing.
std::optional<std::string> escribir_en_descriptor(int fd, std::string_view a,
                                                  std::string_view b = {});

// Creates or empties the file and writes all of `datos` into it; a failed
// close (a full disk on a network file system) is a failure too.  The
// failure's text, or nothing.
std::optional<std::string> escribir_archivo(const std::string& ruta, std::string_view datos);

// Text of an operating-system error number: "{description} (os error {n})".
std::string texto_de_errno(int numero);

}  // namespace siluverso
