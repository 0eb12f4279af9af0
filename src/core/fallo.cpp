/*
 * Turns each Fallo alternative into its Spanish message, appended to a text, by visiting the
 * variant with one lambda per alternative.
 */
#include "core/fallo.hpp"

namespace siluverso {

namespace {
// Visitante inherits the call operators of every lambda given, so std::visit picks the overload
// matching the held alternative; the deduction guide lets it be built from the lambdas directly.
template <class... F>
struct Visitante : F... {
  using F::operator()...;
};
template <class... F>
Visitante(F...) -> Visitante<F...>;
}  // namespace

void escribir_error(const Fallo& fallo, std::string& destino) {
  std::visit(Visitante{
                 [&](const ImagenIlegible& f) {
                   destino += "no se pudo leer la imagen: ";
                   destino += f.error.texto;
                 },
                 [&](const TextoVacio&) { destino += "el texto está vacío"; },
                 [&](const SinSilueta&) { destino += "no se encontró ninguna silueta en la imagen"; },
                 [&](const Opcion& f) {
                   destino += "opción inválida: ";
                   destino += f.regla;
                 },
                 [&](const NoCabe& f) {
                   // The 1000 in this message is fixed text that matches ancho_maximo_auto.
                   destino += "el texto tiene ";
                   destino += std::to_string(f.texto_letras);
                   destino += " letras y la silueta admite como mucho ";
                   destino += std::to_string(f.capacidad);
                   destino += " (con 1000 columnas)";
                 },
             },
             fallo);
}

std::string mensaje_de_error(const Fallo& fallo) {
  std::string texto;
  escribir_error(fallo, texto);
  return texto;
}

}  // namespace siluverso
