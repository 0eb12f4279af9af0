// Times the silhouette and the letter grid on a synthetic 12-megapixel
// photo: a figure on a plain background.  Prints the median of each step.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/rejilla.hpp"
#include "core/silueta.hpp"
#include "mediana.hpp"

using namespace siluverso;

namespace {

// 4000 × 3000, twelve megapixels; foto() places the shape with fixed pixel numbers that fit this
// size.
constexpr uint32_t ancho = 4000, alto = 3000;

// A dark, shaded heart-like blob with a round hole, on light grey.
ImagenDecodificada foto() {
  auto img = ImagenDecodificada::reservar(ancho, alto, Disposicion::Rgb8);
  uint8_t* p = img.datos.get();
  for (uint32_t y = 0; y < alto; ++y)
    for (uint32_t x = 0; x < ancho; ++x, p += 3) {
      // Centres the shape at pixel (2000, 1500) and scales it by 1300 across and 1100 down.
      const float u = (float(x) - 2000.0f) / 1300.0f, v = (float(y) - 1500.0f) / 1100.0f;
      const float a = u * u + v * v - 1.0f;
      // Inside where (u² + v² - 1)³ - u²v³ < 0; at the centre u = v = 0 gives -1, so it is figure.
      const bool figura = a * a * a - u * u * v * v * v < 0.0f;
      const float hx = float(x) - 2300.0f, hy = float(y) - 1300.0f;
      // A hole of radius 150 pixels centred at (2300, 1300), inside the figure.
      const bool hueco = hx * hx + hy * hy < 150.0f * 150.0f;
      if (figura && !hueco) {
        p[0] = uint8_t(120 + x % 97);
        p[1] = uint8_t(20 + y % 61);
        p[2] = uint8_t(40 + (x + y) % 53);
      } else {
        // Light grey background, the same on all three channels.
        p[0] = p[1] = p[2] = 235;
      }
    }
  return img;
}

}  // namespace

int main() {
  const ImagenDecodificada img = foto();
  const int veces = 15;
  uint64_t testigo = 0;

  // Allocated once so the timing below covers only the copy, as a floor for the other steps.
  std::vector<uint8_t> copia(img.bytes);
  const double t_copia = mediana_ms(veces, [&] {
    std::memcpy(copia.data(), img.datos.get(), img.bytes);
    testigo += copia[img.bytes / 2];
  });
  // Converts to RGBA on every run and adds one byte of the result.
  const double t_rgba = mediana_ms(veces, [&] { testigo += a_rgba8(img)[7]; });

  // Times the silhouette with the given options, reading element ancho*alto/2 = 6,000,000 of its
  // mask.
  auto medir_silueta = [&](const Opciones& o) {
    return mediana_ms(veces, [&] {
      auto s = silueta_de_imagen(img, o);
      testigo += s->mascara.figura[ancho * alto / 2];
    });
  };
  Opciones normal;
  Opciones color;
  color.color = true;
  Opciones suave;
  suave.suavizar = 3;
  Opciones huecos;
  huecos.huecos = true;
  const double t_silueta = medir_silueta(normal);
  const double t_color = medir_silueta(color);
  const double t_suave = medir_silueta(suave);
  const double t_huecos = medir_silueta(huecos);

  // One colour silhouette, made outside the timings and shared by the grid, colour and scaling
  // steps.
  const Silueta s = *silueta_de_imagen(img, color);
  const double t_rejilla = mediana_ms(veces, [&] {
    // Reading cell 100 assumes a 60-column grid of this shape has more than 100 cells.
    testigo += trazar_rejilla(s.mascara, 60, s.aspecto)->celdas[100];
  });
  const double t_colores = mediana_ms(veces, [&] {
    testigo += colores_de_rejilla(s.mascara, img, 60, s.aspecto)->celdas[100].r;
  });
  // Scales the silhouette by 0.8 and reads the mask at the same middle index as above.
  const double t_escala = mediana_ms(veces, [&] {
    testigo += escalar_silueta(s, 0.8f).figura[ancho * alto / 2];
  });

  std::printf("picture %ux%u RGB8, median of %d runs\n", ancho, alto, veces);
  std::printf("  memcpy of the decoded picture     %8.2f ms\n", t_copia);
  std::printf("  a_rgba8 (plain conversion)        %8.2f ms\n", t_rgba);
  std::printf("  silueta_de_imagen                 %8.2f ms\n", t_silueta);
  std::printf("  silueta_de_imagen, color          %8.2f ms\n", t_color);
  std::printf("  silueta_de_imagen, suavizar 3     %8.2f ms\n", t_suave);
  std::printf("  silueta_de_imagen, huecos         %8.2f ms\n", t_huecos);
  std::printf("  trazar_rejilla, 60 columns        %8.2f ms\n", t_rejilla);
  std::printf("  colores_de_rejilla, 60 columns    %8.2f ms\n", t_colores);
  std::printf("  escalar_silueta, 0.8              %8.2f ms\n", t_escala);
  // Printing the total keeps every timed result in use.
  std::printf("(%llu)\n", (unsigned long long)testigo);
  return 0;
}
