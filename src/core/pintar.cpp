#include "core/pintar.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/fotograma.hpp"
#include "core/limites.hpp"

namespace siluverso {

namespace {

// The rows from `arriba` to `abajo` and the columns from `izquierda` on hold
// every letter cell of every grid of the call.
struct Caja {
  uint64_t arriba = 0;
  uint64_t abajo = 0;
  uint64_t izquierda = 0;
};

// Rows whose cells are all present in `celdas` (a grid always has them all;
// this only keeps a malformed grid from being read past its end).
uint64_t filas_completas(uint64_t filas, uint64_t columnas, size_t celdas) {
  if (columnas == 0) return filas;
  return std::min<uint64_t>(filas, celdas / columnas);
}

// False when no grid has a letter cell.
bool caja_comun(std::span<const Rejilla> rejillas, Caja& caja) {
  bool hay = false;
  for (const Rejilla& g : rejillas) {
    if (g.columnas == 0) continue;
    const uint64_t filas = filas_completas(g.filas, g.columnas, g.celdas.size());
    for (uint64_t f = 0; f < filas; ++f) {
      const uint8_t* fila = g.celdas.data() + f * g.columnas;
      const void* primera = std::memchr(fila, 1, g.columnas);
      if (primera == nullptr) continue;
      const uint64_t c = static_cast<const uint8_t*>(primera) - fila;
      if (!hay) {
        caja = {f, f, c};
        hay = true;
      } else {
        caja.arriba = std::min(caja.arriba, f);
        caja.abajo = std::max(caja.abajo, f);
        caja.izquierda = std::min(caja.izquierda, c);
      }
    }
  }
  return hay;
}

// The letter counter of one frame, kept as an index into the cycle of
// letters so that it can never overflow: with repetir it wraps at the end of
// the cycle; without it, it stops at the end, where every further cell is a
// blank.  An index equal to `n` stands for that blank.
struct Contador {
  uint64_t i = 0;
  uint64_t n = 0;
  bool repetir = true;

  static Contador desde(const Letras& letras, uint64_t desfase) {
    Contador c;
    c.n = letras.cuantas();
    c.repetir = letras.repetir;
    if (c.n != 0) c.i = c.repetir ? desfase % c.n : std::min(desfase, c.n);
    return c;
  }
  uint64_t siguiente() {
    const uint64_t actual = i;
    if (i < n) {
      ++i;
      if (repetir && i == n) i = 0;
    }
    return actual;
  }
  void avanzar(uint64_t k) {
    if (n == 0) return;
    if (repetir) {
      i = (i + k % n) % n;
    } else {
      i = k >= n - i ? n : i + k;
    }
  }
};

// Everything one frame's rows need besides the row index.
struct Fotograma {
  const Rejilla& rejilla;
  const RejillaColores* colores;  // may be null
  const Letras& letras;
  const std::vector<uint8_t>& blanco;  // per letter of the cycle: it trims to empty
  uint64_t izquierda;

  uint64_t filas() const {
    return filas_completas(rejilla.filas, rejilla.columnas, rejilla.celdas.size());
  }
  // The colours of row f, or null; `ancho` is how many cells they cover.
  const Rgb* fila_de_colores(uint64_t f, uint64_t& ancho) const {
    ancho = 0;
    if (colores == nullptr) return nullptr;
    if (f >= filas_completas(colores->filas, colores->columnas, colores->celdas.size()))
      return nullptr;
    ancho = colores->columnas;
    return colores->celdas.data() + f * colores->columnas;
  }
  std::string_view letra(uint64_t indice) const {
    return indice < letras.cuantas() ? letras.grafema(indice) : std::string_view(" ");
  }
  bool visible(uint64_t indice) const { return indice < blanco.size() && blanco[indice] == 0; }
};

uint64_t cifras(uint8_t v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }
uint64_t largo_de_codigo(const Rgb& c) { return 10 + cifras(c.r) + cifras(c.g) + cifras(c.b); }



// The colour codes of one line: a code before a visible letter whose colour
// differs from the last code written, a reset at the end when any was written.
struct EstadoDeColor {
  bool activo = false;
  Rgb ultimo;
  // True when a code must be written before a visible letter of colour `c`.
  bool cambia(const Rgb& c) {
    if (activo && c == ultimo) return false;
    activo = true;
    ultimo = c;
    return true;
  }
};

// The letter index that the j-th letter cell from the counter's state takes.
uint64_t indice_tras(const Contador& c, uint64_t j) {
  if (c.n == 0) return 0;
  if (c.repetir) return (c.i + j % c.n) % c.n;
  return j >= c.n - c.i ? c.n : c.i + j;
}

// The line's bytes go to one of two sinks: a count (to check the output
// limit before anything is built) or the frame text itself.
struct Contar {
  uint64_t bytes = 0;
  void texto(std::string_view s) { bytes += s.size(); }
  void blanco() { bytes += 1; }
  void codigo(const Rgb& c) { bytes += largo_de_codigo(c); }
};
struct Escribir {
  std::string& destino;
  void texto(std::string_view s) { destino += s; }
  void blanco() { destino += ' '; }
  void codigo(const Rgb& c) { escribir_codigo_de_color(destino, c); }
};

// Renders line f into the sink and advances the counter over the whole row
// (the counter moves at every letter cell, also at those trimmed away).
template <class Sumidero>
void pintar_fila(const Fotograma& fo, uint64_t f, Contador& contador, Sumidero& sumidero) {
  if (f >= fo.filas() || fo.izquierda >= fo.rejilla.columnas) return;
  const uint64_t columnas = fo.rejilla.columnas;
  const uint8_t* fila = fo.rejilla.celdas.data() + f * columnas;
  const uint64_t total =
      static_cast<uint64_t>(std::count(fila + fo.izquierda, fila + columnas, uint8_t{1}));

  // The line ends after its last letter that is not whitespace: look for it
  // from the end of the row.
  uint64_t fin = fo.izquierda;
  for (uint64_t c = columnas, j = total; c > fo.izquierda; --c) {
    if (fila[c - 1] == 0) continue;
    if (fo.visible(indice_tras(contador, --j))) {
      fin = c;
      break;
    }
  }

  uint64_t ancho_color = 0;
  const Rgb* color = fo.fila_de_colores(f, ancho_color);
  EstadoDeColor estado;
  Contador paso = contador;
  for (uint64_t c = fo.izquierda; c < fin; ++c) {
    if (fila[c] == 0) {
      sumidero.blanco();
      continue;
    }
    const uint64_t indice = paso.siguiente();
    if (fo.visible(indice) && c < ancho_color && estado.cambia(color[c]))
      sumidero.codigo(color[c]);
    sumidero.texto(fo.letra(indice));
  }
  if (estado.activo) sumidero.texto(codigo_de_reinicio);
  contador.avanzar(total);
}

}  // namespace

Resultado<std::vector<std::string>> pintar_fotogramas(std::span<const Rejilla> rejillas,
                                                      std::span<const RejillaColores> colores,
                                                      const Letras& letras,
                                                      std::span<const uint64_t> desfases) {
  Caja caja;
  if (!caja_comun(rejillas, caja)) return SinSilueta{};
  const size_t cuantos = std::min(rejillas.size(), desfases.size());
  std::vector<std::string> fotogramas;
  if (cuantos == 0) return fotogramas;
  fotogramas.reserve(cuantos);

  std::vector<uint8_t> blanco(letras.cuantas());
  for (uint64_t i = 0; i < letras.cuantas(); ++i) blanco[i] = recorta_a_vacio(letras.grafema(i));

  const uint64_t alto = caja.abajo - caja.arriba + 1;
  uint64_t usados = 0;  // bytes of the frames already rendered
  for (size_t k = 0; k < cuantos; ++k) {
    const Fotograma fo{rejillas[k], k < colores.size() ? &colores[k] : nullptr, letras, blanco,
                       caja.izquierda};
    const Contador inicio = Contador::desde(letras, desfases[k]);

    // Count first, so that no text beyond the limit is ever built.
    const uint64_t resto = limite::bytes_de_salida - usados;
    Contar cuenta{alto - 1};  // the line feeds between lines
    if (cuenta.bytes > resto) return Opcion{regla::salida_enorme};
    Contador contador = inicio;
    for (uint64_t f = 0; f < alto; ++f) {
      pintar_fila(fo, caja.arriba + f, contador, cuenta);
      if (cuenta.bytes > resto) return Opcion{regla::salida_enorme};
    }

    std::string texto;
    texto.reserve(cuenta.bytes);
    Escribir escribir{texto};
    contador = inicio;
    for (uint64_t f = 0; f < alto; ++f) {
      if (f > 0) texto += '\n';
      pintar_fila(fo, caja.arriba + f, contador, escribir);
    }
    usados += cuenta.bytes;
    fotogramas.push_back(std::move(texto));
  }
  return fotogramas;
}

}  // namespace siluverso
