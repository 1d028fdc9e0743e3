#!/usr/bin/env bash
# Every ctest name of the build says what it checks in words and is the same
# from build to build: no parameter printed as its bytes (a struct without
# PrintTo) and no address.
# usage: readable_test_names.sh BUILD
set -euo pipefail
names=$(ctest --test-dir "${1:?usage: $0 BUILD}" -N)
count=$(grep -c 'Test *#' <<<"$names" || true)
[ "$count" -gt 0 ] || { echo "no tests listed in $1" >&2; exit 1; }
if bad=$(grep -E -e '-byte object <' -e '0x[0-9a-fA-F]{6,}' <<<"$names"); then
  echo "test names that print bytes or addresses:" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$count test names, all readable"
