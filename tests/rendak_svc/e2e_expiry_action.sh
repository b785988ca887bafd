#!/usr/bin/env bash
# The expiry action in an ordinary process (the SCM hides a service's exit code under Wine): a
# stale "worker" heartbeat fires the watchdog, Rendak.exe is ended and the process exits with 60;
# while the service is stopping, Rendak.exe is ended and the process goes on (the stop finishes,
# and recovery does not bring the service back).
source "$WINE_TEST_SOURCE/e2e_common.sh"
folder_win='C:\expiry test'
folder=$(unix_path "$folder_win")
rm -rf "$folder" && mkdir -p "$folder"
cp "$WINE_TEST_BIN/Rendak.exe" "$folder/"
trap 'for p in $(process_ids Rendak.exe); do wine taskkill /f /pid "$p" >/dev/null 2>&1; done' EXIT

# run_expiry [stopping|both]: starts Rendak.exe, makes the heartbeats stale and runs the probe;
# leaves its output lines in $lines, its exit code in $rc and Rendak.exe's job in $app.
run_expiry() {
    wine "$folder_win\\Rendak.exe" 60 &
    app=$!
    wait_process Rendak.exe 10
    local name age
    for name in worker:121 dispatcher:151; do
        age=${name#*:} name=${name%:*}
        : >"$folder/watchdog_$name.txt"
        touch -d "@$(($(date +%s) - age))" "$folder/watchdog_$name.txt"
    done
    local out
    out=$(wine "$WINE_TEST_BIN/watchdog_expiry_probe.exe" "$folder_win" "$@" | tr -d '\r')
    rc=$? # the probe's, through pipefail
    mapfile -t lines <<<"$out"
}

# expect_app_ended: Rendak.exe was ended (with exit code 0).
expect_app_ended() {
    timeout 10 tail --pid="$app" -f /dev/null || fail "Rendak.exe was not ended"
    wait "$app"
    assert_eq "$?" 0 "Rendak.exe's exit code (ended with 0)"
}

time_stamp='\[[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}\]'

note "expiry while the service runs"
run_expiry
assert_eq "$rc" 60 "exit code after the expiry"
assert_eq "${#lines[@]}" 3 "number of output lines"
[[ ${lines[0]} =~ ^Started\ watchdog\ thread\ for\ \'worker\'\ 120\ sec\ \[.+\]$ ]] || fail "first line: ${lines[0]}"
assert_eq "${lines[1]}" "Watchdog 'worker' has expired." "expiry line"
[[ ${lines[2]} =~ ^${time_stamp}\ worker\ watchdog\ expired\.\ Will\ exit\ to\ restart\ a\ service\.$ ]] ||
    fail "action line: ${lines[2]}"
expect_app_ended

note "both watchdogs expire at the same moment: one ends the process, once"
run_expiry both
assert_eq "$rc" 60 "exit code after both expired"
actions=$(printf '%s\n' "${lines[@]}" | grep -c 'watchdog expired\. Will exit to restart a service\.$')
assert_eq "$actions" 1 "expiry action lines (one exit): $(printf '%s|' "${lines[@]}")"
expect_app_ended

note "expiry while the service stops"
run_expiry stopping
assert_eq "$rc" 0 "exit code after an expiry during a stop (no exit 60)"
assert_eq "${#lines[@]}" 4 "number of output lines"
assert_eq "${lines[1]}" "Watchdog 'worker' has expired." "expiry line"
[[ ${lines[2]} =~ ^${time_stamp}\ worker\ watchdog\ expired\ while\ the\ service\ stops\.\ Ending\ the\ application\;\ the\ stop\ goes\ on\.$ ]] ||
    fail "action line: ${lines[2]}"
assert_eq "${lines[3]}" "expiry action returned" "the probe's last line"
expect_app_ended
echo "expiry action tests passed"
