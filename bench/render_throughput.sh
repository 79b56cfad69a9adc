#!/bin/bash
# Tickets per second and peak memory of `karvel render --all` and of
# `karvel serve` for the same serial run (the start-up ticket, slot 11
# incremented), at 100 and at 10,000 copies: the rate should reach 500
# tickets/s and the peak should not grow with the copies (one ticket at a
# time, whatever the job). Wall-clock rates depend on what else the machine
# runs; the CPU seconds of the process say what the work itself costs.
#
#   bench/render_throughput.sh [KARVEL] [COPIES]   (default build/release/src/cli/karvel, 10000)
set -euo pipefail
karvel="${1:-build/release/src/cli/karvel}"
copies="${2:-10000}"
work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

rate() { python3 -c "import sys; print(f'{int(sys.argv[1]) / float(sys.argv[2]):.0f}')" "$1" "$2"; }

for n in 100 "$copies"; do
  [[ -d "$work/render-$n" ]] && continue  # asked for 100 copies: one run
  job="$work/job-$n.prn"
  "$karvel" job --set 'inc[11]=1' --set "copies=$n" >"$job"

  mkdir -p "$work/render-$n"
  /usr/bin/time -f '%e %M %U %S' -o "$work/time" "$karvel" render --job "$job" --all -o "$work/render-$n/t.png"
  read -r seconds peak_kb user system <"$work/time"
  cpu=$(python3 -c "import sys; print(f'{float(sys.argv[1]) + float(sys.argv[2]):.2f}')" "$user" "$system")
  echo "render --all, $n tickets: ${seconds} s, $(rate "$n" "$seconds") tickets/s;" \
    "CPU ${cpu} s, $(rate "$n" "$cpu") tickets/CPU-s; peak $((peak_kb / 1024)) MiB"

  mkdir -p "$work/serve-$n"
  "$karvel" serve --listen 127.0.0.1:0 --out "$work/serve-$n" >"$work/console" &
  server=$!
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/console")
    [[ -n "$port" ]] && break
    sleep 0.1
  done
  [[ -n "$port" ]] || { echo "karvel serve did not start" >&2; exit 1; }
  start=$(date +%s.%N)
  python3 - "$port" "$job" <<'PY'
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as s:
    s.sendall(open(sys.argv[2], "rb").read())
    s.shutdown(socket.SHUT_WR)
    s.recv(1)
PY
  # The connection closes once the job's last ticket is written.
  for _ in $(seq 600); do
    grep -q "^job " "$work/console" && break
    sleep 0.05
  done
  end=$(date +%s.%N)
  peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server/status")
  # utime and stime, fields 14 and 15 after the command name, in clock ticks.
  cpu=$(python3 -c "
import os, sys
fields = open(f'/proc/{sys.argv[1]}/stat').read().rsplit(')', 1)[1].split()
print(f'{(int(fields[11]) + int(fields[12])) / os.sysconf(\"SC_CLK_TCK\"):.2f}')" "$server")
  kill -TERM "$server"
  wait "$server" || true
  server=""
  seconds=$(python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$start" "$end")
  echo "serve, $n tickets: ${seconds} s, $(rate "$n" "$seconds") tickets/s;" \
    "CPU ${cpu} s, $(rate "$n" "$cpu") tickets/CPU-s; peak $((peak_kb / 1024)) MiB"
done
