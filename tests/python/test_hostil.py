"""Hostile inputs and faults: pictures that declare huge sizes, requests
that would need more memory than any machine has, files and streams that
fail, signals in the middle of a call, and several threads at once.  No
input may crash or hang the interpreter, exhaust its memory or leave the
terminal broken."""

import os
import resource
import signal
import struct
import subprocess
import sys
import textwrap
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest
from PIL import Image, ImageDraw

import siluverso
from hijos import CORAZON, ORDEN, PISTA, abrir, comunicar, correr, esperar, leer_hasta, leer_todo, python
from imagenes import codificar, png_cabecera

# Peak memory of a child process that only makes one refused or bounded
# request: the interpreter, the module and the request's own bounded work.
COTA_MIB = 1024
# The sanitizer run (scripts/saneadores.sh) loads their runtimes into the
# interpreter.  Its peak then counts their own bookkeeping too (freed memory
# held in quarantine, red zones, a stack trace for every allocation, which
# grows without bound where the interpreter's frames have no frame
# pointers), so the bound is checked in the ordinary run only.
CON_SANEADORES = "libasan" in os.environ.get("LD_PRELOAD", "")


def dentro_de_la_cota(pico):
    return CON_SANEADORES or pico < COTA_MIB

REJILLA = "opción inválida: ancho y aspecto piden una rejilla demasiado grande"
FOTOGRAMAS = "opción inválida: demasiados fotogramas para la memoria"
SALIDA = "opción inválida: el resultado no cabe en memoria"
MEMORIA = "no se pudo leer la imagen: Memory limit exceeded"


# --- pictures that declare a huge size -------------------------------------------


def bmp_cabecera(ancho, alto, bits=24):
    info = struct.pack("<IiiHHIIiiII", 40, ancho, alto, 1, bits, 0, 0, 2835, 2835, 0, 0)
    pixeles = b"\0" * 16
    return b"BM" + struct.pack("<IHHI", 54 + len(pixeles), 0, 0, 54) + info + pixeles


def gif_cabecera(ancho, alto):
    return (
        b"GIF89a" + struct.pack("<HHBBB", ancho, alto, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
        + b"," + struct.pack("<HHHHB", 0, 0, ancho, alto, 0) + b"\x02\x02\x44\x01\x00;"
    )


def _riff(trozos):
    cuerpo = b"WEBP" + trozos
    return b"RIFF" + struct.pack("<I", len(cuerpo)) + cuerpo


def _trozo(tipo, datos):
    return tipo + struct.pack("<I", len(datos)) + datos + b"\0" * (len(datos) % 2)


def webp_extendida(ancho, alto):
    """An extended header (VP8X) whose canvas sides take 24 bits each."""
    lienzo = (ancho - 1).to_bytes(3, "little") + (alto - 1).to_bytes(3, "little")
    return _riff(_trozo(b"VP8X", b"\x10\0\0\0" + lienzo) + _trozo(b"VP8L", b"\x2f" + b"\0" * 12))


def webp_sin_perdida(ancho, alto):
    """A lossless bitstream, whose sides take 14 bits each."""
    campos = (ancho - 1) | (alto - 1) << 14 | 1 << 28
    return _riff(_trozo(b"VP8L", b"\x2f" + campos.to_bytes(4, "little") + b"\0" * 8))


def webp_con_perdida(ancho, alto):
    """A lossy key frame, whose sides take 14 bits each."""
    marco = b"\x50\x01\x00\x9d\x01\x2a" + struct.pack("<HH", ancho, alto) + b"\0" * 10
    return _riff(_trozo(b"VP8 ", marco))


@pytest.mark.parametrize(
    "nombre, datos",
    [
        ("png", png_cabecera(100_000, 100_000, 2)),
        ("bmp", bmp_cabecera(100_000, 100_000)),
        ("bmp", bmp_cabecera(100_000, 100_000)[:54]),  # the header alone
        ("gif", gif_cabecera(65535, 65535)),
        ("webp", webp_extendida(1 << 24, 1 << 24)),
        ("webp", webp_sin_perdida(16384, 16384)),
        ("webp", webp_con_perdida(16383, 16383)),
    ],
)
def test_una_imagen_enorme_se_rechaza_al_momento(tmp_path, nombre, datos):
    assert len(datos) < 100
    ruta = tmp_path / f"enorme.{nombre}"
    ruta.write_bytes(datos)
    for llamada in [
        lambda: siluverso.dibujar(datos, "hola"),
        lambda: siluverso.analizar(str(ruta)),
        lambda: siluverso.animar(str(ruta), "hola", fotogramas=2),
    ]:
        antes = time.monotonic()
        with pytest.raises(ValueError) as e:
            llamada()
        assert time.monotonic() - antes < 1
        assert str(e.value) == MEMORIA


# --- requests beyond every machine's memory ------------------------------------------


def en_hijo(codigo, entrada=b""):
    """Runs Python code in a child process; the code leaves its result on
    standard output.  Gives (exit code, output, errors, peak memory in MiB)."""
    envoltorio = codigo + textwrap.dedent(
        """
        import resource, sys
        sys.stderr.write("\\npico=%d" % (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024))
        """
    )
    r = python(envoltorio, entrada=entrada)
    errores, _, pico = r.stderr.decode().rpartition("\npico=")
    return r.returncode, r.stdout.decode(), errores, int(pico or 0)


CINCUENTA_MB = "abcdefghi " * 5_000_000


@pytest.mark.parametrize(
    "llamada, esperado",
    [
        ("dibujar(C, 'hola', ancho=10**12)", REJILLA),
        ("dibujar(C, 'hola', ancho=10**12, color=True)", REJILLA),
        ("dibujar(C, 'hola', aspecto=1e-30)", REJILLA),
        ("dibujar(C, 'hola', ancho=2**64 - 1, aspecto=1e-30)", REJILLA),
        ("analizar(C, 'hola', ancho=10**12)", REJILLA),
        ("analizar(C, 'hola', aspecto=1e-30)", REJILLA),
        ("animar(C, 'hola', fotogramas=10**12)", FOTOGRAMAS),
        ("animar(C, 'hola', fotogramas=2**64 - 1, color=True, latido=0.5)", FOTOGRAMAS),
        ("animar(C, 'hola', ancho=10**12)", REJILLA),
        # A text of 50 MB: drawn, animated and analysed like any other.
        ("len(dibujar(C, T))", "990"),
        ("len(animar(C, T))", "240"),
        ("analizar(C, T)['texto_letras']", "49999999"),
        ("dibujar(C, T, ancho='auto')",
         "el texto tiene 49999999 letras y la silueta admite como mucho 230439 (con 1000 columnas)"),
        ("len(a_svg(T))", "198677716"),
        ("len(a_svg('a\\n' * 25_000_000))", SALIDA),
    ],
)
def test_una_peticion_enorme_falla_o_se_cumple_con_la_memoria_acotada(llamada, esperado):
    codigo = textwrap.dedent(
        f"""
        from siluverso import *
        C = {CORAZON!r}
        T = "abcdefghi " * 5_000_000
        try:
            print({llamada})
        except ValueError as e:
            print(e)
        """
    )
    codigo_salida, salida, errores, pico = en_hijo(codigo)
    assert (codigo_salida, errores) == (0, "")
    assert salida.rstrip("\n") == esperado
    assert dentro_de_la_cota(pico), pico


@pytest.mark.parametrize(
    "args, codigo, mensaje",
    [
        (["-t", "hola", "-w", "1000000000000"], 2, REJILLA),
        (["-t", "hola", "--aspecto", "1e-30"], 2, REJILLA),
        (["-t", "hola", "--aspecto", "1e-30", "--colores", "imagen"], 2, REJILLA),
        (["analizar", "-w", "1000000000000"], 2, REJILLA),
        (["animar", "-t", "hola", "--fotogramas", "1000000000000"], 2, FOTOGRAMAS),
        (["animar", "-t", "hola", "--fotogramas", "1000000000000", "--svg", "/dev/null"], 2, FOTOGRAMAS),
        ([], 0, None),  # the 50 MB text from standard input
        (["animar", "--veces", "0"], 0, None),
        (["-w", "auto"], 2,
         "el texto tiene 49999999 letras y la silueta admite como mucho 230439 (con 1000 columnas)"),
    ],
)
def test_una_peticion_enorme_en_la_consola(args, codigo, mensaje):
    if args and args[0] in ("analizar", "animar"):
        args = [args[0], CORAZON, *args[1:]]
    else:
        args = [CORAZON, *args]
    programa = textwrap.dedent(
        f"""
        import sys, siluverso
        sys.argv = ["siluverso", *{args!r}]
        codigo = siluverso.cli()
        sys.stdout.write("codigo=%d" % codigo)
        """
    )
    salida_codigo, salida, errores, pico = en_hijo(programa, entrada=CINCUENTA_MB.encode())
    assert salida_codigo == 0, errores
    assert salida.endswith(f"codigo={codigo}")
    if mensaje is not None:
        assert errores == f"siluverso: {mensaje}\n{PISTA}"
    else:
        assert errores == ""
    assert dentro_de_la_cota(pico), pico


def test_colorear_un_dibujo_enorme_se_rechaza_en_la_consola(tmp_path):
    # A figure that fills the picture, at 160 columns and 640 000 rows: the
    # drawing takes 100 MB, and a gradient writes a code before nearly every
    # one of its letters, which would take 1.3 GB.
    lleno = Image.new("RGBA", (100, 100), (0, 0, 0, 255))
    lleno.putpixel((0, 0), (0, 0, 0, 0))
    ruta = tmp_path / "lleno.png"
    lleno.save(ruta)
    programa = textwrap.dedent(
        f"""
        import sys, siluverso
        sys.argv = ["siluverso", {str(ruta)!r}, "-t", "ab", "-w", "160", "--aspecto", "0.00025",
                    "--colores", "#000,#fff"]
        sys.stdout.write("codigo=%d" % siluverso.cli())
        """
    )
    codigo, salida, errores, pico = en_hijo(programa)
    assert (codigo, salida) == (0, "codigo=2")
    assert errores == f"siluverso: {SALIDA}\n{PISTA}"
    assert dentro_de_la_cota(pico), pico


def test_demasiados_fotogramas_con_latido_de_una_imagen_grande(tmp_path):
    # Each frame of another scale reads the whole picture again: 200 000 of
    # them, coloured, from 4 megapixels would take an hour.  Refused at once.
    imagen = Image.new("RGB", (2000, 2000), (255, 255, 255))
    ImageDraw.Draw(imagen).ellipse((100, 100, 1900, 1900), fill=(20, 40, 160))
    ruta = tmp_path / "grande.bmp"
    imagen.save(ruta)
    lento = "opción inválida: demasiados fotogramas con latido para una imagen tan grande"
    antes = time.monotonic()
    with pytest.raises(ValueError) as e:
        siluverso.animar(str(ruta), "hola", fotogramas=200_000, ancho=1, latido=0.5, color=True)
    assert str(e.value) == lento
    r = cli("animar", str(ruta), "-t", "hola", "--fotogramas", "200000", "-w", "1",
            "--latido", "0.5", "--colores", "imagen")
    assert mensaje(r) == lento
    assert time.monotonic() - antes < 10


def test_reproducir_fotogramas_que_no_caben_no_escribe_nada():
    programa = textwrap.dedent(
        """
        import siluverso
        try:
            siluverso.reproducir(["ab\\n" * 30_000_000], colores=["#f00", "#00f"], veces=1)
        except ValueError as e:
            print(e, end="")
        """
    )
    codigo, salida, errores, pico = en_hijo(programa)
    assert (codigo, salida, errores) == (0, SALIDA, "")
    assert dentro_de_la_cota(pico), pico


# --- a hole that is a maze --------------------------------------------------------


def espiral(n, abierta):
    """An n x n picture: opaque walls and a transparent corridor one pixel
    wide that winds in a square spiral from (1, 1) to the centre; with
    `abierta` the corridor opens to the top border."""
    alfa = bytearray([255]) * (n * n)
    x, y, dx, dy = 1, 1, 1, 0
    alfa[n + 1] = 0
    largo, tramo = n - 3, 0
    while largo > 0:
        for _ in range(largo):
            x, y = x + dx, y + dy
            alfa[y * n + x] = 0
        dx, dy = -dy, dx
        if tramo >= 2 and tramo % 2 == 0:
            largo -= 2
        tramo += 1
    if abierta:
        alfa[1] = 0
    negro = Image.new("L", (n, n), 0)
    imagen = Image.merge("LA", (negro, Image.frombytes("L", (n, n), bytes(alfa))))
    return codificar(imagen, "PNG")


def test_un_laberinto_en_espiral_se_rellena_sin_pila_profunda(tmp_path):
    # Half a million corridor pixels in one path, with 256 KiB of stack.
    n = 1001
    cerrada, abierta = tmp_path / "cerrada.png", tmp_path / "abierta.png"
    cerrada.write_bytes(espiral(n, False))
    abierta.write_bytes(espiral(n, True))
    lleno = tmp_path / "lleno.png"
    # The whole picture but one corner pixel (kept transparent, so that the
    # picture is cut by its alpha as the spirals are).
    solido = Image.new("LA", (n, n), (0, 255))
    solido.putpixel((0, 0), (0, 0))
    lleno.write_bytes(codificar(solido, "PNG"))
    codigo = textwrap.dedent(
        f"""
        import siluverso
        letras = lambda ruta, **k: siluverso.analizar(ruta, ancho=200, **k)["letras"]
        print(letras({str(cerrada)!r}), letras({str(lleno)!r}))
        print(letras({str(abierta)!r}), letras({str(abierta)!r}, huecos=True))
        """
    )
    pila = 256 * 1024
    r = python(codigo, antes=lambda: resource.setrlimit(resource.RLIMIT_STACK, (pila, pila)))
    assert r.returncode == 0, r.stderr.decode()
    cerrada_llena, abierta_igual = r.stdout.decode().split("\n")[:2]
    # Closed, the whole corridor is a hole and fills; open, none of it does.
    a, b = cerrada_llena.split()
    assert a == b
    a, b = abierta_igual.split()
    assert a == b and int(a) < int(cerrada_llena.split()[0])


# --- files and streams that fail ------------------------------------------------------


def cli(*args, entrada=b"", **kw):
    return correr([ORDEN, *args], entrada=entrada, **kw)


def mensaje(r):
    assert r.returncode == 2, r
    texto = r.stderr.decode()
    assert texto.startswith("siluverso: ") and texto.endswith("\n" + PISTA), texto
    return texto[len("siluverso: ") : -len("\n" + PISTA)]


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="no /dev/full")
def test_un_disco_lleno():
    # The SVG file cannot be written: a message and exit code 2.
    for modo in [[], ["animar"]]:
        r = cli(*modo, CORAZON, "-t", "hola", "--svg", "/dev/full")
        assert mensaje(r) == "/dev/full: No space left on device (os error 28)"
        assert r.stdout == b""
    # Standard output on a full disk: the write fails with OSError.
    for args in [[CORAZON, "-t", "hola"], ["analizar", CORAZON], ["--help"]]:
        with open("/dev/full", "wb") as lleno:
            r = cli(*args, stdout=lleno)
        assert r.returncode == 1
        assert r.stderr.decode().rstrip().endswith("OSError: No space left on device (os error 28)")


def test_la_salida_cerrada_al_animar():
    # The player's first write fails: OSError, and nothing else is tried.
    r = correr(f"exec {ORDEN} animar {CORAZON} -t hola >&-", shell=True, limite=60)
    assert r.returncode == 1
    assert r.stderr.decode().rstrip().endswith("OSError: Bad file descriptor (os error 9)")


def test_archivos_que_no_se_pueden_leer(tmp_path):
    # /proc/self/mem fails to read at offset 0 even for root.
    memoria = tmp_path / "memoria.png"
    memoria.symlink_to("/proc/self/mem")
    with pytest.raises(OSError) as e:
        siluverso.dibujar(str(memoria), "hola")
    assert type(e.value) is OSError
    assert str(e.value) == "Input/output error (os error 5)"
    assert mensaje(cli(str(memoria), "-t", "hola")) == (
        "no se pudo leer la imagen: Input/output error (os error 5)"
    )
    assert mensaje(cli(CORAZON, "-f", "/proc/self/mem")) == (
        "/proc/self/mem: Input/output error (os error 5)"
    )
    # A directory where a file should be.
    assert mensaje(cli(CORAZON, "-f", str(tmp_path))) == f"{tmp_path}: Is a directory (os error 21)"
    carpeta = tmp_path / "carpeta.png"
    carpeta.mkdir()
    with pytest.raises(OSError) as e:
        siluverso.analizar(str(carpeta))
    assert str(e.value) == "Is a directory (os error 21)"
    # A file that vanished between two calls.
    efimero = tmp_path / "efimero.png"
    efimero.write_bytes(Path(CORAZON).read_bytes())
    antes = siluverso.dibujar(str(efimero), "hola")
    efimero.unlink()
    with pytest.raises(OSError):
        siluverso.dibujar(str(efimero), "hola")
    assert siluverso.dibujar(CORAZON, "hola") == antes


def test_una_entrada_estandar_rota():
    assert mensaje(cli(CORAZON, entrada=b"hola \xc3")) == "stream did not contain valid UTF-8"
    assert mensaje(cli(CORAZON, entrada=b"\xed\xa0\x80")) == "stream did not contain valid UTF-8"
    r = correr(f"exec {ORDEN} {CORAZON} <&-", shell=True, limite=60)
    assert mensaje(r) == "Bad file descriptor (os error 9)"


def test_descriptores_no_bloqueantes():
    # Another program may leave a shared pipe or terminal non-blocking: the
    # command line waits for it as it would for a blocking one.
    import fcntl

    def no_bloqueante(fd):
        fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)

    esperado = siluverso.dibujar(CORAZON, "hola mundo", ancho=1000) + "\n"

    # Standard input that has nothing yet.
    lectura, escritura = os.pipe()
    no_bloqueante(lectura)
    hijo = abrir([ORDEN, CORAZON, "-w", "1000"], stdin=lectura, stdout=subprocess.PIPE)
    os.close(lectura)
    try:
        time.sleep(0.3)
        os.write(escritura, "hola ".encode())
        time.sleep(0.2)
        os.write(escritura, "mundo".encode())
        os.close(escritura)
        salida, _ = comunicar(hijo, limite=60)
    finally:
        hijo.kill()
    assert hijo.returncode == 0
    assert salida.decode() == esperado

    # Standard output that fills up: a slow reader of a large drawing.
    lectura, escritura = os.pipe()
    no_bloqueante(escritura)
    hijo = abrir([ORDEN, CORAZON, "-w", "1000", "-t", "hola mundo"], stdout=escritura)
    os.close(escritura)
    try:
        time.sleep(0.3)
        recibido = leer_todo(lectura, limite=60, pausa=0.001)
        codigo = esperar(hijo, limite=60)
    finally:
        hijo.kill()
        os.close(lectura)
    assert codigo == 0
    assert recibido.decode() == esperado


def test_ctrl_c_mientras_se_espera_el_texto(tmp_path):
    # The text from a terminal that never comes, or from a named pipe that
    # nobody opens: Ctrl+C ends the command at once, drawing nothing.
    import pty

    tuberia = tmp_path / "tuberia"
    os.mkfifo(tuberia)
    for args in [[CORAZON], [CORAZON, "-f", str(tuberia)], ["animar", CORAZON]]:
        maestro, esclavo = pty.openpty()
        hijo = abrir([ORDEN, *args], stdin=esclavo, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(esclavo)
        try:
            time.sleep(0.5)
            antes = time.monotonic()
            hijo.send_signal(signal.SIGINT)
            salida, errores = comunicar(hijo)
        finally:
            hijo.kill()
            os.close(maestro)
        assert time.monotonic() - antes < 5
        assert hijo.returncode != 0
        assert salida == b""
        assert errores.decode().rstrip().endswith("KeyboardInterrupt")

    # A signal whose handler does not raise interrupts nothing.
    codigo = textwrap.dedent(
        f"""
        import signal, sys, siluverso
        signal.signal(signal.SIGUSR1, lambda *a: None)
        sys.argv = ["siluverso", {CORAZON!r}, "-w", "20"]
        sys.stdout.flush()
        print("listo", file=sys.stderr, flush=True)
        sys.exit(siluverso.cli())
        """
    )
    hijo = abrir([sys.executable, "-c", codigo], stdin=subprocess.PIPE,
                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        assert leer_hasta(hijo.stderr.fileno(), b"\n") == b"listo\n"
        time.sleep(0.3)
        hijo.send_signal(signal.SIGUSR1)
        time.sleep(0.2)
        salida, errores = comunicar(hijo, b"hola mundo")
    finally:
        hijo.kill()
    assert (hijo.returncode, errores) == (0, b"")
    assert salida.decode() == siluverso.dibujar(CORAZON, "hola mundo", ancho=20) + "\n"


# --- Ctrl+C in the middle of a long call ----------------------------------------------


def test_ctrl_c_durante_un_dibujo_largo(tmp_path):
    # The call holds the interpreter lock and asks for no signal: it
    # finishes its work (here the whole SVG file is written), and the
    # KeyboardInterrupt comes at the next instruction after it returns.  A
    # later call gives the same result.
    imagen = Image.new("RGB", (6000, 4000), (255, 255, 255))
    ImageDraw.Draw(imagen).ellipse((100, 100, 5900, 3900), fill=(20, 40, 160))
    grande = tmp_path / "grande.bmp"
    imagen.save(grande)
    primero, segundo = tmp_path / "primero.svg", tmp_path / "segundo.svg"
    codigo = textwrap.dedent(
        f"""
        import sys, time, siluverso
        orden = ["siluverso", "animar", {str(grande)!r}, "-t", "hola mundo", "-w", "100",
                 "--fotogramas", "150", "--latido", "0.5", "--colores", "imagen", "--svg"]
        sys.argv = orden + [{str(primero)!r}]
        print("listo", time.monotonic(), flush=True)
        try:
            siluverso.cli()
            print("sin interrupcion", flush=True)
        except KeyboardInterrupt:
            print("interrumpido", time.monotonic(), flush=True)
        sys.argv = orden + [{str(segundo)!r}]
        print("codigo", siluverso.cli(), flush=True)
        """
    )
    hijo = abrir([sys.executable, "-c", codigo], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        listo, _, primera_parte = leer_hasta(hijo.stdout.fileno(), b"\n", limite=60).partition(b"\n")
        assert listo.startswith(b"listo "), listo
        inicio = float(listo.split()[1])
        time.sleep(0.3)
        senal = time.monotonic()
        hijo.send_signal(signal.SIGINT)
        salida, errores = comunicar(hijo, limite=120)
    finally:
        hijo.kill()
    assert hijo.returncode == 0, errores.decode()
    # The whole command ran, its report included, before the interrupt.
    informe, interrumpido, otro, codigo_final = (primera_parte + salida).decode().splitlines()
    assert informe == f"{primero}: 150 fotograma(s)"
    assert interrumpido.split()[0] == "interrumpido"
    # The signal came in the middle of the call, the interrupt only once
    # the call had returned.
    assert inicio < senal < float(interrumpido.split()[1])
    assert (otro, codigo_final) == (f"{segundo}: 150 fotograma(s)", "codigo 0")
    documento = primero.read_text()
    assert documento.startswith("<svg") and documento.endswith("</svg>")
    assert documento == segundo.read_text()


# --- several threads at once -----------------------------------------------------------


def test_varios_hilos_dan_lo_mismo_que_en_serie(tmp_path):
    figura = Image.new("RGB", (300, 200), (255, 255, 255))
    ImageDraw.Draw(figura).ellipse((10, 10, 290, 190), fill=(200, 30, 60))
    png = codificar(figura, "PNG")
    ruta = tmp_path / "figura.webp"
    figura.save(ruta, lossless=True)

    def llamada(f, *args, **kw):
        def hacer():
            try:
                return f(*args, **kw)
            except Exception as e:  # failures must be the same too
                return (type(e).__name__, str(e))

        return hacer

    trabajos = [
        llamada(siluverso.dibujar, png, "hola mundo", ancho=40),
        llamada(siluverso.dibujar, str(ruta), "ñandú 🇪🇸", ancho="auto", color=True),
        llamada(siluverso.dibujar, CORAZON, "x", ancho=0),
        llamada(siluverso.analizar, png, "uno dos tres", ancho=30),
        llamada(siluverso.analizar, str(ruta), ancho="auto"),
        llamada(siluverso.animar, CORAZON, "te quiero ", ancho=24, latido=0.4, color=True),
        llamada(siluverso.animar, png, "abc", fotogramas=0),
        llamada(siluverso.a_svg, ["a\nb", "\x1b[38;2;1;2;3mc"], colores=["#fff"]),
        llamada(siluverso.dibujar, b"no es una imagen", "hola"),
    ]
    en_serie = [t() for t in trabajos]
    with ThreadPoolExecutor(max_workers=8) as hilos:
        for _ in range(3):
            a_la_vez = list(hilos.map(lambda t: t(), trabajos * 4))
            assert a_la_vez == en_serie * 4
