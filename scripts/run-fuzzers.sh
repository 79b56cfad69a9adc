#!/usr/bin/env bash
# Runs every fuzz target built by the fuzz preset for SECONDS seconds each
# (default 60), starting from its seed corpus in fuzz/corpus/<name>.
#   --scratch  works on a throw-away copy of each corpus (what `make test`
#              does); otherwise new inputs collect in build/fuzz/corpus/<name>.
#   --jobs N   runs N targets at once (default 1)
# Crashing inputs are kept in build/fuzz/findings/. Exits 1 when any target
# found a crash, a leak, a timeout or a broken invariant.
set -uo pipefail

seconds=60
scratch=0
jobs=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --scratch) scratch=1 ;;
    --jobs) jobs="$2"; shift ;;
    *) seconds="$1" ;;
  esac
  shift
done

root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/fuzz/fuzz"
findings="$root/build/fuzz/findings"
mkdir -p "$findings"
shopt -s nullglob
targets=("$bin"/fuzz_*)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "no fuzz targets in $bin: build the fuzz preset first" >&2
  exit 1
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# One target: its verdict goes to standard output and, on a finding, to
# $results/<name> so the summary below can name it.
run_target() {
  local target=$1 name=${1##*/fuzz_} corpus
  local seeds="$root/fuzz/corpus/$name"
  if [[ $scratch -eq 1 ]]; then
    corpus="$results/corpus-$name"
    mkdir -p "$corpus"
  else
    corpus="$root/build/fuzz/corpus/$name"
    mkdir -p "$corpus"
  fi
  [[ -d "$seeds" ]] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null
  local log="$root/build/fuzz/$name.log"
  "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "$corpus" >"$log" 2>&1
  local status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [[ $status -eq 0 ]]; then
    echo "fuzz $name: ${runs:-?} runs in ${seconds}s, nothing found"
  else
    echo "fuzz $name: FOUND A FAULT (exit $status) after ${runs:-?} runs; see $log and $findings" >&2
    grep -m5 -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$log" >&2
    touch "$results/failed-$name"
  fi
  [[ $scratch -eq 1 ]] && rm -rf "$corpus"
  return 0
}

for target in "${targets[@]}"; do
  [[ -x "$target" && -f "$target" ]] || continue
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n; done
  run_target "$target" &
done
wait

failed=()
for mark in "$results"/failed-*; do failed+=("${mark##*/failed-}"); done

[[ ${#failed[@]} -eq 0 ]] || { echo "fuzz targets with findings: ${failed[*]}" >&2; exit 1; }
