#!/usr/bin/env bash
# Helpers for end-to-end test scripts run by add_wine_e2e_test. The test's environment gives:
#   WINEPREFIX        the session's prefix (already running unless the test is ISOLATED)
#   WINE_BIN_DIR      build/windows/bin (the programs under test)
#   WINE_HARNESS_BIN  the harness programs (keepalive.exe, svcprobe.exe)
#   WINE_TEST_BIN     the test folder's own build output
#   WINE_TEST_WORK    an empty scratch directory for this test
#   WINE_TEST_SOURCE  the test folder's source directory
# Source it, then call the functions; `fail` ends the test with a message.
set -uo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

# The Unix path of a Windows path on the prefix's C: drive.
unix_path() {
    local win=$1
    win=${win#[Cc]:}
    echo "$WINEPREFIX/drive_c${win//\\//}"
}

# Runs a Windows program in the session; output as it comes, exit code passed through.
wine_run() { wine "$@"; }

# The harness's SCM and process probe (see svcprobe.cpp).
svcprobe() { wine "$WINE_HARNESS_BIN/svcprobe.exe" "$@" | tr -d '\r'; }

# wait_service_state <name> <STATE> [seconds=15]: fails the test when the state does not come.
wait_service_state() {
    local out
    out=$(svcprobe wait "$1" "$2" $((${3:-15} * 1000))) || fail "service $1 not $2: $out"
    echo "$out"
}

# Removes a test service (stop, wait, delete), ignoring errors; use in an EXIT trap.
remove_service() { svcprobe remove "$1" >/dev/null 2>&1 || true; }

# Pids of the session's processes with the given image name (toolhelp's view).
process_ids() { svcprobe procs "$1" | awk '{print $1}'; }

# wait_until <seconds> <command...>: true as soon as the command succeeds (polled every 0.1 s).
wait_until() {
    local i tenths=$(($1 * 10))
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
no_process() { [ -z "$(process_ids "$1")" ]; }
some_process() { [ -n "$(process_ids "$1")" ]; }

# wait_no_process <image> [seconds=10]
wait_no_process() {
    wait_until "${2:-10}" no_process "$1" || fail "$1 still running: $(process_ids "$1" | tr '\n' ' ')"
}

# wait_process <image> [seconds=10]
wait_process() { wait_until "${2:-10}" some_process "$1" || fail "$1 did not start"; }

# wait_file <unix path> [seconds=10]
wait_file() { wait_until "${2:-10}" test -s "$1" || fail "file $1 did not appear"; }

# Runs a program on a console (a pty, 400 columns) and prints what the console showed, with the
# pty's cursor escapes undone: ESC[nC becomes n blanks, other escapes and \r go. Exit code kept.
run_on_console() {
    local cmd=""
    printf -v cmd '%q ' "$@"
    script -qec "stty cols 400; $cmd" /dev/null </dev/null | clean_console_output
    return "${PIPESTATUS[0]}"
}
clean_console_output() {
    perl -pe 's/\e\[(\d+)C/" " x $1/ge; s/\e\][^\a]*\a//g; s/\e\[[0-9;?]*[A-Za-z]//g; s/\e[()][A-Z0-9]//g; s/\r//g'
}

# The newest file of a directory (Unix path), or nothing.
newest_file() { ls -t "$1" 2>/dev/null | head -n 1 | sed "s|^|$1/|"; }

# assert_contains <text> <expected line or fragment> [what]
assert_contains() {
    grep -qF -- "$2" <<<"$1" || fail "${3:-output} lacks '$2'; it was:"$'\n'"$1"
}
assert_line() {
    grep -qxF -- "$2" <<<"$1" || fail "${3:-output} lacks the line '$2'; it was:"$'\n'"$1"
}
assert_eq() {
    [ "$1" = "$2" ] || fail "${3:-value}: expected '$2', got '$1'"
}

# For ISOLATED tests: a session of their own, ended (and checked) when the script exits.
start_own_session() {
    wine_session_start "$WINEPREFIX" || fail "session did not start"
    trap 'own_session_exit $?' EXIT
}
own_session_exit() {
    local rc=$1
    wine_session_stop "$WINEPREFIX" || rc=1
    exit "$rc"
}
