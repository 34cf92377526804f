#!/usr/bin/env bash
# Times `kivplot plot` as a whole process beside gnuplot's png (libgd) and pngcairo terminals
# and matplotlib (Agg), each drawing the same data into an 800 x 600 PNG:
#   line-1M     a 1,000,000-point random walk as a line
#   line-10M    the same with 10,000,000 points (peak memory too)
#   tiny        a 3-point line
#   scatter-1M  1,000,000 X-Y points as small squares
# The programs run in turn, one run each per round, and each figure is the median of the
# rounds. The table, ratios included, goes to standard output and, with --write, into
# bench/README.md between its plot-table markers. `scripts/setup bench` installs gnuplot and
# matplotlib.
# usage: bench/plot_vs_others.sh [--write] [path/to/kivplot] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
WRITE=0
if [ "${1:-}" = --write ]; then WRITE=1; shift; fi
KIVPLOT=${1:-build/release/cli/kivplot}
ROUNDS=${2:-5}
PYTHON=/usr/bin/python3
WORK=${TMPDIR:-/tmp}/kivplot-bench
mkdir -p "$WORK"
command -v gnuplot >/dev/null && $PYTHON -c 'import matplotlib' 2>/dev/null ||
  { echo "gnuplot or matplotlib missing: run scripts/setup bench" >&2; exit 2; }

walk() {  # points file
  [ -s "$2" ] || awk -v n="$1" 'BEGIN { srand(42); y = 0; for (i = 0; i < n; i++) { y += rand() - 0.5; printf "%d %.6f\n", i, y } }' > "$2"
}
cloud() {  # points file
  [ -s "$2" ] || awk -v n="$1" 'BEGIN { srand(7); for (i = 0; i < n; i++) { x = rand() + rand() + rand(); printf "%.6f %.6f\n", x, x * rand() + rand() } }' > "$2"
}
walk 1000000 "$WORK/walk1m.txt"
walk 10000000 "$WORK/walk10m.txt"
printf '1 2\n2 3\n3 1\n' > "$WORK/tiny.txt"
cloud 1000000 "$WORK/cloud1m.txt"

MPL=$WORK/mpl.py
cat > "$MPL" <<'PY'
import sys
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
kind, data, out = sys.argv[1:4]
x, y = np.loadtxt(data, unpack=True)
fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
if kind == "point":
    ax.scatter(x, y, s=1, marker="s", linewidths=0)
else:
    ax.plot(x, y, linewidth=1)
ax.set_title("Benchmark")
fig.savefig(out)
PY

# One timed run: prints "seconds kibibytes". The wall clock is read by the shell to the
# microsecond (time's own figure has 10 ms steps, too coarse for the tiny case); the
# figure then includes starting time itself, about a millisecond, for every program alike.
timed() {
  local t start end
  t=$(mktemp)
  start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$t" "$@" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(tail -n 1 "$t")"
  rm -f "$t"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# case kind data: runs every program ROUNDS times in turn and prints the case's rows.
run_case() {
  local name=$1 kind=$2 data=$3
  local gpwith="with lines" kopt=()
  if [ "$kind" = point ]; then gpwith="with points pt 5 ps 0.2"; kopt=(--kind point); fi
  local progs=(kivplot png pngcairo matplotlib)
  declare -A times mems
  for _ in $(seq "$ROUNDS"); do
    for p in "${progs[@]}"; do
      local r
      case $p in
        kivplot) r=$(timed "$KIVPLOT" plot "$data" -o "$WORK/k.png" --size 800x600 --title Benchmark "${kopt[@]}") ;;
        matplotlib) r=$(timed $PYTHON "$MPL" "$kind" "$data" "$WORK/m.png") ;;
        *) r=$(timed gnuplot -e "set terminal $p size 800,600; set output '$WORK/g.png'; set title 'Benchmark'; plot '$data' using 1:2 $gpwith notitle") ;;
      esac
      times[$p]+="${r% *} "
      mems[$p]+="${r#* } "
    done
  done
  local k km
  k=$(echo "${times[kivplot]}" | tr ' ' '\n' | grep . | median)
  km=$(echo "${mems[kivplot]}" | tr ' ' '\n' | grep . | median)
  for p in "${progs[@]}"; do
    local t m
    t=$(echo "${times[$p]}" | tr ' ' '\n' | grep . | median)
    m=$(echo "${mems[$p]}" | tr ' ' '\n' | grep . | median)
    awk -v n="$name" -v p="$p" -v t="$t" -v m="$m" -v k="$k" -v km="$km" 'BEGIN {
      if (p == "kivplot") printf "| %s | `kivplot plot` | %.3f s | %.0f MiB | | |\n", n, t, m / 1024
      else printf "| %s | %s | %.3f s | %.0f MiB | %.2f | %.2f |\n", n, p, t, m / 1024, (t > 0 ? k / t : 0), km / m
    }'
  done
}

TABLE=$WORK/table.md
# How busy the machine was: its load average (1 minute) before and after the run.
LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
STARTED=$(date -u '+%Y-%m-%d %H:%M UTC')
{
  echo "| case | program | time (median) | peak memory | kivplot's time share | kivplot's memory share |"
  echo "|---|---|---|---|---|---|"
  run_case line-1M line "$WORK/walk1m.txt"
  run_case line-10M line "$WORK/walk10m.txt"
  run_case tiny line "$WORK/tiny.txt"
  run_case scatter-1M point "$WORK/cloud1m.txt"
} > "$TABLE"
LOAD_AFTER=$(cut -d' ' -f1 /proc/loadavg)
CONTEXT="Medians of $ROUNDS rounds, the programs in turn, taken $STARTED on $(nproc) cores; the load average was $LOAD_BEFORE before the run and $LOAD_AFTER after it (the run itself adds about 1)."
echo "$CONTEXT"
cat "$TABLE"

if [ "$WRITE" = 1 ]; then
  $PYTHON - "$TABLE" bench/README.md "$CONTEXT" <<'PY'
import sys
table, readme, context = open(sys.argv[1]).read(), sys.argv[2], sys.argv[3]
text = open(readme).read()
start, end = "<!-- plot-table -->", "<!-- /plot-table -->"
block = f"{start}\n{context}\n\n{table}{end}"
a, b = text.find(start), text.find(end)
text = text[:a] + block + text[b + len(end):] if a >= 0 and b > a else text + "\n" + block + "\n"
open(readme, "w").write(text)
PY
fi
