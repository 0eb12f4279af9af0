#pragma once
// Python values into plain values: the either-or argument types and the plain
// conversions that the function bodies share, and the parsers that run after
// every argument is converted.
//
// Every conversion takes a borrowed PyObject* (never nullptr) and returns a
// std::optional: the value, or nullopt with the Python exception pending
// (TypeError, OverflowError, or whatever the interpreter raised).  They attach
// no note: Argumentos::convertir (argumentos.hpp) attaches
// "while processing '{parameter}'" to whatever they raise.
//
//   auto texto = a->convertir(parametros.indice("texto"), a_texto);   // required
//   auto tamano = a->convertir(parametros.indice("tamano"), opciones.tamano,
//                              a_numero32);                          // default when absent
//   auto veces = a->convertir(parametros.indice("veces"), std::optional<uint64_t>{},
//                             o_ninguno(a_cuenta));
//
// The parsers (leer_ancho through ancho_de, leer_lista_colores) give a Fallo,
// which the body raises with lanzar_fallo (errores.hpp).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/fallo.hpp"
#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "core/rgb.hpp"
#include "imagenes/cargar_imagen.hpp"
#include "python/ref.hpp"

namespace siluverso::py {

// --- Plain conversions --------------------------------------------------------

// A str (or subclass) as UTF-8.  Other types: TypeError "'{type}' object is
// not an instance of 'str'" ("'None' is not an instance of 'str'" for None);
// a lone surrogate: the interpreter's UnicodeEncodeError.
std::optional<std::string> a_texto(PyObject* objeto);

// Exactly True or False, or a NumPy boolean scalar by its truth value.
// Anything else (the ints 0 and 1 included): TypeError "'{type}' object is not
// an instance of 'bool'".
std::optional<bool> a_bandera(PyObject* objeto);

// An int or anything with __index__, as an unsigned 64-bit count.  Negative
// or too large: the interpreter's OverflowError; a float or other type: the
// interpreter's TypeError.
std::optional<uint64_t> a_cuenta(PyObject* objeto);

// Anything the interpreter converts to a float (float, int, __float__,
// __index__), narrowed to the nearest 32-bit float (beyond its range:
// infinities; NaN stays NaN).  Otherwise the interpreter's TypeError.
std::optional<float> a_numero32(PyObject* objeto);
// As a_numero32, keeping the 64-bit value.
std::optional<double> a_numero64(PyObject* objeto);

// None gives an empty optional; an integer (__index__) 0 to 255 gives the
// byte.  Below 0 or above 255: OverflowError "out of range integral type
// conversion attempted"; outside the signed 64-bit range: the interpreter's
// OverflowError; a float or other type: the interpreter's TypeError.
std::optional<std::optional<uint8_t>> a_byte_opcional(PyObject* objeto);

// The TypeError text refusing a str where a list is expected.
inline constexpr const char* texto_str_no_es_lista = "'str' object cannot be converted to a list";

// Any sequence (as the interpreter reports one) whose items are all str, in
// order; may be empty.  A str: TypeError texto_str_no_es_lista; not a
// sequence: TypeError "'{type}' object is not an instance of 'Sequence'"; an
// item that is no str: a_texto's failure; an error while iterating: that one.
std::optional<std::vector<std::string>> a_lista_de_textos(PyObject* objeto);

// Wraps a conversion so that None gives an empty optional:
//   o_ninguno(a_texto) : PyObject* -> std::optional<std::optional<std::string>>
template <class F>
auto o_ninguno(F conversion) {
  return [conversion](PyObject* objeto) {
    using Valor = typename decltype(conversion(objeto))::value_type;
    using Salida = std::optional<std::optional<Valor>>;
    if (objeto == Py_None) return Salida(std::in_place);  // given, and None
    auto valor = conversion(objeto);
    if (!valor) return Salida();
    return Salida(std::optional<Valor>(std::move(*valor)));
  };
}

// --- Either-or types -----------------------------------------------------------
//
// Each tries its alternatives in order; the first that converts wins.  When
// both fail the TypeError reads
//   failed to extract enum {T} ('{A} | {B}')
//   - variant {A} ({A}): TypeError: failed to extract field {T}::{A}.0, caused by {failure}
//   - variant {B} ({B}): TypeError: failed to extract field {T}::{B}.0, caused by {failure}
// where a failure reads "{type}: {message}" followed by
// ", caused by {type}: {message}" for each __cause__ along its chain.

// `fotogramas`: one frame (a str) or a list of frames (a sequence of str).
struct Uno {
  std::string texto;
};
struct Varios {
  std::vector<std::string> textos;
};
using Fotogramas = std::variant<Uno, Varios>;
std::optional<Fotogramas> extraer_fotogramas(PyObject* objeto);
// The frames as a list: Uno becomes a list of its one text.
std::vector<std::string> lista_de_fotogramas(Fotogramas fotogramas);

// `imagen`: encoded bytes or a path.  Bytes: a bytes object (read in place,
// as it is immutable), a bytearray (copied), or any other sequence of ints 0
// to 255 (a list, a memoryview); a str is never bytes.  Ruta: whatever
// os.fspath turns into a str, encoded with the file-system encoding.
struct BytesDeObjeto {
  Ref objeto;  // a bytes object (or subclass) holding the encoded picture
};
using ImagenPy = std::variant<BytesDeObjeto, Bytes, Ruta>;
std::optional<ImagenPy> extraer_imagen(PyObject* objeto);
// Decodes the picture: bytes by their signature, a path by its extension.
// The interpreter lock stays held and no Python code runs meanwhile.
Resultado<ImagenDecodificada> cargar_imagen_py(const ImagenPy& imagen);

// `ancho`: a count of columns (an int 0 to 2^64-1, through __index__, True
// included) or a text parsed later by leer_ancho.
struct Num {
  uint64_t n = 0;
};
struct Texto {
  std::string texto;
};
using AnchoPy = std::variant<Num, Texto>;
std::optional<AnchoPy> extraer_ancho(PyObject* objeto);
// Num n gives Columnas n (0 included); Texto goes through leer_ancho.
Resultado<Ancho> ancho_de(const AnchoPy& ancho);

// --- Parsers -------------------------------------------------------------------

// One Rgb per colour text, in order, or the Fallo of the first text that
// leer_color refuses.  An empty list gives an empty list.
Resultado<std::vector<Rgb>> leer_lista_colores(std::span<const std::string> textos);

// --- Results -------------------------------------------------------------------

// A new str from UTF-8 text (strict: invalid UTF-8 raises UnicodeDecodeError).
Ref str_de(std::string_view texto);
// A new int from an unsigned or signed 64-bit number.
Ref int_de(uint64_t n);
Ref int_de_signado(int64_t n);

}  // namespace siluverso::py
