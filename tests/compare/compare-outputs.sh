#!/bin/bash
# Builds the movies, pages and transition previews of the sample deck and of
# an image fixture with this tree and with another revision, and compares
# them byte for byte: a change that must not alter any output (a refactoring)
# leaves every file identical.
#
#   tests/compare/compare-outputs.sh [REV] [BUILD]
#
# REV (default: where this branch left main) is built from `git archive` under $COMPARE_DIR
# (default /tmp/slidora-compare/REV-SHA) and kept for the next run; BUILD
# (default build) is this tree's configured build folder. SKIP_DECK=1 leaves
# out the deck, which the office renders (slow).
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
rev=${1:-$(git -C "$tree" merge-base HEAD main)}
build=$(realpath "${2:-$tree/build}")
jobs=${JOBS:-8}
sha=$(git -C "$tree" rev-parse --verify "$rev^{commit}")
work=${COMPARE_DIR:-${TMPDIR:-/tmp}/slidora-compare}
base=$work/$sha
targets=(slidora-cli write_previews effect_sounds ui_data)

build_targets() {  # BUILD-FOLDER
    cmake --build "$1" -j "$jobs" --target "${targets[@]}" -- --no-print-directory >"$1/compare-build.log" 2>&1 ||
        { tail -30 "$1/compare-build.log"; echo "compare-outputs: the build in $1 failed" >&2; exit 2; }
}

if [ ! -f "$base/build/CMakeCache.txt" ]; then
    rm -rf "$base"
    mkdir -p "$base/src"
    git -C "$tree" archive "$sha" | tar -x -C "$base/src"
fi
# The Ruffle player the build copies into its data folder, from this tree's npm modules.
if [ ! -e "$base/src/ui/res/player/node_modules" ] && [ -d "$tree/ui/res/player/node_modules" ]; then
    ln -s "$tree/ui/res/player/node_modules" "$base/src/ui/res/player/node_modules"
    rm -f "$base/build/CMakeCache.txt"
fi
if [ ! -f "$base/build/CMakeCache.txt" ]; then
    cmake -S "$base/src" -B "$base/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDORA_BUILD_BENCH=OFF >/dev/null
fi
echo "compare-outputs: building $rev ($sha) and $build"
build_targets "$base/build"
build_targets "$build"

# One input for both: the slide pictures come from the older build's data folder.
# Each run its own folder, so that two runs at once (two worktrees) do not meet.
run=$(mktemp -d "$work/run.XXXXXX")
fixture=$run/fixture
mkdir -p "$fixture/numbered" "$fixture/natural"
pictures=$base/build/share/slidora/ImageTemp
cp "$pictures/a.jpg" "$fixture/numbered/Slide1.jpg"
cp "$pictures/b.jpg" "$fixture/numbered/Slide2.jpg"
cp "$pictures/a.jpg" "$fixture/numbered/Slide3.jpg"
cp "$pictures/b.jpg" "$fixture/natural/p10.jpg"
cp "$pictures/a.jpg" "$fixture/natural/p2.jpg"

effects=(none left right top bottom overlap)
corners=(top-left top-right bottom-left bottom-right)
sounds=(none 1 2 3 4)
frames=(2 10 20 4)
colors=(FF0000 00FF00 123456)

generate() {  # BUILD-FOLDER OUT
    local b=$1 out=$2 cli=$1/app/slidora-cli i=0
    rm -rf "$out"
    mkdir -p "$out/previews" "$out/images" "$out/deck" "$out/other/ruffle-page" "$out/work/ImageTemp"
    cp "$pictures/a.jpg" "$pictures/b.jpg" "$out/work/ImageTemp/"
    "$b/tests/write_previews" "$out/work" "$out/previews"
    rm -rf "$out/work"
    for effect in "${effects[@]}"; do
        for corner in "${corners[@]}"; do
            for counter in "" --no-counter; do
                for arrows in "" --no-arrows; do
                    local args=(--effect "$effect" --corner "$corner" $counter $arrows
                        --sound "${sounds[i % 5]}" --frames "${frames[i % 4]}" --color "${colors[i % 3]}")
                    "$cli" convert --images "$fixture/numbered" -o "$out/images/show-$i.swf" --quiet "${args[@]}"
                    i=$((i + 1))
                done
            done
        done
    done
    "$cli" convert --images "$fixture/natural" -o "$out/other/natural.swf" --quiet --effect overlap
    "$cli" convert --images "$fixture/numbered" -o "$out/other/nohtml.swf" --quiet --no-html
    "$cli" convert --images "$fixture/numbered" -o "$out/other/ruffle-page/show.swf" --quiet --player ruffle \
        --effect left --sound 3
    if [ "${SKIP_DECK:-0}" != 1 ]; then
        local deck=$tree/samples/sample.fodp
        "$cli" convert "$deck" -o "$out/deck/plain.swf" --quiet
        "$cli" convert "$deck" -o "$out/deck/overlap.swf" --quiet --effect overlap --sound 2
        "$cli" convert "$deck" -o "$out/deck/small.swf" --quiet --size 320x240 --effect top \
            --corner top-left --no-counter --no-arrows --sound 4 --frames 4 --color 00FF00
    fi
}

generate "$base/build" "$run/out-base"
generate "$build" "$run/out-tree"
count=$(find "$run/out-base" -type f | wc -l)
if diff -r "$run/out-base" "$run/out-tree" >"$run/diff.txt"; then
    echo "compare-outputs: $count files, all identical"
    rm -rf "$run"
else
    cat "$run/diff.txt"
    echo "compare-outputs: the outputs differ ($run/out-base and $run/out-tree)" >&2
    exit 1
fi
