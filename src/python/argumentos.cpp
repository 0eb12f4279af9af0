/*
 * Binds the positional and keyword arguments of a call to a Parametros list, and builds the
 * TypeError messages for each binding failure in the interpreter's own wording. vincular fills
 * slots from the tuple first, then from the dict, and checks required parameters last, so the
 * first failure in that order is the one raised. anotar is what Argumentos::convertir uses to add
 * the parameter name to an exception already pending.
 */
#include "python/argumentos.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "python/errores.hpp"

namespace siluverso::py {

namespace {

std::string nombre_completo(const Parametros& p) { return std::string(p.funcion) + "()"; }

// With 1 of 4 parameters required and 5 given, the text reads: reproducir() takes from 1 to 4
// positional arguments but 5 were given.
void demasiados_posicionales(const Parametros& p, size_t dados) {
  std::string texto = nombre_completo(p) + " takes ";
  if (p.requeridos == p.nombres.size()) {
    texto += std::to_string(p.nombres.size());
  } else {
    texto += "from " + std::to_string(p.requeridos) + " to " + std::to_string(p.nombres.size());
  }
  texto += " positional arguments but " + std::to_string(dados) + (dados == 1 ? " was" : " were") +
           " given";
  lanzar(PyExc_TypeError, texto);
}

// The key as the message shows it: its text, or str() of a key that is no
// str (the interpreter does not let one through, but nothing here relies on
// it).
void palabra_inesperada(const Parametros& p, PyObject* clave) {
  Ref objeto = Ref::robar(PyUnicode_FromFormat("%s got an unexpected keyword argument '%S'",
                                               nombre_completo(p).c_str(), clave));
  if (objeto) PyErr_SetObject(PyExc_TypeError, objeto.get());
}

// Quotes each name and joins them as the interpreter does: two names give 'a' and 'b', three give
// 'a', 'b', and 'c'.
void faltan(const Parametros& p, std::span<const char* const> nombres) {
  size_t n = nombres.size();
  std::string texto = nombre_completo(p) + " missing " + std::to_string(n) +
                      " required positional " + (n == 1 ? "argument" : "arguments") + ": ";
  for (size_t i = 0; i < n; ++i) {
    texto += "'";
    texto += nombres[i];
    texto += "'";
    if (i + 1 < n) {
      if (n >= 3) texto += ",";
      texto += i + 2 == n ? " and " : " ";
    }
  }
  lanzar(PyExc_TypeError, texto);
}

// The parameter named exactly like `clave`, or -1.
ptrdiff_t buscar(const Parametros& p, PyObject* clave) {
  if (!PyUnicode_Check(clave)) return -1;
  Py_ssize_t largo = 0;
  const char* texto = PyUnicode_AsUTF8AndSize(clave, &largo);
  if (!texto) {
    PyErr_Clear();  // a key with a lone surrogate names no parameter
    return -1;
  }
  std::string_view buscado(texto, size_t(largo));
  // The match is on the exact UTF-8 bytes, with no case folding or normalisation.
  for (size_t i = 0; i < p.nombres.size(); ++i) {
    if (buscado == p.nombres[i]) return ptrdiff_t(i);
  }
  return -1;
}

}  // namespace

void anotar(const char* nombre) {
  // The exception is taken off first, so the add_note lookup and call run with none pending; it is
  // put back whatever happened.
  Ref excepcion = tomar_excepcion();
  if (!excepcion) return;
  Ref metodo = Ref::robar(PyObject_GetAttrString(excepcion.get(), "add_note"));
  if (metodo) {
    Ref nota = Ref::robar(PyUnicode_FromFormat("while processing '%s'", nombre));
    Ref hecho;
    if (nota) hecho = Ref::robar(PyObject_CallOneArg(metodo.get(), nota.get()));
    if (!hecho) PyErr_Clear();
  } else {
    PyErr_Clear();
  }
  reponer_excepcion(std::move(excepcion));
}

std::optional<Argumentos> vincular(const Parametros& parametros, PyObject* posicionales,
                                   PyObject* claves) {
  Argumentos argumentos(parametros);
  size_t total = parametros.nombres.size();
  size_t dados = posicionales ? size_t(PyTuple_GET_SIZE(posicionales)) : 0;
  for (size_t i = 0; i < dados && i < total; ++i) {
    argumentos.poner(i, PyTuple_GET_ITEM(posicionales, Py_ssize_t(i)));
  }
  if (dados > total) {
    demasiados_posicionales(parametros, dados);
    return std::nullopt;
  }
  if (claves) {
    Py_ssize_t pos = 0;
    PyObject* clave = nullptr;
    PyObject* valor = nullptr;
    while (PyDict_Next(claves, &pos, &clave, &valor)) {
      ptrdiff_t i = buscar(parametros, clave);
      if (i < 0) {
        palabra_inesperada(parametros, clave);
        return std::nullopt;
      }
      // A slot already filled by a positional is the multiple-values case, for example a keyword
      // for the first parameter after one positional argument.
      if (argumentos.presente(size_t(i))) {
        lanzar(PyExc_TypeError, nombre_completo(parametros) + " got multiple values for argument '" +
                                    parametros.nombres[size_t(i)] + "'");
        return std::nullopt;
      }
      argumentos.poner(size_t(i), valor);
    }
  }
  // When at least requeridos positionals were given, every required slot is already filled, so the
  // search runs only when fewer came; keywords may still have filled the rest.
  if (dados < parametros.requeridos) {
    std::array<const char*, maximo_de_parametros> faltantes{};
    size_t n = 0;
    for (size_t i = 0; i < parametros.requeridos; ++i) {
      if (!argumentos.presente(i)) faltantes[n++] = parametros.nombres[i];
    }
    if (n > 0) {
      faltan(parametros, std::span<const char* const>(faltantes.data(), n));
      return std::nullopt;
    }
  }
  return argumentos;
}

}  // namespace siluverso::py
