#!/usr/bin/env bash
# The inline page of two builds side by side: today's reference (a build of
# an older commit) against this one. For a text-heavy 25-slide deck
# (tests/decks/text_heavy.fodp) and a 300-slide deck (tests/support/long_deck.h):
# the page's bytes, the time from opening the page (served on 127.0.0.1) to
# slide 1 on screen, and the browser's memory after paging the 300-slide show
# to the end with PageDown. Runs alternate between the builds; prints the
# median of each and the ratio new / reference.
#
#   bench/page_bench.sh REF_BUILD NEW_BUILD [RUNS] [BROWSER]
#
# RUNS (default 3) runs of each measurement per build; BROWSER chromium
# (default) or firefox. Memory: the proportional set size (PSS) of the
# browser's processes, from /proc. Both movies are made with --keys (so that
# PageDown pages), no transition effect and 2-frame transitions, at
# 1920 x 1080. A reference build of main: `git worktree add /tmp/ref ddf4659`
# (or `git archive ddf4659 | tar -x -C /tmp/ref`), then the usual cmake build there.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: bench/page_bench.sh REF_BUILD NEW_BUILD [RUNS] [BROWSER]" >&2; exit 1; }
ref=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
runs=${3:-3}
browser=${4:-chromium}
for b in "$ref" "$new"; do
    [ -x "$b/app/slidora-cli" ] || { echo "page_bench: no $b/app/slidora-cli (build first)" >&2; exit 1; }
done
make_deck=$new/tests/make_long_deck
[ -x "$make_deck" ] || { echo "page_bench: no $make_deck (build the tests first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-page-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
"$make_deck" "$work/long300.fodp" 300
text_deck=$here/tests/decks/text_heavy.fodp

convert() {  # build deck folder
    mkdir -p "$3"
    "$1/app/slidora-cli" convert "$2" -o "$3/show.swf" --keys --effect none --frames 2 --quiet
}
for side in ref new; do
    build=$ref
    [ $side = new ] && build=$new
    convert "$build" "$text_deck" "$work/$side-text"
    convert "$build" "$work/long300.fodp" "$work/$side-long"
done

bench() {  # folder [page-bench options]
    local folder=$1
    shift
    node "$here/tests/peers/page-bench.mjs" "$browser" serve "$folder" show.htm --viewport 1920x1080 "$@"
}
field() {  # json name
    sed -n "s/.*\"$2\":\([0-9.-]*\).*/\1/p" <<<"$1"
}

declare -A samples
for ((run = 1; run <= runs; run++)); do
    for side in ref new; do
        samples[$side-text-ms]+="$(field "$(bench "$work/$side-text")" slide1Ms) "
        samples[$side-long-ms]+="$(field "$(bench "$work/$side-long")" slide1Ms) "
        paged=$(bench "$work/$side-long" --pages 299 --interval 350)
        samples[$side-long-mb]+="$(field "$paged" pssMb) "
    done
    echo "run $run of $runs done" >&2
done

median() {
    tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}
row() {  # label ref new unit
    awk -v l="$1" -v r="$2" -v n="$3" -v u="$4" 'BEGIN {printf "%-34s %12s %12s %8.2f  %s\n", l, r, n, (r > 0 ? n / r : 0), u}'
}
printf "%-34s %12s %12s %8s\n" "$browser, 1920 x 1080" reference new ratio
for deck in text long; do
    row "$deck page bytes" "$(stat -c %s "$work/ref-$deck/show.htm")" "$(stat -c %s "$work/new-$deck/show.htm")" bytes
done
row "text time to slide 1" "$(median "${samples[ref-text-ms]}")" "$(median "${samples[new-text-ms]}")" ms
row "long time to slide 1" "$(median "${samples[ref-long-ms]}")" "$(median "${samples[new-long-ms]}")" ms
row "long memory paged to slide 300" "$(median "${samples[ref-long-mb]}")" "$(median "${samples[new-long-mb]}")" "MB (PSS)"
