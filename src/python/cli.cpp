// The body of cli: sys.argv to the command-line parser, and the order it
// returns carried out on the process's own standard streams.
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "consola/cli.hpp"
#include "python/conversion.hpp"
#include "python/cuerpos.hpp"
#include "python/errores.hpp"
#include "python/reproduccion.hpp"
#include "terminal/salida.hpp"

namespace siluverso::py {

namespace {

constexpr int exito = 0;
constexpr int uso_incorrecto = 2;

// A text and a newline on standard output, under its lock.
std::optional<std::string> imprimir(std::string_view texto) {
  SalidaEstandar& salida = salida_estandar();
  std::lock_guard<std::recursive_mutex> cerrojo(salida.cerrojo());
  if (auto e = salida.escribir(texto)) return e;
  return salida.escribir("\n");
}

// The exit code of the order, or an empty optional with the exception
// pending.
std::optional<int> cumplir(OrdenCli& orden) {
  if (Mostrar* m = std::get_if<Mostrar>(&orden)) {
    if (auto e = imprimir(m->texto)) {
      lanzar_error_io(*e);
      return std::nullopt;
    }
    return exito;
  }
  if (Error* e = std::get_if<Error>(&orden)) {
    if (e->mensaje.empty()) {
      if (auto fallo = imprimir(texto_de_uso)) {
        lanzar_error_io(*fallo);
        return std::nullopt;
      }
      return exito;
    }
    std::string mensaje = "siluverso: " + e->mensaje +
                          "\n(siluverso --help muestra todas las opciones)\n";
    if (auto fallo = escribir_error_estandar(mensaje)) {
      lanzar_error_io(*fallo);
      return std::nullopt;
    }
    return uso_incorrecto;
  }
  Reproducir& r = std::get<Reproducir>(orden);
  FinDeReproduccion fin = reproducir_en_terminal(r.fotogramas, r.intervalo, r.veces, r.colores,
                                                 hay_senal);
  if (lanzar_fin(fin)) return exito;
  // Ctrl+C is the way an endless playback ends: a success.
  if (fin.tipo == FinDeReproduccion::Tipo::Senal &&
      PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
    PyErr_Clear();
    return exito;
  }
  return std::nullopt;
}

}  // namespace

Ref atender_cli() {
  Ref sys = Ref::robar(PyImport_ImportModule("sys"));
  if (!sys) return {};
  Ref argv = Ref::robar(PyObject_GetAttrString(sys.get(), "argv"));
  if (!argv) return {};
  std::optional<std::vector<std::string>> textos = a_lista_de_textos(argv.get());
  if (!textos) return {};
  argv = Ref();

  // The first element is the program name, whatever it says.
  std::vector<std::string> argumentos;
  if (!textos->empty()) {
    argumentos.assign(std::make_move_iterator(textos->begin() + 1),
                      std::make_move_iterator(textos->end()));
  }
  textos.reset();

  // Ctrl+C while the text is awaited from a terminal or a pipe ends the
  // command with the KeyboardInterrupt, as Python's own reads do.
  bool interrumpido = false;
  OrdenCli orden = procesar_argumentos(std::move(argumentos), [&] {
    interrumpido = interrumpido || hay_senal();
    return interrumpido;
  });
  if (interrumpido) return {};
  std::optional<int> codigo = cumplir(orden);
  if (!codigo) return {};
  return int_de(static_cast<uint64_t>(*codigo));
}

}  // namespace siluverso::py
