#!/bin/bash
# Numbered runs (`karvel run`) on loopback printers:
#   1. 10,000 tickets over 4 printers, against the same tickets sent as four
#      plain `karvel send` jobs in parallel (2,500 each): wall times, their
#      ratio (the goal is at most 1.1), and the ledger's and the job log's
#      share of the run's time (KARVEL_RUN_TIMINGS).
#   2. 100,000 tickets: the ledger's size on disk and how long
#      `karvel run status` takes (the goal: under 10 MB, under 50 ms).
#
#   bench/run_bench.sh [BUILD] (default build/release; needs src/cli/karvel
#   and src/cli/karvel-run there)
set -euo pipefail
build="${1:-build/release}"
karvel="$build/src/cli/karvel"
work=$(mktemp -d)
printers=""
trap '[[ -n "$printers" ]] && kill "$printers" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"

# Four printers that read every byte, then close: the fastest a printer can be.
python3 - "$work/ports" <<'PY' &
import socket, sys, threading
ports = []
def serve(listener):
    while True:
        client, _ = listener.accept()
        while client.recv(1 << 16):
            pass
        client.close()
for _ in range(4):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    ports.append(listener.getsockname()[1])
    threading.Thread(target=serve, args=(listener,), daemon=True).start()
open(sys.argv[1] + ".tmp", "w").write(" ".join(map(str, ports)))
import os; os.rename(sys.argv[1] + ".tmp", sys.argv[1])
threading.Event().wait()
PY
printers=$!
for _ in $(seq 100); do [[ -f "$work/ports" ]] && break; sleep 0.1; done
read -r -a ports <"$work/ports"

form=(--blank --set 'row[0]=10' --set 'column[0]=10' --set 'inc[0]=1' --set 'font[1]=F3' --set 'row[1]=60'
      --set 'msg[1]=STALLS ROW C SEAT')
now() { date +%s.%N; }

# The same 10,000 tickets as four jobs of 2,500, sent at once.
start=$(now)
pids=()
for i in 0 1 2 3; do
  "$karvel" send "${form[@]}" --set "msg[0]=$((i * 2500 + 1))" --set copies=2500 --printer "127.0.0.1:${ports[$i]}" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
plain=$(echo "$(now) - $start" | bc)

printer_args=()
for p in "${ports[@]}"; do printer_args+=(--printer "127.0.0.1:$p"); done
start=$(now)
KARVEL_RUN_TIMINGS=1 "$karvel" run start bench "${form[@]}" --set 'msg[0]=1' --set copies=10000 "${printer_args[@]}" \
  >/dev/null 2>"$work/timings"
run=$(echo "$(now) - $start" | bc)
echo "10000 tickets over 4 printers: four plain sends ${plain} s, karvel run ${run} s, ratio $(echo "scale=2; $run / $plain" | bc)"
sed 's/^karvel: //' "$work/timings"

# 100,000 tickets: the ledger's size and the status's time.
KARVEL_RUN_TIMINGS=1 "$karvel" run start big "${form[@]}" --set 'msg[0]=1' --set copies=100000 "${printer_args[@]}" \
  >/dev/null 2>"$work/timings"
sed 's/^karvel: //' "$work/timings"
ledger="$XDG_STATE_HOME/karvel/runs.db"
size=$(du -cb "$ledger"* | tail -1 | cut -f1)
rows=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"select count(*) from blocks where run='big'\").fetchone()[0])" "$ledger")
best=""
for _ in 1 2 3 4 5; do
  start=$(now)
  "$karvel" run status big >/dev/null
  t=$(echo "($(now) - $start) * 1000" | bc)
  if [[ -z "$best" ]] || (( $(echo "$t < $best" | bc) )); then best=$t; fi
done
echo "100000 tickets: ledger $((size / 1024)) KiB (both runs, $rows rows for this one), karvel run status ${best%.*} ms (best of 5, the whole process)"
