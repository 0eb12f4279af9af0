#!/usr/bin/env bash
# Installs siluverso and writes a text inside the sample picture.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/scripts/preparar.sh"
cd "$raiz"
.venv/bin/python - <<'PY'
import siluverso
print(siluverso.dibujar("ejemplos/corazon.png",
                        "Escribo tu nombre dentro de un corazón de letras",
                        ancho=48))
PY
