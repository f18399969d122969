#!/usr/bin/env bash
# What the slides' words cost: a 300-slide deck whose slides each have a
# title, three lines of body text and speaker notes, against the same deck
# without the notes, both converted by slidora-cli to the self-contained
# page (which reads every slide's words and notes with the export),
# interleaved. Prints the median of each side over RUNS runs and their ratio.
#
#   bench/page_content_bench.sh [BUILD_DIR] [RUNS] [SLIDES]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-3}
slides=${3:-300}
cli=$build/app/slidora-cli
[ -x "$cli" ] || { echo "page_content_bench: no $cli (build first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-content-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The profile template is made by the untimed run, away from the user's cache.
export XDG_CACHE_HOME=$work/cache

# A flat ODF deck of SLIDES slides; with "notes", each slide has notes too.
make_deck() {  # FILE SLIDES notes|plain
    python3 - "$@" <<'PY'
import sys
path, count, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
ns = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')
out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.3" '
       'office:mimetype="application/vnd.oasis.opendocument.presentation">' % ns,
       '<office:automatic-styles><style:page-layout style:name="PM1"><style:page-layout-properties '
       'fo:page-width="25.4cm" fo:page-height="19.05cm"/></style:page-layout>'
       '<style:style style:name="t" style:family="presentation"/></office:automatic-styles>'
       '<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/>'
       '</office:master-styles><office:body><office:presentation>']
for i in range(1, count + 1):
    out.append('<draw:page draw:name="s%d" draw:master-page-name="Default">' % i)
    out.append('<draw:frame presentation:class="title" presentation:style-name="t" svg:x="1.5cm" svg:y="1cm" '
               'svg:width="22cm" svg:height="2.5cm"><draw:text-box><text:p>Slide %d of the review</text:p>'
               '</draw:text-box></draw:frame>' % i)
    out.append('<draw:frame presentation:class="outline" presentation:style-name="t" svg:x="1.5cm" svg:y="4.5cm" '
               'svg:width="22cm" svg:height="12cm"><draw:text-box>' +
               ''.join('<text:p>Point %d of slide %d, with a few words more</text:p>' % (k, i) for k in (1, 2, 3)) +
               '</draw:text-box></draw:frame>')
    if kind == 'notes':
        out.append('<presentation:notes><draw:frame presentation:class="notes" presentation:style-name="t" '
                   'svg:x="2cm" svg:y="14cm" svg:width="17cm" svg:height="12cm"><draw:text-box>'
                   '<text:p>Say why slide %d matters.</text:p><text:p>Then take questions.</text:p>'
                   '</draw:text-box></draw:frame></presentation:notes>' % i)
    out.append('</draw:page>')
out.append('</office:presentation></office:body></office:document>\n')
open(path, 'w').write(''.join(out))
PY
}

source "$here/bench/timing.sh"

make_deck "$work/notes.fodp" "$slides" notes
make_deck "$work/plain.fodp" "$slides" plain
mkdir -p "$work/movie"
run_cli() { "$cli" convert "$work/$1.fodp" -o "$work/movie/$1.swf" --quiet; }

run_cli plain  # untimed: the profile template
declare -a notes_times plain_times
for ((r = 1; r <= runs; r++)); do
    plain_times+=("$(timed run_cli plain)")
    notes_times+=("$(timed run_cli notes)")
done
grep -q "Say why slide $slides matters." "$work/movie/notes.htm" ||
    { echo "page_content_bench: the page lacks the last slide's notes" >&2; exit 1; }
plain=$(printf '%s\n' "${plain_times[@]}" | median)
notes=$(printf '%s\n' "${notes_times[@]}" | median)
printf '%d slides, median of %d: without notes %s s, with notes %s s, ratio %s\n' \
    "$slides" "$runs" "$plain" "$notes" "$(ratio "$notes" "$plain")"
