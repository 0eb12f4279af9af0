#pragma once
// Binding the positional and keyword arguments of a call to the parameters of
// a function, and the note that names the parameter whose conversion failed.
//
// How a body uses it (see dibujar.cpp for a whole one):
//
//   constexpr const char* nombres[] = {"fotogramas", "intervalo", "veces", "colores"};
//   constexpr Parametros parametros{"reproducir", nombres, 1};
//
//   Ref atender_reproducir(PyObject* posicionales, PyObject* claves) {
//     auto a = vincular(parametros, posicionales, claves);
//     if (!a) return {};                                   // binding TypeError
//     auto fotogramas = a->convertir(parametros.indice("fotogramas"), extraer_fotogramas);
//     if (!fotogramas) return {};                          // note already attached
//     auto intervalo = a->convertir(parametros.indice("intervalo"), intervalo_de_reproduccion,
//                                   a_numero64);          // default when absent
//     if (!intervalo) return {};
//     auto veces = a->convertir(parametros.indice("veces"), std::optional<uint64_t>{},
//                               o_ninguno(a_cuenta));
//     if (!veces) return {};                               // None: *veces is empty
//     auto textos = a->convertir(parametros.indice("colores"),
//                                std::optional<std::vector<std::string>>{},
//                                o_ninguno(a_lista_de_textos));
//     if (!textos) return {};
//     // only after every conversion: parse, then raise a Fallo through errores.hpp
//     auto colores = leer_lista_colores(textos->value_or(std::vector<std::string>{}));
//     if (!colores) return lanzar_fallo(colores.fallo());
//     ...
//
// Every parameter is positional-or-keyword.  A body finds each parameter by
// its name (Parametros::indice, resolved when compiling), never by a bare
// index.  Conversions run in parameter order, each only after the ones before
// it succeeded, so the first bad argument in that order is the one reported.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "python/ref.hpp"

namespace siluverso::py {

inline constexpr size_t maximo_de_parametros = 16;

// The argument description of one function: its Python name, its parameter
// names in order, and how many of the leading ones are required.
struct Parametros {
  // Made when compiling: a list longer than an Argumentos holds, or more
  // required parameters than names, stops the build.
  consteval Parametros(const char* funcion, std::span<const char* const> nombres,
                       size_t requeridos)
      : funcion(funcion), nombres(nombres), requeridos(requeridos) {
    if (nombres.size() > maximo_de_parametros) throw "demasiados parámetros";
    if (requeridos > nombres.size()) throw "más requeridos que parámetros";
  }

  const char* funcion;
  std::span<const char* const> nombres;
  size_t requeridos;

  // The index of the parameter so named.  Evaluated when compiling: a name
  // that is not in the list stops the build.
  consteval size_t indice(std::string_view nombre) const {
    for (size_t i = 0; i < nombres.size(); ++i) {
      if (nombre == nombres[i]) return i;
    }
    throw "no hay ningún parámetro con ese nombre";
  }
};

// A parameter list made of a function's own names followed by a block of
// names that several functions share (the layout parameters of opciones.hpp).
template <size_t N, size_t M>
consteval std::array<const char*, N + M> seguidos(const char* const (&propios)[N],
                                                  const std::array<const char*, M>& bloque) {
  std::array<const char*, N + M> lista{};
  for (size_t i = 0; i < N; ++i) lista[i] = propios[i];
  for (size_t i = 0; i < M; ++i) lista[N + i] = bloque[i];
  return lista;
}

// Attaches the note "while processing '{nombre}'" to the pending exception
// through its add_note method.  Without that method (before Python 3.11), or
// when it fails, the exception stays as it is and the method's failure is
// dropped.  The exception's type and message never change.
void anotar(const char* nombre);

// The arguments of one call, one slot per parameter.
class Argumentos {
 public:
  Argumentos(const Parametros& parametros) : parametros_(&parametros) {}

  // The object given for parameter i (borrowed: the Argumentos holds a
  // reference), or nullptr when the parameter is absent.
  PyObject* en(size_t i) const { return ranuras_[i].get(); }
  bool presente(size_t i) const { return bool(ranuras_[i]); }
  const char* nombre(size_t i) const { return parametros_->nombres[i]; }

  // Converts parameter i with `conversion`, a callable taking the PyObject*
  // and returning a std::optional of the value (nullopt with a Python
  // exception pending on failure).  Returns the conversion's result; on
  // failure the note naming the parameter is attached first.  The parameter
  // must be present (required parameters always are).
  template <class F>
  auto convertir(size_t i, F&& conversion) const -> decltype(conversion(nullptr)) {
    auto valor = conversion(en(i));
    if (!valor) anotar(nombre(i));
    return valor;
  }

  // As above, but an absent parameter gives `por_defecto`, unconverted.
  template <class T, class F>
  std::optional<T> convertir(size_t i, T por_defecto, F&& conversion) const {
    if (!presente(i)) return std::optional<T>(std::move(por_defecto));
    auto valor = conversion(en(i));
    if (!valor) {
      anotar(nombre(i));
      return std::nullopt;
    }
    return std::optional<T>(std::move(*valor));
  }

  void poner(size_t i, PyObject* objeto) { ranuras_[i] = Ref::prestar(objeto); }

 private:
  const Parametros* parametros_;
  std::array<Ref, maximo_de_parametros> ranuras_;
};

// Binds `posicionales` (a tuple) and `claves` (a dict, or nullptr) to the
// parameters, or raises the TypeError of the first failure in this order:
//   "{f}() takes from {r} to {n} positional arguments but {k} {was|were} given"
//   "{f}() got an unexpected keyword argument '{key}'"
//   "{f}() got multiple values for argument '{name}'"
//   "{f}() missing {m} required positional {argument|arguments}: 'a', 'b', and 'c'"
std::optional<Argumentos> vincular(const Parametros& parametros, PyObject* posicionales,
                                   PyObject* claves);

}  // namespace siluverso::py
