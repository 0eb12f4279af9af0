/*
 * Checks the exact text that informe_de_analisis builds from an Examen: a header with grid size,
 * letter and word counts and runs, the template rows each followed by its letter count, a table of
 * other widths, and, only when an Ajuste is set, a closing sentence about the text. Every test
 * starts from ejemplo, whose header is cabeza, and changes one field to reach its case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consola/informe.hpp"

using namespace siluverso;

namespace {

// The measures of the report's worked example at 20 columns.
Examen ejemplo() {
  Examen e;
  // These agree with the template below: its rows hold 5, 12 and 6+8 letter cells, summing to 31,
  // in four runs of which 5 is the shortest and 12 the longest.
  e.medidas.letras_por_fila = {5, 12, 14};
  e.medidas.plantilla = "   #####\n############\n######  ########";
  e.medidas.ancho = 20;
  e.medidas.filas = 3;
  e.medidas.letras = 31;
  e.medidas.tramos = 4;
  e.medidas.tramo_min = 5;
  e.medidas.tramo_max = 12;
  // Each entry is ancho, filas, letras; in every row shown the word estimate is the letter count
  // divided by six and rounded down, so 230 gives 38.
  e.letras_por_ancho = {{30, 5, 120}, {40, 7, 230}};
  // A 25-letter text with 18 recommended columns, so at 20 columns 31 - 25 = 6 letters are left
  // over.
  e.ajuste = Ajuste{25, uint64_t{18}};
  return e;
}

// Template rows are indented two spaces and padded to the longest row plus two (2 + 16 + 2 = 20
// before the bar); each count follows the bar after a space, right-aligned in three places.
const char* const cabeza =
    "Silueta a 20 columnas × 3 filas\n"
    "Caben 31 letras (los espacios cuentan) ≈ 5 palabras\n"
    "Tramos: 4 (de 5 a 12 letras); cada hueco entre tramos puede partir una palabra\n"
    "\n"
    "Plantilla (letras por fila a la derecha):\n"
    "     #####          │   5\n"
    "  ############      │  12\n"
    "  ######  ########  │  14\n"
    "\n"
    "Otros anchos:\n"
    "  ancho  filas  letras  ≈palabras\n"
    "     30      5     120         20\n"
    "     40      7     230         38";

}  // namespace

TEST(Informe, EjemploCompleto) {
  EXPECT_EQ(informe_de_analisis(ejemplo()),
            std::string(cabeza) +
                "\n\nTu texto: 25 letras. Cabe completo desde 18 columnas (-w auto). "
                "A 20 columnas sobran 6 letras.");
}

// Without an Ajuste the report stops at the last table row with no trailing newline; with an empty
// table it stops at the column heading.
TEST(Informe, SinTextoTerminaEnLaTabla) {
  Examen e = ejemplo();
  e.ajuste.reset();
  EXPECT_EQ(informe_de_analisis(e), cabeza);

  e.letras_por_ancho.clear();
  const std::string t = informe_de_analisis(e);
  const std::string fin = "\nOtros anchos:\n  ancho  filas  letras  ≈palabras";
  ASSERT_GE(t.size(), fin.size());
  EXPECT_EQ(t.substr(t.size() - fin.size()), fin);
}

TEST(Informe, FrasesDelTexto) {
  struct Caso {
    const char* nombre;
    Ajuste ajuste;
    const char* cola;
  };
  // When the recommended width is a Fallo, its message takes the place of the "Cabe completo"
  // sentence and the comparison with the current 20 columns still follows: 5000 - 31 = 4969
  // missing, 31 - 3 = 28 spare.
  const std::vector<Caso> casos = {
      {"cabe exacto", {31, uint64_t{20}},
       "Tu texto: 31 letras. Cabe completo desde 20 columnas (-w auto). A 20 columnas cabe exacto."},
      {"faltan", {40, uint64_t{24}},
       "Tu texto: 40 letras. Cabe completo desde 24 columnas (-w auto). A 20 columnas faltan 9 "
       "letras."},
      {"no cabe ni a 1000", {5000, Fallo{NoCabe{5000, 1800}}},
       "Tu texto: 5000 letras. el texto tiene 5000 letras y la silueta admite como mucho 1800 "
       "(con 1000 columnas). A 20 columnas faltan 4969 letras."},
      {"texto en blanco", {0, Fallo{TextoVacio{}}},
       "Tu texto: 0 letras. el texto está vacío. A 20 columnas sobran 31 letras."},
      {"sin silueta a 1000", {3, Fallo{SinSilueta{}}},
       "Tu texto: 3 letras. no se encontró ninguna silueta en la imagen. A 20 columnas sobran 28 "
       "letras."},
  };
  for (const auto& c : casos) {
    Examen e = ejemplo();
    e.ajuste = c.ajuste;
    EXPECT_EQ(informe_de_analisis(e), std::string(cabeza) + "\n\n" + c.cola) << c.nombre;
  }
}

// A count wider than three places is printed whole, an empty template row keeps its padding, and
// leading blanks inside a row are kept.
TEST(Informe, FilasDeLaPlantilla) {
  Examen e = ejemplo();
  e.letras_por_ancho.clear();
  e.medidas.plantilla = "#\n\n  ##";
  e.medidas.letras_por_fila = {1000, 0, 2};
  const std::string t = informe_de_analisis(e);
  EXPECT_NE(t.find("Plantilla (letras por fila a la derecha):\n"
                   "  #     │ 1000\n"
                   "        │   0\n"
                   "    ##  │   2\n"
                   "\nOtros anchos:"),
            std::string::npos)
      << t;
}

// Numbers wider than their column are printed whole, not cut, still two spaces apart; 12345678 / 6
// = 2057613 fills the word column.
TEST(Informe, NumerosMasAnchosQueSuCampo) {
  Examen e = ejemplo();
  e.letras_por_ancho = {{123456, 1234567, 12345678}};
  e.ajuste.reset();
  const std::string t = informe_de_analisis(e);
  const std::string fila = "  123456  1234567  12345678    2057613";
  ASSERT_GE(t.size(), fila.size());
  EXPECT_EQ(t.substr(t.size() - fila.size()), fila);
}

TEST(Informe, PlantillaVaciaNoDaFilas) {
  Examen e = ejemplo();
  e.medidas.plantilla.clear();
  const std::string t = informe_de_analisis(e);
  EXPECT_NE(t.find("Plantilla (letras por fila a la derecha):\n\nOtros anchos:"), std::string::npos)
      << t;
}
