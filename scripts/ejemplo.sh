#!/usr/bin/env bash
# Installs siluverso and writes a text inside the sample picture with the
# console script.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/scripts/preparar.sh"
cd "$raiz"
.venv/bin/siluverso ejemplos/corazon.png \
  -t "Escribo tu nombre dentro de un corazón de letras" -w 48
