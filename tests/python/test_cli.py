"""The console script `siluverso`, run as a child process: standard output,
standard error and the exit code, byte for byte."""

import os
import pty
import re
import signal
import subprocess
import textwrap
import time
from pathlib import Path

import pytest

import siluverso
from hijos import CORAZON, ORDEN, PISTA, abrir, correr, entorno, esperar, leer_hasta, leer_todo, python
OCULTAR = b"\x1b[?25l"
CIERRE = b"\x1b[0m\x1b[?25h\n"

USO = (
    'uso: siluverso IMAGEN [opciones]            escribe el texto dentro de la silueta\n'
    '     siluverso analizar IMAGEN [opciones]   examina la silueta para diseñar el texto\n'
    '     siluverso animar IMAGEN [opciones]     anima el siluverso en la terminal o en un SVG\n'
    '\n'
    'Si no se pasa --texto ni --archivo, el texto se lee de stdin (al analizar es opcional:\n'
    'si se pasa, dice en qué ancho cabe).\n'
    '\n'
    'opciones:\n'
    '  -t, --texto TEXTO     mensaje a escribir\n'
    '  -f, --archivo RUTA    leer el mensaje de un archivo\n'
    '  -w, --ancho N|auto    columnas de salida (60); auto = el menor ancho donde cabe todo\n'
    '      --aspecto F       alto/ancho de un carácter (2.0)\n'
    '      --umbral N        umbral 0-255 de separación figura/fondo (auto)\n'
    '      --sin-repetir     no repetir el texto para llenar la silueta\n'
    '      --espacios MODO   normal: colapsa espacios y separa repeticiones con uno (defecto)\n'
    '                        sin: quita todos los espacios; todos: los deja tal cual\n'
    '      --invertir        escribir en el fondo en vez de en la figura\n'
    '      --con-huecos      respetar los huecos interiores del color del fondo\n'
    '      --suavizar N      unir trazos punteados o hechos de letras (radio en píxeles)\n'
    '      --desfase N       empezar el texto N letras más adelante\n'
    '  -h, --help            mostrar esta ayuda\n'
    '\n'
    'salida (dibujar y animar):\n'
    '      --colores C1,C2   degradado horizontal en hexadecimal (#ff2d55,#b44dff)\n'
    '                        o "imagen": cada letra con el color de la imagen en su sitio\n'
    '      --svg RUTA        guardar un SVG en vez de imprimir (animado con animar)\n'
    '      --fondo COLOR     color de fondo del SVG (transparente si no se indica)\n'
    '      --tamano PX       tamaño de letra del SVG (14)\n'
    '\n'
    'animar:\n'
    '      --paso N          letras que avanza el texto por fotograma (1; 0 = quieto)\n'
    '      --latido F        la figura late encogiéndose hasta F (0-1, p. ej. 0.2)\n'
    '      --fotogramas N    cuántos fotogramas (auto: los justos para un bucle sin costura)\n'
    '      --intervalo S     segundos por fotograma (0.08)\n'
    '      --veces N         vueltas en la terminal (sin fin; 1 si la salida no es una terminal)\n'
    '\n'
    'Ctrl+C detiene la animación.'
)


def siluverso_cli(*args, entrada=b"", **kw):
    return correr([ORDEN, *args], entrada=entrada, **kw)


def error_de(*args, entrada=b""):
    r = siluverso_cli(*args, entrada=entrada)
    assert r.returncode == 2, r
    assert r.stdout == b""
    texto = r.stderr.decode()
    assert texto.startswith("siluverso: ") and texto.endswith("\n" + PISTA), texto
    return texto[len("siluverso: ") : -len("\n" + PISTA)]


def reproduccion(fotogramas, veces=1):
    """The bytes the player writes for frames without colours."""
    alto = max(f.count("\n") + 1 for f in fotogramas)
    rebobinado = "\r" if alto == 1 else f"\r\x1b[{alto - 1}A"
    partes = []
    for _ in range(veces):
        for f in fotogramas:
            relleno = f + "\n" * (alto - f.count("\n") - 1)
            partes.append(relleno.replace("\n", "\x1b[K\n") + "\x1b[K")
    return OCULTAR + rebobinado.join(partes).encode() + CIERRE


def test_ayuda():
    assert len(USO.encode()) == 2115
    for args in (["--help"], ["-h"], ["animar", "x.png", "-h", "--nada"], ["-t", "a", "--help"]):
        r = siluverso_cli(*args)
        assert r.returncode == 0
        assert r.stdout == (USO + "\n").encode()
        assert r.stderr == b""


@pytest.mark.parametrize(
    "args, mensaje",
    [
        ([], "falta la ruta de la imagen"),
        (["animar"], "falta la ruta de la imagen"),
        (["dibujar", "gato.png"], "argumento de más: gato.png"),
        (["gato.png", "animar"], "argumento de más: animar"),
        (["gato.png", "-t"], "falta el valor de -t"),
        (["gato.png", "--texto"], "falta el valor de --texto"),
        (["--nada", "-h"], "opción desconocida: --nada"),
        (["gato.png", "--ancho=40"], "opción desconocida: --ancho=40"),
        (["", "-"], "argumento de más: -"),
        (["analizar", "gato.png", "--svg", "a.svg", "--paso", "2"], "--svg no se usa al analizar"),
        (["gato.png", "--svg", "a.svg", "--veces", "2"], "--veces no se usa al dibujar"),
        (["analizar", "gato.png", "--colores", "imagen"], "--colores no se usa al analizar"),
        (["--veces", "2"], "--veces no se usa al dibujar"),
        (["gato.png", "-t", "a", "-f", "b"], "usa --texto o --archivo, no ambos"),
        (["gato.png", "--umbral", "256"], "--umbral debe estar entre 0 y 255"),
        (["animar", "gato.png", "--veces", "18446744073709551616"], "--veces debe ser un entero >= 0"),
        (["gato.png", "--aspecto", "2,5"], "--aspecto debe ser un número"),
        (["gato.png", "--fondo", "rojo"], "opción inválida: los colores van en hexadecimal: #rgb o #rrggbb"),
        (["gato.png", "-w", "60px"], 'opción inválida: ancho debe ser un entero o "auto"'),
    ],
)
def test_errores_del_analisis_de_argumentos(args, mensaje):
    assert error_de(*args) == mensaje


def test_dibujo():
    r = siluverso_cli(CORAZON, "-t", "hola mundo", "-w", "30")
    assert r.returncode == 0 and r.stderr == b""
    assert r.stdout == (siluverso.dibujar(CORAZON, "hola mundo", ancho=30) + "\n").encode()


def test_dibujo_desde_stdin_y_desde_archivo(tmp_path):
    esperado = (siluverso.dibujar(CORAZON, "¡sí, señor!\n", ancho=24) + "\n").encode()
    r = siluverso_cli(CORAZON, "-w", "24", entrada="¡sí, señor!\n".encode())
    assert (r.returncode, r.stdout, r.stderr) == (0, esperado, b"")
    archivo = tmp_path / "texto.txt"
    archivo.write_text("¡sí, señor!\n", encoding="utf-8")
    r = siluverso_cli(CORAZON, "-w", "24", "--archivo", str(archivo))
    assert (r.returncode, r.stdout, r.stderr) == (0, esperado, b"")


def test_dibujo_con_degradado_y_con_los_colores_de_la_imagen():
    r = siluverso_cli(CORAZON, "-t", "abc", "-w", "20", "--colores", "#f00,#00f")
    sin_color = siluverso.dibujar(CORAZON, "abc", ancho=20)
    assert r.returncode == 0 and r.stderr == b""
    texto = r.stdout.decode()
    # Only colour codes were added, and the gradient reaches its last colour.
    assert re.sub("\x1b\\[[0-9;]*m", "", texto) == sin_color + "\n"
    assert "\x1b[38;2;0;0;255m" in texto
    r = siluverso_cli(CORAZON, "-t", "abc", "-w", "20", "--colores", "IMAGEN")
    con_color = siluverso.dibujar(CORAZON, "abc", ancho=20, color=True)
    assert con_color != sin_color
    assert r.stdout == (con_color + "\n").encode()


def test_errores_de_entrada(tmp_path):
    assert error_de(CORAZON, entrada=b"") == "el texto est\u00e1 vac\u00edo"
    assert error_de(CORAZON, entrada=b"\xff\xfe") == "stream did not contain valid UTF-8"
    falta = str(tmp_path / "no-existe.txt")
    assert error_de(CORAZON, "-f", falta) == f"{falta}: No such file or directory (os error 2)"
    latin1 = tmp_path / "latin1.txt"
    latin1.write_bytes("canción".encode("latin-1"))
    assert error_de(CORAZON, "-f", str(latin1)) == f"{latin1}: stream did not contain valid UTF-8"
    # The text file is read before the image is looked at.
    assert error_de("no-existe.png", "-f", falta) == f"{falta}: No such file or directory (os error 2)"
    assert (
        error_de(str(tmp_path / "no-existe.png"), "-t", "hola")
        == "no se pudo leer la imagen: No such file or directory (os error 2)"
    )
    # A lone hyphen is a file name, never standard input.
    assert (
        error_de("-", "-t", "hola", entrada=Path(CORAZON).read_bytes())
        == "no se pudo leer la imagen: No such file or directory (os error 2)"
    )
    # The image is loaded before the colour list is parsed.
    assert (
        error_de(str(tmp_path / "x.png"), "-t", "a", "--colores", "zz")
        == "no se pudo leer la imagen: No such file or directory (os error 2)"
    )
    assert (
        error_de(CORAZON, "-t", "a", "--colores", "#fff,")
        == "opción inválida: los colores van en hexadecimal: #rgb o #rrggbb"
    )


def test_analizar_no_lee_stdin():
    # Standard input stays open with nothing in it: reading it would hang.
    lectura, escritura = os.pipe()
    try:
        r = correr([ORDEN, "analizar", CORAZON], stdin=lectura, limite=60)
    finally:
        os.close(lectura)
        os.close(escritura)
    assert r.returncode == 0, r.stderr
    informe = r.stdout.decode()
    assert informe.startswith("Silueta a 60 columnas \u00d7 ")
    con_texto_vacio = siluverso_cli("analizar", CORAZON, "-t", "")
    assert con_texto_vacio.stdout == r.stdout
    con_texto = siluverso_cli("analizar", CORAZON, "-t", "hola mundo")
    assert con_texto.stdout.startswith(r.stdout[:-1])
    assert con_texto.stdout != r.stdout


def test_svg_de_un_dibujo(tmp_path):
    ruta = tmp_path / "dibujo.svg"
    r = siluverso_cli(CORAZON, "-t", "hola", "-w", "20", "--svg", str(ruta), "--fondo", "#000")
    assert r.returncode == 0 and r.stderr == b""
    assert r.stdout == f"{ruta}: 1 fotograma(s)\n".encode()
    dibujo = siluverso.dibujar(CORAZON, "hola", ancho=20)
    assert ruta.read_text(encoding="utf-8") == siluverso.a_svg([dibujo], fondo="#000")


def test_svg_de_una_animacion(tmp_path):
    ruta = tmp_path / "anima.svg"
    ruta.write_text("contenido anterior, más largo que nada " * 1000)
    r = siluverso_cli(
        "animar", CORAZON, "-t", "hola ", "-w", "16", "--fotogramas", "3",
        "--svg", str(ruta), "--colores", "#123,#456", "--intervalo", "0.25",
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout == f"{ruta}: 3 fotograma(s)\n".encode()
    fotogramas = siluverso.animar(CORAZON, "hola ", fotogramas=3, ancho=16)
    assert ruta.read_text(encoding="utf-8") == siluverso.a_svg(
        fotogramas, intervalo=0.25, colores=["#123", "#456"]
    )


def test_svg_que_no_se_puede_escribir(tmp_path):
    ruta = str(tmp_path / "no-existe" / "a.svg")
    assert error_de(CORAZON, "-t", "a", "--svg", ruta) == f"{ruta}: No such file or directory (os error 2)"
    assert error_de(CORAZON, "-t", "a", "--svg", str(tmp_path)) == f"{tmp_path}: Is a directory (os error 21)"


def test_animar_con_la_salida_redirigida_da_una_vuelta(tmp_path):
    fotogramas = siluverso.animar(CORAZON, "hola ", fotogramas=3, ancho=12)
    r = siluverso_cli("animar", CORAZON, "-t", "hola ", "-w", "12", "--fotogramas", "3", "--intervalo", "0")
    assert r.returncode == 0 and r.stderr == b""
    assert r.stdout == reproduccion(fotogramas)
    ruta = tmp_path / "salida.bin"
    with open(ruta, "wb") as archivo:
        r = correr(
            [ORDEN, "animar", CORAZON, "-t", "hola ", "-w", "12", "--fotogramas", "3",
             "--intervalo", "0", "--veces", "2"],
            stdout=archivo,
        )
    assert r.returncode == 0
    assert ruta.read_bytes() == reproduccion(fotogramas, veces=2)


def test_animar_veces_cero():
    r = siluverso_cli("animar", CORAZON, "-t", "hola", "--veces", "0")
    assert (r.returncode, r.stdout, r.stderr) == (0, OCULTAR + CIERRE, b"")


def test_intervalo_negativo_sale_como_excepcion():
    r = siluverso_cli("animar", CORAZON, "-t", "hola", "--intervalo", "-1")
    assert r.returncode == 1
    assert r.stdout == b""
    assert r.stderr.decode().rstrip().endswith("ValueError: intervalo debe ser >= 0")


def test_ctrl_c_en_una_terminal_termina_con_cero():
    maestro, esclavo = pty.openpty()
    hijo = abrir(
        [ORDEN, "animar", CORAZON, "-t", "hola ", "-w", "12", "--intervalo", "0.2"],
        stdout=esclavo, stderr=subprocess.PIPE,
    )
    os.close(esclavo)
    try:
        # A terminal and no --veces: it plays on until Ctrl+C.
        leido = leer_hasta(maestro, lambda leido: leido.count(b"\r") >= 3, limite=60)
        antes = time.monotonic()
        hijo.send_signal(signal.SIGINT)
        leido += leer_todo(maestro, limite=30)
        codigo = esperar(hijo)
        tardanza = time.monotonic() - antes
        errores = hijo.stderr.read()
    finally:
        hijo.kill()
        hijo.stderr.close()
        os.close(maestro)
    assert codigo == 0, errores
    assert tardanza < 0.2 + 1.5
    assert leido.startswith(OCULTAR)
    # The terminal turns "\n" into "\r\n" on its way to the reader.
    assert leido.endswith(b"\x1b[0m\x1b[?25h\r\n")


def test_la_salida_cerrada_es_un_oserror():
    lectura, escritura = os.pipe()
    os.close(lectura)
    r = correr([ORDEN, "--help"], stdout=escritura, limite=60)
    os.close(escritura)
    assert r.returncode == 1
    assert r.stderr.decode().rstrip().endswith("OSError: Broken pipe (os error 32)")
    r = correr(f"exec {ORDEN} --help >&-", shell=True, limite=60)
    assert r.returncode == 1
    assert r.stderr.decode().rstrip().endswith("OSError: Bad file descriptor (os error 9)")


def ejecutar(codigo):
    return python(textwrap.dedent(codigo), limite=60)


def test_sys_argv():
    r = ejecutar(
        """
        import sys, siluverso
        sys.argv = ["--help"]
        codigo = siluverso.cli()
        print(type(codigo).__name__, codigo, flush=True)
        sys.argv = ["x", "--help"]
        codigo = siluverso.cli()
        print(type(codigo).__name__, codigo, flush=True)
        """
    )
    # The first element is the program name, whatever it says.
    assert r.stderr.decode() == "siluverso: falta la ruta de la imagen\n" + PISTA
    assert r.stdout.decode() == "int 2\n" + USO + "\nint 0\n"
    r = ejecutar(
        """
        import sys, siluverso
        for argv in (["x", 1], "x --help", 5):
            sys.argv = argv
            try:
                siluverso.cli()
            except TypeError:
                print("TypeError")
        try:
            siluverso.cli(1)
        except TypeError:
            print("TypeError")
        """
    )
    assert r.stdout.decode() == "TypeError\n" * 4


@pytest.mark.parametrize("sin_bufer", [None, "1"])
def test_cli_no_vacia_sys_stdout(sin_bufer):
    r = python(
        "import sys, siluverso; print('antes', end=''); sys.argv = ['s', '--help']; siluverso.cli()",
        env=entorno(PYTHONUNBUFFERED=sin_bufer), limite=60,
    )
    # cli writes to the process's own stream and leaves sys.stdout alone:
    # Python's buffered text comes after, unbuffered text before.
    if sin_bufer:
        assert r.stdout == ("antes" + USO + "\n").encode()
    else:
        assert r.stdout == (USO + "\nantes").encode()


def test_otra_excepcion_de_una_senal_sale_de_cli():
    r = ejecutar(
        f"""
        import os, signal, sys, siluverso
        def alarma(*_):
            raise RuntimeError("alarma")
        signal.signal(signal.SIGALRM, alarma)
        signal.setitimer(signal.ITIMER_REAL, 0.3)
        sys.argv = ["siluverso", "animar", {CORAZON!r}, "-t", "hola ", "-w", "10",
                    "--fotogramas", "2", "--intervalo", "0.05", "--veces", "100000"]
        try:
            siluverso.cli()
        except RuntimeError as e:
            sys.stderr.write(f"RuntimeError: {{e}}")
        """
    )
    assert r.stderr.decode() == "RuntimeError: alarma"
    assert r.stdout.startswith(OCULTAR)
    assert r.stdout.endswith(b"\x1b[K" + CIERRE)
