#pragma once
// Letter grids and cell colours of a silhouette scaled about the picture's
// centre, built straight from the silhouette's own mask: no scaled copy of the
// mask is made.
#include <cstdint>
#include <vector>

#include "core/fallo.hpp"
#include "core/rejilla.hpp"
#include "core/silueta.hpp"

namespace siluverso {

// The figure of a mask with every pixel row packed into 64-bit words: pixel x
// of row y is bit x % 64 of word y * palabras_por_fila + x / 64.  Made once,
// read by the grids of every scale.
struct FiguraEnBits {
  uint64_t palabras_por_fila = 0;
  std::vector<uint64_t> palabras;
};
FiguraEnBits figura_en_bits(const Mascara& mascara);

// The grid that trazar_rejilla gives for escalar_silueta(silueta, escala) at
// `columnas` with the silhouette's aspect, cell for cell; fails the same way
// (regla::rejilla_enorme).  `bits` is figura_en_bits of the silhouette's mask.
Resultado<Rejilla> rejilla_escalada(const Silueta& silueta, const FiguraEnBits& bits,
                                    float escala, uint64_t columnas);

// Likewise the colours that colores_de_rejilla gives for the scaled copy,
// the pixel colours read from the mask's colores_px or from the decoded
// picture the silhouette was cut from.
Resultado<RejillaColores> colores_escalados(const Silueta& silueta, float escala,
                                            uint64_t columnas);
Resultado<RejillaColores> colores_escalados(const Silueta& silueta,
                                            const ImagenDecodificada& imagen, float escala,
                                            uint64_t columnas);

}  // namespace siluverso
