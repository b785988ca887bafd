#!/usr/bin/env bash
# Runs one QtTest program under Wine and prints its report: under Wine a QtTest program writes
# nothing into a pipe, so the report goes to a file (-o <file>,txt) printed afterwards. The exit
# code is the program's (the number of failed cases); a run that leaves no complete report fails.
# Usage: run_qt_test.sh <program.exe> [QtTest arguments...]
# WINEPREFIX names the session, which qt_session.sh started on its virtual screen.
set -uo pipefail
program=${1:?usage: run_qt_test.sh <program.exe> [arguments...]}
shift
: "${WINEPREFIX:?WINEPREFIX must name the Wine session}"

work=$(mktemp -d "${TMPDIR:-/tmp}/qt-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
report=$work/report.txt
# Wine maps the Unix root to drive Z:.
report_win="Z:${report//\//\\}"

# The session's virtual screen (qt_session.sh), never the desktop of whoever runs the tests.
display=$(cat "$WINEPREFIX.display" 2>/dev/null) ||
    { echo "FAIL: no virtual screen for $WINEPREFIX (qt_session.sh setup)" >&2; exit 1; }
DISPLAY=$display wine "$program" -o "$report_win,txt" "$@" \
    </dev/null >"$work/stdout" 2>"$work/stderr"
rc=$?

[ -f "$report" ] && tr -d '\r' <"$report"
for stream in stdout stderr; do
    if [ -s "$work/$stream" ]; then
        echo "--- $stream of $(basename "$program"):"
        tr -d '\r' <"$work/$stream"
    fi
done
if ! grep -q '^Totals: ' "$report" 2>/dev/null; then
    echo "FAIL: $(basename "$program") ended (exit code $rc) without a complete QtTest report" >&2
    [ "$rc" -ne 0 ] || rc=1
fi
exit "$rc"
