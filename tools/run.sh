#!/usr/bin/env bash
# Sets up the machine, builds Quillmark and starts it. Without a display the program runs on a
# virtual one (Xvfb), saves a picture of its window as $build/screenshot.png and is then closed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
export QMK_BUILD_DIR=$build

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -Wno-dev > /dev/null
cmake --build "$build" --target quillmark

program="$build/bin/quillmark"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

# No display: the program saves its own window after a few seconds and closes itself.
screenshot="$build/screenshot.png"
rm -f "$screenshot"
export QMK_SCREENSHOT="$screenshot"
export LANG=${LANG:-C.UTF-8}
status=0
xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" "$program" "$@" || status=$?
if [ -f "$screenshot" ]; then
  echo "run: screenshot saved to $screenshot"
else
  echo "run: the program ended (status $status) without a screenshot" >&2
  exit 1
fi
exit "$status"
