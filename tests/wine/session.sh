#!/usr/bin/env bash
# Wine sessions for the tests: a fresh prefix per run copied from a template prefix cached in the
# build directory, kept alive by keepalive.exe, torn down with a check that no process is left.
#
# As a command (the ctest fixtures use it):   session.sh setup|teardown <prefix dir>
# As a library (source it):                   wine_session_start / wine_session_stop <prefix dir>
# Needs WINE_HARNESS_BIN: the directory holding keepalive.exe. Safe under `set -e`.
# One template serves every prefix of a build: $WINE_TEMPLATE_PREFIX, by default
# <build dir>/wine/template-prefix (found from WINE_HARNESS_BIN = <build dir>/tests/wine).

WINE_PREFIX_FONTS_REG=${WINE_PREFIX_FONTS_REG:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/prefix-fonts.reg}

wine_template_dir() {
    echo "${WINE_TEMPLATE_PREFIX:-$(cd "$WINE_HARNESS_BIN/../.." && pwd)/wine/template-prefix}"
}

# The stamp of the installed Wine's configuration: the modification time of its wine.inf, which
# wineboot writes into <prefix>/.update-timestamp. A prefix whose stamp differs gets a
# configuration update on its next start (~10 s, services and the registry changing under a test),
# so the template is remade whenever Wine itself has changed. Empty when wine.inf is not found.
wine_configuration_stamp() {
    local inf
    for inf in "$(dirname "$(readlink -f "$(command -v wineserver)")")/../../share/wine/wine.inf" \
        /usr/share/wine/wine.inf /usr/local/share/wine/wine.inf; do
        [ -f "$inf" ] && { stat -c %Y "$inf"; return 0; }
    done
    echo ""
}

# Wine's own fonts (package fonts-wine). Debian's Wine 8 looks for them beside its data folder,
# not where the package puts them, so a new prefix would have none: no Tahoma.
wine_fonts_dir() {
    local dir
    for dir in "$(dirname "$(readlink -f "$(command -v wineserver)")")/../../share/wine/fonts" \
        /usr/share/wine/fonts /usr/local/share/wine/fonts; do
        [ -f "$dir/tahoma.ttf" ] && { (cd "$dir" && pwd); return 0; }
    done
    return 1
}

# The font recipe of a prefix: the settings file and the Wine fonts copied in. A template made
# with another recipe is remade.
wine_fonts_recipe() {
    local fonts
    fonts=$(wine_fonts_dir) || { echo "none"; return 0; }
    { cat "$WINE_PREFIX_FONTS_REG"; (cd "$fonts" && cksum ./*.ttf); } | cksum | cut -d' ' -f1
}

# Gives the prefix its fonts and font settings: Wine's TrueType fonts in C:\windows\Fonts, where
# every Wine loads them, and prefix-fonts.reg (the fixed font's stand-in, 96 dpi). Runs with the
# prefix's Wine session up.
wine_prefix_fonts() {
    local prefix=$1 fonts reg
    fonts=$(wine_fonts_dir) ||
        { echo "Wine's fonts (tahoma.ttf) not found: install fonts-wine (scripts/setup-deps.sh windows)" >&2
          return 1; }
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp "$fonts"/*.ttf "$prefix/drive_c/windows/Fonts/" || return 1
    # Wine maps the Unix root to drive Z:.
    reg="Z:${WINE_PREFIX_FONTS_REG//\//\\}"
    (cd / && WINEPREFIX=$prefix WINEDEBUG=-all exec wine regedit /S "$reg") </dev/null
}

# A template is usable when wineboot finished it (.complete holds the key it was made for: the
# Wine configuration stamp and the font recipe) and its stamp is the installed Wine's.
wine_template_usable() {
    local template=$1 stamp=$2
    [ -f "$template/.complete" ] && [ -s "$template/.update-timestamp" ] || return 1
    [ "$(cat "$template/.complete")" = "$stamp fonts:$(wine_fonts_recipe)" ] || return 1
    [ -z "$stamp" ] && return 0
    [ "$(tr -d '\r\n' <"$template/.update-timestamp")" = "$stamp" ]
}

# Makes the template prefix (wineboot takes ~15 s) beside its final place and moves it there only
# once the session that made it has ended, so no half-made or still-changing template is copied.
wine_template_create() {
    local template=$1 stamp=$2 lock=$3 building="$1.building"
    rm -rf "$template" "$building"
    echo "creating Wine template prefix $template"
    # The same template whatever umask the calling test runs with.
    if ! (cd / && umask 022 && WINEPREFIX=$building WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
        exec wineboot -i {lock}>&-) </dev/null >"$template.log" 2>&1; then
        echo "wineboot failed for the template prefix; its output:" >&2
        cat "$template.log" >&2
        return 1
    fi
    if ! wine_prefix_fonts "$building" {lock}>&- >>"$template.log" 2>&1; then
        echo "the template prefix's fonts could not be set; its log:" >&2
        cat "$template.log" >&2
        return 1
    fi
    WINEPREFIX=$building wineserver -w {lock}>&-
    if [ -n "$stamp" ] && [ "$(tr -d '\r\n' <"$building/.update-timestamp" 2>/dev/null)" != "$stamp" ]; then
        echo "template prefix $building lacks the configuration stamp $stamp" >&2
        return 1
    fi
    echo "$stamp fonts:$(wine_fonts_recipe)" >"$building/.complete"
    mv "$building" "$template"
}

# Fresh copy of the template (made or remade first when needed) at <prefix>. The copy is made
# under the template's lock, beside its final place, and checked before it is moved there.
wine_prefix_from_template() {
    local prefix=$1 template stamp lock rc=0 copy="$1.copying"
    template=$(wine_template_dir "$prefix")
    stamp=$(wine_configuration_stamp)
    mkdir -p "$(dirname "$template")" "$(dirname "$prefix")"
    exec {lock}>"$template.lock"
    flock "$lock"
    if ! wine_template_usable "$template" "$stamp"; then
        wine_template_create "$template" "$stamp" "$lock" || rc=1
    fi
    if [ "$rc" = 0 ]; then
        rm -rf "$prefix" "$copy"
        if cp -a "$template" "$copy" && cmp -s "$template/.update-timestamp" "$copy/.update-timestamp"; then
            rm -f "$copy/.complete"
            mv "$copy" "$prefix"
        else
            echo "copying the template prefix to $copy failed" >&2
            rm -rf "$copy"
            rc=1
        fi
    fi
    flock -u "$lock"
    exec {lock}>&-
    return "$rc"
}

# Whether process <ancestor> is <pid> or one of its ancestors.
is_same_or_ancestor() {
    local ancestor=$1 p=$2
    while [ -n "$p" ] && [ "$p" -gt 1 ] && [ "$p" != "$ancestor" ]; do
        p=$(awk '{print $4}' "/proc/$p/stat" 2>/dev/null)
    done
    [ "$p" = "$ancestor" ]
}

# Pids of processes (outside this shell's own tree) that carry WINEPREFIX=<prefix>.
wine_prefix_processes() {
    local prefix=$1 dir pid
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        grep -qzxF "WINEPREFIX=$prefix" "$dir/environ" 2>/dev/null || continue
        # skip this shell, its ancestors and its descendants (the check's own commands)
        is_same_or_ancestor "$$" "$pid" && continue
        is_same_or_ancestor "$pid" "$$" && continue
        echo "$pid $(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null | cut -c1-150)"
    done
}

# Ends a session of this prefix left over from an interrupted run.
wine_session_kill() {
    local prefix=$1
    [ -d "$prefix" ] || return 0
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix timeout 10 wineserver -w 2>/dev/null || true
}

# Fresh prefix from the template, keep-alive started as the session's first Wine process (its
# output, which the services inherit, goes to <prefix>.services.log), ready within 60 s.
wine_session_start() {
    local prefix=$1 i
    : "${WINE_HARNESS_BIN:?WINE_HARNESS_BIN must name the directory of keepalive.exe}"
    wine_session_kill "$prefix"
    wine_prefix_from_template "$prefix" || return 1
    mkdir -p "$prefix/drive_c/ci"
    # Every descriptor of the background job goes to the log: a test runner waits for its pipes.
    (cd / && WINEPREFIX=$prefix WINEDEBUG=-all,err+eventlog exec setsid \
        wine "$WINE_HARNESS_BIN/keepalive.exe" 900 'C:\ci\alive' 'C:\ci\ready') \
        </dev/null >"$prefix.services.log" 2>&1 &
    for ((i = 0; i < 600; i++)); do
        [ -f "$prefix/drive_c/ci/ready" ] && return 0
        sleep 0.1
    done
    echo "Wine session did not come up; keep-alive output:" >&2
    cat "$prefix.services.log" >&2
    return 1
}

# Releases the keep-alive, waits for the session to end (killing it after 10 s) and fails if any
# process of the prefix is left; such processes are ended so the next run starts clean.
wine_session_stop() {
    local prefix=$1 left pid
    rm -f "$prefix/drive_c/ci/alive"
    if ! WINEPREFIX=$prefix timeout 10 wineserver -w 2>/dev/null; then
        echo "Wine session did not end within 10 s; killing it" >&2
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        WINEPREFIX=$prefix timeout 10 wineserver -w 2>/dev/null || true
    fi
    sleep 0.2
    left=$(wine_prefix_processes "$prefix")
    if [ -n "$left" ]; then
        echo "processes left behind in $prefix:" >&2
        echo "$left" >&2
        for pid in $(echo "$left" | awk '{print $1}'); do kill -9 "$pid" 2>/dev/null; done
        return 1
    fi
    return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -uo pipefail
    case "${1:-}" in
        setup) wine_session_start "${2:?prefix dir}" ;;
        teardown) wine_session_stop "${2:?prefix dir}" ;;
        *) echo "usage: $0 setup|teardown <prefix dir>" >&2; exit 2 ;;
    esac
fi
