#pragma once
// The layout options of one drawing, animation or analysis.
#include <cstdint>
#include <optional>
#include <variant>

namespace siluverso {

// The width choice: a number of columns, or the automatic width.
struct Columnas {
  uint64_t n = 60;
  friend bool operator==(const Columnas&, const Columnas&) = default;
};
struct Auto {
  friend bool operator==(const Auto&, const Auto&) = default;
};
using Ancho = std::variant<Columnas, Auto>;

// The spaces mode.
enum class Espacios : uint8_t { Normal = 0, Sin = 1, Todos = 2 };

// Cell height over cell width, unless a call says otherwise.
inline constexpr float aspecto_por_defecto = 2.0f;

struct Opciones {
  Ancho ancho = Columnas{};
  float aspecto = aspecto_por_defecto;
  bool repetir = true;
  Espacios espacios = Espacios::Normal;
  std::optional<uint8_t> umbral;
  bool invertir = false;
  bool huecos = false;
  uint64_t suavizar = 0;
  uint64_t desfase = 0;
  bool color = false;
};

}  // namespace siluverso
