#!/usr/bin/env bash
# Shared steps of the Rendak-svc end-to-end tests: the programs are installed under a program
# directory with spaces, beside the test bridge script and the stand-in application Rendak.exe.
source "$WINE_HARNESS_LIB"

SERVICE=Rendak-svc
PROGRAM_DIR_WIN='C:\Program Files\Rendak Test'
SVC_EXE_WIN="$PROGRAM_DIR_WIN\\Rendak-svc.exe"
DATA_DIR_WIN='C:\ProgramData\Corvane\Rendak\1.0'
PROGRAM_DIR=$(unix_path "$PROGRAM_DIR_WIN")
DATA_DIR=$(unix_path "$DATA_DIR_WIN")

# As an installer lays them down: nobody but their owner may change the folder or its files (the
# service refuses to run a bridge script that others could change; Wine shows write bits for
# group and others as write access for Everyone).
install_programs() {
    mkdir -p "$PROGRAM_DIR"
    cp "$WINE_BIN_DIR/Rendak-svc.exe" "$WINE_TEST_BIN/Rendak.exe" \
        "$WINE_TEST_SOURCE/Rendak-from-svc.bat" "$PROGRAM_DIR/"
    chmod -R go-w "$PROGRAM_DIR"
}

# Leaves no service and no application behind, whatever the test did.
cleanup_service() {
    remove_service "$SERVICE"
    local pid
    for pid in $(process_ids Rendak.exe); do wine taskkill /f /pid "$pid" >/dev/null 2>&1; done
}

install_service() {
    local out
    out=$(wine "$SVC_EXE_WIN" install | tr -d '\r')
    assert_eq "$out" "Service installed successfully" "install output"
}

start_service() {
    local out
    out=$(svcprobe start "$SERVICE") || fail "start: $out"
    wait_service_state "$SERVICE" RUNNING 15
}

# The newest log file of the data folder.
newest_log() { newest_file "$DATA_DIR/log"; }
