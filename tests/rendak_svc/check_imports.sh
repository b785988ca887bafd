#!/usr/bin/env bash
# Rendak-svc.exe must not import the shell (shell32, shlwapi): loading it is most of a start's
# time, and the service reads the common application data folder from the registry instead.
# Usage: check_imports.sh <objdump> <Rendak-svc.exe>
set -euo pipefail
imports=$("$1" -p "$2" | awk '/DLL Name:/ { print tolower($3) }')
echo "$imports"
if grep -Eq '^(shell32|shlwapi)\.dll$' <<<"$imports"; then
    echo "FAIL: $2 imports the shell"
    exit 1
fi
echo "OK: no shell imports"
