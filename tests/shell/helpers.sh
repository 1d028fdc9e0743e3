# What the shell suites share, sourced by each (tests/output, tests/record,
# tests/window, tests/margin). A suite counts its failures in $failures and
# ends with them.
# shellcheck shell=bash

failures=${failures:-0}

# Counts a failure and says what failed, on standard error.
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Ends the case as skipped (ctest's SKIP_RETURN_CODE 77), saying why.
skip() {
    echo "SKIPPED: $*"
    exit 77
}

# ---- the work folder -------------------------------------------------------

work=${work:-}
mounted=()

# A work folder of the case's own, $work, removed at exit with every tmpfs
# mounted in it. A suite with more to clean up calls remove_work from its
# own EXIT trap instead.
make_work_folder() {
    work=$(mktemp -d)
    trap remove_work EXIT
}

remove_work() {
    local point
    for point in "${mounted[@]}"; do umount "$point" 2>/dev/null; done
    mounted=()
    [ -n "$work" ] && rm -rf "$work"
    return 0
}

# mount_tmpfs DIR OPTIONS: a tmpfs at DIR, unmounted by remove_work; false
# where this machine does not allow it (it needs root).
mount_tmpfs() {
    mkdir -p "$1"
    mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null || return 1
    mounted+=("$1")
}

# ---- processes -------------------------------------------------------------

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits up to $2 ms for child $1 to end; sets exit_status to its status, or
# to "running" when it still runs.
wait_for_exit() {
    local pid=$1 limit=$2 start
    start=$(now_ms)
    while kill -0 "$pid" 2>/dev/null; do
        if (($(now_ms) - start > limit)); then
            exit_status=running
            return
        fi
        sleep 0.005
    done
    wait "$pid"
    exit_status=$?
}

# ---- JSON, read with a JSON reader ----------------------------------------

# json_query FILE EXPRESSION: prints the Python EXPRESSION over the file's
# JSON, which it names j; for example json_query stats.json 'j["presents"]'.
json_query() {
    /usr/bin/python3 -c 'import json, sys; j = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$@"
}

# json_field FILE KEY: the value of a top-level KEY.
json_field() { json_query "$1" "j[sys.argv[3]]" "$2"; }

# scene_plays STATS: the names of the scene plays in a --stats-json file,
# each followed by a space.
scene_plays() { json_query "$1" '"".join(play["name"] + " " for play in j["scenes"])'; }

# Skips the case where the program cannot start at all under a limit of $1
# KB of address space (a sanitizer build reserves terabytes for its shadow).
starts_under_limit_or_skip() {
    (ulimit -v "$1"; "$vgademo" --version) >/dev/null 2>&1 ||
        skip "this build cannot start under ulimit -v $1 (a sanitizer build?)"
}
