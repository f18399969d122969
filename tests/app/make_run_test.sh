#!/bin/bash
# `make run` on a fresh clone builds the command-line program and the data it
# reads, and no test: the build it asks for, dry-run in a freshly configured
# tree, compiles slidora-cli and nothing of tests/ or bench/. The whole build
# dry-run the same way does list the tests, so the check can see them.
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

build="$tmp/build"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
line=$(make -s -n -C "$src" --no-print-directory run BUILD="$build" | grep -e '--build' | grep -e '--target')
targets=$(sed -n 's/.*--target \(.*\) -- .*/\1/p' <<<"$line")
[ -n "$targets" ] || { echo "make run builds no named targets: $line"; exit 1; }

tests='/(tests|bench|fuzz)/CMakeFiles/|_tests\.dir|_bench\.dir|test_support|test_decks'
# -k: a dry run cannot link, and goes on past it.
cmake --build "$build" --target $targets -- -n -k >"$tmp/run.txt" 2>&1 || true
cmake --build "$build" --target all -- -n -k >"$tmp/all.txt" 2>&1 || true

grep -q 'slidora-cli.dir/cli_main.cpp.o' "$tmp/run.txt" || { echo "make run does not build slidora-cli"; exit 1; }
grep -Eq "$tests" "$tmp/all.txt" || { echo "the dry run shows no test target at all"; exit 1; }
if grep -E "$tests" "$tmp/run.txt" | head -5; then
    echo "make run ($targets) builds tests"
    exit 1
fi
echo "make run builds: $targets"
