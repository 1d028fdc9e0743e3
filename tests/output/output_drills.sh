#!/usr/bin/env bash
# The output files under trouble, as a careless user or an unlucky machine
# makes it, one drill at a time:
#   full_disk               a full disk (a tmpfs of 16 KB) for the snapshots
#                           and the stats;
#   stats_on_a_full_disk  the stats alone on a full disk;
#   read_only_snapshots, read_only_stats
#                           a folder that cannot be written (a read-only mount);
#   frames_on_a_full_disk   a disk that fills during a recording of PNG frames;
#   sigint_while_writing, sigterm_while_writing
#                           the stop signal while a picture is being written
#                           (every write slowed down by strace);
#   stop_signals_while_recording
#                           every other signal that ends the program, during
#                           a recording;
#   sigterm_among_frame_writers
#                           SIGTERM at many instants while several threads
#                           write PNG frames;
#   stats_into_a_device, stats_into_a_fifo
#                           the stats into a character device node and a
#                           FIFO that the drill makes in its own folder;
#   calls_on_a_full_disk    a disk that fills while --calls streams its lines;
#   file_size_limit         every kind of output past a limit on a file's
#                           size (ulimit -f);
#   outputs_sharing_a_place two outputs on one path, or one inside a folder
#                           of frames: refused before the run;
#   closed_standard_streams --stats-json into /dev/stdout and its kind while
#                           that stream is closed;
#   stats_threads_limit   the stats under limits on memory, down to one
#                           that leaves no room for their threads;
#   memory_limits         every kind of run under limits on memory from the
#                           lowest the program starts at: its output whole,
#                           or one line and none, never an abort or a hang;
#   descriptor_limits     a folder of frames and the stats under limits on
#                           open descriptors (ulimit -n) from the fewest a
#                           run starts with;
#   stack_limits          the help, a headless run and an MP4 recording under
#                           limits on the stack (ulimit -s) from 16 KiB;
#   thread_limit          recordings under a limit on a user's threads
#                           (ulimit -u, as an ordinary user: the superuser
#                           is not held to it);
#   limit_sweep           every kind of run under limits on memory (ulimit
#                           -v) from 50 MB to 4 GB and on the stack from 16
#                           KiB to 8 MiB: for each kind, failures only below
#                           one limit and successes above it.
# Each must exit with its status, say one line that names the file and the
# reason, leave no temporary and no partial file, and leave an older file of
# the same name, or a device or FIFO, as it was.
#
#   output_drills.sh DRILL VGADEMO
# Exits 77 (skipped), saying why, when this machine cannot do the drill:
# mounting a tmpfs and making a device node need root, the signals while
# writing need strace (tools/install-deps.sh test installs it).
set -uo pipefail
shopt -s extglob
drill=${1:-}
vgademo=${2:-}
failures=0
# shellcheck source=../shell/helpers.sh
. "$(dirname "$0")/../shell/helpers.sh"
make_work_folder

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
    mount_tmpfs "$1" "$2" || skip "mounting a tmpfs is not allowed here (it needs root)"
}

# Whether process $1 has a file open in folder $2: an output being written,
# named or not. (Not a pipe into grep -q: under pipefail, ls killed by
# SIGPIPE once grep has its match would read as no match.)
writing_into() {
    [[ $(ls -l "/proc/$1/fd" 2>/dev/null) == *"-> $2/"* ]]
}

# Waits up to 30 s for process $1 to have a file open in folder $2.
wait_for_writing() {
    for _ in $(seq 3000); do
        writing_into "$1" "$2" && return 0
        sleep 0.01
    done
    return 1
}

# Sends signal $2 to process $3 and checks that it ends with that signal's
# own status.
stop_with() {
    local name=$1 signal=$2 pid=$3 status want
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    want=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$want" ] || fail "$name: status $status, want $want"
}

# No hidden file or folder anywhere under DIR.
check_nothing_hidden() {
    local name=$1 dir=$2
    if [ -n "$(find "$dir" -mindepth 1 -name '.*')" ]; then
        fail "$name: hidden files left: $(find "$dir" -mindepth 1 -name '.*' | tr '\n' ' ')"
    fi
}

# A full disk: the pictures that fit are whole, the one that does not fit is
# not there at all, and an older one of its name stays as it was; the
# --stats table still comes out.
full_disk() {
    mount_or_skip "$work/full" size=16k
    mkdir "$work/full/shots"
    echo old >"$work/full/stats.json"
    echo old >"$work/full/shots/09-tunnel.png"
    "$vgademo" --headless --stats --snapshots "$work/full/shots" --stats-json "$work/full/stats.json" \
        >"$work/full.out" 2>"$work/full.err"
    local status=$?
    [ "$status" -eq 1 ] || fail "full disk: status $status, want 1"
    grep -q "^total" "$work/full.err" || fail "full disk: no --stats table"
    grep -q "^vgademo: cannot write $work/full/shots/[0-9][0-9]-[a-z]*\.png: No space left on device$" "$work/full.err" ||
        fail "full disk: no line naming the picture and the reason: $(grep vgademo "$work/full.err")"
    [ "$(grep -c '^vgademo:' "$work/full.err")" -le 2 ] || fail "full disk: more than one line per output"
    # The stats may still fit after the pictures stopped; then they are whole.
    [ "$(cat "$work/full/stats.json")" = old ] ||
        [ "$(tail -c 2 "$work/full/stats.json" | od -An -c | tr -d ' ')" = '}\n' ] ||
        fail "full disk: the stats file is neither the older one nor whole"
    [ "$(cat "$work/full/shots/09-tunnel.png")" = old ] || fail "full disk: an older picture was changed"
    check_no_partial_files "full disk" "$work/full/shots"
    check_no_partial_files "full disk" "$work/full"
    echo "full disk: status $status; $(grep '^vgademo:' "$work/full.err" | head -n 1)"
}

# The stats alone on a full disk.
stats_on_a_full_disk() {
    mount_or_skip "$work/tiny" size=4k
    head -c 4096 /dev/zero >"$work/tiny/filler" 2>/dev/null
    "$vgademo" --headless --press v@0 --stats-json "$work/tiny/stats.json" 2>"$work/tiny.err"
    local status=$?
    [ "$status" -eq 1 ] || fail "stats on a full disk: status $status, want 1"
    [ "$(cat "$work/tiny.err")" = "vgademo: cannot write $work/tiny/stats.json: No space left on device" ] ||
        fail "stats on a full disk: said '$(cat "$work/tiny.err")'"
    [ ! -e "$work/tiny/stats.json" ] || fail "stats on a full disk: a partial file claims the name"
    check_no_partial_files "stats on a full disk" "$work/tiny"
    echo "stats on a full disk: status $status; $(cat "$work/tiny.err")"
}

# A disk that fills while the calls are written, long before the run ends:
# no part of the lines claims the name, and an older file stays as it was.
calls_on_a_full_disk() {
    mount_or_skip "$work/small" size=1m
    echo old >"$work/small/calls.jsonl"
    "$vgademo" --headless --press v@0 --calls "$work/small/calls.jsonl" 2>"$work/small.err"
    local status=$?
    [ "$status" -eq 1 ] || fail "calls on a full disk: status $status, want 1"
    [ "$(cat "$work/small.err")" = "vgademo: cannot write $work/small/calls.jsonl: No space left on device" ] ||
        fail "calls on a full disk: said '$(cat "$work/small.err")'"
    [ "$(cat "$work/small/calls.jsonl")" = old ] || fail "calls on a full disk: the older file was changed"
    check_nothing_hidden "calls on a full disk" "$work/small"
    echo "calls on a full disk: status $status; $(cat "$work/small.err")"
}

# Every kind of output past a limit on the size of a file (ulimit -f 8, in
# KiB): SIGXFSZ ends nothing, the output says "File too large" in one line
# naming its file, status 1, and leaves no file but the older one of its
# name (the snapshots, the pictures written whole before).
file_size_limit() {
    local dir=$work/fsize arguments target out status program
    program=$(realpath "$vgademo")
    local cases=("--headless --press v@0 --calls c.jsonl|c.jsonl" "--headless --snapshots S|S/02-spokes.png"
        "--headless --press v@0 --stats-json s.json|s.json")
    [ -e "$(dirname "$vgademo")/vgademo-encoders.so" ] &&
        cases+=("--record a.gif --scene greetings|a.gif" "--record a.mp4 --to 20|a.mp4"
            "--record a.mkv --to 10|a.mkv" "--record a.webm --to 5|a.webm")
    cases+=("--record fr/ --to 1|fr/00003.png" "--record p.png --from 3|p.png")
    for entry in "${cases[@]}"; do
        arguments=${entry%|*} target=${entry#*|}
        rm -rf "$dir" && mkdir -p "$dir"
        [[ $target == */* ]] || echo old >"$dir/$target"
        # The stats are small (under 2 KiB): their limit is lower.
        out=$(cd "$dir" && ulimit -f "$([ "$target" = s.json ] && echo 1 || echo 8)" &&
            eval "\"\$program\" $arguments" 2>&1 >/dev/null)
        status=$?
        [ "$status" -eq 1 ] || fail "$arguments under ulimit -f: status $status, want 1 ($out)"
        [ "$out" = "vgademo: cannot write $target: File too large" ] ||
            fail "$arguments under ulimit -f: said '$out'"
        [[ $target == */* ]] || [ "$(cat "$dir/$target")" = old ] ||
            fail "$arguments under ulimit -f: the older $target was changed"
        [ ! -e "$dir/fr" ] || fail "$arguments under ulimit -f: a folder of frames was left"
        check_nothing_hidden "$arguments under ulimit -f" "$dir"
        [ ! -d "$dir/S" ] || check_no_partial_files "$arguments under ulimit -f" "$dir/S"
    done
    echo "file size limit: every output said File too large and left nothing"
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
        skip "strace cannot trace here (tools/install-deps.sh test installs it)"
    fi
    mkdir -p "$dir"
    echo old >"$dir/02-spokes.png"
    # -ff writes one trace file per process, named by its id: the
    # program's id, without strace's own.
    strace -ff -qq -o "$work/trace-$signal" -e trace=write -e inject=write:delay_enter=50000 \
        "$vgademo" --headless --snapshots "$dir" 2>"$work/signal.err" &
    runner=$!
    # Wait for the first picture being written (a file without a name, open
    # in the folder), then stop the program. The rings come first, traced:
    # on a busy machine that can take seconds.
    program=""
    for _ in $(seq 3000); do
        program=$(ls "$work/trace-$signal".* 2>/dev/null | head -n 1)
        program=${program##*.}
        [ -n "$program" ] && writing_into "$program" "$dir" && break
        sleep 0.01
    done
    [ -n "$program" ] && writing_into "$program" "$dir" || fail "signal $signal: no picture was being written"
    [ -n "$program" ] && kill -s "$signal" "$program"
    wait "$runner"
    status=$?
    want=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$want" ] || fail "signal $signal: status $status, want $want"
    check_no_partial_files "signal $signal" "$dir"
    [ "$(cat "$dir/02-spokes.png")" = old ] || fail "signal $signal: the older picture was changed"
    echo "signal $signal during a write: status $status, $(ls "$dir" | wc -l) file(s) left, all whole"
}

# A disk that fills during a recording of PNG frames: no folder at all (a
# folder with a hole in the sequence would encode wrongly), and the line
# names the first frame lost.
frames_on_a_full_disk() {
    mount_or_skip "$work/frames-full" size=1m
    "$vgademo" --record "$work/frames-full/frames/" 2>"$work/frames-full.err"
    local status=$?
    [ "$status" -eq 1 ] || fail "frames on a full disk: status $status, want 1"
    grep -q "^vgademo: cannot write $work/frames-full/frames/[0-9]\{5\}\.png: No space left on device$" \
        "$work/frames-full.err" || fail "frames on a full disk: said '$(cat "$work/frames-full.err")'"
    [ ! -e "$work/frames-full/frames" ] || fail "frames on a full disk: a partial folder of frames was left"
    check_nothing_hidden "frames on a full disk" "$work/frames-full"
    echo "frames on a full disk: status $status; $(head -n 1 "$work/frames-full.err")"
}

# Every other signal that ends the program, during a recording: no file of
# the name, nothing hidden, an older file as it was, the signal's own status.
stop_signals_while_recording() {
    local signal dir runner
    for signal in HUP QUIT PIPE USR1 USR2 ALRM; do
        dir="$work/record-$signal"
        mkdir -p "$dir"
        echo old >"$dir/demo.mkv"
        (
            ulimit -c 0
            exec "$vgademo" --record "$dir/demo.mkv" 2>"$work/record-$signal.err"
        ) &
        runner=$!
        wait_for_writing "$runner" "$dir" || fail "record $signal: the recording did not start"
        sleep 0.2
        stop_with "record $signal" "$signal" "$runner"
        [ "$(cat "$dir/demo.mkv")" = old ] || fail "record $signal: the older demo.mkv was changed"
        check_nothing_hidden "record $signal" "$dir"
    done
    echo "HUP, QUIT, PIPE, USR1, USR2, ALRM during a recording: checked"
}

# SIGTERM at many instants while PNG frames are being written by several
# threads: never a folder of frames, never a hidden file.
sigterm_among_frame_writers() {
    local dir="$work/frames-term" delay runner
    mkdir -p "$dir"
    for delay in 0.05 0.1 0.15 0.2 0.3 0.4 0.5 0.6 0.7 0.8; do
        "$vgademo" --record "$dir/frames/" 2>/dev/null &
        runner=$!
        sleep "$delay"
        stop_with "frames, SIGTERM after $delay s" TERM "$runner"
        [ ! -e "$dir/frames" ] || fail "frames, SIGTERM after $delay s: a folder of frames was left"
        check_nothing_hidden "frames, SIGTERM after $delay s" "$dir"
    done
    echo "SIGTERM during PNG frames at 10 instants: checked"
}

# The stats into a character device: a node with /dev/null's numbers,
# made here (never the system's), written into and not replaced.
stats_into_a_device() {
    local dir="$work/special" status
    mkdir -p "$dir"
    mknod "$dir/null" c 1 3 2>/dev/null || skip "making a device node is not allowed here (it needs root)"
    "$vgademo" --headless --press v@0 --stats-json "$dir/null" 2>"$work/special.err"
    status=$?
    [ "$status" -eq 0 ] || fail "device: status $status: $(cat "$work/special.err")"
    [ -c "$dir/null" ] || fail "device: the device node was replaced by a $(stat -c %F "$dir/null")"
    check_nothing_hidden "device" "$dir"
    echo "stats into a device node: status $status, still a character device"
}

# The stats into a FIFO with a reader: the reader gets them, the FIFO stays.
stats_into_a_fifo() {
    local dir="$work/special" status reader
    mkdir -p "$dir"
    mkfifo "$dir/fifo"
    # A reader that waits no longer than a run takes, should nothing come.
    timeout 60 cat "$dir/fifo" >"$work/fifo.out" &
    reader=$!
    "$vgademo" --headless --press v@0 --stats-json "$dir/fifo" 2>"$work/special.err"
    status=$?
    wait "$reader"
    [ "$status" -eq 0 ] || fail "FIFO: status $status: $(cat "$work/special.err")"
    [ -p "$dir/fifo" ] || fail "FIFO: the FIFO was replaced by a $(stat -c %F "$dir/fifo")"
    grep -q '"frames_sha256"' "$work/fifo.out" || fail "FIFO: the reader did not get the stats"
    check_nothing_hidden "FIFO" "$dir"
    echo "stats into a FIFO: status $status, the reader got $(wc -c <"$work/fifo.out") bytes"
}

# Two outputs on one place, as a file, a folder or a file inside a folder
# of frames: status 2 and one line before any frame, nothing written.
outputs_sharing_a_place() {
    local dir=$work/shared arguments out status program
    program=$(realpath "$vgademo")
    mkdir -p "$dir"
    while IFS= read -r arguments; do
        out=$(cd "$dir" && eval "\"\$program\" --headless $arguments" 2>&1)
        status=$?
        [ "$status" -eq 2 ] || fail "$arguments: status $status, want 2"
        [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ "$out" == "vgademo: "*"give each output a path of its own" ]] ||
            fail "$arguments: said '$out'"
        [ -z "$(ls -A "$dir")" ] || fail "$arguments: left $(ls -A "$dir" | tr '\n' ' ')"
    done <<'CASES'
--record x.gif --stats-json x.gif --to 0.5
--record S/ --snapshots S --to 20
--record S/ --stats-json S --to 0.5
--record S/ --stats-json S/j.json --to 0.5
--record S/ --snapshots S/shots --to 20
--record ./x.gif --stats-json sub/../x.gif --to 0.5
--snapshots S --stats-json S --to 20
CASES
    echo "outputs sharing a place: every case checked"
}

# --stats-json into the program's own closed standard stream: status 1 and a
# line that says so, not stats gone into the stand-in descriptor.
closed_standard_streams() {
    local path status
    for path in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
        "$vgademo" --headless --press v@0 --stats-json "$path" >&- 2>"$work/closed.err"
        status=$?
        [ "$status" -eq 1 ] || fail "$path with standard output closed: status $status, want 1"
        grep -qx "vgademo: cannot write $path: standard output is closed or not open for writing" "$work/closed.err" ||
            fail "$path with standard output closed: said '$(cat "$work/closed.err")'"
    done
    for path in /dev/stderr /dev/fd/2; do
        "$vgademo" --headless --press v@0 --stats-json "$path" 2>&-
        status=$?
        [ "$status" -eq 1 ] || fail "$path with standard error closed: status $status, want 1"
    done
    # Open, they are written into.
    "$vgademo" --headless --press v@0 --stats-json /dev/stdout >"$work/open.json" || fail "/dev/stdout: failed"
    grep -q '"frames_sha256"' "$work/open.json" || fail "/dev/stdout: no stats"
    echo "closed standard streams: each refused with status 1"
}

# The stats under limits on memory from the lowest the program starts at:
# written whole, or status 1 with one line naming the stats' file (or the
# demo) and what ran out, no file, no abort. How many threads fit depends
# on the cores the run may use; some limit of these fails on any machine.
stats_threads_limit() {
    local limit status failed=0
    starts_under_limit_or_skip 30000
    for limit in 30000 40000 120000; do
        rm -f "$work/j.json"
        (
            ulimit -v "$limit"
            exec timeout 60 "$vgademo" --headless --stats-json "$work/j.json" 2>"$work/limit.err"
        )
        status=$?
        if [ "$status" -eq 0 ]; then
            grep -q '"frames_sha256"' "$work/j.json" || fail "stats under ulimit -v $limit: status 0 without the stats"
            continue
        fi
        failed=1
        [ "$status" -eq 1 ] || fail "stats under ulimit -v $limit: status $status, want 0 or 1"
        [ "$(wc -l <"$work/limit.err")" -eq 1 ] &&
            grep -q "^vgademo: cannot \(measure the stats for $work/j.json\|play the demo\): \(no thread could be started\|out of memory\)" \
                "$work/limit.err" || fail "stats under ulimit -v $limit: said '$(cat "$work/limit.err")'"
        [ ! -e "$work/j.json" ] || fail "stats under ulimit -v $limit: j.json was written"
        echo "stats under ulimit -v $limit: status $status; $(cat "$work/limit.err")"
    done
    [ "$failed" = 1 ] || fail "stats: no limit down to 30000 made the run fail"
}

# Each kind of run under limits on memory from the lowest the program
# starts at up: it ends by itself with 0 and its output whole, or with 1,
# one line of its own and no output (but the snapshots of the plays that
# ended before); never an abort, a crash or a hang.
# Where an allocation fails differs from run to run (the threads race), so
# each limit is tried twice.
memory_limits() {
    local limit try status kind output
    starts_under_limit_or_skip 20000
    for kind in "j.json --headless --stats-json j.json" "s --headless --snapshots s --to 20" "D --record D/ --to 2" \
        "x.gif --record x.gif --to 2"; do
        output=${kind%% *}
        kind=${kind#* }
        for limit in 20000 25000 30000 40000 60000 120000 200000; do
            for try in 1 2; do
                rm -rf "$work/run" && mkdir "$work/run"
                # shellcheck disable=SC2086 # the kind's words
                (
                    cd "$work/run" && ulimit -v "$limit" &&
                        exec timeout 60 "$vgademo" $kind >/dev/null 2>"$work/limit.err"
                )
                status=$?
                case $status in
                    0) [ -s "$work/run/$output" ] || [ -d "$work/run/$output" ] ||
                           fail "'$kind' under ulimit -v $limit: status 0 without its $output" ;;
                    1) [ "$(wc -l <"$work/limit.err")" -eq 1 ] && grep -q '^vgademo: ' "$work/limit.err" ||
                           fail "'$kind' under ulimit -v $limit: said '$(cat "$work/limit.err")'"
                       # Snapshots are whole one by one: those of the plays
                       # that ended before the failure stay.
                       [ "$output" = s ] && [ -d "$work/run/s" ] && [ "$(ls -A "$work/run")" = s ] &&
                           [ -z "$(ls -A "$work/run/s" | grep -v '^[0-9][0-9]-[a-z]*\.png$')" ] && continue
                       [ -z "$(ls -A "$work/run")" ] ||
                           fail "'$kind' under ulimit -v $limit: left $(ls -A "$work/run" | tr '\n' ' ')" ;;
                    124) fail "'$kind' under ulimit -v $limit: still running after 60 s" ;;
                    *) fail "'$kind' under ulimit -v $limit (try $try): status $status: $(head -c 300 "$work/limit.err")" ;;
                esac
            done
        done
    done
    echo "memory limits: every run ended with 0 and its output or 1 and one line"
}

# A folder of frames and the stats under limits on open descriptors, from
# the fewest a run starts with up: status 0 with the output whole, or 1 with
# one line that names the output and says what ran out, and nothing left,
# no hidden folder either. Some limit of these fails on any machine, and a
# run with room enough succeeds.
descriptor_limits() {
    local limit status kind output failed want program fd
    program=$(realpath "$vgademo")
    # A sanitizer's runtime needs descriptors of its own to probe memory.
    [[ $(ldd "$vgademo" 2>/dev/null) == *libasan* ]] && skip "a sanitizer build needs descriptors of its own"
    local kinds=("fr --record fr/ --to 1" "j.json --headless --to 1 --stats-json j.json")
    # An AV1 recording: the encoder, once started, must not hang when a
    # later step runs out.
    [ -e "$(dirname "$vgademo")/vgademo-encoders.so" ] && kinds+=("a.webm --record a.webm --to 1")
    for kind in "${kinds[@]}"; do
        output=${kind%% *}
        kind=${kind#* }
        failed=0
        for limit in 4 5 6 7 8 64; do
            rm -rf "$work/run" && mkdir "$work/run"
            # shellcheck disable=SC2086 # the kind's words
            # The streams are opened before the limit, and any descriptor
            # above them that the run would inherit (ctest's log) is closed,
            # so that each limit means the same wherever the drill runs.
            (
                cd "$work/run" && exec >/dev/null 2>"$work/limit.err" || exit 1
                for fd in "/proc/$BASHPID/fd/"*; do ((${fd##*/} > 2)) && eval "exec ${fd##*/}>&-"; done
                ulimit -n "$limit" && exec timeout 60 "$program" $kind
            )
            status=$?
            case $status in
                0) [ -s "$work/run/$output" ] || [ "$(ls "$work/run/$output" 2>/dev/null | wc -l)" = 60 ] ||
                       fail "'$kind' under ulimit -n $limit: status 0 without its whole $output"
                   [ "$(ls -A "$work/run")" = "$output" ] ||
                       fail "'$kind' under ulimit -n $limit: left $(ls -A "$work/run" | tr '\n' ' ')" ;;
                1) failed=1
                   want="vgademo: cannot @(write|measure the stats for) $output?(/)*: Too many open files"
                   # shellcheck disable=SC2053 # $want is a pattern
                   [ "$(wc -l <"$work/limit.err")" -eq 1 ] && [[ $(cat "$work/limit.err") == $want ]] ||
                       fail "'$kind' under ulimit -n $limit: said '$(cat "$work/limit.err")'"
                   [ -z "$(ls -A "$work/run")" ] ||
                       fail "'$kind' under ulimit -n $limit: left $(ls -A "$work/run" | tr '\n' ' ')" ;;
                *) fail "'$kind' under ulimit -n $limit: status $status: $(head -c 300 "$work/limit.err")" ;;
            esac
            [ "$limit" = 64 ] && [ "$status" != 0 ] && fail "'$kind' under ulimit -n 64: status $status, want 0"
        done
        [ "$failed" = 1 ] || fail "'$kind': no limit down to 4 descriptors made it fail"
    done
    echo "descriptor limits: every run ended with 0 and its output or 1, one line and nothing left"
}

# The help, a headless run with its stats and a short MP4 (where the
# encoders are built) under limits on the stack from 16 KiB to 300 KiB:
# status 0 and the output, or 1 and one line that names the limit, with
# nothing left; never a signal, and never a failure above a limit that
# succeeded. A low soft limit under a higher hard one is raised.
stack_limits() {
    local limit status kind output succeeded program out
    program=$(realpath "$vgademo")
    # A sanitizer's runtime works on the same stack before and after the
    # program, and does not fit in the smallest of these limits.
    [[ $(ldd "$program" 2>/dev/null) == *libasan* ]] && skip "a sanitizer build needs stack of its own"
    # Runs the kind in a fresh $work/run under a soft limit of $1 KiB and a
    # hard one of $2, setting out (its standard error) and status. Under 16 KiB the system's
    # own loader, which maps the C library on the same stack before any of
    # the program runs, now and then does not fit (the stack's top is placed
    # at random; /bin/true fails alike): a signal there is tried again, and
    # a fault of the program's, which ends every try, still shows.
    stack_run() {
        local try
        for try in 1 2 3 4 5; do
            rm -rf "$work/run" && mkdir "$work/run"
            # shellcheck disable=SC2086 # the kind's words
            out=$(cd "$work/run" && ulimit -S -s "$1" && ulimit -H -s "$2" &&
                exec timeout 60 "$program" $kind 2>&1 >"$work/stack.out")
            status=$?
            [ "$status" -gt 128 ] && [ "$1" = 16 ] || return 0
            echo "'$kind' under ulimit -s $1 (hard $2): status $status, perhaps before the program ran (try $try)"
        done
    }
    local kinds=("- --help" "j.json --headless --to 2 --stats-json j.json")
    [ -e "$(dirname "$vgademo")/vgademo-encoders.so" ] && kinds+=("a.mp4 --record a.mp4 --to 1")
    for kind in "${kinds[@]}"; do
        output=${kind%% *}
        kind=${kind#* }
        succeeded=""
        for limit in 16 32 64 300; do
            stack_run "$limit" "$limit"
            case $status in
                0) succeeded=$limit
                   if [ "$output" = - ]; then
                       [ -s "$work/stack.out" ] || fail "'$kind' under ulimit -s $limit: status 0 and nothing written"
                   else
                       [ -s "$work/run/$output" ] || fail "'$kind' under ulimit -s $limit: status 0 without its $output"
                   fi ;;
                1) [ -z "$succeeded" ] || fail "'$kind' under ulimit -s $limit failed, though it ran under $succeeded"
                   [[ $out == "vgademo: the limit on the stack (ulimit -s $limit) is below the "+([0-9])" KiB this program needs" ]] ||
                       fail "'$kind' under ulimit -s $limit: said '$out'"
                   [ -z "$(ls -A "$work/run")" ] ||
                       fail "'$kind' under ulimit -s $limit: left $(ls -A "$work/run" | tr '\n' ' ')" ;;
                *) fail "'$kind' under ulimit -s $limit: status $status: $(printf '%s' "$out" | head -c 300)" ;;
            esac
            echo "'$kind' under ulimit -s $limit: status $status"
        done
        [ "$succeeded" = 300 ] || fail "'$kind' did not run under ulimit -s 300"
        # Only the soft limit low: the program raises it and runs.
        stack_run 16 8192
        [ "$status" = 0 ] || fail "'$kind' under a soft limit of 16 KiB: status $status: $out"
    done
    echo "stack limits: every run ended with 0 and its output or 1 and one line"
}

# A video recording and the stats under limits on the user's processes and
# threads, run as the user nobody (skipped where the drill cannot switch to
# it): status 0 with the output, or 1 with one line and nothing left; never
# a hang. Run out of threads while it starts, the AV1 encoder would wait for
# ever in its clean-up.
thread_limit() {
    local program limit kind output status out
    program=$(realpath "$vgademo")
    [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null || skip "switching to the user nobody needs root and setpriv"
    chmod 777 "$work"
    setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$program" ||
        skip "the user nobody cannot run $program"
    local kinds=("j.json --headless --to 1 --stats-json j.json")
    [ -e "$(dirname "$program")/vgademo-encoders.so" ] && kinds+=("a.webm --record a.webm --to 1" "a.mp4 --record a.mp4 --to 1")
    for kind in "${kinds[@]}"; do
        output=${kind%% *}
        kind=${kind#* }
        for limit in 8 30; do
            rm -rf "$work/run" && mkdir "$work/run" && chmod 777 "$work/run"
            # shellcheck disable=SC2086 # the kind's words
            out=$(cd "$work/run" && setpriv --reuid=65534 --regid=65534 --clear-groups \
                bash -c 'ulimit -u "$1" && shift && exec timeout 120 "$@"' - "$limit" "$program" $kind 2>&1 >/dev/null)
            status=$?
            case $status in
                0) [ -s "$work/run/$output" ] || fail "'$kind' under ulimit -u $limit: status 0 without its $output" ;;
                1) [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ $out == vgademo:* ]] ||
                       fail "'$kind' under ulimit -u $limit: said '$out'"
                   [ -z "$(ls -A "$work/run")" ] || fail "'$kind' under ulimit -u $limit: left $(ls -A "$work/run" | tr '\n' ' ')" ;;
                124) fail "'$kind' under ulimit -u $limit: still running after 120 s" ;;
                *) fail "'$kind' under ulimit -u $limit: status $status: $(printf '%s' "$out" | head -c 300)" ;;
            esac
            echo "'$kind' under ulimit -u $limit: status $status"
        done
    done
}

# Each kind of run under a ladder of limits on memory (ulimit -v, 50 MB to
# 4 GB) and on the stack (ulimit -s, 16 KiB to 8 MiB): status 0 with its
# output, or 1 with one line of its own and nothing left; and along each
# ladder no failure above a limit that succeeded, so that more room never
# breaks a run. VGA_SWEEP=fine takes more rungs. The runs go several at a
# time; each is short.
limit_sweep() {
    local program kinds limit kind resource rungs at_once=4
    program=$(realpath "$vgademo")
    [[ $(ldd "$program" 2>/dev/null) == *libasan* ]] && skip "a sanitizer build reserves terabytes of address space"
    kinds=("help - --help" "scenes - --list-scenes" "headless = --headless --to 2" "stats 2 --headless --to 2 --stats"
        "stats_json j.json --headless --to 2 --stats-json j.json" "calls c.jsonl --headless --to 2 --calls c.jsonl"
        "snapshots s --headless --to 20 --snapshots s")
    [ -e "$(dirname "$program")/vgademo-encoders.so" ] && kinds+=("frames fr --record fr/ --to 2"
        "picture p.png --record p.png --from 5" "gif x.gif --record x.gif --to 2" "mp4 x.mp4 --record x.mp4 --to 2"
        "mkv x.mkv --record x.mkv --to 2" "webm x.webm --record x.webm --to 2")
    # sweep_one RESOURCE LIMIT NAME OUTPUT WORDS...: one line "NAME LIMIT
    # STATUS VERDICT", VERDICT ok or what was wrong. OUTPUT is the file or
    # folder the run writes, - its standard output, 2 its standard error
    # (the table of --stats), = nothing (a headless run without outputs is
    # silent).
    sweep_one() {
        local resource=$1 limit=$2 name=$3 output=$4 dir status out try
        shift 4
        for try in 1 2 3 4 5; do
            dir=$(mktemp -d "$work/sweep.XXXXXX")
            out=$(cd "$dir" && ulimit "-$resource" "$limit" && exec timeout 120 "$program" "$@" 2>&1 >"$dir.out")
            status=$?
            # Under 16 KiB the system's loader does not always fit before
            # the program runs (see stack_limits): tried again.
            [ "$status" -gt 128 ] && [ "$resource$limit" = s16 ] && [ "$try" -lt 5 ] && { rm -rf "$dir" "$dir.out"; continue; }
            break
        done
        local verdict=ok
        case $status in
            0) case $output in
                   -) [ -s "$dir.out" ] || verdict="nothing written" ;;
                   2) [ -n "$out" ] || verdict="nothing said" ;;
                   =) ;;
                   *) [ -e "$dir/$output" ] || verdict="no $output" ;;
               esac ;;
            1) [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ $out == vgademo:* ]] || verdict="said '$out'"
               # The snapshots of the plays that ended before stay.
               [ -z "$(ls -A "$dir" | grep -v '^s$')" ] || verdict="left $(ls -A "$dir" | tr '\n' ' ')" ;;
            124) verdict="still running after 120 s" ;;
            *) verdict="status $status: $(printf '%s' "$out" | head -c 200)" ;;
        esac
        echo "$name $limit $status ${verdict// /_}"
        rm -rf "$dir" "$dir.out"
    }
    local memory="50000 100000 200000 400000 700000 1000000 2000000 4000000"
    local stack="16 32 64 256 1024 8192"
    if [ "${VGA_SWEEP:-}" = fine ]; then
        memory="50000 100000 150000 200000 300000 400000 500000 600000 700000 800000 900000 1000000 1500000 2000000 3000000 4000000"
        stack="16 24 32 48 64 128 192 256 512 1024 4096 8192"
    fi
    for resource in v s; do
        [ "$resource" = v ] && rungs=$memory || rungs=$stack
        for kind in "${kinds[@]}"; do
            for limit in $rungs; do
                while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n; done
                # shellcheck disable=SC2086 # the kind's words
                sweep_one "$resource" "$limit" $kind >>"$work/sweep.$resource" &
            done
        done
        wait
        local name succeeded line
        for kind in "${kinds[@]}"; do
            name=${kind%% *}
            succeeded="" line=""
            while read -r _ limit status verdict; do
                [ "$verdict" = ok ] || fail "'${kind#* * }' under ulimit -$resource $limit: ${verdict//_/ }"
                if [ "$status" = 0 ]; then
                    succeeded=$limit
                elif [ -n "$succeeded" ]; then
                    fail "'${kind#* * }' under ulimit -$resource $limit failed, though it ran under $succeeded"
                fi
                line+=" $limit:$status"
            done < <(grep "^$name " "$work/sweep.$resource" | sort -k2,2n)
            [ -n "$succeeded" ] || fail "'${kind#* * }' ran under no limit on -$resource up to the highest"
            echo "ulimit -$resource, $name:$line"
        done
    done
}

case "$drill" in
    full_disk) full_disk ;;
    stats_on_a_full_disk) stats_on_a_full_disk ;;
    read_only_snapshots) read_only --snapshots out ;;
    read_only_stats) read_only --stats-json out.json ;;
    sigint_while_writing) while_writing INT ;;
    sigterm_while_writing) while_writing TERM ;;
    frames_on_a_full_disk | stop_signals_while_recording | sigterm_among_frame_writers | stats_into_a_device | \
        stats_into_a_fifo | calls_on_a_full_disk | outputs_sharing_a_place | closed_standard_streams | file_size_limit | \
        stats_threads_limit | memory_limits | descriptor_limits | stack_limits | thread_limit | limit_sweep) "$drill" ;;
    *)
        echo "usage: $0 DRILL VGADEMO (the drills are listed at the top)" >&2
        exit 2
        ;;
esac

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the output drill $drill passed"
