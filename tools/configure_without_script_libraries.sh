#!/usr/bin/env bash
# Configures the project with an empty script-library folder, as set-up leaves it when the npm registry
# does not answer: the configure must succeed and name what the program goes without.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:?usage: configure_without_script_libraries.sh <scratch folder>}
rm -rf "$work"
mkdir -p "$work/js"
status=0
cmake -S "$root" -B "$work/build" -G Ninja -Wno-dev "-DQMK_SCRIPT_LIBRARIES=$work/js" > "$work/configure.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q "sugar.js is missing" "$work/configure.log"; then
  cat "$work/configure.log"
  echo "configure_without_script_libraries: the configure failed (status $status) or did not name sugar.js" >&2
  exit 1
fi
rm -rf "$work"
