#include "consola/cli.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "fotogramas/color.hpp"
#include "core/fallo.hpp"
#include "core/texto.hpp"
#include "core/ancho.hpp"

namespace siluverso {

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

bool es_digito(char c) { return c >= '0' && c <= '9'; }

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool igual_sin_mayusculas(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (minuscula(a[i]) != b[i]) return false;
  }
  return true;
}

// An optional "+" and one or more ASCII digits, at most `maximo`.
std::optional<uint64_t> leer_cuenta(std::string_view valor, uint64_t maximo) {
  if (!valor.empty() && valor[0] == '+') valor.remove_prefix(1);
  if (valor.empty()) return std::nullopt;
  for (char c : valor) {
    if (!es_digito(c)) return std::nullopt;
  }
  uint64_t n = 0;
  auto [fin, error] = std::from_chars(valor.data(), valor.data() + valor.size(), n);
  if (error != std::errc() || fin != valor.data() + valor.size() || n > maximo) {
    return std::nullopt;
  }
  return n;
}

// The digits of a decimal number: digits with at most one point among them
// (at least one digit), then an optional exponent.  `magnitud` receives the
// power of ten of the first significant digit, exponent included (for
// telling an overflow from an underflow).
bool sintaxis_decimal(std::string_view cuerpo, int64_t& magnitud) {
  size_t i = 0;
  int64_t enteros = 0;
  int64_t decimales = 0;
  bool punto = false;
  bool hallado = false;
  bool en_la_parte_entera = false;
  int64_t posicion = 0;
  for (; i < cuerpo.size(); ++i) {
    char c = cuerpo[i];
    if (c == '.') {
      if (punto) return false;
      punto = true;
      continue;
    }
    if (!es_digito(c)) break;
    if (punto) {
      ++decimales;
    } else {
      ++enteros;
    }
    if (!hallado && c != '0') {
      hallado = true;
      en_la_parte_entera = !punto;
      posicion = punto ? decimales : enteros - 1;
    }
  }
  if (enteros + decimales == 0) return false;
  int64_t exponente = 0;
  if (i < cuerpo.size()) {
    if (cuerpo[i] != 'e' && cuerpo[i] != 'E') return false;
    ++i;
    bool exponente_negativo = false;
    if (i < cuerpo.size() && (cuerpo[i] == '+' || cuerpo[i] == '-')) {
      exponente_negativo = cuerpo[i] == '-';
      ++i;
    }
    if (i == cuerpo.size()) return false;
    for (; i < cuerpo.size(); ++i) {
      if (!es_digito(cuerpo[i])) return false;
      if (exponente < (int64_t(1) << 50)) exponente = exponente * 10 + (cuerpo[i] - '0');
    }
    if (exponente_negativo) exponente = -exponente;
  }
  magnitud = (en_la_parte_entera ? enteros - 1 - posicion : -posicion) + exponente;
  return true;
}

// The decimal number syntax: an optional sign, then digits with an optional
// point and exponent, or one of the words inf, infinity and nan in any case.
// Gives the nearest float of the width, ties to even; too large a value
// becomes an infinity of its sign.
template <class T>
std::optional<T> leer_decimal(std::string_view valor) {
  bool negativo = !valor.empty() && valor[0] == '-';
  std::string_view cuerpo = valor;
  if (!cuerpo.empty() && (cuerpo[0] == '+' || cuerpo[0] == '-')) cuerpo.remove_prefix(1);
  int64_t magnitud = 0;
  bool palabra = igual_sin_mayusculas(cuerpo, "inf") ||
                 igual_sin_mayusculas(cuerpo, "infinity") || igual_sin_mayusculas(cuerpo, "nan");
  if (!palabra && !sintaxis_decimal(cuerpo, magnitud)) return std::nullopt;
  // from_chars takes a "-" but no "+".
  const char* inicio = negativo ? valor.data() : cuerpo.data();
  const char* fin = cuerpo.data() + cuerpo.size();
  T resultado{};
  auto [final_, error] = std::from_chars(inicio, fin, resultado);
  if (final_ != fin) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Beyond the width's range on either side: an infinity, or a zero.
    T cero = negativo ? -T(0) : T(0);
    T infinito = std::numeric_limits<T>::infinity();
    return magnitud >= 0 ? (negativo ? -infinito : infinito) : cero;
  }
  if (error != std::errc()) return std::nullopt;
  return resultado;
}

// The count of --suavizar, --desfase, --paso, --fotogramas and --veces, or
// the option's message.
std::variant<uint64_t, Error> leer_entero(std::string_view valor, const char* mensaje) {
  if (auto n = leer_cuenta(valor, UINT64_MAX)) return *n;
  return Error{mensaje};
}

// The options of the command line, as the scan tells them apart.
enum class Clave {
  Texto,
  Archivo,
  Ancho,
  Aspecto,
  Umbral,
  SinRepetir,
  Espacios,
  Invertir,
  ConHuecos,
  Suavizar,
  Desfase,
  Ayuda,
  Colores,
  Svg,
  Fondo,
  Tamano,
  Paso,
  Latido,
  Fotogramas,
  Intervalo,
  Veces,
};

enum class Grupo { General, Salida, Animacion };

struct OpcionCli {
  std::string_view nombre;
  Clave clave;
  bool con_valor;
  Grupo grupo;
};

constexpr OpcionCli opciones_cli[] = {
    {"-t", Clave::Texto, true, Grupo::General},
    {"--texto", Clave::Texto, true, Grupo::General},
    {"-f", Clave::Archivo, true, Grupo::General},
    {"--archivo", Clave::Archivo, true, Grupo::General},
    {"-w", Clave::Ancho, true, Grupo::General},
    {"--ancho", Clave::Ancho, true, Grupo::General},
    {"--aspecto", Clave::Aspecto, true, Grupo::General},
    {"--umbral", Clave::Umbral, true, Grupo::General},
    {"--sin-repetir", Clave::SinRepetir, false, Grupo::General},
    {"--espacios", Clave::Espacios, true, Grupo::General},
    {"--invertir", Clave::Invertir, false, Grupo::General},
    {"--con-huecos", Clave::ConHuecos, false, Grupo::General},
    {"--suavizar", Clave::Suavizar, true, Grupo::General},
    {"--desfase", Clave::Desfase, true, Grupo::General},
    {"-h", Clave::Ayuda, false, Grupo::General},
    {"--help", Clave::Ayuda, false, Grupo::General},
    {"--colores", Clave::Colores, true, Grupo::Salida},
    {"--svg", Clave::Svg, true, Grupo::Salida},
    {"--fondo", Clave::Fondo, true, Grupo::Salida},
    {"--tamano", Clave::Tamano, true, Grupo::Salida},
    {"--paso", Clave::Paso, true, Grupo::Animacion},
    {"--latido", Clave::Latido, true, Grupo::Animacion},
    {"--fotogramas", Clave::Fotogramas, true, Grupo::Animacion},
    {"--intervalo", Clave::Intervalo, true, Grupo::Animacion},
    {"--veces", Clave::Veces, true, Grupo::Animacion},
};

const OpcionCli* buscar_opcion(std::string_view argumento) {
  for (const OpcionCli& o : opciones_cli) {
    if (o.nombre == argumento) return &o;
  }
  return nullptr;
}

// Applies one option with its value; an error order when the value fails.
std::optional<Error> aplicar(ArgumentosCli& a, Clave clave, std::string& valor) {
  switch (clave) {
    case Clave::Texto:
      a.texto = std::move(valor);
      return std::nullopt;
    case Clave::Archivo:
      a.archivo = std::move(valor);
      return std::nullopt;
    case Clave::Ancho: {
      Resultado<Ancho> ancho = leer_ancho(valor);
      if (!ancho) return Error{mensaje_de_error(ancho.fallo())};
      a.opciones.ancho = *ancho;
      return std::nullopt;
    }
    case Clave::Aspecto: {
      std::optional<float> f = leer_decimal<float>(valor);
      if (!f) return Error{"--aspecto debe ser un número"};
      a.opciones.aspecto = *f;
      a.svg.aspecto = *f;
      return std::nullopt;
    }
    case Clave::Umbral: {
      std::optional<uint64_t> n = leer_cuenta(valor, 255);
      if (!n) return Error{"--umbral debe estar entre 0 y 255"};
      a.opciones.umbral = static_cast<uint8_t>(*n);
      return std::nullopt;
    }
    case Clave::SinRepetir:
      a.opciones.repetir = false;
      return std::nullopt;
    case Clave::Espacios: {
      Resultado<Espacios> e = leer_espacios(valor);
      if (!e) return Error{mensaje_de_error(e.fallo())};
      a.opciones.espacios = *e;
      return std::nullopt;
    }
    case Clave::Invertir:
      a.opciones.invertir = true;
      return std::nullopt;
    case Clave::ConHuecos:
      a.opciones.huecos = true;
      return std::nullopt;
    case Clave::Suavizar:
    case Clave::Desfase:
    case Clave::Paso:
    case Clave::Fotogramas:
    case Clave::Veces: {
      const char* mensaje = clave == Clave::Suavizar     ? "--suavizar debe ser un entero >= 0"
                            : clave == Clave::Desfase    ? "--desfase debe ser un entero >= 0"
                            : clave == Clave::Paso       ? "--paso debe ser un entero >= 0"
                            : clave == Clave::Fotogramas ? "--fotogramas debe ser un entero > 0"
                                                         : "--veces debe ser un entero >= 0";
      std::variant<uint64_t, Error> n = leer_entero(valor, mensaje);
      if (Error* e = std::get_if<Error>(&n)) return std::move(*e);
      uint64_t cuenta = std::get<uint64_t>(n);
      if (clave == Clave::Suavizar) a.opciones.suavizar = cuenta;
      if (clave == Clave::Desfase) a.opciones.desfase = cuenta;
      if (clave == Clave::Paso) a.animacion.paso = cuenta;
      if (clave == Clave::Fotogramas) a.animacion.fotogramas = cuenta;
      if (clave == Clave::Veces) a.veces = cuenta;
      return std::nullopt;
    }
    case Clave::Ayuda:
      return Error{""};
    case Clave::Colores:
      // "imagen" in any ASCII case colours each letter with the picture;
      // any other value is a colour list, parsed once the frames exist.
      if (igual_sin_mayusculas(valor, "imagen")) {
        a.opciones.color = true;
      } else {
        a.texto_colores = std::move(valor);
      }
      return std::nullopt;
    case Clave::Svg:
      a.ruta_svg = std::move(valor);
      return std::nullopt;
    case Clave::Fondo: {
      Resultado<Rgb> c = leer_color(valor);
      if (!c) return Error{mensaje_de_error(c.fallo())};
      a.svg.fondo = *c;
      return std::nullopt;
    }
    case Clave::Tamano: {
      std::optional<float> f = leer_decimal<float>(valor);
      if (!f) return Error{"--tamano debe ser un número"};
      a.svg.tamano = *f;
      return std::nullopt;
    }
    case Clave::Latido: {
      std::optional<float> f = leer_decimal<float>(valor);
      if (!f) return Error{"--latido debe ser un número entre 0 y 1"};
      a.animacion.latido = *f;
      return std::nullopt;
    }
    case Clave::Intervalo: {
      std::optional<double> d = leer_decimal<double>(valor);
      if (!d) return Error{"--intervalo debe ser un número"};
      a.intervalo = *d;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

const char* palabra_del_modo(ModoCli modo) {
  return modo == ModoCli::Analizar ? "analizar" : modo == ModoCli::Animar ? "animar" : "dibujar";
}

}  // namespace

std::variant<ArgumentosCli, Error> leer_argumentos(std::vector<std::string> argumentos) {
  ArgumentosCli a;
  size_t i = 0;
  if (!argumentos.empty()) {
    if (argumentos[0] == "animar") {
      a.modo = ModoCli::Animar;
      i = 1;
    } else if (argumentos[0] == "analizar") {
      a.modo = ModoCli::Analizar;
      i = 1;
    }
  }
  if (i == argumentos.size()) return Error{"falta la ruta de la imagen"};

  for (; i < argumentos.size(); ++i) {
    std::string& argumento = argumentos[i];
    const OpcionCli* opcion = buscar_opcion(argumento);
    if (opcion == nullptr) {
      if (argumento.size() >= 2 && argumento[0] == '-') {
        return Error{"opción desconocida: " + argumento};
      }
      if (a.imagen) return Error{"argumento de más: " + argumento};
      a.imagen = std::move(argumento);
      continue;
    }
    if (opcion->grupo == Grupo::Salida) a.opcion_de_salida = std::string(opcion->nombre);
    if (opcion->grupo == Grupo::Animacion) a.opcion_de_animacion = std::string(opcion->nombre);
    std::string valor;
    if (opcion->con_valor) {
      if (i + 1 == argumentos.size()) {
        return Error{"falta el valor de " + std::string(opcion->nombre)};
      }
      valor = std::move(argumentos[++i]);
    }
    if (std::optional<Error> e = aplicar(a, opcion->clave, valor)) return std::move(*e);
  }

  if (!a.intervalo) a.intervalo = static_cast<double>(0.08f);
  if (a.opcion_de_salida && a.modo == ModoCli::Analizar) {
    return Error{*a.opcion_de_salida + " no se usa al analizar"};
  }
  if (a.opcion_de_animacion && a.modo != ModoCli::Animar) {
    return Error{*a.opcion_de_animacion + " no se usa al " + palabra_del_modo(a.modo)};
  }
  if (!a.imagen) return Error{"falta la ruta de la imagen"};
  if (a.texto && a.archivo) return Error{"usa --texto o --archivo, no ambos"};
  return a;
}

}  // namespace siluverso

