#!/usr/bin/env bash
# The output files under trouble, as a careless user or an unlucky machine
# makes it, one drill at a time:
#   full_disk               a full disk (a tmpfs of 16 KB) for the snapshots
#                           and the figures;
#   figures_on_a_full_disk  the figures alone on a full disk;
#   read_only_snapshots, read_only_figures
#                           a folder that cannot be written (a read-only mount);
#   sigint_while_writing, sigterm_while_writing
#                           the stop signal while a picture is being written
#                           (every write slowed down by strace).
# Each must exit with its status, say one line that names the file and the
# reason, leave no temporary and no partial file, and leave an older file of
# the same name as it was.
#
#   output_drills.sh DRILL VGADEMO
# Exits 77 (skipped) when mounting is not allowed here, or, for the signals,
# when strace cannot trace.
set -uo pipefail
drill=${1:-}
vgademo=${2:-}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
mounted=()
cleanup() {
    for point in "${mounted[@]}"; do umount "$point" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

# mount_tmpfs DIR OPTIONS: false when this machine does not allow it.
mount_tmpfs() {
    mkdir -p "$1"
    mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null || return 1
    mounted+=("$1")
}

# No temporary file left in DIR, and every PNG there complete (it ends with
# the IEND chunk) or the older file it was.
check_no_partial_files() {
    local name=$1 dir=$2 file
    if [ -n "$(find "$dir" -name '.*' -type f)" ]; then
        fail "$name: temporary files left: $(find "$dir" -name '.*' -type f | tr '\n' ' ')"
    fi
    for file in "$dir"/*.png; do
        [ -e "$file" ] || continue
        [ "$(head -c 4 "$file")" = old ] && continue
        [ "$(tail -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "49454e44ae426082" ] ||
            fail "$name: $(basename "$file") is not a whole PNG ($(stat -c %s "$file") bytes)"
    done
}

# mount_or_skip DIR OPTIONS: the drill is skipped where mounting is not allowed.
mount_or_skip() {
    if ! mount_tmpfs "$1" "$2"; then
        echo "mounting a tmpfs is not allowed here: skipped"
        exit 77
    fi
}

# A full disk: the pictures that fit are whole, the one that does not fit is
# not there at all, and an older one of its name stays as it was; the
# --stats table still comes out.
full_disk() {
    mount_or_skip "$work/full" size=16k
    mkdir "$work/full/shots"
    echo old >"$work/full/figures.json"
    echo old >"$work/full/shots/09-tunnel.png"
    "$vgademo" --headless --stats --snapshots "$work/full/shots" --stats-json "$work/full/figures.json" \
        >"$work/full.out" 2>"$work/full.err"
    local status=$?
    [ "$status" -eq 1 ] || fail "full disk: status $status, want 1"
    grep -q "^total" "$work/full.err" || fail "full disk: no --stats table"
    grep -q "^vgademo: cannot write $work/full/shots/[0-9][0-9]-[a-z]*\.png: No space left on device$" "$work/full.err" ||
        fail "full disk: no line naming the picture and the reason: $(grep vgademo "$work/full.err")"
    [ "$(grep -c '^vgademo:' "$work/full.err")" -le 2 ] || fail "full disk: more than one line per output"
    # The figures may still fit after the pictures stopped; then they are whole.
    [ "$(cat "$work/full/figures.json")" = old ] ||
        [ "$(tail -c 2 "$work/full/figures.json" | od -An -c | tr -d ' ')" = '}\n' ] ||
        fail "full disk: the figures file is neither the older one nor whole"
    [ "$(cat "$work/full/shots/09-tunnel.png")" = old ] || fail "full disk: an older picture was changed"
    check_no_partial_files "full disk" "$work/full/shots"
    check_no_partial_files "full disk" "$work/full"
    echo "full disk: status $status; $(grep '^vgademo:' "$work/full.err" | head -n 1)"
}

# The figures alone on a full disk.
figures_on_a_full_disk() {
    mount_or_skip "$work/tiny" size=4k
    head -c 4096 /dev/zero >"$work/tiny/filler" 2>/dev/null
    "$vgademo" --headless --press v@0 --stats-json "$work/tiny/figures.json" 2>"$work/tiny.err"
    local status=$?
    [ "$status" -eq 1 ] || fail "figures on a full disk: status $status, want 1"
    [ "$(cat "$work/tiny.err")" = "vgademo: cannot write $work/tiny/figures.json: No space left on device" ] ||
        fail "figures on a full disk: said '$(cat "$work/tiny.err")'"
    [ ! -e "$work/tiny/figures.json" ] || fail "figures on a full disk: a partial file claims the name"
    check_no_partial_files "figures on a full disk" "$work/tiny"
    echo "figures on a full disk: status $status; $(cat "$work/tiny.err")"
}

# A read-only folder for OPTION's output at TARGET (in the folder).
read_only() {
    local option=$1 target="$work/readonly/$2" status
    mount_or_skip "$work/readonly" ro,size=16k
    "$vgademo" --headless --press v@0 "$option" "$target" 2>"$work/ro.err"
    status=$?
    [ "$status" -eq 1 ] || fail "read-only $option: status $status, want 1"
    grep -q "^vgademo: cannot .* $target: Read-only file system$" "$work/ro.err" ||
        fail "read-only $option: said '$(cat "$work/ro.err")'"
    echo "read-only $option: status $status; $(cat "$work/ro.err")"
}

# A stop signal while a picture is being written: strace holds every write
# for 50 ms, so the signal lands inside one.
while_writing() {
    local signal=$1 dir="$work/signal-$1" runner program status want
    if ! command -v strace >/dev/null || ! strace -f -qq -e trace=none true 2>/dev/null; then
        echo "strace cannot trace here: skipped"
        exit 77
    fi
    mkdir -p "$dir"
    echo old >"$dir/02-spokes.png"
    # -ff writes one trace file per process, named by its id: the
    # program's id, without strace's own.
    strace -ff -qq -o "$work/trace-$signal" -e trace=write -e inject=write:delay_enter=50000 \
        "$vgademo" --headless --snapshots "$dir" 2>"$work/signal.err" &
    runner=$!
    # Wait for the first temporary picture, then stop the program. The
    # rings come first, traced: on a busy machine that can take seconds.
    for _ in $(seq 3000); do
        [ -n "$(find "$dir" -name '.*' -type f)" ] && break
        sleep 0.01
    done
    [ -n "$(find "$dir" -name '.*' -type f)" ] || fail "signal $signal: no picture was being written"
    program=$(ls "$work/trace-$signal".* 2>/dev/null | head -n 1)
    program=${program##*.}
    [ -n "$program" ] && kill -s "$signal" "$program"
    wait "$runner"
    status=$?
    want=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$want" ] || fail "signal $signal: status $status, want $want"
    check_no_partial_files "signal $signal" "$dir"
    [ "$(cat "$dir/02-spokes.png")" = old ] || fail "signal $signal: the older picture was changed"
    echo "signal $signal during a write: status $status, $(ls "$dir" | wc -l) file(s) left, all whole"
}

case "$drill" in
    full_disk) full_disk ;;
    figures_on_a_full_disk) figures_on_a_full_disk ;;
    read_only_snapshots) read_only --snapshots out ;;
    read_only_figures) read_only --stats-json out.json ;;
    sigint_while_writing) while_writing INT ;;
    sigterm_while_writing) while_writing TERM ;;
    *)
        echo "usage: $0 full_disk|figures_on_a_full_disk|read_only_snapshots|read_only_figures|sigint_while_writing|sigterm_while_writing VGADEMO" >&2
        exit 2
        ;;
esac

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the output drill $drill passed"
