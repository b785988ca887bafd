#!/usr/bin/env bash
# The data folder's levels (C:\ProgramData\Corvane, \Rendak, \1.0, \1.0\log) when someone made
# them before the service's first start, and what the folder and its log folder hold: a file named
# like a level, a level that is a link, or an entry that is a link, has a second name or may be
# changed by others makes the service stop at once with an error event naming the folder and the
# reason, and the bridge script never runs (neither there nor in the service's own working folder).
# A level that others may change is moved aside with what it holds and made anew.
source "$WINE_TEST_SOURCE/e2e_common.sh"
trap cleanup_service EXIT
install_programs
install_service
events=$WINEPREFIX.services.log # where Wine's event log stub writes the services' events
PROGRAM_DATA=$(unix_path 'C:\ProgramData')
elsewhere=$WINE_TEST_WORK/elsewhere

# refused_start <exit code> <event text>: the service stops with that code and that error event.
refused_start() {
    local code=$1 event=$2 seen status
    seen=$(wc -l <"$events")
    svcprobe start "$SERVICE" >/dev/null # Wine answers 1053 for a service that stops at once
    status=$(wait_service_state "$SERVICE" STOPPED 15)
    assert_contains "$status" "EXIT=$code" "status of the refused start"
    # Wine writes the event's strings with backslashes doubled and quotes escaped.
    local escaped=${event//\\/\\\\}
    escaped=${escaped//\"/\\\"}
    wait_until 5 grep -qF "L\"$escaped\"" <(tail -n +$((seen + 1)) "$events") ||
        fail "no event '$event'; new events: $(tail -n +$((seen + 1)) "$events")"
    [ -z "$(process_ids Rendak.exe)" ] || fail "the bridge script started Rendak.exe"
    for folder in 'C:\windows' 'C:\windows\system32' "$DATA_DIR_WIN"; do
        [ ! -e "$(unix_path "$folder")/bridge-cwd.txt" ] || fail "the bridge script ran in $folder"
    done
}

# A start that runs the bridge script, and the stop after it.
start_and_stop() {
    local status
    status=$(start_service)
    assert_contains "$status" "STATE=RUNNING" "status of the start"
    wait_file "$DATA_DIR/bridge-cwd.txt"
    svcprobe stop "$SERVICE" >/dev/null || fail "the service does not stop"
    wait_service_state "$SERVICE" STOPPED 15 >/dev/null
    wait_no_process Rendak.exe 10
    wait_no_process Rendak-svc.exe 10
    rm -f "$DATA_DIR/bridge-cwd.txt" "$DATA_DIR/bridge-path.txt"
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
    rm -rf "$elsewhere" && mkdir -p "$elsewhere" "$PROGRAM_DATA/$(dirname "$level")"
    ln -s "$elsewhere" "$PROGRAM_DATA/$level"
    refused_start 5 "Folder C:\\ProgramData\\${level//\//\\} refused: it is a junction or a symbolic link. The service does not start."
    [ -z "$(ls -A "$elsewhere")" ] || fail "the service wrote where $level points: $(ls -A "$elsewhere")"
    rm -rf "$PROGRAM_DATA/Corvane"
done

note "a data folder everyone may change is moved aside with what it holds"
mkdir -p "$DATA_DIR/log" && chmod 777 "$DATA_DIR"
echo planted >"$DATA_DIR/Rendak.exe"
start_and_stop
asides=("$DATA_DIR".untrusted-*)
[ ${#asides[@]} = 1 ] && [ -d "${asides[0]}" ] || fail "1.0 was not moved aside once: ${asides[*]}"
assert_eq "$(cat "${asides[0]}/Rendak.exe")" planted "the planted file, moved aside"
[ ! -e "$DATA_DIR/Rendak.exe" ] || fail "the planted file is in the data folder"
[ -d "${asides[0]}/log" ] || fail "the old log folder did not go with its data folder"
text=$(tr -d '\r' <"$(newest_log)")
assert_line "$text" "Folder $DATA_DIR_WIN moved aside to $DATA_DIR_WIN${asides[0]##*/1.0} (accounts other than SYSTEM, the Administrators and the service's own may change it) and made anew: only SYSTEM and the Administrators may change it" "log"

note "a log folder someone else made, everyone may change, is moved aside into the data folder"
rm -rf "$DATA_DIR/log" && mkdir -m 777 "$DATA_DIR/log"
echo planted >"$DATA_DIR/log/planted.log"
start_and_stop
asides=("$DATA_DIR"/log.untrusted-*)
[ ${#asides[@]} = 1 ] && [ -f "${asides[0]}/planted.log" ] || fail "the log folder was not moved aside with what it holds: ${asides[*]}"
[ ! -e "$DATA_DIR/log/planted.log" ] || fail "the planted log stayed in the log folder"

note "the next start passes over what was moved aside from the log folder"
start_and_stop

# Entries of the data folder and the log folder, each in a folder the service made. Wine shows a
# Unix symbolic link as a reparse point only when it leads to a folder (a link to a file looks like
# the file itself there), so the links planted here lead to folders; links to files are judged in
# the unit tests.
plant_entry() { # plant_entry <what> <path>
    mkdir -p "$elsewhere" && echo "the user's" >"$elsewhere/target.txt"
    case $1 in
    symlink) ln -s "$elsewhere" "$2" ;;
    hardlink) ln "$elsewhere/target.txt" "$2" ;;
    writable) echo planted >"$2" && chmod 666 "$2" ;;
    esac
}
while read -r what folder name reason; do
    note "$what $name in $folder"
    folder_path=$DATA_DIR${folder#1.0}
    folder_win=$DATA_DIR_WIN${folder#1.0}
    plant_entry "$what" "$folder_path/$name"
    refused_start 5 "Folder ${folder_win//\//\\} refused: \"$name\" in it cannot be trusted: $reason. The service does not start."
    assert_eq "$(cat "$elsewhere/target.txt")" "the user's" "the file the entry leads to"
    rm -f "$folder_path/$name"
done <<'EOF'
symlink 1.0 cache it is a junction or a symbolic link
hardlink 1.0 watchdog_dispatcher.txt it is a file with more than one name (a hard link)
writable 1.0 Rendak.exe accounts other than SYSTEM, the Administrators and the service's own may change it
symlink 1.0/log 2020-01-01_00-00-00 it is a junction or a symbolic link
hardlink 1.0/log 2020-01-01_00-00-00_svc.log it is a file with more than one name (a hard link)
EOF

note "all levels sound again: the service starts"
status=$(start_service)
assert_contains "$status" "STATE=RUNNING" "status once the folders are sound"
# The clean-up ends the application: the script must have started it by then, or it would start it
# afterwards and outlive this test into the next.
wait_process Rendak.exe
echo "data folder tests passed"
