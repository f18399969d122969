#!/usr/bin/env bash
# A 30-slide and a 300-slide presentation (the 30 slides ten times) converted
# by slidora-cli into a movie, against LibreOffice converting the same
# presentation to PDF on its own. Prints the median of each side over RUNS
# runs and their ratio, for each deck.
#
#   bench/convert_deck_bench.sh [BUILD_DIR] [RUNS] [FORMAT] [REFERENCE_BUILD_DIR]
#
# FORMAT is the deck's file type: pptx (default) or odp. With a
# REFERENCE_BUILD_DIR (a build of another revision, main for instance) its
# slidora-cli is timed too, in the same interleaved runs, and compared.
#
# Fair start for both sides: each gets a private profile of its own below the
# bench's temporary folder, made by one untimed run before the timed ones.
# - soffice keeps one user profile (-env:UserInstallation) across its runs, as
#   LibreOffice does for a user; the untimed run pays for creating it.
# - slidora-cli starts every office session on a fresh profile of its own (no
#   session may see another's settings or recovery files). It copies that
#   profile from a template made once per user under $XDG_CACHE_HOME/slidora;
#   XDG_CACHE_HOME points into the bench's folder so that the untimed run makes
#   the template and the user's own cache is neither used nor touched.
# Neither side is timed for work done once per user, and both are timed for
# everything done per conversion. The deck itself is made with a third profile.
#
# slidora-cli runs with its default number of offices and, where it has the
# option, with --jobs 1 (one office) for reference.
#
# One more line, for reference and not the target: soffice on a copy of its
# profile that records that this office version has run. LibreOffice never
# records it in headless use, so by default it repeats its graphics
# self-tests at every start; slidora's template records it.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
format=${3:-pptx}
cli=$build/app/slidora-cli
make_deck=$build/tests/make_long_deck
reference_dir=${4:-}
reference_cli=
if [ -n "$reference_dir" ]; then
    reference_cli=$(cd "$reference_dir" && pwd)/app/slidora-cli
    [ -x "$reference_cli" ] || { echo "convert_deck_bench: no $reference_cli" >&2; exit 1; }
fi

[ -x "$cli" ] || { echo "convert_deck_bench: no $cli (build first)" >&2; exit 1; }
[ -x "$make_deck" ] || { echo "convert_deck_bench: no $make_deck (build the tests first)" >&2; exit 1; }
command -v soffice >/dev/null || { echo "convert_deck_bench: soffice is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-deck-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
profile=$work/soffice-profile
export XDG_CACHE_HOME=$work/cache

# The deck (tests/support/long_deck.h): 4:3 slides, each with a gradient
# background, a title, a text body and two shapes, so that every slide
# renders something of its own; a deck of more than 30 slides repeats the 30
# in turn.
make_fodp() { "$make_deck" "$1" "$2" 30; }

source "$here/bench/timing.sh"

jobs_option=false
# The help read whole first: grep -q ends the pipe early, which pipefail counts as a failure.
help=$("$cli" --help 2>/dev/null || true)
grep -q -- '--jobs' <<<"$help" && jobs_option=true

# One deck of the given number of slides, timed against soffice.
bench_deck() {
    local slides=$1 target=$2 r
    local dir=$work/deck-$slides
    mkdir -p "$dir/deck" "$dir/pdf" "$dir/movie"
    make_fodp "$dir/deck.fodp" "$slides"
    soffice "-env:UserInstallation=file://$work/deck-profile" --headless --norestore \
        --convert-to "$format" --outdir "$dir/deck" "$dir/deck.fodp" >/dev/null 2>&1
    deck=$dir/deck/deck.$format
    [ -s "$deck" ] || { echo "convert_deck_bench: soffice made no $deck" >&2; exit 1; }

    run_soffice() {
        soffice "-env:UserInstallation=file://$1" --headless --norestore \
            --convert-to pdf --outdir "$dir/pdf" "$deck" >/dev/null 2>&1
        [ -s "$dir/pdf/deck.pdf" ]
    }
    run_with() {
        local program=$1
        shift
        rm -f "$dir/movie/deck.swf"
        "$program" convert "$deck" -o "$dir/movie/deck.swf" --quiet --effect overlap --sound 2 "$@"
        [ -s "$dir/movie/deck.swf" ]
    }
    run_cli() { run_with "$cli" "$@"; }
    run_reference() { run_with "$reference_cli" "$@"; }

    # The untimed runs: soffice's profile, slidora's profile template.
    run_soffice "$profile"
    run_cli

    local -a office_times cli_times single_times tuned_times reference_times
    for ((r = 1; r <= runs; r++)); do
        # Interleaved, so that a slow moment of the machine hits every side.
        office_times+=("$(timed run_soffice "$profile")")
        cli_times+=("$(timed run_cli)")
        if [ -n "$reference_cli" ]; then reference_times+=("$(timed run_reference)"); fi
        if $jobs_option; then single_times+=("$(timed run_cli --jobs 1)"); fi
        tuned_times+=("$(timed run_soffice "$tuned")")
    done

    local office ours single tuned_office
    office=$(printf '%s\n' "${office_times[@]}" | median)
    ours=$(printf '%s\n' "${cli_times[@]}" | median)
    tuned_office=$(printf '%s\n' "${tuned_times[@]}" | median)
    printf 'deck: %d slides, .%s, cross-fade and sound, %d runs each\n' "$slides" "$format" "$runs"
    printf '  soffice --convert-to pdf:            median %.3f s  (%s)\n' "$office" "${office_times[*]}"
    printf '  slidora-cli convert:                 median %.3f s  (%s)\n' "$ours" "${cli_times[*]}"
    if $jobs_option; then
        single=$(printf '%s\n' "${single_times[@]}" | median)
        printf '  slidora-cli convert --jobs 1:        median %.3f s  (%s)\n' "$single" "${single_times[*]}"
    fi
    printf '  soffice, version recorded (ref.):    median %.3f s  (%s)\n' "$tuned_office" "${tuned_times[*]}"
    printf '  ratio slidora-cli / soffice: %s (target at most %s)\n' "$(ratio "$ours" "$office")" "$target"
    if $jobs_option; then
        printf '  ratio with --jobs 1 / soffice: %s\n' "$(ratio "$single" "$office")"
    fi
    printf '  ratio slidora-cli / soffice with the version recorded: %s\n' "$(ratio "$ours" "$tuned_office")"
    if [ -n "$reference_cli" ]; then
        local reference
        reference=$(printf '%s\n' "${reference_times[@]}" | median)
        printf '  reference slidora-cli (%s):   median %.3f s  (%s)\n' "$reference_dir" "$reference" "${reference_times[*]}"
        printf '  ratio reference / soffice: %s; slidora-cli / reference: %s\n' "$(ratio "$reference" "$office")" \
            "$(ratio "$ours" "$reference")"
    fi
}

# soffice's own profile, made by its first run on a small deck; and, for
# reference only, a copy that records that this version has run, which spares
# it the graphics self-tests it otherwise repeats at every start (slidora's
# template records the same).
make_fodp "$work/first.fodp" 1
soffice "-env:UserInstallation=file://$profile" --headless --norestore \
    --convert-to pdf --outdir "$work" "$work/first.fodp" >/dev/null 2>&1
tuned=$work/soffice-profile-tuned
cp -a "$profile" "$tuned"
version=$(soffice --version | awk 'NF { split($2, v, "."); print v[1] "." v[2]; exit }')
sed -i "s|</oor:items>|<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>$version</value></prop></item>\n</oor:items>|" \
    "$tuned/user/registrymodifications.xcu"

bench_deck 30 0.9
bench_deck 300 1.0
