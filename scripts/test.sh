#!/usr/bin/env bash
# Builds everything and runs every test: the host build (tillo_t, the emulated tillo10) with its
# QtTest suites, then the Windows build (Rendak-svc and its tools) with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh all

export QT_QPA_PLATFORM=offscreen
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
