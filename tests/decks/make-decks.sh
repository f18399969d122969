#!/usr/bin/env bash
# Makes the test decks: every .fodp given, converted by LibreOffice itself to
# .ppt, .pptx and .odp in OUTDIR, with a private profile that is removed after.
set -euo pipefail
out=$1
shift
mkdir -p "$out"
profile=$(mktemp -d "${TMPDIR:-/tmp}/slidora-decks-XXXXXX")
trap 'rm -rf "$profile"' EXIT
for format in ppt pptx odp; do
    soffice "-env:UserInstallation=file://$profile" --headless --norestore \
        --convert-to "$format" --outdir "$out" "$@" >/dev/null 2>&1
done
for source in "$@"; do
    name=$(basename "$source" .fodp)
    for format in ppt pptx odp; do
        [ -s "$out/$name.$format" ] || { echo "make-decks: no $out/$name.$format" >&2; exit 1; }
    done
done
