"""Times siluverso against the floor of every call, decoding the picture.

    .venv/bin/python bench/medir.py [--veces N] [--casos 1234576]

Makes its own pictures in a temporary folder (a 4000 x 3000 photo-like JPEG
and PNG with a figure on a plain background, a 4000 x 3000 PNG with alpha, a
64 x 64 PNG) and prints one line per case: the median seconds of siluverso,
the median seconds of the floor (Pillow decoding the same file to pixels in
the same process, timed in turn with each run) and their ratio.  Then the
peak memory of the drawing, measured in a child process (its VmHWM), and
the console script as a whole process next to jp2a and chafa when they are
installed.
"""
import argparse
import io
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import siluverso

TEXTO = ("Escribo tu nombre dentro de un corazón de letras, y las letras laten "
         "como late el corazón. ")
TEXTO_LARGO = TEXTO * 16  # about 1400 letters: the automatic width lands near 90 columns


def forma(ancho, alto, hueco=False):
    """A heart-like figure with a soft edge (and a hole in it), as an L mask."""
    m = Image.new("L", (ancho, alto), 0)
    d = ImageDraw.Draw(m)
    w, h = ancho, alto
    d.ellipse((w * 0.18, h * 0.12, w * 0.52, h * 0.58), fill=255)
    d.ellipse((w * 0.48, h * 0.12, w * 0.82, h * 0.58), fill=255)
    d.polygon([(w * 0.2, h * 0.42), (w * 0.8, h * 0.42), (w * 0.5, h * 0.9)], fill=255)
    if hueco:
        d.ellipse((w * 0.42, h * 0.32, w * 0.58, h * 0.52), fill=0)
    return m.filter(ImageFilter.GaussianBlur(max(1, min(w, h) // 300)))


def foto(ancho, alto, hueco=False):
    """A plain background with sensor-like noise, and a shaded, textured figure;
    gives the picture and the figure's mask."""
    ruido = Image.effect_noise((ancho, alto), 5)
    fondo = Image.merge("RGB", [ruido.point(lambda v, b=b: v - 128 + b) for b in (236, 230, 218)])
    grad = Image.radial_gradient("L").resize((ancho, alto))
    textura = Image.effect_noise((ancho, alto), 20).filter(ImageFilter.GaussianBlur(1))
    canales = [ImageChops.add(grad.point(f), textura, 1.0, -128)
               for f in (lambda v: 225 - v // 2, lambda v: 50 + v // 3, lambda v: 80 + v // 4)]
    mascara = forma(ancho, alto, hueco)
    return Image.composite(Image.merge("RGB", canales), fondo, mascara), mascara


def hacer_imagenes(carpeta):
    rgb, mascara = foto(4000, 3000)
    rutas = {"jpg": os.path.join(carpeta, "foto.jpg"), "png": os.path.join(carpeta, "foto.png"),
             "alfa": os.path.join(carpeta, "alfa.png"),
             "mini": os.path.join(carpeta, "mini.png")}
    rgb.save(rutas["jpg"], quality=90)
    rgb.save(rutas["png"])
    alfa = rgb.copy()
    alfa.putalpha(mascara)
    alfa.save(rutas["alfa"])
    rgb.resize((64, 64), Image.LANCZOS).save(rutas["mini"])
    return rutas


def decodificar(ruta):
    with Image.open(ruta) as imagen:
        imagen.load()


def cronometrar(f):
    inicio = time.perf_counter()
    f()
    return time.perf_counter() - inicio


def en_turnos(caso, suelo, veces):
    """Medians of `caso` and `suelo`, run in turn so that both see the same load."""
    caso()  # warm the caches and the allocator once
    suelo()
    t_caso, t_suelo = [], []
    for _ in range(veces):
        t_suelo.append(cronometrar(suelo))
        t_caso.append(cronometrar(caso))
    return statistics.median(t_caso), statistics.median(t_suelo)


def linea(nombre, caso, suelo):
    print(f"{nombre:<42} {caso:10.5f} s {suelo:10.5f} s {caso / suelo:6.2f} x", flush=True)


def pico_de_memoria(codigo):
    """Peak resident memory, in bytes, of a fresh interpreter running `codigo`."""
    # VmHWM of the child's own memory map: ru_maxrss would also count what
    # the parent held when it forked.
    programa = ("import siluverso\n" + codigo + "\n"
                "print([l for l in open('/proc/self/status') if l.startswith('VmHWM')][0])")
    salida = subprocess.run([sys.executable, "-c", programa], capture_output=True, text=True,
                            check=True).stdout
    return int(salida.split()[-2]) * 1024


def procesos(ordenes, veces):
    """Median wall time of each whole process (None when it cannot run), the
    processes run in turn so that all of them see the same load."""
    ordenes = dict(ordenes)
    for nombre, orden in list(ordenes.items()):
        try:
            if subprocess.run(orden, capture_output=True).returncode != 0:
                ordenes[nombre] = None
        except OSError:
            ordenes[nombre] = None
    tiempos = {nombre: [] for nombre, orden in ordenes.items() if orden}
    for _ in range(veces):
        for nombre in tiempos:
            inicio = time.perf_counter()
            subprocess.run(ordenes[nombre], capture_output=True)
            tiempos[nombre].append(time.perf_counter() - inicio)
    return {nombre: statistics.median(tiempos[nombre]) if nombre in tiempos else None
            for nombre in ordenes}


def main():
    argumentos = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argumentos.add_argument("--veces", type=int, default=7, help="runs per case (7)")
    argumentos.add_argument("--casos", default="1234576",
                            help="the cases to run, 7 standing for the memory (all)")
    leidos = argumentos.parse_args()
    veces, casos = leidos.veces, leidos.casos

    carpeta = tempfile.mkdtemp(prefix="siluverso-medir-")
    try:
        rutas = hacer_imagenes(carpeta)
        print(f"{'caso':<42} {'siluverso':>12} {'suelo':>12} {'razón':>8}")
        medir_casos(rutas, veces, casos)
    finally:
        shutil.rmtree(carpeta, ignore_errors=True)


def medir_casos(rutas, veces, casos):
    if "1" in casos:
        for clave in ("jpg", "png", "alfa"):
            ruta = rutas[clave]
            linea(f"1. dibujar 60 col ({clave})",
                  *en_turnos(lambda: siluverso.dibujar(ruta, TEXTO), lambda: decodificar(ruta),
                             veces))
    if "2" in casos:
        for clave in ("jpg", "png"):
            ruta = rutas[clave]
            linea(f"2. dibujar auto+color ({clave})",
                  *en_turnos(lambda: siluverso.dibujar(ruta, TEXTO_LARGO, ancho="auto",
                                                       color=True),
                             lambda: decodificar(ruta), veces))
    if "3" in casos:
        for clave in ("jpg", "png"):
            ruta = rutas[clave]
            linea(f"3. analizar con texto ({clave})",
                  *en_turnos(lambda: siluverso.analizar(ruta, TEXTO_LARGO),
                             lambda: decodificar(ruta), veces))
    if "4" in casos:
        ruta = rutas["jpg"]
        for latido in (0.3, 0.0):
            linea(f"4. animar 240 fotogramas latido={latido} (jpg)",
                  *en_turnos(lambda: siluverso.animar(ruta, TEXTO, fotogramas=240,
                                                      latido=latido),
                             lambda: decodificar(ruta), veces))
    if "5" in casos:
        with open(rutas["mini"], "rb") as f:
            datos = f.read()
        llamadas = 500
        caso, suelo = en_turnos(
            lambda: [siluverso.dibujar(datos, TEXTO) for _ in range(llamadas)],
            lambda: [Image.open(io.BytesIO(datos)).load() for _ in range(llamadas)], veces)
        linea("5. dibujar 64x64 en bytes (por llamada)", caso / llamadas, suelo / llamadas)
        print(f"   {llamadas / caso:.0f} llamadas/s; Pillow decodifica {llamadas / suelo:.0f}/s")

    if "7" in casos:
        pixeles = 4000 * 3000
        limite = 14 * pixeles + 64 * 2**20
        print("\nmemoria: pico del proceso "
              f"(límite 14 B/píxel + 64 MiB = {limite / 2**20:.0f} MiB)")

        def memoria(nombre, codigo):
            pico = pico_de_memoria(codigo)
            print(f"   {nombre:<39} {pico / 2**20:7.1f} MiB  ({pico / pixeles:5.2f} B/píxel)")

        memoria("intérprete con siluverso importado", "")
        for clave in ("jpg", "png", "alfa"):
            memoria(f"1. dibujar 60 col ({clave})",
                    f"siluverso.dibujar({rutas[clave]!r}, {TEXTO!r})")
        memoria("2. dibujar auto+color (jpg)",
                f"siluverso.dibujar({rutas['jpg']!r}, {TEXTO_LARGO!r}, ancho='auto', color=True)")

    if "6" in casos:
        print("\n6. orden de consola, proceso entero, 60 columnas")
        script = shutil.which("siluverso", path=os.path.dirname(sys.executable)) or "siluverso"
        for clave in ("jpg", "png"):
            ruta = rutas[clave]
            tiempos = procesos({
                "siluverso": [script, ruta, "-t", TEXTO],
                "jp2a": ["jp2a", "--width=60", ruta],
                "chafa": ["chafa", "--size=60", ruta],
            }, 2 * veces + 1)
            for nombre, t in tiempos.items():
                texto = f"{t:9.4f} s" if t is not None else (
                    "no disponible" if nombre == "siluverso" else "no instalado")
                if t is not None and nombre != "siluverso" and tiempos["siluverso"]:
                    texto += f"   siluverso/{nombre} {tiempos['siluverso'] / t:5.2f} x"
                print(f"   {nombre:<10} ({clave:<3}) {texto}")


if __name__ == "__main__":
    main()
