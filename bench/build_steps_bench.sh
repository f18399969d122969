#!/usr/bin/env bash
# What build steps cost: a 300-slide deck whose slides each reveal three bars
# on three clicks (1200 slide pictures to render) against the same deck
# without animations (300), both converted by slidora-cli with its defaults,
# and the animated deck with --no-builds (the links and steps still read),
# interleaved. Prints the median of each over RUNS runs and the ratios.
#
#   bench/build_steps_bench.sh [BUILD_DIR] [RUNS] [SLIDES]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-3}
slides=${3:-300}
cli=$build/app/slidora-cli
[ -x "$cli" ] || { echo "build_steps_bench: no $cli (build first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-builds-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The profile template is made by the untimed run, away from the user's cache.
export XDG_CACHE_HOME=$work/cache

source "$here/bench/timing.sh"

python3 "$here/bench/make_build_deck.py" "$work/builds.fodp" "$slides" --builds
python3 "$here/bench/make_build_deck.py" "$work/plain.fodp" "$slides"
run_cli() { "$cli" convert "$1" -o "$work/movie.swf" --quiet --no-html --size 640x480 "${@:2}"; }

run_cli "$work/plain.fodp"  # untimed: the profile template
declare -a plain builds nobuilds
for ((r = 1; r <= runs; r++)); do
    plain+=("$(timed run_cli "$work/plain.fodp")")
    builds+=("$(timed run_cli "$work/builds.fodp")")
    nobuilds+=("$(timed run_cli "$work/builds.fodp" --no-builds)")
done
p=$(printf '%s\n' "${plain[@]}" | median)
b=$(printf '%s\n' "${builds[@]}" | median)
n=$(printf '%s\n' "${nobuilds[@]}" | median)
echo "slides: $slides, runs: $runs (median seconds)"
echo "without animations:         $p s"
echo "with builds (3 per slide):  $b s  ($(ratio "$b" "$p") x)"
echo "animated, --no-builds:      $n s  ($(ratio "$n" "$p") x)"
