#!/usr/bin/env bash
# Both tools against Wine's SCM before any command reaches a service: the argument count, unknown
# and cut command words, case, an over-long name, and a service that does not exist.
set -uo pipefail
source "$WINE_TEST_SOURCE/e2e/tools_checks.sh"
source "$WINE_TEST_SOURCE/e2e/usage_texts.sh"

control_count="\nERROR: Incorrect number of arguments\n\n$control_usage"
config_count="\nERROR:\tIncorrect number of arguments\n\n$config_usage"

expect_tool "control, no arguments" "$control_count" Rendak-svc-control
expect_tool "control, command only" "$control_count" Rendak-svc-control start
expect_tool "control, three words" "$control_count" Rendak-svc-control start Rendak-svc now
expect_tool "config, no arguments (tab after ERROR:)" "$config_count" Rendak-svc-config
expect_tool "config, command only" "$config_count" Rendak-svc-config query
expect_tool "config, three words" "$config_count" Rendak-svc-config query Rendak-svc now

expect_tool "control, unknown command" "\nUnknown command (begin)\n\n$control_usage" \
    Rendak-svc-control begin Rendak-svc
expect_tool "config, unknown command cut to 10 characters" \
    "\nUnknown command (Frobnicate)\n\n$config_usage" Rendak-svc-config FrobnicateAll Rendak-svc
expect_tool "config, known word with more is unknown" \
    "\nUnknown command (queryall)\n\n$config_usage" Rendak-svc-config queryall Rendak-svc

long_name=$(printf 'n%.0s' {1..81})
expect_tool "control, service name of 81 characters is refused" \
    "\nService name too long (81 characters, at most 80)\n" Rendak-svc-control stop "$long_name"
expect_tool "config, service name of 81 characters is refused" \
    "\nService name too long (81 characters, at most 80)\n" Rendak-svc-config delete "$long_name"
expect_tool "control, unknown command comes before the name's length" \
    "\nUnknown command (begin)\n\n$control_usage" Rendak-svc-control begin "$long_name"

# Every command, in any case, reaches OpenService for a service that does not exist.
missing="\nOpenService failed (1060)\n"
for command in start STOP Dacl; do
    expect_tool "control $command, missing service" "$missing" Rendak-svc-control $command NoSuchService
done
for command in query DESCRIBE Disable enable DeLeTe; do
    expect_tool "config $command, missing service" "$missing" Rendak-svc-config $command NoSuchService
done
expect_tool "control, quoted name with blanks, missing service" "$missing" \
    Rendak-svc-control start "No Such Service"
expect_tool "config, service name of 80 characters is looked up whole" "$missing" \
    Rendak-svc-config query "${long_name:1}"

# Output is UTF-16 text: to a pipe or a file it comes as UTF-8 with CR LF line ends, whatever the
# code page, so a Cyrillic word survives; on a console it goes through the console's own interface.
LC_ALL=C.UTF-8 expect_tool "config, Cyrillic unknown command through a pipe" \
    "\nUnknown command (запрос)\n\n$config_usage" Rendak-svc-config запрос Rendak-svc
expect_file_bytes "config to a file: UTF-8 and CR LF, byte for byte" \
    "\nUnknown command (запрос)\n\n$config_usage" Rendak-svc-config запрос Rendak-svc
console=$(run_on_console wine "$WINE_BIN_DIR/Rendak-svc-control.exe" start NoSuchService)
rc=$?
expect_match "control on a console: same lines, exit 0" '^rc=0 \|\|OpenService failed \(1060\)\|$' \
    "rc=$rc |$(tr '\n' '|' <<<"$console")"

finish
