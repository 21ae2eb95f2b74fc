#!/usr/bin/env bash
# Times the README's test command as CI runs it on a small machine: a fresh clone of this checkout's
# HEAD, pinned to two cores (taskset -c 0,1), without the compiler cache. Packages must be installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/quillmark"
cd "$work/quillmark"
start=$(date +%s)
CCACHE_DISABLE=1 taskset -c 0,1 bash tools/test.sh > "$work/log" 2>&1 || { tail -n 40 "$work/log"; exit 1; }
end=$(date +%s)
printf 'test command, fresh clone, 2 cores, no compiler cache: %d min %02d s\n' \
  $(((end - start) / 60)) $(((end - start) % 60))
