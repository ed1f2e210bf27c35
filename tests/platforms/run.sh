#!/usr/bin/env bash
# One seed, one tile, on every target: builds the standard-C++ core (base, generation,
# cli/options) and the table of cases in tests/platforms/platformcases.cpp for each target below,
# with no Qt, runs it natively, under qemu-user, under Wine and with libc++, and compares every
# target's lines byte for byte with this machine's and with the committed
# tests/platforms/fingerprints.txt. Any difference fails the run and shows the first lines that
# differ. `make test-platforms` installs the packages first.
#
# PLATFORMS="native s390x" builds and runs only the targets it names.
# Each target builds in build-platforms/TARGET (PLATFORMS_DIR moves it), JOBS at a time (2 by
# default), through ccache where there is one. The Linux cross targets take zlib built from
# Debian's source of the one this machine has (zlib_for below), linked statically.
set -euo pipefail
cd "$(dirname "$0")/../.."

out=${PLATFORMS_DIR:-build-platforms}
jobs=${JOBS:-2}
expected=tests/platforms/fingerprints.txt

# Each target's name, its toolchain under cmake/ (- for this machine's compiler) and any further
# configure options. The first is the one the others must match. mingw-w64 has from_chars for
# double, so a second Windows build reads decimals through the C library, as libc++ does.
targets=(
    "native -"
    "i686-x87 i686-x87"
    "i686-sse2 i686-sse2"
    "aarch64 aarch64"
    "s390x s390x"
    "mingw-w64-x86-64 mingw-w64-x86-64"
    "mingw-w64-x86-64-strtod mingw-w64-x86-64 -DFROSTLOOM_FLOAT_FROM_CHARS=OFF"
    "clang-libcxx clang-libcxx"
)

# frostloom-gen's own runs on every target: each line is one run in an empty directory holding
# thresholds.txt, fingerprinted by its exit status, its standard output and error, and the files
# it leaves; tests/platforms/gen-fingerprints.txt holds the native runs. A build without the
# program skips the table. The seeds are the awkward ones of platformcases (the three x87 tiles,
# -0, the last float below 1, a subnormal, the largest float), with BMP and PNG, indexed and
# not, a sheet, tilesets of sets, columns of their own and the uniforms at the thresholds.
gen_runs=(
    "--seed 29716 --tile t.bmp --preview p.bmp --stats"
    "--seed 74866 --tile t.png --stats"
    "--seed 6129 --tile t.png --indexed"
    "--seed -0 --tile t.bmp"
    "--seed 0.99999994 --count 3 --tile t%d.bmp --sheet s.png"
    "--seed 97812 --count 2 --tile t%d.png --preview p%d.bmp --format png"
    "--seed nan --tile t.bmp"
    "--uniforms thresholds.txt --tile t.bmp"
    "--uniforms thresholds.txt --tile t.png --preview p.png --indexed --stats"
    "--seed 1e-45 --tile t.png --preview p.bmp"
    "--seed 3.4028235e38 --tile t.bmp --stats"
    "--seed 43200.5 --count 5 --sheet s.bmp --sheet-columns 2 --indexed"
    "--seed 7 --count 6 --matching-edges --tileset ts.png --extrude 2 --spacing 1"
    "--seed 12 --edge-set --tileset ts.bmp --margin 3 --tile t%02d.png"
    "--seed 5 --edge-set --set-index 11 --tile t.png --stats"
    "--seed 9 --percent 0=13 --percent 1=60 --colour 4=#102030 --red 2=7x --tile t.png --palette-file p.gpl"
    "--seed 9 --percent 0=0 --percent 1=0 --percent 2=0 --percent 3=0 --tile t.bmp --stats"
)
# The colour thresholds of the default columns, each with the floats either side of it, given
# over and over until a tile cannot draw more.
gen_list=(0.16666666 0.16666667 0.16666669 0.3833333 0.38333333 0.38333336 0.66666657 0.6666666
    0.6666667)

started=$SECONDS
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
# A Wine set-up of the run's own, made at its first use; no dialogs, no debugging chatter.
WINEPREFIX="$out/wine"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

# Debian's source of zlib, fetched once into $out/zlib/source through apt with a list of its own,
# so the system's sources stay as they are: multiarch zlib1g-dev would take a libc6-dev of each
# processor and upgrade this machine's libc to match it. The version of the installed
# zlib1g-dev comes first, then whatever the archive offers.
zlib_source() {
    local apt=$out/zlib/apt source=$out/zlib/source version
    [ -f "$source/zlib.h" ] && return 0
    rm -rf "$out/zlib"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources" "$out/zlib/fetch"
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] && sed 's/^Types:.*/Types: deb-src/' "$list"
        echo
    done >"$apt/sources/source.sources"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^deb /deb-src /p' "$list"
    done >"$apt/sources/source.list"
    local options=(-qq -o "Dir::Etc::SourceList=$apt/sources/source.list"
        -o "Dir::Etc::SourceParts=$apt/sources" -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
    apt-get "${options[@]}" update >"$out/zlib/fetch.log" 2>&1 || true
    for version in "$(dpkg-query -W -f='${source:Version}' zlib1g-dev 2>/dev/null)" \
        $(apt-cache "${options[@]}" showsrc zlib 2>/dev/null | sed -n 's/^Version: //p'); do
        [ -n "$version" ] || continue
        rm -rf "$out/zlib/fetch" && mkdir "$out/zlib/fetch"
        if (cd "$out/zlib/fetch" && apt-get "${options[@]}" source "zlib=$version") \
            >>"$out/zlib/fetch.log" 2>&1; then
            mv "$out/zlib/fetch"/zlib-*/ "$source"
            return 0
        fi
    done
    tail -n 20 "$out/zlib/fetch.log"
    echo "no source of zlib from apt (deb-src of the system's Debian archive)"
    return 1
}

# zlib for one Linux cross target, built by its own configure with the C compiler of the target's
# toolchain, in a copy of the source of its own; prints the options that point the project at
# it. (Debian's source leaves out the Windows files zlib's CMake build lists.)
zlib_for() {
    local target=$1 toolchain=$2 dir=$out/zlib/$1 cc
    zlib_source || return 1
    cc=$(sed -n 's/^set(CMAKE_C_COMPILER \(.*\))$/\1/p' "cmake/toolchain-$toolchain.cmake")
    command -v ccache >/dev/null && cc="ccache $cc"
    if [ ! -f "$dir/install/lib/libz.a" ]; then
        rm -rf "$dir" && mkdir -p "$dir" && cp -r "$out/zlib/source" "$dir/source"
        (cd "$dir/source" && CC=$cc CFLAGS=-O2 ./configure --static --prefix="$dir/install" &&
            make -j "$jobs" install) >"$dir.log" 2>&1 \
            || { tail -n 30 "$dir.log"; echo "$target: zlib failed"; return 1; }
    fi
    echo "-DZLIB_INCLUDE_DIR=$dir/install/include -DZLIB_LIBRARY=$dir/install/lib/libz.a"
}

build() {
    local target=$1 toolchain=$2 dir=$out/$1 zlib
    shift 2
    local options=("$@")
    if [ "$toolchain" != - ]; then
        options+=(--toolchain "cmake/toolchain-$toolchain.cmake")
        if grep -q '^set(CMAKE_SYSTEM_NAME Linux)' "cmake/toolchain-$toolchain.cmake"; then
            zlib=$(zlib_for "$target" "$toolchain") || { echo "$zlib"; return 1; }
            read -r -a zlib <<<"$zlib"
            options+=("${zlib[@]}")
        fi
    fi
    cmake -S . -B "$dir" "${options[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DFROSTLOOM_WITH_QT=OFF -DBUILD_TESTING=OFF -DFROSTLOOM_WERROR=ON >"$dir.configure.log" 2>&1 \
        || { tail -n 30 "$dir.configure.log"; echo "$target: configure failed"; return 1; }
    local wanted=(platformcases)
    grep -q '^frostloom-gen ' "$dir/tests/platforms/programs.txt" && wanted+=(frostloom-gen)
    cmake --build "$dir" -j "$jobs" --target "${wanted[@]}" >"$dir.build.log" 2>&1 \
        || { tail -n 40 "$dir.build.log"; echo "$target: build failed"; return 1; }
}

# The path of one of a target's programs, nothing if the build has none.
program() {
    sed -n "s/^$2 //p" "$out/$1/tests/platforms/programs.txt"
}

# Runs every line of gen_runs and prints one line for each.
gen_fingerprints() {
    local target=$1 gen=$2 scratch line status i
    for line in "${gen_runs[@]}"; do
        scratch=$(mktemp -d "$out/$target.gen.XXXXXX")
        for ((i = 0; i < 16768; i += ${#gen_list[@]})); do
            printf '%s\n' "${gen_list[@]}"
        done >"$scratch/thresholds.txt"
        read -r -a args <<<"$line"
        status=0
        (cd "$scratch" && "${runner[@]}" "$gen" "${args[@]}" >stdout 2>stderr) || status=$?
        rm "$scratch/thresholds.txt"
        printf '%s => exit %s' "$line" "$status"
        (cd "$scratch" && find . -type f | LC_ALL=C sort | while read -r f; do
            printf ' %s:%s' "${f#./}" "$(sha256sum <"$f" | cut -c1-16)"
        done)
        echo
        rm -r "$scratch"
    done
}

# Whether a target's lines are the native ones, and the first few that are not.
same_as() {
    local what=$1 file=$2 reference=$3
    if cmp -s "$file" "$reference"; then
        return 0
    fi
    echo "$what: differs from $reference"
    diff "$reference" "$file" | head -n 12 | cut -c1-240
    return 1
}

# No target is held to lines an earlier run left.
rm -f "$out"/*.txt
failed=0
for entry in "${targets[@]}"; do
    read -r -a words <<<"$entry"
    target=${words[0]}
    if [ -n "${PLATFORMS:-}" ] && [[ " $PLATFORMS " != *" $target "* ]]; then
        continue
    fi
    begun=$SECONDS
    build "${words[@]}" || { failed=1; continue; }
    # The toolchain's emulator, the first line of the build's list of programs.
    read -r -a runner <"$out/$target/tests/platforms/programs.txt"
    cases=$(program "$target" platformcases)
    if ! "${runner[@]}" "$cases" >"$out/$target.txt" 2>"$out/$target.err"; then
        cat "$out/$target.err"
        echo "$target: platformcases failed"
        failed=1
        continue
    fi
    verdict="identical"
    if [ "$target" = native ]; then
        same_as "$target" "$out/native.txt" "$expected" || { verdict="DIFFERENT"; failed=1; }
    else
        same_as "$target" "$out/$target.txt" "$out/native.txt" || { verdict="DIFFERENT"; failed=1; }
    fi
    runs=""
    gen=$(program "$target" frostloom-gen)
    if [ -n "$gen" ]; then
        gen_fingerprints "$target" "$gen" >"$out/$target.gen.txt"
        if [ "$target" != native ] && ! same_as "$target (frostloom-gen)" "$out/$target.gen.txt" \
            "$out/native.gen.txt"; then
            verdict="DIFFERENT"
            failed=1
        fi
        runs=", ${#gen_runs[@]} frostloom-gen runs"
    fi
    printf '%-24s %s cases%s: %s (%ss)\n' "$target" "$(wc -l <"$out/$target.txt")" "$runs" \
        "$verdict" $((SECONDS - begun))
done

if [ -f "$out/native.gen.txt" ] && [ -f tests/platforms/gen-fingerprints.txt ]; then
    same_as "native (frostloom-gen)" "$out/native.gen.txt" tests/platforms/gen-fingerprints.txt \
        || failed=1
fi
echo "test-platforms: $((SECONDS - started)) s"
if [ "$failed" != 0 ]; then
    echo "test-platforms: the targets do not agree (lines in $out/TARGET.txt); after an intended"
    echo "change to the core, $out/native.txt is the new $expected, and after one to what"
    echo "frostloom-gen writes, $out/native.gen.txt the new tests/platforms/gen-fingerprints.txt"
    exit 1
fi
