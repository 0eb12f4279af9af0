// Times each step of the calls on a picture file given on the command line:
// decoding, the silhouette, grids, colours, the automatic width and the
// whole cores.  Prints the median of each step in milliseconds.
//
//   etapas_bench FOTO [VECES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animacion/animacion.hpp"
#include "core/analisis.hpp"
#include "core/dibujo.hpp"
#include "core/rejilla.hpp"
#include "core/silueta.hpp"
#include "imagenes/cargar_imagen.hpp"
#include "mediana.hpp"

using namespace siluverso;

namespace {

}  // namespace

int main(int argc, char** argv) {
  // With no picture path it prints usage and exits with 2; an unreadable picture exits with 1.
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s FOTO [VECES]\n", argv[0]);
    return 2;
  }
  const std::string ruta = argv[1];
  // VECES is read with atoi; without it every step takes the median of 7 runs.
  const int veces = argc > 2 ? std::atoi(argv[2]) : 7;
  std::string texto;
  // Sixteen copies of the sentence give the analysis and the cores a long text to place.
  for (int i = 0; i < 16; ++i)
    texto += "Escribo tu nombre dentro de un corazón de letras, y las letras laten "
             "como late el corazón. ";
  // Each timed step adds a byte, count or size from its result here, and the total is printed at
  // the end, so every timed result is used.
  uint64_t testigo = 0;
  auto linea = [](const char* nombre, double ms) { std::printf("  %-40s %8.2f ms\n", nombre, ms); };

  // Loaded once up front to check the file and to serve every later step; only the next timing
  // decodes it again.
  auto imagen = cargar_imagen_de_ruta(ruta);
  if (!imagen) {
    std::fprintf(stderr, "no se pudo leer %s\n", ruta.c_str());
    return 1;
  }
  std::printf("%s: %ux%u, mediana de %d\n", ruta.c_str(), imagen->ancho, imagen->alto, veces);
  // Each run decodes the file from disk again, so this time includes reading it.
  linea("cargar_imagen", mediana_ms(veces, [&] {
          testigo += cargar_imagen_de_ruta(ruta)->datos[0];
        }));

  // Three option sets compared below: defaults, colour on, and smoothing 3.
  Opciones normal;
  Opciones color;
  color.color = true;
  Opciones suave;
  suave.suavizar = 3;
  linea("silueta_de_imagen", mediana_ms(veces, [&] {
          testigo += silueta_de_imagen(*imagen, normal)->mascara.figura[0];
        }));
  linea("silueta_de_imagen, color", mediana_ms(veces, [&] {
          testigo += silueta_de_imagen(*imagen, color)->mascara.figura[0];
        }));
  linea("silueta_de_imagen, suavizar 3", mediana_ms(veces, [&] {
          testigo += silueta_de_imagen(*imagen, suave)->mascara.figura[0];
        }));

  // One colour silhouette made outside the timings and shared by the grid, width and colour steps.
  const Silueta s = *silueta_de_imagen(*imagen, color);
  // Grids at 60, 90 and 1000 columns show how tracing grows with the column count.
  for (uint64_t c : {60, 90, 1000}) {
    const std::string n = "trazar_rejilla " + std::to_string(c);
    linea(n.c_str(), mediana_ms(veces, [&] {
            testigo += trazar_rejilla(s.mascara, c, s.aspecto)->celdas[0];
          }));
  }
  linea("ancho_automatico 1400 letras", mediana_ms(veces, [&] {
          testigo += *ancho_automatico(s, 1400);
        }));
  // Timed apart so it can be set against the next line, whose time includes computing these sums
  // as well.
  linea("sumas_de_columnas", mediana_ms(veces, [&] {
          testigo += sumas_de_columnas(s.mascara).sumas.back();
        }));
  linea("ancho_automatico 1400 letras con sumas", mediana_ms(veces, [&] {
          testigo += *ancho_automatico(s, sumas_de_columnas(s.mascara), 1400);
        }));
  for (uint64_t c : {60, 90}) {
    const std::string n = "colores_de_rejilla " + std::to_string(c);
    linea(n.c_str(), mediana_ms(veces, [&] {
            testigo += colores_de_rejilla(s.mascara, *imagen, c, s.aspecto)->celdas[0].r;
          }));
  }
  linea("examinar_silueta con texto", mediana_ms(veces, [&] {
          testigo += examinar_silueta(*imagen, texto, normal)->medidas.letras;
        }));
  linea("componer_dibujo 60", mediana_ms(veces, [&] {
          testigo += componer_dibujo(*imagen, texto, normal)->size();
        }));
  // A copy of the colour options with the automatic width, for the costliest drawing.
  Opciones auto_color = color;
  auto_color.ancho = Auto{};
  linea("componer_dibujo auto+color", mediana_ms(veces, [&] {
          testigo += componer_dibujo(*imagen, texto, auto_color)->size();
        }));
  for (float latido : {0.3f, 0.0f}) {
    OpcionesAnimacion a;
    a.fotogramas = 240;
    a.latido = latido;
    // std::to_string writes six decimals, so the label reads 0.300000 or 0.000000.
    const std::string n = "componer_animacion 240, latido " + std::to_string(latido);
    linea(n.c_str(), mediana_ms(veces, [&] {
            testigo += componer_animacion(*imagen, texto, normal, a)->size();
          }));
  }
  // Printing the total keeps every timed result in use.
  std::printf("(%llu)\n", static_cast<unsigned long long>(testigo));
  return 0;
}
