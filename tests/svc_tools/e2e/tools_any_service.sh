#!/usr/bin/env bash
# The configuration tool on a service it did not install, made with Wine's sc: an automatic-start
# service whose name has blanks. "enable" makes it demand start, "describe" gives it the same
# description as any other service. The service is never started: its program is not needed.
set -uo pipefail
source "$WINE_TEST_SOURCE/e2e/tools_checks.sh"

name="Rendak Tools Probe"
binary='C:\Program Files\Rendak Test\probe.exe'
wine sc create "$name" binpath= "$binary" start= auto </dev/null >/dev/null 2>&1
trap 'wine sc delete "$name" </dev/null >/dev/null 2>&1' EXIT

heading="\n$name configuration: \n"
rest="  Error Control: 0x1\n  Binary path: ${binary//\\/\\\\}\n  Account: LocalSystem\n"

expect_tool "query, automatic start" "$heading  Type: 0x10\n  Start Type: 0x2\n$rest" \
    Rendak-svc-config query "$name"
expect_tool "enable an automatic-start service" "\nService enabled successfully.\n" \
    Rendak-svc-config enable "$name"
expect_tool "describe any service" "\nService description updated successfully.\n" \
    Rendak-svc-config describe "$name"
expect_tool "query: demand start, same description" \
    "$heading  Type: 0x10\n  Start Type: 0x3\n$rest  Description: Corvane Pelmar service\n" \
    Rendak-svc-config query "$name"
key=$(service_key "$name")
expect_match "registry: demand start" 'Start +REG_DWORD +0x3' "$key"
expect_match "registry: description" 'Description +REG_SZ +Corvane Pelmar service$' "$key"
expect_tool "stop a service that never ran" "\nService is already stopped.\n" \
    Rendak-svc-control stop "$name"
expect_tool "delete" "\nService deleted successfully\n" Rendak-svc-config delete "$name"
expect_tool "delete again" "\nOpenService failed (1060)\n" Rendak-svc-config delete "$name"
expect_gone "sc and registry: gone after delete" "$name"

finish
