/*
 * Turns the Python objects given to the bodies into C++ values, and results back into Python
 * objects. Each conversion returns an empty optional with a Python exception pending when it
 * fails, so callers such as Argumentos::convertir can annotate the exception and return.
 * una_u_otra tries the two alternatives of a sum type in turn and, when both fail, folds both
 * exceptions into one enum TypeError. An image arrives as a kept bytes object, a copied byte list
 * or an encoded path, and cargar_imagen_py then decodes whichever it holds.
 */
#include "python/conversion.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "fotogramas/color.hpp"
#include "core/ancho.hpp"
#include "core/estrechar.hpp"
#include "python/errores.hpp"

namespace siluverso::py {

namespace {

constexpr const char* fuera_de_rango = "out of range integral type conversion attempted";

// Matched by type name, so numpy booleans are recognised under either name listed without
// importing numpy.
bool es_bool_de_numpy(PyTypeObject* tipo) {
  return std::strcmp(tipo->tp_name, "numpy.bool_") == 0 ||
         std::strcmp(tipo->tp_name, "numpy.bool") == 0;
}

// An integer 0 to 255 through __index__.
std::optional<uint8_t> a_byte(PyObject* objeto) {
  // __index__ admits ints and integer-like objects but not floats; a value such as 256 or -1
  // raises OverflowError with the out-of-range message.
  Ref indice = Ref::robar(PyNumber_Index(objeto));
  if (!indice) return std::nullopt;
  long long valor = PyLong_AsLongLong(indice.get());
  if (valor == -1 && PyErr_Occurred()) return std::nullopt;
  if (valor < 0 || valor > 255) {
    lanzar(PyExc_OverflowError, fuera_de_rango);
    return std::nullopt;
  }
  return uint8_t(valor);
}

// str() of an exception as UTF-8, or the stand-in when it cannot be made.
std::string mensaje_de(PyObject* excepcion) {
  Ref texto = Ref::robar(PyObject_Str(excepcion));
  if (texto) {
    Py_ssize_t n = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(texto.get(), &n);
    if (utf8) return std::string(utf8, size_t(n));
  }
  // Clears whatever failure str() or the UTF-8 encoding left, so building a message never leaves
  // an exception pending.
  PyErr_Clear();
  return "<exception str() failed>";
}

// "{type}: {message}", then ", caused by {type}: {message}" along __cause__.
std::string texto_de_fallo(PyObject* excepcion) {
  std::string texto;
  std::vector<PyObject*> vistos;  // a cycle of causes is walked once
  Ref actual = Ref::prestar(excepcion);
  // A ValueError raised from a KeyError('k') gives "ValueError: ..., caused by KeyError: 'k'". The
  // first reference is borrowed with prestar; each later one is the new reference from
  // PyException_GetCause.
  while (actual && std::find(vistos.begin(), vistos.end(), actual.get()) == vistos.end()) {
    if (!vistos.empty()) texto += ", caused by ";
    vistos.push_back(actual.get());
    texto += nombre_de_tipo(Py_TYPE(actual.get()));
    texto += ": ";
    texto += mensaje_de(actual.get());
    actual = Ref::robar(PyException_GetCause(actual.get()));
  }
  return texto;
}

// Tries `primera` and then `segunda`; when both fail, raises the enum
// TypeError built from both failures.
template <class V, class F1, class F2>
std::optional<V> una_u_otra(PyObject* objeto, const char* tipo, const char* a, const char* b,
                            F1&& primera, F2&& segunda) {
  if (auto valor = primera(objeto)) return V(std::move(*valor));
  // The first failure is taken off before the second attempt, so the second conversion starts with
  // no exception pending and both failures can be reported.
  Ref fallo_a = tomar_excepcion();
  if (auto valor = segunda(objeto)) return V(std::move(*valor));
  Ref fallo_b = tomar_excepcion();

  std::string texto = std::string("failed to extract enum ") + tipo + " ('" + a + " | " + b + "')";
  auto linea = [&](const char* variante, PyObject* fallo) {
    texto += std::string("\n- variant ") + variante + " (" + variante + "): TypeError: failed to " +
             "extract field " + tipo + "::" + variante + ".0, caused by ";
    // A conversion that failed without setting an exception leaves fallo null, which is shown with
    // the same text as an unprintable one.
    texto += fallo ? texto_de_fallo(fallo) : std::string("<exception str() failed>");
  };
  linea(a, fallo_a.get());
  linea(b, fallo_b.get());
  lanzar(PyExc_TypeError, texto);
  return std::nullopt;
}

// A conversion whose value becomes the one field of an alternative:
// como<Uno>(a_texto) converts a str into Uno{texto}.
template <class Alternativa, class F>
auto como(F conversion) {
  return [conversion](PyObject* objeto) -> std::optional<Alternativa> {
    auto valor = conversion(objeto);
    if (!valor) return std::nullopt;
    return Alternativa{std::move(*valor)};
  };
}

// Imagen::Bytes.
std::optional<ImagenPy> bytes_de(PyObject* objeto) {
  // A bytes object is kept by reference and read in place later; a bytearray is copied, so changes
  // made to it afterwards do not reach the image.
  if (PyBytes_Check(objeto)) return ImagenPy(BytesDeObjeto{Ref::prestar(objeto)});
  if (PyByteArray_Check(objeto)) {
    const auto* datos = reinterpret_cast<const uint8_t*>(PyByteArray_AS_STRING(objeto));
    return ImagenPy(Bytes{std::vector<uint8_t>(datos, datos + PyByteArray_GET_SIZE(objeto))});
  }
  // A str is a sequence too, so it is rejected before the general sequence path would iterate it.
  if (PyUnicode_Check(objeto)) {
    lanzar(PyExc_TypeError, texto_str_no_es_lista);
    return std::nullopt;
  }
  if (PyMemoryView_Check(objeto)) {
    // A flat view of unsigned bytes holds exactly the ints its iteration
    // would give: copy them at once.  Any other view is iterated below.
    Py_buffer vista;
    // PyBUF_ND asks for a contiguous buffer; a view that cannot give one fails here, its error is
    // cleared and the view is iterated instead.
    if (PyObject_GetBuffer(objeto, &vista, PyBUF_ND | PyBUF_FORMAT) == 0) {
      bool plana = vista.ndim == 1 && vista.itemsize == 1 &&
                   (vista.format == nullptr || std::strcmp(vista.format, "B") == 0);
      std::optional<ImagenPy> copia;
      if (plana) {
        const auto* datos = static_cast<const uint8_t*>(vista.buf);
        copia = ImagenPy(Bytes{std::vector<uint8_t>(datos, datos + vista.len)});
      }
      PyBuffer_Release(&vista);
      if (copia) return copia;
    } else {
      PyErr_Clear();
    }
  }
  if (!PySequence_Check(objeto)) {
    lanzar_no_es_instancia(objeto, "Sequence");
    return std::nullopt;
  }
  Bytes bytes;
  // Only lists and tuples report their length cheaply, so only they get a reservation; other
  // sequences grow as they are read.
  if (PyList_Check(objeto)) bytes.datos.reserve(size_t(PyList_GET_SIZE(objeto)));
  if (PyTuple_Check(objeto)) bytes.datos.reserve(size_t(PyTuple_GET_SIZE(objeto)));
  Ref iterador = Ref::robar(PyObject_GetIter(objeto));
  if (!iterador) return std::nullopt;
  while (Ref item = Ref::robar(PyIter_Next(iterador.get()))) {
    auto byte = a_byte(item.get());
    if (!byte) return std::nullopt;
    bytes.datos.push_back(*byte);
  }
  // PyIter_Next returns null both at the end and on an error; only a pending error tells the two
  // apart.
  if (PyErr_Occurred()) return std::nullopt;
  return ImagenPy(std::move(bytes));
}

// Imagen::Ruta.
std::optional<ImagenPy> ruta_de(PyObject* objeto) {
  // PyOS_FSPath accepts str, bytes and os.PathLike objects; a bytes path gets through it but is
  // then rejected as not a str.
  Ref camino = Ref::robar(PyOS_FSPath(objeto));
  if (!camino) return std::nullopt;
  if (!PyUnicode_Check(camino.get())) {
    lanzar_no_es_instancia(camino.get(), "str");
    return std::nullopt;
  }
  // The path is encoded with the file-system encoding, so the Ruta holds the bytes the operating
  // system expects.
  Ref codificado = Ref::robar(PyUnicode_EncodeFSDefault(camino.get()));
  if (!codificado) return std::nullopt;
  return ImagenPy(Ruta{std::string(PyBytes_AS_STRING(codificado.get()),
                                   size_t(PyBytes_GET_SIZE(codificado.get())))});
}

}  // namespace

std::optional<std::string> a_texto(PyObject* objeto) {
  if (!PyUnicode_Check(objeto)) {
    lanzar_no_es_instancia(objeto, "str");
    return std::nullopt;
  }
  Py_ssize_t n = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(objeto, &n);
  if (!utf8) return std::nullopt;
  return std::string(utf8, size_t(n));
}

std::optional<bool> a_bandera(PyObject* objeto) {
  if (objeto == Py_True) return true;
  if (objeto == Py_False) return false;
  // Only True, False and numpy booleans are accepted; 1 or 0 raise the bool TypeError.
  if (es_bool_de_numpy(Py_TYPE(objeto))) {
    int valor = PyObject_IsTrue(objeto);
    if (valor < 0) return std::nullopt;
    return valor != 0;
  }
  lanzar_no_es_instancia(objeto, "bool");
  return std::nullopt;
}

std::optional<uint64_t> a_cuenta(PyObject* objeto) {
  Ref indice = Ref::robar(PyNumber_Index(objeto));
  if (!indice) return std::nullopt;
  // A negative index raises OverflowError here, so a count is never below zero.
  unsigned long long valor = PyLong_AsUnsignedLongLong(indice.get());
  if (valor == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return std::nullopt;
  return uint64_t(valor);
}

std::optional<double> a_numero64(PyObject* objeto) {
  double valor = PyFloat_AsDouble(objeto);
  if (valor == -1.0 && PyErr_Occurred()) return std::nullopt;
  return valor;
}

std::optional<float> a_numero32(PyObject* objeto) {
  auto valor = a_numero64(objeto);
  if (!valor) return std::nullopt;
  return estrechar_a_float(*valor);
}

std::optional<std::optional<uint8_t>> a_byte_opcional(PyObject* objeto) {
  return o_ninguno(a_byte)(objeto);
}

std::optional<std::vector<std::string>> a_lista_de_textos(PyObject* objeto) {
  // A str would iterate as one-character strings, so it is refused with its own message rather
  // than read as a list.
  if (PyUnicode_Check(objeto)) {
    lanzar(PyExc_TypeError, texto_str_no_es_lista);
    return std::nullopt;
  }
  if (!PySequence_Check(objeto)) {
    lanzar_no_es_instancia(objeto, "Sequence");
    return std::nullopt;
  }
  std::vector<std::string> textos;
  if (PyList_Check(objeto)) textos.reserve(size_t(PyList_GET_SIZE(objeto)));
  if (PyTuple_Check(objeto)) textos.reserve(size_t(PyTuple_GET_SIZE(objeto)));
  Ref iterador = Ref::robar(PyObject_GetIter(objeto));
  if (!iterador) return std::nullopt;
  while (Ref item = Ref::robar(PyIter_Next(iterador.get()))) {
    auto texto = a_texto(item.get());
    if (!texto) return std::nullopt;
    textos.push_back(std::move(*texto));
  }
  if (PyErr_Occurred()) return std::nullopt;
  return textos;
}

std::optional<Fotogramas> extraer_fotogramas(PyObject* objeto) {
  // A single str is tried first and becomes Uno; otherwise the value must be a sequence of str,
  // which becomes Varios.
  return una_u_otra<Fotogramas>(objeto, "Fotogramas", "Uno", "Varios", como<Uno>(a_texto),
                                como<Varios>(a_lista_de_textos));
}

std::vector<std::string> lista_de_fotogramas(Fotogramas fotogramas) {
  // Uno becomes a one-element list; the texts are moved out of the argument in both cases.
  if (auto* uno = std::get_if<Uno>(&fotogramas)) {
    std::vector<std::string> lista;
    lista.push_back(std::move(uno->texto));
    return lista;
  }
  return std::move(std::get<Varios>(fotogramas).textos);
}

std::optional<ImagenPy> extraer_imagen(PyObject* objeto) {
  return una_u_otra<ImagenPy>(objeto, "Imagen", "Bytes", "Ruta", bytes_de, ruta_de);
}

Resultado<ImagenDecodificada> cargar_imagen_py(const ImagenPy& imagen) {
  if (const auto* objeto = std::get_if<BytesDeObjeto>(&imagen)) {
    PyObject* bytes = objeto->objeto.get();
    const auto* datos = reinterpret_cast<const uint8_t*>(PyBytes_AS_STRING(bytes));
    return cargar_imagen_de_bytes(std::span<const uint8_t>(datos, size_t(PyBytes_GET_SIZE(bytes))));
  }
  if (const auto* bytes = std::get_if<Bytes>(&imagen)) return cargar_imagen_de_bytes(bytes->datos);
  return cargar_imagen_de_ruta(std::get<Ruta>(imagen).ruta);
}

std::optional<AnchoPy> extraer_ancho(PyObject* objeto) {
  // An int is tried first and becomes Num; otherwise a str is kept as Texto and parsed only when
  // ancho_de runs.
  return una_u_otra<AnchoPy>(objeto, "AnchoPy", "Num", "Texto", como<Num>(a_cuenta),
                             como<Texto>(a_texto));
}

Resultado<Ancho> ancho_de(const AnchoPy& ancho) {
  if (const auto* num = std::get_if<Num>(&ancho)) return Ancho{Columnas{num->n}};
  return leer_ancho(std::get<Texto>(ancho).texto);
}

Resultado<std::vector<Rgb>> leer_lista_colores(std::span<const std::string> textos) {
  std::vector<Rgb> colores;
  colores.reserve(textos.size());
  for (const auto& texto : textos) {
    auto color = leer_color(texto);
    // The first colour that fails to parse ends the reading and its fallo is returned; the colours
    // read before it are discarded.
    if (!color) return std::move(color).fallo();
    colores.push_back(*color);
  }
  return colores;
}

Ref str_de(std::string_view texto) {
  return Ref::robar(PyUnicode_FromStringAndSize(texto.data(), Py_ssize_t(texto.size())));
}

Ref int_de(uint64_t n) { return Ref::robar(PyLong_FromUnsignedLongLong(n)); }

Ref int_de_signado(int64_t n) { return Ref::robar(PyLong_FromLongLong(n)); }

}  // namespace siluverso::py
