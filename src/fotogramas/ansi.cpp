/*
 * Reads frame lines that carry ANSI truecolor codes back as cells, each a grapheme with the colour
 * in force, and colours plain text with a left-to-right gradient. tras_escape consumes one escape
 * and passes its parameters to aplicar_parametros, which updates the colour that por_cada_celda
 * attaches to each cell. degradar writes the gradient into one of two sinks, Contar or Escribir,
 * so largo_del_degradado and the reserve in degradado_ansi get the size from the same code that
 * writes the text.
 */
#include "fotogramas/ansi.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/fotograma.hpp"
#include "core/grafemas.hpp"

namespace siluverso {

namespace {

constexpr char ESC = '\x1b';

bool es_letra_ascii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One colour channel of a code: an optional "+", then one or more digits
// whose value is 0 to 255 (leading zeros allowed).
std::optional<uint8_t> leer_canal(std::string_view p) {
  if (!p.empty() && p.front() == '+') p.remove_prefix(1);
  if (p.empty()) return std::nullopt;
  unsigned valor = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return std::nullopt;
    valor = valor * 10 + unsigned(c - '0');
    // Checked after every digit, so a long digit run stops before overflowing: "300" fails at its
    // third digit, while "0255" reads as 255.
    if (valor > 255) return std::nullopt;
  }
  return uint8_t(valor);
}

// Applies the parameter text of one control sequence to the current colour.
void aplicar_parametros(std::string_view parametros, std::optional<Rgb>& tinta) {
  // Five slots hold the one form that sets a colour, 38;2;r;g;b; meeting a sixth part returns
  // before anything is written past them.
  std::string_view partes[5];
  size_t cuantas = 0;
  size_t inicio = 0;
  for (;;) {
    size_t coma = parametros.find(';', inicio);
    std::string_view p = parametros.substr(inicio, coma == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : coma - inicio);
    if (cuantas == 5) return;  // six or more parameters change nothing
    partes[cuantas++] = p;
    if (coma == std::string_view::npos) break;
    inicio = coma + 1;
  }
  // A lone empty or "0" parameter (ESC[m, ESC[0m) clears the colour; other lone codes, and two to
  // four parts, leave it as it is.
  if (cuantas == 1) {
    if (partes[0].empty() || partes[0] == "0") tinta.reset();
    return;
  }
  if (cuantas != 5 || partes[0] != "38" || partes[1] != "2") return;
  auto r = leer_canal(partes[2]);
  auto g = leer_canal(partes[3]);
  auto b = leer_canal(partes[4]);
  // A 38;2 sequence with a channel outside 0 to 255 clears the colour instead of keeping the old
  // one.
  if (r && g && b) {
    tinta = Rgb{*r, *g, *b};
  } else {
    tinta.reset();
  }
}

// The colour of letter f of a line under the gradient over `colores`
// (two or more), with denominator d.
Rgb color_del_degradado(uint64_t f, uint64_t d, std::span<const Rgb> colores) {
  const uint64_t n = colores.size();
  // x is clamped to 1 and l to n - 2 so colores[l + 1] always exists: with three colours and d =
  // 4, f = 3 gives h = 1.5, halfway between colours 1 and 2, and f = 4 gives l = 1 with t = 1, the
  // last colour.
  float x = float(f) / float(d);
  if (x > 1.0f) x = 1.0f;
  const float h = x * float(n - 1);
  uint64_t l = uint64_t(h);
  if (l > n - 2) l = n - 2;
  const float t = h - float(l);
  auto canal = [t](uint8_t a8, uint8_t b8) {
    const float a = float(a8);
    const float b = float(b8);
    const float diferencia = b - a;
    const float producto = diferencia * t;
    const float v = std::round(producto + a);
    // The negated test also sends a NaN to 0; halfway from 0 to 255 rounds 127.5 to 128.
    if (!(v >= 0.0f)) return uint8_t(0);
    if (v >= 255.0f) return uint8_t(255);
    return uint8_t(v);
  };
  const Rgb& a = colores[l];
  const Rgb& b = colores[l + 1];
  return Rgb{canal(a.r, b.r), canal(a.g, b.g), canal(a.b, b.b)};
}

}  // namespace

namespace ansi_detalle {

size_t tras_escape(std::string_view linea, size_t i, std::optional<Rgb>& tinta) {
  // The parameters run to the first ASCII letter, which ends the sequence and is skipped; with no
  // letter, the rest of the line is taken as parameters and shows nothing.
  if (i + 1 < linea.size() && linea[i + 1] == '[') {
    size_t j = i + 2;
    while (j < linea.size() && !es_letra_ascii(linea[j])) ++j;
    aplicar_parametros(linea.substr(i + 2, j - (i + 2)), tinta);
    return j < linea.size() ? j + 1 : j;
  }
  // An escape that starts no control sequence is dropped.
  return i + 1;
}

}  // namespace ansi_detalle

std::vector<Celda> celdas_ansi(std::string_view linea) {
  std::vector<Celda> celdas;
  por_cada_celda(linea, [&](const Celda& c) { celdas.push_back(c); });
  return celdas;
}

std::vector<std::vector<std::string_view>> letras_de_lineas(std::string_view texto) {
  std::vector<std::vector<std::string_view>> lineas;
  por_cada_linea(texto, [&](std::string_view linea) {
    std::vector<std::string_view> letras;
    por_cada_celda(linea, [&](const Celda& c) { letras.push_back(c.grafema); });
    lineas.push_back(std::move(letras));
  });
  return lineas;
}

namespace {

// The gradient written into one of two sinks: a count of its bytes, or the
// text itself.  The letters are read twice (the longest line first), never
// kept.
struct Contar {
  uint64_t bytes = 0;
  void texto(std::string_view s) { bytes += s.size(); }
  // Must add exactly the bytes Escribir::codigo writes for the same colour, or largo_del_degradado
  // no longer matches degradado_ansi.
  void codigo(const Rgb& c) { bytes += 10 + cifras(c.r) + cifras(c.g) + cifras(c.b); }
  static uint64_t cifras(uint8_t v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }
};
struct Escribir {
  std::string& r;
  void texto(std::string_view s) { r += s; }
  void codigo(const Rgb& c) { escribir_codigo_de_color(r, c); }
};

template <class Sumidero>
void degradar(std::string_view texto, std::span<const Rgb> colores, Sumidero& s) {
  // The longest line sets the denominator so its last letter reaches the last colour: 5 letters
  // give d = 4 and positions 0, 0.25, ..., 1. d is never 0.
  uint64_t m = 0;
  por_cada_linea(texto, [&](std::string_view linea) {
    uint64_t n = 0;
    por_cada_celda(linea, [&](const Celda&) { ++n; });
    m = std::max(m, n);
  });
  const uint64_t d = m >= 3 ? m - 1 : 1;

  bool primera = true;
  por_cada_linea(texto, [&](std::string_view linea) {
    if (!primera) s.texto("\n");
    primera = false;
    bool con_codigo = false;
    Rgb ultimo;
    uint64_t f = 0;
    por_cada_celda(linea, [&](const Celda& celda) {
      const std::string_view letra = celda.grafema;
      const uint64_t indice = f++;
      // A blank gets no code and keeps the colour, but its index still counts, so later letters
      // keep their place.
      if (letra == " ") {
        s.texto(letra);
        return;
      }
      const Rgb c = colores.size() == 1 ? colores[0] : color_del_degradado(indice, d, colores);
      // A code is written only when the colour changes; each line that wrote one ends with the
      // reset, so no colour carries into the next line.
      if (!con_codigo || c != ultimo) {
        s.codigo(c);
        con_codigo = true;
        ultimo = c;
      }
      s.texto(letra);
    });
    if (con_codigo) s.texto(codigo_de_reinicio);
  });
}

}  // namespace

std::string degradado_ansi(std::string_view texto, std::span<const Rgb> colores) {
  std::string r;
  r.reserve(largo_del_degradado(texto, colores));
  degradado_ansi_en(r, texto, colores);
  return r;
}

void degradado_ansi_en(std::string& destino, std::string_view texto, std::span<const Rgb> colores) {
  if (colores.empty()) {
    destino += texto;
    return;
  }
  Escribir e{destino};
  degradar(texto, colores, e);
}

uint64_t largo_del_degradado(std::string_view texto, std::span<const Rgb> colores) {
  if (colores.empty()) return texto.size();
  Contar c;
  degradar(texto, colores, c);
  return c.bytes;
}

}  // namespace siluverso
