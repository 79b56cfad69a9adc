#!/usr/bin/env bash
# Whole-process speed of `karvel job` and `karvel send` against `cat` of the
# same bytes: job at 10,000 copies of the start-up ticket into /dev/null, and
# send of a job of about 105 MB (one BMP slot) into a loopback reader this
# script opens, against `cat` of that job into the same reader. Prints the
# median wall and CPU (user+sys) seconds of RUNS runs, the ratios, and the
# peak memory of one run of each.
# Usage: bench/compare.sh [KARVEL [RUNS]]   (KARVEL: build/release/src/cli/karvel)
set -euo pipefail

karvel=${1:-build/release/src/cli/karvel}
runs=${2:-5}
[[ -x $karvel ]] || { echo "no karvel at $karvel (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
scratch=$(mktemp -d /tmp/karvel-compare-XXXXXX)
reader_pid=
cleanup() {
  [[ -n $reader_pid ]] && kill "$reader_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Wall and CPU seconds and peak KiB of one run of "$@", its output dropped.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$scratch/time" "$@" >/dev/null 2>"$scratch/err" ||
    { cat "$scratch/err" >&2; echo "failed: $*" >&2; exit 1; }
  read -r wall user sys peak <"$scratch/time"
  echo "$wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $peak"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs A and B in turn RUNS times; prints the medians and the ratios A/B.
compare() {
  local label=$1 a=$2 b=$3
  : >"$scratch/a" && : >"$scratch/b"
  bash -c "$a" >/dev/null 2>&1 || true  # warm-up: files in the page cache
  for _ in $(seq "$runs"); do
    measure bash -c "$a" >>"$scratch/a"
    measure bash -c "$b" >>"$scratch/b"
  done
  local aw ac am bw bc bm
  aw=$(cut -d' ' -f1 "$scratch/a" | median); ac=$(cut -d' ' -f2 "$scratch/a" | median)
  am=$(cut -d' ' -f3 "$scratch/a" | sort -g | tail -1)
  bw=$(cut -d' ' -f1 "$scratch/b" | median); bc=$(cut -d' ' -f2 "$scratch/b" | median)
  bm=$(cut -d' ' -f3 "$scratch/b" | sort -g | tail -1)
  printf '%s\n  karvel: wall %ss cpu %ss peak %s KiB\n  cat:    wall %ss cpu %ss peak %s KiB\n' \
    "$label" "$aw" "$ac" "$am" "$bw" "$bc" "$bm"
  awk -v aw="$aw" -v bw="$bw" -v ac="$ac" -v bc="$bc" \
    'BEGIN { printf "  ratio:  wall %.2f x  cpu %.2f x\n", aw / (bw + 0.0001), ac / (bc + 0.0001) }'
}

# karvel job, 10,000 copies.
"$karvel" job --set copies=10000 >"$scratch/copies.job"
compare "job: 10000 copies of the start-up ticket ($(stat -c %s "$scratch/copies.job") bytes) into /dev/null" \
  "exec '$karvel' job --set copies=10000 >/dev/null" \
  "exec cat '$scratch/copies.job' >/dev/null"

# karvel send of a large graphic job into a loopback reader that reads to
# the end and closes, one connection after the other.
convert -size 5000x7000 xc:white "bmp3:$scratch/large.bmp"
graphic=(--blank --set 'font[0]=BMP' --graphic "0=$scratch/large.bmp")
"$karvel" job "${graphic[@]}" >"$scratch/large.job"
graphic_words=$(printf '%q ' "${graphic[@]}")
python3 - "$scratch/port" <<'PY' &
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(4)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
buffer = bytearray(1 << 20)
while True:
    connection, _ = server.accept()
    while connection.recv_into(buffer):
        pass
    connection.close()
PY
reader_pid=$!
for _ in $(seq 50); do [[ -f $scratch/port ]] && break; sleep 0.1; done
port=$(cat "$scratch/port")
compare "send: $(stat -c %s "$scratch/large.job") bytes (one BMP slot) into a loopback reader" \
  "exec '$karvel' send --printer 127.0.0.1:$port $graphic_words" \
  "exec cat '$scratch/large.job' >/dev/tcp/127.0.0.1/$port"
