import io

import pytest
from PIL import Image, ImageDraw


def figura(ancho=64, alto=48, modo="RGB"):
    """A dark ellipse on a white background: an opaque picture cut by colour."""
    fondo = {"RGB": (255, 255, 255), "L": 255, "RGBA": (255, 255, 255, 255)}[modo]
    tinta = {"RGB": (20, 40, 160), "L": 0, "RGBA": (20, 40, 160, 255)}[modo]
    imagen = Image.new(modo, (ancho, alto), fondo)
    ImageDraw.Draw(imagen).ellipse((4, 4, ancho - 5, alto - 5), fill=tinta)
    return imagen


def codificar(imagen, formato, **opciones):
    salida = io.BytesIO()
    imagen.save(salida, formato, **opciones)
    return salida.getvalue()


@pytest.fixture
def png(tmp_path):
    """Path (str) of a PNG with a figure."""
    ruta = tmp_path / "figura.png"
    figura().save(ruta)
    return str(ruta)


@pytest.fixture
def png_bytes():
    return codificar(figura(), "PNG")


@pytest.fixture
def inexistente(tmp_path):
    """Path (str) of a file that does not exist."""
    return str(tmp_path / "no-existe.png")


@pytest.fixture
def rect(tmp_path):
    """Path (str) of the 100 x 100 picture with one black block (see
    imagenes.rectangulo): at 10 columns, three rows of 8 letter cells."""
    from imagenes import rectangulo

    ruta = tmp_path / "rectangulo.png"
    rectangulo().save(ruta)
    return str(ruta)
