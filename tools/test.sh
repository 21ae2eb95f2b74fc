#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Fast when nothing changed.
# The sanitizer builds (AddressSanitizer with UndefinedBehaviorSanitizer over the whole suite,
# ThreadSanitizer over the threaded tests) run when the machine has 8 cores or more, or when
# QMK_SANITIZERS=1; QMK_SANITIZERS=0 skips them. With fewer cores only the metadata readers, which
# meet hostile files, run under AddressSanitizer.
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

sanitizers=${QMK_SANITIZERS:-$([ "$jobs" -ge 8 ] && echo 1 || echo 0)}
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
