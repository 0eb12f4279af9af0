// Extended grapheme clusters: the code points of the text are decoded one at
// a time and each boundary is decided from the classes of the code points on
// either side and a little state carried from the start of the cluster.
#include "core/grafemas.hpp"

#include <array>

#include "core/utf8.hpp"

namespace siluverso {

namespace {

#include "core/grafemas_tablas.inc"

// The property byte of a code point (see grafemas_tablas.inc).
inline uint8_t propiedad(char32_t c) {
  if (c >= tablas::Limite) return tablas::Other;
  return tablas::etapa2[(static_cast<uint32_t>(tablas::etapa1[c >> tablas::Desplaza])
                         << tablas::Desplaza) |
                        (c & tablas::Mascara)];
}

// The property of the code point at texto[i], moving i past it.  A byte
// that starts no well-formed sequence is taken on its own and gets the
// property Other.
inline uint8_t siguiente(std::string_view texto, size_t& i) {
  const CaracterUtf8 c = leer_utf8(texto, i);
  if (c.largo == 0) [[unlikely]] {
    ++i;
    return tablas::Other;
  }
  i += c.largo;
  return propiedad(c.cp);
}

inline uint8_t clase(uint8_t p) { return p & 15; }
inline uint8_t incb(uint8_t p) { return p >> tablas::DesplazaIncb; }
inline bool pictografico(uint8_t p) { return (p & tablas::Pictografico) != 0; }

// What two neighbouring classes alone decide: a boundary, none, or (Mira)
// that the rules looking further back decide.
enum Par : uint8_t { Corta, Sigue, Mira };

constexpr bool es_control(uint8_t k) {
  return k == tablas::CR || k == tablas::LF || k == tablas::Control;
}

constexpr Par par(uint8_t a, uint8_t b) {
  using namespace tablas;
  if (a == CR && b == LF) return Sigue;
  if (es_control(a) || es_control(b)) return Corta;
  if (a == L && (b == L || b == V || b == LV || b == LVT)) return Sigue;
  if ((a == LV || a == V) && (b == V || b == T)) return Sigue;
  if ((a == LVT || a == T) && b == T) return Sigue;
  if (b == Extend || b == ZWJ || b == SpacingMark) return Sigue;
  if (a == Prepend) return Sigue;
  return Mira;
}

constexpr auto kPares = [] {
  std::array<std::array<Par, 16>, 16> t{};
  for (uint8_t a = 0; a < 16; ++a)
    for (uint8_t b = 0; b < 16; ++b) t[a][b] = par(a, b);
  return t;
}();

// What the cluster so far says about the rules that look further back than
// one code point.
struct Estado {
  uint8_t previo;          // class of the last code point
  uint8_t emoji = 0;       // 1: pictograph Extend*; 2: pictograph Extend* ZWJ
  uint8_t conjunto = 0;    // 1: consonant [Extend Linker]*; 2: with a linker
  bool indicador_impar = false;  // an odd run of regional indicators ends here

  explicit Estado(uint8_t p) : previo(clase(p)) { avanzar(p); }

  void avanzar(uint8_t p) {
    uint8_t k = clase(p);
    if (pictografico(p)) {
      emoji = 1;
    } else if (emoji == 1 && k == tablas::Extend) {
      emoji = 1;
    } else if (emoji == 1 && k == tablas::ZWJ) {
      emoji = 2;
    } else {
      emoji = 0;
    }
    uint8_t ic = incb(p);
    if (ic == tablas::IncbConsonant) {
      conjunto = 1;
    } else if (conjunto != 0 && ic == tablas::IncbLinker) {
      conjunto = 2;
    } else if (conjunto != 0 && ic == tablas::IncbExtend) {
      // unchanged
    } else {
      conjunto = 0;
    }
    indicador_impar = k == tablas::Regional_Indicator && !indicador_impar;
    previo = k;
  }

  // True when the cluster goes on before a code point of property p.
  bool sigue(uint8_t p) const {
    Par r = kPares[previo][clase(p)];
    if (r != Mira) return r == Sigue;
    // An Indic conjunct: consonant, linker, consonant.
    if (conjunto == 2 && incb(p) == tablas::IncbConsonant) return true;
    // An emoji ZWJ sequence.
    if (emoji == 2 && pictografico(p)) return true;
    // Regional indicators pair up into flags.
    return indicador_impar && clase(p) == tablas::Regional_Indicator;
  }
};

// The end of the cluster at `inicio` when that code point and the next are
// both ASCII, or 0.  Two ASCII bytes other than CR LF always have a boundary
// between them.
inline size_t fin_ascii(std::string_view texto, size_t inicio) {
  const size_t n = texto.size();
  unsigned char b = static_cast<unsigned char>(texto[inicio]);
  if (b >= 0x80) return 0;
  if (inicio + 1 == n) return n;
  unsigned char b1 = static_cast<unsigned char>(texto[inicio + 1]);
  if (b1 >= 0x80) return 0;
  return b == '\r' && b1 == '\n' ? inicio + 2 : inicio + 1;
}

[[gnu::noinline]] size_t fin_general(std::string_view texto, size_t inicio) {
  const size_t n = texto.size();
  size_t i = inicio;
  Estado estado(siguiente(texto, i));
  while (i < n) {
    size_t j = i;
    uint8_t p = siguiente(texto, j);
    if (!estado.sigue(p)) break;
    estado.avanzar(p);
    i = j;
  }
  return i;
}

// Calls al_cortar(fin) with the end of each cluster of the text, in order.
// Each code point is decoded once: the one that opens a cluster was already
// read to decide the boundary before it.
template <class F>
void recorrer(std::string_view texto, F&& al_cortar) {
  const size_t n = texto.size();
  size_t i = 0;
  while (i < n) {
    if (size_t j = fin_ascii(texto, i)) {
      al_cortar(j);
      i = j;
      continue;
    }
    Estado estado(siguiente(texto, i));
    for (;;) {
      if (i == n) {
        al_cortar(n);
        break;
      }
      size_t j = i;
      uint8_t p = siguiente(texto, j);
      if (estado.sigue(p)) {
        estado.avanzar(p);
      } else {
        al_cortar(i);
        // A cluster that opens with ASCII goes back to the quick path.
        if (static_cast<unsigned char>(texto[i]) < 0x80) break;
        estado = Estado(p);
      }
      i = j;
    }
  }
}

}  // namespace

size_t fin_de_grafema(std::string_view texto, size_t inicio) {
  if (inicio >= texto.size()) return texto.size();
  if (size_t j = fin_ascii(texto, inicio)) return j;
  return fin_general(texto, inicio);
}

uint64_t contar_grafemas(std::string_view texto) {
  uint64_t cuantos = 0;
  recorrer(texto, [&](size_t) { ++cuantos; });
  return cuantos;
}

void fines_de_grafemas(std::string_view texto, std::vector<uint32_t>& fines) {
  recorrer(texto, [&](size_t fin) { fines.push_back(static_cast<uint32_t>(fin)); });
}

}  // namespace siluverso
