#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a while on its seed corpus:
#   fuzz/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# New inputs go to BUILD_DIR/fuzz/corpus/<target>, crashes and the like to
# BUILD_DIR/fuzz/findings/. Exit status 1 when any target found something.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wave_file slide_jpeg glyph_outline riff_reader encrypted_deck outside_links cimage_jpeg)

status=0
for t in "${targets[@]}"; do
    corpus="$build/fuzz/corpus/$t"
    findings="$build/fuzz/findings"
    mkdir -p "$corpus" "$findings"
    log="$build/fuzz/$t.log"
    echo "fuzz: $t for ${seconds}s"
    if ! "$build/fuzz/${t}_fuzz" "$corpus" "$here/corpus/$t" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$findings/$t-" -print_final_stats=1 >"$log" 2>&1; then
        echo "fuzz: $t found a fault; see $log and $findings/"
        tail -n 40 "$log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$log" | sed "s/^/fuzz: $t: /"
    fi
done
exit $status
