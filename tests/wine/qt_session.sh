#!/usr/bin/env bash
# The Wine session of the QtTest programs: a virtual screen (Xvfb, on a display number it picks
# itself, so runs of other builds never collide) and a Wine session on it. Wine creates no window
# without a display, and Qt's Windows platform plugin needs real windows.
#   qt_session.sh setup|teardown <prefix dir>
# setup writes the display into <prefix>.display, which run_qt_test.sh reads.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
prefix=${2:?usage: qt_session.sh setup|teardown <prefix dir>}

stop_screen() {
    [ -f "$prefix.xvfb.pid" ] && kill "$(cat "$prefix.xvfb.pid")" 2>/dev/null
    rm -f "$prefix.xvfb.pid" "$prefix.display"
}

case "${1:-}" in
    setup)
        stop_screen
        mkdir -p "$(dirname "$prefix")"
        exec {fd}<> <(:)
        (cd / && exec env -u WINEPREFIX Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp \
            </dev/null >"$prefix.xvfb.log" 2>&1) &
        echo $! >"$prefix.xvfb.pid"
        display=""
        read -r -t 30 -u "$fd" display || true
        exec {fd}>&-
        [ -n "$display" ] || { echo "Xvfb did not start:"; cat "$prefix.xvfb.log"; stop_screen; exit 1; }
        echo ":$display" >"$prefix.display"
        echo "virtual screen :$display"
        DISPLAY=:$display wine_session_start "$prefix" || { stop_screen; exit 1; }
        # No window manager runs on the virtual screen, and Wine waits two seconds for one each
        # time it hides a window it lets a manager handle: the windows go unmanaged.
        DISPLAY=:$display WINEPREFIX=$prefix WINEDEBUG=-all \
            wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            >/dev/null 2>&1 || echo "Wine's windows stay managed (slower tests)" >&2
        ;;
    teardown)
        rc=0
        wine_session_stop "$prefix" || rc=1
        stop_screen
        exit "$rc"
        ;;
    *) echo "usage: $0 setup|teardown <prefix dir>" >&2; exit 2 ;;
esac
