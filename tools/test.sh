#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Fast when nothing changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
export QMK_BUILD_DIR=$build

bash "$root/tools/setup.sh"
# Test discovery runs the test programs during the build, so they need the headless platform then too.
export QT_QPA_PLATFORM=offscreen
cmake -S "$root" -B "$build" -G Ninja -Wno-dev > /dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The metadata readers meet hostile files: their tests run again under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of their own that reuses the main build's libnode.
cmake -S "$root" -B "$build-asan" -G Ninja -Wno-dev -DQMK_SANITIZE=ON -DQMK_BENCH=OFF \
  -DQMK_LIBNODE_ROOT="$build/libnode/root" > /dev/null
cmake --build "$build-asan" --target metadata_tests
ctest --test-dir "$build-asan" --output-on-failure -j "$(nproc)" -L metadata
