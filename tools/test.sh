#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Fast when nothing changed.
# With QMK_SANITIZERS=1 the whole suite also runs under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer; otherwise only the metadata
# readers, which meet hostile files, run under AddressSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
jobs=$(nproc)

bash "$root/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
configure() { cmake -S "$root" -B "$1" -G Ninja -Wno-dev -DQMK_WERROR=ON "${@:2}" > /dev/null; }

configure "$build"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
# The installed program: a relocated install into a temporary prefix, validated and started offscreen.
QMK_BUILD_DIR=$build bash "$root/tools/install_check.sh"

sanitizers=${QMK_SANITIZERS:-0}
configure "$build-asan" -DQMK_SANITIZE=address
if [ "$sanitizers" = 1 ]; then
  cmake --build "$build-asan"
  ctest --test-dir "$build-asan" --output-on-failure -j "$jobs"
  configure "$build-tsan" -DQMK_SANITIZE=thread
  cmake --build "$build-tsan"
  TSAN_OPTIONS="suppressions=$root/tools/tsan.supp second_deadlock_stack=1" \
    ctest --test-dir "$build-tsan" --output-on-failure -j "$jobs" -L threads
else
  cmake --build "$build-asan" --target metadata_tests
  ctest --test-dir "$build-asan" --output-on-failure -j "$jobs" -L metadata
fi
