#!/usr/bin/env bash
# The data folder's levels (C:\ProgramData\Corvane, \Rendak, \1.0, \1.0\log) when someone made
# them before the service's first start: a file named like a level or a level that is a link
# makes the service stop at once with an error event naming the folder and the reason, and the
# bridge script never runs (neither there nor in the service's own working folder). A level that
# others may change is put right and used (see e2e_lifecycle.sh).
source "$WINE_TEST_SOURCE/e2e_common.sh"
trap cleanup_service EXIT
install_programs
install_service
events=$WINEPREFIX.services.log # where Wine's event log stub writes the services' events
PROGRAM_DATA=$(unix_path 'C:\ProgramData')

# refused_start <exit code> <event text>: the service stops with that code and that error event.
refused_start() {
    local code=$1 event=$2 seen status
    seen=$(wc -l <"$events")
    svcprobe start "$SERVICE" >/dev/null # Wine answers 1053 for a service that stops at once
    status=$(wait_service_state "$SERVICE" STOPPED 15)
    assert_contains "$status" "EXIT=$code" "status of the refused start"
    # Wine writes the event's strings with backslashes doubled.
    wait_until 5 grep -qF "L\"${event//\\/\\\\}\"" <(tail -n +$((seen + 1)) "$events") ||
        fail "no event '$event'; new events: $(tail -n +$((seen + 1)) "$events")"
    [ -z "$(process_ids Rendak.exe)" ] || fail "the bridge script started Rendak.exe"
    for folder in 'C:\windows' 'C:\windows\system32'; do
        [ ! -e "$(unix_path "$folder")/bridge-cwd.txt" ] || fail "the bridge script ran in $folder"
    done
}

rm -rf "$PROGRAM_DATA/Corvane" # earlier tests of the session made it

note "a file named 1.0"
mkdir -p "$PROGRAM_DATA/Corvane/Rendak"
echo planted >"$PROGRAM_DATA/Corvane/Rendak/1.0"
refused_start 267 "Folder $DATA_DIR_WIN refused: it is not a folder. The service does not start."
assert_eq "$(cat "$PROGRAM_DATA/Corvane/Rendak/1.0")" planted "the file named 1.0"
rm -rf "$PROGRAM_DATA/Corvane"

# Wine shows a Unix symbolic link to a folder as a reparse point, as Windows shows a junction.
for level in Corvane Corvane/Rendak Corvane/Rendak/1.0 Corvane/Rendak/1.0/log; do
    note "$level is a link to another folder"
    elsewhere=$WINE_TEST_WORK/elsewhere
    rm -rf "$elsewhere" && mkdir -p "$elsewhere" "$PROGRAM_DATA/$(dirname "$level")"
    ln -s "$elsewhere" "$PROGRAM_DATA/$level"
    refused_start 5 "Folder C:\\ProgramData\\${level//\//\\} refused: it is a junction or a symbolic link. The service does not start."
    [ -z "$(ls -A "$elsewhere")" ] || fail "the service wrote where $level points: $(ls -A "$elsewhere")"
    rm -rf "$PROGRAM_DATA/Corvane"
done

note "all levels sound again: the service starts"
status=$(start_service)
assert_contains "$status" "STATE=RUNNING" "status once the folders are sound"
echo "data folder tests passed"
