// Extended grapheme clusters: the code points of the text are decoded one at
// a time and each boundary is decided from the classes of the code points on
// either side and a little state carried from the start of the cluster.
#include "core/grafemas.hpp"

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

inline bool continuacion(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the code point at texto[i] and moves i past it.  A byte that does
// not begin a well-formed sequence (bad lead byte, missing or bad
// continuation bytes, overlong form, surrogate, beyond U+10FFFF) is taken on
// its own and gets the property Other.
inline uint8_t siguiente(std::string_view texto, size_t& i) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(texto.data());
  size_t n = texto.size();
  unsigned char b0 = s[i];
  if (b0 < 0x80) {
    ++i;
    return propiedad(b0);
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (i + 1 < n && continuacion(s[i + 1])) {
      char32_t c = (char32_t(b0 & 0x1F) << 6) | (s[i + 1] & 0x3F);
      i += 2;
      return propiedad(c);
    }
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (i + 2 < n && continuacion(s[i + 1]) && continuacion(s[i + 2])) {
      char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) |
                   (s[i + 2] & 0x3F);
      if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        i += 3;
        return propiedad(c);
      }
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (i + 3 < n && continuacion(s[i + 1]) && continuacion(s[i + 2]) &&
        continuacion(s[i + 3])) {
      char32_t c = (char32_t(b0 & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                   (char32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      if (c >= 0x10000 && c <= 0x10FFFF) {
        i += 4;
        return propiedad(c);
      }
    }
  }
  ++i;
  return tablas::Other;
}

inline uint8_t clase(uint8_t p) { return p & 15; }
inline uint8_t incb(uint8_t p) { return p >> tablas::DesplazaIncb; }
inline bool pictografico(uint8_t p) { return (p & tablas::Pictografico) != 0; }
inline bool es_control(uint8_t k) {
  return k == tablas::CR || k == tablas::LF || k == tablas::Control;
}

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
    uint8_t k = clase(p);
    if (previo == tablas::CR && k == tablas::LF) return true;
    if (es_control(previo) || es_control(k)) return false;
    switch (previo) {
      case tablas::L:
        if (k == tablas::L || k == tablas::V || k == tablas::LV || k == tablas::LVT) return true;
        break;
      case tablas::LV:
      case tablas::V:
        if (k == tablas::V || k == tablas::T) return true;
        break;
      case tablas::LVT:
      case tablas::T:
        if (k == tablas::T) return true;
        break;
      default:
        break;
    }
    if (k == tablas::Extend || k == tablas::ZWJ || k == tablas::SpacingMark) return true;
    if (previo == tablas::Prepend) return true;
    if (conjunto == 2 && incb(p) == tablas::IncbConsonant) return true;
    if (emoji == 2 && pictografico(p)) return true;
    if (indicador_impar && k == tablas::Regional_Indicator) return true;
    return false;
  }
};

}  // namespace

size_t fin_de_grafema(std::string_view texto, size_t inicio) {
  const size_t n = texto.size();
  if (inicio >= n) return n;
  // Two ASCII bytes other than CR LF always have a boundary between them.
  unsigned char b = static_cast<unsigned char>(texto[inicio]);
  if (b < 0x80) {
    if (inicio + 1 == n) return n;
    unsigned char b1 = static_cast<unsigned char>(texto[inicio + 1]);
    if (b1 < 0x80) {
      if (b == '\r' && b1 == '\n') return inicio + 2;
      return inicio + 1;
    }
  }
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

uint64_t contar_grafemas(std::string_view texto) {
  uint64_t n = 0;
  size_t i = 0;
  while (i < texto.size()) {
    i = fin_de_grafema(texto, i);
    ++n;
  }
  return n;
}

}  // namespace siluverso
