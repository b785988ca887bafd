#!/usr/bin/env bash
# The main job: builds tillo_t with the emulated register and starts it on the desktop.
# Without a desktop (no DISPLAY) it runs tillo_t on a virtual screen for a few seconds and saves
# a screenshot to build/native/tillo_t-screen.png instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh native

cmake --preset native >/dev/null
cmake --build --preset native --target tillo_t

app=build/native/bin/tillo_t
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$app"
fi

command -v import >/dev/null || scripts/setup-deps.sh screenshot
shot=build/native/tillo_t-screen.png
echo "No desktop found: running tillo_t on a virtual screen and saving $shot"
xvfb-run -a -s "-screen 0 1400x1000x24" bash -c '
    "$1" & app=$!
    sleep 4
    import -window root "$2"
    kill $app; wait $app 2>/dev/null || true' _ "$app" "$shot"
echo "Saved $shot"
