#!/usr/bin/env bash
# Tries the README's two commands the way a new user meets them: a fresh
# Debian 12 root (debootstrap, minbase with only git and python3 added), a
# clean clone of this repository's main branch, and each command run with
# `env -i` (no variable of the caller's but HOME, PATH, TERM and LANG).
#
#   bash scripts/ejemplo.sh                 twice (the second run must work too)
#   bash scripts/pruebas.sh                 clean environment
#   bash scripts/pruebas.sh                 with PYTHONUNBUFFERED=1 PYTHONDONTWRITEBYTECODE=1
#   bash scripts/pruebas.sh                 started in the background by a
#                                           non-interactive shell: SIGINT ignored
#   bash scripts/pruebas.sh                 as an ordinary user, on a clone of its own
#
# Needs root (debootstrap, chroot, mounts) and network access to Debian's
# mirrors and PyPI.  The host's apt sources, apt network settings, pip
# settings and certificate bundle are copied into the root so that packages
# can be fetched where the network needs them.  Not part of CI: it takes
# about half an hour.  Prints the time of each run; logs go to
# CARPETA/registros.
#
#   bash scripts/maquina_limpia.sh [CARPETA]     (default /var/tmp/siluverso-debian12)
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
destino="$(realpath -m "${1:-/var/tmp/siluverso-debian12}")"
espejo="${ESPEJO:-http://deb.debian.org/debian}"
rama="${RAMA:-main}"

if [ "$(id -u)" -ne 0 ]; then
  echo "maquina_limpia: hace falta ser root" >&2
  exit 2
fi
case "$destino" in
  / | /var | /var/tmp | /tmp | /root | /home) echo "maquina_limpia: carpeta peligrosa: $destino" >&2; exit 2 ;;
esac
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
fi

montajes() { awk -v d="$destino/" 'index($2, d) == 1 { print $2 }' /proc/mounts | sort -r; }
desmontar() {
  local m
  for m in $(montajes); do umount -l "$m" 2>/dev/null || true; done
}
trap desmontar EXIT

# A fresh root every time.  Nothing is removed while anything is mounted
# inside it, and the removal never leaves its file system.
desmontar
if [ -n "$(montajes)" ]; then
  echo "maquina_limpia: siguen montados: $(montajes)" >&2
  exit 1
fi
rm -rf --one-file-system "$destino"
mkdir -p "$destino"
echo "debootstrap bookworm en $destino ..."
debootstrap --variant=minbase --include=git,python3 bookworm "$destino" "$espejo" \
  >"$destino.debootstrap.log" 2>&1 || { tail -n 30 "$destino.debootstrap.log"; exit 1; }
mkdir -p "$destino/registros"
mv "$destino.debootstrap.log" "$destino/registros/debootstrap.log"

# What the network here needs: the host's package sources and the apt
# settings that only speak of fetching, its name servers, and pip's
# certificate bundle (a proxy may sign with a certificate of its own).
cp -L /etc/resolv.conf "$destino/etc/resolv.conf"
if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null || [ -s /etc/apt/sources.list ]; then
  rm -f "$destino/etc/apt/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && cp "$f" "$destino$f"
  done
fi
for f in /etc/apt/apt.conf.d/*; do
  if grep -q '^Acquire::' "$f" && ! grep -qi 'invoke' "$f"; then cp "$f" "$destino$f"; fi
done
certificados="$(python3 -c 'import ssl; print(ssl.get_default_verify_paths().cafile or "")' 2>/dev/null || true)"
if [ -n "$certificados" ] && [ -f "$certificados" ]; then
  cp -L "$certificados" "$destino/etc/pip-certificados.pem"
  printf '[global]\ncert = /etc/pip-certificados.pem\n' >"$destino/etc/pip.conf"
fi

mount -t proc proc "$destino/proc"
mount --bind /dev "$destino/dev"
mount --bind /dev/pts "$destino/dev/pts"
mount -t tmpfs tmpfs "$destino/tmp"

# Clean clones of main: one for root, one for the ordinary user.
chroot "$destino" useradd -m -s /bin/bash prueba
git clone -q --branch "$rama" "$raiz" "$destino/root/proj"
git clone -q --branch "$rama" "$raiz" "$destino/home/prueba/proj"
chroot "$destino" chown -R prueba:prueba /home/prueba/proj

resumen=()
fallos=0
# ejecutar NOMBRE USUARIO ORDEN: runs ORDEN with bash in the root, as
# USUARIO, with nothing of this shell's environment.
ejecutar() {
  local nombre=$1 usuario=$2 orden=$3 casa=/root inicio fin codigo=0
  [ "$usuario" = root ] || casa=/home/$usuario
  echo "== $nombre"
  inicio=$(date +%s)
  chroot --userspec="$usuario:$usuario" "$destino" \
    env -i HOME="$casa" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=xterm LANG=C.UTF-8 bash -lc "cd $casa/proj && $orden" \
    >"$destino/registros/$nombre.log" 2>&1 </dev/null || codigo=$?
  fin=$(date +%s)
  tail -n 4 "$destino/registros/$nombre.log"
  if [ "$codigo" -ne 0 ]; then
    fallos=$((fallos + 1))
    echo "   FALLA (código $codigo): $destino/registros/$nombre.log"
  fi
  resumen+=("$(printf '%-28s %5d s   %s' "$nombre" $((fin - inicio)) "$([ "$codigo" -eq 0 ] && echo bien || echo "FALLA $codigo")")")
}

ejecutar ejemplo root 'bash scripts/ejemplo.sh'
ejecutar ejemplo-otra-vez root 'bash scripts/ejemplo.sh'
ejecutar pruebas root 'bash scripts/pruebas.sh'
ejecutar pruebas-sin-bufer root 'PYTHONUNBUFFERED=1 PYTHONDONTWRITEBYTECODE=1 bash scripts/pruebas.sh'
# A non-interactive shell starts a background job with SIGINT and SIGQUIT
# ignored, as many CI runners and nohup do; the job inherits that.
ejecutar pruebas-sigint-ignorada root 'bash scripts/pruebas.sh & wait $!'
ejecutar pruebas-usuario prueba 'bash scripts/pruebas.sh'

echo
printf '%s\n' "${resumen[@]}"
exit $((fallos > 0))
