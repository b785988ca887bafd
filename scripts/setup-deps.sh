#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's archive; quick when all is present.
# Usage: scripts/setup-deps.sh [native|windows|screenshot|all]
set -euo pipefail
what=${1:-all}

common=(cmake ninja-build g++ googletest)
native=(qtbase5-dev qtbase5-dev-tools libjsoncpp-dev libsqlite3-dev fonts-dejavu-core xvfb xauth)
windows=(g++-mingw-w64-x86-64 mingw-w64-tools wine wine64 util-linux procps)
screenshot=(xvfb xauth imagemagick x11-utils)

packages=("${common[@]}")
case "$what" in
    native) packages+=("${native[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    screenshot) packages+=("${screenshot[@]}") ;;
    all) packages+=("${native[@]}" "${windows[@]}") ;;
    *) echo "usage: $0 [native|windows|screenshot|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
