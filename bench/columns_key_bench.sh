#!/usr/bin/env bash
# Column alignment (--align-columns) and key matching (--key A) against the comparison
# by position, side by side in one run: `sheetwise-cli compare` on the kit's L workload
# (each option beside positional), on the sorted-differently workload LS (L's rows
# shuffled, 1% edited) and on the column workload LC (a column inserted at C, one
# deleted at P), both made by gen_moved_workloads.py. Round by round, each run a whole
# process timed with /usr/bin/time (wall and processor seconds, peak RSS), with the
# number of differences it reported beside the number really changed.
#
# usage: bench/columns_key_bench.sh [--build DIR] [--runs 5] [--work DIR] [--kit DIR]
#   --build  build directory holding sheetwise-cli (default: build)
#   --work   where the workloads and outputs go (default: /tmp/sheetwise-cols-bench)
#   --kit    the shared benchmark kit (default: ../shared/bench beside the repository)
# Needs Debian's python3-xlsxwriter for the kit's generator (run with /usr/bin/python3).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"
RUNS=5
WORK=/tmp/sheetwise-cols-bench
KIT="$ROOT/../shared/bench"
PY=${PYTHON:-/usr/bin/python3}

while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$(cd "$2" && pwd); shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    --kit) KIT=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

CLI="$BUILD/sheetwise-cli"
[ -x "$CLI" ] || { echo "no $CLI: build the sheetwise-cli target first" >&2; exit 2; }
mkdir -p "$WORK"
if [ ! -f "$WORK/L/meta.json" ]; then
  echo "generating workload L ..." >&2
  "$PY" "$KIT/gen_workload.py" --size L "$WORK/L" >/dev/null
fi
if [ ! -f "$WORK/LS/meta.json" ] || [ ! -f "$WORK/LC/meta.json" ]; then
  echo "generating the workloads LS and LC ..." >&2
  "$PY" "$ROOT/bench/gen_moved_workloads.py" "$WORK/L" "$WORK" >/dev/null
fi

RESULTS="$WORK/results-$(date +%Y%m%d-%H%M%S).tsv"
printf 'workload\tmode\tround\twall_s\tcpu_s\tmaxrss_kb\tdifferences\texit\n' >"$RESULTS"

run_one() {  # run_one WORKLOAD MODE ROUND
  local out="$WORK/out/$1-$2" flags=()
  case "$2" in
    columns) flags=(--align-columns) ;;
    key) flags=(--key A) ;;
  esac
  rm -rf "$out" && mkdir -p "$out"
  set +e
  /usr/bin/time -f '%e %U %S %M' -o "$out/time" \
    "$CLI" compare --old "$WORK/$1/old.xlsx" --new "$WORK/$1/new.xlsx" --out "$out/run" "${flags[@]}" \
    >"$out/stdout" 2>"$out/stderr"
  local rc=$?
  set -e
  local wall user sys rss diffs cpu
  read -r wall user sys rss < <(grep -E '^[0-9.]+ [0-9.]+ [0-9.]+ [0-9]+$' "$out/time" | tail -1)
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  diffs=$(sed -n 's/.*总差异数：\([0-9]*\).*/\1/p' "$out/stdout")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$wall" "$cpu" "$rss" "$diffs" "$rc" >>"$RESULTS"
  echo "[$1] round $3 $2: ${wall}s (processor ${cpu}s) $(( rss / 1024 )) MiB, $diffs differences, exit $rc" >&2
}

declare -A MODES=([L]="positional columns key" [LS]="positional key" [LC]="positional columns")
for round in $(seq 1 "$RUNS"); do
  for workload in L LS LC; do
    modes=${MODES[$workload]}
    # The order turns from round to round, so no mode always runs first.
    if [ $(( round % 2 )) = 0 ]; then modes=$(echo "$modes" | tr ' ' '\n' | tac | tr '\n' ' '); fi
    for mode in $modes; do run_one "$workload" "$mode" "$round"; done
  done
done

echo "results: $RESULTS" >&2
"$PY" - "$RESULTS" "$WORK" <<'EOF'
import csv, os, statistics, sys
from collections import defaultdict

rows = [r for r in csv.DictReader(open(sys.argv[1]), delimiter="\t") if r["exit"] == "0"]
work = sys.argv[2]
by = defaultdict(dict)
for r in rows:
    by[(r["workload"], r["mode"])][r["round"]] = r

def really_changed(workload):
    count = os.path.join(work, workload, "expected_count.txt")
    if os.path.exists(count):
        return open(count).read().strip()
    lines = [l.strip() for l in open(os.path.join(work, workload, "expected.txt"), encoding="utf-8") if l.strip()]
    first = lines[0].split("]")[0] + "] " if lines else ""
    return str(sum(1 for l in lines if l.startswith(first)))

def median_ratio(runs, base, field, kind):
    common = [k for k in runs if k in base]
    return statistics.median(kind(runs[k][field]) / kind(base[k][field]) for k in common) if common else None

print("| workload | mode | wall s median (min-max) | processor s median | peak RSS MiB median | differences |"
      " really changed | mode / positional: wall, processor, RSS |")
print("|---|---|---|---|---|---|---|---|")
for workload, modes in (("L", ("positional", "columns", "key")), ("LS", ("positional", "key")),
                        ("LC", ("positional", "columns"))):
    base = by.get((workload, "positional"), {})
    for mode in modes:
        runs = by.get((workload, mode), {})
        if not runs:
            print(f"| {workload} | {mode} | failed | | | | | |")
            continue
        walls = [float(r["wall_s"]) for r in runs.values()]
        cpus = [float(r["cpu_s"]) for r in runs.values()]
        rss = [int(r["maxrss_kb"]) / 1024 for r in runs.values()]
        diffs = ",".join(sorted({r["differences"] for r in runs.values()}))
        ratio = ""
        if mode != "positional" and base:
            ratio = ", ".join(f"{median_ratio(runs, base, f, k):.3f}x"
                              for f, k in (("wall_s", float), ("cpu_s", float), ("maxrss_kb", int)))
        print(f"| {workload} | {mode} | {statistics.median(walls):.2f} ({min(walls):.2f}-{max(walls):.2f}) | "
              f"{statistics.median(cpus):.2f} | {statistics.median(rss):.0f} | {diffs} | "
              f"{really_changed(workload) if mode != 'positional' or workload == 'L' else ''} | {ratio} |")
EOF
