# Timing helpers the bench scripts source: the seconds of one run, the
# median of a column of numbers, and a ratio.

now() { date +%s.%N; }

# Seconds of one run of the command given; its standard output would mix
# with the figure, so it is dropped. A failed run ends the bench.
timed() {
    local start end
    start=$(now)
    "$@" >/dev/null || { echo "$(basename "$0" .sh): run failed: $*" >&2; exit 1; }
    end=$(now)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
