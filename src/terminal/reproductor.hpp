#pragma once
// The terminal player: frames drawn in place, a number of passes or until a
// signal handler raises.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/rgb.hpp"

namespace siluverso {

struct FinDeReproduccion {
  enum class Tipo {
    Bien,           // played to the end
    Intervalo,      // "intervalo debe ser >= 0", nothing written
    EntradaSalida,  // a write or flush failed; `texto` holds its text
    Senal,          // the signal check reported a raised exception (left pending)
    Memoria,        // the prepared frames would exceed the output limit; nothing written
  };
  Tipo tipo = Tipo::Bien;
  std::string texto;
};

// The seconds per frame of the Python function reproducir when none is
// given: the 64-bit float nearest 0.08.
inline constexpr double intervalo_de_reproduccion = 0.08;

// The bookkeeping of one prepared frame besides its text.
inline constexpr uint64_t bytes_por_fotograma = 64;

// The bytes that the frames take once prepared for playing: each coloured,
// with its erase codes and its bookkeeping, and the filling lines they
// share.  The player refuses to prepare more than limite::bytes_de_salida.
uint64_t bytes_preparados(std::span<const std::string> fotogramas, std::span<const Rgb> colores);

// `hay_senal` is asked after every frame's sleep; it returns true when a
// signal handler raised an exception, which then ends the playback.
FinDeReproduccion reproducir_en_terminal(std::span<const std::string> fotogramas,
                                         double intervalo, std::optional<uint64_t> veces,
                                         std::span<const Rgb> colores,
                                         const std::function<bool()>& hay_senal);

}  // namespace siluverso
