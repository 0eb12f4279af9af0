#pragma once
// Python exceptions: raising them with the module's texts, holding a pending
// one, and turning a Fallo or a terminal write failure into one.
#include <string>
#include <string_view>

#include "core/fallo.hpp"
#include "python/ref.hpp"

namespace siluverso::py {

// --- The pending exception -------------------------------------------------

// Takes the pending exception out of the interpreter, normalised into an
// instance with its traceback attached; empty when none is pending.
Ref tomar_excepcion();
// Makes `excepcion` (an instance from tomar_excepcion) pending again; an empty
// Ref leaves nothing pending.
void reponer_excepcion(Ref excepcion);

// --- Raising ---------------------------------------------------------------

// Raises `tipo` (an exception class) with one str argument decoded from the
// UTF-8 `texto` (invalid bytes become U+FFFD).
void lanzar(PyObject* tipo, std::string_view texto);

// Raises TypeError "'{type}' object is not an instance of '{esperado}'", or
// "'None' is not an instance of '{esperado}'" when `valor` is None.
void lanzar_no_es_instancia(PyObject* valor, const char* esperado);

// The qualified name of a type as Python reports it (`int`, `Outer.Inner`).
std::string nombre_de_tipo(PyTypeObject* tipo);

// --- Failures of the layout, animation and SVG code -------------------------

// The exception for a Fallo: OSError whose one argument is the bare text of an
// input/output failure of the image input, ValueError with the Fallo's message
// for everything else.  Empty only when the interpreter could not build it
// (then its own exception is pending).
Ref error_a_python(const Fallo& fallo);
// The OSError for a failed write to the terminal; `texto` is the failure's
// text ("{description} (os error {n})" or the layer's own message).
Ref error_io_a_python(std::string_view texto);

// Raises error_a_python(fallo) and returns an empty Ref, so that a body
// writes
//   if (!r) return lanzar_fallo(r.fallo());
Ref lanzar_fallo(const Fallo& fallo);
// Raises error_io_a_python(texto); returns an empty Ref.
Ref lanzar_error_io(std::string_view texto);

// --- Internal faults -----------------------------------------------------------

// Raises the fault exception: an instance of a class named
// siluverso.FalloInterno derived from BaseException (not Exception), carrying
// `mensaje` (or a fixed text when there is none).
void lanzar_fallo_interno(const char* mensaje);

}  // namespace siluverso::py
