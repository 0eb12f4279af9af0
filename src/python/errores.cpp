/*
 * Builds Python exceptions from the module's UTF-8 texts and from Fallo values, and moves the
 * pending exception out of the interpreter and back in. crear and lanzar_instancia build the
 * instance before raising it, so a failure while building leaves the interpreter's own exception
 * pending instead. On 3.12 and later the pending exception is one object; before that the type,
 * value and traceback triple is packed into and unpacked from the value.
 */
#include "python/errores.hpp"

#include <variant>

namespace siluverso::py {

namespace {

// A message as a str: the module's texts are UTF-8; a stray invalid byte
// becomes U+FFFD rather than hiding the message.
Ref mensaje_py(std::string_view texto) {
  return Ref::robar(PyUnicode_DecodeUTF8(texto.data(), Py_ssize_t(texto.size()), "replace"));
}

Ref crear(PyObject* tipo, std::string_view texto) {
  Ref argumento = mensaje_py(texto);
  if (!argumento) return {};
  return Ref::robar(PyObject_CallOneArg(tipo, argumento.get()));
}

void lanzar_instancia(Ref excepcion) {
  if (!excepcion) return;  // the interpreter's own failure is pending
  // The instance is raised under its own class, so an OSError subclass that the call returned, or
  // the FalloInterno class, reaches Python unchanged.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(excepcion.get())), excepcion.get());
}

}  // namespace

Ref tomar_excepcion() {
#if PY_VERSION_HEX >= 0x030C0000
  return Ref::robar(PyErr_GetRaisedException());
#else
  PyObject* tipo = nullptr;
  PyObject* valor = nullptr;
  PyObject* traza = nullptr;
  PyErr_Fetch(&tipo, &valor, &traza);
  if (!tipo) return {};
  // Normalising turns a bare class or a raw value into an instance; attaching the traceback to it
  // lets reponer_excepcion recover it from the value alone.
  PyErr_NormalizeException(&tipo, &valor, &traza);
  if (valor && traza) PyException_SetTraceback(valor, traza);
  Py_XDECREF(tipo);
  Py_XDECREF(traza);
  return Ref::robar(valor);
#endif
}

void reponer_excepcion(Ref excepcion) {
  if (!excepcion) return;
#if PY_VERSION_HEX >= 0x030C0000
  PyErr_SetRaisedException(excepcion.soltar());
#else
  PyObject* valor = excepcion.soltar();
  // PyErr_Restore takes ownership of all three references: the type is increfed here, and
  // PyException_GetTraceback already returns a new one.
  PyObject* tipo = reinterpret_cast<PyObject*>(Py_TYPE(valor));
  Py_INCREF(tipo);
  PyErr_Restore(tipo, valor, PyException_GetTraceback(valor));
#endif
}

void lanzar(PyObject* tipo, std::string_view texto) {
  Ref argumento = mensaje_py(texto);
  if (argumento) PyErr_SetObject(tipo, argumento.get());
}

std::string nombre_de_tipo(PyTypeObject* tipo) {
#if PY_VERSION_HEX >= 0x030B0000
  Ref nombre = Ref::robar(PyType_GetQualName(tipo));
#else
  Ref nombre = Ref::robar(PyObject_GetAttrString(reinterpret_cast<PyObject*>(tipo), "__qualname__"));
#endif
  if (nombre && PyUnicode_Check(nombre.get())) {
    Py_ssize_t n = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(nombre.get(), &n);
    if (utf8) return std::string(utf8, size_t(n));
  }
  // Clears any failure from reading or encoding the name, so the tp_name fallback returns with
  // nothing pending.
  PyErr_Clear();
  return tipo->tp_name;
}

void lanzar_no_es_instancia(PyObject* valor, const char* esperado) {
  std::string texto;
  if (valor == Py_None) {
    texto = "'None' is not an instance of '";
  } else {
    texto = "'";
    texto += nombre_de_tipo(Py_TYPE(valor));
    texto += "' object is not an instance of '";
  }
  texto += esperado;
  texto += "'";
  lanzar(PyExc_TypeError, texto);
}

Ref error_a_python(const Fallo& fallo) {
  if (const auto* imagen = std::get_if<ImagenIlegible>(&fallo);
      imagen && imagen->error.tipo == TipoErrorImagen::EntradaSalida) {
    return crear(PyExc_OSError, imagen->error.texto);
  }
  return crear(PyExc_ValueError, mensaje_de_error(fallo));
}

Ref error_io_a_python(std::string_view texto) { return crear(PyExc_OSError, texto); }

Ref lanzar_fallo(const Fallo& fallo) {
  lanzar_instancia(error_a_python(fallo));
  return {};
}

Ref lanzar_error_io(std::string_view texto) {
  lanzar_instancia(error_io_a_python(texto));
  return {};
}

void lanzar_fallo_interno(const char* mensaje) {
  // The class is made when a fault happens (which should be never), so the
  // module keeps no state; `except BaseException` catches it, `except
  // Exception` lets it pass.
  Ref tipo = Ref::robar(PyErr_NewExceptionWithDoc(
      "siluverso.FalloInterno", "Fallo interno de siluverso: un invariante que no se cumplió.",
      PyExc_BaseException, nullptr));
  if (!tipo) return;
  if (!mensaje || !*mensaje) mensaje = "fallo interno de siluverso (sin mensaje)";
  lanzar(tipo.get(), mensaje);
}

}  // namespace siluverso::py
