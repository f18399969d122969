#!/usr/bin/env bash
# A batch: a folder of decks converted by slidora-cli, N decks at a time with
# M offices each (--jobs M), on the processors given. For each setting prints
# the decks per minute and the peak memory of the whole batch (the sum over
# every process it runs, slidora-cli and its offices, of PSS and of RSS,
# sampled five times a second; the highest of the rounds). Seconds are the
# median round's.
#
#   bench/batch_bench.sh [-b BUILD_DIR] [-c CPU_LIST] [-d DECK_FOLDER] [-r ROUNDS] NxM...
#
#   NxM          N decks at once, M offices each (M "auto": the default)
#   -c CPU_LIST  the processors the batch may use (taskset -c), e.g. 0-1 for
#                two; default all of them
#   -d FOLDER    the decks to convert (every file in it); default 20 decks:
#                the test decks of the build (.ppt, .pptx, .odp of six
#                sources) and two generated ones of 40 and 120 slides
#   -r ROUNDS    timed rounds of each setting, interleaved (default 1)
#
# Every run writes a report (--report), from which the failures and the
# offices used are counted. The profile template is made once, untimed, in a
# cache folder of the bench's own.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
cpus=
decks=
rounds=1
while getopts "b:c:d:r:" opt; do
    case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    c) cpus=$OPTARG ;;
    d) decks=$(cd "$OPTARG" && pwd) ;;
    r) rounds=$OPTARG ;;
    *) sed -n '2,20p' "$0" >&2; exit 1 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "batch_bench: give at least one setting NxM (e.g. 1x2 2x1)" >&2; exit 1; }
for setting in "$@"; do
    [[ $setting =~ ^[0-9]+x([0-9]+|auto)$ ]] || { echo "batch_bench: a setting is NxM, not $setting" >&2; exit 1; }
done

cli=$build/app/slidora-cli
make_deck=$build/tests/make_long_deck
[ -x "$cli" ] || { echo "batch_bench: no $cli (build first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-batch-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache

if [ -z "$decks" ]; then
    decks=$work/decks
    mkdir -p "$decks"
    [ -d "$build/tests/decks" ] || { echo "batch_bench: no $build/tests/decks (build the tests first)" >&2; exit 1; }
    cp "$build"/tests/decks/*.{ppt,pptx,odp} "$decks/"
    [ -x "$make_deck" ] || { echo "batch_bench: no $make_deck (build the tests first)" >&2; exit 1; }
    "$make_deck" "$decks/long-40.fodp" 40 30
    "$make_deck" "$decks/long-120.fodp" 120 30
fi
mapfile -d '' deck_files < <(find "$decks" -maxdepth 1 -type f -print0 | sort -z)
[ ${#deck_files[@]} -gt 0 ] || { echo "batch_bench: no decks in $decks" >&2; exit 1; }

pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")
processors=$("${pin[@]}" nproc)

# The sum of PSS and of RSS (kB) over the processes of session $1.
session_memory() {
    local pids
    pids=$(ps -s "$1" -o pid= 2>/dev/null | tr '\n' ' ')
    [ -n "$pids" ] || { echo "0 0"; return; }
    (cd /proc && for p in $pids; do cat "$p/smaps_rollup" 2>/dev/null; done) |
        awk '/^Pss:/ { pss += $2 } /^Rss:/ { rss += $2 } END { printf "%d %d\n", pss, rss }'
}

# One deck, as a batch's worker runs it: $1 offices ("auto" for the
# default), $2 the output folder, $3 the deck.
convert_one() {
    local jobs=$1 out=$2 deck=$3 name
    name=$(basename "$deck")
    local -a option=()
    [ "$jobs" = auto ] || option=(--jobs "$jobs")
    "$cli" convert "$deck" -o "$out/$name.swf" --quiet "${option[@]}" --report "$out/$name.json" \
        >/dev/null 2>>"$out/errors.txt" || true
}
export -f convert_one
export cli

# One timed round of a setting; prints "seconds peak_pss_kB peak_rss_kB failed offices".
run_setting() {
    local at_once=$1 jobs=$2 out=$work/out-$1x$2
    rm -rf "$out"
    mkdir -p "$out"
    local start end
    start=$(date +%s.%N)
    printf '%s\0' "${deck_files[@]}" |
        "${pin[@]}" setsid xargs -0 -P "$at_once" -I{} bash -c 'convert_one "$0" "$1" "$2"' "$jobs" "$out" {} &
    local batch=$! sid= peak_pss=0 peak_rss=0 pss rss
    # The batch's own session, once setsid has made it.
    while kill -0 "$batch" 2>/dev/null; do
        sid=$(ps -o sid= -p "$batch" | tr -d ' ' || true)
        [ "$sid" != "$own_session" ] && break
        sleep 0.01
    done
    while kill -0 "$batch" 2>/dev/null; do
        if [ -n "$sid" ]; then
            read -r pss rss < <(session_memory "$sid")
            ((pss > peak_pss)) && peak_pss=$pss
            ((rss > peak_rss)) && peak_rss=$rss
        fi
        sleep 0.2
    done
    wait "$batch" || true
    end=$(date +%s.%N)
    local failed offices
    failed=$(grep -L '"ok": true' "$out"/*.json 2>/dev/null | wc -l)
    failed=$((failed + ${#deck_files[@]} - $(find "$out" -name '*.json' | wc -l)))
    offices=$(cat "$out"/*.json 2>/dev/null | awk -F'[:,]' '/"offices"/ { n += $2; k++ } END { printf "%.1f", k ? n / k : 0 }')
    awk -v s="$start" -v e="$end" -v p="$peak_pss" -v r="$peak_rss" -v f="$failed" -v o="$offices" \
        'BEGIN { printf "%.2f %d %d %d %s\n", e - s, p, r, f, o }'
}

own_session=$(ps -o sid= -p $$ | tr -d ' ')

# The profile template, made once and untimed.
mkdir -p "$work/warm"
"$cli" convert "${deck_files[0]}" -o "$work/warm/warm.swf" --quiet --no-html >/dev/null 2>&1 || true

printf 'batch: %d decks from %s, %d processors%s, %d round(s)\n' "${#deck_files[@]}" "$decks" "$processors" \
    "${cpus:+ (taskset -c $cpus)}" "$rounds"
declare -A results
for ((r = 1; r <= rounds; r++)); do
    for setting in "$@"; do
        line=$(run_setting "${setting%x*}" "${setting#*x}")
        results[$setting]+="$line"$'\n'
    done
done
printf '%-10s %10s %12s %14s %14s %8s %14s\n' setting seconds decks/min "peak PSS MB" "peak RSS MB" failed "offices/deck"
for setting in "$@"; do
    # The median round by time; the highest memory of all rounds.
    line=$(printf '%s' "${results[$setting]}" | sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }')
    read -r seconds _ _ failed offices <<<"$line"
    read -r pss rss < <(printf '%s' "${results[$setting]}" |
        awk '$2 > p { p = $2 } $3 > r { r = $3 } END { print p + 0, r + 0 }')
    awk -v n="${#deck_files[@]}" -v s="$seconds" -v p="$pss" -v r="$rss" -v f="$failed" -v o="$offices" -v t="$setting" \
        'BEGIN { printf "%-10s %10.2f %12.1f %14.0f %14.0f %8d %14s\n", t, s, n * 60 / s, p / 1024, r / 1024, f, o }'
done
