// The body of reproducir.  Not written yet: it binds its arguments and then
// says so.
#include "lib/py_argumentos.hpp"
#include "lib/py_cuerpos.hpp"
#include "lib/py_errores.hpp"

namespace siluverso::py {

namespace {

constexpr const char* nombres[] = {"fotogramas", "intervalo", "veces", "colores"};
constexpr Parametros parametros{"reproducir", nombres, 1};

}  // namespace

Ref atender_reproducir(PyObject* posicionales, PyObject* claves) {
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};
  lanzar(PyExc_NotImplementedError, "reproducir todavía no está disponible");
  return {};
}

}  // namespace siluverso::py
