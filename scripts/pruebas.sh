#!/usr/bin/env bash
# Installs what is needed, then runs every test: the C++ unit tests (ctest)
# and the Python tests of the installed module and command line (pytest).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/scripts/preparar.sh"
cd "$raiz"
cmake -S . -B build/pruebas -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSILUVERSO_TESTS=ON -DSILUVERSO_PYTHON=OFF >/dev/null
cmake --build build/pruebas
ctest --test-dir build/pruebas --output-on-failure -j "$(nproc)" | tail -n 3
.venv/bin/python -m pytest -q tests/python
# Both suites once more, under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/saneadores.sh
