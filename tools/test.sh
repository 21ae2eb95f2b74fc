#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Fast when nothing changed.
# Then the metadata readers' tests, which meet hostile files, run again under AddressSanitizer with
# UndefinedBehaviorSanitizer. With QMK_SANITIZERS=1 tools/sanitizers.sh runs instead: the whole suite under
# those sanitizers and the threaded tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
jobs=$(nproc)

bash "$root/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
# The tests need no debug information, which costs a third of the compile time.
cmake -S "$root" -B "$build" -G Ninja -Wno-dev -DQMK_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" > /dev/null
cmake --build "$build"
bash "$root/tools/run_ctest.sh" "$build" -j "$jobs"
# The installed program: a relocated install into a temporary prefix, validated and started offscreen.
QMK_BUILD_DIR=$build bash "$root/tools/install_check.sh"

if [ "${QMK_SANITIZERS:-0}" = 1 ]; then
  QMK_BUILD_DIR=$build bash "$root/tools/sanitizers.sh"
else
  QMK_BUILD_DIR=$build bash "$root/tools/sanitizers.sh" address:metadata
fi
