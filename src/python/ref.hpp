#pragma once
// The one way the module includes the interpreter's headers, and an owned
// reference to a Python object.
//
// Convention of every py_* file: a function that can fail at the Python level
// returns an empty Ref, a nullopt or false with the Python exception set
// ("pending"); it never returns an empty value without one.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <utility>

namespace siluverso::py {

// Owns one strong reference (or none).  Move-only; releases it on
// destruction.
class Ref {
 public:
  Ref() = default;
  // Takes over a new reference (as the API's "new reference" functions return
  // it); an empty pointer gives an empty Ref.
  static Ref robar(PyObject* objeto) { return Ref(objeto); }
  // Adds a reference to a borrowed object.
  static Ref prestar(PyObject* objeto) {
    Py_XINCREF(objeto);
    return Ref(objeto);
  }

  Ref(Ref&& otro) noexcept : objeto_(std::exchange(otro.objeto_, nullptr)) {}
  Ref& operator=(Ref&& otro) noexcept {
    if (this != &otro) {
      PyObject* viejo = std::exchange(objeto_, std::exchange(otro.objeto_, nullptr));
      Py_XDECREF(viejo);
    }
    return *this;
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Py_XDECREF(objeto_); }

  PyObject* get() const { return objeto_; }
  explicit operator bool() const { return objeto_ != nullptr; }
  // Gives up the reference to the caller (for returning a result to the
  // interpreter).
  PyObject* soltar() { return std::exchange(objeto_, nullptr); }

 private:
  explicit Ref(PyObject* objeto) : objeto_(objeto) {}
  PyObject* objeto_ = nullptr;
};

}  // namespace siluverso::py
