#!/usr/bin/env bash
# The kit's installer in a fresh Wine prefix: a silent install (programs with their DLLs, Start
# menu entry, sample bridge script, the service with its quoted path and description, not
# started), the control tool starting and stopping the service, an upgrade over the running
# service that keeps its settings and data, a silent uninstall that keeps the data; an install
# refused while a service of that name belongs to another program; an install that keeps an
# existing bridge script and starts the service, and an uninstall that removes the data too.
# What a user at the desk could have prepared: a data folder made before the installer (moved
# aside), a bridge script others may change (moved aside), a link under the log folder (removed as
# a link, its target untouched), names of the installer's next log taken by links (never written
# through); and an upgrade with tillo_t.exe held open, which fails before any file is replaced and
# leaves the old kit running as it was. The scenario player tillo_run.exe is installed and runs
# on its own.
source "$WINE_HARNESS_LIB"
: "${RENDAK_INSTALLER:?}" "${RENDAK_SAMPLE_BRIDGE_SCRIPT:?}" "${MINGW_OBJDUMP:?}" "${WINE_TEST_BIN:?}"
[ -f "$RENDAK_INSTALLER" ] || fail "no installer at $RENDAK_INSTALLER (the installer_package test makes it)"
start_own_session

SERVICE=Rendak-svc
PROGRAM_DIR_WIN='C:\Program Files\Corvane\Rendak'
PROGRAM_DIR=$(unix_path "$PROGRAM_DIR_WIN")
VENDOR_DIR=$(unix_path 'C:\Program Files\Corvane')
DATA_DIR=$(unix_path 'C:\ProgramData\Corvane\Rendak\1.0')
DATA_VENDOR_DIR=$(unix_path 'C:\ProgramData\Corvane')
MENU_DIR=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Rendak')
SERVICE_KEY='HKLM\System\CurrentControlSet\Services\Rendak-svc'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Rendak-kit'
TEMP_DIR=$(unix_path "$(wine cmd.exe /c 'echo %TEMP%' | tr -d '\r')")
# Each run writes a new log, Rendak-kit-setup-<UTC time>[-<n>].log: the newest is the last run's.
newest_log() { ls -t "$TEMP_DIR/$1"-*.log 2>/dev/null | head -n 1; }

# What the installed folder holds, and nothing else.
EXPECTED_FILES="Qt5Core.dll
Qt5Gui.dll
Qt5Widgets.dll
Rendak-from-svc.bat
Rendak-setup.exe
Rendak-svc-config.exe
Rendak-svc-control.exe
Rendak-svc.exe
Uninstall.exe
imageformats/qico.dll
libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
styles/qwindowsvistastyle.dll
tillo10.dll
tillo_run.exe
tillo_t.exe"

log_text() { tr -d '\r' <"$1" 2>/dev/null; }
setup_log() { log_text "$(newest_log Rendak-kit-setup)"; }
uninstall_log() { log_text "$(newest_log Rendak-kit-uninstall)"; }

# run_setup <expected exit code> <switches...>
run_setup() {
    local expected=$1 rc
    shift
    wine "$RENDAK_INSTALLER" /S "$@"
    rc=$?
    [ "$rc" = "$expected" ] ||
        fail "installer${*:+ $*} exited with $rc, expected $expected; its log:"$'\n'"$(setup_log)"
}

# The scripted uninstall that waits: a copy of the uninstaller run with _?=<folder>, which must be
# the last argument and unquoted, so through cmd.exe (wine would quote an argument with blanks).
# run_uninstaller <switches...>
run_uninstaller() {
    local rc
    cp "$PROGRAM_DIR/Uninstall.exe" "$WINEPREFIX/drive_c/ci/uninstall.exe" || fail "no uninstaller"
    wine cmd.exe /c "C:\ci\uninstall.exe /S $* _?=$PROGRAM_DIR_WIN"
    rc=$?
    [ "$rc" = 0 ] || fail "uninstaller${*:+ $*} exited with $rc; its log:"$'\n'"$(uninstall_log)"
}

installed_files() { (cd "$PROGRAM_DIR" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
# The service's registry key (Wine's sc has no qc), or a failure when there is none.
service_registry() {
    local out
    out=$(wine reg query "$SERVICE_KEY" 2>/dev/null) || return 1
    tr -d '\r' <<<"$out"
}
has_log() { [ -n "$(ls "$DATA_DIR/log" 2>/dev/null)" ]; }
service_state() { svcprobe query "$SERVICE" | sed -n 's/^STATE=\([A-Z_]*\) PID=\([0-9]*\).*/\1 \2/p'; }
tool() { wine "$PROGRAM_DIR_WIN\\$1" "${@:2}" | tr -d '\r'; }

# Every DLL an installed program or plugin imports is in the program folder or in the system's.
check_imports() {
    local file dll system32=$WINEPREFIX/drive_c/windows/system32
    while IFS= read -r file; do
        while IFS= read -r dll; do
            [ -n "$(find "$PROGRAM_DIR" "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] ||
                fail "$file imports $dll, which is neither installed nor a system DLL"
        done < <("$MINGW_OBJDUMP" -p "$PROGRAM_DIR/$file" | sed -n 's/^\s*DLL Name: //p')
    done < <(installed_files | grep -E '\.(exe|dll)$')
}

assert_service_gone() {
    local out
    out=$(svcprobe query "$SERVICE") && fail "service still there after uninstall: $out"
    assert_eq "$out" "OpenService failed (1060)" "service after uninstall"
    service_registry >/dev/null && fail "service key left in the registry:"$'\n'"$(service_registry)"
    wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1 && fail "uninstall entry left in the registry"
    [ ! -e "$MENU_DIR" ] || fail "Start menu folder left: $(ls "$MENU_DIR")"
    no_process Rendak-svc.exe || fail "Rendak-svc.exe still running"
}

note "silent install into a fresh prefix"
[ ! -e "$PROGRAM_DIR" ] || fail "the fresh prefix already has $PROGRAM_DIR_WIN"
# A user made the data folder first, open to everyone, with a program in it.
mkdir -p "$DATA_DIR/log" && chmod 777 "$DATA_DIR"
echo planted >"$DATA_DIR/Rendak.exe"
# ...and took the names the installer's log will have in the next seconds, as links to his file.
victim=$WINE_TEST_WORK/victim.txt
echo "the user's" >"$victim"
planted_logs=()
for ahead in 0 1 2 3 4 5 6 7 8 9; do
    planted_logs+=("$TEMP_DIR/Rendak-kit-setup-$(date -u -d "+$ahead seconds" +%Y%m%d-%H%M%S).log")
    ln -s "$victim" "${planted_logs[-1]}"
done
run_setup 0
assert_eq "$(cat "$victim")" "the user's" "the file the planted log names link to"
log_name=$(basename "$(newest_log Rendak-kit-setup)")
[[ $log_name =~ ^Rendak-kit-setup-[0-9]{8}-[0-9]{6}-[0-9]+\.log$ ]] ||
    fail "the log $log_name did not take the next free name beside the planted links"
rm -f "${planted_logs[@]}"
data_asides=("$DATA_DIR".untrusted-*)
[ ${#data_asides[@]} = 1 ] && [ -d "${data_asides[0]}" ] || fail "the data folder was not moved aside once: ${data_asides[*]}"
assert_eq "$(cat "${data_asides[0]}/Rendak.exe")" planted "the planted file, moved aside"
[ -d "$DATA_DIR/log" ] && [ ! -e "$DATA_DIR/Rendak.exe" ] || fail "the data folder was not made anew"
assert_contains "$(setup_log)" "Folder C:\ProgramData\Corvane\Rendak\1.0 moved aside to C:\ProgramData\Corvane\Rendak\\${data_asides[0]##*/}" "setup log"
assert_eq "$(installed_files)" "$EXPECTED_FILES" "installed files"
cmp -s "$PROGRAM_DIR/Rendak-from-svc.bat" "$RENDAK_SAMPLE_BRIDGE_SCRIPT" ||
    fail "the installed bridge script is not the sample"
check_imports
# The scenario player runs on its own: no C++ runtime DLL of its own, it answers its usage.
! "$MINGW_OBJDUMP" -p "$PROGRAM_DIR/tillo_run.exe" | grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread|Qt5)' ||
    fail "tillo_run.exe is not a static program"
assert_contains "$(tool tillo_run.exe --help)" "Usage: tillo_run [--library PATH] [--settings FILE] SCENARIO" "tillo_run --help"
[ -f "$MENU_DIR/tillo_t.lnk" ] || fail "no Start menu entry for tillo_t"
registry=$(service_registry)
grep -qE '^\s+ImagePath\s+REG_(EXPAND_)?SZ\s+"C:\\Program Files\\Corvane\\Rendak\\Rendak-svc\.exe"$' <<<"$registry" ||
    fail "service ImagePath is not the quoted program path:"$'\n'"$registry"
grep -qE '^\s+Description\s+REG_SZ\s+Corvane Pelmar service$' <<<"$registry" ||
    fail "service has no description:"$'\n'"$registry"
grep -qE '^\s+Start\s+REG_DWORD\s+0x3$' <<<"$registry" || fail "service is not demand-start:"$'\n'"$registry"
assert_eq "$(service_state | cut -d' ' -f1)" STOPPED "service after an install without /STARTSERVICE"
uninstall_entry=$(wine reg query "$UNINSTALL_KEY" | tr -d '\r')
assert_contains "$uninstall_entry" "$PROGRAM_DIR_WIN" "uninstall entry"
assert_contains "$uninstall_entry" '"C:\Program Files\Corvane\Rendak\Uninstall.exe" /S' "uninstall entry"

note "the control tool starts and stops the service"
out=$(tool Rendak-svc-control.exe start "$SERVICE")
assert_line "$out" "Service started successfully." "start"
assert_eq "$(service_state | cut -d' ' -f1)" RUNNING "service after start"
wait_until 10 has_log || fail "the service wrote no log"
out=$(tool Rendak-svc-control.exe stop "$SERVICE")
assert_line "$out" "Service stopped successfully" "stop"
assert_eq "$(service_state | cut -d' ' -f1)" STOPPED "service after stop"

note "upgrade over the running service keeps its settings and data"
out=$(tool Rendak-svc-control.exe start "$SERVICE")
assert_line "$out" "Service started successfully." "start before the upgrade"
pid_before=$(service_state | cut -d' ' -f2)
wine sc description "$SERVICE" "Set by the administrator" >/dev/null || fail "sc description failed"
echo kept >"$DATA_DIR/marker.txt"
logs_before=$(ls "$DATA_DIR/log")
run_setup 0
setup_log=$(setup_log)
assert_contains "$setup_log" "Upgrading version" "setup log"
assert_contains "$setup_log" "Stopped the service $SERVICE, which was running" "setup log"
assert_contains "$setup_log" "Recovery actions of $SERVICE held off while the files are replaced" "setup log"
assert_contains "$setup_log" "Recovery actions of $SERVICE put back" "setup log"
assert_contains "$setup_log" "The service $SERVICE exists and keeps its settings" "setup log"
# stopped before any file was replaced
grep -n -e "stop $SERVICE" -e "Copying the programs" <<<"$setup_log" | head -1 | grep -q "stop $SERVICE" ||
    fail "the service was not stopped before the programs were replaced:"$'\n'"$setup_log"
read -r state pid_after <<<"$(service_state)"
assert_eq "$state" RUNNING "service after the upgrade"
[ "$pid_after" != "$pid_before" ] || fail "the service was not restarted by the upgrade (pid $pid_before)"
grep -qE '^\s+Description\s+REG_SZ\s+Set by the administrator$' <<<"$(service_registry)" ||
    fail "the upgrade changed the service's description:"$'\n'"$(service_registry)"
assert_eq "$(cat "$DATA_DIR/marker.txt")" kept "data folder marker"
for log in $logs_before; do [ -f "$DATA_DIR/log/$log" ] || fail "log $log lost in the upgrade"; done
assert_eq "$(installed_files)" "$EXPECTED_FILES" "installed files after the upgrade"
cmp -s "$PROGRAM_DIR/Rendak-from-svc.bat" "$RENDAK_SAMPLE_BRIDGE_SCRIPT" ||
    fail "the upgrade changed the bridge script"

note "an upgrade with tillo_t.exe held open fails before any file is replaced; the service runs as before"
read -r state pid_before <<<"$(service_state)"
assert_eq "$state" RUNNING "service before the failed upgrade"
# Old times on every program: one the failed upgrade replaced would have the installer's. (The
# bridge script keeps its own: its time tells the uninstaller the sample from an edited script.)
(cd "$PROGRAM_DIR" && find . -type f ! -name Rendak-from-svc.bat -exec touch -d '2001-02-03 04:05:06' {} +)
stamps() { (cd "$PROGRAM_DIR" && find . -type f -printf '%P %T@ %s\n' | LC_ALL=C sort); }
stamps_before=$(stamps)
held=$(unix_path 'C:\ci\held') release=$(unix_path 'C:\ci\release')
rm -f "$held" "$release"
wine "$WINE_TEST_BIN/hold_file.exe" "$PROGRAM_DIR_WIN\tillo_t.exe" 'C:\ci\held' 'C:\ci\release' &
holder=$!
wait_file "$held"
run_setup 2
setup_log=$(setup_log)
assert_contains "$setup_log" "$PROGRAM_DIR_WIN\tillo_t.exe is in use and cannot be replaced" "setup log"
assert_contains "$setup_log" "Recovery actions of $SERVICE put back" "setup log"
assert_contains "$setup_log" "LEFT: no program in $PROGRAM_DIR_WIN was replaced" "setup log"
assert_eq "$(stamps)" "$stamps_before" "the installed files after the failed upgrade"
read -r state pid_after <<<"$(service_state)"
assert_eq "$state" RUNNING "service after the failed upgrade"
[ "$pid_after" != "$pid_before" ] || fail "the service was not stopped and started again (pid $pid_before)"
wine reg query 'HKLM\Software\Corvane\Rendak-kit' >/dev/null 2>&1 &&
    fail "the held recovery actions were not put back:"$'\n'"$(wine reg query 'HKLM\Software\Corvane\Rendak-kit')"
touch "$release"
wait "$holder" || fail "hold_file failed"
grep -qE '^\s+DisplayVersion\s+REG_SZ\s+' <<<"$(wine reg query "$UNINSTALL_KEY" | tr -d '\r')" ||
    fail "the failed upgrade lost the kit's version"

note "silent uninstall stops and deletes the service, removes the programs, keeps the data"
run_uninstaller
assert_contains "$(uninstall_log)" "Stopped the service $SERVICE, which was running" "uninstall log"
assert_service_gone
[ ! -e "$PROGRAM_DIR" ] || fail "program folder left: $(installed_files | tr '\n' ' ')"
[ ! -e "$VENDOR_DIR" ] || fail "empty folder $VENDOR_DIR left"
assert_eq "$(cat "$DATA_DIR/marker.txt")" kept "data folder after uninstall"
for log in $logs_before; do [ -f "$DATA_DIR/log/$log" ] || fail "log $log removed by the uninstall"; done

note "a service of that name for another program: the install fails and changes nothing"
mkdir -p "$(unix_path 'C:\Other')"
cp "$WINE_BIN_DIR/Rendak-svc.exe" "$(unix_path 'C:\Other')/"
assert_eq "$(wine 'C:\Other\Rendak-svc.exe' install | tr -d '\r')" "Service installed successfully" "other install"
run_setup 2
assert_contains "$(setup_log)" "FAILED: The service $SERVICE belongs to another program" "setup log"
[ ! -e "$PROGRAM_DIR" ] || fail "the refused install left $PROGRAM_DIR_WIN"
assert_contains "$(svcprobe config "$SERVICE")" 'BINARY="C:\Other\Rendak-svc.exe"' "the other service"
svcprobe delete "$SERVICE" >/dev/null || fail "deleting the other service failed"

note "a bridge script others may change is moved aside and the sample takes its place"
mkdir -p "$PROGRAM_DIR"
printf '@echo off\r\nrem planted\r\n' >"$PROGRAM_DIR/Rendak-from-svc.bat"
chmod 666 "$PROGRAM_DIR/Rendak-from-svc.bat"
run_setup 0
asides=("$PROGRAM_DIR"/Rendak-from-svc.bat.untrusted-*)
[ ${#asides[@]} = 1 ] && [ -f "${asides[0]}" ] || fail "the bridge script was not moved aside once: ${asides[*]}"
assert_contains "$(cat "${asides[0]}")" "rem planted" "the script moved aside"
cmp -s "$PROGRAM_DIR/Rendak-from-svc.bat" "$RENDAK_SAMPLE_BRIDGE_SCRIPT" || fail "the sample did not take its place"
assert_contains "$(setup_log)" "Moved $PROGRAM_DIR_WIN\Rendak-from-svc.bat aside to $PROGRAM_DIR_WIN\\${asides[0]##*/}" "setup log"
run_uninstaller
rm -f "${asides[0]}" && rmdir "$PROGRAM_DIR" "$VENDOR_DIR" || fail "the uninstall left more than the script moved aside"

note "install with /STARTSERVICE keeps an existing bridge script; uninstall with /REMOVEDATA"
mkdir -p "$PROGRAM_DIR"
printf '@echo off\r\nrem the site'"'"'s own bridge\r\n' >"$PROGRAM_DIR/Rendak-from-svc.bat"
cp "$PROGRAM_DIR/Rendak-from-svc.bat" own-bridge.bat
run_setup 0 /STARTSERVICE
cmp -s "$PROGRAM_DIR/Rendak-from-svc.bat" own-bridge.bat || fail "the existing bridge script was replaced"
assert_eq "$(service_state | cut -d' ' -f1)" RUNNING "service after an install with /STARTSERVICE"
# A link under log (as a user could make where the service never ran) to a folder of his.
elsewhere=$WINE_TEST_WORK/elsewhere
mkdir -p "$elsewhere" && echo "the user's" >"$elsewhere/kept.txt"
ln -s "$elsewhere" "$DATA_DIR/log/link"
run_uninstaller /REMOVEDATA
assert_eq "$(cat "$elsewhere/kept.txt" 2>&1)" "the user's" "the file behind the link under log"
link_win='C:\ProgramData\Corvane\Rendak\1.0\log\link'
if ! grep -qF "Removed the link $link_win (what it points to stays)" <<<"$(uninstall_log)"; then
    # Wine's RemoveDirectory follows a Unix symbolic link and finds the folder behind it not empty
    # (Windows removes a junction or folder link itself): the link stays, alone, named in the log.
    assert_contains "$(uninstall_log)" "Cannot remove the link $link_win (error 145)" "uninstall log"
    assert_eq "$(cd "$DATA_DIR" && find . -mindepth 1 | LC_ALL=C sort)" "./log"$'\n'"./log/link" \
        "what /REMOVEDATA leaves where a link cannot be removed"
    rm "$DATA_DIR/log/link" && rmdir "$DATA_DIR/log" "$DATA_DIR"
fi
assert_service_gone
assert_eq "$(installed_files)" "Rendak-from-svc.bat" "what the uninstall leaves of an own bridge script"
cmp -s "$PROGRAM_DIR/Rendak-from-svc.bat" own-bridge.bat || fail "the uninstall changed the bridge script"
# What the installer moved aside at the start stays, and so do the folders around it.
assert_eq "$(ls -A "$(dirname "$DATA_DIR")")" "${data_asides[0]##*/}" "what /REMOVEDATA leaves of the data folder"
rm -rf "$DATA_VENDOR_DIR"

echo "installer tests passed"
