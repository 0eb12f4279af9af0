// The module siluverso: its definition, the execution step that fills it,
// and the function entries with their call envelope.
#include <exception>
#include <new>
#include <string>

#include "python/cuerpos.hpp"
#include "python/errores.hpp"

namespace siluverso::py {

namespace {

// The project's version, given by the build (from pyproject.toml).
constexpr const char* version = SILUVERSO_VERSION;

// Runs a body: its result, or its pending exception, or the exception that
// stands for a C++ exception escaping it.  No fault ever ends the process.
template <class Cuerpo>
PyObject* en_sobre(Cuerpo&& cuerpo) noexcept {
  try {
    Ref resultado = cuerpo();
    if (!resultado && !PyErr_Occurred()) {
      lanzar_fallo_interno("una función terminó sin resultado y sin excepción");
    }
    return resultado.soltar();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    lanzar_fallo_interno(e.what());
  } catch (...) {
    lanzar_fallo_interno(nullptr);
  }
  return nullptr;
}

PyObject* entrada_dibujar(PyObject*, PyObject* posicionales, PyObject* claves) {
  return en_sobre([&] { return atender_dibujar(posicionales, claves); });
}
PyObject* entrada_animar(PyObject*, PyObject* posicionales, PyObject* claves) {
  return en_sobre([&] { return atender_animar(posicionales, claves); });
}
PyObject* entrada_a_svg(PyObject*, PyObject* posicionales, PyObject* claves) {
  return en_sobre([&] { return atender_a_svg(posicionales, claves); });
}
PyObject* entrada_analizar(PyObject*, PyObject* posicionales, PyObject* claves) {
  return en_sobre([&] { return atender_analizar(posicionales, claves); });
}
PyObject* entrada_reproducir(PyObject*, PyObject* posicionales, PyObject* claves) {
  return en_sobre([&] { return atender_reproducir(posicionales, claves); });
}
PyObject* entrada_cli(PyObject*, PyObject*) {
  return en_sobre([] { return atender_cli(); });
}

template <class F>
PyCFunction como_funcion(F f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

constexpr int con_claves = METH_VARARGS | METH_KEYWORDS;

// The function records, in the order the execution step adds them.  The
// first line of each docstring is the text signature that inspect reads.
PyMethodDef funciones[] = {
    {"dibujar", como_funcion(entrada_dibujar), con_claves,
     "dibujar(imagen, texto, ancho=..., aspecto=2.0, repetir=True, espacios=\"normal\", "
     "umbral=None, invertir=False, huecos=False, suavizar=0, desfase=0, color=False)\n--\n\n"
     "Escribe `texto` dentro de la silueta de `imagen` (ruta o bytes) y devuelve\n"
     "el resultado como texto multilínea. `ancho=\"auto\"` elige el menor ancho en\n"
     "el que cabe todo el texto. `color=True` pinta cada letra (ANSI truecolor)\n"
     "con el color de la imagen en su posición."},
    {"analizar", como_funcion(entrada_analizar), con_claves,
     "analizar(imagen, texto=None, ancho=..., aspecto=2.0, espacios=\"normal\", umbral=None, "
     "invertir=False, huecos=False, suavizar=0)\n--\n\n"
     "Examina la silueta sin escribir nada: cuántas letras/palabras caben, cómo\n"
     "se reparten por fila y, si se pasa `texto`, en qué ancho cabe completo."},
    {"animar", como_funcion(entrada_animar), con_claves,
     "animar(imagen, texto, fotogramas=None, paso=1, latido=0.0, ancho=..., aspecto=2.0, "
     "repetir=True, espacios=\"normal\", umbral=None, invertir=False, huecos=False, "
     "suavizar=0, desfase=0, color=False)\n--\n\n"
     "Fotogramas de un siluverso animado: el texto avanza `paso` letras por\n"
     "fotograma y, con `latido` > 0, la figura late una vez por vuelta. Con\n"
     "`fotogramas=None` se calculan los justos para un bucle sin costura."},
    {"a_svg", como_funcion(entrada_a_svg), con_claves,
     "a_svg(fotogramas, intervalo=0.08, colores=..., fondo=None, tamano=14.0, aspecto=2.0)"
     "\n--\n\n"
     "SVG (animado si hay varios fotogramas) listo para un README o una web."},
    {"reproducir", como_funcion(entrada_reproducir), con_claves,
     "reproducir(fotogramas, intervalo=0.08, veces=None, colores=None)\n--\n\n"
     "Reproduce los fotogramas en la terminal. `veces=None` repite hasta Ctrl+C."},
    {"cli", como_funcion(entrada_cli), METH_NOARGS,
     "cli()\n--\n\n"
     "Punto de entrada del script `siluverso`. Devuelve el código de salida."},
};

// TypeError "'{type}' object is not an instance of '{esperado}'", None
// included (the module's own attributes are not arguments).
void lanzar_tipo_ajeno(PyObject* objeto, const char* esperado) {
  std::string texto = "'";
  texto += nombre_de_tipo(Py_TYPE(objeto));
  texto += "' object is not an instance of '";
  texto += esperado;
  texto += '\'';
  lanzar(PyExc_TypeError, texto);
}

// Adds one attribute: appends its name to the module's __all__ (made as an
// empty list when the module has none), then sets it.
int anadir(PyObject* modulo, PyObject* nombre, PyObject* valor) {
  Ref todos = Ref::robar(PyObject_GetAttrString(modulo, "__all__"));
  if (!todos) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return -1;
    PyErr_Clear();
    todos = Ref::robar(PyList_New(0));
    if (!todos || PyObject_SetAttrString(modulo, "__all__", todos.get()) < 0) return -1;
  } else if (!PyList_Check(todos.get())) {
    lanzar_tipo_ajeno(todos.get(), "list");
    return -1;
  }
  if (PyList_Append(todos.get(), nombre) < 0) return -1;
  return PyObject_SetAttr(modulo, nombre, valor);
}

int registrar_modulo(PyObject* modulo) {
  if (!PyModule_Check(modulo)) {
    lanzar_tipo_ajeno(modulo, "module");
    return -1;
  }
  Ref nombre = Ref::robar(PyUnicode_FromString("__version__"));
  Ref valor = Ref::robar(PyUnicode_FromString(version));
  if (!nombre || !valor || anadir(modulo, nombre.get(), valor.get()) < 0) return -1;

  Ref nombre_de_modulo = Ref::robar(PyModule_GetNameObject(modulo));
  if (!nombre_de_modulo) return -1;
  for (PyMethodDef& definicion : funciones) {
    Ref funcion = Ref::robar(PyCFunction_NewEx(&definicion, modulo, nombre_de_modulo.get()));
    if (!funcion) return -1;
    Ref su_nombre = Ref::robar(PyObject_GetAttrString(funcion.get(), "__name__"));
    if (!su_nombre || anadir(modulo, su_nombre.get(), funcion.get()) < 0) return -1;
  }
  return 0;
}

PyModuleDef_Slot pasos[] = {
    {Py_mod_exec, reinterpret_cast<void*>(registrar_modulo)},
    {0, nullptr},
};

PyModuleDef definicion = {
    PyModuleDef_HEAD_INIT,
    "siluverso",  // m_name
    "",           // m_doc
    0,            // m_size: no per-module state
    nullptr,      // m_methods: the execution step adds the functions
    pasos,        // m_slots
    nullptr,      // m_traverse
    nullptr,      // m_clear
    nullptr,      // m_free
};

}  // namespace

}  // namespace siluverso::py

PyMODINIT_FUNC PyInit_siluverso(void) { return PyModuleDef_Init(&siluverso::py::definicion); }
