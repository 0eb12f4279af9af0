// The body of dibujar: a text written inside the silhouette of a picture.
#include "core/dibujo.hpp"
#include "python/argumentos.hpp"
#include "python/conversion.hpp"
#include "python/cuerpos.hpp"
#include "python/errores.hpp"
#include "python/opciones.hpp"

namespace siluverso::py {

namespace {

constexpr auto nombres = seguidos({"imagen", "texto"}, opciones_de_dibujo);
constexpr Parametros parametros{"dibujar", nombres, 2};
constexpr BloqueDeOpciones bloque = bloque_de_opciones(parametros, opciones_de_dibujo);

}  // namespace

Ref atender_dibujar(PyObject* posicionales, PyObject* claves) {
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};

  // Every argument is converted, in parameter order, before anything is
  // parsed, read or computed.
  auto imagen = a->convertir(parametros.indice("imagen"), extraer_imagen);
  if (!imagen) return {};
  auto texto = a->convertir(parametros.indice("texto"), a_texto);
  if (!texto) return {};
  auto opciones = convertir_opciones(*a, bloque);
  if (!opciones) return {};

  auto dibujo = con_imagen(*imagen, [&](const ImagenDecodificada& decodificada) {
    return componer_dibujo(decodificada, *texto, *opciones);
  });
  if (!dibujo) return lanzar_fallo(dibujo.fallo());
  return str_de(*dibujo);
}

}  // namespace siluverso::py
