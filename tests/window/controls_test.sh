#!/usr/bin/env bash
# The window's own keys under a virtual X server of its own, one case at a
# time, against the recorded pictures of the same frames:
#
#   controls_test.sh CASE VGADEMO X11_PROBE
#
#   seek   after Space, Right, Shift+Right, Left, Shift+Left, PageDown,
#          PageUp, Home, . and , the window shows the frame each asks for,
#          pixel for pixel the picture of --record x.png --from T for that
#          frame (above the on-screen display's bar); , after . comes back
#          to the same picture.
#   rings  a v typed in the rings skips to the banner; Home plays the rings
#          again and, untouched, the full path follows to its end.
#   escape Esc in fullscreen leaves it; a second Esc ends with status 0.
#   slow   at --speed 0.01 Space holds the frame that showed when it was
#          pressed; Pause and a v at once: the v ends the pause and reaches
#          nothing; PrintScreen's message gives way to "paused" after 2 s.
#   range  in --from 20 --to 40, k pauses; End, Home, 5, l, j and 0 go to
#          the frames the range gives them, a stray x changes none of it,
#          and the picture is each frame's as recorded.
#   osd    the on-screen display reaches neither the saved picture (s), the
#          snapshots nor the stats, which equal those of a headless run.
#   mouse  in --from 20 --to 40: a click on the picture pauses; a click and
#          a drag on the timeline go to the frames of their columns, as
#          recorded (the timeline's columns 8 to 631 spread the range's
#          frames, the nearest under the pointer), with the pointer's label
#          over the bar while it hovers; the wheel seeks 5 s; a click on the
#          bar's words does nothing; a move shows the bar; a double click
#          toggles fullscreen and leaves the pause as it was.
#   help   the first seconds' hint and ? (typed as Shift+/) and F1 show
#          over the picture and nowhere else; any key or a click closes the
#          help; held open through a whole run, the help and the hint reach
#          neither the snapshots nor the stats.
#   fit    on a 1366 x 768 screen, fullscreen shows the picture fitted,
#          1024 x 768, as a whole-factor picture reduced smoothly; z gives
#          the whole factor's 640 x 480 in the middle, and z again the fit.
#   pausedkey  a v typed while the rings are paused keeps the pause and
#          enters the path at the paused frame: the bar's total becomes the
#          skip path's (as --press v@T gives it, T just after that frame's
#          present), and Space plays on into the banner, its frames those of
#          the recording with the same press.
#   message  at --scale 1 and 2, paused: the bar says the frame's time and
#          the path's, each rounded up to the hundredth; s saves the bare
#          frame and says so in a box at the picture's top left that leaves
#          every other row of the picture as it was and the bar's rows pixel
#          for pixel as before; after a while the box goes.
#
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

which=${1:?usage: $0 CASE VGADEMO X11_PROBE}
vgademo=${2:?usage: $0 CASE VGADEMO X11_PROBE}
probe=${3:?usage: $0 CASE VGADEMO X11_PROBE}
failures=0

# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"

# Present k lies at k * 50,000,000 / 3 ns; the frame at a time is the last
# presented at or before it.
present_ns() { echo $(($1 * 50000000 / 3)); }
frame_at() { echo $(((3 * $1 + 2) / 50000000)); }
seconds_of() { printf '%d.%09d' $(($1 / 1000000000)) $(($1 % 1000000000)); }

# Frame $1's time as the bar writes it: "M:SS.CC", its present rounded up to
# the hundredth.
frame_time() {
    local hundredths=$((($(present_ns "$1") + 9999999) / 10000000))
    printf '%d:%02d.%02d' $((hundredths / 6000)) $((hundredths / 100 % 60)) $((hundredths % 100))
}

# The scene play of the full path that frame $1 belongs to: the last one
# whose first frame (the first present after its start) is at or before it.
scene_of() {
    "$vgademo" --list-scenes | awk -v frame="$1" '
        $1 ~ /^[0-9]+$/ { split($3, s, "."); if (int((s[1] * 1000000000 + s[2]) * 3 / 50000000) + 1 <= frame) name = $2 }
        END { print name }'
}

# The frame digests of a --stats-json file: each play's, then the run's.
frame_digests() { json_query "$1" '" ".join([p["frames_sha256"] for p in j["scenes"]] + [j["frames_sha256"]])'; }

# The frame the window showed last.
shown() { tail -n 1 "$work/$1.frames" 2>/dev/null; }

# Waits for the window to show frame $2.
wait_for_frame() {
    local name=$1 want=$2 start
    start=$(now_ms)
    until [ "$(shown "$name")" = "$want" ]; do
        (($(now_ms) - start > patience_ms)) && break
        sleep 0.005
    done
    [ "$(shown "$name")" = "$want" ] && return 0
    echo "$name: frame $(shown "$name") shows, want $want" >&2
    return 1
}

# Waits up to $3 ms for demo $1 to show frame $2 or a later one.
wait_past() {
    local name=$1 frame=$2 limit=$3 start
    start=$(now_ms)
    until [ "$(shown "$name")" -ge "$frame" ] 2>/dev/null; do
        if (($(now_ms) - start > limit)); then
            echo "$name: frame $(shown "$name") shows, want $frame or later" >&2
            return 1
        fi
        sleep 0.01
    done
}

# The picture of frame $1 as the program records it, in $work/frame-$1.png.
reference() {
    local frame=$1
    [ -f "$work/frame-$frame.png" ] ||
        "$vgademo" --record "$work/frame-$frame.png" --from "$(seconds_of "$(present_ns "$frame")")" ||
        fail "no recorded picture of frame $frame"
    echo "$work/frame-$frame.png"
}

# Whether the window (scale 1) shows frame $1 above the on-screen display
# (above the pointer's label over it with $2 = 420).
shows_frame() { "$probe" match "$window" "$(reference "$1")" "${2:-440}" 0 0 1 "$patience_ms" >/dev/null; }

# The frames a click on the bar's timeline goes to, known ahead: columns 8
# to 631 of the picture stand for a range's frames spread evenly, first to
# last, and a click goes to the nearest. Column 600 is 592/623 of the way:
# frame 2340.29 of 1200 to 2400, 3420.92 of 1 to 3600; column 400 is
# 392/623 of it, frame 1955.06 of 1200 to 2400.
column_600_of_1200_to_2400=2340
column_400_of_1200_to_2400=1955
column_600_of_1_to_3600=3421

# Whether the bar (the picture's bottom 40 rows, at scale $2, 1 by
# default) shows the words $1, within the patience.
bar_says() { "$probe" words "$window" 0 0 "${2:-1}" 440 40 "$1" "$patience_ms" >/dev/null; }

# Waits up to $2 ms for the window's title to become $1.
title_within() {
    local want=$1 limit=$2 start title
    start=$(now_ms)
    while :; do
        title=$(xdotool getwindowname "$window" 2>/dev/null)
        [ "$title" = "$want" ] && return 0
        (($(now_ms) - start > limit)) && break
        sleep 0.005
    done
    echo "title is '$title', want '$want'" >&2
    return 1
}

# Waits for the title to give a message that begins with $1 and prints the
# message.
title_message() {
    local start title
    start=$(now_ms)
    while :; do
        title=$(xdotool getwindowname "$window" 2>/dev/null)
        case "$title" in "vgademo — $1"*) echo "${title#vgademo — }"; return 0 ;; esac
        (($(now_ms) - start > patience_ms)) && break
        sleep 0.005
    done
    echo "title is '$title', want one that begins 'vgademo — $1'" >&2
    return 1
}

# Waits for the window to save a picture in the work folder and prints its
# name; a picture is written whole under its name or not at all.
saved_picture() {
    local start saved
    start=$(now_ms)
    while :; do
        saved=$(ls "$work"/vgademo-*.png 2>/dev/null | head -n 1)
        [ -n "$saved" ] && { echo "$saved"; return 0; }
        (($(now_ms) - start > patience_ms)) && return 1
        sleep 0.01
    done
}

# Whether the window's whole picture is frame $1 as recorded: no bar, no
# hint, no label over it, within $2 ms.
bare_frame() { "$probe" match "$window" "$(reference "$1")" 480 0 0 1 "$2" >/dev/null 2>&1; }

# Waits for the window to show rows 0..$2-1 of the frame that demo $1 shows
# while it plays on (a frame may give way to the next during one look):
# whatever the window drew over those rows has gone.
shows_shown() {
    local start
    start=$(now_ms)
    until "$probe" match "$window" "$(reference "$(shown "$1")")" "$2" 0 0 1 800 >/dev/null 2>&1; do
        (($(now_ms) - start > patience_ms)) && return 1
    done
    return 0
}

# Waits until something of the window's own covers rows 0..$2-1 of frame
# $1, which stays (paused): no look for a while shows them bare.
covered() {
    local frame=$1 rows=$2 start
    start=$(now_ms)
    while "$probe" match "$window" "$(reference "$frame")" "$rows" 0 0 1 200 >/dev/null 2>&1; do
        (($(now_ms) - start > patience_ms)) && return 1
    done
    return 0
}

# Fails unless at least $2 ms have passed since $1 (from now_ms): what a
# timer of the program's took away did not go before its time. (Only a
# lower bound: a loaded machine may show it later, never sooner.)
not_before() {
    local since=$1 least=$2 what=$3 elapsed
    elapsed=$(($(now_ms) - since))
    ((elapsed >= least)) || fail "$what after $elapsed ms, before its $least ms"
}

# Waits for demo $1, started with --snapshots $work/window and --stats-json
# $work/$1.json, to play to its end, and checks that what the window drew
# over the picture reached neither: they are those of the headless run in
# $work/headless and $work/headless.json.
ends_as_headless() {
    local name=$1
    wait_for_exit "$demo_pid" $((30000 + patience_ms))
    [ "$exit_status" = 0 ] || fail "$name: status $exit_status at the end, want 0"
    if [ "$exit_status" = running ]; then end_demo; else demo_pid=""; fi
    diff -r "$work/headless" "$work/window" >/dev/null || fail "$name: the snapshots differ from the headless ones"
    [ "$(frame_digests "$work/$name.json")" = "$(frame_digests "$work/headless.json")" ] ||
        fail "$name: the stats' frames differ from the headless run's"
}

# Presses $2 and checks that frame $3 shows, as the recording has it.
control() {
    local name=$1 key=$2 want=$3
    xdotool key "$key"
    wait_for_frame "$name" "$want" || fail "$name: $key did not go to frame $want"
    shows_frame "$want" || fail "$name: after $key the picture is not that of frame $want"
}

seek() {
    local f
    start_demo seek --scale 1 || return
    wait_for_shown seek || fail "seek: no frame showed"
    xdotool key space
    wait_for_title "vgademo — paused" || fail "seek: Space did not pause"
    f=$(shown seek)
    sleep 0.3
    [ "$(shown seek)" = "$f" ] || fail "seek: the frames went on in the pause"
    shows_frame "$f" || fail "seek: the paused picture is not that of frame $f"
    control seek Right "$(frame_at $(($(present_ns "$f") + 5000000000)))"
    f=$(shown seek)
    control seek shift+Right "$(frame_at $(($(present_ns "$f") + 1000000000)))"
    f=$(shown seek)
    control seek Left "$(frame_at $(($(present_ns "$f") - 5000000000)))"
    f=$(shown seek)
    control seek shift+Left "$(frame_at $(($(present_ns "$f") - 1000000000)))"
    # The plays' first frames: the first present after each start.
    local starts
    mapfile -t starts < <("$vgademo" --list-scenes |
        awk '$1 ~ /^[0-9]+$/ { split($3, s, "."); printf "%.0f\n", s[1] * 1000000000 + s[2] }')
    control seek Next $((3 * starts[1] / 50000000 + 1))
    wait_for_title "vgademo — paused" || fail "seek: PageDown ended the pause"
    control seek Next $((3 * starts[2] / 50000000 + 1))
    control seek Prior $((3 * starts[1] / 50000000 + 1))
    control seek Home 1
    f=$(shown seek)
    control seek period $((f + 1))
    control seek comma "$f"
    echo "seek: every control showed its frame as recorded"
    end_demo
}

range() {
    # Frames 1200 (20 s) to 2400 (40 s); at this speed a frame lasts 1.67 s.
    start_demo range --scale 1 --from 20 --to 40 --speed 0.01 || return
    wait_for_frame range 1200 || fail "range: the window did not open at frame 1200"
    xdotool key k
    wait_for_title "vgademo — paused" || fail "range: k did not pause"
    control range End 2400
    control range Home 1200
    control range 5 1800
    control range l 2400
    control range j 1800
    xdotool key x
    control range 0 1200
    control range End 2400
    echo "range: every key kept to the range and showed its frame as recorded"
    end_demo
}

rings() {
    # At this speed the rings last 4.3 s and the banner 3.2 s: long enough
    # for a title to be seen and a key to reach them on a loaded machine.
    start_demo rings --scale 1 --speed 4 --stats-json "$work/rings.json" || return
    wait_for_title "vgademo — rings" || fail "rings: the title does not name the rings"
    xdotool key v
    wait_for_title "vgademo — banner" || fail "rings: v did not skip to the banner"
    xdotool key Home
    wait_for_title "vgademo — rings" || fail "rings: Home did not play the rings again"
    wait_for_exit "$demo_pid" $((40000 + patience_ms))
    [ "$exit_status" = 0 ] || fail "rings: status $exit_status at the end, want 0"
    if [ "$exit_status" = running ]; then end_demo; else demo_pid=""; fi
    local plays last
    plays=$(scene_plays "$work/rings.json")
    [ "$plays" = "rings spokes bands squares greetings curves banner bands tunnel " ] ||
        fail "rings: the path after Home played: $plays"
    last=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["presents"])' "$work/rings.json")
    [ "$(shown rings)" = "$last" ] || fail "rings: the last frame shown is $(shown rings), the path's is $last"
    echo "rings: v skipped, Home played the rings again and the full path to frame $last"
}

escape() {
    start_window_manager
    start_demo escape --fullscreen --scale 1 || return
    wait_for_size 1600x1200 || fail "escape: --fullscreen did not fill the screen"
    xdotool key Escape
    wait_for_size 640x480 || fail "escape: Esc did not leave fullscreen"
    kill -0 "$demo_pid" 2>/dev/null || fail "escape: the first Esc ended the program"
    xdotool key Escape
    wait_for_exit "$demo_pid" "$ending_ms"
    demo_pid=""
    [ "$exit_status" = 0 ] || fail "escape: status $exit_status after the second Esc, want 0"
    [ ! -s "$work/escape.err" ] || fail "escape: wrote to stderr: $(cat "$work/escape.err")"
    kill "$wm_pid" && wait "$wm_pid" 2>/dev/null
    wm_pid=""
    echo "escape: the first Esc left fullscreen, the second ended with 0"
}

slow() {
    # One frame lasts 1.67 s at this speed.
    local before held printed said
    start_demo slow --scale 1 --speed 0.01 || return
    wait_for_frame slow 1 || return
    before=$(shown slow)
    xdotool key space
    wait_for_title "vgademo — paused" || fail "slow: Space did not pause"
    # The frame showing when the key was taken stays: at this speed the
    # next would have come in 2.5 s.
    held=$(shown slow)
    ((held >= before)) || fail "slow: the pause went back from frame $before to $held"
    sleep 2.5
    [ "$(shown slow)" = "$held" ] || fail "slow: Space let frame $(shown slow) through after frame $held"
    xdotool key space
    wait_for_title "vgademo — rings" || fail "slow: Space did not go on"
    xdotool key Pause v
    wait_for_title "vgademo — rings" || fail "slow: v did not end the pause"
    xdotool key Next
    wait_for_title "vgademo — spokes" || fail "slow: the v that ended the pause reached the demo"
    printed=$(now_ms)
    xdotool key Pause Print
    said=$(title_message "saved ") || fail "slow: the title does not say PrintScreen saved a picture"
    wait_for_title "vgademo — paused" || fail "slow: the title does not say paused after PrintScreen's message"
    not_before "$printed" 2000 "slow: PrintScreen's message gave way to paused"
    end_demo
    echo "slow: Space held frame $held; Pause and v went on into the spokes; paused came back after '$said'"
}

osd() {
    "$vgademo" --headless --snapshots "$work/headless" --stats-json "$work/headless.json" ||
        fail "osd: the headless run failed"
    start_demo osd --scale 1 --speed 20 --snapshots "$work/window" --stats-json "$work/osd.json" || return
    wait_for_shown osd || fail "osd: no frame showed"
    xdotool key period
    wait_for_title "vgademo — paused" || fail "osd: . did not pause"
    local f
    f=$(shown osd)
    # The bar shows while paused; the saved picture is the demo's alone.
    covered "$f" 480 || fail "osd: no bar over the paused picture"
    rm -f "$work"/vgademo-*.png
    xdotool key s
    local saved
    saved=$(saved_picture) || fail "osd: s saved no picture"
    [ -n "$saved" ] && cmp -s "$saved" "$(reference "$f")" || fail "osd: the saved picture is not frame $f as recorded"
    xdotool key space Right Left
    ends_as_headless osd
    echo "osd: the bar showed over the picture and reached no saved picture, snapshot or figure"
}

mouse() {
    start_window_manager
    # Frames 1200 (20 s) to 2400 (40 s) along the timeline; a frame lasts
    # 1.67 s at this speed.
    local f want scene moved
    start_demo mouse --scale 1 --from 20 --to 40 --speed 0.01 || return
    wait_for_frame mouse 1200 || fail "mouse: the window did not open at frame 1200"
    xdotool mousemove --window "$window" 320 200 click 1
    wait_for_title "vgademo — paused" || fail "mouse: a click on the picture did not pause"
    # The timeline spreads the range once its end is known (produced): until
    # then it spreads what is.
    bar_says " / 0:40.00" || fail "mouse: the bar never gave the range's end"
    want=$column_600_of_1200_to_2400
    xdotool mousemove --window "$window" 600 470 click 1
    wait_for_frame mouse "$want" || fail "mouse: a click on column 600 did not go to frame $want"
    shows_frame "$want" 420 || fail "mouse: after the click the picture is not that of frame $want"
    "$probe" match "$window" "$(reference "$want")" 440 0 0 1 300 >/dev/null 2>&1 &&
        fail "mouse: no label over the bar while the pointer hovers the timeline"
    xdotool mousemove --window "$window" 320 200
    shows_frame "$want" || fail "mouse: the label stayed once the pointer left the timeline"
    want=$column_400_of_1200_to_2400
    xdotool mousemove --window "$window" 100 470 mousedown 1 mousemove --window "$window" 250 471 \
        mousemove --window "$window" 400 472 mouseup 1
    wait_for_frame mouse "$want" || fail "mouse: a drag to column 400 did not end at frame $want"
    shows_frame "$want" 420 || fail "mouse: after the drag the picture is not that of frame $want"
    f=$want
    want=$(frame_at $(($(present_ns "$f") + 5000000000)))
    xdotool click 4
    wait_for_frame mouse "$want" || fail "mouse: the wheel up did not go 5 s ahead to frame $want"
    xdotool click 5
    wait_for_frame mouse "$f" || fail "mouse: the wheel down did not go 5 s back to frame $f"
    wait_for_title "vgademo — paused" || fail "mouse: the wheel ended the pause"
    # The bar's words are the bar's, not the picture: a click there plays nothing.
    xdotool mousemove --window "$window" 320 445 click 1
    sleep 0.3
    [ "$(xdotool getwindowname "$window")" = "vgademo — paused" ] || fail "mouse: a click on the bar's words played on"
    # Playing, the bar goes 2 s after the last move, not sooner, and a move
    # brings it back.
    scene=$(scene_of "$f")
    moved=$(now_ms)
    xdotool mousemove --window "$window" 320 200 click 1
    wait_for_title "vgademo — $scene" || fail "mouse: a second click did not play on in the $scene"
    shows_shown mouse 480 || fail "mouse: after the click the bar stayed over the picture"
    not_before "$moved" 2000 "mouse: the bar went"
    moved=$(now_ms)
    xdotool mousemove --window "$window" 330 210
    bar_says " / 0:40.00" || fail "mouse: a move did not show the bar"
    shows_shown mouse 480 || fail "mouse: after the move the bar stayed over the picture"
    not_before "$moved" 2000 "mouse: the bar shown by a move went"
    # A double click: fullscreen, the pause as it was; again: the window back.
    xdotool click --repeat 2 --delay 60 1
    wait_for_size 1600x1200 || fail "mouse: a double click did not go fullscreen"
    wait_for_title "vgademo — $scene" || fail "mouse: a double click paused"
    xdotool mousemove 800 300 click --repeat 2 --delay 60 1
    wait_for_size 640x480 || fail "mouse: a second double click did not leave fullscreen"
    end_demo
    kill "$wm_pid" && wait "$wm_pid" 2>/dev/null
    wm_pid=""
    echo "mouse: clicks, a drag and the wheel went to their frames; the bar, the label and fullscreen followed the mouse"
}

# Whether the help shows over the picture: its line for Space and k, in the
# band above the bar's rows.
help_shows() { "$probe" words "$window" 0 0 1 0 440 "pause / play" "$patience_ms" >/dev/null; }

help() {
    local frame launched
    xdotool mousemove 0 0  # off the window: no move brings the bar up
    # The first frames' pictures before the window opens: the hint shows
    # only in its first seconds.
    for frame in 1 2 3; do reference "$frame" >/dev/null; done
    launched=$(now_ms)
    start_demo help --scale 1 --speed 0.01 || return
    # The hint shows first, in the bar's rows only, then goes by itself, not
    # before its 3 s.
    bar_says "Press ? for the keys" || fail "help: no hint in the first seconds"
    # The rows above are judged by a look between two that see the hint.
    local above=no
    for _ in 1 2 3; do
        "$probe" match "$window" "$(reference "$(shown help)")" 440 0 0 1 800 >/dev/null 2>&1 && above=yes && break
    done
    if "$probe" words "$window" 0 0 1 440 40 "Press ? for the keys" 1 >/dev/null 2>&1; then
        [ "$above" = yes ] || fail "help: the hint reached above the bar's rows"
    else
        echo "help: the hint went before the rows above it were seen; they are not judged this time"
    fi
    shows_shown help 480 || fail "help: the hint stayed"
    not_before "$launched" 3000 "help: the hint went"
    xdotool key shift+slash
    help_shows || fail "help: ? showed no help over the picture"
    xdotool key a
    shows_shown help 480 || fail "help: a key did not close the help"
    xdotool key F1
    help_shows || fail "help: F1 showed no help over the picture"
    xdotool mousemove --window "$window" 320 100 click 1
    shows_shown help 440 || fail "help: a click did not close the help"
    [ "$(xdotool getwindowname "$window")" = "vgademo — rings" ] || fail "help: the click that closed the help paused"
    end_demo

    # Open through a whole run: no snapshot or figure has it, nor the hint.
    "$vgademo" --headless --snapshots "$work/headless" --stats-json "$work/headless.json" ||
        fail "help: the headless run failed"
    start_demo helped --scale 1 --speed 20 --snapshots "$work/window" --stats-json "$work/helped.json" || return
    xdotool key shift+slash
    ends_as_headless helped
    echo "help: the hint, ? and F1 showed over the picture, closed on a key and a click, and reached no snapshot or figure"
}

fit() {
    start_window_manager
    local way
    for way in framebuffer opengl; do
        (
            # Mesa's OpenGL leaks from driver modules it has unloaded by
            # exit (as in window_test.sh): no leak check for that way.
            [ "$way" = opengl ] && export SDL_RENDER_DRIVER=opengl LSAN_OPTIONS="${LSAN_OPTIONS:-}:detect_leaks=0"
            fit_by "$way"
            exit "$failures"
        ) || failures=$((failures + $?))
    done
    kill "$wm_pid" && wait "$wm_pid" 2>/dev/null
    wm_pid=""
}

fit_by() {
    local way=$1 f
    # --to 60: the timeline's end, once produced, is the range's: the bar
    # below says so before it is clicked.
    start_demo "fit-$way" --fullscreen --scale 1 --speed 0.01 --to 60 || return
    wait_for_size 1366x768 || fail "fit-$way: --fullscreen did not fill the screen"
    wait_for_frame "fit-$way" 1 || return
    xdotool key k
    wait_for_title "vgademo — paused" || fail "fit-$way: k did not pause"
    f=$(shown "fit-$way")
    # 1.6 times: the picture's top 440 rows are the window's top 704.
    "$probe" fitted "$window" "$(reference "$f")" 704 171 0 1024 768 "$patience_ms" >/dev/null ||
        fail "fit-$way: no fitted 1024 x 768 picture of frame $f"
    # Frame by frame, the changes keep the fitted picture exact.
    xdotool key period period period
    f=$((f + 3))
    wait_for_frame "fit-$way" "$f" || fail "fit-$way: three . did not go to frame $f"
    "$probe" fitted "$window" "$(reference "$f")" 704 171 0 1024 768 "$patience_ms" >/dev/null ||
        fail "fit-$way: the fitted picture is not frame $f's after three steps"
    xdotool key z
    # The whole factor leaves 144 rows below the picture: the bar (paused, it
    # shows) goes there, under the picture's last row, and covers none of it.
    "$probe" match "$window" "$(reference "$f")" 480 363 144 1 "$patience_ms" >/dev/null ||
        fail "fit-$way: z did not show the whole factor's picture in the middle, bare"
    "$probe" bar "$window" 363 624 640 40 "$patience_ms" >/dev/null ||
        fail "fit-$way: no bar below the whole factor's picture"
    # The timeline spreads the range once its end is produced (its words,
    # read as the bar's rows of a picture placed 440 rows above it, give it).
    "$probe" words "$window" 363 184 1 440 40 " / 1:00.00" "$patience_ms" >/dev/null ||
        fail "fit-$way: the bar below never gave the range's end"
    # Its timeline there seeks: column 600 of the bar, its row 470.
    local want
    want=$column_600_of_1_to_3600
    xdotool mousemove --window "$window" 963 654 click 1
    wait_for_frame "fit-$way" "$want" || fail "fit-$way: a click on the bar below did not go to frame $want"
    # The pointer's label sits over the picture's last 20 rows.
    "$probe" match "$window" "$(reference "$want")" 460 363 144 1 "$patience_ms" >/dev/null ||
        fail "fit-$way: after the click below, the picture is not frame $want's"
    f=$want
    xdotool key z
    "$probe" fitted "$window" "$(reference "$f")" 704 171 0 1024 768 "$patience_ms" >/dev/null ||
        fail "fit-$way: a second z did not fit the picture again"
    end_demo
    echo "fit-$way: fullscreen on 1366 x 768 showed 1024 x 768 fitted, exact frame by frame; z switched to the whole factor, its bar below the picture, and back"
}

# The picture of frame $1 as the program records it with the press $2
# (KEY@SECONDS), in $work/pressed-$1.png.
pressed_reference() {
    local frame=$1 press=$2
    [ -f "$work/pressed-$frame.png" ] ||
        "$vgademo" --record "$work/pressed-$frame.png" --press "$press" --from "$(seconds_of "$(present_ns "$frame")")" ||
        fail "no recorded picture of frame $frame with --press $press"
    echo "$work/pressed-$frame.png"
}

pausedkey() {
    xdotool mousemove 0 0  # off the window: no label over the bar
    start_demo pausedkey --scale 1 || return
    wait_for_title "vgademo — rings" || fail "pausedkey: the title does not name the rings"
    # A second into the rings (frame 60 at 1 s), well before their end.
    wait_past pausedkey 60 $((1000 + patience_ms)) || fail "pausedkey: the rings did not play on"
    xdotool key space
    wait_for_title "vgademo — paused" || fail "pausedkey: Space did not pause"
    local f g press last before=$failures
    f=$(shown pausedkey)
    bar_says "$(frame_time "$f") / 2:26.82" || fail "pausedkey: paused at frame $f, the bar does not say its time and the path's"
    # The key enters the path just after the paused frame's present, as
    # --press gives it: the rings end at their next poll.
    press="v@$(seconds_of $(($(present_ns "$f") + 1)))"
    "$vgademo" --headless --press "$press" --stats-json "$work/skip.json" >/dev/null ||
        fail "pausedkey: the headless run with --press $press failed"
    [ "$(scene_plays "$work/skip.json")" = "rings banner bands tunnel " ] ||
        fail "pausedkey: --press $press played $(scene_plays "$work/skip.json")"
    last=$(json_query "$work/skip.json" 'j["presents"]')
    xdotool key v
    # Still paused, the path with the key is produced: the total is its own.
    bar_says "$(frame_time "$f") / $(frame_time "$last")" ||
        fail "pausedkey: after the v the bar does not give the skip path's total, $(frame_time "$last")"
    [ "$(xdotool getwindowname "$window")" = "vgademo — paused" ] || fail "pausedkey: the v ended the pause"
    [ "$(shown pausedkey)" = "$f" ] || fail "pausedkey: the v moved the paused frame $f to $(shown pausedkey)"
    xdotool key space
    wait_for_title "vgademo — banner" || fail "pausedkey: the v typed in the pause did not skip to the banner"
    xdotool key space
    wait_for_title "vgademo — paused" || fail "pausedkey: Space did not pause the banner"
    g=$(shown pausedkey)
    "$probe" match "$window" "$(pressed_reference "$g" "$press")" 440 0 0 1 "$patience_ms" >/dev/null ||
        fail "pausedkey: the banner's frame $g is not that of --press $press"
    bar_says "$(frame_time "$g") / $(frame_time "$last")" ||
        fail "pausedkey: in the banner the bar does not say frame $g's time and the skip path's total"
    end_demo
    ((failures == before)) && echo "pausedkey: a v typed in the pause at frame $f kept it, made the path the skip path to frame $last, and Space played its banner"
}

message() {
    local scale
    for scale in 1 2; do message_at "$scale"; done
}

message_at() {
    local scale=$1 name=message-$1 f said saved pressed bar=$work/bar-$1.grab before=$failures
    xdotool mousemove 0 0  # off the window: no label over the bar
    start_demo "$name" --scale "$scale" || return
    wait_for_title "vgademo — rings" || fail "$name: the title does not name the rings"
    wait_past "$name" 60 $((1000 + patience_ms)) || fail "$name: the rings did not play on"
    xdotool key space
    wait_for_title "vgademo — paused" || fail "$name: Space did not pause"
    f=$(shown "$name")
    # Once the path's end is known, the paused bar stands still.
    bar_says "$(frame_time "$f") / 2:26.82" "$scale" ||
        fail "$name: paused at frame $f, the bar does not say its time and the path's"
    "$probe" match "$window" "$(reference "$f")" 440 0 0 "$scale" "$patience_ms" >/dev/null ||
        fail "$name: above the bar the picture is not that of frame $f"
    "$probe" grab "$window" 0 $((440 * scale)) $((640 * scale)) $((40 * scale)) "$bar" ||
        fail "$name: the bar could not be captured"
    rm -f "$work"/vgademo-*.png
    pressed=$(now_ms)
    xdotool key s
    said=$(title_message "saved ") || {
        fail "$name: the title does not say s saved a picture"
        said="saved vgademo-"
    }
    "$probe" boxed "$window" "$(reference "$f")" 440 0 0 "$scale" 24 "$said" "$bar" "$patience_ms" >/dev/null ||
        fail "$name: no box saying '$said' at the top left over frame $f, with the bar's rows as before"
    saved=$(saved_picture) || fail "$name: s saved no picture"
    [ "$saved" = "$work/${said#saved }" ] || fail "$name: the message names ${said#saved }, the picture saved is $saved"
    cmp -s "$saved" "$(reference "$f")" || fail "$name: the saved picture is not frame $f as recorded"
    # The message shows for two seconds; then the picture and the bar are
    # as they were before s.
    title_within "vgademo — paused" $((2000 + patience_ms)) || fail "$name: the title kept the message"
    not_before "$pressed" 2000 "$name: the message went"
    "$probe" match "$window" "$(reference "$f")" 440 0 0 "$scale" "$patience_ms" >/dev/null ||
        fail "$name: the message's box stayed over frame $f"
    "$probe" same "$window" "$bar" "$patience_ms" >/dev/null || fail "$name: the bar is not as before s"
    end_demo
    ((failures == before)) && echo "$name: the bar said frame $f's time and 2:26.82; s saved the bare frame and said so in a box at the top left, the bar untouched"
}

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
for tool in xdotool openbox python3 "$probe"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap cleanup EXIT
cd "$work" || exit 1  # where the window saves its pictures
case "$which" in
    seek | range | rings | slow | osd | escape | mouse | help | fit | pausedkey | message) ;;
    *)
        echo "usage: $0 seek|range|rings|slow|osd|escape|mouse|help|fit|pausedkey|message VGADEMO X11_PROBE" >&2
        exit 2
        ;;
esac
if [ "$which" = fit ]; then start_xvfb 1366x768; else start_xvfb; fi
"$which"
if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks of $which passed"
