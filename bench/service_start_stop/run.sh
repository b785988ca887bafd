#!/usr/bin/env bash
# Measures, under Wine, the time from StartService to RUNNING and from a stop request to STOPPED
# for Rendak-svc (with the test bridge script and stand-in Rendak.exe), for the floor service (the
# status reports the SCM requires, the same bridge script started before RUNNING, one pass ending
# Rendak.exe on stop, nothing else)
# and for a minimal service that does nothing, as medians over several runs, and prints
# Rendak-svc's medians against the floor's.
# Usage: bench/service_start_stop/run.sh [runs=9] [build dir=build/windows]
# Builds what it needs with the windows preset in the build directory; a build directory without
# the Qt libraries (scripts/build-windows-deps.sh) is configured with the service programs only
# (-DBUILD_DRIVER_TEST=OFF). Uses a scratch prefix in the build directory.
set -euo pipefail
runs=${1:-9}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build/windows}
[[ $build == /* ]] || build=$root/$build
cd "$root"
if [ ! -f "$build/build.ninja" ]; then
    if [ -d "$root/build/windows-deps/qt" ]; then
        cmake --preset windows -B "$build" >/dev/null
    else
        cmake --preset windows -B "$build" -DBUILD_DRIVER_TEST=OFF >/dev/null
    fi
fi
cmake --build "$build" -j2 --target Rendak-svc keepalive svcprobe rendak_fake_app \
    minimal_service floor_service service_timer >/dev/null

export WINE_HARNESS_BIN=$build/tests/wine
export WINEPREFIX=$build/wine/bench/prefix
export WINEDEBUG=-all
source "$root/tests/wine/session.sh"
bench_bin=$build/bench/service_start_stop

wine_session_start "$WINEPREFIX"
trap 'wine "$WINE_HARNESS_BIN/svcprobe.exe" remove Rendak-svc >/dev/null 2>&1 || true
      wine "$WINE_HARNESS_BIN/svcprobe.exe" remove RendakBenchMinimal >/dev/null 2>&1 || true
      wine "$WINE_HARNESS_BIN/svcprobe.exe" remove RendakBenchFloor >/dev/null 2>&1 || true
      wine_session_stop "$WINEPREFIX"' EXIT

dir="$WINEPREFIX/drive_c/Program Files/Rendak Bench"
mkdir -p "$dir"
cp "$build/bin/Rendak-svc.exe" "$build/tests/rendak_svc/Rendak.exe" \
    "$root/tests/rendak_svc/Rendak-from-svc.bat" "$bench_bin/minimal_service.exe" \
    "$bench_bin/floor_service.exe" "$dir/"
chmod -R go-w "$dir" # as installed: Rendak-svc refuses a folder or script that others may change
wine 'C:\Program Files\Rendak Bench\Rendak-svc.exe' install | tr -d '\r'
wine sc create RendakBenchMinimal binpath= '"C:\Program Files\Rendak Bench\minimal_service.exe"' | tr -d '\r'
wine sc create RendakBenchFloor binpath= '"C:\Program Files\Rendak Bench\floor_service.exe"' | tr -d '\r'

# Warm-up round (the first process start of a session is slower), then the measured rounds, the
# three services in turn.
services=(RendakBenchMinimal RendakBenchFloor Rendak-svc)
results=$(mktemp)
wine "$bench_bin/service_timer.exe" 1 "${services[@]}" >/dev/null
wine "$bench_bin/service_timer.exe" "$runs" "${services[@]}" | tr -d '\r' | tee "$results"
# "<service> median of N runs: start->RUNNING A ms, stop->STOPPED B ms"
awk '/median/ { start[$1] = $(NF-4); stop[$1] = $(NF-1) }
     END { printf "Rendak-svc against the floor: start->RUNNING %.2fx, stop->STOPPED %.2fx (goal: at most 1.2x)\n",
                  start["Rendak-svc"] / start["RendakBenchFloor"], stop["Rendak-svc"] / stop["RendakBenchFloor"] }' "$results"
rm -f "$results"
