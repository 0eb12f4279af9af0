#pragma once
// The bodies of the fuzz targets, shared by the libFuzzer entries in this
// folder and by the C++ test that replays every input once found to crash
// (tests/datos/regresion/<target>/).  Each body takes arbitrary bytes, runs
// one entry of the library on them and checks what must hold for every
// input; a broken check prints the reason and aborts, as a crash would.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "animacion/animacion.hpp"
#include "fotogramas/ansi.hpp"
#include "fotogramas/color.hpp"
#include "fotogramas/svg.hpp"
#include "core/analisis.hpp"
#include "core/dibujo.hpp"
#include "core/fallo.hpp"
#include "core/grafemas.hpp"
#include "core/rejilla.hpp"
#include "core/texto.hpp"
#include "core/ancho.hpp"
#include "imagenes/cargar_imagen.hpp"
#include "consola/cli.hpp"
#include "imagenes/formatos.hpp"

namespace siluverso::fuzz {

[[noreturn]] inline void fallar(const char* que, int linea) {
  std::fprintf(stderr, "fuzz: check failed at line %d: %s\n", linea, que);
  std::abort();
}
#define FUZZ_COMPROBAR(condicion) \
  ((condicion) ? (void)0 : ::siluverso::fuzz::fallar(#condicion, __LINE__))

using Octetos = std::span<const uint8_t>;

inline std::string_view como_texto(Octetos d) {
  return {reinterpret_cast<const char*>(d.data()), d.size()};
}

// A small deterministic mix of the input, to derive options from it.
inline uint64_t mezcla(Octetos d) {
  uint64_t h = 1469598103934665603u;
  for (uint8_t b : d) h = (h ^ b) * 1099511628211u;
  return h;
}

// ---------------------------------------------------------------------------
// Images

inline bool es_limites(const Fallo& f, const char* texto) {
  const auto* i = std::get_if<ImagenIlegible>(&f);
  return i && i->error.tipo == TipoErrorImagen::Limites && i->error.texto == texto;
}

// A picture small enough to lay out is also drawn, analysed or animated
// with options taken from the input, so every layout a decoder delivers
// goes through the silhouette, the grids and the rendering.
inline void componer_con(const ImagenDecodificada& img, uint64_t h) {
  if (uint64_t(img.ancho) * img.alto > (uint64_t(1) << 16)) return;
  static constexpr float aspectos[] = {2.0f, 1.0f, 0.5f, 3.7f, 1e-3f, 40.0f, 1e-30f, 1e30f};
  Opciones o;
  o.ancho = (h & 7) == 0 ? Ancho{Auto{}} : Ancho{Columnas{1 + (h >> 3) % 160}};
  o.aspecto = aspectos[(h >> 12) % 8];
  o.repetir = (h >> 15) & 1;
  o.espacios = static_cast<Espacios>((h >> 16) % 3);
  if ((h >> 18) & 1) o.umbral = uint8_t(h >> 19);
  o.invertir = (h >> 27) & 1;
  o.huecos = (h >> 28) & 1;
  o.suavizar = (h >> 29) & 3;
  o.desfase = (h >> 31) & 0xff;
  o.color = (h >> 39) & 1;
  // Grids of a million cells and more take a while to draw under the
  // sanitizers; their limits are tested elsewhere.
  // (The automatic width and every analysis of a text probe 1000 columns.)
  const int uso = int((h >> 41) % 3);
  const uint64_t columnas = (h & 7) == 0 || uso == 1 ? ancho_maximo_auto : 1 + (h >> 3) % 160;
  if (geometria(img.ancho, img.alto, columnas, o.aspecto).filas > (uint64_t(1) << 18) / columnas)
    return;
  const std::string_view texto = ((h >> 40) & 1) ? "hola mundo" : "a\u0301 \U0001F1EA\U0001F1F8 x";
  switch (uso) {
    case 0: {
      Resultado<std::string> r = componer_dibujo(img, texto, o);
      if (r) FUZZ_COMPROBAR(r->size() <= (uint64_t(1) << 30));
      break;
    }
    case 1: {
      Resultado<Examen> r = examinar_silueta(img, texto, o);
      if (r) FUZZ_COMPROBAR(r->medidas.letras >= 1 && r->medidas.filas >= 1);
      break;
    }
    default: {
      OpcionesAnimacion a;
      a.fotogramas = 1 + (h >> 43) % 3;
      a.paso = (h >> 45) % 4;
      a.latido = ((h >> 47) & 1) ? 0.5f : 0.0f;
      Resultado<std::vector<std::string>> r = componer_animacion(img, texto, o, a);
      if (r) FUZZ_COMPROBAR(r->size() == *a.fotogramas);
      break;
    }
  }
}

// What every decoding result must be: a consistent picture within the
// allowance, or a failure of the decoder (never an input/output one: the
// bytes are all in memory).
inline void revisar_imagen(const Resultado<ImagenDecodificada>& r, Octetos d) {
  if (!r) {
    const auto* i = std::get_if<ImagenIlegible>(&r.fallo());
    FUZZ_COMPROBAR(i != nullptr);
    FUZZ_COMPROBAR(i->error.tipo != TipoErrorImagen::EntradaSalida);
    FUZZ_COMPROBAR(!i->error.texto.empty());
    return;
  }
  const ImagenDecodificada& img = *r;
  FUZZ_COMPROBAR(img.ancho > 0 && img.alto > 0);
  FUZZ_COMPROBAR(img.datos != nullptr);
  FUZZ_COMPROBAR(img.bytes == size_t(img.ancho) * img.alto * bytes_por_pixel(img.disposicion));
  FUZZ_COMPROBAR(img.bytes <= size_t(536870912));
  // Every byte of the picture is defined: reading them all lets the
  // sanitizers see a read past the buffer.
  uint8_t x = 0;
  for (size_t i = 0; i < img.bytes; i += 4096) x ^= img.datos[i];
  x ^= img.datos[img.bytes - 1];
  (void)x;
  componer_con(img, mezcla(d));
}

// One format's decoder alone, from the table of formats.
inline void decodificar_como(std::string_view nombre, Octetos d) {
  for (const FormatoDeImagen& f : formatos_de_imagen()) {
    if (f.nombre != nombre) continue;
    FUZZ_COMPROBAR(f.decodificar != nullptr);
    return revisar_imagen(f.decodificar(d), d);
  }
  fallar("a format with a decoder", __LINE__);
}

inline void imagen_png(Octetos d) { decodificar_como("Png", d); }
inline void imagen_jpeg(Octetos d) { decodificar_como("Jpeg", d); }
inline void imagen_gif(Octetos d) { decodificar_como("Gif", d); }
inline void imagen_webp(Octetos d) { decodificar_como("WebP", d); }
inline void imagen_bmp(Octetos d) { decodificar_como("Bmp", d); }
inline void imagen_firma(Octetos d) { revisar_imagen(cargar_imagen_de_bytes(d), d); }

// ---------------------------------------------------------------------------
// ANSI cells and gradients

inline std::vector<Rgb> colores_de(Octetos& d) {
  std::vector<Rgb> colores;
  if (d.empty()) return colores;
  const size_t n = std::min<size_t>(d[0] % 5, (d.size() - 1) / 3);
  for (size_t i = 0; i < n; ++i) colores.push_back(Rgb{d[1 + 3 * i], d[2 + 3 * i], d[3 + 3 * i]});
  d = d.subspan(1 + 3 * n);
  return colores;
}

inline bool dentro(std::string_view parte, std::string_view todo) {
  return parte.data() >= todo.data() && parte.data() + parte.size() <= todo.data() + todo.size();
}

inline void ansi(Octetos d) {
  const std::vector<Rgb> colores = colores_de(d);
  const std::string_view texto = como_texto(d);

  // Cells are non-empty views into their line, in order, never crossing
  // an escape character.
  size_t lineas = 0;
  size_t inicio = 0;
  while (true) {
    const size_t fin = std::min(texto.find('\n', inicio), texto.size());
    const std::string_view linea = texto.substr(inicio, fin - inicio);
    const char* antes = linea.data();
    for (const Celda& c : celdas_ansi(linea)) {
      FUZZ_COMPROBAR(!c.grafema.empty());
      FUZZ_COMPROBAR(dentro(c.grafema, linea));
      FUZZ_COMPROBAR(c.grafema.data() >= antes);
      FUZZ_COMPROBAR(c.grafema.find('\x1b') == std::string_view::npos || c.grafema == "\x1b");
      antes = c.grafema.data() + c.grafema.size();
    }
    ++lineas;
    if (fin == texto.size()) break;
    inicio = fin + 1;
  }
  FUZZ_COMPROBAR(letras_de_lineas(texto).size() == lineas);

  const std::string coloreado = degradado_ansi(texto, colores);
  if (colores.empty()) {
    FUZZ_COMPROBAR(coloreado == texto);
  } else {
    FUZZ_COMPROBAR(size_t(std::count(coloreado.begin(), coloreado.end(), '\n')) == lineas - 1);
    // At most one code before each letter and one reset per line.
    FUZZ_COMPROBAR(coloreado.size() <= 24 * texto.size() + 4);
  }
}

// ---------------------------------------------------------------------------
// SVG writer

inline void svg(Octetos d) {
  if (d.size() < 4) return;
  OpcionesSvg o;
  static constexpr float numeros[] = {0.08f, 14.0f, 2.0f, 0.0f, -1.0f, 1e-30f, 3e38f, NAN,
                                      INFINITY, 0.5f, 1.0f, 100.0f, 1e-45f, 7.25f, 1e6f, 2.5f};
  o.intervalo = numeros[d[0] & 15];
  o.tamano = numeros[d[0] >> 4];
  o.aspecto = numeros[d[1] & 15];
  if (d[1] & 16) o.fondo = Rgb{d[2], d[3], d[1]};
  const size_t cuantos = d[2] % 4;
  o.colores.clear();
  for (size_t i = 0; i < cuantos; ++i) o.colores.push_back(Rgb{uint8_t(d[3] + i), 0, d[2]});
  const size_t n_fotogramas = d[3] % 6;
  d = d.subspan(4);
  std::vector<std::string> fotogramas;
  for (size_t k = 0; k < n_fotogramas; ++k) {
    const size_t a = d.size() * k / n_fotogramas, b = d.size() * (k + 1) / n_fotogramas;
    fotogramas.emplace_back(como_texto(d.subspan(a, b - a)));
  }
  Resultado<std::string> r = svg_de_fotogramas(fotogramas, o);
  if (!r) {
    FUZZ_COMPROBAR(std::holds_alternative<Opcion>(r.fallo()));
    return;
  }
  const std::string& doc = *r;
  FUZZ_COMPROBAR(!fotogramas.empty() && !o.colores.empty());
  FUZZ_COMPROBAR(doc.rfind("<svg xmlns=\"", 0) == 0);
  FUZZ_COMPROBAR(doc.size() >= 6 && doc.compare(doc.size() - 6, 6, "</svg>") == 0);
  FUZZ_COMPROBAR(doc.find('\n') == std::string::npos);
  size_t grupos = 0;
  for (size_t i = doc.find("<g"); i != std::string::npos; i = doc.find("<g", i + 1)) ++grupos;
  FUZZ_COMPROBAR(grupos == fotogramas.size());
}

// ---------------------------------------------------------------------------
// Small value syntaxes: colours, widths, and the command line's counts and
// decimal numbers, each against a plain reading of its rule.

inline constexpr std::string_view espacios_utf8[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

inline std::string_view sin_espacios_alrededor(std::string_view t) {
  bool cambio = true;
  while (cambio) {
    cambio = false;
    for (std::string_view e : espacios_utf8) {
      if (t.size() >= e.size() && t.substr(0, e.size()) == e) {
        t.remove_prefix(e.size());
        cambio = true;
      }
      if (t.size() >= e.size() && t.substr(t.size() - e.size()) == e) {
        t.remove_suffix(e.size());
        cambio = true;
      }
    }
  }
  return t;
}

inline int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline std::optional<Rgb> color_esperado(std::string_view t) {
  t = sin_espacios_alrededor(t);
  if (t.empty() || t[0] != '#' || (t.size() != 4 && t.size() != 7)) return std::nullopt;
  int v[6];
  for (size_t i = 1; i < t.size(); ++i)
    if ((v[i - 1] = hex(t[i])) < 0) return std::nullopt;
  if (t.size() == 4) return Rgb{uint8_t(v[0] * 17), uint8_t(v[1] * 17), uint8_t(v[2] * 17)};
  return Rgb{uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5])};
}

inline std::optional<uint64_t> cuenta_esperada(std::string_view t, uint64_t maximo) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  unsigned __int128 v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + unsigned(c - '0');
    if (v > maximo) return std::nullopt;
  }
  return uint64_t(v);
}

inline bool palabra_sin_mayusculas(std::string_view t, std::string_view p) {
  if (t.size() != p.size()) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != p[i]) return false;
  }
  return true;
}

// Whether the text follows the decimal syntax of the command line.
inline bool es_decimal(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  if (palabra_sin_mayusculas(t, "inf") || palabra_sin_mayusculas(t, "infinity") ||
      palabra_sin_mayusculas(t, "nan")) {
    return true;
  }
  size_t i = 0, cifras = 0, puntos = 0;
  for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.'); ++i) {
    if (t[i] == '.') {
      ++puntos;
    } else {
      ++cifras;
    }
  }
  if (cifras == 0 || puntos > 1) return false;
  if (i == t.size()) return true;
  if (t[i] != 'e' && t[i] != 'E') return false;
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

template <class T>
bool mismo_numero(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The settings that one option with one value leaves, through the scan.
inline std::variant<ArgumentosCli, Error> con_opcion(std::string_view opcion, std::string_view v) {
  return leer_argumentos({"animar", "x.png", std::string(opcion), std::string(v)});
}

inline void valores(Octetos d) {
  const std::string_view t = como_texto(d);

  const Resultado<Rgb> color = leer_color(t);
  const std::optional<Rgb> color_ref = color_esperado(t);
  FUZZ_COMPROBAR(color.ok() == color_ref.has_value());
  if (color) FUZZ_COMPROBAR(*color == *color_ref);

  // The list: every comma-separated piece must be a colour.
  const Resultado<std::vector<Rgb>> lista = leer_colores(t);
  std::vector<Rgb> lista_ref;
  bool lista_ok = true;
  for (size_t a = 0;;) {
    const size_t b = std::min(t.find(',', a), t.size());
    const std::optional<Rgb> c = color_esperado(t.substr(a, b - a));
    if (!c) {
      lista_ok = false;
      break;
    }
    lista_ref.push_back(*c);
    if (b == t.size()) break;
    a = b + 1;
  }
  FUZZ_COMPROBAR(lista.ok() == lista_ok);
  if (lista) FUZZ_COMPROBAR(*lista == lista_ref);

  const Resultado<Ancho> ancho = leer_ancho(t);
  if (palabra_sin_mayusculas(t, "auto")) {
    FUZZ_COMPROBAR(ancho && std::holds_alternative<Auto>(*ancho));
  } else {
    const std::optional<uint64_t> n = cuenta_esperada(t, UINT64_MAX);
    FUZZ_COMPROBAR(ancho.ok() == n.has_value());
    if (ancho) FUZZ_COMPROBAR(std::get<Columnas>(*ancho).n == *n);
  }

  // A value that begins with "-" and is an option name is taken as the
  // value all the same; nothing here depends on it.
  const std::string v(t);
  {
    const auto r = con_opcion("--paso", v);
    const std::optional<uint64_t> n = cuenta_esperada(t, UINT64_MAX);
    FUZZ_COMPROBAR(std::holds_alternative<ArgumentosCli>(r) == n.has_value());
    if (n) FUZZ_COMPROBAR(std::get<ArgumentosCli>(r).animacion.paso == *n);
  }
  {
    const auto r = con_opcion("--umbral", v);
    const std::optional<uint64_t> n = cuenta_esperada(t, 255);
    FUZZ_COMPROBAR(std::holds_alternative<ArgumentosCli>(r) == n.has_value());
    if (n) FUZZ_COMPROBAR(*std::get<ArgumentosCli>(r).opciones.umbral == *n);
  }
  // Decimal numbers: the syntax above, and then the nearest float of the
  // width (ties to even), as the C library reads the same digits.
  const bool decimal = es_decimal(t) && t.find('\0') == std::string_view::npos;
  {
    const auto r = con_opcion("--aspecto", v);
    FUZZ_COMPROBAR(std::holds_alternative<ArgumentosCli>(r) == decimal);
    if (decimal) {
      const float f = std::get<ArgumentosCli>(r).opciones.aspecto;
      FUZZ_COMPROBAR(mismo_numero(f, std::strtof(v.c_str(), nullptr)));
      FUZZ_COMPROBAR(mismo_numero(f, std::get<ArgumentosCli>(r).svg.aspecto));
    }
  }
  {
    const auto r = con_opcion("--intervalo", v);
    FUZZ_COMPROBAR(std::holds_alternative<ArgumentosCli>(r) == decimal);
    if (decimal) {
      const double f = *std::get<ArgumentosCli>(r).intervalo;
      FUZZ_COMPROBAR(mismo_numero(f, std::strtod(v.c_str(), nullptr)));
    }
  }
}

// ---------------------------------------------------------------------------
// The command line's first half on any argument list (the second half reads
// files and standard input, and is left out).  Arguments are the pieces of
// the input between NUL bytes.

inline void argumentos(Octetos d) {
  std::vector<std::string> lista;
  const std::string_view t = como_texto(d);
  for (size_t a = 0; a <= t.size() && lista.size() < 64;) {
    const size_t b = std::min(t.find('\0', a), t.size());
    lista.emplace_back(t.substr(a, b - a));
    a = b + 1;
  }
  if (!t.empty() && t.back() == '\0') lista.pop_back();
  const std::vector<std::string> copia = lista;
  std::variant<ArgumentosCli, Error> r = leer_argumentos(lista);
  if (Error* e = std::get_if<Error>(&r)) {
    if (e->mensaje.empty()) {
      FUZZ_COMPROBAR(std::find(copia.begin(), copia.end(), "-h") != copia.end() ||
                     std::find(copia.begin(), copia.end(), "--help") != copia.end());
    }
    // On an error the whole command line ends with it, touching nothing.
    OrdenCli orden = procesar_argumentos(copia);
    FUZZ_COMPROBAR(std::holds_alternative<Error>(orden));
    FUZZ_COMPROBAR(std::get<Error>(orden).mensaje == e->mensaje);
    return;
  }
  const ArgumentosCli& a = std::get<ArgumentosCli>(r);
  FUZZ_COMPROBAR(a.imagen.has_value());
  FUZZ_COMPROBAR(!(a.texto && a.archivo));
  FUZZ_COMPROBAR(a.intervalo.has_value());
  FUZZ_COMPROBAR(!(a.opcion_de_salida && a.modo == ModoCli::Analizar));
  FUZZ_COMPROBAR(!(a.opcion_de_animacion && a.modo != ModoCli::Animar));
  FUZZ_COMPROBAR(std::find(copia.begin(), copia.end(), *a.imagen) != copia.end());
}

// ---------------------------------------------------------------------------
// Letters of a text (valid UTF-8 only: the Python functions and the command
// line never pass anything else).

struct Punto {
  char32_t c;
  size_t inicio, fin;
};

// The code points of valid UTF-8, or nothing.
inline std::optional<std::vector<Punto>> puntos_utf8(std::string_view s) {
  std::vector<Punto> p;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t c;
    if (b < 0x80) {
      n = 1, c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 3, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 4, c = b & 0x07;
    } else {
      return std::nullopt;
    }
    if (s.size() - i < n) return std::nullopt;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char x = static_cast<unsigned char>(s[i + k]);
      if ((x & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (x & 0x3F);
    }
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      return std::nullopt;
    }
    p.push_back({c, i, i + n});
    i += n;
  }
  return p;
}

inline std::string normalizado_esperado(std::string_view s, const std::vector<Punto>& p,
                                        Espacios modo) {
  std::string r;
  if (modo == Espacios::Normal) {
    bool hueco = false;
    for (const Punto& q : p) {
      if (es_espacio(q.c)) {
        hueco = !r.empty();
        continue;
      }
      if (hueco) r += ' ';
      hueco = false;
      r.append(s.substr(q.inicio, q.fin - q.inicio));
    }
  } else if (modo == Espacios::Sin) {
    for (const Punto& q : p)
      if (!es_espacio(q.c)) r.append(s.substr(q.inicio, q.fin - q.inicio));
  } else {
    std::string t;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
      t += s[i];
    }
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const std::vector<Punto> puntos_t = *puntos_utf8(t);
    for (const Punto& q : puntos_t) {
      if (es_espacio(q.c)) {
        r += ' ';
      } else {
        r.append(t.substr(q.inicio, q.fin - q.inicio));
      }
    }
  }
  return r;
}

inline void letras(Octetos d) {
  if (d.empty()) return;
  const uint8_t ajustes = d[0];
  const std::string_view texto = como_texto(d.subspan(1));
  const std::optional<std::vector<Punto>> puntos = puntos_utf8(texto);
  if (!puntos) return;
  const Espacios modo = static_cast<Espacios>(ajustes % 3);
  const bool repetir = (ajustes >> 2) & 1;

  const bool vacio = std::all_of(puntos->begin(), puntos->end(),
                                 [](const Punto& q) { return es_espacio(q.c); });
  FUZZ_COMPROBAR(recorta_a_vacio(texto) == vacio);
  const std::string normal = normalizar_espacios(texto, modo);
  FUZZ_COMPROBAR(normal == normalizado_esperado(texto, *puntos, modo));

  Resultado<Letras> r = letras_del_texto(texto, modo, repetir);
  if (vacio) {
    FUZZ_COMPROBAR(!r && std::holds_alternative<TextoVacio>(r.fallo()));
    return;
  }
  FUZZ_COMPROBAR(r.ok());
  const Letras& l = *r;
  const bool separador = repetir && modo == Espacios::Normal;
  FUZZ_COMPROBAR(l.texto_letras >= 1);
  FUZZ_COMPROBAR(l.cuantas() == l.texto_letras + (separador ? 1 : 0));
  FUZZ_COMPROBAR(l.texto_letras == contar_grafemas(normal));
  std::string junto;
  size_t inicio = 0;
  for (uint64_t i = 0; i < l.texto_letras; ++i) {
    const std::string_view g = l.grafema(i);
    FUZZ_COMPROBAR(!g.empty());
    // Each letter ends where the segmenter says its cluster ends.
    FUZZ_COMPROBAR(fin_de_grafema(normal, inicio) == inicio + g.size());
    inicio += g.size();
    junto.append(g);
  }
  FUZZ_COMPROBAR(junto == normal);
  if (separador) FUZZ_COMPROBAR(l.grafema(l.texto_letras) == " ");
}

// ---------------------------------------------------------------------------

struct Objetivo {
  const char* nombre;
  void (*probar)(Octetos);
};

inline constexpr Objetivo objetivos[] = {
    {"imagen_png", imagen_png},   {"imagen_jpeg", imagen_jpeg}, {"imagen_gif", imagen_gif},
    {"imagen_webp", imagen_webp}, {"imagen_bmp", imagen_bmp},   {"imagen_firma", imagen_firma},
    {"ansi", ansi},               {"svg", svg},                 {"valores", valores},
    {"argumentos", argumentos},   {"letras", letras},
};

}  // namespace siluverso::fuzz
