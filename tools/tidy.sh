#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the C++ sources that changed since a base commit (default: the
# parent of HEAD). Prints the findings; exits non-zero when any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}-tidy
base=${1:-HEAD~1}
cd "$root"
# A shallow clone may not hold the base: nothing to compare against.
git rev-parse -q --verify "$base^{commit}" > /dev/null || { echo "tidy: no commit $base"; exit 0; }
mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' | grep -v '^tests/\|^bench/\|^fuzz/' || true)
[ ${#files[@]} -gt 0 ] || { echo "tidy: no changed sources"; exit 0; }
# The build compiles sources in batches, so its compile commands name the batches: tidy needs one per source.
cmake -S "$root" -B "$build" -G Ninja -Wno-dev -DQMK_UNITY_BUILD=OFF > /dev/null
clang-tidy-14 -p "$build" --quiet "${files[@]}" 2>/dev/null | tee "$build/tidy.log"
! grep -q 'warning:\|error:' "$build/tidy.log"
