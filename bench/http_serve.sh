#!/bin/bash
# The HTTP interface of `karvel serve` under load, on loopback:
#   1. POST /render of the start-up ticket from 8 clients at once, each on
#      its own kept-alive connection, for SECONDS: responses per second
#      (the goal is 300 on a 2-core machine) and the server's peak memory.
#   2. A 1 GiB job arriving on the raw port while the jobs page is open (a
#      client polling GET /jobs every second as the page does, and loading
#      the page and each new ticket): the server's peak memory, which must
#      not grow with the job.
#
#   bench/http_serve.sh [KARVEL] [SECONDS] [MIB]
#     (default build/release/src/cli/karvel, 10, 1024)
set -euo pipefail
karvel="${1:-build/release/src/cli/karvel}"
seconds="${2:-10}"
mib="${3:-1024}"
work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

start_server() {
  mkdir -p "$work/out"
  "$karvel" serve --out "$work/out" --listen 127.0.0.1:0 --http 127.0.0.1:0 >"$work/console" &
  server=$!
  for _ in $(seq 100); do
    raw=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/console")
    http=$(sed -n 's/^http on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/console")
    [[ -n "$raw" && -n "$http" ]] && return
    sleep 0.1
  done
  echo "karvel serve did not start" >&2
  exit 1
}

peak_mib() { awk '/^VmHWM/ {print int($2 / 1024)}' "/proc/$server/status"; }

"$karvel" job >"$work/ticket.prn"
start_server

python3 - "$http" "$work/ticket.prn" "$seconds" <<'PY'
import http.client, sys, threading, time
port, path, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
job = open(path, "rb").read()
counts, failures = [0] * 8, [0] * 8
end = time.monotonic() + seconds

def client(i):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    while time.monotonic() < end:
        try:
            connection.request("POST", "/render", body=job, headers={"Content-Type": "application/octet-stream"})
            answer = connection.getresponse()
            picture = answer.read()
            if answer.status == 200 and picture.startswith(b"\x89PNG"):
                counts[i] += 1
            else:
                failures[i] += 1
        except (OSError, http.client.HTTPException):
            failures[i] += 1
            connection.close()
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)

start = time.monotonic()
threads = [threading.Thread(target=client, args=(i,)) for i in range(8)]
for t in threads: t.start()
for t in threads: t.join()
took = time.monotonic() - start
print(f"POST /render, 8 clients, {took:.1f} s: {sum(counts)} pictures, {sum(counts) / took:.0f} responses/s, "
      f"{sum(failures)} failed")
PY
echo "  server peak memory: $(peak_mib) MiB"
kill "$server"; wait "$server" 2>/dev/null || true; server=""
rm -rf "$work/out"

start_server
python3 - "$raw" "$http" "$mib" <<'PY'
import http.client, json, socket, sys, threading, time
raw, port, mib = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
done = threading.Event()
polls = [0]

def page():
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    seen = set()
    for path in ("/", "/page.css", "/page.js"):
        connection.request("GET", path); connection.getresponse().read()
    while not done.is_set():
        connection.request("GET", "/jobs?limit=50")
        jobs = json.loads(connection.getresponse().read())["jobs"]
        polls[0] += 1
        for job in jobs:
            for url in job["ticket_urls"][:12]:
                if url not in seen:
                    seen.add(url)
                    connection.request("GET", url); connection.getresponse().read()
        done.wait(1)

watcher = threading.Thread(target=page)
watcher.start()
# Text runs at new places, no ticket ever closed: the shape that once held the job.
block = b"".join(b"<RC%d,%d><F2>HELLO WORLD %d " % (i % 600, i % 1200, i) for i in range(2000))
start = time.monotonic()
with socket.create_connection(("127.0.0.1", raw)) as s:
    sent = 0
    while sent < mib << 20:
        piece = block[: (mib << 20) - sent]
        s.sendall(piece)
        sent += len(piece)
    s.shutdown(socket.SHUT_WR)
    s.recv(1)
took = time.monotonic() - start
time.sleep(1.5)
done.set()
watcher.join()
print(f"{mib} MiB job on the raw port with the page open: {took:.1f} s, {polls[0]} polls of /jobs")
PY
for _ in $(seq 300); do grep -q "^job 1 from" "$work/console" && break; sleep 0.2; done
echo "  $(grep '^job 1 from' "$work/console" || echo 'job 1 not finished')"
echo "  server peak memory: $(peak_mib) MiB"
