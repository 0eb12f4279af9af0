#include "sistema/descriptores.hpp"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace siluverso {
namespace {

using Tipo = FalloDeSistema::Tipo;
using namespace std::chrono_literals;

TEST(Descriptores, TextoDeErrno) {
  EXPECT_EQ(texto_de_errno(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(texto_de_errno(EPIPE), "Broken pipe (os error 32)");
}

TEST(Descriptores, TextoDeFallo) {
  EXPECT_EQ(texto_de_fallo({Tipo::Numero, ENOENT}), "No such file or directory (os error 2)");
  EXPECT_EQ(texto_de_fallo({Tipo::NombreConNul}), "file name contained an unexpected NUL byte");
  EXPECT_EQ(texto_de_fallo({Tipo::Excedido}), "File too large (os error 27)");
  EXPECT_EQ(texto_de_fallo({Tipo::Interrumpido}), "Interrupted system call (os error 4)");
}

// Bytes that differ from one position to the next, so that a piece out of
// place shows.
std::string patron(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

std::string archivo_temporal(const std::string& nombre) {
  return ::testing::TempDir() + "descriptores_" + std::to_string(getpid()) + "_" + nombre;
}

void escribir_entero(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;  // the reader went away
    bytes.remove_prefix(size_t(n));
  }
}

// A temporary file that holds `contenido`, opened for reading: its
// descriptor (closed and removed by the caller) and its path.
std::pair<int, std::string> archivo_con(const std::string& nombre, std::string_view contenido) {
  const std::string ruta = archivo_temporal(nombre);
  const int escritura = open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  escribir_entero(escritura, contenido);
  close(escritura);
  return {open(ruta.c_str(), O_RDONLY), ruta};
}

// The bytes that a reading into either kind of memory gave.
std::string bytes_de(const std::string& texto) { return texto; }
std::string bytes_de(const Contenido& c) {
  return std::string(reinterpret_cast<const char*>(c.datos.get()), c.tamano);
}

using Leida = std::pair<std::optional<FalloDeSistema>, std::string>;

// Reads `fd` whole into memory of kind `Memoria`: the failure, and what the
// memory holds.
template <class Memoria>
Leida leer_en(int fd, const ComoLeer& como) {
  Memoria memoria;
  std::optional<FalloDeSistema> fallo = leer_descriptor(fd, como, memoria);
  return {fallo, bytes_de(memoria)};
}

// Where the bytes come from: a regular file read with or without its size
// taken first, or a pipe that a thread of the test fills.
enum class Fuente { ArchivoMedido, ArchivoSinMedir, Tubo };

// Reads `contenido` whole from the source with the limit into memory of
// kind `Memoria`.
template <class Memoria>
Leida leer_de(Fuente fuente, const std::string& contenido, uint64_t limite) {
  Leida leida;
  if (fuente == Fuente::Tubo) {
    int tubo[2];
    EXPECT_EQ(pipe(tubo), 0);
    std::thread escritor([&] {
      escribir_entero(tubo[1], contenido);
      close(tubo[1]);
    });
    leida = leer_en<Memoria>(tubo[0], {limite, false});
    close(tubo[0]);  // a writer that still has bytes gets EPIPE
    escritor.join();
  } else {
    const auto [fd, ruta] = archivo_con("limites", contenido);
    EXPECT_GE(fd, 0);
    leida = leer_en<Memoria>(fd, {limite, fuente == Fuente::ArchivoMedido});
    close(fd);
    std::filesystem::remove(ruta);
  }
  return leida;
}

// A write to a pipe whose reader went away gives EPIPE, not SIGPIPE, while
// the object lives.
class SinSigpipe {
 public:
  SinSigpipe() {
    struct sigaction ignorar {};
    ignorar.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignorar, &antes_);
  }
  ~SinSigpipe() { sigaction(SIGPIPE, &antes_, nullptr); }

 private:
  struct sigaction antes_ {};
};

TEST(LeerDescriptor, Limites) {
  SinSigpipe sin_sigpipe;
  struct Caso {
    size_t tamano;
    uint64_t limite;
  };
  // Around the limit, around the first memory (64 KiB) and its doublings,
  // and a limit that cuts a doubling short.
  const Caso casos[] = {
      {0, 0},           {1, 0},           {10, 10},         {11, 10},
      {65535, 1 << 20}, {65536, 1 << 20}, {65537, 1 << 20}, {3 * 65536 + 5, 1 << 20},
      {200000, 200000}, {200001, 200000}, {1 << 20, 1 << 20}, {(1 << 20) + 1, 1 << 20},
  };
  for (const Caso& c : casos) {
    const std::string contenido = patron(c.tamano);
    for (Fuente fuente : {Fuente::ArchivoMedido, Fuente::ArchivoSinMedir, Fuente::Tubo}) {
      SCOPED_TRACE(::testing::Message() << c.tamano << " bytes, limit " << c.limite << ", source "
                                        << int(fuente));
      for (const auto& [fallo, bytes] : {leer_de<std::string>(fuente, contenido, c.limite),
                                          leer_de<Contenido>(fuente, contenido, c.limite)}) {
        if (c.tamano <= c.limite) {
          EXPECT_FALSE(fallo.has_value());
          EXPECT_TRUE(bytes == contenido);
        } else {
          ASSERT_TRUE(fallo.has_value());
          EXPECT_EQ(fallo->tipo, Tipo::Excedido);
          EXPECT_TRUE(bytes.empty());
        }
      }
    }
  }
}

TEST(LeerDescriptor, ElTamanoNoDecideDondeAcaba) {
  const std::string contenido = patron(100);
  const auto [fd, ruta] = archivo_con("tamano", contenido);
  ASSERT_GE(fd, 0);
  std::string texto;
  // A file above the limit is refused by its size before any byte is read:
  // here none is left to read.
  ASSERT_EQ(lseek(fd, 0, SEEK_END), 100);
  std::optional<FalloDeSistema> fallo = leer_descriptor(fd, {99, true}, texto);
  ASSERT_TRUE(fallo.has_value());
  EXPECT_EQ(fallo->tipo, Tipo::Excedido);
  EXPECT_FALSE(leer_descriptor(fd, {99, false}, texto).has_value());
  EXPECT_EQ(texto, "");
  // Fewer bytes than the size says: the reading ends where they do.
  ASSERT_EQ(lseek(fd, 40, SEEK_SET), 40);
  EXPECT_FALSE(leer_descriptor(fd, {100, true}, texto).has_value());
  EXPECT_TRUE(texto == contenido.substr(40));
  close(fd);
  std::filesystem::remove(ruta);

  // More bytes than the size says: the kernel's files of /proc (Linux) are
  // regular and of size 0.  The command line is the program's path and its
  // arguments, each ended by a NUL byte.
  const int linea = open("/proc/self/cmdline", O_RDONLY);
  ASSERT_GE(linea, 0);
  struct stat estado {};
  ASSERT_EQ(fstat(linea, &estado), 0);
  ASSERT_TRUE(S_ISREG(estado.st_mode));
  ASSERT_EQ(estado.st_size, 0);
  EXPECT_FALSE(leer_descriptor(linea, {1 << 20, true}, texto).has_value());
  close(linea);
  const std::string programa = std::string(program_invocation_name) + '\0';
  EXPECT_EQ(texto.substr(0, programa.size()), programa);
  EXPECT_EQ(texto.back(), '\0');
}

TEST(LeerDescriptor, ArchivoQueCreceYMenguaMientrasSeLee) {
  // Another thread appends to the file and cuts it shorter, over and over;
  // the file is always the start of the same bytes.  Every reading gives a
  // start of them, at most as long as the limit, or the refusal when the
  // limit is below the longest file.
  const size_t maximo = size_t(4) << 20, trozo = size_t(1) << 16;
  const std::string todo = patron(maximo);
  const std::string ruta = archivo_temporal("cambiante");
  const int escritura = open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(escritura, 0);
  std::atomic<bool> fin{false};
  std::thread otro([&] {
    size_t tamano = 0;
    for (size_t vuelta = 1; !fin; ++vuelta) {
      if (tamano + trozo <= maximo) {
        if (pwrite(escritura, todo.data() + tamano, trozo, off_t(tamano)) != ssize_t(trozo)) return;
        tamano += trozo;
      } else {
        tamano = (vuelta * 7919 % (maximo / trozo)) * trozo;
        if (ftruncate(escritura, off_t(tamano)) != 0) return;
      }
    }
  });
  // The other thread ends on every way out of the test.
  struct Parar {
    std::atomic<bool>& fin;
    std::thread& otro;
    ~Parar() {
      fin = true;
      otro.join();
    }
  } parar{fin, otro};
  size_t lecturas = 0, rechazos = 0;
  const auto hasta = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < hasta) {
    const uint64_t limite = lecturas % 2 == 0 ? maximo : maximo / 2;
    const int fd = open(ruta.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const auto [fallo, bytes] = lecturas % 4 < 2 ? leer_en<std::string>(fd, {limite, true})
                                                 : leer_en<Contenido>(fd, {limite, true});
    close(fd);
    ++lecturas;
    if (fallo) {
      ASSERT_EQ(fallo->tipo, Tipo::Excedido);
      ASSERT_LT(limite, maximo);
      ASSERT_TRUE(bytes.empty());
      ++rechazos;
      continue;
    }
    ASSERT_LE(bytes.size(), limite);
    ASSERT_TRUE(todo.compare(0, bytes.size(), bytes) == 0) << bytes.size() << " bytes";
  }
  EXPECT_GT(lecturas, 10u);
  EXPECT_GT(rechazos, 0u);
  close(escritura);
  std::filesystem::remove(ruta);
}

// SIGUSR1, with a handler that only counts it and without SA_RESTART, so
// that it interrupts a call that waits; unblocked on this thread, and as it
// was when the object goes.
std::atomic<int> senales_recibidas{0};

class SenalQueInterrumpe {
 public:
  SenalQueInterrumpe() {
    struct sigaction contar {};
    contar.sa_handler = [](int) { senales_recibidas.fetch_add(1); };
    sigemptyset(&contar.sa_mask);
    contar.sa_flags = 0;
    sigaction(SIGUSR1, &contar, &antes_);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_UNBLOCK, &usr1, &mascara_);
  }
  ~SenalQueInterrumpe() {
    pthread_sigmask(SIG_SETMASK, &mascara_, nullptr);
    sigaction(SIGUSR1, &antes_, nullptr);
  }

 private:
  struct sigaction antes_ {};
  sigset_t mascara_;
};

TEST(LeerDescriptor, SenalQueInterrumpe) {
  // A reading from a pipe, or the opening of a named pipe, that waits for
  // its writer while signals come: without a check they resume, with a
  // check that answers false too, and a check that answers true ends them.
  enum class Espera { Leer, Abrir };
  enum class Comprobacion { Ninguna, Sigue, Corta };
  struct Caso {
    Espera espera;
    Comprobacion comprobacion;
  };
  const Caso casos[] = {
      {Espera::Leer, Comprobacion::Ninguna},  {Espera::Leer, Comprobacion::Sigue},
      {Espera::Leer, Comprobacion::Corta},    {Espera::Abrir, Comprobacion::Ninguna},
      {Espera::Abrir, Comprobacion::Sigue},   {Espera::Abrir, Comprobacion::Corta},
  };
  SenalQueInterrumpe senal;
  const std::string fifo = archivo_temporal("fifo");
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << "wait " << int(c.espera) << ", check "
                                      << int(c.comprobacion));
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int tubo[2] = {-1, -1};
    if (c.espera == Espera::Leer) {
      ASSERT_EQ(pipe(tubo), 0);
    }
    senales_recibidas = 0;
    std::atomic<int> preguntas{0};
    std::atomic<bool> terminado{false};
    std::function<bool()> hay_senal;
    if (c.comprobacion != Comprobacion::Ninguna) {
      hay_senal = [&] {
        ++preguntas;
        return c.comprobacion == Comprobacion::Corta;
      };
    }
    const pthread_t principal = pthread_self();
    std::thread otro([&] {
      sigset_t usr1;
      sigemptyset(&usr1);
      sigaddset(&usr1, SIGUSR1);
      pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
      // Signals every 2 ms once the wait has begun, until the waiting call
      // ended or was interrupted a few times; then, or after 10 s at most,
      // the writer comes.
      std::this_thread::sleep_for(20ms);
      const auto hasta = std::chrono::steady_clock::now() + 10s;
      while (!terminado && senales_recibidas < 3 && std::chrono::steady_clock::now() < hasta) {
        pthread_kill(principal, SIGUSR1);
        std::this_thread::sleep_for(2ms);
      }
      if (c.espera == Espera::Leer) {
        escribir_entero(tubo[1], "hola");
        close(tubo[1]);
      } else {
        // Opened only while the test waits in its own opening, so that this
        // one never waits.
        while (!terminado && std::chrono::steady_clock::now() < hasta) {
          const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) {
            escribir_entero(fd, "hola");
            close(fd);
            break;
          }
          std::this_thread::sleep_for(1ms);
        }
      }
    });
    std::string texto;
    std::optional<FalloDeSistema> fallo;
    if (c.espera == Espera::Leer) {
      fallo = leer_descriptor(tubo[0], {100, false}, texto, hay_senal);
    } else {
      Abierto abierto = abrir_archivo(fifo, O_RDONLY, hay_senal);
      fallo = abierto.fallo;
      if (!fallo) fallo = leer_descriptor(abierto.descriptor.fd(), {100, false}, texto, hay_senal);
    }
    terminado = true;
    otro.join();
    if (tubo[0] >= 0) close(tubo[0]);
    EXPECT_GE(senales_recibidas, 1);
    if (c.comprobacion == Comprobacion::Corta) {
      ASSERT_TRUE(fallo.has_value());
      EXPECT_EQ(fallo->tipo, Tipo::Interrumpido);
      EXPECT_EQ(preguntas, 1);
      EXPECT_EQ(texto, "");
    } else {
      EXPECT_FALSE(fallo.has_value());
      EXPECT_EQ(texto, "hola");
      if (c.comprobacion == Comprobacion::Sigue) {
        EXPECT_GE(preguntas, 1);
      }
    }
  }
  std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace siluverso
