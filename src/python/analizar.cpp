// The body of analizar: the measures of a silhouette as a dict.
#include "core/analisis.hpp"
#include "core/texto.hpp"
#include "python/argumentos.hpp"
#include "python/conversion.hpp"
#include "python/cuerpos.hpp"
#include "python/errores.hpp"
#include "python/opciones.hpp"

namespace siluverso::py {

namespace {

// The parameters are imagen and texto, followed by the shared analysis options; only imagen is
// required.
constexpr auto nombres = seguidos({"imagen", "texto"}, opciones_de_analisis);
constexpr Parametros parametros{"analizar", nombres, 1};
// Ties the shared analysis options to their positions in this parameter list, for
// convertir_opciones.
constexpr BloqueDeOpciones bloque = bloque_de_opciones(parametros, opciones_de_analisis);

// The result setters: each makes its key and value, inserts them and reports
// whether the insertion succeeded (false with the exception pending).
bool poner(PyObject* dict, Ref clave, Ref valor) {
  // A null key or value means its creation already failed with the exception pending.
  // PyDict_SetItem adds its own references, so the Refs still release theirs afterwards.
  if (!clave || !valor) return false;
  return PyDict_SetItem(dict, clave.get(), valor.get()) == 0;
}
bool poner_cuenta(PyObject* dict, const char* clave, uint64_t n) {
  return poner(dict, Ref::robar(PyUnicode_FromString(clave)), int_de(n));
}
bool poner_letras_por_fila(PyObject* dict, const std::vector<uint64_t>& letras) {
  // The list is made at full length and each slot is filled in turn; PyList_SET_ITEM takes over
  // the reference that soltar gives up.
  Ref lista = Ref::robar(PyList_New(Py_ssize_t(letras.size())));
  if (!lista) return false;
  for (size_t i = 0; i < letras.size(); ++i) {
    Ref n = int_de(letras[i]);
    if (!n) return false;
    PyList_SET_ITEM(lista.get(), Py_ssize_t(i), n.soltar());
  }
  return poner(dict, Ref::robar(PyUnicode_FromString("letras_por_fila")), std::move(lista));
}
bool poner_plantilla(PyObject* dict, const std::string& plantilla) {
  return poner(dict, Ref::robar(PyUnicode_FromString("plantilla")), str_de(plantilla));
}
bool poner_letras_de_ancho(PyObject* interior, const LetrasDeAncho& tripleta) {
  // Each entry of the inner dict maps tripleta.ancho to tripleta.letras as ints; ancho 40 with 120
  // letras becomes {40: 120}.
  return poner(interior, int_de(tripleta.ancho), int_de(tripleta.letras));
}
bool poner_letras_por_ancho(PyObject* dict, Ref interior) {
  return poner(dict, Ref::robar(PyUnicode_FromString("letras_por_ancho")), std::move(interior));
}
bool poner_texto_letras(PyObject* dict, uint64_t n) { return poner_cuenta(dict, "texto_letras", n); }
bool poner_ancho_recomendado(PyObject* dict, std::optional<uint64_t> ancho) {
  // With no recommended width the key still appears, with the value None.
  Ref valor = ancho ? int_de(*ancho) : Ref::prestar(Py_None);
  return poner(dict, Ref::robar(PyUnicode_FromString("ancho_recomendado")), std::move(valor));
}
bool poner_sobran(PyObject* dict, int64_t n) {
  return poner(dict, Ref::robar(PyUnicode_FromString("sobran")), int_de_signado(n));
}

// Fills the dict in a fixed order and stops at the first insertion that fails. The keys
// texto_letras, ancho_recomendado and sobran are added only when the exam has an ajuste.
Ref dict_de_examen(const Examen& examen) {
  const Analisis& m = examen.medidas;
  Ref dict = Ref::robar(PyDict_New());
  if (!dict) return {};
  PyObject* d = dict.get();
  if (!poner_cuenta(d, "ancho", m.ancho) || !poner_cuenta(d, "filas", m.filas) ||
      !poner_cuenta(d, "letras", m.letras) ||
      !poner_cuenta(d, "palabras_aprox", palabras_aprox(m.letras)) ||
      !poner_letras_por_fila(d, m.letras_por_fila) || !poner_cuenta(d, "tramos", m.tramos) ||
      !poner_cuenta(d, "tramo_min", m.tramo_min) || !poner_cuenta(d, "tramo_max", m.tramo_max) ||
      !poner_plantilla(d, m.plantilla)) {
    return {};
  }
  Ref interior = Ref::robar(PyDict_New());
  if (!interior) return {};
  for (const LetrasDeAncho& tripleta : examen.letras_por_ancho) {
    if (!poner_letras_de_ancho(interior.get(), tripleta)) return {};
  }
  if (!poner_letras_por_ancho(d, std::move(interior))) return {};
  if (examen.ajuste) {
    const Ajuste& ajuste = *examen.ajuste;
    std::optional<uint64_t> recomendado;
    // Only the uint64_t alternative of ancho_recomendado gives a number; any other alternative
    // leaves recomendado empty, which is reported as None.
    if (const auto* ancho = std::get_if<uint64_t>(&ajuste.ancho_recomendado)) recomendado = *ancho;
    // The difference of two counts, read as a signed number: negative when
    // the text has more letters than the cells at the width used.
    auto sobran = static_cast<int64_t>(m.letras - ajuste.texto_letras);
    if (!poner_texto_letras(d, ajuste.texto_letras) || !poner_ancho_recomendado(d, recomendado) ||
        !poner_sobran(d, sobran)) {
      return {};
    }
  }
  return dict;
}

}  // namespace

// Binds and converts imagen, texto and the option block in parameter order, then decodes the image
// and examines it; a failure at any step returns an empty Ref with the exception set.
Ref atender_analizar(PyObject* posicionales, PyObject* claves) {
  auto a = vincular(parametros, posicionales, claves);
  if (!a) return {};

  auto imagen = a->convertir(parametros.indice("imagen"), extraer_imagen);
  if (!imagen) return {};
  auto texto =
      a->convertir(parametros.indice("texto"), std::optional<std::string>{}, o_ninguno(a_texto));
  if (!texto) return {};
  auto opciones = convertir_opciones(*a, bloque);
  if (!opciones) return {};

  auto examen = con_imagen(*imagen, [&](const ImagenDecodificada& decodificada) {
    std::optional<std::string_view> con_texto;
    // The view points into the str held by texto, which outlives the examination run inside this
    // lambda.
    if (*texto) con_texto = **texto;
    return examinar_silueta(decodificada, con_texto, *opciones);
  });
  if (!examen) return lanzar_fallo(examen.fallo());
  return dict_de_examen(*examen);
}

}  // namespace siluverso::py
