#!/bin/sh
# Formats the C++ of the tree in place with the repository's .clang-format.
#   tools/format.sh           format every tracked .cpp and .h
#   tools/format.sh --check   change nothing; list what would change, exit 1 if anything would
# Only files under version control are formatted, so build trees (with the
# generated UNO headers and UI data), node_modules and the fuzz corpora are
# never touched. The tree holds no third-party C++.
set -eu

usage() {
    echo "usage: tools/format.sh [--check]" >&2
    exit 2
}

check=false
case $# in
0) ;;
1) [ "$1" = --check ] || usage; check=true ;;
*) usage ;;
esac

cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! version=$("$CLANG_FORMAT" --version 2>/dev/null); then
    echo "tools/format.sh: $CLANG_FORMAT not found (Debian: apt-get install clang-format)" >&2
    exit 2
fi
# Other versions lay out some constructs differently; 14 is the one the
# tree is formatted with.
case $version in
*"version 14."*) ;;
*) echo "tools/format.sh: warning: the tree is formatted with clang-format 14, this is: $version" >&2 ;;
esac

# Folders and files left out: none besides what git does not track. Add a
# pathspec here (':!:folder/') for third-party or generated sources.
list() {
    git ls-files -z -- '*.cpp' '*.h'
}

jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

if ! $check; then
    # clang-format 14 moves a comment after an opening brace once more on a
    # second pass; formatting twice leaves what --check accepts.
    for pass in 1 2; do
        list | xargs -0 -r -n 16 -P "$jobs" "$CLANG_FORMAT" -i --style=file
    done
    exit 0
fi

# One line per file that would change; each is written whole by one process.
changed=$(list | xargs -0 -r -n 16 -P "$jobs" sh -c '
    for f; do "$0" --dry-run -Werror --style=file "$f" >/dev/null 2>&1 || echo "$f"; done' "$CLANG_FORMAT" | sort)
if [ -n "$changed" ]; then
    echo "$changed"
    echo "tools/format.sh: $(echo "$changed" | wc -l) files would change; run tools/format.sh" >&2
    exit 1
fi
