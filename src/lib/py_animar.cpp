// The body of animar: the frames of an animated letter drawing.
#include "animacion/animacion.hpp"
#include "core/texto.hpp"
#include "lib/py_argumentos.hpp"
#include "lib/py_conversion.hpp"
#include "lib/py_cuerpos.hpp"
#include "lib/py_errores.hpp"

namespace siluverso::py {

namespace {

// Parameter names in declaration order; every index given to convertir below points into this
// array, so inserting a name shifts each index after it.
constexpr const char* nombres[] = {
    "imagen",   "texto",  "fotogramas", "paso",   "latido",   "ancho",   "aspecto", "repetir",
    "espacios", "umbral", "invertir",   "huecos", "suavizar", "desfase", "color"};
// Only imagen and texto, the first two entries, are converted below without a default value.
constexpr Parametros parametros{"animar", nombres, 2};

}  // namespace

Ref atender_animar(PyObject* posicionales, PyObject* claves) {
  // A failed binding returns an empty Ref at once, before any conversion is attempted.
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};

  // Each argument is converted in parameter order and the first failure stops the call with an
  // empty Ref.
  auto imagen = a->convertir(0, extraer_imagen);
  if (!imagen) return {};
  auto texto = a->convertir(1, a_texto);
  if (!texto) return {};
  // Without fotogramas, OpcionesAnimacion receives an empty optional count rather than a number.
  auto fotogramas = a->convertir(2, std::optional<uint64_t>{}, o_ninguno(a_cuenta));
  if (!fotogramas) return {};
  auto paso = a->convertir(3, uint64_t(1), a_cuenta);
  if (!paso) return {};
  auto latido = a->convertir(4, 0.0f, a_numero32);
  if (!latido) return {};
  auto ancho = a->convertir(5, ancho_por_defecto(), extraer_ancho);
  if (!ancho) return {};
  auto aspecto = a->convertir(6, 2.0f, a_numero32);
  if (!aspecto) return {};
  auto repetir = a->convertir(7, true, a_bandera);
  if (!repetir) return {};
  auto espacios = a->convertir(8, std::string("normal"), a_texto);
  if (!espacios) return {};
  auto umbral = a->convertir(9, std::optional<uint8_t>{}, a_byte_opcional);
  if (!umbral) return {};
  auto invertir = a->convertir(10, false, a_bandera);
  if (!invertir) return {};
  auto huecos = a->convertir(11, false, a_bandera);
  if (!huecos) return {};
  auto suavizar = a->convertir(12, uint64_t(0), a_cuenta);
  if (!suavizar) return {};
  auto desfase = a->convertir(13, uint64_t(0), a_cuenta);
  if (!desfase) return {};
  auto color = a->convertir(14, false, a_bandera);
  if (!color) return {};

  Opciones opciones;
  // ancho_de and leer_espacios report failure as a Fallo value, so these failures are raised
  // through lanzar_fallo instead of returning a bare empty Ref.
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
  // The three animation settings travel apart from the drawing Opciones, which are filled exactly
  // as in dibujar.
  OpcionesAnimacion animacion{*fotogramas, *paso, *latido};

  // The picture is loaded only after every option is valid, so a bad option never costs a load;
  // the lambda folds a load failure into the frames' result type so one check raises either.
  Resultado<std::vector<std::string>> cuadros = [&]() -> Resultado<std::vector<std::string>> {
    auto decodificada = cargar_imagen_py(*imagen);
    if (!decodificada) return std::move(decodificada).fallo();
    return componer_animacion(*decodificada, *texto, opciones, animacion);
  }();
  if (!cuadros) return lanzar_fallo(cuadros.fallo());

  // The list is sized up front and each slot is then filled by PyList_SET_ITEM, which takes over
  // the reference that soltar hands it; an early return drops the half-filled list through its
  // Ref.
  Ref lista = Ref::robar(PyList_New(Py_ssize_t(cuadros->size())));
  if (!lista) return {};
  for (size_t i = 0; i < cuadros->size(); ++i) {
    std::string& cuadro = (*cuadros)[i];
    Ref texto_py = str_de(cuadro);
    if (!texto_py) return {};
    std::string().swap(cuadro);  // each frame text is released once its str is made
    PyList_SET_ITEM(lista.get(), Py_ssize_t(i), texto_py.soltar());
  }
  return lista;
}

}  // namespace siluverso::py
