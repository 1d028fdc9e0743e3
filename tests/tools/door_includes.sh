#!/usr/bin/env bash
# The doors stand at the top: the native program (native/, with its window
# in window/) and the page (web/). No source below them includes a door's
# header, and a door includes no other door but the native program its own
# window. The tests are left out: they include what they check.
# usage: door_includes.sh [SOURCE_TREE]   (default: this tree)
#        door_includes.sh --self-check    (a bad include in a made-up tree is caught)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
doors=(native window web)
# The one door a door may include: "FROM:TO".
allowed=("native:window")

if [ "${1:-}" = --self-check ]; then
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    mkdir -p "$tree/display" "$tree/web" "$tree/window" "$tree/native" "$tree/tests/window"
    echo '#include "window/layout.hpp"' >"$tree/native/main.cpp"
    echo '#include "display/surface.hpp"' >"$tree/web/page.cpp"
    echo '#include "window/layout.hpp"' >"$tree/tests/window/layout_test.cpp"
    "$0" "$tree" >/dev/null || { echo "door_includes.sh refused a tree whose includes are allowed" >&2; exit 1; }
    for bad in 'display/platform.hpp:window/layout.hpp' 'display/platform.hpp:native/main.hpp' \
        'web/page.cpp:window/layout.hpp' 'window/window.cpp:web/page.hpp' 'window/window.cpp:native/run.hpp' \
        'native/main.cpp:web/page.hpp'; do
        file=${bad%%:*}
        cp "$tree/$file" "$tree/$file.kept" 2>/dev/null || : >"$tree/$file.kept"
        echo "#include \"${bad#*:}\"" >>"$tree/$file"
        if "$0" "$tree" >/dev/null 2>&1; then
            echo "door_includes.sh let $file include ${bad#*:}" >&2
            exit 1
        fi
        mv "$tree/$file.kept" "$tree/$file"
        [ -s "$tree/$file" ] || rm -f "$tree/$file"
    done
    echo "door_includes.sh catches a door included from below or from another door"
    exit 0
fi

root=${1:-$(cd "$here/../.." && pwd)}
is_door() {
    local folder
    for folder in "${doors[@]}"; do [ "$folder" = "$1" ] && return 0; done
    return 1
}
may_include() {  # FROM TO: whether folder FROM may include folder TO's header
    local pair
    is_door "$2" || return 0
    [ "$1" = "$2" ] && return 0
    for pair in "${allowed[@]}"; do [ "$pair" = "$1:$2" ] && return 0; done
    return 1
}

faults=0
checked=0
while IFS= read -r -d '' source; do
    relative=${source#"$root"/}
    [ "$relative" != "${relative#*/}" ] || continue  # a file at the top
    from=${relative%%/*}
    checked=$((checked + 1))
    while IFS=: read -r line included; do
        to=${included%%/*}
        if [ "$to" != "$included" ] && ! may_include "$from" "$to"; then
            echo "$relative:$line includes $included, a header of the door $to/" >&2
            faults=$((faults + 1))
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$source" |
        sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/' || true)
done < <(find "$root" \( -path "$root/tests" -o -path "$root/build*" -o -path "$root/.git" \
    -o -name node_modules \) -prune -o -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.inc' \) \
    -print0)

[ "$checked" -gt 0 ] || { echo "no sources found under $root" >&2; exit 1; }
if [ "$faults" -gt 0 ]; then
    echo "$faults includes of a door from below it or from another door" >&2
    exit 1
fi
echo "$checked sources, none including a door from below it or from another door"
