#!/usr/bin/env bash
# What --no-links costs: the 30- and 300-slide decks of convert_deck_bench.sh
# converted by slidora-cli with and without --no-links (which hands the
# offices a copy of the deck with its links taken out), interleaved. Prints
# the median of each side over RUNS runs and their ratio.
#
#   bench/no_links_bench.sh [BUILD_DIR] [RUNS] [FORMAT]
#
# FORMAT is the deck's file type: pptx (default), odp or fodp.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
format=${3:-pptx}
cli=$build/app/slidora-cli
make_deck=$build/tests/make_long_deck

[ -x "$cli" ] || { echo "no_links_bench: no $cli (build first)" >&2; exit 1; }
[ -x "$make_deck" ] || { echo "no_links_bench: no $make_deck (build the tests first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-links-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The profile template is made by the untimed run, away from the user's cache.
export XDG_CACHE_HOME=$work/cache

source "$here/bench/timing.sh"

bench_deck() {
    local slides=$1 r
    local dir=$work/deck-$slides
    mkdir -p "$dir/deck" "$dir/movie"
    "$make_deck" "$dir/deck.fodp" "$slides" 30
    deck=$dir/deck.fodp
    if [ "$format" != fodp ]; then
        soffice "-env:UserInstallation=file://$work/deck-profile" --headless --norestore \
            --convert-to "$format" --outdir "$dir/deck" "$dir/deck.fodp" >/dev/null 2>&1
        deck=$dir/deck/deck.$format
    fi
    [ -s "$deck" ] || { echo "no_links_bench: no $deck" >&2; exit 1; }
    run_cli() { "$cli" convert "$deck" -o "$dir/movie/deck.swf" --quiet --no-html "$@"; }

    run_cli  # untimed: the profile template
    local -a plain_times blocked_times
    for ((r = 1; r <= runs; r++)); do
        plain_times+=("$(timed run_cli)")
        blocked_times+=("$(timed run_cli --no-links)")
    done
    local plain blocked
    plain=$(printf '%s\n' "${plain_times[@]}" | median)
    blocked=$(printf '%s\n' "${blocked_times[@]}" | median)
    printf 'deck: %d slides, .%s, %d runs each\n' "$slides" "$format" "$runs"
    printf '  slidora-cli convert:             median %.3f s  (%s)\n' "$plain" "${plain_times[*]}"
    printf '  slidora-cli convert --no-links:  median %.3f s  (%s)\n' "$blocked" "${blocked_times[*]}"
    printf '  ratio --no-links / without: %s\n' "$(ratio "$blocked" "$plain")"
}

bench_deck 30
bench_deck 300
