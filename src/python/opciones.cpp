#include "python/opciones.hpp"

#include <string>

#include "core/texto.hpp"
#include "python/errores.hpp"

namespace siluverso::py {

std::optional<Opciones> convertir_opciones(const Argumentos& a, size_t primero, bool de_dibujo) {
  Opciones o;
  size_t i = primero;
  auto ancho = a.convertir(i++, ancho_por_defecto(), extraer_ancho);
  if (!ancho) return std::nullopt;
  auto aspecto = a.convertir(i++, o.aspecto, a_numero32);
  if (!aspecto) return std::nullopt;
  auto repetir = de_dibujo ? a.convertir(i++, o.repetir, a_bandera) : o.repetir;
  if (!repetir) return std::nullopt;
  auto espacios = a.convertir(i++, std::string("normal"), a_texto);
  if (!espacios) return std::nullopt;
  auto umbral = a.convertir(i++, o.umbral, a_byte_opcional);
  if (!umbral) return std::nullopt;
  auto invertir = a.convertir(i++, o.invertir, a_bandera);
  if (!invertir) return std::nullopt;
  auto huecos = a.convertir(i++, o.huecos, a_bandera);
  if (!huecos) return std::nullopt;
  auto suavizar = a.convertir(i++, o.suavizar, a_cuenta);
  if (!suavizar) return std::nullopt;
  auto desfase = de_dibujo ? a.convertir(i++, o.desfase, a_cuenta) : o.desfase;
  if (!desfase) return std::nullopt;
  auto color = de_dibujo ? a.convertir(i++, o.color, a_bandera) : o.color;
  if (!color) return std::nullopt;

  // Only after every conversion: the width text, then the spaces word.
  auto columnas = ancho_de(*ancho);
  if (!columnas) {
    lanzar_fallo(columnas.fallo());
    return std::nullopt;
  }
  auto modo = leer_espacios(*espacios);
  if (!modo) {
    lanzar_fallo(modo.fallo());
    return std::nullopt;
  }
  o.ancho = *columnas;
  o.aspecto = *aspecto;
  o.repetir = *repetir;
  o.espacios = *modo;
  o.umbral = *umbral;
  o.invertir = *invertir;
  o.huecos = *huecos;
  o.suavizar = *suavizar;
  o.desfase = *desfase;
  o.color = *color;
  return o;
}

}  // namespace siluverso::py
