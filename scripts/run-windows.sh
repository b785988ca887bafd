#!/usr/bin/env bash
# tillo_t.exe, the Windows build, under Wine with the emulated register.
# Builds the windows preset's tillo_t, copies the folder it runs from (tillo_t.exe, tillo10.dll,
# the Qt and runtime DLLs, platforms/qwindows.dll and the other plugins) to
# C:\Program Files\Rendak tillo_t in a prefix of its own (build/windows/wine/run/prefix) and
# starts it there.
#
# Usage: scripts/run-windows.sh                  on the desktop (DISPLAY set)
#        scripts/run-windows.sh --screenshot FILE
#   With --screenshot, or without a desktop, it runs on a virtual screen (Xvfb :61, or the display
#   in RENDAK_XVFB_DISPLAY), checks "Включено", runs the device information query ("Информация о
#   ККТ", then "Прочитать"), saves the window's picture to FILE (build/windows/tillo_t-wine.png by
#   default), and ends the program and the Wine session.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
cd "$root"

shot=""
if [ "${1:-}" = "--screenshot" ]; then
    shot=${2:?usage: $0 [--screenshot FILE]}
elif [ -z "${DISPLAY:-}" ]; then
    shot=$build/tillo_t-wine.png
fi

scripts/setup-deps.sh windows
[ -z "$shot" ] || scripts/setup-deps.sh screenshot
scripts/build-windows-deps.sh
[ -f "$build/build.ninja" ] || cmake --preset windows >/dev/null
cmake --build --preset windows --target tillo_t windows_qt_runtime keepalive

export WINEPREFIX=$build/wine/run/prefix WINEDEBUG=-all WINE_HARNESS_BIN=$build/tests/wine
source "$root/tests/wine/session.sh"

# A fresh session, then the folder a user would install: the program, the driver library and what
# they load.
start_and_install() {
    local program_dir="$WINEPREFIX/drive_c/Program Files/Rendak tillo_t"
    wine_session_start "$WINEPREFIX"
    mkdir -p "$program_dir"
    (cd "$build/bin" && cp -r tillo_t.exe tillo10.dll Qt5Core.dll Qt5Gui.dll Qt5Widgets.dll \
        libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms styles imageformats \
        "$program_dir/")
}
program='C:\Program Files\Rendak tillo_t\tillo_t.exe'

if [ -z "$shot" ]; then
    trap 'wine_session_stop "$WINEPREFIX" || true' EXIT
    start_and_install
    wine "$program"
    exit 0
fi

display=${RENDAK_XVFB_DISPLAY:-:61}
if [ -e "/tmp/.X11-unix/X${display#:}" ] || [ -e "/tmp/.X${display#:}-lock" ]; then
    echo "Display $display is taken: set RENDAK_XVFB_DISPLAY to a free one" >&2
    exit 1
fi
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${app:-}" 2>/dev/null; wine_session_stop "$WINEPREFIX" || true; kill $xvfb' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# The session's first process (and so Wine's desktop) must see the display.
start_and_install

QT_QPA_PLATFORM=windows wine "$program" </dev/null >"$build/wine/run/tillo_t.log" 2>&1 &
app=$!
window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^tillo_t' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "tillo_t's window did not appear; its output:" >&2
                      cat "$build/wine/run/tillo_t.log" >&2; exit 1; }
sleep 3 # the first paint under Wine
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
echo "tillo_t's window: ${WIDTH}x${HEIGHT} at $X,$Y"

# click <x> <y> <what>: a click at a point of the window, counted from its top left corner. The
# points are those of the window's first size under Wine with the prefix's fonts (Tahoma, 96 dpi);
# the side panel holding "Включено" keeps to the right edge, the query button to the right edge of
# the page.
click() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    echo "clicked $3"
    sleep 2
}
click $((WIDTH - 110)) 79 '"Включено"'
click 82 34 '"Информация о ККТ"'
click $((WIDTH - 205)) 263 '"Прочитать" (general information and status)'

mkdir -p "$(dirname "$shot")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
echo "Saved $shot"
