#include "terminal/reproductor.hpp"

#include <errno.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "fotogramas/ansi.hpp"
#include "core/fallo.hpp"
#include "core/limites.hpp"
#include "terminal/salida.hpp"

namespace siluverso {

namespace {

constexpr std::string_view ocultar_cursor = "\x1b[?25l";
constexpr std::string_view borrar_linea = "\x1b[K";
constexpr std::string_view cierre = "\x1b[0m\x1b[?25h\n";

// A frame ready to be written: its own lines, each ending in the erase code,
// followed by `relleno` more empty lines to reach the common height.  The
// filling lines are written from one shared text of "\n\x1b[K" pieces, so a
// tall frame among many short ones costs no memory per frame.
struct Preparado {
  std::string cuerpo;
  uint64_t relleno = 0;
};

uint64_t lineas_de(std::string_view fotograma) {
  return static_cast<uint64_t>(std::count(fotograma.begin(), fotograma.end(), '\n')) + 1;
}

Preparado preparar(std::string_view fotograma, uint64_t alto, std::span<const Rgb> colores) {
  // Filling lines are empty, so colouring them adds nothing: the gradient is
  // applied to the frame alone and the filling is appended afterwards.
  // The erase codes go in place, from the back, into room made at the end:
  // a frame near the output limit is never held twice.
  const uint64_t saltos = lineas_de(fotograma) - 1;
  Preparado p;
  p.cuerpo.reserve(largo_del_degradado(fotograma, colores) + (saltos + 1) * borrar_linea.size());
  degradado_ansi_en(p.cuerpo, fotograma, colores);
  const size_t antes = p.cuerpo.size();
  p.cuerpo.resize(antes + (saltos + 1) * borrar_linea.size());
  char* const inicio = p.cuerpo.data();
  char* o = inicio + p.cuerpo.size();
  o -= borrar_linea.size();
  std::memcpy(o, borrar_linea.data(), borrar_linea.size());
  for (const char* i = inicio + antes; i != inicio;) {
    const char c = *--i;
    *--o = c;
    if (c == '\n') {
      o -= borrar_linea.size();
      std::memcpy(o, borrar_linea.data(), borrar_linea.size());
    }
  }
  p.relleno = alto - lineas_de(fotograma);
  return p;
}

// The whole seconds and nanoseconds of `segundos` (finite, >= 0), the
// nanoseconds rounded to the nearest, ties to even.  `cabe` is false when
// the seconds do not fit 64 bits.
struct Duracion {
  bool cabe = true;
  uint64_t segundos = 0;
  uint32_t nanos = 0;
};

Duracion duracion_de(double segundos) {
  Duracion d;
  if (!(segundos < 18446744073709551616.0)) {
    d.cabe = false;
    return d;
  }
  double enteros = std::floor(segundos);
  double fraccion = segundos - enteros;  // exact
  d.segundos = static_cast<uint64_t>(enteros);
  if (fraccion == 0.0) return d;
  // fraccion = m * 2^e exactly; nanos = m * 10^9 / 2^-e, rounded.
  int e = 0;
  double m = std::frexp(fraccion, &e);  // fraccion = m * 2^e, 0.5 <= m < 1
  unsigned __int128 mantisa = static_cast<unsigned __int128>(std::ldexp(m, 53));
  int desplazamiento = 53 - e;  // > 53
  if (desplazamiento > 100) return d;  // below half a nanosecond
  unsigned __int128 producto = mantisa * 1000000000u;
  unsigned __int128 cociente = producto >> desplazamiento;
  unsigned __int128 resto = producto - (cociente << desplazamiento);
  unsigned __int128 mitad = static_cast<unsigned __int128>(1) << (desplazamiento - 1);
  if (resto > mitad || (resto == mitad && (cociente & 1) != 0)) ++cociente;
  if (cociente >= 1000000000u) {
    cociente -= 1000000000u;
    if (d.segundos == UINT64_MAX) {
      d.cabe = false;
      return d;
    }
    ++d.segundos;
  }
  d.nanos = static_cast<uint32_t>(cociente);
  return d;
}

// A relative sleep on the monotonic clock, resumed for the remaining time
// when a signal interrupts it.
void dormir_del_todo(time_t segundos, long nanos) {
  struct timespec pedido = {segundos, nanos};
  struct timespec resta = {0, 0};
  while (true) {
    int r = clock_nanosleep(CLOCK_MONOTONIC, 0, &pedido, &resta);
    if (r != EINTR) return;
    pedido = resta;
  }
}

// Whole seconds from which the kernel's clock no longer takes a relative
// sleep in full (its nanosecond count is a signed 64-bit number).
constexpr uint64_t mayor_sueno = 9223372036;

// Sleeps `intervalo` seconds.  An interval longer than the clock takes is
// slept one second at a time, with the signal check between the seconds, so
// that Ctrl+C still ends it; true means the check reported a signal.
bool dormir(double intervalo, const std::function<bool()>& hay_senal) {
  Duracion d = duracion_de(intervalo);
  if (d.cabe && d.segundos < mayor_sueno) {
    if (d.segundos != 0 || d.nanos != 0) {
      dormir_del_todo(static_cast<time_t>(d.segundos), static_cast<long>(d.nanos));
    }
    return false;
  }
  for (uint64_t hechos = 0; !d.cabe || hechos < d.segundos; ++hechos) {
    dormir_del_todo(1, 0);
    if (hay_senal()) return true;
  }
  dormir_del_todo(0, static_cast<long>(d.nanos));
  return false;
}

}  // namespace

uint64_t bytes_preparados(std::span<const std::string> fotogramas, std::span<const Rgb> colores) {
  uint64_t alto = 1;
  uint64_t bajo = UINT64_MAX;
  uint64_t bytes = 0;
  for (const std::string& f : fotogramas) {
    const uint64_t lineas = lineas_de(f);
    alto = std::max(alto, lineas);
    bajo = std::min(bajo, lineas);
    bytes += largo_del_degradado(f, colores) + lineas * borrar_linea.size() + bytes_por_fotograma;
  }
  // The filling lines of the shortest frame, shared by all: "\n\x1b[K" each.
  if (!fotogramas.empty()) bytes += (alto - bajo) * 4;
  return bytes;
}

FinDeReproduccion reproducir_en_terminal(std::span<const std::string> fotogramas,
                                         double intervalo, std::optional<uint64_t> veces,
                                         std::span<const Rgb> colores,
                                         const std::function<bool()>& hay_senal) {
  if (!(intervalo >= 0.0) || std::isinf(intervalo)) {
    return {FinDeReproduccion::Tipo::Intervalo, "intervalo debe ser >= 0"};
  }
  if (bytes_preparados(fotogramas, colores) > limite::bytes_de_salida) {
    return {FinDeReproduccion::Tipo::Memoria, mensaje_de_error(Opcion{regla::salida_enorme})};
  }

  uint64_t alto = 1;
  for (const std::string& f : fotogramas) alto = std::max(alto, lineas_de(f));
  std::vector<Preparado> preparados;
  preparados.reserve(fotogramas.size());
  uint64_t relleno_mayor = 0;
  for (const std::string& f : fotogramas) {
    preparados.push_back(preparar(f, alto, colores));
    relleno_mayor = std::max(relleno_mayor, preparados.back().relleno);
  }
  std::string relleno;
  relleno.reserve(relleno_mayor * 4);
  for (uint64_t i = 0; i < relleno_mayor; ++i) relleno.append("\n\x1b[K");
  std::string rebobinado = "\r";
  if (alto > 1) {
    rebobinado += "\x1b[";
    rebobinado += std::to_string(alto - 1);
    rebobinado += 'A';
  }

  SalidaEstandar& salida = salida_estandar();
  std::unique_lock<std::recursive_mutex> cerrojo(salida.cerrojo());
  if (auto e = salida.escribir(ocultar_cursor)) {
    return {FinDeReproduccion::Tipo::EntradaSalida, std::move(*e)};
  }

  FinDeReproduccion fin;
  // With nothing to show, or no pass asked for, the playback ends at once.
  bool nada = (veces && *veces == 0) || preparados.empty();
  uint64_t pasadas = 0;
  bool primero = true;
  while (!nada && fin.tipo == FinDeReproduccion::Tipo::Bien) {
    for (const Preparado& p : preparados) {
      std::optional<std::string> e;
      if (!primero) e = salida.escribir(rebobinado);
      primero = false;
      if (!e) e = salida.escribir(p.cuerpo);
      if (!e && p.relleno > 0) {
        e = salida.escribir(std::string_view(relleno).substr(0, p.relleno * 4));
      }
      if (!e) e = salida.vaciar();
      if (e) {
        fin = {FinDeReproduccion::Tipo::EntradaSalida, std::move(*e)};
        break;
      }
      if (dormir(intervalo, hay_senal) || hay_senal()) {
        fin.tipo = FinDeReproduccion::Tipo::Senal;
        break;
      }
    }
    if (fin.tipo != FinDeReproduccion::Tipo::Bien) break;
    ++pasadas;
    if (veces && pasadas >= *veces) break;
  }

  // The terminal is put back however the playback ended; a failure here
  // changes nothing.
  (void)salida.escribir(cierre);
  (void)salida.vaciar();
  return fin;
}

}  // namespace siluverso
