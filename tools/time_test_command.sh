#!/usr/bin/env bash
# Times CI as it runs on a small machine: .ci/run (formatting, shellcheck, the test command, both sanitizer
# runs, clang-tidy, the fuzz targets) from a fresh clone of this checkout's HEAD (or of the revision given),
# pinned to two cores (taskset -c 0,1, or the two that QMK_TIME_CORES names), without the compiler cache.
# Prints each step's time and the whole.
# Packages must be installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-HEAD}
cores=${QMK_TIME_CORES:-0,1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/quillmark"
cd "$work/quillmark"
git checkout -q "$(git -C "$root" rev-parse "$revision")"

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
export CCACHE_DISABLE=1
total=0
while read -r step; do
  start=$SECONDS
  if ! taskset -c "$cores" bash -c "set -euo pipefail; $step" > "$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "failed: $step" >&2
    exit 1
  fi
  took=$((SECONDS - start))
  total=$((total + took))
  printf '%-45s %s\n' "$step" "$(minutes "$took")"
done < <(grep '^bash \|^shellcheck ' .ci/run)
printf '.ci/run at %s, fresh clone, 2 cores, no compiler cache: %s wall\n' \
  "$(git rev-parse --short HEAD)" "$(minutes "$total")"
