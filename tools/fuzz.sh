#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers of outside files with clang in a build folder of their own
# and runs each for a while from its seed corpus; any crash, sanitizer report, leak or hang fails.
# Usage: tools/fuzz.sh [seconds per target, default 30] [target ...]   (targets: build-fuzz/fuzz/fuzz_*)
# Findings are kept in build-fuzz/fuzz-findings; the corpora grow in build-fuzz/fuzz-corpus.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift $(( $# > 0 ? 1 : 0 ))
build=${QMK_FUZZ_BUILD_DIR:-$root/build-fuzz}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}

QMK_BUILD_DIR="$build" bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQMK_FUZZ=ON -DQMK_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all

corpus="$build/fuzz-corpus"
findings="$build/fuzz-findings"
mkdir -p "$corpus" "$findings"
"$build/fuzz/fuzz_seeds" "$corpus"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_jpeg fuzz_tiff fuzz_id3 fuzz_exif_properties fuzz_ini fuzz_json fuzz_favourites
           fuzz_rename_pairs fuzz_html)
fi

failed=()
for target in "${targets[@]}"; do
  echo "fuzz: $target for ${seconds}s"
  if ! QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$corpus/$target" >"$findings/$target.log" 2>&1; then
    tail -n 40 "$findings/$target.log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $findings)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each without a finding"
