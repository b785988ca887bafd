#!/usr/bin/env bash
# The service's own folder and its bridge script, which LocalSystem runs: when someone else could
# change either, or the script is a link, has a second name, is a folder or is missing, the start
# is refused: STOPPED with an error code, an error event naming the path and the reason, the same
# line in the log, no bridge script run and no service process left. Sound again, it starts.
source "$WINE_TEST_SOURCE/e2e_common.sh"
trap cleanup_service EXIT
install_programs
install_service
events=$WINEPREFIX.services.log # where Wine's event log stub writes the services' events
SCRIPT="$PROGRAM_DIR/Rendak-from-svc.bat"
SCRIPT_WIN="$PROGRAM_DIR_WIN\\Rendak-from-svc.bat"

# refused_start <exit code> <event text>
refused_start() {
    local code=$1 event=$2 seen status log
    seen=$(wc -l <"$events")
    rm -f "$DATA_DIR/bridge-cwd.txt"
    svcprobe start "$SERVICE" >/dev/null # Wine answers 1053 for a service that stops at once
    status=$(wait_service_state "$SERVICE" STOPPED 15)
    assert_contains "$status" "EXIT=$code" "status of the refused start"
    # Wine writes the event's strings with backslashes doubled.
    wait_until 5 grep -qF "L\"${event//\\/\\\\}\"" <(tail -n +$((seen + 1)) "$events") ||
        fail "no event '$event'; new events: $(tail -n +$((seen + 1)) "$events")"
    log=$(newest_log)
    assert_line "$(tr -d '\r' <"$log")" "$event" "log of the refused start"
    wait_no_process Rendak-svc.exe 10
    [ -z "$(process_ids Rendak.exe)" ] || fail "the bridge script started Rendak.exe"
    [ ! -e "$DATA_DIR/bridge-cwd.txt" ] || fail "the bridge script ran"
}

refusal() { echo "$1 refused: $2. The service does not start."; }
others_may_change="accounts other than SYSTEM, the Administrators and the service's own may change it"

note "the program folder is writable by others"
chmod o+w "$PROGRAM_DIR"
refused_start 5 "$(refusal "Program folder $PROGRAM_DIR_WIN" "$others_may_change")"
chmod o-w "$PROGRAM_DIR"

note "the bridge script is writable by others"
chmod o+w "$SCRIPT"
refused_start 5 "$(refusal "Bridge script $SCRIPT_WIN" "$others_may_change")"
chmod o-w "$SCRIPT"

# Wine shows a Unix symbolic link to a folder as a reparse point (as Windows shows a junction), but
# not a link to a file: the script as a link is left to the unit tests.
note "the program folder is a symbolic link to a sound folder"
link_win='C:\Program Files\Rendak Link'
ln -s "$PROGRAM_DIR" "$(unix_path "$link_win")"
remove_service "$SERVICE"
assert_eq "$(wine "$link_win\Rendak-svc.exe" install | tr -d '\r')" "Service installed successfully" "install through the link"
refused_start 5 "$(refusal "Program folder $link_win" "it is a junction or a symbolic link")"
remove_service "$SERVICE"
rm "$(unix_path "$link_win")"
install_service

mv "$SCRIPT" "$PROGRAM_DIR/script.keep"

note "the bridge script has a second name"
ln "$PROGRAM_DIR/script.keep" "$SCRIPT"
refused_start 5 "$(refusal "Bridge script $SCRIPT_WIN" "it is a file with more than one name (a hard link)")"
rm "$SCRIPT"

note "the bridge script is a folder"
mkdir "$SCRIPT"
refused_start 5 "$(refusal "Bridge script $SCRIPT_WIN" "it is not a file")"
rmdir "$SCRIPT"

note "the bridge script is missing"
refused_start 2 "$(refusal "Bridge script $SCRIPT_WIN" "it cannot be opened (error 2)")"

note "sound again: the service starts and runs the script"
mv "$PROGRAM_DIR/script.keep" "$SCRIPT"
status=$(start_service)
assert_contains "$status" "STATE=RUNNING" "status once the program folder is sound"
wait_file "$DATA_DIR/bridge-cwd.txt"
wait_process Rendak.exe 15
echo "program folder tests passed"
