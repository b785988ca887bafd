#!/usr/bin/env bash
# Builds everything and runs every test: the host build (tillo_t, the emulated tillo10) with its
# QtTest suites, then the Windows build (Rendak-svc and its tools, tillo_t.exe and tillo10.dll)
# with all its tests under Wine. Qt, JsonCpp and SQLite for Windows come from the machine's cache
# and are built there first when missing (scripts/build-windows-deps.sh, ~20-40 min once).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
phase() { printf '\n== %s (at %d s)\n' "$*" $((SECONDS - started)); }

scripts/setup-deps.sh all
phase "Windows libraries from Debian's sources"
scripts/build-windows-deps.sh

phase "Host build and tests"
export QT_QPA_PLATFORM=offscreen
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

phase "Windows build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
phase "All done"
