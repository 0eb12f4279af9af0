// Times the animation core on a synthetic 12-megapixel photo.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "animacion/animacion.hpp"
#include "core/imagen.hpp"
#include "core/silueta.hpp"
#include "mediana.hpp"

using namespace siluverso;

namespace {

// A white picture with a coloured blob (an ellipse with a bite out of it).
ImagenDecodificada foto(uint32_t w, uint32_t h) {
  ImagenDecodificada img = ImagenDecodificada::reservar(w, h, Disposicion::Rgb8);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Pixel centres normalised to about -0.5..0.5 on each axis, so the shape keeps its
      // proportions at any size; x = 0 with w = 4000 gives 0.5 / 4000 - 0.5 ≈ -0.4999.
      const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
      const double ex = dx - 0.25, ey = dy + 0.2;
      // Inside the ellipse 3dx² + 4dy² < 0.5, but outside a circle of radius 0.1 (√0.01) centred
      // at dx = 0.25, dy = -0.2: that circle is the bite.
      const bool figura = dx * dx * 3 + dy * dy * 4 < 0.5 && ex * ex + ey * ey > 0.01;
      // Rgb8 pixels are packed at three bytes each, row after row with no padding, which is what
      // this offset assumes.
      uint8_t* p = img.datos.get() + (size_t(y) * w + x) * 3;
      if (figura) {
        // The channels vary with x and y, so the figure is not one flat colour when the colour
        // option samples it.
        p[0] = uint8_t(40 + x % 200);
        p[1] = uint8_t(20 + y % 180);
        p[2] = uint8_t(90);
      } else {
        p[0] = p[1] = p[2] = 255;
      }
    }
  }
  return img;
}

}  // namespace

int main() {
  const ImagenDecodificada img = foto(4000, 3000);
  std::string texto;
  const char* palabras[] = {"corazón ", "latido ", "silueta ", "letra ", "verso "};
  // Cycles through the five words until there are at least 300 bytes, then cuts to exactly 300
  // bytes, not 300 letters.
  for (int i = 0; texto.size() < 300; ++i) texto += palabras[i % 5];
  texto.resize(300);

  Opciones o;
  o.ancho = Columnas{60};

  // The result is only checked for failure, so a failed silhouette prints a line but is still
  // timed.
  const double silueta = mediana_ms(5, [&] {
    auto s = silueta_de_imagen(img, o);
    if (!s) std::puts("silueta: fallo");
  });
  std::printf("silueta_de_imagen 4000x3000: %.1f ms\n", silueta);

  struct Caso {
    const char* nombre;
    float latido;
    bool color;
  };
  const Caso casos[] = {
      {"latido 0.3, 240 fotogramas", 0.3f, false},
      {"latido 0,   240 fotogramas", 0.0f, false},
      {"latido 0.3, 240 fotogramas, color", 0.3f, true},
      {"latido 0,   240 fotogramas, color", 0.0f, true},
  };
  // Each case copies the 60-column options and changes only colour and the beat strength.
  for (const Caso& c : casos) {
    OpcionesAnimacion a;
    a.fotogramas = 240;
    a.latido = c.latido;
    Opciones oc = o;
    oc.color = c.color;
    size_t bytes = 0;
    const double ms = mediana_ms(5, [&] {
      auto r = componer_animacion(img, texto, oc, a);
      if (!r) {
        std::puts("componer_animacion: fallo");
        return;
      }
      // Reset on every run, so the printed size is the total of the frames of the last successful
      // run, not a sum over all five.
      bytes = 0;
      for (const auto& f : *r) bytes += f.size();
    });
    std::printf("componer_animacion, 60 columnas, %s: %.1f ms (%zu bytes)\n", c.nombre, ms, bytes);
  }
}
