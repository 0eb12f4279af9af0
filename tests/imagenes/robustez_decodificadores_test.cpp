// Damaged copies of small pictures of every format: each must decode into a
// consistent picture or fail with a decoder failure, never crash or hang.
// (Run under the sanitizer build, this also catches reads out of bounds.)
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "imagenes_de_prueba.hpp"
#include "imagenes/cargar_imagen.hpp"

using namespace siluverso;
using prueba::Octetos;

namespace {

// DATOS_DE_PRUEBA comes from the build, as a string literal naming the data directory.
const std::string corpus = std::string(DATOS_DE_PRUEBA) + "/decodificadores/";

// A 64-bit linear congruential generator; siguiente returns bits 33 to 63. A fixed seed makes
// every damaged copy reproducible. hasta needs n > 0.
struct Azar {
  uint64_t estado;
  uint32_t siguiente() {
    estado = estado * 6364136223846793005u + 1442695040888963407u;
    return uint32_t(estado >> 33);
  }
  uint32_t hasta(uint32_t n) { return siguiente() % n; }
};

// Applies 1 to 4 changes. Each one picks a position within the current size, so after a truncation
// the later changes act on the shorter data, and the loop stops when nothing is left.
Octetos danar(const Octetos& original, Azar& azar) {
  Octetos d = original;
  const uint32_t cambios = 1 + azar.hasta(4);
  for (uint32_t k = 0; k < cambios && !d.empty(); ++k) {
    const size_t i = azar.hasta(uint32_t(d.size()));
    switch (azar.hasta(6)) {
      case 0: d[i] ^= uint8_t(1u << azar.hasta(8)); break;
      case 1: d[i] = uint8_t(azar.siguiente()); break;
      case 2: d[i] = azar.hasta(2) ? 0xFF : 0x00; break;
      case 3:  // a 32-bit field made huge or zero, in either byte order
        for (size_t j = i; j < std::min(d.size(), i + 4); ++j) d[j] = azar.hasta(2) ? 0xFF : 0x00;
        break;
      // Truncates at i, which can leave nothing at all.
      case 4: d.resize(i); break;
      case 5: d.insert(d.begin() + long(i), d.begin() + long(i), d.begin() + long(std::min(d.size(), i + 16))); break;
    }
  }
  return d;
}

TEST(Robustez, CopiasDanadasDeCadaFormato) {
  std::vector<Octetos> semillas;
  for (const char* f : {"pillow/hopper.png", "pngsuite/ibasn3p08.png", "pngsuite/basn4a16.png",
                        "pillow/hopper.jpg", "pillow/pil_sample_cmyk.jpg", "libjpeg-turbo/testimgari.jpg",
                        "pillow/hopper.gif", "pillow/test_extents.gif", "pillow/hopper.webp",
                        "pillow/transparent.webp", "bmpsuite/g/pal4rle.bmp", "bmpsuite/g/pal8rle.bmp",
                        "bmpsuite/q/rgba32abf.bmp", "bmpsuite/g/rgb16-565.bmp", "bmpsuite/g/pal8os2.bmp"}) {
    semillas.push_back(prueba::leer_archivo(corpus + f));
  }
  prueba::Jpeg j;
  j.ancho = 24, j.alto = 16, j.progresivo = true;
  for (int i = 0; i < 24 * 16 * 3; ++i) j.muestras.push_back(uint8_t(i * 11));
  semillas.push_back(prueba::codificar_jpeg(j));
  prueba::MarcoWebp m{2, 2, 4, 4, Octetos(64, 99)};
  semillas.push_back(prueba::webp_animada(8, 8, {m}));

  Azar azar{20240601};
  for (const Octetos& semilla : semillas) {
    for (int k = 0; k < 150; ++k) {
      const Octetos d = danar(semilla, azar);
      const auto inicio = std::chrono::steady_clock::now();
      const auto r = cargar_imagen_de_bytes(d);
      // A decoding that takes 2 s or more is treated as a hang.
      ASSERT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));
      if (r.ok()) {
        ASSERT_GT(r->ancho, 0u);
        ASSERT_GT(r->alto, 0u);
        // A success must be self-consistent, with its size at most 536870912 bytes (512 MiB).
        ASSERT_EQ(r->bytes, size_t(r->ancho) * r->alto * bytes_por_pixel(r->disposicion));
        ASSERT_LE(r->bytes, size_t(536870912));
      } else {
        const ErrorImagen& e = prueba::error_de(r.fallo());
        // A failure must come from decoding, never be an input/output error, and carry a message.
        ASSERT_NE(e.tipo, TipoErrorImagen::EntradaSalida);
        ASSERT_FALSE(e.texto.empty());
      }
    }
  }
}

}  // namespace
