#!/usr/bin/env bash
# Runs the tests under sanitizers, each kind from a build folder of its own beside the main one; a sanitizer
# report fails the test that caused it. By default the whole suite runs under AddressSanitizer with
# UndefinedBehaviorSanitizer and the threaded tests (label "threads": listing, digests, scripts, file
# operations) under ThreadSanitizer.
# Usage: tools/sanitizers.sh [address[:<label>]] [thread[:<label>]]   e.g. address:metadata
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(address thread:threads)
for run in "${runs[@]}"; do
  kind=${run%%:*}
  label=${run#"$kind"}
  label=${label#:}
  case "$kind" in
    address) dir="$build-asan" ;;
    thread) dir="$build-tsan" ;;
    *) echo "sanitizers: unknown sanitizer '$kind' (address or thread)" >&2; exit 2 ;;
  esac
  echo "sanitizers: $kind${label:+ over the tests labelled $label} in $dir"
  # Warnings are the plain build's business: instrumented code draws false array-bounds warnings from g++.
  # Line tables are all a report's stack needs; full debug information at -O2 makes these builds the
  # longest step of CI on a small machine.
  cmake -S "$root" -B "$dir" -G Ninja -Wno-dev -DQMK_WERROR=OFF -DQMK_SANITIZE="$kind" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" > /dev/null
  if [ -z "$label" ]; then
    cmake --build "$dir"
    bash "$root/tools/run_ctest.sh" "$dir" -j "$jobs"
  else
    # Only the programs under test: a test is named after its program, with "/<shard>" when split.
    mapfile -t targets < <(ctest --test-dir "$dir" -N -L "$label" | sed -n 's/^ *Test *#[0-9]*: \([^/ ]*\).*/\1/p' | sort -u)
    cmake --build "$dir" --target "${targets[@]}"
    bash "$root/tools/run_ctest.sh" "$dir" -j "$jobs" -L "$label"
  fi
done
