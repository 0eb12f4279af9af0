#include "core/analisis.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/grafemas.hpp"
#include "core/regla_de_ancho.hpp"
#include "core/rejilla.hpp"
#include "core/texto.hpp"

namespace siluverso {

namespace {

// The measures of a grid built at `ancho` columns.
Resultado<Analisis> analizar_rejilla(const Rejilla& g, uint64_t ancho) {
  const uint64_t columnas = g.columnas;
  const uint64_t filas = columnas == 0 ? 0 : std::min<uint64_t>(g.filas, g.celdas.size() / columnas);
  auto fila = [&](uint64_t f) { return g.celdas.data() + f * columnas; };
  auto tiene_letra = [&](uint64_t f) { return std::memchr(fila(f), 1, columnas) != nullptr; };

  uint64_t primera = 0;
  while (primera < filas && !tiene_letra(primera)) ++primera;
  if (primera == filas) return SinSilueta{};
  uint64_t ultima = filas - 1;
  while (!tiene_letra(ultima)) --ultima;

  Analisis a;
  a.ancho = ancho;
  a.filas = ultima - primera + 1;
  a.letras_por_fila.reserve(a.filas);
  a.tramo_min = UINT64_MAX;

  // Counts and runs; the template's left margin and length on the way.
  uint64_t margen = columnas;
  uint64_t fines = 0;       // sum over rows with letters of (last letter column + 1)
  uint64_t con_letras = 0;  // rows with letters
  for (uint64_t f = primera; f <= ultima; ++f) {
    const uint8_t* celdas = fila(f);
    uint64_t letras = 0;
    uint64_t tramo = 0;
    uint64_t fin = 0;
    for (uint64_t c = 0; c <= columnas; ++c) {
      if (c < columnas && celdas[c] != 0) {
        if (letras == 0) margen = std::min(margen, c);
        ++letras;
        ++tramo;
        fin = c + 1;
      } else if (tramo != 0) {
        ++a.tramos;
        a.tramo_min = std::min(a.tramo_min, tramo);
        a.tramo_max = std::max(a.tramo_max, tramo);
        tramo = 0;
      }
    }
    a.letras_por_fila.push_back(letras);
    a.letras += letras;
    if (letras != 0) {
      fines += fin;
      ++con_letras;
    }
  }

  // The template: "#" for a letter cell, a blank for an empty one, from the
  // margin to the last letter cell of each row.
  a.plantilla.reserve(fines - margen * con_letras + (a.filas - 1));
  for (uint64_t f = primera; f <= ultima; ++f) {
    if (f > primera) a.plantilla += '\n';
    const uint8_t* celdas = fila(f);
    uint64_t fin = columnas;
    while (fin > margen && celdas[fin - 1] == 0) --fin;
    for (uint64_t c = margen; c < fin; ++c) a.plantilla += celdas[c] != 0 ? '#' : ' ';
  }
  return a;
}

// The measures of one width, kept small: what the rule, the table of fixed
// widths and the report need, without the grid.
struct Medida {
  uint64_t ancho = 0;
  bool bien = false;
  Fallo fallo;  // when not bien: SinSilueta, or the grid's own failure
  uint64_t filas = 0;
  uint64_t letras = 0;
};

// Measures the widths of one analysis, each at most once, every grid read
// from the column sums of the mask (made at the first measure).  The full
// Analisis is kept for one width only: `objetivo` when it is known, else
// (during the automatic width's search) the last width whose grid holds
// `minimo` letters, which is where the search ends.
class Medidor {
 public:
  explicit Medidor(const Silueta& silueta) : silueta_(silueta) {}

  std::optional<uint64_t> objetivo;
  std::optional<uint64_t> minimo;

  const Medida& medir(uint64_t ancho) {
    for (const Medida& m : hechas_)
      if (m.ancho == ancho) return m;
    Resultado<Analisis> r = medir_con_sumas(ancho);
    Medida m;
    m.ancho = ancho;
    if (r) {
      m.bien = true;
      m.filas = r->filas;
      m.letras = r->letras;
      if ((objetivo && *objetivo == ancho) || (minimo && m.letras >= *minimo))
        guardado_ = std::move(*r);
    } else {
      m.fallo = std::move(r).fallo();
    }
    hechas_.push_back(std::move(m));
    return hechas_.back();
  }

  // Letter cells at a width, for the automatic width rule.
  Resultado<uint64_t> contar(uint64_t ancho) {
    const Medida& m = medir(ancho);
    if (m.bien) return m.letras;
    if (std::holds_alternative<SinSilueta>(m.fallo)) return uint64_t{0};
    return m.fallo;
  }

  // The full measures at `ancho`, taken only if they were not kept.
  Resultado<Analisis> analisis(uint64_t ancho) {
    if (guardado_ && guardado_->ancho == ancho) return std::move(*guardado_);
    for (const Medida& m : hechas_)
      if (m.ancho == ancho && !m.bien) return m.fallo;
    return medir_con_sumas(ancho);
  }

 private:
  Resultado<Analisis> medir_con_sumas(uint64_t ancho) {
    if (!sumas_) sumas_ = sumas_de_columnas(silueta_.mascara);
    Resultado<Rejilla> rejilla = trazar_rejilla(silueta_.mascara, *sumas_, ancho, silueta_.aspecto);
    if (!rejilla) return std::move(rejilla).fallo();
    return analizar_rejilla(*rejilla, ancho);
  }

  const Silueta& silueta_;
  std::optional<SumasDeColumnas> sumas_;
  std::vector<Medida> hechas_;
  std::optional<Analisis> guardado_;
};

}  // namespace

Resultado<Analisis> medir_silueta(const Silueta& silueta, uint64_t ancho) {
  Resultado<Rejilla> rejilla = trazar_rejilla(silueta.mascara, ancho, silueta.aspecto);
  if (!rejilla) return std::move(rejilla).fallo();
  return analizar_rejilla(*rejilla, ancho);
}

std::vector<LetrasDeAncho> anchos_alternativos(const Silueta& silueta) {
  std::vector<LetrasDeAncho> tabla;
  for (uint64_t ancho : anchos_fijos) {
    Resultado<Analisis> a = medir_silueta(silueta, ancho);
    if (a) tabla.push_back({ancho, a->filas, a->letras});
  }
  return tabla;
}

Resultado<Examen> examinar_silueta(const ImagenDecodificada& imagen,
                                   std::optional<std::string_view> texto,
                                   const Opciones& opciones) {
  Resultado<Silueta> silueta = silueta_de_imagen(imagen, opciones);
  if (!silueta) return std::move(silueta).fallo();

  Medidor medidor(*silueta);
  const Columnas* columnas = std::get_if<Columnas>(&opciones.ancho);
  if (columnas) medidor.objetivo = columnas->n;

  std::optional<Ajuste> ajuste;
  if (texto) {
    const uint64_t n = contar_grafemas(normalizar_espacios(*texto, opciones.espacios));
    if (!columnas) medidor.minimo = n;
    Resultado<uint64_t> recomendado =
        regla_de_ancho(n, [&](uint64_t ancho) { return medidor.contar(ancho); });
    medidor.minimo.reset();
    ajuste = Ajuste{n, recomendado ? std::variant<uint64_t, Fallo>(*recomendado)
                                   : std::variant<uint64_t, Fallo>(recomendado.fallo())};
  }

  uint64_t usado = 0;
  if (columnas) {
    usado = columnas->n;
  } else if (!ajuste) {
    return Opcion{regla::auto_sin_texto};
  } else if (const uint64_t* w = std::get_if<uint64_t>(&ajuste->ancho_recomendado)) {
    usado = *w;
  } else {
    return std::get<Fallo>(ajuste->ancho_recomendado);
  }
  medidor.objetivo = usado;

  Examen examen;
  for (uint64_t ancho : anchos_fijos) {
    const Medida& m = medidor.medir(ancho);
    if (m.bien) examen.letras_por_ancho.push_back({ancho, m.filas, m.letras});
  }
  Resultado<Analisis> medidas = medidor.analisis(usado);
  if (!medidas) return std::move(medidas).fallo();
  examen.medidas = std::move(*medidas);
  examen.ajuste = std::move(ajuste);
  return examen;
}

}  // namespace siluverso
