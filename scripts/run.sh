#!/usr/bin/env bash
# The main job: builds tillo_t with the emulated register and starts it on the desktop.
# Without a desktop (no DISPLAY) it runs tillo_t on a virtual 1366x768 screen, the commonest screen
# of cash-desk PCs, and saves a screenshot of its window to build/native/tillo_t-screen.png instead.
# TILLO_T_DISPLAY picks the first virtual display number to try (default 47).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh native

cmake --preset native >/dev/null
cmake --build --preset native --target tillo_t

app=build/native/bin/tillo_t
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$app"
fi

command -v import >/dev/null && command -v xwininfo >/dev/null || scripts/setup-deps.sh screenshot
shot=build/native/tillo_t-screen.png
echo "No desktop found: running tillo_t on a virtual 1366x768 screen and saving $shot"
xvfb-run -a -n "${TILLO_T_DISPLAY:-47}" -s "-screen 0 1366x768x24" bash -c '
    "$1" & app=$!
    trap "kill $app 2>/dev/null; wait $app 2>/dev/null || true" EXIT
    title="tillo_t (10.4.2)"
    for _ in $(seq 100); do
        xwininfo -name "$title" >/dev/null 2>&1 && break
        sleep 0.2
    done
    window=$(xwininfo -name "$title" | sed -n "s/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p")
    [ -n "$window" ] || { echo "tillo_t showed no window" >&2; exit 1; }
    sleep 2 # first paint
    import -window "$window" "$2"' _ "$app" "$shot"
echo "Saved $shot"
