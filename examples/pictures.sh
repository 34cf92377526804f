#!/usr/bin/env bash
# Draws the README's pictures of `kivplot plot` again: examples/pictures.sh [kivplot]
# (default: build/release/cli/kivplot, which `make demo` builds).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kivplot=${1:-$here/../build/release/cli/kivplot}
out=$here/pictures
plot() { "$kivplot" plot "$@" --size 480x360; }
plot "$here/rainfall.csv" -o "$out/plot-line.png" --title "Monthly rainfall" --ylabel mm
plot "$here/rainfall.csv" -o "$out/plot-point.png" --kind point --title "Monthly rainfall" --ylabel mm
plot "$here/rainfall.csv" -o "$out/plot-bar.png" --kind bar --title "Monthly rainfall" --ylabel mm
plot "$here/rainfall.csv" -o "$out/plot-area.png" --kind area --stack --title "Monthly rainfall, stacked" --ylabel mm
"$kivplot" plot "$here/subjects.csv" -o "$out/plot-subjects.png" --title "Share by subject" --ylabel % --size 800x560
