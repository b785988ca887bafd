#!/usr/bin/env bash
# Installation: quoted binary path and the service's settings, a second install failing with 1073,
# and the command word in any case.
source "$WINE_TEST_SOURCE/e2e_common.sh"
trap cleanup_service EXIT
install_programs

install_service
config=$(svcprobe config "$SERVICE")
assert_line "$config" "BINARY=\"$SVC_EXE_WIN\"" "service configuration"
assert_line "$config" "START=3" "service configuration"
assert_line "$config" "TYPE=16" "service configuration"
assert_line "$config" "ERRORCONTROL=1" "service configuration"
assert_line "$config" "DISPLAY=Rendak-svc" "service configuration"
assert_line "$config" "ACCOUNT=LocalSystem" "service configuration"

out=$(wine "$SVC_EXE_WIN" install | tr -d '\r')
assert_eq "$out" "CreateService failed (1073)" "second install"

for word in INSTALL Install; do
    svcprobe delete "$SERVICE" >/dev/null || fail "delete before '$word'"
    out=$(wine "$SVC_EXE_WIN" "$word" | tr -d '\r')
    assert_eq "$out" "Service installed successfully" "install as '$word'"
done
echo "install tests passed"
