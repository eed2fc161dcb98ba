#!/usr/bin/env bash
# Time and memory of `sheetwise-cli compare` from small sheets to a million rows, beside
# the zlib floor, in one run: per workload and round the floor (the kit's floor.py),
# `sheetwise-cli compare` by position and with --align-rows (and with the other matching
# options if asked), and the peers if asked,
# each a whole process timed with /usr/bin/time (wall and processor seconds, peak RSS).
# The commands take turns round by round (the order rotates), so drift of the machine
# falls on all of them alike. Prints one markdown table: medians over the rounds and,
# per round, the ratio to that round's floor (median of those ratios), and the number
# of differences sheetwise-cli reported.
#
# usage: bench/streaming_bench.sh [--build DIR] [--sizes "S L XL M1"] [--runs 3] [--peers] [--matchings]
#                                 [--work DIR] [--workloads DIR] [--kit DIR] [--timeout S]
#   --build      build directory holding sheetwise-cli (default: build)
#   --sizes      S, L, XL (the kit's presets: 10k, 100k, 300k rows x 20), M1
#                (1,000,000 x 20 made by the kit's generator; generating takes minutes) and MX
#                (the new sheet filling Excel's 1,048,576 rows: 1,043,360 old rows, 0.5% appended)
#   --peers      also time the kit's openpyxl and exceljs peers (never on M1 or MX)
#   --matchings  also time `--key A` (the order ids), `--align-columns`, it with --align-rows,
#                and all three together
#   --work       outputs, results and generated workloads (default: /tmp/sheetwise-stream-bench)
#   --workloads  a folder already holding workloads as SIZE/{old,new}.xlsx + meta.json;
#                a size missing there is generated into the work folder once and kept
#   --kit        the shared benchmark kit (default: ../shared/bench beside the repository,
#                or beside the folder holding it)
#   --timeout    seconds one command may take (default 3600)
# Needs Debian's python3-xlsxwriter for the generator (run with /usr/bin/python3), and
# node with the kit's npm packages for the exceljs peer.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"
SIZES="S L XL M1"
RUNS=3
PEERS=0
MATCHINGS=0
WORK=/tmp/sheetwise-stream-bench
WORKLOADS=""
KIT="$ROOT/../shared/bench"
[ -d "$KIT" ] || KIT="$ROOT/../../shared/bench"  # a worktree one folder deeper
TIMEOUT=3600
PY=${PYTHON:-/usr/bin/python3}
NODE=${NODE:-node}

while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$(cd "$2" && pwd); shift 2 ;;
    --sizes) SIZES=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --peers) PEERS=1; shift ;;
    --matchings) MATCHINGS=1; shift ;;
    --work) WORK=$2; shift 2 ;;
    --workloads) WORKLOADS=$(cd "$2" && pwd); shift 2 ;;
    --kit) KIT=$(cd "$2" && pwd); shift 2 ;;
    --timeout) TIMEOUT=$2; shift 2 ;;
    -h|--help) sed -n '2,28p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

CLI="$BUILD/sheetwise-cli"
[ -x "$CLI" ] || { echo "no $CLI: build the sheetwise-cli target first" >&2; exit 2; }
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

# The folder of a workload: the given one when it is complete, else one generated here.
workload_dir() {  # workload_dir SIZE
  if [ -n "$WORKLOADS" ] && [ -f "$WORKLOADS/$1/meta.json" ]; then
    echo "$WORKLOADS/$1"
    return
  fi
  local dir="$WORK/workloads/$1" args
  case "$1" in
    S|L|XL) args=(--size "$1") ;;
    M1) args=(--rows 1000000) ;;
    MX) args=(--rows 1043360) ;;
    *) echo "unknown size: $1" >&2; exit 2 ;;
  esac
  if [ ! -f "$dir/meta.json" ]; then
    echo "generating workload $1 into $dir ..." >&2
    rm -rf "$dir.part"
    "$PY" "$KIT/gen_workload.py" "${args[@]}" "$dir.part" >/dev/null
    rm -rf "$dir" && mv "$dir.part" "$dir"
  fi
  echo "$dir"
}

# The commands of one workload as "label<TAB>command line" ({old} {new} {outdir} filled in later).
commands() {  # commands SIZE
  printf 'floor\t%s\n' "$PY $KIT/floor.py {old} {new} {outdir}/diff.xlsx"
  printf 'sheetwise\t%s\n' "$CLI compare --old {old} --new {new} --out {outdir}"
  printf 'sheetwise --align-rows\t%s\n' "$CLI compare --old {old} --new {new} --out {outdir} --align-rows"
  if [ "$MATCHINGS" = 1 ]; then
    local options
    for options in "--key A" "--align-columns" "--align-columns --align-rows" "--align-columns --align-rows --key A"; do
      printf 'sheetwise %s\t%s\n' "$options" "$CLI compare --old {old} --new {new} --out {outdir} $options"
    done
  fi
  if [ "$PEERS" = 1 ] && [ "$1" != M1 ] && [ "$1" != MX ]; then
    local heap=""
    [ "$1" = XL ] && heap="--max-old-space-size=16384"
    printf 'openpyxl\t%s\n' "$PY $WORK/kit/peer_openpyxl.py {old} {new} {outdir}/diff.xlsx {outdir}/diff.txt"
    printf 'exceljs\t%s\n' "$NODE $heap $WORK/kit/peer_exceljs.mjs {old} {new} {outdir}/diff.xlsx {outdir}/diff.txt"
  fi
}

if [ "$PEERS" = 1 ]; then
  # A copy of the kit, so its `npm ci` never touches the shared folder.
  if [ ! -f "$WORK/kit/peer_exceljs.mjs" ]; then rm -rf "$WORK/kit" && cp -r "$KIT" "$WORK/kit"; fi
  [ -d "$WORK/kit/node_modules/exceljs" ] || (cd "$WORK/kit" && npm ci --no-audit --no-fund >&2)
fi

declare -A DIRS
for size in $SIZES; do DIRS[$size]=$(workload_dir "$size"); done

RESULTS="$WORK/results-$(date +%Y%m%d-%H%M%S).tsv"
printf 'size\tlabel\tround\twall_s\tcpu_s\tmaxrss_kb\texit\tdifferences\n' >"$RESULTS"

run_one() {  # run_one SIZE LABEL COMMAND ROUND
  local dir=${DIRS[$1]} out="$WORK/out/$1/${2// /_}" cmd=$3
  rm -rf "$out" && mkdir -p "$out"
  cmd=${cmd//\{old\}/$dir/old.xlsx}
  cmd=${cmd//\{new\}/$dir/new.xlsx}
  cmd=${cmd//\{outdir\}/$out}
  [ "$4" = 1 ] && echo "[$1] $2: $cmd" >&2
  set +e
  /usr/bin/time -f '%e %U %S %M' -o "$out.time" timeout "$TIMEOUT" sh -c "$cmd" >"$out.stdout" 2>"$out.stderr"
  local rc=$?
  set -e
  local wall=0 user=0 sys=0 rss=0 cpu diffs
  read -r wall user sys rss < <(grep -E '^[0-9.]+ [0-9.]+ [0-9.]+ [0-9]+$' "$out.time" | tail -1) || rc=${rc/#0/127}
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  # The total sheetwise-cli reports, so a run after a change can show it found the same.
  diffs=$(sed -n 's/.*总差异数：\([0-9]*\).*/\1/p' "$out.stdout" | tail -1)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$4" "$wall" "$cpu" "$rss" "$rc" "$diffs" >>"$RESULTS"
  echo "[$1] round $4 $2: ${wall}s (processor ${cpu}s) $(( rss / 1024 )) MiB, exit $rc" >&2
  rm -rf "$out"  # a million-row diff workbook is large; the next command needs the disk
}

for size in $SIZES; do
  mapfile -t lines < <(commands "$size")
  for round in $(seq 1 "$RUNS"); do
    # Each round starts one command later, so none always runs first (on a cold cache).
    n=${#lines[@]}
    for k in $(seq 0 $(( n - 1 ))); do
      line=${lines[$(( (k + round - 1) % n ))]}
      run_one "$size" "${line%%$'\t'*}" "${line#*$'\t'}" "$round"
    done
  done
done

echo "results: $RESULTS" >&2
sizes_and_dirs=()
for size in $SIZES; do sizes_and_dirs+=("$size=${DIRS[$size]}"); done
"$PY" - "$RESULTS" "${sizes_and_dirs[@]}" <<'EOF'
import csv, json, os, statistics, sys
from collections import defaultdict

rows = list(csv.DictReader(open(sys.argv[1]), delimiter="\t"))
dirs = dict(a.split("=", 1) for a in sys.argv[2:])
by = defaultdict(dict)  # (size, label) -> round -> row
order = []
for r in rows:
    key = (r["size"], r["label"])
    if key not in order:
        order.append(key)
    by[key][r["round"]] = r

print("| workload | rows x cols | changed | old zip / XML MiB | new zip / XML MiB |")
print("|---|---|---|---|---|")
for size, d in dirs.items():
    meta = os.path.join(d, "meta.json")
    if os.path.exists(meta):
        m = json.load(open(meta))
        mib = lambda k: f"{m[k] / 1048576:.1f}"
        print(f"| {size} | {m['rows']:,} x {m['cols']} + {m['extra_rows_in_new']} new rows | {m['changed']:,} | "
              f"{mib('old_zip_bytes')} / {mib('old_xml_bytes')} | {mib('new_zip_bytes')} / {mib('new_xml_bytes')} |")
print()
print("| workload | command | runs ok | wall s median (min-max) | processor s median | peak RSS MiB median |"
      " wall x floor | processor x floor | differences |")
print("|---|---|---|---|---|---|---|---|---|")
for size, label in order:
    runs = by[(size, label)]
    ok = {k: v for k, v in runs.items() if v["exit"] == "0" and v["wall_s"]}
    if not ok:
        codes = ",".join(sorted({v["exit"] for v in runs.values()}))
        print(f"| {size} | {label} | 0/{len(runs)} | failed (exit {codes}) | | | | | |")
        continue
    walls = [float(v["wall_s"]) for v in ok.values()]
    cpus = [float(v["cpu_s"]) for v in ok.values()]
    rss = [int(v["maxrss_kb"]) / 1024 for v in ok.values()]
    floor = by.get((size, "floor"), {})

    def ratio(field):
        rs = [float(ok[k][field]) / float(floor[k][field]) for k in ok
              if label != "floor" and k in floor and floor[k]["exit"] == "0" and float(floor[k][field]) > 0]
        return f"{statistics.median(rs):.2f}" if rs else ""
    print(f"| {size} | {label} | {len(ok)}/{len(runs)} | {statistics.median(walls):.2f} "
          f"({min(walls):.2f}-{max(walls):.2f}) | {statistics.median(cpus):.2f} | {statistics.median(rss):.0f} | "
          f"{ratio('wall_s')} | {ratio('cpu_s')} | {','.join(sorted({v['differences'] for v in ok.values()}))} |")
EOF
