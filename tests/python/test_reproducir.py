"""The terminal player, run in child processes whose standard output is a
pipe or a file, byte for byte."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

from hijos import abrir, comunicar, correr, leer_hasta, python

OCULTAR = b"\x1b[?25l"
CIERRE = b"\x1b[0m\x1b[?25h\n"


# Children keep Python's own buffering of sys.stdout (their environment has
# no PYTHONUNBUFFERED), so that the order of its output and the player's
# shows whether sys.stdout was flushed.
def ejecutar(codigo, **kw):
    return python(textwrap.dedent(codigo), limite=60, **kw)


def reproducir(*args, **kwargs):
    """Plays in a child and returns (stdout bytes, stderr text)."""
    r = ejecutar(
        f"""
        import siluverso
        r = siluverso.reproducir(*{args!r}, **{kwargs!r})
        assert r is None
        """
    )
    assert r.returncode == 0, r.stderr.decode()
    return r.stdout, r.stderr.decode()


def test_dos_fotogramas_de_alturas_distintas():
    salida, _ = reproducir(["ab", "c\nd"], intervalo=0, veces=1)
    assert salida == (
        OCULTAR + b"ab\x1b[K\n\x1b[K" + b"\r\x1b[1Ac\x1b[K\nd\x1b[K" + CIERRE
    )


def test_rebobinado_de_fotogramas_de_una_y_tres_lineas():
    salida, _ = reproducir(["x", "1\n2\n3"], intervalo=0, veces=1)
    assert salida == (
        OCULTAR
        + b"x\x1b[K\n\x1b[K\n\x1b[K"
        + b"\r\x1b[2A1\x1b[K\n2\x1b[K\n3\x1b[K"
        + CIERRE
    )


@pytest.mark.parametrize(
    "fotogramas, veces",
    [(["a", "b"], 0), ([], 0), ([], 1), ([], 7), ([], None)],
)
def test_nada_que_mostrar(fotogramas, veces):
    # An empty list without `veces` ends at once too: nothing can be shown.
    salida, _ = reproducir(fotogramas, intervalo=0, veces=veces)
    assert salida == OCULTAR + CIERRE


def test_dos_pasadas_de_tres_fotogramas():
    salida, _ = reproducir(["a", "b", "c"], intervalo=0, veces=2)
    assert salida == OCULTAR + b"a\x1b[K\rb\x1b[K\rc\x1b[K\ra\x1b[K\rb\x1b[K\rc\x1b[K" + CIERRE


def test_un_str_es_un_fotograma():
    salida, _ = reproducir("a\nb", intervalo=0, veces=1)
    assert salida == OCULTAR + b"a\x1b[K\nb\x1b[K" + CIERRE


def test_codigos_de_color_sin_cambio():
    rojo = "\x1b[38;2;255;0;0mab\x1b[0m"
    for colores in (None, []):
        salida, _ = reproducir([rojo, "c\nd"], intervalo=0, veces=1, colores=colores)
        assert salida == (
            OCULTAR
            + rojo.encode()
            + b"\x1b[K\n\x1b[K"
            + b"\r\x1b[1Ac\x1b[K\nd\x1b[K"
            + CIERRE
        )


def test_degradado():
    salida, _ = reproducir(["abc", "x\ny"], intervalo=0, veces=1, colores=["#f00", "#0000ff"])
    rojo = b"\x1b[38;2;255;0;0m"
    assert salida == (
        OCULTAR
        + rojo
        + b"a\x1b[38;2;128;0;128mb\x1b[38;2;0;0;255mc\x1b[0m\x1b[K\n\x1b[K"
        + b"\r\x1b[1A"
        + rojo
        + b"x\x1b[0m\x1b[K\n"
        + rojo
        + b"y\x1b[0m\x1b[K"
        + CIERRE
    )


def test_a_un_archivo_los_mismos_bytes(tmp_path):
    ruta = tmp_path / "salida.bin"
    with open(ruta, "wb") as archivo:
        r = correr(
            [sys.executable, "-c", "import siluverso; siluverso.reproducir(['a', 'b'], 0, 2)"],
            stdout=archivo,
            limite=60,
        )
    assert r.returncode == 0
    assert ruta.read_bytes() == OCULTAR + b"a\x1b[K\rb\x1b[K\ra\x1b[K\rb\x1b[K" + CIERRE


def test_vacia_sys_stdout_antes_de_reproducir():
    r = ejecutar(
        """
        import siluverso
        print("antes", end="")
        siluverso.reproducir(["a"], intervalo=0, veces=1)
        """
    )
    assert r.stdout == b"antes" + OCULTAR + b"a\x1b[K" + CIERRE


@pytest.mark.parametrize("intervalo", ["-0.5", "float('inf')", "float('-inf')", "float('nan')"])
def test_intervalo_rechazado_despues_de_vaciar(intervalo):
    r = ejecutar(
        f"""
        import os, siluverso
        print("antes", end="")
        try:
            siluverso.reproducir(["a"], intervalo={intervalo}, veces=1)
        except ValueError as e:
            os.write(1, ("|" + str(e)).encode())
        """
    )
    # sys.stdout was flushed first; the player wrote nothing.
    assert r.stdout == "antes|intervalo debe ser >= 0".encode()


@pytest.mark.parametrize("intervalo", [0, -0.0, 5e-324])
def test_intervalos_sin_pausa(intervalo):
    salida, _ = reproducir(["a"], intervalo=intervalo, veces=3)
    assert salida == OCULTAR + b"a\x1b[K\ra\x1b[K\ra\x1b[K" + CIERRE


def test_color_malo_antes_de_vaciar():
    r = ejecutar(
        """
        import os, siluverso
        print("despues", end="")
        try:
            siluverso.reproducir(["a"], veces=1, colores=["#fff", "rojo"])
        except ValueError as e:
            os.write(1, (str(e) + "|").encode())
        """
    )
    # Refused before sys.stdout.flush(): the pending print comes out at exit.
    assert r.stdout == "opción inválida: los colores van en hexadecimal: #rgb o #rrggbb|despues".encode()


def test_duerme_cada_fotograma():
    antes = time.monotonic()
    salida, _ = reproducir(["a", "b"], intervalo=0.3, veces=1)
    assert time.monotonic() - antes >= 0.6
    assert salida == OCULTAR + b"a\x1b[K\rb\x1b[K" + CIERRE


INTERRUMPIBLE = """
import sys, siluverso
try:
    siluverso.reproducir(["a", "b"], intervalo={intervalo})
except KeyboardInterrupt:
    sys.stderr.write("KeyboardInterrupt")
"""


@pytest.mark.parametrize(
    "intervalo, limite",
    [
        ("0.3", 0.3 + 1.0),
        # Longer than any sleep the clock takes: still ended by Ctrl+C.
        ("1e300", 1.0 + 1.5),
        ("2.0 ** 64", 1.0 + 1.5),
    ],
)
def test_ctrl_c_restaura_la_terminal(intervalo, limite):
    hijo = abrir(
        [sys.executable, "-c", INTERRUMPIBLE.format(intervalo=intervalo)],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
    )
    try:
        leido = leer_hasta(hijo.stdout.fileno(), b"a\x1b[K")
        antes = time.monotonic()
        hijo.send_signal(signal.SIGINT)
        resto, error = comunicar(hijo)
        tardanza = time.monotonic() - antes
    finally:
        hijo.kill()
    salida = leido + resto
    assert error.decode() == "KeyboardInterrupt"
    assert hijo.returncode == 0
    assert salida.startswith(OCULTAR + b"a\x1b[K")
    assert salida.endswith(b"\x1b[K" + CIERRE)
    assert tardanza < limite


def test_una_tuberia_cerrada_da_oserror():
    lectura, escritura = os.pipe()
    hijo = abrir(
        [
            sys.executable,
            "-c",
            textwrap.dedent(
                """
                import sys, siluverso
                try:
                    siluverso.reproducir(["a\\nb", "c"], intervalo=0.01)
                except OSError as e:
                    sys.stderr.write(f"{type(e).__name__}|{e.args!r}|{e.errno!r}")
                """
            ),
        ],
        stdout=escritura,
        stderr=subprocess.PIPE,
    )
    os.close(escritura)
    try:
        leer_hasta(lectura, b"\x1b[K")
        os.close(lectura)
        _, error = comunicar(hijo)
    finally:
        hijo.kill()
    assert hijo.returncode == 0
    assert error.decode() == "OSError|('Broken pipe (os error 32)',)|None"
