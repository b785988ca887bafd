#!/usr/bin/env bash
# The expiry action in an ordinary process (the SCM hides a service's exit code under Wine): a
# stale "worker" heartbeat fires the watchdog, Rendak.exe is ended and the process exits with 60.
source "$WINE_TEST_SOURCE/e2e_common.sh"
folder_win='C:\expiry test'
folder=$(unix_path "$folder_win")
rm -rf "$folder" && mkdir -p "$folder"
cp "$WINE_TEST_BIN/Rendak.exe" "$folder/"
trap 'for p in $(process_ids Rendak.exe); do wine taskkill /f /pid "$p" >/dev/null 2>&1; done' EXIT

wine "$folder_win\\Rendak.exe" 60 &
app=$!
wait_process Rendak.exe 10
: >"$folder/watchdog_worker.txt"
touch -d "@$(($(date +%s) - 121))" "$folder/watchdog_worker.txt"

out=$(wine "$WINE_TEST_BIN/watchdog_expiry_probe.exe" "$folder_win" | tr -d '\r')
rc=$?
assert_eq "$rc" 60 "exit code after the expiry"
mapfile -t lines <<<"$out"
assert_eq "${#lines[@]}" 3 "number of output lines"
[[ ${lines[0]} =~ ^Started\ watchdog\ thread\ for\ \'worker\'\ 120\ sec\ \[.+\]$ ]] || fail "first line: ${lines[0]}"
assert_eq "${lines[1]}" "Watchdog 'worker' has expired." "expiry line"
[[ ${lines[2]} =~ ^\[[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}\]\ worker\ watchdog\ expired\.\ Will\ exit\ to\ restart\ a\ service\.$ ]] ||
    fail "action line: ${lines[2]}"

timeout 10 tail --pid="$app" -f /dev/null || fail "Rendak.exe was not ended"
wait "$app"
assert_eq "$?" 0 "Rendak.exe's exit code (ended with 0)"
echo "expiry action tests passed"
