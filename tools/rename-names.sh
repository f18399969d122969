#!/bin/bash
# Renames the names listed in tools/rename-names.list over the tree's C++
# sources, tests and Markdown files, whole word by whole word.
#   tools/rename-names.sh [--dry-run] [LIST]
#   tools/rename-names.sh --unlisted [LIST]
# --unlisted prints the functions outside ui/ whose names start with a
# capital and that the list neither renames nor keeps (code merged since the
# list was made), one "name file:line" a line, for review; it writes nothing.
# Every string literal and character literal of every file is compared
# before and after: if a rename would change one (a user text, a file
# format's name, a script carried in a page), nothing is written. Files are
# rewritten only once every one of them has passed.
set -euo pipefail

usage() {
    echo "usage: tools/rename-names.sh [--dry-run | --unlisted] [LIST]" >&2
    exit 2
}

dry=false
unlisted=false
list=
for arg; do
    case $arg in
    --dry-run) dry=true ;;
    --unlisted) unlisted=true ;;
    -*) usage ;;
    *) [ -z "$list" ] || usage; list=$arg ;;
    esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
list=$(realpath "${list:-$root/tools/rename-names.list}")
cd "$root"

work=$(mktemp -d "${TMPDIR:-/tmp}/rename-names.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "tools/rename-names.sh: $*" >&2
    exit 1
}

# Words the language keeps for itself: no new name may be one of them.
keywords=" alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t
class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline int
long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor
xor_eq "
keyword() {
    case $keywords in
    *" $1 "*) return 0 ;;
    esac
    return 1
}

# --- the list --------------------------------------------------------------
declare -A kept=()
global="$work/global.sed"
: >"$global"
scoped="$work/scoped"
mkdir "$scoped"
names=0
lineno=0
ident='[A-Za-z_][A-Za-z0-9_]*'
while IFS= read -r line || [ -n "$line" ]; do
    lineno=$((lineno + 1))
    line=${line%%#*}
    read -r -a word <<<"$line" || true
    [ ${#word[@]} -eq 0 ] && continue
    if [ "${word[0]}" = keep ]; then
        [ ${#word[@]} -eq 2 ] || fail "$list:$lineno: keep takes one name"
        kept[${word[1]}]=1
        continue
    fi
    [ ${#word[@]} -ge 2 ] || fail "$list:$lineno: an entry is: old new [file ...]"
    old=${word[0]} new=${word[1]}
    if [[ $old =~ ^($ident)::($ident)$ ]]; then
        enum=${BASH_REMATCH[1]} oldValue=${BASH_REMATCH[2]}
        [[ $new =~ ^$enum::($ident)$ ]] || fail "$list:$lineno: $new is not an enumerator of $enum"
        newValue=${BASH_REMATCH[1]}
        ! keyword "$newValue" || fail "$list:$lineno: $newValue is a C++ keyword"
        [ -z "${kept[$old]:-}" ] || fail "$list:$lineno: $old is a name that stays"
        # Its uses, then its line in the body: the enumerator that opens a
        # line of a long enum, or any word of an enum written on one line.
        # After "using enum" to the end of the function, the bare word where
        # an expression ends (a table's cell: `notRiff},`).
        {
            echo "s/\\b$enum::$oldValue\\b/$enum::$newValue/g"
            echo "/\\busing enum $enum;/,/^}/s/\\b$oldValue\\(\\s*[]}),;:]\\)/$newValue\\1/g"
            echo "/\\benum class $enum\\b.*}/s/\\b$oldValue\\b/$newValue/g"
            echo "/\\benum class $enum\\b[^}]*\$/,/}/s/^\\(\\s*\\)$oldValue\\b/\\1$newValue/"
        } >>"$global"
    else
        [[ $old =~ ^$ident$ && $new =~ ^$ident$ ]] || fail "$list:$lineno: not a name: $old or $new"
        [ -z "${kept[$old]:-}" ] || fail "$list:$lineno: $old is a name that stays"
        ! keyword "$new" || fail "$list:$lineno: $new is a C++ keyword"
        if [ ${#word[@]} -eq 2 ]; then
            echo "s/\\b$old\\b/$new/g" >>"$global"
        else
            for file in "${word[@]:2}"; do
                [ -f "$file" ] || { echo "tools/rename-names.sh: $list:$lineno: no file $file, skipped" >&2; continue; }
                echo "s/\\b$old\\b/$new/g" >>"$scoped/$(echo "$file" | tr / %)"
            done
        fi
    fi
    names=$((names + 1))
done <"$list"

if $unlisted; then
    # A function defined or declared at the start of a line: a return type,
    # then a name in Pascal case and its parameters. Constructors (Type::Type)
    # and members (indented) are not matched.
    known="$work/known"
    awk '!/^#/ && NF >= 2 { print ($1 == "keep") ? $2 : $1 }' "$list" | LC_ALL=C sort -u >"$known"
    git ls-files -z -- '*.cpp' '*.h' ':!:ui/' ':!:tests/ui/' |
        xargs -0 -r grep -nE '^[A-Za-z][A-Za-z0-9_:<>,*& ]*[ *&][A-Z][A-Za-z0-9]*\(' |
        grep -vE '^[^:]*:[0-9]+:(return|else|case|TEST|BENCHMARK|typedef|using)\b' |
        sed -E 's/^([^:]*):([0-9]+):.*[ *&]([A-Z][A-Za-z0-9]*)\(.*/\3 \1:\2/' |
        LC_ALL=C sort -u -k1,1 | LC_ALL=C join -v1 - "$known"
    exit 0
fi

# --- the files -------------------------------------------------------------
# A gtest suite keeps its name: the first argument of TEST(...) is hidden
# behind a marker while the renames run.
marker=SLIDORAKEEPSUITE
literals() {
    # Every literal of a C++ file, one to a line; comments are skipped so
    # that a quote inside one starts nothing.
    perl -0777 -ne '
        while (m{R"([^(\s]*)\((.*?)\)\1"|"(?:[^"\\\n]|\\.)*"|\x27(?:[^\x27\\\n]|\\.)*\x27|//[^\n]*|/\*.*?\*/}sg) {
            my $t = $&;
            next if $t =~ m{^/[/*]};
            $t =~ s/\n/\\n/g;
            print "$t\n";
        }' "$1"
}

changed=()
problems=0
while IFS= read -r -d '' file; do
    out="$work/out/$file"
    mkdir -p "$(dirname "$out")"
    script="$work/script.sed"
    echo "s/\\b\\(TEST\\(_F\\|_P\\)\\?(\\s*\\)\\($ident\\s*,\\)/\\1$marker\\3/g" >"$script"
    key=$(echo "$file" | tr / %)
    [ -f "$scoped/$key" ] && cat "$scoped/$key" >>"$script"
    cat "$global" >>"$script"
    echo "s/$marker//g" >>"$script"
    sed -f "$script" "$file" >"$out"
    cmp -s "$file" "$out" && continue
    changed+=("$file")
    case $file in
    *.md) continue ;;
    esac
    if ! diff <(literals "$file") <(literals "$out") >"$work/literals.diff"; then
        echo "tools/rename-names.sh: $file: a rename would change a literal:" >&2
        sed 's/^/    /' "$work/literals.diff" >&2
        problems=$((problems + 1))
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.md')

[ "$problems" -eq 0 ] || fail "$problems files would have a literal changed; nothing was written"

lines=0
for file in "${changed[@]}"; do
    lines=$((lines + $(diff "$file" "$work/out/$file" | grep -c '^<' || true)))
done
if $dry; then
    for file in "${changed[@]}"; do
        diff -u "$file" "$work/out/$file" --label "a/$file" --label "b/$file" || true
    done
else
    for file in "${changed[@]}"; do
        # cat keeps the file's own mode and links
        cat "$work/out/$file" >"$file"
    done
fi
echo "tools/rename-names.sh: $names names, $lines lines in ${#changed[@]} files$($dry && echo ' (dry run, nothing written)')" >&2
