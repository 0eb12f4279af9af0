/*
 * Tests for reproducir_en_terminal, each run with fd 1 captured in memory or pointed at a pipe. In
 * the expected bytes, playback hides the cursor and puts an erase-to-end-of-line code after every
 * line. Before each later frame it goes back with a carriage return and a cursor-up sized by the
 * tallest frame, and shorter frames are padded to that height. The check callback runs once per
 * frame shown, and returning true ends playback as a signal. The restore codes are written after
 * every playback that started.
 */
#include "terminal/reproductor.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fotogramas/ansi.hpp"
#include "captura.hpp"

namespace siluverso {
namespace {

constexpr const char* ocultar = "\x1b[?25l";
// Resets attributes, shows the cursor again and ends the line.
constexpr const char* cierre = "\x1b[0m\x1b[?25h\n";

// One playback with fd 1 captured: the bytes written, the end, and how many
// bytes had reached the file at each signal check (so each frame was
// flushed before its sleep and check).
struct Grabacion {
  std::string bytes;
  FinDeReproduccion fin;
  // Captured size at each call of the check, in call order.
  std::vector<size_t> en_cada_revision;
};

// The check records the bytes so far and reports a signal on call number senal_en_la_revision; the
// default 0 never matches, since the count is at least 1 after the push.
Grabacion grabar(std::vector<std::string> fotogramas, std::optional<uint64_t> veces,
                 std::vector<Rgb> colores = {}, double intervalo = 0.0,
                 size_t senal_en_la_revision = 0) {
  Grabacion g;
  // Must outlive the player, because the check reads its size; terminar puts fd 1 back before
  // reading.
  prueba::CapturaDeSalida captura;
  g.fin = reproducir_en_terminal(fotogramas, intervalo, veces, colores, [&] {
    g.en_cada_revision.push_back(captura.tamano());
    return g.en_cada_revision.size() == senal_en_la_revision;
  });
  g.bytes = captura.terminar();
  return g;
}

TEST(Reproductor, DosFotogramasDeAlturasDistintas) {
  Grabacion g = grabar({"ab", "c\nd"}, 1);
  EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Bien);
  // The first frame is one line but the tallest is two, so one filler line "\n\x1b[K" follows it.
  std::string primero = std::string(ocultar) + "ab\x1b[K\n\x1b[K";
  // Cursor-up is the tallest height minus one: 2 lines gives "\x1b[1A".
  std::string segundo = "\r\x1b[1Ac\x1b[K\nd\x1b[K";
  EXPECT_EQ(g.bytes, primero + segundo + cierre);
  // Each check sees exactly the bytes of the frames shown so far.
  EXPECT_EQ(g.en_cada_revision, (std::vector<size_t>{primero.size(), (primero + segundo).size()}));
}

TEST(Reproductor, RebobinadoYRelleno) {
  // When every frame is one line, going back is only "\r", with no cursor-up.
  Grabacion una_linea = grabar({"a", "b"}, 1);
  EXPECT_EQ(una_linea.bytes, std::string(ocultar) + "a\x1b[K" + "\rb\x1b[K" + cierre);

  // Tallest is three lines, so it goes up 2, and the empty frame becomes three erased lines.
  Grabacion alturas = grabar({"x", "1\n2\n3", ""}, 1);
  EXPECT_EQ(alturas.bytes, std::string(ocultar) + "x\x1b[K\n\x1b[K\n\x1b[K" +
                               "\r\x1b[2A1\x1b[K\n2\x1b[K\n3\x1b[K" +
                               "\r\x1b[2A\x1b[K\n\x1b[K\n\x1b[K" + cierre);

  // A frame ending in a newline has an empty last line that counts.
  Grabacion final_vacio = grabar({"a\n", "b"}, 1);
  EXPECT_EQ(final_vacio.bytes,
            std::string(ocultar) + "a\x1b[K\n\x1b[K" + "\r\x1b[1Ab\x1b[K\n\x1b[K" + cierre);
}

TEST(Reproductor, FinalesTempranos) {
  struct Caso {
    std::vector<std::string> fotogramas;
    std::optional<uint64_t> veces;
  };
  // Zero passes, or no frames with any pass count, writes only hide and restore, and never calls
  // the check.
  for (const Caso& c : std::vector<Caso>{
           {{"a", "b"}, 0},
           {{}, 0},
           {{}, 3},
           {{}, UINT64_MAX},
           {{}, std::nullopt},  // nothing to show: ends at once, not an endless loop
       }) {
    Grabacion g = grabar(c.fotogramas, c.veces);
    EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Bien);
    EXPECT_EQ(g.bytes, std::string(ocultar) + cierre);
    EXPECT_TRUE(g.en_cada_revision.empty());
  }
}

TEST(Reproductor, DosPasadasDeTresFotogramas) {
  Grabacion g = grabar({"a", "b", "c"}, 2);
  EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Bien);
  // The second pass starts with "\r" over the last frame of the first pass.
  std::string pasada_siguiente = "\ra\x1b[K\rb\x1b[K\rc\x1b[K";
  EXPECT_EQ(g.bytes,
            std::string(ocultar) + "a\x1b[K\rb\x1b[K\rc\x1b[K" + pasada_siguiente + cierre);
  // 3 frames times 2 passes.
  EXPECT_EQ(g.en_cada_revision.size(), 6u);
}

TEST(Reproductor, LosCodigosDeColorPasanSinCambio) {
  std::string rojo = "\x1b[38;2;255;0;0mab\x1b[0m";
  // Colour codes inside a frame are copied as they are, with the erase code after them.
  Grabacion g = grabar({rojo, rojo + "\n" + rojo}, 1);
  EXPECT_EQ(g.bytes, std::string(ocultar) + rojo + "\x1b[K\n\x1b[K" + "\r\x1b[1A" + rojo +
                         "\x1b[K\n" + rojo + "\x1b[K" + cierre);
}

TEST(Reproductor, DegradadoConRelleno) {
  std::vector<Rgb> colores = {{255, 0, 0}, {0, 0, 255}};
  // "ab" is one line against two, so it becomes "ab\n" before the gradient.
  Grabacion g = grabar({"ab", "c d\ne"}, 1, colores);
  // The shorter frame is filled before colouring; the erase code goes after
  // the reset that ends each coloured line.
  auto preparado = [&](std::string texto) {
    std::string coloreado = degradado_ansi(texto, colores);
    std::string p;
    for (char c : coloreado) {
      if (c == '\n') p += "\x1b[K";
      p += c;
    }
    return p + "\x1b[K";
  };
  EXPECT_EQ(g.bytes, std::string(ocultar) + preparado("ab\n") + "\r\x1b[1A" +
                         preparado("c d\ne") + cierre);
  EXPECT_NE(g.bytes.find("\x1b[0m\x1b[K\n"), std::string::npos);
}

TEST(Reproductor, IntervalosRechazados) {
  // Negative values down to the smallest subnormal, both infinities and NaN are refused before any
  // byte is written, even the hide code.
  for (double malo : {-0.5, -std::numeric_limits<double>::denorm_min(),
                      std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()}) {
    Grabacion g = grabar({"a"}, 1, {}, malo);
    EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Intervalo) << malo;
    EXPECT_EQ(g.fin.texto, "intervalo debe ser >= 0");
    EXPECT_EQ(g.bytes, "");
  }
  for (double bueno : {0.0, -0.0, std::numeric_limits<double>::denorm_min()}) {
    Grabacion g = grabar({"a"}, 1, {}, bueno);
    EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Bien) << bueno;
  }
}

TEST(Reproductor, LaSenalTerminaSinFinYRestauraLaTerminal) {
  // The loop has no end and alternates frames; the fifth check reports a signal, so five frames
  // are shown, then the restore codes.
  Grabacion g = grabar({"a", "b"}, std::nullopt, {}, 0.0, 5);
  EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Senal);
  EXPECT_EQ(g.bytes, std::string(ocultar) + "a\x1b[K\rb\x1b[K\ra\x1b[K\rb\x1b[K\ra\x1b[K" + cierre);
  EXPECT_EQ(g.en_cada_revision.size(), 5u);
}

TEST(Reproductor, CadaFotogramaDuermeElIntervaloEntero) {
  auto antes = std::chrono::steady_clock::now();
  // Three frames of 0.05 s each give at least 150 ms.
  Grabacion g = grabar({"a", "b", "c"}, 1, {}, 0.05);
  auto duracion = std::chrono::steady_clock::now() - antes;
  EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Bien);
  EXPECT_GE(duracion, std::chrono::milliseconds(150));
  EXPECT_LT(duracion, std::chrono::milliseconds(1500));
}

// An interval beyond what the clock sleeps in one go is slept in slices,
// with the signal check between them, so a signal still ends it.
TEST(Reproductor, UnIntervaloEnormeSigueAtendiendoSenales) {
  // The first check reports a signal, so staying under 5 s shows none of these intervals was slept
  // in full.
  for (double enorme : {1e300, 18446744073709551616.0, 1e10}) {
    auto antes = std::chrono::steady_clock::now();
    Grabacion g = grabar({"a"}, std::nullopt, {}, enorme, 1);
    auto duracion = std::chrono::steady_clock::now() - antes;
    EXPECT_EQ(g.fin.tipo, FinDeReproduccion::Tipo::Senal);
    EXPECT_EQ(g.bytes, std::string(ocultar) + "a\x1b[K" + cierre);
    EXPECT_LT(duracion, std::chrono::seconds(5));
  }
}

TEST(Reproductor, UnaTuberiaRotaTerminaConSuError) {
  // With the default action, a SIGPIPE would end the process, so returning an error shows the
  // player avoids it.
  ASSERT_NE(signal(SIGPIPE, SIG_DFL), SIG_ERR);
  int revisiones = 0;
  std::vector<std::string> fotogramas = {"a\nb", "c"};
  FinDeReproduccion fin = prueba::con_descriptor(1, prueba::tuberia_sin_lector(), [&] {
    return reproducir_en_terminal(fotogramas, 0.0, std::nullopt, {},
                                  [&] { return ++revisiones > 100; });
  });
  EXPECT_EQ(fin.tipo, FinDeReproduccion::Tipo::EntradaSalida);
  EXPECT_EQ(fin.texto, "Broken pipe (os error 32)");
  // The write of the first frame fails before any check runs.
  EXPECT_EQ(revisiones, 0);
}

}  // namespace
}  // namespace siluverso
