#pragma once
// The bodies behind the module's function entries.  Each runs inside the call
// envelope of modulo.cpp: it returns the new result object, or an empty Ref
// with the Python exception pending.  A C++ exception that escapes a body
// (std::bad_alloc, or a broken invariant) is turned into a Python exception
// by the envelope; bodies need not catch anything.
//
// A body with arguments binds them first (vincular, argumentos.hpp),
// converts them in parameter order (conversion.hpp), then parses texts,
// reads the image and calls the core, raising every Fallo with lanzar_fallo
// (errores.hpp).  The result is a new object: str_de, int_de (conversion.hpp),
// a new list or dict, or Ref::prestar(Py_None).
//
// cli reads sys.argv itself (PyImport_ImportModule("sys"), then the attribute
// "argv") and converts it with a_lista_de_textos (conversion.hpp); that
// conversion carries no note, as sys.argv is no parameter.  A playback whose
// signal check reported an exception leaves that exception pending: the body
// then returns an empty Ref (or, for cli, clears a KeyboardInterrupt with
// PyErr_ExceptionMatches/PyErr_Clear and returns the exit code).
#include "python/ref.hpp"

namespace siluverso::py {

// `posicionales` is the tuple of positional arguments, `claves` the dict of
// keyword arguments or nullptr.
Ref atender_dibujar(PyObject* posicionales, PyObject* claves);
Ref atender_animar(PyObject* posicionales, PyObject* claves);
Ref atender_a_svg(PyObject* posicionales, PyObject* claves);
Ref atender_analizar(PyObject* posicionales, PyObject* claves);
Ref atender_reproducir(PyObject* posicionales, PyObject* claves);
// Returns the exit code as an int.
Ref atender_cli();

}  // namespace siluverso::py
