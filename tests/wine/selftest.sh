#!/usr/bin/env bash
# The harness itself: the session's SCM answers, the probe lists processes, a console run comes
# back clean with its exit code.
source "$WINE_HARNESS_LIB"

out=$(svcprobe query NoSuchService) && fail "query of a missing service succeeded"
assert_eq "$out" "OpenService failed (1060)" "missing service"

[ -n "$(process_ids keepalive.exe)" ] || fail "keepalive.exe not listed by the probe"

out=$(run_on_console wine cmd.exe /c "echo one  two& exit 7")
rc=$?
assert_eq "$rc" 7 "console exit code"
assert_line "$out" "one  two" "console output"
echo "harness self-test passed"
