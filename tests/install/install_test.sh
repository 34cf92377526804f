#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the host program in host/ against it,
# once through the CMake package and once through pkg-config; each host draws a line chart
# into a PNG, which must be 320 x 200 with a red line on the chart's background.
# Usage: install_test.sh BUILD_DIR [HOST_FLAGS] (the sanitizer flags the library was built with)
set -euo pipefail
build=$1
flags=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kivplot include/kivplot/chart/chart.h lib/cmake/Kivplot/KivplotConfig.cmake lib/pkgconfig/kivplot.pc; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
ls "$prefix"/lib/libkivplot.so.* >/dev/null

# The fonts library keeps its caches until the process ends, as the library's own programs
# are told.
printf 'leak:libfontconfig.so\n' >"$tmp/lsan.supp"
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp:print_suppressions=0"

check() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
assert image.size == (320, 200), image.size
colours = image.getcolors(1 << 20)
red = sum(n for n, (r, g, b) in colours if r > 150 and g < 100 and b < 100)
background = max(n for n, c in colours)
assert red > 100, f"{red} red pixels: no line"
assert background > 320 * 200 // 3 and len(colours) > 3, "no chart"
PY
}

# Through the CMake package.
cmake -S "$here/host" -B "$tmp/cmake-host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$tmp/cmake-host" >/dev/null
"$tmp/cmake-host/host" "$tmp/cmake.png"
check "$tmp/cmake.png"

# Through pkg-config.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046,SC2086
c++ -std=c++20 $flags "$here/host/host.cpp" -o "$tmp/pc-host" $(pkg-config --cflags --libs kivplot)
LD_LIBRARY_PATH=$prefix/lib "$tmp/pc-host" "$tmp/pkg-config.png"
check "$tmp/pkg-config.png"
echo "installed, built and drawn through the CMake package and pkg-config"
