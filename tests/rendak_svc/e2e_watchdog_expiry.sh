#!/usr/bin/env bash
# A stale heartbeat under the SCM: the log ends with the two expiry lines, Rendak.exe and the
# service process are gone. Also: the data and log folders the service creates are read-only for
# everyone but SYSTEM and the Administrators. Runs in a session of its own: Wine's SCM keeps showing such a service
# RUNNING, so no later test could use the service name in the same session.
# The session starts with umask 000, so a folder made with default security lets everyone
# write (checked on a control folder); the service's new folders must not.
source "$WINE_TEST_SOURCE/e2e_common.sh"
umask 000
start_own_session
install_programs
install_service
start_service >/dev/null
wait_process Rendak.exe 15
wait_file "$DATA_DIR/bridge-path.txt"

wine cmd.exe /c mkdir 'C:\control' >/dev/null
assert_contains "$(svcprobe dacl 'C:\control')" "(A;OICI;0x1301ff;;;WD)" "DACL of a default folder"
for folder in "$DATA_DIR_WIN" "$DATA_DIR_WIN\\log"; do
    dacl=$(svcprobe dacl "$folder")
    assert_contains "$dacl" "(A;OICI;0x1200a9;;;WD)" "DACL of $folder"
    assert_contains "$dacl" "(A;OICI;FA;;;SY)" "DACL of $folder"
done
log=$(newest_log)

: >"$DATA_DIR/watchdog_dispatcher.txt"
touch -d "@$(($(date +%s) - 200))" "$DATA_DIR/watchdog_dispatcher.txt"
wait_no_process Rendak-svc.exe 10
wait_no_process Rendak.exe 10

mapfile -t tail_lines < <(tr -d '\r' <"$log" | tail -n 2)
assert_eq "${tail_lines[0]}" "Watchdog 'dispatcher' has expired." "log's next to last line"
[[ ${tail_lines[1]} =~ ^\[[0-9-]{10}\ [0-9:]{8}\]\ dispatcher\ watchdog\ expired\.\ Will\ exit\ to\ restart\ a\ service\.$ ]] ||
    fail "log's last line: ${tail_lines[1]}"
echo "watchdog expiry tests passed"
