/*
 * Builds a whole drawing in one pass. The silhouette and the letters come first. The width comes
 * from the options or from a bisection over cell counts. Then one grid (and, with colour, one
 * colour grid) is painted as a single frame, and any failing step returns its Fallo at once.
 */
#include "core/dibujo.hpp"

#include <utility>
#include <variant>
#include <vector>

#include "core/pintar.hpp"
#include "core/regla_de_ancho.hpp"
#include "core/rejilla.hpp"
#include "core/texto.hpp"

namespace siluverso {

Resultado<uint64_t> ancho_automatico(const Silueta& silueta, uint64_t n) {
  // The count that contar_celdas gives at each tried column count is the test that regla_de_ancho
  // bisects on.
  return regla_de_ancho(n, [&](uint64_t columnas) { return contar_celdas(silueta, columnas); });
}

Resultado<uint64_t> ancho_automatico(const Silueta& silueta, const SumasDeColumnas& sumas,
                                     uint64_t n) {
  return regla_de_ancho(
      n, [&](uint64_t columnas) { return contar_celdas(silueta, sumas, columnas); });
}

Resultado<std::string> componer_dibujo(const ImagenDecodificada& imagen, std::string_view texto,
                                       const Opciones& opciones) {
  Resultado<Silueta> silueta = silueta_de_imagen(imagen, opciones);
  if (!silueta) return std::move(silueta).fallo();
  Resultado<Letras> letras = letras_del_texto(texto, opciones.espacios, opciones.repetir);
  if (!letras) return std::move(letras).fallo();

  // The automatic width builds a dozen grids: they (and the drawing's own)
  // read the column sums of the mask.
  uint64_t ancho = 0;
  SumasDeColumnas sumas;
  if (const Columnas* c = std::get_if<Columnas>(&opciones.ancho)) {
    ancho = c->n;
  } else {
    // Column sums are computed only for the automatic width; with a fixed width they stay empty
    // and are passed empty to trazar_rejilla.
    sumas = sumas_de_columnas(silueta->mascara);
    Resultado<uint64_t> automatico = ancho_automatico(*silueta, sumas, letras->texto_letras);
    if (!automatico) return std::move(automatico).fallo();
    ancho = *automatico;
  }

  std::vector<RejillaColores> colores;
  if (opciones.color) {
    Resultado<RejillaColores> c =
        colores_de_rejilla(silueta->mascara, imagen, ancho, silueta->aspecto);
    if (!c) return std::move(c).fallo();
    colores.push_back(std::move(*c));
  }
  std::vector<Rejilla> rejillas;
  {
    Resultado<Rejilla> r = trazar_rejilla(silueta->mascara, sumas, ancho, silueta->aspecto);
    if (!r) return std::move(r).fallo();
    rejillas.push_back(std::move(*r));
  }
  // Freeing the mask and the sums before painting lowers peak memory, since only the grids and
  // letters are read from here on.
  silueta->mascara = Mascara{};  // the pixels are no longer needed
  sumas = SumasDeColumnas{};

  // The single offset is the option's desfase; front() returns the first frame painted.
  const uint64_t desfases[1] = {opciones.desfase};
  Resultado<std::vector<std::string>> fotogramas =
      pintar_fotogramas(rejillas, colores, *letras, desfases);
  if (!fotogramas) return std::move(fotogramas).fallo();
  return std::move(fotogramas->front());
}

}  // namespace siluverso
