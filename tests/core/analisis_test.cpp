/*
 * Tests the silhouette measures: medir_silueta at one width, anchos_alternativos for the table of
 * other widths, and examinar_silueta, which combines the measure at the chosen width, that table
 * and, when a text is given, an Ajuste holding the recommended width. Most pictures are drawn so
 * that at aspect 1 each cell is one pixel and letter cells can be counted by eye. Several cases
 * check which failures end the analysis and which stay inside the Ajuste.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/analisis.hpp"
#include "core/dibujo.hpp"
#include "figuras.hpp"

using namespace siluverso;
using siluverso::prueba::dibujada;
using siluverso::prueba::opciones;
using siluverso::prueba::silueta;
using siluverso::prueba::rectangulo;

namespace {

// Two figures with an empty row between them; the last row has letter cells
// in columns 2, 3, 4 and 7.  At aspect 1 and 8 columns every cell is a pixel.
const std::vector<std::string> dos_partes = {
    "........",
    "..###...",
    "........",
    ".##...#.",
    "..###..#",
    "........",
};

// 1000 pixels wide, three rows, 180 figure pixels at the start of the middle
// row: 180 letter cells at 1000 columns, 90 at 500.
ImagenDecodificada linea_de_180() {
  std::vector<std::string> filas(3, std::string(1000, '.'));
  for (size_t x = 0; x < 180; ++x) filas[1][x] = '#';
  return dibujada(filas);
}

// Compares field by field so a failure names the field that differs.
void comparar(const Analisis& a, const Analisis& b) {
  EXPECT_EQ(a.letras_por_fila, b.letras_por_fila);
  EXPECT_EQ(a.plantilla, b.plantilla);
  EXPECT_EQ(a.ancho, b.ancho);
  EXPECT_EQ(a.filas, b.filas);
  EXPECT_EQ(a.letras, b.letras);
  EXPECT_EQ(a.tramos, b.tramos);
  EXPECT_EQ(a.tramo_min, b.tramo_min);
  EXPECT_EQ(a.tramo_max, b.tramo_max);
}

// Flattens the table into ancho, filas, letras triples so two tables compare as one vector.
std::vector<uint64_t> triples(const std::vector<LetrasDeAncho>& v) {
  std::vector<uint64_t> r;
  for (const auto& t : v) r.insert(r.end(), {t.ancho, t.filas, t.letras});
  return r;
}

}  // namespace

TEST(MedirSilueta, FilasTramosYPlantilla) {
  const Silueta s = silueta(dibujada(dos_partes), 1.0f);
  auto a = medir_silueta(s, 8);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a->ancho, 8u);
  // The blank first and last picture rows are dropped but the empty row between the figures is
  // kept, giving 4 rows of 3, 0, 3 and 4 letter cells.
  EXPECT_EQ(a->filas, 4u);
  EXPECT_EQ(a->letras_por_fila, (std::vector<uint64_t>{3, 0, 3, 4}));
  EXPECT_EQ(a->letras, 10u);
  // Runs: 3 | (none) | 2, 1 | 3, 1.
  EXPECT_EQ(a->tramos, 5u);
  // Runs of 3, 2, 1, 3 and 1 give 1 and 3; in the template below trailing blanks are cut from each
  // row and the empty row is an empty line.
  EXPECT_EQ(a->tramo_min, 1u);
  EXPECT_EQ(a->tramo_max, 3u);
  // The margin is column 1: rows starting further right begin with blanks.
  EXPECT_EQ(a->plantilla, " ###\n\n##   #\n ###  #");
}

TEST(MedirSilueta, SinLetras) {
  // A single figure pixel in a wide picture: at 120 columns every cell
  // covers at least 16 pixels, so none is a letter cell.
  std::vector<std::string> filas(500, std::string(500, '.'));
  filas[250][250] = '#';
  const Silueta s = silueta(dibujada(filas), 1.0f);
  auto a = medir_silueta(s, 120);
  // With no letter cell the measure fails with SinSilueta rather than returning an empty template.
  ASSERT_FALSE(a.ok());
  EXPECT_TRUE(std::holds_alternative<SinSilueta>(a.fallo()));
  // The table of other widths is empty here, although 500 columns does give a letter, as the next
  // lines show.
  EXPECT_TRUE(anchos_alternativos(s).empty());
  auto b = medir_silueta(s, 500);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b->letras, 1u);
  EXPECT_EQ(b->plantilla, "#");
}

TEST(ExaminarSilueta, SoloAlgunosAnchosTienenLetras) {
  std::vector<std::string> filas(500, std::string(500, '.'));
  filas[250][250] = '#';
  const auto img = dibujada(filas);
  // Success depends on the measure at the asked width, not on the table: 500 columns finds the
  // pixel while the table stays empty, and 60 columns fails.
  auto a = examinar_silueta(img, std::nullopt, opciones(Columnas{500}));
  ASSERT_TRUE(a.ok());
  EXPECT_TRUE(a->letras_por_ancho.empty());
  EXPECT_EQ(a->medidas.letras, 1u);
  EXPECT_FALSE(a->ajuste.has_value());

  auto b = examinar_silueta(img, std::nullopt, opciones(Columnas{60}));
  ASSERT_FALSE(b.ok());
  EXPECT_TRUE(std::holds_alternative<SinSilueta>(b.fallo()));
}

TEST(ExaminarSilueta, IgualQueMedirCadaAncho) {
  // The analysis measures each width once; its results are those of the
  // separate measures.
  const auto img = rectangulo(400, 300, 40, 30, 360, 270);
  const Silueta s = silueta(img, 2.0f);
  const std::vector<uint64_t> tabla = triples(anchos_alternativos(s));
  // This rectangle's table has 21 widths; every case below must return the same table.
  EXPECT_EQ(tabla.size(), 21u);

  struct Caso {
    Ancho ancho;
    std::optional<std::string> texto;
  };
  // Cases mix fixed and automatic widths with no text, short text and text too long for the fixed
  // width; with Columnas the measure uses the asked width whether or not the text fits.
  const Caso casos[] = {
      {Columnas{60}, std::nullopt},
      {Columnas{60}, std::string(777, 'x')},
      {Columnas{500}, std::string(2000, 'x')},
      {Columnas{77}, std::string(10, 'x')},
      {Auto{}, std::string(50, 'x')},
      {Auto{}, std::string(3000, 'x')},
      {Auto{}, std::string(1, 'x')},
  };
  for (const auto& c : casos) {
    Opciones o = opciones(c.ancho, 2.0f);
    auto e = examinar_silueta(img, c.texto, o);
    ASSERT_TRUE(e.ok());
    uint64_t usado = 0;
    // usado stays 0 for Auto and is replaced below by the recommended width, which is the width
    // Auto measures at.
    if (const Columnas* col = std::get_if<Columnas>(&c.ancho)) usado = col->n;
    if (c.texto) {
      ASSERT_TRUE(e->ajuste.has_value());
      EXPECT_EQ(e->ajuste->texto_letras, c.texto->size());
      auto w = ancho_automatico(s, c.texto->size());
      ASSERT_TRUE(w.ok());
      ASSERT_TRUE(std::holds_alternative<uint64_t>(e->ajuste->ancho_recomendado));
      EXPECT_EQ(std::get<uint64_t>(e->ajuste->ancho_recomendado), *w);
      if (usado == 0) usado = *w;
    } else {
      EXPECT_FALSE(e->ajuste.has_value());
    }
    auto m = medir_silueta(s, usado);
    ASSERT_TRUE(m.ok());
    comparar(e->medidas, *m);
    EXPECT_EQ(triples(e->letras_por_ancho), tabla);
  }
}

TEST(ExaminarSilueta, AjustesFallidosConColumnas) {
  // At 500 columns the 180-pixel line gives 90 letter cells whatever the text, and a failed
  // recommendation stays inside the Ajuste instead of failing the analysis.
  const auto img = linea_de_180();
  struct Caso {
    const char* nombre;
    std::string texto;
    Espacios espacios;
    uint64_t letras;
    std::variant<uint64_t, Fallo> recomendado;
  };
  const Caso casos[] = {
      {"no cabe ni a 1000", std::string(250, 'x'), Espacios::Normal, 250, Fallo{NoCabe{250, 180}}},
      {"texto vacio", "", Espacios::Normal, 0, Fallo{TextoVacio{}}},
      {"blancos en normal", "   ", Espacios::Normal, 0, Fallo{TextoVacio{}}},
      {"blancos en sin", "   ", Espacios::Sin, 0, Fallo{TextoVacio{}}},
      {"blancos en todos", "   ", Espacios::Todos, 3, uint64_t{0}},
  };
  for (const auto& c : casos) {
    Opciones o = opciones(Columnas{500});
    o.espacios = c.espacios;
    auto e = examinar_silueta(img, c.texto, o);
    ASSERT_TRUE(e.ok()) << c.nombre;
    EXPECT_EQ(e->medidas.letras, 90u) << c.nombre;
    ASSERT_TRUE(e->ajuste.has_value()) << c.nombre;
    EXPECT_EQ(e->ajuste->texto_letras, c.letras) << c.nombre;
    const auto& r = e->ajuste->ancho_recomendado;
    if (std::holds_alternative<Fallo>(c.recomendado)) {
      ASSERT_TRUE(std::holds_alternative<Fallo>(r)) << c.nombre;
      EXPECT_EQ(mensaje_de_error(std::get<Fallo>(r)),
                mensaje_de_error(std::get<Fallo>(c.recomendado)))
          << c.nombre;
    } else {
      ASSERT_TRUE(std::holds_alternative<uint64_t>(r)) << c.nombre;
      EXPECT_GE(std::get<uint64_t>(r), 1u) << c.nombre;
    }
  }
}

TEST(ExaminarSilueta, Fallos) {
  const auto img = linea_de_180();
  struct Caso {
    const char* nombre;
    Opciones o;
    std::optional<std::string> texto;
    Fallo esperado;
  };
  // Under Auto, or with an invalid option, these failures end the analysis. The order of checks
  // shows here: a zero aspect is reported before Auto without text, a text of only blanks is
  // empty, 5 columns gives no letter cell and 2^40 columns is refused as too large a grid.
  const Caso casos[] = {
      {"auto sin texto", opciones(Auto{}), std::nullopt, Opcion{regla::auto_sin_texto}},
      {"aspecto antes que auto sin texto", opciones(Auto{}, 0.0f), std::nullopt,
       Opcion{regla::aspecto}},
      {"ancho 0 sin texto", opciones(Columnas{0}), std::nullopt, Opcion{regla::ancho_cero}},
      {"auto con texto vacio", opciones(Auto{}), std::string(), TextoVacio{}},
      {"auto con texto en blanco", opciones(Auto{}), std::string(" \n "), TextoVacio{}},
      {"auto cuando no cabe", opciones(Auto{}), std::string(250, 'x'), NoCabe{250, 180}},
      {"sin letras al ancho pedido", opciones(Columnas{5}), std::nullopt, SinSilueta{}},
      {"rejilla enorme", opciones(Columnas{uint64_t(1) << 40}), std::nullopt,
       Opcion{regla::rejilla_enorme}},
  };
  for (const auto& c : casos) {
    auto e = examinar_silueta(img, c.texto, c.o);
    ASSERT_FALSE(e.ok()) << c.nombre;
    EXPECT_EQ(mensaje_de_error(e.fallo()), mensaje_de_error(c.esperado)) << c.nombre;
  }
}

TEST(ExaminarSilueta, RejillaEnormeAMilColumnas) {
  // With so flat an aspect the grid at 1000 columns would be too large, while
  // the grid at 60 columns is not: the rule's failure stays inside the Ajuste
  // and the analysis at 60 columns goes on; with Auto it ends the analysis.
  const auto img = linea_de_180();
  auto e = examinar_silueta(img, std::string("abc"), opciones(Columnas{60}, 1e-5f));
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e->medidas.ancho, 60u);
  ASSERT_TRUE(e->ajuste.has_value());
  EXPECT_EQ(e->ajuste->texto_letras, 3u);
  ASSERT_TRUE(std::holds_alternative<Fallo>(e->ajuste->ancho_recomendado));
  EXPECT_EQ(mensaje_de_error(std::get<Fallo>(e->ajuste->ancho_recomendado)),
            mensaje_de_error(Opcion{regla::rejilla_enorme}));

  auto a = examinar_silueta(img, std::string("abc"), opciones(Auto{}, 1e-5f));
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(mensaje_de_error(a.fallo()), mensaje_de_error(Opcion{regla::rejilla_enorme}));
}
