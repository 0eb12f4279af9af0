"""Writes the seed corpus of every fuzz target into the folder given.

Seeds come from the test data (the decoder files, the grapheme break test),
from the regression inputs once found, and from a few hand-made texts:
argument lists, colours, numbers and frames with ANSI colour codes.  When
the siluverso module can be imported, real drawings of the sample picture
are added as frames.

    python3 fuzz/semillas.py build/fuzz/semillas
"""

import hashlib
import pathlib
import sys

RAIZ = pathlib.Path(__file__).resolve().parent.parent
DATOS = RAIZ / "tests" / "datos"

FORMATOS = {
    ".png": "imagen_png",
    ".apng": "imagen_png",
    ".jpg": "imagen_jpeg",
    ".jpeg": "imagen_jpeg",
    ".gif": "imagen_gif",
    ".webp": "imagen_webp",
    ".bmp": "imagen_bmp",
}

VALORES = [
    "#fff", "  #FFF  ", "#f80", "#0a0B0c", "#ggg", "#12345g", "fff", "#", "", "#ffff",
    "# fff", "#fff,#000", "#fff, #000", "#fff,", ",#fff", "#fff,,#000", "#fff,zz,#000",
    "\u00a0#abc\u3000", "auto", "AUTO", "aUtO", "+80", "080", "0", "-1", " 60", "60px",
    "18446744073709551615", "18446744073709551616", "+", "-", "255", "256", "+7", "007",
    "-0", ".5", "1e1", "5.", "1.5e-3", "-2", "2,5", "nan", "NaN", "-inf", "Infinity",
    "1e39", "-1e39", "3.4028235e38", "3.4028236e38", "1e-46", "1.4e-45", "7e-46",
    "1e-400", "1e309", "4.9e-324", "2.4703282292062327e-324", "0x10", "1_000", "1e", "1e+",
    ".", "+.e1", "0.000000000000000000000000000000000000000000001",
    "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
    "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
    "67624401420053882390021696e-5",
]

ARGUMENTOS = [
    [], ["animar"], ["analizar"], ["dibujar", "gato.png"], ["gato.png", "animar"],
    ["gato.png", "-t"], ["gato.png", "--texto"], ["gato.png", "-t", "--svg"],
    ["gato.png", "-t", "-h"], ["-h", "--nada"], ["--nada", "-h"], ["gato.png", "--ancho=40"],
    ["gato.png", "-tw"], ["", "-"], ["analizar", "gato.png", "--svg", "a.svg", "--paso", "2"],
    ["gato.png", "--svg", "a.svg", "--veces", "2"], ["analizar", "gato.png", "--veces", "2"],
    ["analizar", "gato.png", "--colores", "imagen"],
    ["analizar", "gato.png", "--svg", "a.svg", "--colores", "#fff"], ["--veces", "2"],
    ["gato.png", "-t", "a", "-f", "b"], ["-t", "a", "-f", "b"],
    ["gato.png", "-t", "uno", "-t", "dos", "-w", "10", "-w", "auto"],
    ["gato.png", "--umbral", "+0", "--umbral", "256"],
    ["animar", "gato.png", "--paso", "+3", "--veces", "18446744073709551616"],
    ["animar", "gato.png", "--fotogramas", "0", "--latido", "0.2", "--intervalo", "1e-3"],
    ["gato.png", "--aspecto", ".5", "--aspecto", "NaN", "--aspecto", "2,5"],
    ["gato.png", "--colores", "imagen", "--colores", "#f00,#00f"],
    ["gato.png", "--colores", "ImaGen", "--colores", "imágenes"],
    ["gato.png", "--fondo", "rojo"], ["gato.png", "--tamano", "14", "--fondo", "#123"],
    ["gato.png", "--espacios", "TODOS", "--sin-repetir", "--invertir", "--con-huecos"],
    ["gato.png", "--suavizar", "3", "--desfase", "99999999999999999999"],
    ["animar", "gato.png", "-t", "hola", "--svg", "x.svg", "--intervalo", "-inf"],
]

FOTOGRAMAS = [
    "", "x", "ab\nc", "a b", "x\n\ny", "ab\n", "<&>", "&lt;", "\t\u00a0a",
    "\x1b[38;2;255;0;0mab\x1b[0mc",
    "\x1b[38;2;+1;02;3ma\x1b[38;2;1;2;300mb\x1b[38;2;;2;3mc\x1b[38;2;-3;2;3md",
    "\x1b[38;2;9;9;9ma\x1b[1mb\x1b[00mc\x1b[39md\x1b[38;5;9me\x1b[48;2;1;2;3mf\x1b[mg",
    "\x1b[38;2;9;9;9ma\x1b[Kb\x1b[0Jc\x1b[38;2;1;2;3m", "e\u0301", "e\x1b[0m\u0301",
    "a\x1bb\x1b", "\x1b[", "\x1b[38;2;1;2", "\U0001F1EA\U0001F1F8 \U0001F468\u200d\U0001F469",
    "\u0915\u093f\u0915\u094d\u0937", "\r\n\r", "\x00a\x00",
]


def escribir(carpeta, objetivo, datos):
    destino = carpeta / objetivo
    destino.mkdir(parents=True, exist_ok=True)
    (destino / hashlib.sha1(datos).hexdigest()).write_bytes(datos)


def lineas_de_rupturas():
    """The texts of the grapheme break test, as UTF-8."""
    for linea in (DATOS / "GraphemeBreakTest-16.0.0.txt").read_text(encoding="utf-8").splitlines():
        linea = linea.split("#")[0].strip()
        if not linea:
            continue
        puntos = [p for p in linea.replace("÷", " ").replace("×", " ").split()]
        texto = "".join(chr(int(p, 16)) for p in puntos)
        if all(not 0xD800 <= ord(c) <= 0xDFFF for c in texto):
            yield texto.encode("utf-8")


def dibujos():
    """Frames drawn by the module from the sample picture, when it loads."""
    try:
        import siluverso
    except ImportError:
        return []
    corazon = str(RAIZ / "ejemplos" / "corazon.png")
    hechos = [
        siluverso.dibujar(corazon, "Escribo tu nombre dentro de un corazón", ancho=24),
        siluverso.dibujar(corazon, "hola mundo", ancho=16, color=True),
    ]
    hechos += siluverso.animar(corazon, "te quiero ", ancho=12, latido=0.3, fotogramas=3, color=True)
    return hechos


def codificadas():
    """Small pictures in the layouts the Python tests make with Pillow, when
    Pillow is there: (target, bytes)."""
    try:
        import io

        from PIL import Image, ImageDraw
    except ImportError:
        return []

    def figura(modo, ancho=24, alto=18):
        imagen = Image.new("RGBA", (ancho, alto), (255, 255, 255, 0 if "A" in modo else 255))
        ImageDraw.Draw(imagen).ellipse((2, 2, ancho - 3, alto - 3), fill=(20, 40, 160, 255))
        return imagen.convert(modo)

    def guardar(imagen, formato, **opciones):
        salida = io.BytesIO()
        imagen.save(salida, formato, **opciones)
        return salida.getvalue()

    hechas = []
    for modo in ["1", "L", "LA", "P", "RGB", "RGBA", "I;16"]:
        hechas.append(("imagen_png", guardar(figura(modo), "PNG")))
    hechas.append(("imagen_png", guardar(figura("RGBA"), "PNG", interlace=1)))
    for modo, opciones in [("L", {}), ("RGB", {"progressive": True}), ("CMYK", {}),
                           ("RGB", {"quality": 20, "subsampling": 2})]:
        hechas.append(("imagen_jpeg", guardar(figura(modo), "JPEG", **opciones)))
    marcos = [figura("P"), figura("P", 12, 9)]
    hechas.append(("imagen_gif", guardar(marcos[0], "GIF", interlace=True, transparency=0)))
    hechas.append(("imagen_gif", guardar(marcos[0], "GIF", save_all=True,
                                         append_images=marcos[1:], duration=50)))
    for modo, opciones in [("RGB", {}), ("RGBA", {}), ("RGB", {"lossless": True}),
                           ("RGBA", {"lossless": True})]:
        hechas.append(("imagen_webp", guardar(figura(modo), "WEBP", **opciones)))
    hechas.append(("imagen_webp", guardar(figura("RGBA"), "WEBP", save_all=True,
                                          append_images=[figura("RGBA", 24, 18)], duration=50)))
    for modo in ["1", "L", "P", "RGB", "RGBA"]:
        hechas.append(("imagen_bmp", guardar(figura(modo), "BMP")))
    return hechas


def main():
    carpeta = pathlib.Path(sys.argv[1])
    for ruta in sorted((DATOS / "decodificadores").rglob("*")):
        objetivo = FORMATOS.get(ruta.suffix.lower())
        if ruta.is_file() and objetivo:
            datos = ruta.read_bytes()
            escribir(carpeta, objetivo, datos)
            escribir(carpeta, "imagen_firma", datos)
    for objetivo, datos in codificadas():
        escribir(carpeta, objetivo, datos)
        escribir(carpeta, "imagen_firma", datos)
    muestra = (RAIZ / "ejemplos" / "corazon.png").read_bytes()
    escribir(carpeta, "imagen_png", muestra)
    escribir(carpeta, "imagen_firma", muestra)

    for ajustes, texto in enumerate(lineas_de_rupturas()):
        escribir(carpeta, "letras", bytes([ajustes % 8]) + texto)
    for i, texto in enumerate(["  hola \t mundo\n", "a\r\nb", "a\n\n", "a \n", "\nhola", "a\r",
                               "a\n\r", "   ", "\u00a0", "ab", "e \u0301", "\u3000x\u2028y"]):
        for ajustes in range(8):
            escribir(carpeta, "letras", bytes([ajustes]) + texto.encode())

    for valor in VALORES:
        escribir(carpeta, "valores", valor.encode())
    for lista in ARGUMENTOS:
        escribir(carpeta, "argumentos", "\0".join(lista).encode())

    fotogramas = [f.encode() for f in FOTOGRAMAS + dibujos()]
    for i, f in enumerate(fotogramas):
        escribir(carpeta, "ansi", bytes([i % 5]) + bytes(range(40, 52)) + f)
        escribir(carpeta, "svg", bytes([0x10 * (i % 16) + 0, 0x12, 2, 1 + i % 5]) + f)
    escribir(carpeta, "svg", bytes([0xA1, 0x12, 2, 3]) + b"".join(fotogramas))

    # Every input that once failed is a seed as well.
    for ruta in sorted((DATOS / "regresion").glob("*/*")):
        if ruta.is_file():
            escribir(carpeta, ruta.parent.name, ruta.read_bytes())


if __name__ == "__main__":
    main()
