#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the C++ sources that changed since a base commit (default: the
# parent of HEAD), using the build's compile commands. Prints the findings; exits non-zero when any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
base=${1:-HEAD~1}
cd "$root"
mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' | grep -v '^tests/\|^bench/' || true)
[ ${#files[@]} -gt 0 ] || { echo "tidy: no changed sources"; exit 0; }
clang-tidy -p "$build" --quiet "${files[@]}" 2>/dev/null | tee "$build/tidy.log"
! grep -q 'warning:\|error:' "$build/tidy.log"
