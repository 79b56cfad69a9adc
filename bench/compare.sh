#!/usr/bin/env bash
# Whole-process speed of karvel against `cat` of the same bytes: `code` of
# the start-up ticket (mostly start-up), `job` at 10,000 copies of the
# start-up ticket into /dev/null, and `send` of a job of about 105 MB (one
# BMP slot) into a loopback reader this script opens, against `cat` of that
# job into the same reader. Prints the median wall and CPU (user+sys)
# seconds of RUNS runs, the ratios, and the largest peak memory of each.
# The jobs sent are logged in a scratch state folder, not the user's.
# Usage: bench/compare.sh [KARVEL [RUNS]]   (KARVEL: build/release/src/cli/karvel)
set -euo pipefail

karvel=${1:-build/release/src/cli/karvel}
runs=${2:-9}
[[ -x $karvel ]] || { echo "no karvel at $karvel (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
scratch=$(mktemp -d /tmp/karvel-compare-XXXXXX)
reader_pid=
cleanup() {
  [[ -n $reader_pid ]] && kill "$reader_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_STATE_HOME=$scratch/state

# Wall and CPU seconds and peak KiB of one run of "$@", its output dropped,
# read from the kernel's accounting of the finished child (to the
# microsecond, which /usr/bin/time rounds to hundredths).
measure() {
  python3 - "$scratch/peak" "$@" >"$scratch/time" 2>"$scratch/err" <<'PY' ||
import os, subprocess, sys, time
# /usr/bin/time reports the peak of the command alone, not of this script's fork.
command = ["/usr/bin/time", "-f", "%M", "-o", sys.argv[1]] + sys.argv[2:]
start = time.perf_counter()
child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
wall = time.perf_counter() - start
if status != 0:
    sys.exit(1)
peak = open(sys.argv[1]).read().split()[-1]
print(f"{wall:.4f} {usage.ru_utime + usage.ru_stime:.4f} {peak}")
PY
    { cat "$scratch/err" >&2; echo "failed: $*" >&2; exit 1; }
  cat "$scratch/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs A and B in turn RUNS times; prints the medians and the ratios A/B.
compare() {
  local label=$1 a=$2 b=$3
  : >"$scratch/a" && : >"$scratch/b"
  for _ in 1 2 3 4 5; do bash -c "$a" >/dev/null 2>&1 || true; done  # warm-up: files in the page cache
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

# karvel code: one pass over the start-up ticket, so mostly the start-up.
"$karvel" code >"$scratch/startup.code"
compare "code: the start-up ticket ($(stat -c %s "$scratch/startup.code") bytes) into /dev/null" \
  "exec '$karvel' code >/dev/null" \
  "exec cat '$scratch/startup.code' >/dev/null"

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
sync  # the new files' write-back is not timed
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
