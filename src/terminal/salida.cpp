#include "terminal/salida.hpp"

#include "sistema/descriptores.hpp"

namespace siluverso {

namespace {

// A partial line longer than this goes out without waiting for its newline.
constexpr size_t capacidad_de_linea = 8192;

}  // namespace

std::optional<std::string> SalidaEstandar::escribir(std::string_view bytes) {
  std::lock_guard<std::recursive_mutex> guarda(cerrojo_);
  size_t salto = bytes.rfind('\n');
  if (salto == std::string_view::npos) {
    pendiente_.append(bytes);
    if (pendiente_.size() >= capacidad_de_linea) return vaciar();
    return std::nullopt;
  }
  // Everything up to the last newline goes out now, behind what was waiting;
  // the rest waits for its own newline or a flush.
  std::string_view lineas = bytes.substr(0, salto + 1);
  std::string_view resto = bytes.substr(salto + 1);
  std::optional<std::string> error = escribir_en_descriptor(1, pendiente_, lineas);
  pendiente_.clear();
  if (error) return error;
  pendiente_.append(resto);
  if (pendiente_.size() >= capacidad_de_linea) return vaciar();
  return std::nullopt;
}

std::optional<std::string> SalidaEstandar::vaciar() {
  std::lock_guard<std::recursive_mutex> guarda(cerrojo_);
  if (pendiente_.empty()) return std::nullopt;
  std::optional<std::string> error = escribir_en_descriptor(1, pendiente_, {});
  // Bytes that could not be written are dropped: they must not turn up
  // later in the middle of other output.
  pendiente_.clear();
  return error;
}

SalidaEstandar& salida_estandar() {
  static SalidaEstandar salida;
  return salida;
}

std::optional<std::string> escribir_error_estandar(std::string_view bytes) {
  return escribir_en_descriptor(2, bytes, {});
}

}  // namespace siluverso
