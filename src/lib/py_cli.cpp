// The body of cli.  Not written yet.
#include "lib/py_cuerpos.hpp"
#include "lib/py_errores.hpp"

namespace siluverso::py {

Ref atender_cli() {
  lanzar(PyExc_NotImplementedError, "cli todavía no está disponible");
  return {};
}

}  // namespace siluverso::py
