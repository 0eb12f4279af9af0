#pragma once
// The terminal player as the Python entries use it: signals asked of the
// interpreter, and the end of a playback turned into a Python exception.
#include "python/errores.hpp"
#include "python/ref.hpp"
#include "terminal/reproductor.hpp"

namespace siluverso::py {

// True when a Python signal handler raised (its exception is then pending).
inline bool hay_senal() { return PyErr_CheckSignals() != 0; }

// Success gives true.  Otherwise the playback's error is pending and the
// result is false: ValueError for a bad interval or frames beyond the limit, OSError for a failed write,
// or whatever the signal handler raised.
inline bool lanzar_fin(const FinDeReproduccion& fin) {
  switch (fin.tipo) {
    case FinDeReproduccion::Tipo::Bien:
      return true;
    case FinDeReproduccion::Tipo::Intervalo:
    case FinDeReproduccion::Tipo::Memoria:
      lanzar(PyExc_ValueError, fin.texto);
      return false;
    case FinDeReproduccion::Tipo::EntradaSalida:
      lanzar_error_io(fin.texto);
      return false;
    case FinDeReproduccion::Tipo::Senal:
      break;
  }
  return false;
}

}  // namespace siluverso::py
