// The body of a_svg: frame texts into one SVG document.
#include "fotogramas/color.hpp"
#include "fotogramas/svg.hpp"
#include "python/argumentos.hpp"
#include "python/conversion.hpp"
#include "python/cuerpos.hpp"
#include "python/errores.hpp"

namespace siluverso::py {

namespace {

// Only fotogramas is required; the other five may be left out and then keep the defaults of
// OpcionesSvg.
constexpr const char* nombres[] = {"fotogramas", "intervalo", "colores",
                                   "fondo",      "tamano",    "aspecto"};
constexpr Parametros parametros{"a_svg", nombres, 1};

}  // namespace

Ref atender_a_svg(PyObject* posicionales, PyObject* claves) {
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};

  OpcionesSvg opciones;  // the defaults of the parameters left out
  auto fotogramas = a->convertir(parametros.indice("fotogramas"), extraer_fotogramas);
  if (!fotogramas) return {};
  // An absent intervalo yields opciones.intervalo unchanged, so the later assignment writes the
  // default back.
  auto intervalo = a->convertir(parametros.indice("intervalo"), opciones.intervalo, a_numero32);
  if (!intervalo) return {};
  // None is no list here: only a given list replaces the default colours.
  auto colores = a->convertir(parametros.indice("colores"),
                              std::optional<std::vector<std::string>>{}, a_lista_de_textos);
  if (!colores) return {};
  // An absent fondo and an explicit None both give an empty optional, which leaves the default
  // background in opciones.
  auto fondo =
      a->convertir(parametros.indice("fondo"), std::optional<std::string>{}, o_ninguno(a_texto));
  if (!fondo) return {};
  auto tamano = a->convertir(parametros.indice("tamano"), opciones.tamano, a_numero32);
  if (!tamano) return {};
  auto aspecto = a->convertir(parametros.indice("aspecto"), opciones.aspecto, a_numero32);
  if (!aspecto) return {};

  // Colours are parsed only after every argument has converted, so a wrong type in a later
  // argument is reported before a colour text that fails to parse.
  if (*colores) {
    auto rgb = leer_lista_colores(**colores);
    if (!rgb) return lanzar_fallo(rgb.fallo());
    opciones.colores = std::move(*rgb);
  }
  if (*fondo) {
    auto color = leer_color(**fondo);
    if (!color) return lanzar_fallo(color.fallo());
    opciones.fondo = *color;
  }
  opciones.intervalo = *intervalo;
  opciones.tamano = *tamano;
  opciones.aspecto = *aspecto;

  // A single str becomes a list of one frame, and a failure in building the SVG is raised as a
  // Python exception.
  auto documento = svg_de_fotogramas(lista_de_fotogramas(std::move(*fotogramas)), opciones);
  if (!documento) return lanzar_fallo(documento.fallo());
  return str_de(*documento);
}

}  // namespace siluverso::py
