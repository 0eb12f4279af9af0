#include "fotogramas/svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "fotogramas/ansi.hpp"
#include "fotogramas/numeros.hpp"
#include "core/fotograma.hpp"
#include "core/limites.hpp"
#include "core/texto.hpp"
#include "core/utf8.hpp"

namespace siluverso {

namespace {

// The document's bytes go to one of two sinks: the text itself, or a count
// (to check the output limit before anything is built).
struct Cuenta {
  uint64_t bytes = 0;
  Cuenta& operator+=(std::string_view s) {
    bytes += s.size();
    return *this;
  }
  Cuenta& operator+=(char) {
    ++bytes;
    return *this;
  }
};

template <class R>
void escribir_color(R& r, Rgb c) {
  static const char hex[] = "0123456789abcdef";
  r += '#';
  for (uint8_t v : {c.r, c.g, c.b}) {
    r += hex[v >> 4];
    r += hex[v & 15];
  }
}

// XML 1.0 allows no control character but tab, line feed and carriage
// return, and neither U+FFFE nor U+FFFF.
bool permitido_en_xml(char32_t cp) {
  if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
  return cp != 0xFFFE && cp != 0xFFFF;
}

// Calls f(character) for each character of the letter that an XML document
// may hold, leaving out the others and bytes that are not UTF-8.
template <class F>
void por_cada_caracter_xml(std::string_view g, F&& f) {
  size_t i = 0;
  while (i < g.size()) {
    const CaracterUtf8 c = leer_utf8(g, i);
    if (c.largo == 0) {
      ++i;
      continue;
    }
    if (permitido_en_xml(c.cp)) f(g.substr(i, c.largo));
    i += c.largo;
  }
}

// A cell that writes nothing: whitespace only, or nothing XML can hold.
bool celda_en_blanco(std::string_view g) {
  if (recorta_a_vacio(g)) return true;
  bool vacia = true;
  por_cada_caracter_xml(g, [&](std::string_view) { vacia = false; });
  return vacia;
}

// The letter as XML text: "&", "<" and ">" escaped.
template <class R>
void escribir_letra(R& r, std::string_view g) {
  por_cada_caracter_xml(g, [&](std::string_view c) {
    switch (c[0]) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  });
}

struct Geometria {
  float cw = 0;
  float lh = 0;
  float m = 0;
  float tamano = 0;
};

// The text element of one line, when it has runs.
template <class R>
void escribir_linea(R& r, std::string_view linea, uint64_t j, const Geometria& g) {
  bool abierta = false;       // a text element has been opened
  bool en_tramo = false;      // a run is open
  std::optional<Rgb> tinta;  // the open run's colour
  uint64_t c = 0;             // the cell's index
  por_cada_celda(linea, [&](const Celda& celda) {
    const uint64_t indice = c++;
    if (celda_en_blanco(celda.grafema)) {
      if (en_tramo) r += "</tspan>";
      en_tramo = false;
      return;
    }
    if (en_tramo && celda.tinta != tinta) {
      r += "</tspan>";
      en_tramo = false;
    }
    if (!en_tramo) {
      if (!abierta) {
        const float y = ((float(j) + 0.5f) * g.lh + g.m) + (0.35f * g.tamano);
        r += "<text y=\"";
        r += num_fijo(y, 1);
        r += "\">";
        abierta = true;
      }
      const float x = float(indice) * g.cw + g.m;
      r += "<tspan x=\"";
      r += num_fijo(x, 1);
      r += '"';
      if (celda.tinta) {
        r += " fill=\"";
        escribir_color(r, *celda.tinta);
        r += '"';
      }
      r += '>';
      en_tramo = true;
      tinta = celda.tinta;
    }
    escribir_letra(r, celda.grafema);
  });
  if (en_tramo) r += "</tspan>";
  if (abierta) r += "</text>";
}

}  // namespace

Resultado<std::string> svg_de_fotogramas(std::span<const std::string> fotogramas,
                                         const OpcionesSvg& opciones) {
  if (fotogramas.empty()) return Opcion{regla::sin_fotogramas};
  if (opciones.colores.empty()) return Opcion{regla::sin_colores};
  if (!(opciones.intervalo > 0.0f) || !(opciones.tamano > 0.0f) || !(opciones.aspecto > 0.0f)) {
    return Opcion{regla::svg_numeros};
  }

  // Columns and lines: the largest over every frame.
  uint64_t columnas = 0;
  uint64_t lineas = 0;
  for (const std::string& f : fotogramas) {
    uint64_t k = 0;
    por_cada_linea(f, [&](std::string_view linea) {
      ++k;
      uint64_t celdas = 0;
      por_cada_celda(linea, [&](const Celda&) { ++celdas; });
      columnas = std::max(columnas, celdas);
    });
    lineas = std::max(lineas, k);
  }

  Geometria g;
  g.tamano = opciones.tamano;
  g.cw = 0.6f * opciones.tamano;
  g.lh = opciones.aspecto * g.cw;
  g.m = opciones.fondo ? 1.5f * opciones.tamano : 0.0f;
  const std::string ancho = num_corto(std::ceil(float(columnas) * g.cw + (g.m + g.m)));
  const std::string alto = num_corto(std::ceil(float(lineas) * g.lh + (g.m + g.m)));

  const uint64_t n = fotogramas.size();
  std::string r;
  r += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  r += ancho + ' ' + alto + "\" width=\"" + ancho + "\" height=\"" + alto;
  r += "\" role=\"img\" aria-label=\"siluverso\">";

  std::string relleno;
  if (opciones.colores.size() == 1) {
    escribir_color(relleno, opciones.colores[0]);
  } else {
    r += "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">";
    const float ultimo = float(opciones.colores.size() - 1);
    for (size_t i = 0; i < opciones.colores.size(); ++i) {
      r += "<stop offset=\"";
      r += num_fijo(float(i) / ultimo, 3);
      r += "\" stop-color=\"";
      escribir_color(r, opciones.colores[i]);
      r += "\"/>";
    }
    r += "</linearGradient></defs>";
    relleno = "url(#g)";
  }

  r += "<style>text{font-family:'DejaVu Sans Mono',Menlo,Consolas,'Liberation Mono',monospace;"
       "font-size:";
  r += num_corto(opciones.tamano);
  r += "px;font-weight:bold;fill:";
  r += relleno;
  r += '}';
  if (n != 1) {
    r += ".f{opacity:0;animation:v ";
    r += num_fijo(float(n) * opciones.intervalo, 3);
    r += "s step-end infinite}@keyframes v{0%{opacity:1}";
    r += num_fijo(100.0f / float(n), 4);
    r += "%{opacity:0}100%{opacity:0}}";
  }
  r += "</style>";
  if (opciones.fondo) {
    r += "<rect width=\"100%\" height=\"100%\" rx=\"12\" fill=\"";
    escribir_color(r, *opciones.fondo);
    r += "\"/>";
  }

  // The frames' groups, counted first so that no document beyond the
  // output limit is ever built.
  auto grupos = [&](auto& r) {
    for (uint64_t k = 0; k < n; ++k) {
      if (n == 1) {
        r += "<g>";
      } else {
        r += "<g class=\"f\" style=\"animation-delay:";
        r += num_fijo(float(k) * opciones.intervalo, 3);
        r += k == 0 ? "s\">" : "s\" opacity=\"0\">";
      }
      uint64_t j = 0;
      por_cada_linea(fotogramas[k],
                     [&](std::string_view linea) { escribir_linea(r, linea, j++, g); });
      r += "</g>";
    }
  };
  Cuenta cuenta;
  grupos(cuenta);
  const uint64_t total = r.size() + cuenta.bytes + 6;
  if (total > limite::bytes_de_salida) return Opcion{regla::salida_enorme};
  r.reserve(total);
  grupos(r);
  r += "</svg>";
  return r;
}

}  // namespace siluverso
