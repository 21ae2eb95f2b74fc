#!/usr/bin/env bash
# Runs ctest with the given arguments; when a test fails, ends with a digest of why: GoogleTest's failures
# and sanitizer reports of each failed test, so that they stand last in a long log.
# Usage: tools/run_ctest.sh <build folder> [ctest arguments...]
set -uo pipefail
dir=$1
shift
ctest --test-dir "$dir" --output-on-failure "$@"
status=$?
[ "$status" = 0 ] && exit 0
log="$dir/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
  echo "===== why the failed tests failed ====="
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; n = split("", lines); keep = 0; next }
    /^<end of output>/ { inside = 0 }
    /^Test Failed\./ && name != "" {
      print "--- " name
      for (i = 1; i <= n && i <= 120; ++i) print lines[i]
      if (n > 120) print "    (" n - 120 " lines more in " FILENAME ")"
      name = ""
    }
    /^Output:/ { inside = 1; next }
    inside {
      if ($0 ~ /^\[  FAILED  \]|: Failure$|ERROR: [A-Za-z]+Sanitizer|runtime error:|^SUMMARY: /) keep = 12
      if (keep > 0) { lines[++n] = $0; --keep }
    }
  ' "$log"
fi
exit "$status"
