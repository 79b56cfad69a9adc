#!/usr/bin/env bash
# Data sources beside CSV against CSV: the same 100,000 records as a CSV
# file, an .ods and an .xlsx spreadsheet, an SQLite file and a table of a
# PostgreSQL server this script starts (initdb and pg_ctl in a scratch
# folder, as `nobody` when run as root, on a loopback port), each merged by
# `karvel job --data` into /dev/null. Prints per source the median wall
# seconds of RUNS runs, the ratio to CSV (goal: at most 1.5) and the peak
# resident memory from /usr/bin/time -v (goal: flat, whatever the count).
# Usage: bench/sources.sh [KARVEL [RUNS [ROWS]]]   (KARVEL: build/release/src/cli/karvel)
set -euo pipefail

karvel=$(realpath "${1:-build/release/src/cli/karvel}")
runs=${2:-5}
rows=${3:-100000}
[[ -x $karvel ]] || { echo "no karvel at $karvel (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -n $bin ]] || { echo "needs the PostgreSQL server programs (Debian package postgresql)" >&2; exit 2; }

scratch=$(mktemp -d /tmp/karvel-sources-XXXXXX)
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown nobody: "$scratch"
  as_user=(runuser -u nobody --)
fi
cleanup() {
  (cd / && "${as_user[@]}" "$bin/pg_ctl" -D "$scratch/pg" -m immediate -w stop >/dev/null 2>&1) || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_STATE_HOME=$scratch/state

# The records: a name, a number, a decimal, a date and the copies.
python3 - "$scratch" "$rows" <<'PY'
import sqlite3, sys, zipfile
folder, rows = sys.argv[1], int(sys.argv[2])
records = [(f"Guest {i}", i, i / 4, 45000 + i % 3000, 1) for i in range(1, rows + 1)]
def iso(serial):
    import datetime
    return (datetime.date(1899, 12, 30) + datetime.timedelta(days=serial)).isoformat()
def number(x):
    return str(int(x)) if x == int(x) else repr(x)
header = ["msg[0]", "msg[1]", "msg[2]", "msg[3]", "copies"]
with open(f"{folder}/records.csv", "w") as out:
    out.write(",".join(header) + "\n")
    for name, n, x, d, c in records:
        out.write(f"{name},{n},{number(x)},{iso(d)},{c}\n")
db = sqlite3.connect(f"{folder}/records.sqlite")
db.execute("CREATE TABLE t(name TEXT, n INTEGER, x REAL, d TEXT, c INTEGER)")
db.executemany("INSERT INTO t VALUES (?,?,?,?,?)", [(a, b, c, iso(d), e) for a, b, c, d, e in records])
db.commit()
with open(f"{folder}/records.tsv", "w") as out:
    for name, n, x, d, c in records:
        out.write(f"{name}\t{n}\t{number(x)}\t{iso(d)}\t{c}\n")
M = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
strings = header + [r[0] for r in records]
def col(i): return "ABCDE"[i]
sheet = [f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="{M}"><sheetData>']
sheet.append('<row r="1">' + "".join(f'<c r="{col(i)}1" t="s"><v>{i}</v></c>' for i in range(5)) + "</row>")
for k, (name, n, x, d, c) in enumerate(records):
    r = k + 2
    sheet.append(f'<row r="{r}"><c r="A{r}" t="s"><v>{k + 5}</v></c><c r="B{r}"><v>{n}</v></c>'
                 f'<c r="C{r}"><v>{number(x)}</v></c><c r="D{r}" s="1"><v>{d}</v></c><c r="E{r}"><v>{c}</v></c></row>')
sheet.append("</sheetData></worksheet>")
with zipfile.ZipFile(f"{folder}/records.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
    z.writestr("xl/workbook.xml", f'<?xml version="1.0"?><workbook xmlns="{M}" xmlns:r="{R}"><sheets><sheet name="Records" sheetId="1" r:id="rId3"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="{R}/styles" Target="styles.xml"/><Relationship Id="rId2" Type="{R}/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="{R}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/styles.xml", f'<?xml version="1.0"?><styleSheet xmlns="{M}"><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>')
    z.writestr("xl/sharedStrings.xml", f'<?xml version="1.0"?><sst xmlns="{M}" count="{len(strings)}" uniqueCount="{len(strings)}">' + "".join(f"<si><t>{s}</t></si>" for s in strings) + "</sst>")
    z.writestr("xl/worksheets/sheet1.xml", "".join(sheet))
T = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
O = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
X = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
def text_cell(t): return f'<table:table-cell office:value-type="string"><text:p>{t}</text:p></table:table-cell>'
def float_cell(v): return f'<table:table-cell office:value-type="float" office:value="{v}"><text:p>{v}</text:p></table:table-cell>'
content = [f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content xmlns:office="{O}" xmlns:table="{T}" xmlns:text="{X}"><office:body><office:spreadsheet><table:table table:name="Records">']
content.append("<table:table-row>" + "".join(text_cell(h) for h in header) + "</table:table-row>")
for name, n, x, d, c in records:
    content.append("<table:table-row>" + text_cell(name) + float_cell(n) + float_cell(number(x)) +
                   f'<table:table-cell office:value-type="date" office:date-value="{iso(d)}"><text:p>{iso(d)}</text:p></table:table-cell>' +
                   float_cell(c) + "</table:table-row>")
content.append('<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>')
with zipfile.ZipFile(f"{folder}/records.ods", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
    z.writestr("content.xml", "".join(content))
PY

# A server of the script's own, the records in a table.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd / && "${as_user[@]}" "$bin/initdb" -D "$scratch/pg" -U karvel -A trust --no-sync -E UTF8 --locale=C >/dev/null)
(cd / && "${as_user[@]}" "$bin/pg_ctl" -D "$scratch/pg" -l "$scratch/pg.log" -w \
  -o "-p $port -k $scratch -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null)
uri="postgresql://karvel@127.0.0.1:$port/postgres?sslmode=disable&gssencmode=disable"
psql -q "$uri" -c "CREATE TABLE t(id serial PRIMARY KEY, name text, n int, x float8, d date, c int)" \
  -c "\\copy t(name, n, x, d, c) FROM '$scratch/records.tsv'" >/dev/null
query='SELECT name AS "msg[0]", n AS "msg[1]", x AS "msg[2]", d AS "msg[3]", c AS copies FROM t'
sqlite_query="$query ORDER BY rowid"
pg_query="$query ORDER BY id"

# Wall seconds and peak KiB of one run.
measure() {
  /usr/bin/time -v -o "$scratch/time" "$karvel" job --blank --data "$@" >"$scratch/out" 2>"$scratch/err" ||
    { cat "$scratch/err" >&2; echo "failed: karvel job --data $*" >&2; exit 1; }
  local wall peak
  wall=$(grep 'Elapsed (wall clock)' "$scratch/time" | awk '{ print $NF }' | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  peak=$(grep 'Maximum resident set size' "$scratch/time" | awk '{ print $NF }')
  echo "$wall $peak"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A wall peak
run_source() {
  local label=$1; shift
  : >"$scratch/runs"
  measure "$@" >/dev/null  # warm-up: the files in the page cache
  cp "$scratch/out" "$scratch/out-$label"
  for _ in $(seq "$runs"); do measure "$@" >>"$scratch/runs"; done
  wall[$label]=$(cut -d' ' -f1 "$scratch/runs" | median)
  peak[$label]=$(cut -d' ' -f2 "$scratch/runs" | sort -g | tail -1)
}

run_source csv "$scratch/records.csv"
run_source ods "$scratch/records.ods"
run_source xlsx "$scratch/records.xlsx"
run_source sqlite "$scratch/records.sqlite" --query "$sqlite_query"
run_source postgresql "$uri" --query "$pg_query"

echo "karvel job --data: $rows records, median of $runs runs"
printf '%-11s %9s %9s %12s %s\n' source wall/s ratio "peak RSS/KiB" "same job as CSV"
for label in csv ods xlsx sqlite postgresql; do
  same=yes
  cmp -s "$scratch/out-csv" "$scratch/out-$label" || same=NO
  printf '%-11s %9s %9s %12s %s\n' "$label" "${wall[$label]}" \
    "$(awk -v a="${wall[$label]}" -v b="${wall[csv]}" 'BEGIN { printf "%.2f", a / b }')" "${peak[$label]}" "$same"
done
