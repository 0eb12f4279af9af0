// The command line's usage text, its options and the scan of the arguments.
#include "consola/cli.hpp"

#include <string_view>
#include <utility>

#include "consola/valores.hpp"
#include "core/ascii.hpp"
#include "core/ancho.hpp"
#include "core/fallo.hpp"
#include "core/texto.hpp"
#include "fotogramas/color.hpp"

namespace siluverso {

// The option table below follows the order of this text, so an option added to one belongs in the
// other at the same place.
const char* const texto_de_uso =
    "uso: siluverso IMAGEN [opciones]            escribe el texto dentro de la silueta\n"
    "     siluverso analizar IMAGEN [opciones]   examina la silueta para diseñar el texto\n"
    "     siluverso animar IMAGEN [opciones]     anima el siluverso en la terminal o en un SVG\n"
    "\n"
    "Si no se pasa --texto ni --archivo, el texto se lee de stdin (al analizar es opcional:\n"
    "si se pasa, dice en qué ancho cabe).\n"
    "\n"
    "opciones:\n"
    "  -t, --texto TEXTO     mensaje a escribir\n"
    "  -f, --archivo RUTA    leer el mensaje de un archivo\n"
    "  -w, --ancho N|auto    columnas de salida (60); auto = el menor ancho donde cabe todo\n"
    "      --aspecto F       alto/ancho de un carácter (2.0)\n"
    "      --umbral N        umbral 0-255 de separación figura/fondo (auto)\n"
    "      --sin-repetir     no repetir el texto para llenar la silueta\n"
    "      --espacios MODO   normal: colapsa espacios y separa repeticiones con uno (defecto)\n"
    "                        sin: quita todos los espacios; todos: los deja tal cual\n"
    "      --invertir        escribir en el fondo en vez de en la figura\n"
    "      --con-huecos      respetar los huecos interiores del color del fondo\n"
    "      --suavizar N      unir trazos punteados o hechos de letras (radio en píxeles)\n"
    "      --desfase N       empezar el texto N letras más adelante\n"
    "  -h, --help            mostrar esta ayuda\n"
    "\n"
    "salida (dibujar y animar):\n"
    "      --colores C1,C2   degradado horizontal en hexadecimal (#ff2d55,#b44dff)\n"
    "                        o \"imagen\": cada letra con el color de la imagen en su sitio\n"
    "      --svg RUTA        guardar un SVG en vez de imprimir (animado con animar)\n"
    "      --fondo COLOR     color de fondo del SVG (transparente si no se indica)\n"
    "      --tamano PX       tamaño de letra del SVG (14)\n"
    "\n"
    "animar:\n"
    "      --paso N          letras que avanza el texto por fotograma (1; 0 = quieto)\n"
    "      --latido F        la figura late encogiéndose hasta F (0-1, p. ej. 0.2)\n"
    "      --fotogramas N    cuántos fotogramas (auto: los justos para un bucle sin costura)\n"
    "      --intervalo S     segundos por fotograma (0.08)\n"
    "      --veces N         vueltas en la terminal (sin fin; 1 si la salida no es una terminal)\n"
    "\n"
    "Ctrl+C detiene la animación.";

namespace {

// What applying an option gives: nothing when it took its value, or the
// order that ends the command.
using Aplicado = std::optional<Error>;

// A text kept as it was typed.
Aplicado guardar(std::optional<std::string>& destino, std::string& valor) {
  // valor is a local string owned by leer_argumentos, so moving it out takes nothing that the scan
  // still needs.
  destino = std::move(valor);
  return std::nullopt;
}

// The value of an option that takes none.
template <class T>
Aplicado fijar(T& destino, T valor) {
  // Used by flags: the empty value string is ignored and the scan goes on.
  destino = std::move(valor);
  return std::nullopt;
}

// A value read by a parser of the core, or its Fallo's message.
template <class T, class U>
Aplicado poner(T& destino, Resultado<U> leido) {
  // The core parser's own Fallo message becomes the Error, so options such as --ancho, --espacios
  // and --fondo show no text of this file.
  if (!leido) return Error{mensaje_de_error(leido.fallo())};
  destino = std::move(*leido);
  return std::nullopt;
}

// A number read here (valores.hpp), or the option's own message.
template <class T, class U>
Aplicado poner(T& destino, std::optional<U> leido, const char* mensaje) {
  // An optional carries no reason, so each option supplies its own message here.
  if (!leido) return Error{mensaje};
  destino = std::move(*leido);
  return std::nullopt;
}

// leer_cuenta is asked for at most 255; a failed read gives no value, and poner then shows the
// --umbral message.
std::optional<uint8_t> leer_byte(std::string_view valor) {
  std::optional<uint64_t> n = leer_cuenta(valor, 255);
  if (!n) return std::nullopt;
  return static_cast<uint8_t>(*n);
}

// The group of an option: the output options make no sense for an analysis,
// the animation ones only for an animation.
enum class Grupo { General, Salida, Animacion };

// Names for OpcionCli::valor, so each table entry reads as taking a value or not.
constexpr bool con_valor = true;
constexpr bool sin_valor = false;

// One option: its short name ("" when it has none) and its long name, whether
// it takes the next argument as its value, its group, and what it does with
// that value (an empty one for an option that takes none).
struct OpcionCli {
  // Empty for options that have only a long name; buscar_opcion skips an empty short name, so an
  // empty argument never matches one.
  std::string_view corta;
  std::string_view larga;
  // When true, the next argument is taken as the value even if it starts with '-': "--texto -x"
  // gives the text "-x".
  bool valor;
  // leer_argumentos records the name of the last Salida or Animacion option it sees and, after the
  // scan, rejects it in a mode where that group does not apply.
  Grupo grupo;
  // A plain function pointer, to which the table's captureless lambdas convert; a returned Error
  // ends the scan.
  Aplicado (*aplicar)(ArgumentosCli& a, std::string& valor);
};

// The options in the order of the usage text.
constexpr OpcionCli opciones_cli[] = {
    {"-t", "--texto", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) { return guardar(a.texto, v); }},
    {"-f", "--archivo", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) { return guardar(a.archivo, v); }},
    {"-w", "--ancho", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) { return poner(a.opciones.ancho, leer_ancho(v)); }},
    {"", "--aspecto", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) -> Aplicado {
       // The layout's and the SVG's alike.
       std::optional<float> f = leer_decimal<float>(v);
       // Written out by hand because one value sets two destinations; only the parse is checked
       // here, not the range.
       if (!f) return Error{"--aspecto debe ser un número"};
       a.opciones.aspecto = *f;
       a.svg.aspecto = *f;
       return std::nullopt;
     }},
    {"", "--umbral", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) {
       return poner(a.opciones.umbral, leer_byte(v), "--umbral debe estar entre 0 y 255");
     }},
    {"", "--sin-repetir", sin_valor, Grupo::General,
     [](ArgumentosCli& a, std::string&) { return fijar(a.opciones.repetir, false); }},
    {"", "--espacios", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) { return poner(a.opciones.espacios, leer_espacios(v)); }},
    {"", "--invertir", sin_valor, Grupo::General,
     [](ArgumentosCli& a, std::string&) { return fijar(a.opciones.invertir, true); }},
    {"", "--con-huecos", sin_valor, Grupo::General,
     [](ArgumentosCli& a, std::string&) { return fijar(a.opciones.huecos, true); }},
    {"", "--suavizar", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) {
       return poner(a.opciones.suavizar, leer_cuenta(v), "--suavizar debe ser un entero >= 0");
     }},
    {"", "--desfase", con_valor, Grupo::General,
     [](ArgumentosCli& a, std::string& v) {
       return poner(a.opciones.desfase, leer_cuenta(v), "--desfase debe ser un entero >= 0");
     }},
    {"-h", "--help", sin_valor, Grupo::General,
     [](ArgumentosCli&, std::string&) -> Aplicado { return Error{""}; }},
    {"", "--colores", con_valor, Grupo::Salida,
     [](ArgumentosCli& a, std::string& v) {
       // "imagen" in any ASCII case colours each letter with the picture;
       // any other value is a colour list, parsed once the frames exist.
       if (igual_sin_mayusculas(v, "imagen")) return fijar(a.opciones.color, true);
       // Both branches count as a Salida option. "--colores imagen" followed by a list keeps color
       // true and also stores the list.
       return guardar(a.texto_colores, v);
     }},
    {"", "--svg", con_valor, Grupo::Salida,
     [](ArgumentosCli& a, std::string& v) { return guardar(a.ruta_svg, v); }},
    {"", "--fondo", con_valor, Grupo::Salida,
     [](ArgumentosCli& a, std::string& v) { return poner(a.svg.fondo, leer_color(v)); }},
    {"", "--tamano", con_valor, Grupo::Salida,
     [](ArgumentosCli& a, std::string& v) {
       // Only the parse is checked; any number, including zero or a negative one, passes here.
       return poner(a.svg.tamano, leer_decimal<float>(v), "--tamano debe ser un número");
     }},
    {"", "--paso", con_valor, Grupo::Animacion,
     [](ArgumentosCli& a, std::string& v) {
       return poner(a.animacion.paso, leer_cuenta(v), "--paso debe ser un entero >= 0");
     }},
    {"", "--latido", con_valor, Grupo::Animacion,
     [](ArgumentosCli& a, std::string& v) {
       // The range is not checked here; componer_animacion refuses anything outside [0, 1) with
       // regla::latido.
       return poner(a.animacion.latido, leer_decimal<float>(v),
                    "--latido debe ser un número entre 0 y 1");
     }},
    {"", "--fotogramas", con_valor, Grupo::Animacion,
     [](ArgumentosCli& a, std::string& v) {
       // Zero passes this parse; componer_animacion refuses it with regla::fotogramas_cero.
       return poner(a.animacion.fotogramas, leer_cuenta(v), "--fotogramas debe ser un entero > 0");
     }},
    {"", "--intervalo", con_valor, Grupo::Animacion,
     [](ArgumentosCli& a, std::string& v) {
       // When this option is absent, intervalo stays empty here and is filled from intervalo_cli
       // after the scan.
       return poner(a.intervalo, leer_decimal<double>(v), "--intervalo debe ser un número");
     }},
    {"", "--veces", con_valor, Grupo::Animacion,
     [](ArgumentosCli& a, std::string& v) {
       // Zero is accepted here like any other count.
       return poner(a.veces, leer_cuenta(v), "--veces debe ser un entero >= 0");
     }},
};

// A linear scan with exact matches only, so "--texto=hola" is not found and, since it starts with
// '-', is reported as an unknown option.
const OpcionCli* buscar_opcion(std::string_view argumento) {
  for (const OpcionCli& o : opciones_cli) {
    if (argumento == o.larga || (!o.corta.empty() && argumento == o.corta)) return &o;
  }
  return nullptr;
}

// The word for the "no se usa al ..." message; any mode other than Analizar or Animar reads as
// "dibujar".
const char* palabra_del_modo(ModoCli modo) {
  return modo == ModoCli::Analizar ? "analizar" : modo == ModoCli::Animar ? "animar" : "dibujar";
}

}  // namespace

// Scans left to right: an optional leading mode word, then options and a single image path in any
// order; the first error met is returned. Example: {"animar", "gato.png", "--paso", "2"} gives
// mode Animar, image "gato.png" and step 2.
std::variant<ArgumentosCli, Error> leer_argumentos(std::vector<std::string> argumentos) {
  ArgumentosCli a;
  size_t i = 0;
  if (!argumentos.empty()) {
    // A mode word is recognised only in first place; elsewhere "animar" is taken as the image path
    // or as an extra argument.
    if (argumentos[0] == "animar") {
      a.modo = ModoCli::Animar;
      i = 1;
    } else if (argumentos[0] == "analizar") {
      a.modo = ModoCli::Analizar;
      i = 1;
    }
  }
  // Catches an empty list or a mode word alone; a list of options without a path reaches the same
  // message after the scan.
  if (i == argumentos.size()) return Error{"falta la ruta de la imagen"};

  for (; i < argumentos.size(); ++i) {
    std::string& argumento = argumentos[i];
    const OpcionCli* opcion = buscar_opcion(argumento);
    if (opcion == nullptr) {
      // A lone "-" is shorter than two characters, so it becomes the image path rather than an
      // unknown option.
      if (argumento.size() >= 2 && argumento[0] == '-') {
        return Error{"opción desconocida: " + argumento};
      }
      // A second positional argument is refused instead of replacing the first.
      if (a.imagen) return Error{"argumento de más: " + argumento};
      a.imagen = std::move(argumento);
      continue;
    }
    // The name as typed, the short or the long one, is the one messages show.
    if (opcion->grupo == Grupo::Salida) a.opcion_de_salida = argumento;
    // Each later option of a group overwrites the stored name, so the message names the last one
    // typed.
    if (opcion->grupo == Grupo::Animacion) a.opcion_de_animacion = argumento;
    std::string valor;
    if (opcion->valor) {
      // An option that needs a value but ends the list fails here, before aplicar runs.
      if (i + 1 == argumentos.size()) return Error{"falta el valor de " + argumento};
      valor = std::move(argumentos[++i]);
    }
    // --help returns Error{""}, so the scan stops there and no later argument is checked.
    if (Aplicado e = opcion->aplicar(a, valor)) return std::move(*e);
  }

  // Filled after the loop so that an --intervalo typed anywhere is never overwritten.
  if (!a.intervalo) a.intervalo = intervalo_cli;
  // These group checks run after the whole scan, so a bad value comes first: "analizar x.png
  // --tamano abc" reports the --tamano message, not the group.
  if (a.opcion_de_salida && a.modo == ModoCli::Analizar) {
    return Error{*a.opcion_de_salida + " no se usa al analizar"};
  }
  if (a.opcion_de_animacion && a.modo != ModoCli::Animar) {
    return Error{*a.opcion_de_animacion + " no se usa al " + palabra_del_modo(a.modo)};
  }
  if (!a.imagen) return Error{"falta la ruta de la imagen"};
  // Checked last, so every other error is reported first; giving neither source is allowed, and
  // the text then comes from stdin as the usage says.
  if (a.texto && a.archivo) return Error{"usa --texto o --archivo, no ambos"};
  return a;
}

}  // namespace siluverso

