#!/usr/bin/env bash
# frostloom-gen as a machine without Qt builds it: configured with FROSTLOOM_WITH_QT=OFF and Qt
# hidden from CMake, in a scratch directory, then linked against no Qt library and writing a tile.
# Usage: gen_without_qt.sh SOURCE_DIR [COMPILER_LAUNCHER]
set -euo pipefail

source_dir=$1
launcher=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DFROSTLOOM_WITH_QT=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} >"$scratch/configure.log" 2>&1 \
    || { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/build" -j2 --target frostloom-gen >"$scratch/build.log" 2>&1 \
    || { tail -n 40 "$scratch/build.log"; exit 1; }
gen="$scratch/build/cli/frostloom-gen"

if ldd "$gen" | grep -i 'libQt'; then
    echo "frostloom-gen links Qt" >&2
    exit 1
fi
cd "$scratch"
"$gen" --seed 1 --tile t.bmp --preview p.png >/dev/null
[[ -s t.bmp && -s p.png ]] || { echo "no tile was written" >&2; exit 1; }
cmp t.bmp "$source_dir/tests/golden/seed1-default-tile.bmp"
