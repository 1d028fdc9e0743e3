#!/usr/bin/env bash
# Checks that the manual page documents the command line as it is: every
# option that "vgademo --help" lists has an entry under OPTIONS with the same
# value name, and every entry there is an option the program knows.
#
# usage: tools/check-manual.sh VGADEMO MANUAL_PAGE   (exit 77: no man here)
set -euo pipefail
program=$1
page=$2
command -v man >/dev/null || { echo "check-manual: man is not installed" >&2; exit 77; }

# "  -h,--help   Print ..." and "  --scale N:INT in [1 - 64]   ...": the
# first column up to two spaces; per long option its value name, if any.
help_entries() {
  "$program" --help | sed -n 's/^  \(-[^ ]*\( [^ ]*\)\?\).*/\1/p' |
    while read -r names value; do
      value=${value%%:*}
      [ "$value" = "..." ] && value=
      for name in ${names//,/ }; do
        case $name in --*) echo "$name${value:+ $value}" ;; esac
      done
    done | sort
}

# The entry lines of the rendered OPTIONS section: "       --scale N",
# "       -h, --help", "       --calls-at X,Y" (names apart at ", ", so a
# value name keeps its comma).
manual_entries() {
  MANWIDTH=80 man -l "$page" 2>/dev/null | sed -n '/^OPTIONS$/,/^[A-Z]/p' |
    sed -n 's/^       \(-.*\)$/\1/p' |
    while read -r line; do
      for word in ${line//, / }; do
        case $word in
          --*) [ -n "${name:-}" ] && echo "$name"; name=$word ;;
          -*) ;;
          *) [ -n "${name:-}" ] && { echo "$name $word"; name=; } ;;
        esac
      done
      [ -n "${name:-}" ] && echo "$name"
      name=
    done | sort
}

help=$(help_entries)
manual=$(manual_entries)
[ -n "$help" ] || { echo "check-manual: no options found in $program --help" >&2; exit 1; }
missing=$(comm -23 <(echo "$help") <(echo "$manual"))
unknown=$(comm -13 <(echo "$help") <(echo "$manual"))
status=0
if [ -n "$missing" ]; then
  echo "check-manual: in --help but not under OPTIONS in the manual page:" >&2
  echo "$missing" | sed 's/^/  /' >&2
  status=1
fi
if [ -n "$unknown" ]; then
  echo "check-manual: under OPTIONS in the manual page but not in --help:" >&2
  echo "$unknown" | sed 's/^/  /' >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-manual: all $(echo "$help" | wc -l) options of --help are in the manual page"
exit $status
