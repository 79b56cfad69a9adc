#!/usr/bin/env bash
# The systemd unit of `karvel serve`, checked without a running systemd:
# `systemd-analyze verify` on the unit as the install writes it (its
# ExecStart naming this build's karvel, which verify needs to exist), its
# exposure under `systemd-analyze security`, and its command line run for
# real, so a mistyped option fails here rather than on a server.
# Usage: check_service_unit.sh UNIT_TEMPLATE KARVEL
set -euo pipefail

template=$1
karvel=$2
scratch=$(mktemp -d /tmp/karvel-unit-XXXXXX)
serve=
cleanup() {
  [[ -n $serve ]] && kill "$serve" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v systemd-analyze >/dev/null || fail "systemd-analyze is not installed (Debian package systemd)"

unit=$scratch/karvel-serve.service
sed "s#@KARVEL_BINARY@#$karvel#g" "$template" >"$unit"
grep -q '@[A-Z_]*@' "$unit" && fail "$unit keeps a placeholder: $(grep '@[A-Z_]*@' "$unit")"

systemd-analyze verify --man=no "$unit" || fail "systemd-analyze verify $unit"
# Exposure from 0, the best, to 10; --threshold counts in tenths. A service
# holding only its job folder and local sockets stays well below "MEDIUM" (5).
systemd-analyze security --offline=yes --threshold=20 "$unit" >"$scratch/security.txt" ||
  { cat "$scratch/security.txt" >&2; fail "systemd-analyze security rates $unit above 2"; }
grep 'Overall exposure' "$scratch/security.txt"

exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[[ $(wc -l <<<"$exec_start") -eq 1 ]] || fail "more than one ExecStart: $exec_start"
read -r -a command <<<"$exec_start"
[[ ${command[0]} == "$karvel" && ${command[1]} == serve ]] || fail "ExecStart does not run karvel serve: $exec_start"
# It listens on this machine only, whatever else it is given.
listen=$(grep -o -- '--listen [^ ]*' <<<"$exec_start" | cut -d' ' -f2)
[[ $listen == 127.0.0.1:* ]] || fail "ExecStart listens on '$listen', not on 127.0.0.1"
[[ $exec_start != *--http* || $(grep -o -- '--http [^ ]*' <<<"$exec_start") == "--http 127.0.0.1:"* ]] ||
  fail "ExecStart serves HTTP beyond 127.0.0.1: $exec_start"

# The command line as systemd would run it: the state folder for
# ${STATE_DIRECTORY} and %S, a free port for the fixed one (another test
# may hold 9100). serve runs until SIGTERM ends it with status 0.
mkdir "$scratch/state"
args=()
for word in "${command[@]:1}"; do
  word=${word//'${STATE_DIRECTORY}'/$scratch/state}
  word=${word//%S/$scratch}
  [[ $word == 127.0.0.1:* ]] && word=127.0.0.1:0
  args+=("$word")
done
"$karvel" "${args[@]}" >"$scratch/serve.log" 2>&1 &
serve=$!
for _ in $(seq 100); do
  grep -q '^listening on 127\.0\.0\.1:' "$scratch/serve.log" && break
  kill -0 "$serve" 2>/dev/null || { cat "$scratch/serve.log" >&2; serve=; fail "karvel ${args[*]} ended at once"; }
  sleep 0.1
done
grep -q '^listening on 127\.0\.0\.1:' "$scratch/serve.log" ||
  { cat "$scratch/serve.log" >&2; fail "karvel ${args[*]} does not say it listens on 127.0.0.1"; }
kill -TERM "$serve"
status=0
wait "$serve" || status=$?
serve=
[[ $status -eq 0 ]] || { cat "$scratch/serve.log" >&2; fail "karvel ${args[*]} ended with status $status on SIGTERM"; }
echo "unit verified; karvel ${args[*]} served and stopped"
