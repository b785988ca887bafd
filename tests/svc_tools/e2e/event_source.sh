#!/usr/bin/env bash
# The event source of Rendak-svc: "install" registers the program as its EventMessageFile, whose
# message table gives the error event's text; "Rendak-svc-config delete" removes the source with
# the service, but never a source of the same name that another program registered.
set -uo pipefail
source "$WINE_TEST_SOURCE/e2e/tools_checks.sh"
source "$WINE_TEST_SOURCE/../rendak_svc/e2e_common.sh"

source_key() { # nothing when the key does not exist
    local key
    key=$(wine reg query "HKLM\\System\\CurrentControlSet\\Services\\EventLog\\Application\\$1" \
        </dev/null 2>/dev/null) || return 0
    tr -d '\r' <<<"$key"
}
remove_source_key() {
    wine reg delete "HKLM\\System\\CurrentControlSet\\Services\\EventLog\\Application\\$1" /f \
        </dev/null >/dev/null 2>&1
}

other="Rendak Event Source Probe"
cleanup() {
    cleanup_service
    wine sc delete "$other" </dev/null >/dev/null 2>&1
    remove_source_key "$SERVICE"
    remove_source_key "$other"
}
trap cleanup EXIT
remove_source_key "$SERVICE" # as a machine where it was never installed
WINE_TEST_BIN=$WINE_TEST_BIN/../rendak_svc WINE_TEST_SOURCE=$WINE_TEST_SOURCE/../rendak_svc \
    install_programs
install_service

key=$(source_key "$SERVICE")
svc_exe_regex=$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$SVC_EXE_WIN")
expect_match "registry: the program is the message file" \
    "EventMessageFile +REG_EXPAND_SZ +$svc_exe_regex\$" "$key"
expect_match "registry: error, warning and information" 'TypesSupported +REG_DWORD +0x7$' "$key"

# What the Event Viewer shows for the service's error event (0xC0020001): its strings as they are.
text=$(wine "$WINE_TEST_BIN/event_message_probe.exe" "$SERVICE" C0020001 "$SERVICE" \
    "RegisterServiceCtrlHandler failed with 1063" </dev/null 2>&1 | tr -d '\r')
expect_match "message table: the error event's text" \
    '^Rendak-svc: RegisterServiceCtrlHandler failed with 1063$' "$text"

# Another program's source under another service's name: deleting that service leaves it alone.
wine sc create "$other" binpath= 'C:\Program Files\Rendak Test\probe.exe' </dev/null >/dev/null 2>&1
wine reg add "HKLM\\System\\CurrentControlSet\\Services\\EventLog\\Application\\$other" \
    /v EventMessageFile /t REG_SZ /d 'C:\Other\messages.dll' /f </dev/null >/dev/null 2>&1
expect_tool "delete a service whose source is another program's" \
    "\nService deleted successfully\n" Rendak-svc-config delete "$other"
expect_match "registry: the other program's source stays" 'EventMessageFile +REG_SZ +C:\\Other' \
    "$(source_key "$other")"

expect_tool "delete" "\nService deleted successfully\n" Rendak-svc-config delete "$SERVICE"
expect_gone "sc and registry: service gone after delete" "$SERVICE"
if [ -n "$(source_key "$SERVICE")" ]; then
    echo "FAIL: registry: the event source is still there after delete"
    failures=$((failures + 1))
else
    echo "ok:   registry: the event source went with the service"
fi

finish
