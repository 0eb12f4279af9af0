/*
 * Reads lines that carry ANSI escape codes back into visible letters, each with the truecolour in
 * force at it, and paints a horizontal colour gradient over text. celdas_ansi walks a line and
 * hands each control sequence's parameters to aplicar_parametros, which updates one optional
 * current colour. The text between escapes is split into grapheme cells tagged with that colour.
 * letras_de_lineas keeps only the graphemes of each line, and degradado_ansi uses their positions
 * to pick each letter's colour with color_del_degradado.
 */
#include "animacion/ansi.hpp"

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
    // The bound is tested after every digit, so valor never exceeds 2559 and cannot overflow:
    // "007" gives 7, while "256" fails at its third digit.
    if (valor > 255) return std::nullopt;
  }
  return uint8_t(valor);
}

// Applies the parameter text of one control sequence to the current colour.
void aplicar_parametros(std::string_view parametros, std::optional<Rgb>& tinta) {
  std::string_view partes[5];
  size_t cuantas = 0;
  size_t inicio = 0;
  for (;;) {
    size_t coma = parametros.find(';', inicio);
    std::string_view p = parametros.substr(inicio, coma == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : coma - inicio);
    // The test comes before storing, so a sixth part returns with tinta untouched and the
    // five-slot array is never overrun.
    if (cuantas == 5) return;  // six or more parameters change nothing
    partes[cuantas++] = p;
    if (coma == std::string_view::npos) break;
    inicio = coma + 1;
  }
  if (cuantas == 1) {
    // Only "\x1b[m" and "\x1b[0m" clear the colour; any other lone code, such as "1", leaves it as
    // it was.
    if (partes[0].empty() || partes[0] == "0") tinta.reset();
    return;
  }
  // Only the five-part form 38;2;R;G;B sets a colour, e.g. "38;2;255;0;10" gives Rgb{255,0,10};
  // two to four parts, or five parts led by anything else, change nothing.
  if (cuantas != 5 || partes[0] != "38" || partes[1] != "2") return;
  auto r = leer_canal(partes[2]);
  auto g = leer_canal(partes[3]);
  auto b = leer_canal(partes[4]);
  if (r && g && b) {
    tinta = Rgb{*r, *g, *b};
  } else {
    // A 38;2 code with an unreadable channel drops the colour instead of keeping the previous one.
    tinta.reset();
  }
}


// The colour of letter f of a line under the gradient over `colores`
// (two or more), with denominator d.
Rgb color_del_degradado(uint64_t f, uint64_t d, std::span<const Rgb> colores) {
  const uint64_t n = colores.size();
  // x is clamped to 1 and h places it among the n stops. With 3 stops, d = 4 and f = 3: x = 0.75,
  // h = 1.5, l = 1 and t = 0.5, halfway between colores[1] and colores[2].
  float x = float(f) / float(d);
  if (x > 1.0f) x = 1.0f;
  const float h = x * float(n - 1);
  uint64_t l = uint64_t(h);
  // At x = 1, h equals n - 1, so l is pulled back to the last pair and t = 1 yields the final stop
  // exactly.
  if (l > n - 2) l = n - 2;
  const float t = h - float(l);
  auto canal = [t](uint8_t a8, uint8_t b8) {
    const float a = float(a8);
    const float b = float(b8);
    const float diferencia = b - a;
    const float producto = diferencia * t;
    const float v = std::round(producto + a);
    // The negated test also sends a NaN to 0.
    if (!(v >= 0.0f)) return uint8_t(0);
    if (v >= 255.0f) return uint8_t(255);
    return uint8_t(v);
  };
  const Rgb& a = colores[l];
  const Rgb& b = colores[l + 1];
  return Rgb{canal(a.r, b.r), canal(a.g, b.g), canal(a.b, b.b)};
}

}  // namespace

std::vector<Celda> celdas_ansi(std::string_view linea) {
  std::vector<Celda> celdas;
  std::optional<Rgb> tinta;
  size_t i = 0;
  while (i < linea.size()) {
    if (linea[i] == ESC) {
      if (i + 1 < linea.size() && linea[i + 1] == '[') {
        size_t j = i + 2;
        while (j < linea.size() && !es_letra_ascii(linea[j])) ++j;
        aplicar_parametros(linea.substr(i + 2, j - (i + 2)), tinta);
        // If no ASCII letter ends the sequence, the rest of the line counts as its parameters and
        // reading stops there.
        i = j < linea.size() ? j + 1 : j;
      } else {
        // An escape that starts no control sequence is dropped.
        ++i;
      }
      continue;
    }
    size_t fin = linea.find(ESC, i);
    if (fin == std::string_view::npos) fin = linea.size();
    // Each grapheme is a view into linea, so the cells are valid only while the line's storage
    // lives.
    por_cada_grafema(linea.substr(i, fin - i),
                     [&](std::string_view g) { celdas.push_back(Celda{g, tinta}); });
    i = fin;
  }
  return celdas;
}

std::vector<std::vector<std::string_view>> letras_de_lineas(std::string_view texto) {
  std::vector<std::vector<std::string_view>> lineas;
  por_cada_linea(texto, [&](std::string_view linea) {
    std::vector<std::string_view> letras;
    for (const Celda& c : celdas_ansi(linea)) letras.push_back(c.grafema);
    lineas.push_back(std::move(letras));
  });
  return lineas;
}

std::string degradado_ansi(std::string_view texto, std::span<const Rgb> colores) {
  if (colores.empty()) return std::string(texto);
  // Lines are rebuilt from their graphemes alone, so any escape codes already in the text are
  // dropped from the result.
  const auto lineas = letras_de_lineas(texto);
  uint64_t m = 0;
  for (const auto& l : lineas) m = std::max<uint64_t>(m, l.size());
  // The longest line's last letter lands on the final colour: with m = 5, d = 4 and f = 4 gives x
  // = 1. Lines of at most two letters use 1, which avoids dividing by zero.
  const uint64_t d = m >= 3 ? m - 1 : 1;

  std::string r;
  r.reserve(texto.size() + texto.size() / 2);
  bool primera = true;
  for (const auto& letras : lineas) {
    if (!primera) r += '\n';
    primera = false;
    bool con_codigo = false;
    Rgb ultimo;
    for (uint64_t f = 0; f < letras.size(); ++f) {
      const std::string_view letra = letras[f];
      // Spaces stay uncoloured but still count towards f. Because ultimo is kept, a letter after a
      // space in the same colour writes no new code.
      if (letra == " ") {
        r += letra;
        continue;
      }
      const Rgb c = colores.size() == 1 ? colores[0] : color_del_degradado(f, d, colores);
      if (!con_codigo || c != ultimo) {
        escribir_codigo_de_color(r, c);
        con_codigo = true;
        ultimo = c;
      }
      r += letra;
    }
    if (con_codigo) r += codigo_de_reinicio;
  }
  return r;
}

}  // namespace siluverso
