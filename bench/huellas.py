"""Fingerprints of siluverso's outputs over a set of pictures and options, to
show that a change which only makes it faster leaves every output as it was.

    .venv/bin/python bench/huellas.py grabar DIR     # makes the pictures, records
    .venv/bin/python bench/huellas.py comparar DIR   # runs again, lists what changed

The pictures are made once, into DIR (noise included, so they are kept for
every later comparison); each result (or the exception type and message) is
kept as its length and SHA-256 in DIR/huellas.json.
"""
import hashlib
import json
import os
import sys
import time

from PIL import Image, ImageDraw

import siluverso
from medir import foto  # the bench's own photo-like picture

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATOS = os.path.join(RAIZ, "tests", "datos", "decodificadores")

CORTO = "hola mundo"
LARGO = ("Escribo tu nombre dentro de un corazón de letras, y las letras laten "
         "como late el corazón. ") * 30
VARIADO = "á👍🏽 e\u0301\t\n\r\nni\u00f1o  \u3000fin  "


def hacer_imagenes(carpeta):
    """name -> path of every picture of the set (made when missing)."""
    os.makedirs(carpeta, exist_ok=True)
    hechas = {}

    def guardar(nombre, imagen, **opciones):
        ruta = os.path.join(carpeta, nombre)
        if not os.path.exists(ruta):
            imagen.save(ruta, **opciones)
        hechas[nombre] = ruta

    rgb, mascara = foto(640, 480)
    guardar("foto.jpg", rgb, quality=90)
    guardar("foto.png", rgb)
    guardar("foto.webp", rgb, quality=85)
    guardar("foto.bmp", rgb)
    guardar("foto.gif", rgb.convert("P"))
    guardar("gris.png", rgb.convert("L"))
    guardar("gris16.png", rgb.convert("L").point(lambda v: v * 257, "I").convert("I;16"))
    la = rgb.convert("L")
    la.putalpha(mascara)
    guardar("gris_alfa.png", la)
    alfa = rgb.copy()
    alfa.putalpha(mascara)
    guardar("alfa.png", alfa)
    # Opaque except a band near the bottom: the transparency shows up late.
    tarde = rgb.copy()
    a = Image.new("L", rgb.size, 255)
    ImageDraw.Draw(a).rectangle((0, 470, 639, 475), fill=100)
    tarde.putalpha(a)
    guardar("alfa_tarde.png", tarde)
    aro, _ = foto(500, 500, hueco=True)
    guardar("aro.png", aro)
    pequena, _ = foto(64, 64)
    guardar("pequena.png", pequena)
    guardar("uno.png", Image.new("RGB", (1, 1), (10, 20, 30)))
    fina, _ = foto(1, 50)
    guardar("fina_v.png", fina)
    fina, _ = foto(50, 1)
    guardar("fina_h.png", fina)
    guardar("lisa.png", Image.new("RGB", (80, 60), (40, 90, 200)))
    ancha, _ = foto(3000, 40)
    guardar("ancha.png", ancha)
    alta, _ = foto(40, 3000)
    guardar("alta.png", alta)
    grande, _ = foto(4000, 3000)
    guardar("grande.jpg", grande, quality=90)
    return hechas


DIBUJAR = [
    {},
    {"ancho": 1},
    {"ancho": 7},
    {"ancho": 333},
    {"ancho": 1500},
    {"ancho": "auto"},
    {"ancho": "auto", "color": True},
    {"color": True},
    {"ancho": 7, "color": True},
    {"ancho": 1500, "color": True},
    {"aspecto": 0.3},
    {"aspecto": 1.0, "color": True},
    {"aspecto": 3.7},
    {"umbral": 0},
    {"umbral": 17},
    {"umbral": 128, "color": True},
    {"umbral": 255},
    {"invertir": True},
    {"invertir": True, "color": True, "ancho": "auto"},
    {"huecos": True},
    {"huecos": True, "invertir": True},
    {"suavizar": 1},
    {"suavizar": 3, "color": True},
    {"suavizar": 15, "huecos": True},
    {"suavizar": 400},
    {"desfase": 5},
    {"espacios": "sin", "repetir": False},
    {"espacios": "todos"},
]
TEXTOS = [CORTO, LARGO, VARIADO]

ANIMAR = [
    {"fotogramas": 7},
    {"fotogramas": 24, "latido": 0.3},
    {"fotogramas": 24, "latido": 0.3, "color": True},
    {"latido": 0.95, "paso": 0, "color": True, "ancho": 37},
    {"fotogramas": 12, "latido": 0.5, "paso": 3, "ancho": "auto", "color": True},
    {"fotogramas": 9, "latido": 0.3, "ancho": 333},
    {"fotogramas": 9, "latido": 0.3, "ancho": 1500, "color": True},
    {"fotogramas": 5, "latido": 0.2, "suavizar": 2, "invertir": True, "desfase": 3},
    {"fotogramas": 5, "latido": 0.2, "aspecto": 0.7, "umbral": 60, "huecos": True},
    {"fotogramas": 240, "latido": 0.3, "color": True},
]

ANALIZAR = [
    {},
    {"texto": CORTO},
    {"texto": LARGO},
    {"texto": LARGO, "ancho": "auto"},
    {"texto": CORTO * 900, "ancho": "auto"},
    {"ancho": "auto"},
    {"ancho": 7},
    {"ancho": 5000},
    {"texto": VARIADO, "espacios": "todos", "aspecto": 1.3},
    {"umbral": 30, "invertir": True, "texto": CORTO},
    {"suavizar": 4, "huecos": True, "texto": LARGO, "ancho": "auto"},
]

GRANDES = {"grande.jpg", "ancha.png", "alta.png"}


def casos(imagenes):
    """(name, function) of every case, in a fixed order."""
    lista = []
    for nombre, ruta in sorted(imagenes.items()):
        grande = nombre in GRANDES
        dibujar = DIBUJAR[::4] + [{"ancho": "auto", "color": True}] if grande else DIBUJAR
        for i, op in enumerate(dibujar):
            for j, texto in enumerate(TEXTOS[:1] if grande else TEXTOS):
                lista.append((f"dibujar {nombre} {op} t{j}",
                              lambda r=ruta, t=texto, o=op: siluverso.dibujar(r, t, **o)))
        animar = ANIMAR[:3] if grande else ANIMAR
        for op in animar:
            lista.append((f"animar {nombre} {op}",
                          lambda r=ruta, o=op: siluverso.animar(r, LARGO, **o)))
        for op in ANALIZAR[:5] if grande else ANALIZAR:
            lista.append((f"analizar {nombre} {op}",
                          lambda r=ruta, o=op: siluverso.analizar(r, **o)))
    for carpeta in ("pngsuite", "pillow", "libjpeg-turbo", "libpng-testpngs"):
        base = os.path.join(DATOS, carpeta)
        for nombre in sorted(os.listdir(base)):
            ruta = os.path.join(base, nombre)
            if not os.path.isfile(ruta) or nombre.endswith((".txt", ".md")) or nombre == "README":
                continue
            for op in ({}, {"ancho": "auto", "color": True}, {"color": True, "ancho": 200}):
                lista.append((f"dibujar {carpeta}/{nombre} {op}",
                              lambda r=ruta, o=op: siluverso.dibujar(r, LARGO, **o)))
            lista.append((f"animar {carpeta}/{nombre}",
                          lambda r=ruta: siluverso.animar(r, CORTO, fotogramas=6, latido=0.4,
                                                          color=True, ancho=30)))
            lista.append((f"analizar {carpeta}/{nombre}",
                          lambda r=ruta: siluverso.analizar(r, CORTO * 40, ancho="auto")))
    return lista


def huella(funcion):
    try:
        resultado = funcion()
    except Exception as e:  # the failure itself is part of the output
        resultado = f"{type(e).__name__}: {e}"
    texto = repr(resultado).encode("utf-8", "surrogatepass")
    return [len(texto), hashlib.sha256(texto).hexdigest()]


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("grabar", "comparar"):
        sys.exit(__doc__)
    modo, carpeta = sys.argv[1], sys.argv[2]
    imagenes = hacer_imagenes(os.path.join(carpeta, "imagenes"))
    archivo = os.path.join(carpeta, "huellas.json")
    inicio = time.perf_counter()
    ahora = {nombre: huella(f) for nombre, f in casos(imagenes)}
    segundos = time.perf_counter() - inicio
    if modo == "grabar":
        with open(archivo, "w") as f:
            json.dump(ahora, f, indent=0, sort_keys=True)
        print(f"{len(ahora)} casos grabados en {archivo} ({segundos:.1f} s)")
        return
    with open(archivo) as f:
        antes = json.load(f)
    distintos = [n for n in antes if ahora.get(n) != antes[n]]
    nuevos = [n for n in ahora if n not in antes]
    for n in distintos:
        print("DISTINTO:", n)
    for n in nuevos:
        print("NUEVO:", n)
    print(f"{len(antes) - len(distintos)} de {len(antes)} casos iguales ({segundos:.1f} s)")
    sys.exit(1 if distintos else 0)


if __name__ == "__main__":
    main()
