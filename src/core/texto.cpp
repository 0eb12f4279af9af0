// Whitespace, the spaces mode, and cutting a text into letters.
#include "core/texto.hpp"

#include <array>
#include <cstddef>

#include "core/ascii.hpp"
#include "core/grafemas.hpp"

namespace siluverso {

namespace {

using Bytes = const unsigned char*;

// The byte length of the whitespace character that starts at s[i] (i < n),
// or 0 when the code point there is not whitespace.  Every whitespace
// character outside ASCII begins with C2, E1, E2 or E3, which are never
// continuation bytes, so a byte-by-byte scan meets them only at their start.
inline size_t espacio_en(Bytes s, size_t n, size_t i) {
  unsigned char b = s[i];
  if (b < 0x80) return (b == ' ' || (b >= 0x09 && b <= 0x0D)) ? 1 : 0;
  if (b == 0xC2) return i + 1 < n && (s[i + 1] == 0x85 || s[i + 1] == 0xA0) ? 2 : 0;
  if (b < 0xE1 || b > 0xE3 || i + 2 >= n) return 0;
  unsigned char b1 = s[i + 1], b2 = s[i + 2];
  switch (b) {
    case 0xE1:  // U+1680
      return b1 == 0x9A && b2 == 0x80 ? 3 : 0;
    case 0xE2:  // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
      if (b1 == 0x80)
        return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
      return b1 == 0x81 && b2 == 0x9F ? 3 : 0;
    default:  // U+3000
      return b1 == 0x80 && b2 == 0x80 ? 3 : 0;
  }
}

// The byte length of the whitespace character that ends just before s[fin],
// looking no further back than s[inicio], or 0 when there is none.
inline size_t espacio_antes(Bytes s, size_t inicio, size_t fin) {
  size_t largo = fin - inicio;
  if (largo >= 1 && espacio_en(s, fin, fin - 1) == 1) return 1;
  if (largo >= 2 && espacio_en(s, fin, fin - 2) == 2) return 2;
  if (largo >= 3 && espacio_en(s, fin, fin - 3) == 3) return 3;
  return 0;
}

// For each byte: whether a whitespace character can start with it.  Runs of
// the other bytes are copied without a closer look.
constexpr auto kPuedeSerEspacio = [] {
  std::array<bool, 256> t{};
  for (unsigned char b : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xC2, 0xE1, 0xE2, 0xE3}) t[b] = true;
  return t;
}();

// Appends the text, its whitespace rewritten under the mode, to `destino`.
// The result is never longer than the text, so it is written in place into
// room made up front.
void normalizar_en(std::string_view texto, Espacios modo, std::string& destino) {
  Bytes s = reinterpret_cast<Bytes>(texto.data());
  size_t n = texto.size();
  const size_t base = destino.size();
  destino.resize(base + n);
  char* const inicio = destino.data() + base;
  char* o = inicio;
  size_t i = 0;

  if (modo == Espacios::Todos) {
    // Line feeds at the end go, a CR LF pair counting as one line feed.
    while (n > 0 && s[n - 1] == '\n') {
      --n;
      if (n > 0 && s[n - 1] == '\r') --n;
    }
    while (i < n) {
      if (kPuedeSerEspacio[s[i]]) {
        size_t k = s[i] == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : espacio_en(s, n, i);
        if (k != 0) {
          *o++ = ' ';
          i += k;
          continue;
        }
      }
      do *o++ = char(s[i++]);
      while (i < n && !kPuedeSerEspacio[s[i]]);
    }
  } else {
    // Normal: one blank between two pieces; Sin: nothing.
    const bool con_blanco = modo == Espacios::Normal;
    while (i < n) {
      if (kPuedeSerEspacio[s[i]]) {
        if (size_t k = espacio_en(s, n, i)) {
          do i += k;
          while (i < n && kPuedeSerEspacio[s[i]] && (k = espacio_en(s, n, i)) != 0);
          if (con_blanco && o != inicio && i < n) *o++ = ' ';
          continue;
        }
      }
      do *o++ = char(s[i++]);
      while (i < n && !kPuedeSerEspacio[s[i]]);
    }
  }
  destino.resize(base + size_t(o - inicio));
}

}  // namespace

bool es_espacio(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view recortar(std::string_view texto) {
  Bytes s = reinterpret_cast<Bytes>(texto.data());
  size_t a = 0;
  size_t b = texto.size();
  while (a < b) {
    size_t k = espacio_en(s, b, a);
    if (k == 0) break;
    a += k;
  }
  while (b > a) {
    size_t k = espacio_antes(s, a, b);
    if (k == 0) break;
    b -= k;
  }
  return texto.substr(a, b - a);
}

Resultado<Espacios> leer_espacios(std::string_view texto) {
  if (igual_sin_mayusculas(texto, "normal")) return Espacios::Normal;
  if (igual_sin_mayusculas(texto, "sin")) return Espacios::Sin;
  if (igual_sin_mayusculas(texto, "todos")) return Espacios::Todos;
  return Opcion{regla::espacios};
}

std::string normalizar_espacios(std::string_view texto, Espacios modo) {
  std::string resultado;
  resultado.reserve(texto.size());
  normalizar_en(texto, modo, resultado);
  return resultado;
}

Resultado<Letras> letras_del_texto(std::string_view texto, Espacios modo, bool repetir) {
  if (recorta_a_vacio(texto)) return TextoVacio{};
  const bool separador = repetir && modo == Espacios::Normal;

  Letras letras;
  letras.repetir = repetir;
  // Normalising never lengthens a text; one more byte for the separator.
  letras.texto.reserve(texto.size() + 1);
  normalizar_en(texto, modo, letras.texto);
  if (letras.texto.size() + (separador ? 1 : 0) > UINT32_MAX) return Opcion{regla::salida_enorme};

  // The clusters are the normalised text cut at its boundaries, so the text
  // itself holds the letters back to back; only the ends are recorded.  A
  // cluster holds at least one code point, so the code points (the bytes
  // that are not continuation bytes) bound the count for valid UTF-8.
  const std::string& t = letras.texto;
  size_t puntos = 0;
  for (char c : t) puntos += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  letras.fines.reserve(puntos + 1);
  fines_de_grafemas(t, letras.fines);
  letras.texto_letras = letras.fines.size();
  if (separador) {
    letras.texto += ' ';
    letras.fines.push_back(static_cast<uint32_t>(letras.texto.size()));
  }
  return letras;
}

}  // namespace siluverso
