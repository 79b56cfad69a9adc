#!/bin/bash
# Sends one large job (1 GiB by default) to `karvel serve` on a loopback port
# and reports the server's peak resident memory, which must stay bounded:
# the job is written to disk and rendered ticket by ticket as it arrives.
# Each ticket carries a ~0.9 MB BMP, a Code 39 and a line of text.
#
#   bench/serve_memory.sh [KARVEL] [MIB]    (default build/release/src/cli/karvel, 1024)
set -euo pipefail
karvel="${1:-build/release/src/cli/karvel}"
mib="${2:-1024}"
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

"$karvel" serve --listen 127.0.0.1:0 --out "$work" >"$work/console" &
server=$!
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/console")
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "$port" ]] || { echo "karvel serve did not start" >&2; exit 1; }

start=$(date +%s.%N)
sent=$(python3 - "$port" "$mib" <<'PY'
import socket, struct, sys
port, mib = int(sys.argv[1]), int(sys.argv[2])
width, height = 600, 500
row = bytes(((x // 20 + y // 20) % 2) * 255 for x in range(width) for _ in range(3) for y in [0])
rows = []
for y in range(height):
    rows.append(bytes(b if (y // 20) % 2 == 0 else 255 - b for b in row))
pixels = b"".join(rows)
bmp = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + struct.pack(
    "<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels
total, n = 0, 0
with socket.create_connection(("127.0.0.1", port)) as s:
    while total < mib << 20:
        n += 1
        ticket = (b"<RC10,10><F2>TICKET %d<RC60,10><X2><nP60>*%d*<SP100,400><bmp><G%d>" % (n, n, len(bmp))
                  + bmp + b"<p>")
        s.sendall(ticket)
        total += len(ticket)
    s.shutdown(socket.SHUT_WR)
    while s.recv(65536):
        pass
print(total, n)
PY
)
# The job is logged once the server has rendered its last ticket.
for _ in $(seq 600); do [[ -s "$work/jobs.log" ]] && break; sleep 0.5; done
end=$(date +%s.%N)
peak=$(sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$server/status")
kill -TERM "$server"
status=0
wait "$server" || status=$?
server=
read -r bytes tickets <<<"$sent"
kept=$(stat -c %s "$work/job-1.prn")
pngs=$(find "$work" -name 'job-1-*.png' | wc -l)
echo "sent $bytes bytes in $tickets tickets; kept $kept bytes and $pngs PNGs"
echo "$(tail -n +2 "$work/console" | head -1)"
awk -v s="$start" -v e="$end" -v p="$peak" -v x="$status" 'BEGIN { printf "elapsed %.1f s; server peak RSS %s; exit status on SIGTERM %d\n", e - s, p, x }'
[[ "$kept" == "$bytes" && "$pngs" == "$tickets" && "$status" == 0 ]]
