#include "python/opciones.hpp"

#include <string>
#include <string_view>

#include "core/texto.hpp"
#include "python/errores.hpp"

namespace siluverso::py {

namespace {

// What the conversions give: the layout options, each at its default until
// its parameter is converted, and the two texts parsed only once every
// parameter is converted.
struct Convertidas {
  Opciones opciones;
  std::optional<AnchoPy> ancho;
  std::optional<std::string> espacios;
};

// Keeps a converted value; false when the conversion failed.
template <class T, class U>
bool guardar(T& destino, std::optional<U> valor) {
  if (!valor) return false;
  destino = std::move(*valor);
  return true;
}

// Parses a converted text, when there is one, into its option; false with
// the parser's Fallo raised.
template <class T, class F, class O>
bool leer(const std::optional<T>& convertido, F&& lector, O& opcion) {
  if (!convertido) return true;
  auto leido = lector(*convertido);
  if (!leido) {
    lanzar_fallo(leido.fallo());
    return false;
  }
  opcion = *leido;
  return true;
}

// One layout parameter: its name and its conversion.
struct Conversion {
  const char* nombre;
  bool (*convertir)(PyObject* objeto, Convertidas& c);
};

// In the order of opciones_de_dibujo.
constexpr Conversion conversiones[] = {
    {"ancho", [](PyObject* x, Convertidas& c) { return guardar(c.ancho, extraer_ancho(x)); }},
    {"aspecto",
     [](PyObject* x, Convertidas& c) { return guardar(c.opciones.aspecto, a_numero32(x)); }},
    {"repetir",
     [](PyObject* x, Convertidas& c) { return guardar(c.opciones.repetir, a_bandera(x)); }},
    {"espacios", [](PyObject* x, Convertidas& c) { return guardar(c.espacios, a_texto(x)); }},
    {"umbral",
     [](PyObject* x, Convertidas& c) { return guardar(c.opciones.umbral, a_byte_opcional(x)); }},
    {"invertir",
     [](PyObject* x, Convertidas& c) { return guardar(c.opciones.invertir, a_bandera(x)); }},
    {"huecos",
     [](PyObject* x, Convertidas& c) { return guardar(c.opciones.huecos, a_bandera(x)); }},
    {"suavizar",
     [](PyObject* x, Convertidas& c) { return guardar(c.opciones.suavizar, a_cuenta(x)); }},
    {"desfase",
     [](PyObject* x, Convertidas& c) { return guardar(c.opciones.desfase, a_cuenta(x)); }},
    {"color", [](PyObject* x, Convertidas& c) { return guardar(c.opciones.color, a_bandera(x)); }},
};

consteval bool en_el_orden_de_dibujo() {
  if (std::size(conversiones) != opciones_de_dibujo.size()) return false;
  for (size_t i = 0; i < opciones_de_dibujo.size(); ++i) {
    if (std::string_view(conversiones[i].nombre) != opciones_de_dibujo[i]) return false;
  }
  return true;
}
static_assert(en_el_orden_de_dibujo(), "one conversion per layout parameter, in their order");

}  // namespace

std::optional<Opciones> convertir_opciones(const Argumentos& a, const BloqueDeOpciones& bloque) {
  Convertidas c;
  for (size_t k = 0; k < bloque.cuantas; ++k) {
    size_t i = bloque.primero + k;
    if (!a.presente(i)) continue;
    auto convertir = conversiones[bloque.lugares[k]].convertir;
    if (!a.convertir(i, [&](PyObject* objeto) { return convertir(objeto, c); })) {
      return std::nullopt;
    }
  }

  // Only after every conversion: the width text, then the spaces word.
  if (!leer(c.ancho, ancho_de, c.opciones.ancho) ||
      !leer(c.espacios, leer_espacios, c.opciones.espacios)) {
    return std::nullopt;
  }
  return c.opciones;
}

}  // namespace siluverso::py
