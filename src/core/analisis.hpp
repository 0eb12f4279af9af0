#pragma once
// Measures of a silhouette and the analysis of a picture.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/fallo.hpp"
#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "core/silueta.hpp"

namespace siluverso {

inline constexpr std::array<uint64_t, 7> anchos_fijos = {30, 40, 50, 60, 80, 100, 120};

struct Analisis {
  std::vector<uint64_t> letras_por_fila;
  std::string plantilla;
  uint64_t ancho = 0;
  uint64_t filas = 0;
  uint64_t letras = 0;
  uint64_t tramos = 0;
  uint64_t tramo_min = 0;
  uint64_t tramo_max = 0;
};

// The words that `letras` letter cells hold, roughly: a word and its blank
// take six of them.
inline uint64_t palabras_aprox(uint64_t letras) { return letras / 6; }

struct LetrasDeAncho {
  uint64_t ancho = 0;
  uint64_t filas = 0;
  uint64_t letras = 0;
};

struct Ajuste {
  uint64_t texto_letras = 0;
  std::variant<uint64_t, Fallo> ancho_recomendado;
};

struct Examen {
  Analisis medidas;
  std::vector<LetrasDeAncho> letras_por_ancho;
  std::optional<Ajuste> ajuste;
};

Resultado<Analisis> medir_silueta(const Silueta& silueta, uint64_t ancho);
std::vector<LetrasDeAncho> anchos_alternativos(const Silueta& silueta);
Resultado<Examen> examinar_silueta(const ImagenDecodificada& imagen,
                                   std::optional<std::string_view> texto,
                                   const Opciones& opciones);

}  // namespace siluverso
