#include "core/ancho.hpp"

#include <cstdint>

namespace siluverso {

namespace {

bool es_auto(std::string_view texto) {
  if (texto.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    char c = texto[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != "auto"[i]) return false;
  }
  return true;
}

}  // namespace

Resultado<Ancho> leer_ancho(std::string_view texto) {
  if (es_auto(texto)) return Ancho{Auto{}};
  if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
  if (texto.empty()) return Opcion{regla::ancho_texto};
  uint64_t n = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return Opcion{regla::ancho_texto};
    uint64_t cifra = uint64_t(c - '0');
    if (n > (UINT64_MAX - cifra) / 10) return Opcion{regla::ancho_texto};
    n = n * 10 + cifra;
  }
  return Ancho{Columnas{n}};
}

}  // namespace siluverso
