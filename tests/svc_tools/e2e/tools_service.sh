#!/usr/bin/env bash
# Both tools on the installed service Rendak-svc, through its whole life: query, describe,
# disable, enable, start, stop, guest access, delete. What the tools print is checked exactly;
# what the SCM then holds is checked independently with Wine's own sc and reg.
#
# Wine cannot show some behaviours, which the unit tests carry instead:
# - active dependents: EnumDependentServicesW is a stub (no dependents ever), so only the
#   no-dependents path of "stop" runs here;
# - the DACL "dacl" applies: Wine's SCM accepts it but keeps none (it reports an empty DACL), so
#   the merged DACL is checked by the unit tests; here "dacl" runs up to the SCM's answer with the
#   guest named by its SID, which Wine knows (S-1-5-21-0-0-0-501);
# - the time limits and a service that never reaches RUNNING or STOPPED.
set -uo pipefail
source "$WINE_TEST_SOURCE/e2e/tools_checks.sh"
# Rendak-svc is installed as its own tests install it: beside the test bridge script and the
# stand-in application, in a program folder with blanks.
source "$WINE_TEST_SOURCE/../rendak_svc/e2e_common.sh"
trap cleanup_service EXIT
WINE_TEST_BIN=$WINE_TEST_BIN/../rendak_svc WINE_TEST_SOURCE=$WINE_TEST_SOURCE/../rendak_svc \
    install_programs
install_service

name=$SERVICE
# The binary path as the SCM keeps it (the installer quotes it); the tool must show it as it is.
image=$(service_key $name | sed -n 's/^ *ImagePath *REG_[A-Z_]*SZ *//p')
assert_contains "$image" "$SVC_EXE_WIN" "ImagePath of the installed service"
path_fmt=${image//\\/\\\\} # as a printf format

heading="\n$name configuration: \n"
installed="  Type: 0x10\n  Start Type: 0x3\n  Error Control: 0x1\n  Binary path: $path_fmt\n"
installed+="  Account: LocalSystem\n"
disabled=${installed/Start Type: 0x3/Start Type: 0x4}
description="  Description: Corvane Pelmar service\n"

expect_tool "query as installed: six lines, no description" "$heading$installed" \
    Rendak-svc-config query $name
key=$(service_key $name)
expect_match "registry: own process" 'Type +REG_DWORD +0x10' "$key"
expect_match "registry: demand start" 'Start +REG_DWORD +0x3' "$key"
expect_match "registry: LocalSystem" 'ObjectName +REG_SZ +LocalSystem' "$key"

expect_tool "describe" "\nService description updated successfully.\n" \
    Rendak-svc-config describe $name
expect_tool "query after describe" "$heading$installed$description" Rendak-svc-config Query $name
expect_match "registry: description" 'Description +REG_SZ +Corvane Pelmar service$' \
    "$(service_key $name)"

expect_tool "disable" "\nService disabled successfully.\n" Rendak-svc-config DISABLE $name
expect_tool "query after disable" "$heading$disabled$description" Rendak-svc-config query $name
expect_match "registry: disabled" 'Start +REG_DWORD +0x4' "$(service_key $name)"
expect_tool "start while disabled" "\nStartService failed (1058)\n" Rendak-svc-control start $name

expect_tool "enable" "\nService enabled successfully.\n" Rendak-svc-config enable $name
expect_tool "query after enable" "$heading$installed$description" Rendak-svc-config query $name
expect_match "registry: demand start again" 'Start +REG_DWORD +0x3' "$(service_key $name)"

expect_tool "start" "\nService start pending...\nService started successfully.\n" \
    Rendak-svc-control start $name
expect_match "sc: running after start" 'STATE +: 4 +RUNNING' "$(sc_query $name)"
expect_tool "start again" "\nCannot start the service because it is already running\n" \
    Rendak-svc-control START $name
expect_match "sc: still running" 'STATE +: 4 +RUNNING' "$(sc_query $name)"

expect_tool "stop" "\nService stopped successfully\n" Rendak-svc-control stop $name
expect_match "sc: stopped after stop" 'STATE +: 1 +STOPPED' "$(sc_query $name)"
wait_no_process Rendak.exe 10
expect_tool "stop again" "\nService is already stopped.\n" Rendak-svc-control Stop $name

# The guest by SID: no account name to look up, so no failure on a Windows in another language.
expect_tool "dacl" "\nService DACL updated successfully\n" Rendak-svc-control dacl $name

expect_tool "delete" "\nService deleted successfully\n" Rendak-svc-config delete $name
expect_tool "query after delete" "\nOpenService failed (1060)\n" Rendak-svc-config query $name
expect_gone "sc and registry: gone after delete" $name

finish
