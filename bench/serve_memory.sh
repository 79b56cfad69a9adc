#!/bin/bash
# Sends `karvel serve` jobs of the shapes that once made its memory grow
# with the job, and reports its peak resident memory for each, which must
# stay under a bound per connection (README: "A virtual printer").
#
#   bench/serve_memory.sh [KARVEL] [MIB] [SHAPE...]
#     (default build/release/src/cli/karvel, 1024, every shape)
#
# Shapes, each MIB mebibytes on one connection unless said otherwise:
#   tickets       tickets of a ~0.9 MB BMP, a Code 39 and a line of text
#   no_p          one ticket that never ends: text runs at new places, no <p>
#   unknown_tags  text runs with an unknown tag every 1000 bytes, no <p>
#   eight_at_once 8 connections at once, MIB/8 each, of the no_p shape
set -euo pipefail
karvel="${1:-build/release/src/cli/karvel}"
mib="${2:-1024}"
shift $(( $# > 2 ? 2 : $# ))
shapes=("$@")
[[ ${#shapes[@]} -gt 0 ]] || shapes=(tickets no_p unknown_tags eight_at_once)
# Per connection: a held graphic of at most 16 MiB and the bytes behind it,
# a ticket's display list of at most 32 MiB and its raster.
bound_mib_per_connection=160
base_mib=40

run_shape() {
  local shape=$1 work server port connections=1
  [[ $shape == eight_at_once ]] && connections=8
  work=$(mktemp -d)
  "$karvel" serve --listen 127.0.0.1:0 --out "$work" --max-connections 16 >"$work/console" &
  server=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/console")
    [[ -n "$port" ]] && break
    sleep 0.1
  done
  [[ -n "$port" ]] || { echo "karvel serve did not start" >&2; kill "$server"; exit 1; }
  local start end
  start=$(date +%s.%N)
  python3 - "$port" "$mib" "$shape" "$connections" <<'PY'
import socket, struct, sys, threading
port, mib, shape, connections = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
each = (mib << 20) // connections

def bmp_bytes():
    width, height = 600, 500
    row = bytes(((x // 20) % 2) * 255 for x in range(width) for _ in range(3))
    pixels = b"".join(row if (y // 20) % 2 == 0 else bytes(255 - b for b in row) for y in range(height))
    return b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels

def pieces(shape):
    if shape == "tickets":
        bmp, n = bmp_bytes(), 0
        while True:
            n += 1
            yield (b"<RC10,10><F2>TICKET %d<RC60,10><X2><nP60>*%d*<SP100,400><bmp><G%d>" % (n, n, len(bmp))
                   + bmp + b"<p>")
    elif shape in ("no_p", "eight_at_once"):
        block = b"".join(b"<RC%d,%d><F2>HELLO WORLD %d " % (i % 600, i % 1200, i) for i in range(2000))
        while True:
            yield block
    elif shape == "unknown_tags":
        block = (b"A" * 996 + b"<zz>") * 64
        while True:
            yield block

def send():
    total = 0
    with socket.create_connection(("127.0.0.1", port)) as s:
        for piece in pieces(shape):
            if total >= each:
                break
            s.sendall(piece)
            total += len(piece)
        s.shutdown(socket.SHUT_WR)
        while s.recv(65536):
            pass

threads = [threading.Thread(target=send) for _ in range(connections)]
for t in threads: t.start()
for t in threads: t.join()
PY
  # The jobs are logged once the server has rendered their last ticket.
  for _ in $(seq 1200); do
    [[ $(grep -c . "$work/jobs.log" 2>/dev/null || true) -ge $connections ]] && break
    sleep 0.5
  done
  end=$(date +%s.%N)
  local peak
  peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server/status")
  kill -TERM "$server"
  local status=0
  wait "$server" || status=$?
  local bound=$(( base_mib + connections * bound_mib_per_connection ))
  awk -v shape="$shape" -v n="$connections" -v s="$start" -v e="$end" -v p="$peak" -v b="$bound" -v x="$status" \
    -v mib="$mib" 'BEGIN { printf "%-14s %5d MiB on %d connection(s): %6.1f s, peak RSS %5.0f MiB (bound %d MiB), exit %d\n",
                       shape, mib, n, e - s, p / 1024, b, x }'
  grep -v '^listening\|^stopped' "$work/console" | head -3 | sed 's/^/    /'
  rm -rf "$work"
  [[ $status == 0 && $(( peak / 1024 )) -le $bound ]]
}

failed=0
for shape in "${shapes[@]}"; do run_shape "$shape" || failed=1; done
exit $failed
