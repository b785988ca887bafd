#!/usr/bin/env bash
# The harness itself: the session's SCM answers, the probe lists processes, a console run comes
# back clean with its exit code, and the SCM starts a service as Windows does: with no standard
# handles at all, so the C runtime's stdout has no descriptor (services' console detection and log
# redirection take the path they take on Windows).
source "$WINE_HARNESS_LIB"

out=$(svcprobe query NoSuchService) && fail "query of a missing service succeeded"
assert_eq "$out" "OpenService failed (1060)" "missing service"

[ -n "$(process_ids keepalive.exe)" ] || fail "keepalive.exe not listed by the probe"

out=$(run_on_console wine cmd.exe /c "echo one  two& exit 7")
rc=$?
assert_eq "$rc" 7 "console exit code"
assert_line "$out" "one  two" "console output"
note "a service's standard handles"
trap 'remove_service HarnessStdHandles' EXIT
report='C:\ci\service-std-handles.txt'
rm -f "$(unix_path "$report")"
wine sc create HarnessStdHandles \
    binpath= "\"$(winepath -w "$WINE_HARNESS_BIN/svcprobe.exe")\" stdhandles $report" >/dev/null ||
    fail "sc create failed"
svcprobe start HarnessStdHandles >/dev/null # no dispatcher: the SCM reports a failed start
wait_file "$(unix_path "$report")" 10
assert_eq "$(tr -d '\r' <"$(unix_path "$report")")" "STDIN=none STDOUT=none STDERR=none FILENO=-2" \
    "a service's standard handles"
echo "harness self-test passed"
