#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "fotogramas/svg.hpp"

using namespace siluverso;

namespace {

// Every document starts with this text, followed by the viewBox width and height.
const std::string CABEZA = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
// The style rule is followed by the fill, either a hex colour or the gradient reference.
const std::string FUENTE =
    "<style>text{font-family:'DejaVu Sans Mono',Menlo,Consolas,'Liberation Mono',monospace;"
    "font-size:14px;font-weight:bold;fill:";

// A single colour gives a plain fill, so no gradient definitions get in the way of the compared
// text.
OpcionesSvg un_color() {
  OpcionesSvg o;
  o.colores = {Rgb{255, 45, 85}};
  return o;
}

// On failure the test is marked failed and an empty string comes back, so the caller's comparison
// fails too without dereferencing.
std::string svg(std::vector<std::string> fotogramas, const OpcionesSvg& o) {
  auto r = svg_de_fotogramas(fotogramas, o);
  EXPECT_TRUE(r);
  return r ? *r : std::string();
}

// The text between the last "<g" group opening and "</svg>", for one frame.
std::string grupo(const std::string& doc) {
  // This looks for the bare "<g>", which a single frame writes; animated frames write "<g class=",
  // so they give an empty string.
  size_t a = doc.find("<g>");
  size_t b = doc.rfind("</svg>");
  return a == std::string::npos ? std::string() : doc.substr(a, b - a);
}

// Gives an empty string on success, the rule name for an Opcion failure and "?" for any other
// failure, so EXPECT_STREQ can compare every outcome.
const char* regla_de(const Resultado<std::string>& r) {
  if (r) return "";
  const Opcion* o = std::get_if<Opcion>(&r.fallo());
  return o ? o->regla : "?";
}

}  // namespace

TEST(Svg, Comprobaciones) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::string> uno = {"ab"};
  const std::vector<std::string> ninguno;
  struct Caso {
    const std::vector<std::string>* fotogramas;
    std::vector<Rgb> colores;
    float intervalo, tamano, aspecto;
    const char* regla;
  };
  const std::vector<Rgb> rojo = {Rgb{255, 0, 0}};
  // The order of the checks shows in the cases: no frames wins over no colours, and no colours
  // wins over a zero size. -0.0 counts as invalid, while an infinite interval or a tiny positive
  // aspect is accepted.
  const Caso casos[] = {
      {&ninguno, {}, 0.08f, 14.0f, 2.0f, regla::sin_fotogramas},
      {&uno, {}, 0.08f, 0.0f, 2.0f, regla::sin_colores},
      {&uno, rojo, 0.0f, 14.0f, 2.0f, regla::svg_numeros},
      {&uno, rojo, -1.0f, 14.0f, 2.0f, regla::svg_numeros},
      {&uno, rojo, nan, 14.0f, 2.0f, regla::svg_numeros},
      {&uno, rojo, 0.08f, -0.0f, 2.0f, regla::svg_numeros},
      {&uno, rojo, 0.08f, 14.0f, nan, regla::svg_numeros},
      {&uno, rojo, inf, 14.0f, 2.0f, ""},
      {&uno, rojo, 0.08f, 14.0f, 1e-45f, ""},
  };
  for (const auto& c : casos) {
    OpcionesSvg o;
    o.colores = c.colores;
    o.intervalo = c.intervalo;
    o.tamano = c.tamano;
    o.aspecto = c.aspecto;
    EXPECT_STREQ(regla_de(svg_de_fotogramas(*c.fotogramas, o)), c.regla);
  }
}

// Two cells of 8.4 make a width of 16.8, rounded up to 17, and one line of 16.8 gives a height of
// 17.
TEST(Svg, UnFotogramaUnColor) {
  EXPECT_EQ(svg({"ab"}, un_color()),
            CABEZA + "17 17\" width=\"17\" height=\"17\" role=\"img\" aria-label=\"siluverso\">" +
                FUENTE +
                "#ff2d55}</style><g><text y=\"13.3\"><tspan x=\"0.0\">ab</tspan></text></g></svg>");
}

// The background adds 21 on each side: 16.8 + 42 rounds up to 59, and the text moves to x 21.0 and
// y 13.3 + 21 = 34.3.
TEST(Svg, ConFondo) {
  OpcionesSvg o = un_color();
  o.fondo = Rgb{16, 32, 48};
  EXPECT_EQ(svg({"ab"}, o),
            CABEZA + "59 59\" width=\"59\" height=\"59\" role=\"img\" aria-label=\"siluverso\">" +
                FUENTE +
                "#ff2d55}</style><rect width=\"100%\" height=\"100%\" rx=\"12\" fill=\"#102030\"/>"
                "<g><text y=\"34.3\"><tspan x=\"21.0\">ab</tspan></text></g></svg>");
}

TEST(Svg, Animacion) {
  // Default options give two gradient colours. Two frames at 0.08 s run 0.160 s, each is visible
  // for 1/2 of the cycle, and the second starts 0.080 s late.
  const std::string dos = svg({"ab", "cd"}, OpcionesSvg{});
  EXPECT_EQ(dos,
            CABEZA + "17 17\" width=\"17\" height=\"17\" role=\"img\" aria-label=\"siluverso\">"
                     "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">"
                     "<stop offset=\"0.000\" stop-color=\"#ff2d55\"/>"
                     "<stop offset=\"1.000\" stop-color=\"#b44dff\"/></linearGradient></defs>" +
                FUENTE +
                "url(#g)}.f{opacity:0;animation:v 0.160s step-end infinite}"
                "@keyframes v{0%{opacity:1}50.0000%{opacity:0}100%{opacity:0}}</style>"
                "<g class=\"f\" style=\"animation-delay:0.000s\">"
                "<text y=\"13.3\"><tspan x=\"0.0\">ab</tspan></text></g>"
                "<g class=\"f\" style=\"animation-delay:0.080s\" opacity=\"0\">"
                "<text y=\"13.3\"><tspan x=\"0.0\">cd</tspan></text></g></svg>");

  // Three frames: 3 × 0.08 = 0.240 s, each visible for 33.3333 %, and the last delayed by 0.160 s.
  const std::string tres = svg({"a", "b", "c"}, un_color());
  EXPECT_NE(tres.find("animation:v 0.240s step-end"), std::string::npos);
  EXPECT_NE(tres.find("{opacity:1}33.3333%{opacity:0}"), std::string::npos);
  EXPECT_NE(tres.find("animation-delay:0.160s\" opacity=\"0\">"), std::string::npos);
}

// Stop offsets are i / (n − 1) with three decimals, so three colours sit at 0, 0.5 and 1.
TEST(Svg, ParadasDelDegradado) {
  OpcionesSvg o;
  o.colores = {Rgb{1, 2, 3}, Rgb{4, 5, 6}, Rgb{255, 255, 255}};
  const std::string doc = svg({"a"}, o);
  EXPECT_NE(doc.find("<stop offset=\"0.000\" stop-color=\"#010203\"/>"
                     "<stop offset=\"0.500\" stop-color=\"#040506\"/>"
                     "<stop offset=\"1.000\" stop-color=\"#ffffff\"/></linearGradient>"),
            std::string::npos);
  EXPECT_NE(doc.find("fill:url(#g)}</style>"), std::string::npos);
}

TEST(Svg, TramosDeUnaLinea) {
  struct Caso {
    std::string fotograma;
    std::string grupo;
  };
  // A run starts at its cell index times 8.4, so "b" after a blank sits at 2 × 8.4 = 16.8. A
  // cell's own colour becomes a fill on its run, and a cell without one takes the document fill.
  // The third line of "x\n\ny" sits at 13.3 + 2 × 16.8 = 46.9.
  const Caso casos[] = {
      {"a b", "<g><text y=\"13.3\"><tspan x=\"0.0\">a</tspan><tspan x=\"16.8\">b</tspan></text></g>"},
      {"\x1b[38;2;255;0;0ma\x1b[0mb",
       "<g><text y=\"13.3\"><tspan x=\"0.0\" fill=\"#ff0000\">a</tspan>"
       "<tspan x=\"8.4\">b</tspan></text></g>"},
      // Colour changes split a run; equal colours keep it.
      {"\x1b[38;2;1;2;3ma\x1b[38;2;1;2;3mb\x1b[38;2;3;2;1mc",
       "<g><text y=\"13.3\"><tspan x=\"0.0\" fill=\"#010203\">ab</tspan>"
       "<tspan x=\"16.8\" fill=\"#030201\">c</tspan></text></g>"},
      // Tabs and no-break spaces end a run like a blank and are never written.
      {"a\tb\xc2\xa0" "c", "<g><text y=\"13.3\"><tspan x=\"0.0\">a</tspan><tspan x=\"16.8\">b</tspan>"
                           "<tspan x=\"33.6\">c</tspan></text></g>"},
      // Escaping, in three passes.
      {"<&>", "<g><text y=\"13.3\"><tspan x=\"0.0\">&lt;&amp;&gt;</tspan></text></g>"},
      {"&lt;", "<g><text y=\"13.3\"><tspan x=\"0.0\">&amp;lt;</tspan></text></g>"},
      // Quotes and non-ASCII letters are written unchanged.
      {"\"'\xc3\xa9", "<g><text y=\"13.3\"><tspan x=\"0.0\">\"'\xc3\xa9</tspan></text></g>"},
      // Lines without runs count for j but write nothing.
      {"x\n\ny", "<g><text y=\"13.3\"><tspan x=\"0.0\">x</tspan></text>"
                 "<text y=\"46.9\"><tspan x=\"0.0\">y</tspan></text></g>"},
      {"  \n", "<g></g>"},
      {"", "<g></g>"},
  };
  for (const auto& c : casos) EXPECT_EQ(grupo(svg({c.fotograma}, un_color())), c.grupo) << c.fotograma;
}

TEST(Svg, CaracteresQueXmlNoAdmite) {
  // Control characters other than tab, line feed and carriage return, stray
  // escapes, U+FFFE, U+FFFF and bytes that are not UTF-8 never reach the
  // document; such a cell acts like a blank, so later letters keep their place.
  struct Caso {
    std::string fotograma;
    std::string grupo;
  };
  // A stray escape gives no cell, so "a" and "b" stay in one run; 0x7F is written as it is; a
  // frame of only dropped characters gives an empty group.
  const Caso casos[] = {
      {std::string("a\x01" "b", 3),
       "<g><text y=\"13.3\"><tspan x=\"0.0\">a</tspan><tspan x=\"16.8\">b</tspan></text></g>"},
      {std::string("a\0b", 3),
       "<g><text y=\"13.3\"><tspan x=\"0.0\">a</tspan><tspan x=\"16.8\">b</tspan></text></g>"},
      {"a\x1b" "b", "<g><text y=\"13.3\"><tspan x=\"0.0\">ab</tspan></text></g>"},
      {"a\xef\xbf\xbe" "b",
       "<g><text y=\"13.3\"><tspan x=\"0.0\">a</tspan><tspan x=\"16.8\">b</tspan></text></g>"},
      {"a\xff" "b",
       "<g><text y=\"13.3\"><tspan x=\"0.0\">a</tspan><tspan x=\"16.8\">b</tspan></text></g>"},
      {"\x7f", "<g><text y=\"13.3\"><tspan x=\"0.0\">\x7f</tspan></text></g>"},
      {"\x02\x03", "<g></g>"},
  };
  for (const auto& c : casos) EXPECT_EQ(grupo(svg({c.fotograma}, un_color())), c.grupo);
}

TEST(Svg, Tamanos) {
  struct Caso {
    std::vector<std::string> fotogramas;
    const char* caja;
  };
  // The box is the widest line times 8.4 and the line count times 16.8, each rounded up. For the
  // last case, three cells give 25.2, shown as 26, and four lines give 67.2, shown as 68.
  const Caso casos[] = {
      // The single empty frame: C = 0, R = 1.
      {{""}, "0 17\" width=\"0\" height=\"17\""},
      // A final line feed counts one more line; trailing blanks count as cells.
      {{"ab\n"}, "17 34\" width=\"17\" height=\"34\""},
      {{"ab  "}, "34 17\" width=\"34\" height=\"17\""},
      // 5 x 8.400001 = 42.000004 in floats: the width is 43.
      {{"abcde"}, "43 17\" width=\"43\" height=\"17\""},
      // Codes are no cells; a no-break space is one.
      {{"\x1b[38;2;1;2;3ma\xc2\xa0\x1b[0m"}, "17 17\" width=\"17\" height=\"17\""},
      // The largest over all frames.
      {{"abc", "a\nb\nc\nd"}, "26 68\" width=\"26\" height=\"68\""},
  };
  for (const auto& c : casos) {
    EXPECT_NE(svg(c.fotogramas, un_color()).find(CABEZA + c.caja), std::string::npos) << c.caja;
  }
  // Every frame's lines start at j = 0.
  const std::string doc = svg({"a\nb", "c"}, un_color());
  // The second frame's only line still sits at y 13.3, although the first frame has two lines.
  EXPECT_NE(doc.find("opacity=\"0\"><text y=\"13.3\"><tspan x=\"0.0\">c</tspan>"), std::string::npos);
}

TEST(Svg, NumerosDeLosAjustes) {
  OpcionesSvg o = un_color();
  o.tamano = 12.5f;
  o.aspecto = 1.0f;
  o.intervalo = 0.1f;
  // Size 12.5 and interval 0.1 appear as font-size:12.5px and a 0.200 s cycle for two frames; the
  // baseline 8.125 is written with one decimal as 8.1.
  const std::string doc = svg({"a", "b"}, o);
  // cw = 7.5, lh = 7.5: W = 8, H = 8; y = 3.75 + 4.375 = 8.125.
  EXPECT_NE(doc.find("viewBox=\"0 0 8 8\""), std::string::npos);
  EXPECT_NE(doc.find("font-size:12.5px;"), std::string::npos);
  EXPECT_NE(doc.find("animation:v 0.200s"), std::string::npos);
  EXPECT_NE(doc.find("<text y=\"8.1\">"), std::string::npos);
}
