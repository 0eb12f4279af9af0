"""Child processes of the tests.

A child starts with what its test states and nothing of whoever ran the
suite: a fixed environment (only the harness's choice of module is passed
on), every signal at its default and none blocked, a session of its own (no
controlling terminal), an empty working directory, and each standard stream
given (standard input is empty unless the test gives one).

Every wait on a child, a pipe or a terminal has a deadline; a missed one
fails the test with what was read so far."""

import errno
import os
import select
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pytest

RAIZ = Path(__file__).resolve().parents[2]
CORAZON = str(RAIZ / "ejemplos" / "corazon.png")
# The console script installed beside the interpreter that runs the tests.
ORDEN = str(Path(sys.executable).with_name("siluverso"))
PISTA = "(siluverso --help muestra todas las opciones)\n"

# Set by the harness to choose the module under test (the sanitizer run
# loads an instrumented build this way): passed on as they are.
DEL_ARNES = ("PYTHONPATH", "LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")

# A caller may leave any of these ignored (a background job of a
# non-interactive shell ignores SIGINT and SIGQUIT; nohup ignores SIGHUP) or
# blocked; an ignored disposition and the mask survive exec.
SENALES = (
    signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE,
    signal.SIGALRM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGCHLD, signal.SIGXFSZ,
    signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU,
)

_VACIA = tempfile.TemporaryDirectory(prefix="siluverso-hijos-")
VACIA = _VACIA.name  # the working directory of every child: empty


def entorno(**variables):
    """The environment of a child: LANG=C.UTF-8 and a fixed PATH, the
    harness's variables, and the test's own (None leaves one out)."""
    valores = {"PATH": os.defpath, "LANG": "C.UTF-8"}
    valores.update({k: os.environ[k] for k in DEL_ARNES if k in os.environ})
    for nombre, valor in variables.items():
        if valor is None:
            valores.pop(nombre, None)
        else:
            valores[nombre] = valor
    return valores


def _al_empezar(antes):
    def preparar():
        for s in SENALES:
            signal.signal(s, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_SETMASK, ())
        if antes is not None:
            antes()

    return preparar


def _opciones(kw, entorno_dado, antes):
    kw.setdefault("cwd", VACIA)
    kw["env"] = entorno() if entorno_dado is None else entorno_dado
    kw["start_new_session"] = True
    kw["preexec_fn"] = _al_empezar(antes)
    return kw


def correr(args, entrada=b"", limite=120, env=None, antes=None, **kw):
    """Runs a child to its end: a CompletedProcess.  Standard input is
    `entrada` (empty by default) unless `stdin` is given; standard output
    and error are captured unless given."""
    if "stdin" in kw:
        entrada = None
    kw.setdefault("stdout", subprocess.PIPE)
    kw.setdefault("stderr", subprocess.PIPE)
    try:
        return subprocess.run(args, input=entrada, timeout=limite, **_opciones(kw, env, antes))
    except subprocess.TimeoutExpired as e:
        pytest.fail(
            f"{args!r} no terminó en {limite} s; salida: {e.stdout!r}; errores: {e.stderr!r}",
            pytrace=False,
        )


def python(codigo, **kw):
    """Runs `python -c codigo` with the interpreter of the tests."""
    return correr([sys.executable, "-c", codigo], **kw)


def abrir(args, env=None, antes=None, **kw):
    """Starts a child and leaves it running: a Popen.  Standard input is
    empty unless `stdin` is given."""
    kw.setdefault("stdin", subprocess.DEVNULL)
    return subprocess.Popen(args, **_opciones(kw, env, antes))


def comunicar(hijo, entrada=None, limite=30):
    """Popen.communicate with a deadline: (output, errors).  A child that
    does not end in time is killed and the test fails with what it wrote."""
    try:
        return hijo.communicate(entrada, timeout=limite)
    except subprocess.TimeoutExpired:
        hijo.kill()
        salida, errores = hijo.communicate()
        pytest.fail(
            f"{hijo.args!r} no terminó en {limite} s; salida: {salida!r}; errores: {errores!r}",
            pytrace=False,
        )


def esperar(hijo, limite=30):
    """Popen.wait with a deadline: the exit code."""
    try:
        return hijo.wait(timeout=limite)
    except subprocess.TimeoutExpired:
        hijo.kill()
        pytest.fail(f"{hijo.args!r} no terminó en {limite} s", pytrace=False)


def _trozo(fd):
    """One read from `fd`; b"" at its end (a terminal whose other side is
    closed answers EIO)."""
    try:
        return os.read(fd, 65536)
    except OSError as e:
        if e.errno == errno.EIO:
            return b""
        raise


def leer_hasta(fd, marca, limite=10.0):
    """Reads from `fd` until `marca` (bytes, or a test on what was read) is
    there: what was read.  The end of the stream or the deadline first
    fails the test."""
    llego = (lambda leido: marca in leido) if isinstance(marca, bytes) else marca
    leido = b""
    fin = time.monotonic() + limite
    while not llego(leido):
        quedan = fin - time.monotonic()
        if quedan <= 0:
            pytest.fail(f"no llegó {marca!r} en {limite} s; llegó {leido!r}", pytrace=False)
        if select.select([fd], [], [], quedan)[0]:
            trozo = _trozo(fd)
            if not trozo:
                pytest.fail(f"fin de la salida antes de {marca!r}: {leido!r}", pytrace=False)
            leido += trozo
    return leido


def leer_todo(fd, limite=30.0, pausa=0.0):
    """Reads from `fd` to its end: what was read.  `pausa` seconds between
    reads make a slow reader.  The deadline first fails the test."""
    leido = b""
    fin = time.monotonic() + limite
    while True:
        quedan = fin - time.monotonic()
        if quedan <= 0:
            pytest.fail(f"la salida no acabó en {limite} s; llegó {leido!r}", pytrace=False)
        if select.select([fd], [], [], quedan)[0]:
            trozo = _trozo(fd)
            if not trozo:
                return leido
            leido += trozo
            if pausa:
                time.sleep(pausa)
