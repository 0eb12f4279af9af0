#pragma once
// The command line: from the arguments after the program name to one order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "animacion/animacion.hpp"
#include "fotogramas/svg.hpp"
#include "core/opciones.hpp"
#include "core/rgb.hpp"

namespace siluverso {

// The seconds per frame when --intervalo is not given: the SVG's default
// widened to 64 bits (0.07999999821186066), for the terminal as for the SVG.
inline constexpr double intervalo_cli = static_cast<double>(intervalo_svg);

struct Reproducir {
  std::optional<uint64_t> veces;
  std::vector<std::string> fotogramas;
  std::vector<Rgb> colores;
  double intervalo = intervalo_cli;
};
struct Mostrar {
  std::string texto;
};
// A non-empty message is an error; the empty one asks for the usage text.
struct Error {
  std::string mensaje;
};
using OrdenCli = std::variant<Reproducir, Mostrar, Error>;

enum class ModoCli { Dibujar, Analizar, Animar };

struct ArgumentosCli {
  ModoCli modo = ModoCli::Dibujar;
  std::optional<std::string> imagen;
  std::optional<std::string> texto;
  std::optional<std::string> archivo;
  Opciones opciones;
  OpcionesAnimacion animacion;
  OpcionesSvg svg;
  std::optional<std::string> texto_colores;
  std::optional<std::string> ruta_svg;
  std::optional<double> intervalo;  // once read, intervalo_cli when not given
  std::optional<uint64_t> veces;
  std::optional<std::string> opcion_de_salida;
  std::optional<std::string> opcion_de_animacion;
};

extern const char* const texto_de_uso;

// `hay_senal`, when given, is asked whenever a signal interrupts the reading
// of the text (standard input or --archivo, which may wait on a terminal or
// a pipe for ever); when it answers true (a signal handler raised), the
// command ends at once with an Error order that the caller discards in
// favour of the raised exception.  Without it the reading goes on.
OrdenCli procesar_argumentos(std::vector<std::string> argumentos,
                             const std::function<bool()>& hay_senal = {});
// The first half of procesar_argumentos: the subcommand, the scan of the
// options and the checks that follow it; the settings, or the order that
// ends the command (an error, or the empty message for the usage text).
std::variant<ArgumentosCli, Error> leer_argumentos(std::vector<std::string> argumentos);
OrdenCli ejecutar_modo(ArgumentosCli argumentos, const std::function<bool()>& hay_senal = {});

}  // namespace siluverso
