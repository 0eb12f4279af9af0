// The work of each command-line mode: the text, the image, the core, and the
// order that shows the result.
#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "animacion/animacion.hpp"
#include "consola/cli.hpp"
#include "consola/informe.hpp"
#include "core/analisis.hpp"
#include "core/dibujo.hpp"
#include "core/estrechar.hpp"
#include "core/fallo.hpp"
#include "core/limites.hpp"
#include "core/utf8.hpp"
#include "fotogramas/ansi.hpp"
#include "fotogramas/color.hpp"
#include "fotogramas/svg.hpp"
#include "imagenes/cargar_imagen.hpp"
#include "sistema/descriptores.hpp"
#include "terminal/reproductor.hpp"
#include "terminal/salida.hpp"

namespace siluverso {

namespace {

constexpr const char* no_es_utf8 = "stream did not contain valid UTF-8";

// A whole text read from a file or from standard input, or the failure's
// text.
struct Lectura {
  std::string texto;
  std::optional<std::string> error;
};

Lectura fallo_de_lectura(std::string error) { return Lectura{{}, std::move(error)}; }

// A reading interrupted by a signal ends with this text, which the caller
// discards (see procesar_argumentos).
Lectura fallo_de_lectura(const FalloDeSistema& fallo) {
  if (fallo.tipo == FalloDeSistema::Tipo::Interrumpido) return fallo_de_lectura("interrumpido");
  return fallo_de_lectura(texto_de_fallo(fallo));
}

// Reads the descriptor to its end as UTF-8 text.  A text beyond the output
// limit could never be shown whole, and is refused before it exhausts memory.
Lectura leer_todo(int fd, const std::function<bool()>& hay_senal) {
  Lectura l;
  const ComoLeer como{limite::bytes_de_salida, false};
  if (auto fallo = leer_descriptor(fd, como, l.texto, hay_senal)) return fallo_de_lectura(*fallo);
  if (!es_utf8(l.texto)) return fallo_de_lectura(no_es_utf8);
  return l;
}

Lectura leer_archivo(const std::string& ruta, const std::function<bool()>& hay_senal) {
  Abierto archivo = abrir_archivo(ruta, O_RDONLY, hay_senal);
  if (archivo.fallo) return fallo_de_lectura(*archivo.fallo);
  return leer_todo(archivo.descriptor.fd(), hay_senal);
}

// A failure to read or write a named file: the path, then the failure.
std::string en_la_ruta(const std::string& ruta, const std::string& error) {
  return ruta + ": " + error;
}

// The frames of the drawing or the animation, or the order that ends the
// command; `Analizar` ends here with its report.
std::variant<std::vector<std::string>, OrdenCli> fotogramas_del_modo(
    const ArgumentosCli& a, const std::optional<std::string>& texto) {
  Resultado<ImagenDecodificada> imagen = cargar_imagen_de_ruta(*a.imagen);
  if (!imagen) return OrdenCli(Error{mensaje_de_error(imagen.fallo())});
  if (a.modo == ModoCli::Analizar) {
    // An empty text counts as no text.
    std::optional<std::string_view> dado;
    if (texto && !texto->empty()) dado = *texto;
    Resultado<Examen> examen = examinar_silueta(*imagen, dado, a.opciones);
    if (!examen) return OrdenCli(Error{mensaje_de_error(examen.fallo())});
    return OrdenCli(Mostrar{informe_de_analisis(*examen)});
  }
  if (a.modo == ModoCli::Animar) {
    Resultado<std::vector<std::string>> r =
        componer_animacion(*imagen, *texto, a.opciones, a.animacion);
    if (!r) return OrdenCli(Error{mensaje_de_error(r.fallo())});
    return std::move(*r);
  }
  Resultado<std::string> r = componer_dibujo(*imagen, *texto, a.opciones);
  if (!r) return OrdenCli(Error{mensaje_de_error(r.fallo())});
  std::vector<std::string> uno;
  uno.push_back(std::move(*r));
  return uno;
}

}  // namespace

OrdenCli ejecutar_modo(ArgumentosCli a, const std::function<bool()>& hay_senal) {
  // 1. The text: the option, the file, nothing when analysing, or stdin.
  std::optional<std::string> texto;
  if (a.texto) {
    texto = std::move(*a.texto);
  } else if (a.archivo) {
    Lectura l = leer_archivo(*a.archivo, hay_senal);
    if (l.error) return Error{en_la_ruta(*a.archivo, *l.error)};
    texto = std::move(l.texto);
  } else if (a.modo != ModoCli::Analizar) {
    Lectura l = leer_todo(0, hay_senal);
    if (l.error) return Error{std::move(*l.error)};
    texto = std::move(l.texto);
  }

  // 2 and 3. The image, always from its path, and the mode's core.
  std::variant<std::vector<std::string>, OrdenCli> hecho = fotogramas_del_modo(a, texto);
  if (OrdenCli* orden = std::get_if<OrdenCli>(&hecho)) return std::move(*orden);
  std::vector<std::string> fotogramas = std::get<0>(std::move(hecho));
  texto.reset();

  // 4. The colour list, parsed only now that the frames exist.
  std::vector<Rgb> colores;
  if (a.texto_colores) {
    Resultado<std::vector<Rgb>> lista = leer_colores(*a.texto_colores);
    if (!lista) return Error{mensaje_de_error(lista.fallo())};
    colores = std::move(*lista);
  }

  // 5. The output.
  if (a.ruta_svg) {
    if (a.texto_colores) a.svg.colores = colores;
    a.svg.intervalo = estrechar_a_float(*a.intervalo);
    Resultado<std::string> documento = svg_de_fotogramas(fotogramas, a.svg);
    if (!documento) return Error{mensaje_de_error(documento.fallo())};
    if (std::optional<std::string> e = escribir_archivo(*a.ruta_svg, *documento)) {
      return Error{en_la_ruta(*a.ruta_svg, *e)};
    }
    return Mostrar{*a.ruta_svg + ": " + std::to_string(fotogramas.size()) + " fotograma(s)"};
  }
  if (a.modo == ModoCli::Animar) {
    // Frames that could not be prepared for playing are refused here, with
    // the other failures of the command line.
    if (bytes_preparados(fotogramas, colores) > limite::bytes_de_salida) {
      return Error{mensaje_de_error(Opcion{regla::salida_enorme})};
    }
    Reproducir orden;
    // The terminal test is made here alone: a redirected output gets one pass.
    orden.veces = a.veces;
    if (!orden.veces && isatty(1) == 0) orden.veces = 1;
    orden.fotogramas = std::move(fotogramas);
    orden.colores = std::move(colores);
    orden.intervalo = *a.intervalo;
    return orden;
  }
  if (colores.empty()) return Mostrar{std::move(fotogramas[0])};
  // A gradient writes a code before nearly every letter of a short line:
  // a drawing near the output limit could grow far beyond it.
  if (largo_del_degradado(fotogramas[0], colores) > limite::bytes_de_salida) {
    return Error{mensaje_de_error(Opcion{regla::salida_enorme})};
  }
  return Mostrar{degradado_ansi(fotogramas[0], colores)};
}

OrdenCli procesar_argumentos(std::vector<std::string> argumentos,
                             const std::function<bool()>& hay_senal) {
  std::variant<ArgumentosCli, Error> leidos = leer_argumentos(std::move(argumentos));
  if (Error* e = std::get_if<Error>(&leidos)) return std::move(*e);
  return ejecutar_modo(std::get<ArgumentosCli>(std::move(leidos)), hay_senal);
}

}  // namespace siluverso
