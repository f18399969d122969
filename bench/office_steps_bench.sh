#!/usr/bin/env bash
# What the offices gain on a short deck with many build steps: 6 slides of 8
# steps each (54 pictures) converted by this build's slidora-cli and by a
# reference build's (main), interleaved, with their default offices: for
# the default page (dense pictures for today's browsers) and for the plugin
# page (pictures at the movie size). Prints the median of each over RUNS
# runs, the ratio and the offices each used.
#
#   bench/office_steps_bench.sh BUILD_DIR REFERENCE_BUILD_DIR [RUNS] [SLIDES] [STEPS]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { sed -n 2,8p "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
reference=$(cd "$2" && pwd)
runs=${3:-5}
slides=${4:-6}
steps=${5:-8}
cli=$build/app/slidora-cli
ref=$reference/app/slidora-cli
maker=$build/tests/make_long_deck
for program in "$cli" "$ref" "$maker"; do
    [ -x "$program" ] || { echo "office_steps_bench: no $program (build first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-steps-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The profile template is made by the untimed runs, away from the user's cache.
export XDG_CACHE_HOME=$work/cache

source "$here/bench/timing.sh"

"$maker" "$work/steps.fodp" "$slides" --steps "$steps"
run_cli() { "$1" convert "$work/steps.fodp" -o "$work/movie.swf" --quiet --no-html --size 640x480 "${@:2}"; }
# The offices that rendered, from the report.
offices_of() {
    "$1" convert "$work/steps.fodp" -o "$work/movie.swf" --quiet --no-html --size 640x480 "${@:2}" \
        --report "$work/report.json" >/dev/null 2>&1 || true
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("offices", "?"))' "$work/report.json" \
        2>/dev/null || echo "?"
}

run_cli "$ref"  # untimed: the profile templates
run_cli "$cli"
echo "slides: $slides, build steps each: $steps, runs: $runs (median seconds)"
for player in inline plugin; do
    declare -a here_times=() ref_times=()
    for ((r = 1; r <= runs; r++)); do
        ref_times+=("$(timed run_cli "$ref" --player "$player")")
        here_times+=("$(timed run_cli "$cli" --player "$player")")
    done
    h=$(printf '%s\n' "${here_times[@]}" | median)
    m=$(printf '%s\n' "${ref_times[@]}" | median)
    echo "--player $player:"
    echo "  reference:   $m s  (offices: $(offices_of "$ref" --player "$player"))"
    echo "  this build:  $h s  (offices: $(offices_of "$cli" --player "$player"))  ratio $(ratio "$h" "$m") x"
done
