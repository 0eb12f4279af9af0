#pragma once
// The process's own standard streams (file descriptors 1 and 2).
//
// Standard output is line-buffered behind a lock that the owning thread may
// take again; standard error is unbuffered.  Errors are returned as the text
// of the failure ("{description} (os error {n})", or the layer's own message
// such as "failed to write whole buffer").
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace siluverso {

class SalidaEstandar {
 public:
  // Writes the bytes; complete lines reach the descriptor at once.
  std::optional<std::string> escribir(std::string_view bytes);
  std::optional<std::string> vaciar();
  std::recursive_mutex& cerrojo() { return cerrojo_; }

 private:
  std::recursive_mutex cerrojo_;
  std::string pendiente_;
};

// The one writer of file descriptor 1 for the process.
SalidaEstandar& salida_estandar();
// Writes straight to file descriptor 2.
std::optional<std::string> escribir_error_estandar(std::string_view bytes);

}  // namespace siluverso
