#!/usr/bin/env bash
# Times the README's test command as CI runs it on a small machine: a fresh clone of this checkout's
# HEAD (or of the revision given), pinned to two cores (taskset -c 0,1), without the compiler cache.
# Packages must be installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/quillmark"
cd "$work/quillmark"
git checkout -q "$(git -C "$root" rev-parse "$revision")"
TIMEFORMAT='%R %U %S'
{ time CCACHE_DISABLE=1 taskset -c 0,1 bash tools/test.sh > "$work/log" 2>&1; } 2> "$work/times" \
  || { tail -n 40 "$work/log"; exit 1; }
read -r real user sys < "$work/times"
printf 'test command at %s, fresh clone, 2 cores, no compiler cache: %d min %02d s wall, %d min CPU\n' \
  "$(git rev-parse --short HEAD)" $((${real%.*} / 60)) $((${real%.*} % 60)) $(((${user%.*} + ${sys%.*}) / 60))
