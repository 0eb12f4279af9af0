// The body of dibujar: a text written inside the silhouette of a picture.
#include "core/dibujo.hpp"
#include "core/texto.hpp"
#include "lib/py_argumentos.hpp"
#include "lib/py_conversion.hpp"
#include "lib/py_cuerpos.hpp"
#include "lib/py_errores.hpp"

namespace siluverso::py {

namespace {

// Parameter names in order; each index passed to convertir below points into this array, which is
// animar's list without its three animation entries.
constexpr const char* nombres[] = {"imagen",   "texto",   "ancho",    "aspecto",
                                   "repetir",  "espacios", "umbral",  "invertir",
                                   "huecos",   "suavizar", "desfase", "color"};
// Only imagen and texto, the first two entries, are converted below without a default value.
constexpr Parametros parametros{"dibujar", nombres, 2};

}  // namespace

Ref atender_dibujar(PyObject* posicionales, PyObject* claves) {
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};

  // Every argument is converted, in parameter order, before anything is
  // parsed, read or computed.
  auto imagen = a->convertir(0, extraer_imagen);
  if (!imagen) return {};
  auto texto = a->convertir(1, a_texto);
  if (!texto) return {};
  // ancho_por_defecto is called on every call, so the default width is taken at the time dibujar
  // runs.
  auto ancho = a->convertir(2, ancho_por_defecto(), extraer_ancho);
  if (!ancho) return {};
  auto aspecto = a->convertir(3, 2.0f, a_numero32);
  if (!aspecto) return {};
  auto repetir = a->convertir(4, true, a_bandera);
  if (!repetir) return {};
  auto espacios = a->convertir(5, std::string("normal"), a_texto);
  if (!espacios) return {};
  auto umbral = a->convertir(6, std::optional<uint8_t>{}, a_byte_opcional);
  if (!umbral) return {};
  auto invertir = a->convertir(7, false, a_bandera);
  if (!invertir) return {};
  auto huecos = a->convertir(8, false, a_bandera);
  if (!huecos) return {};
  auto suavizar = a->convertir(9, uint64_t(0), a_cuenta);
  if (!suavizar) return {};
  auto desfase = a->convertir(10, uint64_t(0), a_cuenta);
  if (!desfase) return {};
  auto color = a->convertir(11, false, a_bandera);
  if (!color) return {};

  Opciones opciones;
  // ancho_de and leer_espacios return a Fallo rather than an empty Ref, so their failures are
  // raised with lanzar_fallo, unlike the conversion failures above.
  auto columnas = ancho_de(*ancho);
  if (!columnas) return lanzar_fallo(columnas.fallo());
  opciones.ancho = *columnas;
  auto modo = leer_espacios(*espacios);
  if (!modo) return lanzar_fallo(modo.fallo());
  opciones.aspecto = *aspecto;
  opciones.repetir = *repetir;
  opciones.espacios = *modo;
  opciones.umbral = *umbral;
  opciones.invertir = *invertir;
  opciones.huecos = *huecos;
  opciones.suavizar = *suavizar;
  opciones.desfase = *desfase;
  opciones.color = *color;

  // The picture is decoded only after all options parse, so a bad option never costs a load; the
  // lambda turns a load failure into the drawing's result type so a single check raises either
  // failure.
  Resultado<std::string> dibujo = [&]() -> Resultado<std::string> {
    auto decodificada = cargar_imagen_py(*imagen);
    if (!decodificada) return std::move(decodificada).fallo();
    return componer_dibujo(*decodificada, *texto, opciones);
  }();
  if (!dibujo) return lanzar_fallo(dibujo.fallo());
  // str_de builds the Python str from the whole drawing, and an empty Ref from it is returned as
  // it stands.
  return str_de(*dibujo);
}

}  // namespace siluverso::py
