#!/usr/bin/env bash
# Demonstrates the service host under Wine in a scratch prefix: install, start, the log of the
# run, stop, delete. The bridge script and Rendak.exe are the test stand-ins (the real ones are not
# part of this kit). Builds what it needs with the windows preset; leaves no process behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
cd "$root"

scripts/setup-deps.sh windows
# The windows preset builds the Qt programs too: their libraries must be there (cached per machine).
scripts/build-windows-deps.sh
if [ ! -f "$build/build.ninja" ]; then
    cmake --preset windows >/dev/null
fi
cmake --build --preset windows -j2 --target Rendak-svc keepalive svcprobe rendak_fake_app >/dev/null

export WINE_HARNESS_BIN=$build/tests/wine
export WINEPREFIX=$build/wine/demo/prefix
export WINEDEBUG=-all
source "$root/tests/wine/session.sh"

program_dir_win='C:\Program Files\Rendak'
data_dir="$WINEPREFIX/drive_c/ProgramData/Corvane/Rendak/1.0"
probe() { wine "$WINE_HARNESS_BIN/svcprobe.exe" "$@" | tr -d '\r'; }
step() { printf '\n== %s\n' "$*"; }

step "Starting a Wine session in $WINEPREFIX"
wine_session_start "$WINEPREFIX"
trap 'step "Ending the Wine session"; probe remove Rendak-svc >/dev/null 2>&1 || true
      wine_session_stop "$WINEPREFIX" && echo "no process left behind"' EXIT

program_dir="$WINEPREFIX/drive_c/Program Files/Rendak"
mkdir -p "$program_dir"
cp "$build/bin/Rendak-svc.exe" "$build/tests/rendak_svc/Rendak.exe" \
    "$root/tests/rendak_svc/Rendak-from-svc.bat" "$program_dir/"
echo "copied Rendak-svc.exe, Rendak-from-svc.bat and a stand-in Rendak.exe to $program_dir_win"

step "Rendak-svc.exe install"
wine "$program_dir_win\\Rendak-svc.exe" install | tr -d '\r'
probe config Rendak-svc | sed -n 's/^BINARY=/binary path: /p'

step "Starting the service"
probe start Rendak-svc
probe wait Rendak-svc RUNNING 15000
for _ in $(seq 50); do [ -n "$(probe procs Rendak.exe)" ] && break; sleep 0.1; done
echo "application processes: $(probe procs Rendak.exe | tr '\n' ' ')"

step "The service's log (C:\\ProgramData\\Corvane\\Rendak\\1.0\\log)"
log=$(ls -t "$data_dir/log" | head -n 1)
echo "$log:"
tr -d '\r' <"$data_dir/log/$log" | sed 's/^/    /'

step "Stopping the service"
probe stop Rendak-svc
probe wait Rendak-svc STOPPED 15000
for _ in $(seq 50); do [ -z "$(probe procs Rendak.exe)" ] && break; sleep 0.1; done
left=$(probe procs Rendak.exe)
echo "application processes: ${left:-none}"

step "Deleting the service"
probe delete Rendak-svc && echo "deleted"
