#!/usr/bin/env bash
# Installs what building and testing siluverso needs: Debian packages (only
# the missing ones), a virtual environment in .venv with the Python test
# tools, and the package itself built from this checkout.  Safe to run again.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"

paquetes=(g++ cmake ninja-build pkg-config python3-dev python3-venv
          libpng-dev libjpeg62-turbo-dev libgif-dev libwebp-dev libgtest-dev)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if ((${#faltan[@]})); then
  como=()
  if [ "$(id -u)" -ne 0 ]; then como=(sudo); fi
  echo "instalando: ${faltan[*]}"
  "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
fi

python=${PYTHON:-python3}
if [ ! -x .venv/bin/python ] || ! .venv/bin/python -c 'import sys' 2>/dev/null; then
  rm -rf .venv
  "$python" -m venv .venv
fi
.venv/bin/python -m pip install -q --disable-pip-version-check \
  "scikit-build-core>=0.8" pytest pillow hypothesis
.venv/bin/python -m pip install -q --disable-pip-version-check --no-build-isolation .
