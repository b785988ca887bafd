#!/usr/bin/env bash
# Checks a built tillo10.dll against its headers: it exports every function of the driver
# interface (libtillo10.h) under its plain C name and, besides those, only the test extensions of
# emulator.h (C++ names in tillo10::emulator), nothing else (no Qt, SQLite or runtime symbols).
# With a program given, that program imports from the DLL only functions of the driver interface.
# Usage: check_dll_exports.sh <objdump> <tillo10.dll> <include/tillo10> [program.exe]
set -uo pipefail
objdump=$1 dll=$2 headers=$3 program=${4:-}
fail=0
problem() { echo "FAIL: $*"; fail=1; }

# The names after "[Ordinal/Name Pointer] Table" in the export section.
exports=$("$objdump" -p "$dll" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^\t\[/ {print $NF; next} on {exit}' |
    sort)
[ -n "$exports" ] || { echo "FAIL: $dll exports nothing"; exit 1; }

# The interface: every name declared as LIBTILLO_API ... LIBTILLO_CALL <name>(.
interface=$(tr '\n' ' ' <"$headers/libtillo10.h" |
    grep -oE 'LIBTILLO_API[^;(]*LIBTILLO_CALL +[A-Za-z_0-9]+ *\(' |
    sed -E 's/.*LIBTILLO_CALL +([A-Za-z_0-9]+) *\(/\1/' | sort)
declared=$(grep -v '^ *# *define' "$headers/libtillo10.h" | grep -o 'LIBTILLO_API' | wc -l)
[ "$(wc -l <<<"$interface")" -eq "$declared" ] ||
    problem "read $(wc -l <<<"$interface") of the $declared interface functions of libtillo10.h"

plain=$(grep -v '^_Z' <<<"$exports")
missing=$(comm -23 <(echo "$interface") <(echo "$plain"))
extra=$(comm -13 <(echo "$interface") <(echo "$plain"))
[ -z "$missing" ] || problem "interface functions not exported:"$'\n'"$missing"
[ -z "$extra" ] || problem "exported beyond the interface:"$'\n'"$extra"

# The test extensions: one export per LIBTILLO_API declaration of emulator.h, each a function of
# tillo10::emulator that the header names.
extension_names=$(tr '\n' ' ' <"$headers/emulator.h" |
    grep -oE 'LIBTILLO_API [^;(]*\(' | sed -E 's/.*[ *&]([A-Za-z_0-9]+) *\($/\1/' | sort -u)
extension_count=$(grep -v '^ *# *define' "$headers/emulator.h" | grep -o 'LIBTILLO_API' | wc -l)
mangled=$(grep '^_Z' <<<"$exports")
mangled_count=$(grep -c . <<<"$mangled")
[ "$mangled_count" -eq "$extension_count" ] ||
    problem "$mangled_count C++ exports for the $extension_count declarations of emulator.h"
while read -r symbol; do
    [ -n "$symbol" ] || continue
    name=$(c++filt "$symbol")
    function=$(sed -nE 's/^tillo10::emulator::([A-Za-z_0-9]+)\(.*/\1/p' <<<"$name")
    grep -qxF -- "$function" <<<"$extension_names" || problem "unexpected export $name"
done <<<"$mangled"

if [ -n "$program" ]; then
    dll_name=$(basename "$dll")
    imports=$("$objdump" -p "$program" |
        awk -v dll="$dll_name" '$0 ~ "DLL Name: " {on = ($3 == dll); next}
                                 on && /^\t *[0-9a-f]+\t/ {print $NF}' | sort)
    [ -n "$imports" ] || problem "$(basename "$program") imports nothing from $dll_name"
    outside=$(comm -13 <(echo "$interface") <(echo "$imports"))
    [ -z "$outside" ] || problem "$(basename "$program") imports beyond the interface:"$'\n'"$outside"
    echo "$(basename "$program") imports $(grep -c . <<<"$imports") interface functions from $dll_name"
fi

echo "$(basename "$dll"): $(grep -c . <<<"$plain") interface exports (of $declared declared)," \
     "$mangled_count test extensions"
[ "$fail" -eq 0 ] && echo "exports match the headers"
exit "$fail"
