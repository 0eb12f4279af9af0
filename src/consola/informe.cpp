#include "consola/informe.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/texto.hpp"

namespace siluverso {

namespace {

void numero(std::string& destino, uint64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  destino.append(buf, r.ptr);
}

// The number right-aligned in a field of `ancho` characters; a longer number
// takes the room it needs.
void numero_a_la_derecha(std::string& destino, uint64_t v, size_t ancho) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const size_t largo = static_cast<size_t>(r.ptr - buf);
  if (largo < ancho) destino.append(ancho - largo, ' ');
  destino.append(buf, r.ptr);
}

// Calls f(line) for each line of the text: cut at every line feed (a
// carriage return before it goes with it); a line feed at the very end opens
// no further line, and the empty text has no line.
template <class F>
void por_cada_linea(std::string_view texto, F&& f) {
  size_t inicio = 0;
  while (inicio < texto.size()) {
    const size_t fin = texto.find('\n', inicio);
    if (fin == std::string_view::npos) {
      f(texto.substr(inicio));
      return;
    }
    size_t corte = fin;
    if (corte > inicio && texto[corte - 1] == '\r') --corte;
    f(texto.substr(inicio, corte - inicio));
    inicio = fin + 1;
  }
}

// Removes the whitespace at the end of the text.
void quitar_espacios_finales(std::string& texto) {
  const std::string_view recortado = recortar(texto);
  texto.resize(recortado.empty() ? 0
                                 : static_cast<size_t>(recortado.data() - texto.data()) +
                                       recortado.size());
}

void plantilla(std::string& destino, const Analisis& m) {
  size_t ancho = 0;
  por_cada_linea(m.plantilla,
                 [&](std::string_view linea) { ancho = std::max(ancho, linea.size()); });
  size_t i = 0;
  por_cada_linea(m.plantilla, [&](std::string_view linea) {
    if (i >= m.letras_por_fila.size()) return;
    destino += "  ";
    destino += linea;
    destino.append(ancho - linea.size(), ' ');
    destino += "  │ ";
    numero_a_la_derecha(destino, m.letras_por_fila[i], 3);
    destino += '\n';
    ++i;
  });
}

}  // namespace

std::string informe_de_analisis(const Examen& examen) {
  const Analisis& m = examen.medidas;
  std::string t;
  t.reserve(512 + m.plantilla.size() + m.letras_por_fila.size() * 12);

  t += "Silueta a ";
  numero(t, m.ancho);
  t += " columnas × ";
  numero(t, m.filas);
  t += " filas\nCaben ";
  numero(t, m.letras);
  t += " letras (los espacios cuentan) ≈ ";
  numero(t, palabras_aprox(m.letras));
  t += " palabras\nTramos: ";
  numero(t, m.tramos);
  t += " (de ";
  numero(t, m.tramo_min);
  t += " a ";
  numero(t, m.tramo_max);
  t += " letras); cada hueco entre tramos puede partir una palabra\n";

  t += "\nPlantilla (letras por fila a la derecha):\n";
  plantilla(t, m);

  t += "\nOtros anchos:\n  ancho  filas  letras  ≈palabras\n";
  for (const LetrasDeAncho& a : examen.letras_por_ancho) {
    t += "  ";
    numero_a_la_derecha(t, a.ancho, 5);
    t += "  ";
    numero_a_la_derecha(t, a.filas, 5);
    t += "  ";
    numero_a_la_derecha(t, a.letras, 6);
    t += "  ";
    numero_a_la_derecha(t, palabras_aprox(a.letras), 9);
    t += '\n';
  }

  if (examen.ajuste) {
    const Ajuste& ajuste = *examen.ajuste;
    t += "\nTu texto: ";
    numero(t, ajuste.texto_letras);
    t += " letras. ";
    if (const uint64_t* ancho = std::get_if<uint64_t>(&ajuste.ancho_recomendado)) {
      t += "Cabe completo desde ";
      numero(t, *ancho);
      t += " columnas (-w auto). ";
    } else {
      escribir_error(std::get<Fallo>(ajuste.ancho_recomendado), t);
      t += ". ";
    }
    // The letters of the width used against those of the text.
    t += "A ";
    numero(t, m.ancho);
    if (m.letras == ajuste.texto_letras) {
      t += " columnas cabe exacto.\n";
    } else if (m.letras > ajuste.texto_letras) {
      t += " columnas sobran ";
      numero(t, m.letras - ajuste.texto_letras);
      t += " letras.\n";
    } else {
      t += " columnas faltan ";
      numero(t, ajuste.texto_letras - m.letras);
      t += " letras.\n";
    }
  }

  quitar_espacios_finales(t);
  return t;
}

}  // namespace siluverso
