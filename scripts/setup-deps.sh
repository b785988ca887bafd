#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's archive; quick when all is present.
# Usage: scripts/setup-deps.sh [native|windows|windows-sources|screenshot|all]
#   windows-sources: what scripts/build-windows-deps.sh needs to build Qt, JsonCpp and SQLite for
#   mingw-w64 from Debian's source packages (and the archive's deb-src entries it fetches them from).
set -euo pipefail
what=${1:-all}

common=(cmake ninja-build g++ googletest)
native=(qtbase5-dev qtbase5-dev-tools libjsoncpp-dev libsqlite3-dev fonts-dejavu-core xvfb xauth)
# The fonts every Wine prefix of the project gets (tests/wine/session.sh): Wine's own, for Tahoma,
# and Liberation Mono in place of "Courier New". Named here, not left to Wine's Recommends, so the
# Windows build draws the same on every machine.
windows=(g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime
         mingw-w64-x86-64-dev mingw-w64-tools wine wine64 util-linux procps nsis
         fonts-wine fonts-liberation)
windows_sources=(dpkg-dev make perl python3 tcl g++-mingw-w64-x86-64-posix)
screenshot=(xvfb xauth imagemagick xdotool x11-utils)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

# Source packages come from deb-src entries: a copy of each deb entry of Debian's own sources file.
enable_deb_src() {
    local list=/etc/apt/sources.list.d/debian.sources src=/etc/apt/sources.list.d/debian-src.sources
    [ -f "$src" ] && return 1
    [ -f "$list" ] || { echo "No $list to copy the deb-src entries from" >&2; exit 1; }
    sed 's/^Types:.*/Types: deb-src/' "$list" | $SUDO tee "$src" >/dev/null
    echo "Enabled the archive's source entries ($src)"
}

packages=("${common[@]}")
need_src=0
case "$what" in
    native) packages+=("${native[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    windows-sources) packages+=("${windows[@]}" "${windows_sources[@]}"); need_src=1 ;;
    screenshot) packages+=("${screenshot[@]}") ;;
    all) packages+=("${native[@]}" "${windows[@]}" "${windows_sources[@]}")
         need_src=1 ;;
    *) echo "usage: $0 [native|windows|windows-sources|screenshot|all]" >&2; exit 2 ;;
esac

updated=0
if [ $need_src -eq 1 ] && enable_deb_src; then
    $SUDO apt-get update -qq
    updated=1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
[ $updated -eq 1 ] || $SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
