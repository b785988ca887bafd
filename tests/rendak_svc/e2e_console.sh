#!/usr/bin/env bash
# Started by hand: on a console the usage text and exit code 5; with standard output redirected
# the dispatcher connection fails and an error event names StartServiceCtrlDispatcher with 1063.
source "$WINE_TEST_SOURCE/e2e_common.sh"
install_programs

out=$(run_on_console wine "$SVC_EXE_WIN")
rc=$?
assert_eq "$rc" 5 "exit code on a console"
expected="This program should be installed as system service. Use 'install' option:
$SVC_EXE_WIN install"
assert_eq "$out" "$expected" "usage text"

# Wine's event log stub prints the insertion strings on stderr (channel err:eventlog).
WINEDEBUG=-all,err+eventlog wine "$SVC_EXE_WIN" >stdout.txt 2>stderr.txt
rc=$?
assert_eq "$rc" 0 "exit code after the dispatcher failure"
[ ! -s stdout.txt ] || fail "unexpected output: $(cat stdout.txt)"
events=$(tr -d '\r' <stderr.txt)
assert_contains "$events" 'L"Rendak-svc"' "error event"
assert_contains "$events" 'L"StartServiceCtrlDispatcher failed with 1063"' "error event"
echo "console tests passed"
