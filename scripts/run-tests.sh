#!/usr/bin/env bash
# Runs the whole test suite after the sanitize build: ctest in parallel while
# the fuzz targets build beside it (most tests spend their time waiting on
# sockets, timers and child processes, so the compiler fills the idle cores),
# then every fuzz target for SECONDS (default 10) on a scratch corpus.
#   TEST_JOBS  ctest's parallel jobs (default: twice the cores)
set -uo pipefail

seconds=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cores=$(nproc)
jobs=${TEST_JOBS:-$((cores * 2))}

mkdir -p build
fuzz_log=build/fuzz-build.log
(cmake --preset fuzz >/dev/null && nice -n 10 cmake --build --preset fuzz) >"$fuzz_log" 2>&1 &
fuzz_build=$!

ctest --preset sanitize -j "$jobs"
tests=$?

wait "$fuzz_build"
built=$?
if [[ $built -ne 0 ]]; then
  tail -40 "$fuzz_log" >&2
  echo "the fuzz build failed (exit $built); see $fuzz_log" >&2
  exit 1
fi
[[ $tests -eq 0 ]] || exit "$tests"

# One more target than cores: each still runs its full time, and the smoke
# ends sooner.
scripts/run-fuzzers.sh "$seconds" --scratch --jobs "$((cores + 1))"
