#!/usr/bin/env bash
# Times `kivplot plot` of a 1,000,000-point two-column file (X and a random walk) to an
# 800 x 600 PNG as a whole process, beside gnuplot's png (libgd) and pngcairo terminals
# drawing the same file as a line with a title. Installs gnuplot-nox for itself.
# usage: bench/plot_vs_gnuplot.sh [path/to/kivplot] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
KIVPLOT=${1:-build/release/cli/kivplot}
RUNS=${2:-5}
WORK=${TMPDIR:-/tmp}/kivplot-bench
mkdir -p "$WORK"

if ! command -v gnuplot >/dev/null; then
  echo "installing gnuplot-nox for the comparison"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends gnuplot-nox >/dev/null
fi

DATA=$WORK/walk.txt
if [ ! -s "$DATA" ]; then
  awk 'BEGIN { srand(42); y = 0; for (i = 0; i < 1000000; i++) { y += rand() - 0.5; printf "%d %.6f\n", i, y } }' > "$DATA"
fi

# Best of RUNS wall-clock seconds of a command.
best() {
  local best=999999
  for _ in $(seq "$RUNS"); do
    local s=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    local e=$(date +%s.%N)
    best=$(awk -v a="$best" -v s="$s" -v e="$e" 'BEGIN { t = e - s; print (t < a ? t : a) }')
  done
  printf "%.3f" "$best"
}

gp() {
  gnuplot -e "set terminal $1 size 800,600; set output '$WORK/gnuplot-$1.png'; set title 'Random walk'; plot '$DATA' using 1:2 with lines notitle"
}

k=$(best "$KIVPLOT" plot "$DATA" -o "$WORK/kivplot.png" --size 800x600 --title "Random walk")
g=$(best gp png)
c=$(best gp pngcairo)
echo "points: 1000000, size 800x600, best of $RUNS runs"
printf "%-18s %8s s\n" "kivplot plot" "$k" "gnuplot png" "$g" "gnuplot pngcairo" "$c"
awk -v k="$k" -v g="$g" -v c="$c" 'BEGIN { printf "ratio kivplot/png: %.2f   kivplot/pngcairo: %.2f\n", k / g, k / c }'
