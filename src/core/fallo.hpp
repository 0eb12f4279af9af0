#pragma once
// The one error type of the layout, animation and SVG code, and its messages.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace siluverso {

// Kinds of image decoder failure.  EntradaSalida is set apart: Python raises
// it as OSError, every other kind as ValueError.
enum class TipoErrorImagen : uint8_t {
  NoSoportado,
  Decodificacion,
  Parametro,
  Limites,
  EntradaSalida,
};

// A decoder failure: its kind and its whole text, as it follows
// "no se pudo leer la imagen: " (for EntradaSalida, "{desc} (os error {n})"
// or the I/O layer's own message).
struct ErrorImagen {
  TipoErrorImagen tipo = TipoErrorImagen::Decodificacion;
  std::string texto;
};

struct ImagenIlegible {
  ErrorImagen error;
};
struct TextoVacio {};
struct SinSilueta {};
struct Opcion {
  const char* regla;  // one of the constants in namespace regla
};
struct NoCabe {
  uint64_t texto_letras = 0;
  uint64_t capacidad = 0;
};

using Fallo = std::variant<ImagenIlegible, TextoVacio, SinSilueta, Opcion, NoCabe>;

// The fixed rule texts of Opcion.
namespace regla {
inline constexpr const char* ancho_cero = "ancho debe ser > 0";
inline constexpr const char* aspecto = "aspecto debe ser > 0";
inline constexpr const char* ancho_texto = "ancho debe ser un entero o \"auto\"";
inline constexpr const char* espacios = "espacios debe ser \"normal\", \"sin\" o \"todos\"";
inline constexpr const char* auto_sin_texto = "ancho=\"auto\" necesita un texto";
inline constexpr const char* latido = "latido debe estar entre 0 y 1";
inline constexpr const char* fotogramas_cero = "fotogramas debe ser > 0";
inline constexpr const char* sin_fotogramas = "no hay fotogramas";
inline constexpr const char* sin_colores = "hace falta al menos un color";
inline constexpr const char* svg_numeros = "intervalo, tamaño y aspecto deben ser > 0";
inline constexpr const char* colores = "los colores van en hexadecimal: #rgb o #rrggbb";
// Resource limits: a request whose grids or output could not fit in memory,
// or whose frames would take far too long to build.
inline constexpr const char* rejilla_enorme =
    "ancho y aspecto piden una rejilla demasiado grande";
inline constexpr const char* salida_enorme = "el resultado no cabe en memoria";
inline constexpr const char* fotogramas_enorme = "demasiados fotogramas para la memoria";
inline constexpr const char* fotogramas_lentos =
    "demasiados fotogramas con latido para una imagen tan grande";
}  // namespace regla

// Appends the message of `fallo` to `destino` (no newline at its end).
void escribir_error(const Fallo& fallo, std::string& destino);

// The message of `fallo` as a new text, exactly as escribir_error writes it.
std::string mensaje_de_error(const Fallo& fallo);

// A value or a Fallo.
template <class T>
class Resultado {
 public:
  Resultado(T valor) : v_(std::in_place_index<0>, std::move(valor)) {}
  Resultado(Fallo fallo) : v_(std::in_place_index<1>, std::move(fallo)) {}
  template <class F>
    requires(std::is_constructible_v<Fallo, F> && !std::is_same_v<std::decay_t<F>, Fallo> &&
             !std::is_constructible_v<T, F>)
  Resultado(F&& f) : v_(std::in_place_index<1>, Fallo(std::forward<F>(f))) {}

  explicit operator bool() const { return v_.index() == 0; }
  bool ok() const { return v_.index() == 0; }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  Fallo& fallo() & { return std::get<1>(v_); }
  const Fallo& fallo() const& { return std::get<1>(v_); }
  Fallo&& fallo() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Fallo> v_;
};

}  // namespace siluverso
