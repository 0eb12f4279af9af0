// The body of reproducir: frames played in place in the terminal.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "python/argumentos.hpp"
#include "python/conversion.hpp"
#include "python/cuerpos.hpp"
#include "python/errores.hpp"
#include "python/reproduccion.hpp"

namespace siluverso::py {

namespace {

constexpr const char* nombres[] = {"fotogramas", "intervalo", "veces", "colores"};
constexpr Parametros parametros{"reproducir", nombres, 1};

}  // namespace

// Follows the module's convention: an empty Ref means a Python exception is pending, and success
// gives a new reference to None.
Ref atender_reproducir(PyObject* posicionales, PyObject* claves) {
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};

  // The arguments are converted in order, and the first failure returns at once with its exception
  // pending, so later arguments are not converted.
  auto fotogramas = a->convertir(parametros.indice("fotogramas"), extraer_fotogramas);
  if (!fotogramas) return {};
  auto intervalo =
      a->convertir(parametros.indice("intervalo"), intervalo_de_reproduccion, a_numero64);
  if (!intervalo) return {};
  // None, or no value, leaves veces empty, and the player then repeats passes until the signal
  // check reports a raised exception.
  auto veces =
      a->convertir(parametros.indice("veces"), std::optional<uint64_t>{}, o_ninguno(a_cuenta));
  if (!veces) return {};
  auto textos = a->convertir(parametros.indice("colores"),
                             std::optional<std::vector<std::string>>{},
                             o_ninguno(a_lista_de_textos));
  if (!textos) return {};

  std::vector<Rgb> colores;
  // The outer optional reports whether conversion failed; the inner one is empty when colores was
  // absent or None, which leaves colores empty.
  if (*textos) {
    auto rgb = leer_lista_colores(**textos);
    if (!rgb) return lanzar_fallo(rgb.fallo());
    colores = std::move(*rgb);
  }

  // What Python code printed before goes out before the first frame.
  Ref sys = Ref::robar(PyImport_ImportModule("sys"));
  if (!sys) return {};
  Ref salida = Ref::robar(PyObject_GetAttrString(sys.get(), "stdout"));
  if (!salida) return {};
  Ref vaciado = Ref::robar(PyObject_CallMethod(salida.get(), "flush", nullptr));
  if (!vaciado) return {};

  std::vector<std::string> lista = lista_de_fotogramas(std::move(*fotogramas));
  // A Ctrl+C raised during playback ends it as Senal; lanzar_fin then returns false, leaving that
  // exception pending.
  FinDeReproduccion fin = reproducir_en_terminal(lista, *intervalo, *veces, colores, hay_senal);
  if (!lanzar_fin(fin)) return {};
  return Ref::prestar(Py_None);
}

}  // namespace siluverso::py
