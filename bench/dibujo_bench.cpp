// Times the drawing core on a 12-megapixel photo-sized picture: a figure on a
// plain background, at 60 columns and at the automatic width.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/dibujo.hpp"
#include "core/imagen.hpp"
#include "core/silueta.hpp"
#include "mediana.hpp"

using namespace siluverso;

namespace {

// A light background with a dark, shaded ellipse in the middle.
ImagenDecodificada retrato(uint32_t ancho, uint32_t alto) {
  ImagenDecodificada img = ImagenDecodificada::reservar(ancho, alto, Disposicion::Rgb8);
  const double cx = ancho / 2.0, cy = alto / 2.0, rx = ancho * 0.35, ry = alto * 0.4;
  for (uint32_t y = 0; y < alto; ++y) {
    uint8_t* p = img.datos.get() + size_t(y) * ancho * 3;
    for (uint32_t x = 0; x < ancho; ++x, p += 3) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) {
        p[0] = static_cast<uint8_t>(40 + x % 50);
        p[1] = static_cast<uint8_t>(20 + y % 40);
        p[2] = 60;
      } else {
        p[0] = 245;
        p[1] = 240;
        p[2] = 235;
      }
    }
  }
  return img;
}

// The median time of a drawing; `bytes` gets the size of its text (the result is -1 on a failure).
double mediana_del_dibujo(const ImagenDecodificada& img, const std::string& texto,
                          const Opciones& o, int veces, size_t& bytes) {
  bool fallo = false;
  const double ms = mediana_ms(veces, [&] {
    Resultado<std::string> r = componer_dibujo(img, texto, o);
    if (!r) {
      if (!fallo) std::fprintf(stderr, "fallo: %s\n", mensaje_de_error(r.fallo()).c_str());
      fallo = true;
      return;
    }
    bytes = r->size();
  });
  return fallo ? -1 : ms;
}

}  // namespace

int main() {
  const ImagenDecodificada img = retrato(4000, 3000);
  std::string texto;
  while (texto.size() < 400) texto += "calligrama ";
  texto.resize(400);
  const int veces = 7;

  struct Caso {
    const char* nombre;
    Ancho ancho;
    bool color;
  };
  const Caso casos[] = {
      {"60 columnas", Columnas{60}, false},
      {"60 columnas, color", Columnas{60}, true},
      {"ancho auto, 400 letras", Auto{}, false},
  };
  for (const Caso& c : casos) {
    Opciones o;
    o.ancho = c.ancho;
    o.color = c.color;
    size_t bytes = 0;
    const double ms = mediana_del_dibujo(img, texto, o, veces, bytes);
    std::printf("componer_dibujo 4000x3000 RGB8, %-24s mediana %8.1f ms (%zu bytes)\n", c.nombre,
                ms, bytes);
  }

  // For reference: the silhouette alone, which every drawing starts with.
  Opciones o;
  const double ms = mediana_ms(veces, [&] { (void)silueta_de_imagen(img, o); });
  std::printf("silueta_de_imagen 4000x3000 RGB8 (referencia)            mediana %8.1f ms\n", ms);
  return 0;
}
