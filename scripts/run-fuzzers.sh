#!/usr/bin/env bash
# Runs every fuzz target built by the fuzz preset for SECONDS seconds each
# (default 60), starting from its seed corpus in fuzz/corpus/<name>.
#   --scratch  works on a throw-away copy of each corpus (what `make test`
#              does); otherwise new inputs collect in build/fuzz/corpus/<name>.
# Crashing inputs are kept in build/fuzz/findings/. Exits 1 when any target
# found a crash, a leak, a timeout or a broken invariant.
set -uo pipefail

seconds=60
scratch=0
for arg in "$@"; do
  case "$arg" in
    --scratch) scratch=1 ;;
    *) seconds="$arg" ;;
  esac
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

failed=()
for target in "${targets[@]}"; do
  [[ -x "$target" && -f "$target" ]] || continue
  name=${target##*/fuzz_}
  seeds="$root/fuzz/corpus/$name"
  if [[ $scratch -eq 1 ]]; then
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
  else
    corpus="$root/build/fuzz/corpus/$name"
    mkdir -p "$corpus"
  fi
  [[ -d "$seeds" ]] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null
  log="$root/build/fuzz/$name.log"
  "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "$corpus" >"$log" 2>&1
  status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [[ $status -eq 0 ]]; then
    echo "fuzz $name: ${runs:-?} runs in ${seconds}s, nothing found"
  else
    echo "fuzz $name: FOUND A FAULT (exit $status) after ${runs:-?} runs; see $log and $findings" >&2
    grep -m5 -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$log" >&2
    failed+=("$name")
  fi
  if [[ $scratch -eq 1 ]]; then
    rm -rf "$corpus"
    trap - EXIT
  fi
done

[[ ${#failed[@]} -eq 0 ]] || { echo "fuzz targets with findings: ${failed[*]}" >&2; exit 1; }
