#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Fast when nothing changed.
# On a machine with 6 cores or more it then runs the sanitizer builds (tools/sanitizers.sh: the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer); they
# roughly treble the work, so a smaller machine leaves them to CI (.ci/run). QMK_SANITIZERS=1 runs them
# anyway, QMK_SANITIZERS=0 never.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
jobs=$(nproc)

bash "$root/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
cmake -S "$root" -B "$build" -G Ninja -Wno-dev -DQMK_WERROR=ON > /dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
# The installed program: a relocated install into a temporary prefix, validated and started offscreen.
QMK_BUILD_DIR=$build bash "$root/tools/install_check.sh"

sanitizers=${QMK_SANITIZERS:-auto}
if [ "$sanitizers" = auto ]; then
  sanitizers=$(( jobs >= 6 ))
fi
if [ "$sanitizers" = 1 ]; then
  QMK_BUILD_DIR=$build bash "$root/tools/sanitizers.sh"
fi
