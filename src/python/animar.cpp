// The body of animar: the frames of an animated letter drawing.
#include "animacion/animacion.hpp"
#include "python/argumentos.hpp"
#include "python/conversion.hpp"
#include "python/cuerpos.hpp"
#include "python/errores.hpp"
#include "python/opciones.hpp"

namespace siluverso::py {

namespace {

constexpr auto nombres =
    seguidos({"imagen", "texto", "fotogramas", "paso", "latido"}, opciones_de_dibujo);
// imagen and texto are required; fotogramas, paso, latido and the drawing options may be left out.
constexpr Parametros parametros{"animar", nombres, 2};
constexpr BloqueDeOpciones bloque = bloque_de_opciones(parametros, opciones_de_dibujo);

}  // namespace

Ref atender_animar(PyObject* posicionales, PyObject* claves) {
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};

  OpcionesAnimacion animacion;  // the defaults of the parameters left out
  auto imagen = a->convertir(parametros.indice("imagen"), extraer_imagen);
  if (!imagen) return {};
  auto texto = a->convertir(parametros.indice("texto"), a_texto);
  if (!texto) return {};
  auto fotogramas =
      a->convertir(parametros.indice("fotogramas"), animacion.fotogramas, o_ninguno(a_cuenta));
  if (!fotogramas) return {};
  auto paso = a->convertir(parametros.indice("paso"), animacion.paso, a_cuenta);
  if (!paso) return {};
  auto latido = a->convertir(parametros.indice("latido"), animacion.latido, a_numero32);
  if (!latido) return {};
  auto opciones = convertir_opciones(*a, bloque);
  if (!opciones) return {};
  // The animation options are rebuilt only once every conversion has succeeded, from the converted
  // or default values.
  animacion = {*fotogramas, *paso, *latido};

  // con_imagen hands the decoded image to the lambda; its result, or its fallo, is checked below.
  auto cuadros = con_imagen(*imagen, [&](const ImagenDecodificada& decodificada) {
    return componer_animacion(decodificada, *texto, *opciones, animacion);
  });
  if (!cuadros) return lanzar_fallo(cuadros.fallo());

  // The list is sized to the frame count and each slot is filled once; PyList_SET_ITEM takes the
  // reference that soltar releases.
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
