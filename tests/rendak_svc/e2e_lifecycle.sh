#!/usr/bin/env bash
# One service run against Wine's SCM: start, RUNNING, the log with its watchdog, CMD and PATH
# lines, the bridge script in the data folder with the program directory first on the search
# path, a fresh heartbeat that does not fire, then a stop that ends Rendak.exe and reports STOPPED.
# The data folder was made beforehand with write access for everyone: the service moves it aside
# and makes it anew.
source "$WINE_TEST_SOURCE/e2e_common.sh"
trap cleanup_service EXIT
install_programs
install_service

# A data folder made beforehand that everyone may change (mode 777, Wine shows full control for
# Everyone) is not used: it is moved aside and made anew, and the log says so.
mkdir -p "$DATA_DIR" && chmod 777 "$DATA_DIR"
assert_contains "$(svcprobe dacl "$DATA_DIR_WIN")" "(A;OICI;0x1301ff;;;WD)" "DACL of the folder made beforehand"

status=$(start_service)
assert_contains "$status" "STATE=RUNNING" "status"
assert_contains "$status" "CHECKPOINT=0 WAITHINT=0 CONTROLS=1" "RUNNING status"
service_pid=$(sed -n 's/.*PID=\([0-9]*\).*/\1/p' <<<"$status")

wait_process Rendak.exe 15
wait_file "$DATA_DIR/bridge-cwd.txt"
wait_file "$DATA_DIR/bridge-path.txt"
assert_eq "$(tr -d '\r' <"$DATA_DIR/bridge-cwd.txt")" "$DATA_DIR_WIN" "bridge script's current directory"
search_path=$(tr -d '\r' <"$DATA_DIR/bridge-path.txt")
[[ $search_path == "$PROGRAM_DIR_WIN;"?* ]] || fail "search path does not start with the program directory: $search_path"

dacl=$(svcprobe dacl "$DATA_DIR_WIN")
assert_contains "$dacl" "(A;OICI;0x1200a9;;;WD)" "DACL of the data folder made anew"
grep -q ";;;WD)" <<<"${dacl//(A;OICI;0x1200a9;;;WD)/}" && fail "Everyone keeps other rights: $dacl"

log=$(newest_log)
[ -n "$log" ] || fail "no log file in $DATA_DIR/log"
[[ $(basename "$log") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_svc\.log$ ]] ||
    fail "log file name $(basename "$log")"
text=$(tr -d '\r' <"$log")
aside=$(sed -n 's/^Folder .* moved aside to \(.*\) (.*$/\1/p' <<<"$text")
[[ $aside == "$DATA_DIR_WIN.untrusted-"* ]] || fail "the data folder was not moved aside: $text"
assert_line "$text" "Folder $DATA_DIR_WIN moved aside to $aside (accounts other than SYSTEM, the Administrators and the service's own may change it) and made anew: only SYSTEM and the Administrators may change it" "log"
assert_line "$text" "watchdog_worker.txt deleted (-1, 2)" "log"
assert_line "$text" "watchdog_dispatcher.txt deleted (-1, 2)" "log"
assert_contains "$text" "Started watchdog thread for 'worker' 120 sec [" "log"
assert_contains "$text" "Started watchdog thread for 'dispatcher' 150 sec [" "log"
assert_line "$text" "CMD: cmd.exe /C \"$PROGRAM_DIR_WIN\\Rendak-from-svc.bat\"" "log"
assert_line "$text" "PATH: $search_path" "log"

# A fresh (empty) heartbeat file arms the watchdog without firing it.
: >"$DATA_DIR/watchdog_worker.txt"
sleep 2.5
assert_contains "$(svcprobe query "$SERVICE")" "STATE=RUNNING" "status with a fresh heartbeat"
[ -n "$(process_ids Rendak.exe)" ] || fail "Rendak.exe ended although the heartbeat is fresh"

out=$(svcprobe stop "$SERVICE") || fail "stop: $out"
status=$(wait_service_state "$SERVICE" STOPPED 15)
assert_contains "$status" "EXIT=0" "STOPPED status"
wait_no_process Rendak.exe 10
wait_no_process Rendak-svc.exe 10
text=$(tr -d '\r' <"$log")
grep -q "expired" <<<"$text" && fail "a watchdog fired during a normal run: $text"
echo "service $service_pid ran and stopped; lifecycle tests passed"
