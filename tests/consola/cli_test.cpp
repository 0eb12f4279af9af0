/*
 * Exercises the argument stage of the command line. leer_argumentos turns an argument list into
 * either ArgumentosCli or an Error, and an Error with an empty message means the usage text was
 * asked for. procesar_argumentos runs that stage and then reads the --archivo text and the
 * picture, returning their failures as an Error too. The cases pin exact messages, the order in
 * which problems are reported, defaults, how each value is parsed and the UTF-8 check on text
 * files.
 */
#include "consola/cli.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace siluverso {
namespace {

using Args = std::vector<std::string>;

// A successful parse returns a sentinel, so a case that should fail shows up as a mismatched
// message rather than a crash.
std::string error_de(const Args& args) {
  auto r = leer_argumentos(args);
  if (const Error* e = std::get_if<Error>(&r)) return e->mensaje;
  return "<sin error>";
}

// On an unexpected error this records a non-fatal failure and returns a default ArgumentosCli, so
// the remaining checks in the test still run.
ArgumentosCli leidos(const Args& args) {
  auto r = leer_argumentos(args);
  if (const Error* e = std::get_if<Error>(&r)) {
    ADD_FAILURE() << "error inesperado: " << e->mensaje;
    return {};
  }
  return std::get<ArgumentosCli>(std::move(r));
}

TEST(Cli, TextoDeUso) {
  std::string uso = texto_de_uso;
  // The byte count (multi-byte letters count more than once) and the 36 line feeds pin the usage
  // text exactly, so any edit to it must update these numbers.
  EXPECT_EQ(uso.size(), 2115u);
  EXPECT_TRUE(uso.starts_with("uso: siluverso IMAGEN [opciones]            escribe el texto"));
  EXPECT_TRUE(uso.ends_with("\n\nCtrl+C detiene la animación."));
  EXPECT_EQ(uso.find('\t'), std::string::npos);
  EXPECT_EQ(uso.find(" \n"), std::string::npos);
  EXPECT_EQ(std::count(uso.begin(), uso.end(), '\n'), 36);
}

// Each argument list that ends in an order before the second half, with
// the message of that order ("" asks for the usage text).
TEST(Cli, MensajesDelPrimerTramo) {
  struct Caso {
    Args args;
    std::string mensaje;
  };
  // The first problem in argument order wins: -h before an unknown option gives the usage request,
  // but after it, or after a bad --umbral, the earlier error is reported. A missing picture path
  // is reported before the --texto/--archivo conflict. Without "animar" the mode is drawing, so
  // animation options such as --veces are rejected. 18446744073709551616 is one past the largest
  // uint64_t and is refused.
  const std::vector<Caso> casos = {
      {{}, "falta la ruta de la imagen"},
      {{"animar"}, "falta la ruta de la imagen"},
      {{"analizar"}, "falta la ruta de la imagen"},
      {{"dibujar", "gato.png"}, "argumento de más: gato.png"},
      {{"gato.png", "animar"}, "argumento de más: animar"},
      {{"gato.png", "analizar"}, "argumento de más: analizar"},
      {{"gato.png", "-t"}, "falta el valor de -t"},
      {{"gato.png", "--texto"}, "falta el valor de --texto"},
      {{"animar", "gato.png", "--intervalo"}, "falta el valor de --intervalo"},
      {{"-h", "--nada"}, ""},
      {{"animar", "--help"}, ""},
      {{"--nada", "-h"}, "opción desconocida: --nada"},
      {{"gato.png", "--umbral", "x", "-h"}, "--umbral debe estar entre 0 y 255"},
      {{"gato.png", "--ancho=40"}, "opción desconocida: --ancho=40"},
      {{"gato.png", "-tw"}, "opción desconocida: -tw"},
      {{"gato.png", "--"}, "opción desconocida: --"},
      {{"gato.png", "-5"}, "opción desconocida: -5"},
      {{"gato.png", "-T", "x"}, "opción desconocida: -T"},
      {{"a", ""}, "argumento de más: "},
      {{"", "-"}, "argumento de más: -"},
      {{"analizar", "gato.png", "--svg", "a.svg", "--paso", "2"}, "--svg no se usa al analizar"},
      {{"gato.png", "--svg", "a.svg", "--veces", "2"}, "--veces no se usa al dibujar"},
      {{"analizar", "gato.png", "--veces", "2"}, "--veces no se usa al analizar"},
      {{"analizar", "gato.png", "--colores", "imagen"}, "--colores no se usa al analizar"},
      {{"analizar", "gato.png", "--svg", "a.svg", "--colores", "#fff"},
       "--colores no se usa al analizar"},
      {{"gato.png", "--paso", "1", "--latido", "0.2"}, "--latido no se usa al dibujar"},
      {{"--veces", "2"}, "--veces no se usa al dibujar"},
      {{"gato.png", "-t", "a", "-f", "b"}, "usa --texto o --archivo, no ambos"},
      {{"-t", "a", "-f", "b"}, "falta la ruta de la imagen"},
      {{"gato.png", "-w", "60px"}, "opción inválida: ancho debe ser un entero o \"auto\""},
      {{"gato.png", "--espacios", "raros"},
       "opción inválida: espacios debe ser \"normal\", \"sin\" o \"todos\""},
      {{"gato.png", "--fondo", "rojo"},
       "opción inválida: los colores van en hexadecimal: #rgb o #rrggbb"},
      {{"gato.png", "--aspecto", "2,5"}, "--aspecto debe ser un número"},
      {{"gato.png", "--tamano", "grande"}, "--tamano debe ser un número"},
      {{"animar", "gato.png", "--latido", "x"}, "--latido debe ser un número entre 0 y 1"},
      {{"animar", "gato.png", "--intervalo", "1s"}, "--intervalo debe ser un número"},
      {{"gato.png", "--suavizar", "-1"}, "--suavizar debe ser un entero >= 0"},
      {{"gato.png", "--desfase", "x"}, "--desfase debe ser un entero >= 0"},
      {{"animar", "gato.png", "--paso", "-1"}, "--paso debe ser un entero >= 0"},
      {{"animar", "gato.png", "--paso", "1.5"}, "--paso debe ser un entero >= 0"},
      {{"animar", "gato.png", "--paso", ""}, "--paso debe ser un entero >= 0"},
      {{"animar", "gato.png", "--fotogramas", "-3"}, "--fotogramas debe ser un entero > 0"},
      {{"animar", "gato.png", "--veces", "18446744073709551616"},
       "--veces debe ser un entero >= 0"},
  };
  for (const Caso& c : casos) {
    std::string lista;
    // Each argument is wrapped in guillemets so that empty arguments stay visible in the failure
    // output.
    for (const std::string& a : c.args) lista += "«" + a + "» ";
    EXPECT_EQ(error_de(c.args), c.mensaje) << lista;
  }
}

TEST(Cli, ValoresTomadosTalCual) {
  // The word after -t is always its value, even when it looks like an option, so --svg here
  // neither sets ruta_svg nor counts as an output option.
  ArgumentosCli a = leidos({"gato.png", "-t", "--svg"});
  EXPECT_EQ(a.texto, "--svg");
  EXPECT_FALSE(a.opcion_de_salida);
  EXPECT_FALSE(a.ruta_svg);

  EXPECT_EQ(leidos({"gato.png", "-t", "-h"}).texto, "-h");
  // When an option is repeated, the later value replaces the earlier one.
  EXPECT_EQ(leidos({"-t", "uno", "gato.png", "--texto", "dos"}).texto, "dos");
  EXPECT_EQ(leidos({"gato.png", "-t", ""}).texto, "");
  EXPECT_EQ(leidos({"gato.png", "--svg", ""}).ruta_svg, "");
  EXPECT_EQ(leidos({""}).imagen, "");
  EXPECT_EQ(leidos({"-"}).imagen, "-");
  EXPECT_EQ(leidos({"-f", "-", "x.png"}).archivo, "-");

  // The last -w wins. A leading '+' and leading zeros are accepted in a column count.
  ArgumentosCli anchos = leidos({"gato.png", "-w", "10", "-w", "auto"});
  EXPECT_TRUE(std::holds_alternative<Auto>(anchos.opciones.ancho));
  ArgumentosCli columnas = leidos({"gato.png", "--ancho", "+080"});
  EXPECT_EQ(columnas.opciones.ancho, Ancho(Columnas{80}));
}

TEST(Cli, ValoresPorDefecto) {
  ArgumentosCli a = leidos({"animar", "gato.png"});
  EXPECT_EQ(a.modo, ModoCli::Animar);
  ASSERT_TRUE(a.intervalo);
  // The default equals the float 0.08 widened to double, not the double literal 0.08.
  EXPECT_EQ(*a.intervalo, 0.07999999821186066);
  EXPECT_EQ(a.opciones.ancho, Ancho(Columnas{60}));
  EXPECT_EQ(a.opciones.aspecto, 2.0f);
  EXPECT_TRUE(a.opciones.repetir);
  EXPECT_FALSE(a.opciones.umbral);
  EXPECT_FALSE(a.veces);
  EXPECT_FALSE(a.animacion.fotogramas);
  EXPECT_EQ(a.animacion.paso, 1u);
  EXPECT_EQ(a.svg.colores, (std::vector<Rgb>{{255, 45, 85}, {180, 77, 255}}));
  EXPECT_EQ(leidos({"analizar", "gato.png"}).modo, ModoCli::Analizar);
  EXPECT_EQ(leidos({"gato.png"}).modo, ModoCli::Dibujar);
}

TEST(Cli, OpcionesSinValorYCuentas) {
  // Options may come before or after the mode and the path. A zero count for --fotogramas and
  // --veces parses here, and --desfase takes the full uint64_t range. opcion_de_salida names
  // --tamano, which comes after --fondo, and opcion_de_animacion names --latido.
  ArgumentosCli a = leidos({"animar", "--sin-repetir", "gato.png", "--invertir", "--con-huecos",
                            "--suavizar", "007", "--desfase", "18446744073709551615", "--paso",
                            "+3", "--fotogramas", "0", "--veces", "0", "--espacios", "todos",
                            "--fondo", "#0a0B0c", "--tamano", "9.5", "--latido", "0.25"});
  EXPECT_FALSE(a.opciones.repetir);
  EXPECT_TRUE(a.opciones.invertir);
  EXPECT_TRUE(a.opciones.huecos);
  EXPECT_EQ(a.opciones.suavizar, 7u);
  EXPECT_EQ(a.opciones.desfase, UINT64_MAX);
  EXPECT_EQ(a.animacion.paso, 3u);
  EXPECT_EQ(a.animacion.fotogramas, 0u);
  EXPECT_EQ(a.veces, 0u);
  EXPECT_EQ(a.opciones.espacios, Espacios::Todos);
  EXPECT_EQ(a.svg.fondo, (Rgb{10, 11, 12}));
  EXPECT_EQ(a.svg.tamano, 9.5f);
  EXPECT_EQ(a.animacion.latido, 0.25f);
  EXPECT_EQ(a.opcion_de_salida, "--tamano");
  EXPECT_EQ(a.opcion_de_animacion, "--latido");
}

TEST(Cli, Umbral) {
  struct Caso {
    const char* valor;
    std::optional<uint8_t> umbral;
  };
  // The threshold accepts '+' and any number of leading zeros. It refuses '-0', blanks, an empty
  // value and anything over 255, including digits that would overflow, all with the same message.
  for (const Caso& c : std::vector<Caso>{{"255", 255},
                                         {"+0", 0},
                                         {"007", 7},
                                         {"0000000000000000000000000000012", 12},
                                         {"256", std::nullopt},
                                         {"-1", std::nullopt},
                                         {"-0", std::nullopt},
                                         {"auto", std::nullopt},
                                         {"", std::nullopt},
                                         {"+", std::nullopt},
                                         {" 7", std::nullopt},
                                         {"99999999999999999999999", std::nullopt}}) {
    Args args = {"gato.png", "--umbral", c.valor};
    if (c.umbral) {
      EXPECT_EQ(leidos(args).opciones.umbral, c.umbral) << c.valor;
    } else {
      EXPECT_EQ(error_de(args), "--umbral debe estar entre 0 y 255") << c.valor;
    }
  }
}

TEST(Cli, NumerosDecimales) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Caso {
    const char* valor;
    std::optional<float> esperado;
  };
  // The aspect is read as a float rounded to nearest: 16777217 (2^24 + 1) ties to 2^24. Too large
  // gives infinity and too small gives a signed zero. inf and Infinity are accepted in any case,
  // but hex, commas, digit separators, partial words, non-ASCII digits and nan(…) are not.
  for (const Caso& c : std::vector<Caso>{
           {".5", 0.5f},
           {"5.", 5.0f},
           {"1e1", 10.0f},
           {"+1.5E+2", 150.0f},
           {"-2", -2.0f},
           {"00.25e-0", 0.25f},
           {"16777217", 16777216.0f},  // ties to even
           {"0.1", 0.1f},
           {"3.4028235e38", std::numeric_limits<float>::max()},
           {"3.4028236e38", inf},
           {"1e39", inf},
           {"-1e39", -inf},
           {"1e99999999999999999999999", inf},
           {"1e-50", 0.0f},
           {"8e-46", std::numeric_limits<float>::denorm_min()},
           {"0e999999999", 0.0f},
           {"inf", inf},
           {"-Infinity", -inf},
           {"INF", inf},
           {"2,5", std::nullopt},
           {" 2", std::nullopt},
           {"2 ", std::nullopt},
           {".", std::nullopt},
           {"", std::nullopt},
           {"+", std::nullopt},
           {"-", std::nullopt},
           {"+-1", std::nullopt},
           {"--1", std::nullopt},
           {"1e", std::nullopt},
           {"1e+", std::nullopt},
           {"e5", std::nullopt},
           {".e5", std::nullopt},
           {"1.2.3", std::nullopt},
           {"0x10", std::nullopt},
           {"1_000", std::nullopt},
           {"infin", std::nullopt},
           {"nan(1)", std::nullopt},
           {"١", std::nullopt},
       }) {
    Args args = {"gato.png", "--aspecto", c.valor};
    if (c.esperado) {
      ArgumentosCli a = leidos(args);
      EXPECT_EQ(a.opciones.aspecto, *c.esperado) << c.valor;
      EXPECT_EQ(a.svg.aspecto, *c.esperado) << c.valor;
      // EXPECT_EQ treats -0 and +0 as equal, so the sign is checked separately.
      EXPECT_EQ(std::signbit(a.opciones.aspecto), std::signbit(*c.esperado)) << c.valor;
    } else {
      EXPECT_EQ(error_de(args), "--aspecto debe ser un número") << c.valor;
    }
  }
  EXPECT_TRUE(std::isnan(leidos({"gato.png", "--aspecto", "NaN"}).opciones.aspecto));
  EXPECT_TRUE(std::signbit(leidos({"gato.png", "--aspecto", "-1e-50"}).opciones.aspecto));

  // The interval is read at 64 bits.
  struct Caso64 {
    const char* valor;
    double esperado;
  };
  // At double precision 1e39 stays finite. Overflow and underflow of the double range give
  // infinity and zero.
  for (const Caso64& c : std::vector<Caso64>{
           {"0.08", 0.08},
           {"1e39", 1e39},
           {"1e400", std::numeric_limits<double>::infinity()},
           {"-1e400", -std::numeric_limits<double>::infinity()},
           {"1e-400", 0.0},
           {"-1", -1.0},
           {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
       }) {
    EXPECT_EQ(leidos({"animar", "gato.png", "--intervalo", c.valor}).intervalo, c.esperado)
        << c.valor;
  }
}

TEST(Cli, Colores) {
  // "imagen", in any letter case, only switches on per-picture colours and keeps the earlier
  // palette text. Any other value replaces that text.
  ArgumentosCli a = leidos({"gato.png", "--colores", "imagen", "--colores", "#f00,#00f"});
  EXPECT_TRUE(a.opciones.color);
  EXPECT_EQ(a.texto_colores, "#f00,#00f");
  EXPECT_EQ(a.opcion_de_salida, "--colores");

  ArgumentosCli b = leidos({"gato.png", "--colores", "#f00,#00f", "--colores", "IMAGEN"});
  EXPECT_TRUE(b.opciones.color);
  EXPECT_EQ(b.texto_colores, "#f00,#00f");

  EXPECT_EQ(leidos({"gato.png", "--colores", "#f00", "--colores", "#0f0"}).texto_colores, "#0f0");
  EXPECT_TRUE(leidos({"gato.png", "--colores", "ImaGen"}).opciones.color);
  // Only the whole word "imagen" counts; near spellings are kept as palette text.
  for (const char* lista : {"imágenes", "imagen,", "imagenes", " imagen"}) {
    ArgumentosCli c = leidos({"gato.png", "--colores", lista});
    EXPECT_FALSE(c.opciones.color) << lista;
    EXPECT_EQ(c.texto_colores, lista);
  }
}

TEST(Cli, ElAspectoVaALosDosSitios) {
  // One --aspecto sets both the drawing options and the SVG options, and the last one given wins.
  ArgumentosCli a = leidos({"gato.png", "--aspecto", "3", "--aspecto", "1.5"});
  EXPECT_EQ(a.opciones.aspecto, 1.5f);
  EXPECT_EQ(a.svg.aspecto, 1.5f);
}

TEST(Cli, ProcesarArgumentosDevuelveLosErroresDelPrimerTramo) {
  // Errors from the argument stage pass through unchanged, including the empty message that asks
  // for the usage text.
  OrdenCli orden = procesar_argumentos({"gato.png", "--nada"});
  ASSERT_TRUE(std::holds_alternative<Error>(orden));
  EXPECT_EQ(std::get<Error>(orden).mensaje, "opción desconocida: --nada");
  OrdenCli ayuda = procesar_argumentos({"--help"});
  ASSERT_TRUE(std::holds_alternative<Error>(ayuda));
  EXPECT_EQ(std::get<Error>(ayuda).mensaje, "");
}

// The --archivo text must be well-formed UTF-8; it is read before the image,
// so a good text goes on to the (missing) image.
TEST(Cli, ArchivoDeTextoEnUtf8) {
  struct Caso {
    std::string bytes;
    bool valido;
  };
  // The picture path is never created, so a text that passes the UTF-8 check goes on to the
  // picture read and fails there with "No such file or directory".
  const std::string ruta = ::testing::TempDir() + "siluverso_texto.txt";
  const std::string imagen = ::testing::TempDir() + "siluverso_no_existe.png";
  // Accepted are an empty file, mixed multi-byte text, U+FFFF and U+10FFFF. Refused are truncated
  // sequences, overlong forms, surrogates, code points above U+10FFFF, bytes that can never start
  // a sequence, and a continuation byte with no lead.
  for (const Caso& c : std::vector<Caso>{
           {"", true},
           {"hola, coraz\xc3\xb3n \xe2\x9d\xa4\xef\xb8\x8f \xf0\x9f\x98\x80", true},
           {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", true},   // U+FFFF, U+10FFFF
           {"\xc3", false},                          // cut short
           {"\xe2\x9d", false},
           {"\xc0\x80", false},                      // overlong
           {"\xe0\x80\x80", false},
           {"\xf0\x80\x80\x80", false},
           {"\xed\xa0\x80", false},                  // a surrogate
           {"\xf4\x90\x80\x80", false},              // above U+10FFFF
           {"\xf5\x80\x80\x80", false},
           {"\xff", false},
           {"a\x80" "b", false},                      // a lone continuation byte
       }) {
    // The file is rewritten in binary mode for each case, so the bytes reach the reader unchanged.
    FILE* f = std::fopen(ruta.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    OrdenCli orden = procesar_argumentos({imagen, "-f", ruta});
    ASSERT_TRUE(std::holds_alternative<Error>(orden));
    EXPECT_EQ(std::get<Error>(orden).mensaje,
              c.valido ? "no se pudo leer la imagen: No such file or directory (os error 2)"
                       : ruta + ": stream did not contain valid UTF-8")
        << ::testing::PrintToString(c.bytes);
  }
  // Once the text file is gone, the error names its path rather than the picture, which shows the
  // text is opened before the picture.
  std::remove(ruta.c_str());
  EXPECT_EQ(std::get<Error>(procesar_argumentos({imagen, "-f", ruta})).mensaje,
            ruta + ": No such file or directory (os error 2)");
}

}  // namespace
}  // namespace siluverso
