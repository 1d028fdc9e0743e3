#!/usr/bin/env bash
# Records through the built vgademo and checks the files with decoders other
# than the writer's (ffprobe, ffmpeg, Pillow), then the failures: each must
# leave no partial file behind. One case at a time:
#
#   record_test.sh CASE VGADEMO [SHARED]
#
#   v_mkv            the v@0 path as a lossless MKV, with the headless run's
#                    stats, into the folder SHARED, which the next two
#                    read;
#   v_mp4, v_gif     the same path as MP4 and GIF, against the MKV;
#   v_frames         the same path as PNG frames, and one PNG picture;
#   clip_webm, clip_scales
#                    a clip from 10 s to 12 s as WebM, and at other scales
#                    than the defaults and as lossless MP4;
#   banner           one scene alone, as a video and as a GIF;
#   scene_gifs       each scene's first play as a GIF, which starts on the
#                    play's first frame, not on the picture before it;
#   full_path        the full path's frame count, rate and length;
#   unknown_ending, quality_refused, missing_folder, full_disk, sigint, sigterm
#                    the failures (full_disk exits 77, skipped, where a tmpfs
#                    cannot be mounted);
#   killed_frames_swept, concurrent_frame_folders
#                    a folder of frames after SIGKILL of an earlier run, and
#                    eight runs into one new folder at once;
#   folders_named_as_files, frames_threads_limit, webm_memory_limit
#                    a folder named x.mp4, the frame writers' threads and the
#                    AV1 encoder under a limit on memory;
#   library_messages FFmpeg's and SVT-AV1's own lines, which must not come
#                    before the program's one line (its full disk part is
#                    left out where a tmpfs cannot be mounted).
set -uo pipefail
shopt -s extglob
which=${1:-}
vgademo=$(realpath "${2:-}")
shared=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
check="/usr/bin/python3 $here/check_recording.py"
failures=0
# shellcheck source=../shell/helpers.sh
. "$here/../shell/helpers.sh"
make_work_folder
figure() { json_field "$@"; }
# No file of that name and no temporary beside it.
left_nothing() {
  local file=$1
  [ -e "$file" ] && fail "$file was left behind"
  compgen -G "$(dirname "$file")/.$(basename "$file").*" >/dev/null && fail "a temporary of $file was left behind"
  return 0
}

# The stats of the v@0 path's headless run, and its lossless recording,
# both in the shared folder.
v_path() {
  [ -n "$shared" ] || { echo "the v@0 cases need the shared folder" >&2; exit 2; }
  mkdir -p "$shared"
  shared=$(realpath "$shared")
  v_json=$shared/v.json v_mkv=$shared/v.mkv
}
v_stats() {
  [ -s "$v_json" ] && [ -s "$v_mkv" ] || { echo "no v.json and v.mkv in $shared: run the case v_mkv first" >&2; exit 1; }
  presents=$(figure "$v_json" presents) virtual=$(figure "$v_json" virtual_ns) digest=$(figure "$v_json" frames_sha256)
}

v_mkv() {
  v_path
  rm -f "$v_json" "$v_mkv"
  "$vgademo" --headless --press v@0 --stats-json "$v_json" || fail "headless run"
  "$vgademo" --record "$v_mkv" --press v@0 || fail "recording v.mkv"
  v_stats
  $check probe "$v_mkv" "$presents" "$virtual" || fail "v.mkv"
}

v_mp4() {
  v_path
  v_stats
  "$vgademo" --record v.mp4 --press v@0 || fail "recording v.mp4"
  $check probe v.mp4 "$presents" "$virtual" || fail "v.mp4"
  $check mp4-vs-mkv v.mp4 "$v_mkv" 2 "$digest" || fail "v.mp4 against v.mkv, and v.mkv's digest"
}

v_gif() {
  v_path
  v_stats
  "$vgademo" --record v.gif --press v@0 || fail "recording v.gif"
  $check gif v.gif "$v_mkv" "$presents" "$virtual" || fail "v.gif"
}

v_frames() {
  local presents
  "$vgademo" --headless --press v@0 --stats-json v.json || fail "headless run"
  presents=$(figure v.json presents)
  "$vgademo" --record frames/ --press v@0 2>summary.txt || fail "recording frames/"
  count=$(ls frames | wc -l)
  [ "$count" = "$presents" ] || fail "frames/ holds $count files, want $presents"
  [ -f frames/00001.png ] && [ -f "frames/$(printf %05d "$presents").png" ] || fail "frames/ is not numbered from 00001.png"
  /usr/bin/python3 -c "
from PIL import Image; import sys
image = Image.open('frames/00100.png')
sys.exit(0 if image.mode == 'P' and image.size == (640, 480) and len(image.getpalette()) >= 48 else 1)" ||
    fail "frames/00100.png is not a 640 x 480 palette picture"
  grep -q '^vgademo: recorded [0-9]* frames' summary.txt || fail "no summary line when standard error is no terminal"
  [ "$(wc -l <summary.txt)" = 1 ] || fail "more than the summary line: $(cat summary.txt)"
  # One PNG picture: the present at 10 s.
  "$vgademo" --record at10.png --press v@0 --from 10 2>picture.txt || fail "recording at10.png"
  [ -s at10.png ] && cmp -s at10.png frames/00600.png || fail "at10.png is not present 600"
  [ "$(cat picture.txt)" = "vgademo: wrote the picture at 10.00 s: at10.png" ] ||
    fail "at10.png's summary: $(cat picture.txt)"
}

# A clip: WebM from 10 s to 12 s (presents 600 to 720 lie in [10 s, 12 s]).
clip_webm() {
  "$vgademo" --record clip.webm --press v@0 --from 10 --to 12 || fail "recording clip.webm"
  $check probe clip.webm 121 2000000000 || fail "clip.webm"
}

# Other scales than the defaults: each pixel a whole block, the 4:2:0 file's
# attributes still those of the lossless one.
clip_scales() {
  "$vgademo" --record clip.mkv --press v@0 --from 10 --to 12 || fail "recording clip.mkv"
  "$vgademo" --record clip3.mkv --record-scale 3 --press v@0 --from 10 --to 12 || fail "recording clip3.mkv"
  "$vgademo" --record clip4.mp4 --record-scale 4 --press v@0 --from 10 --to 12 || fail "recording clip4.mp4"
  "$vgademo" --record clip1.mp4 --record-scale 1 --press v@0 --from 10 --to 12 || fail "recording clip1.mp4"
  $check scaled-mkv clip3.mkv clip.mkv 3 || fail "clip3.mkv"
  $check mp4-vs-mkv clip4.mp4 clip.mkv 4 || fail "clip4.mp4 against clip.mkv"
  $check probe clip1.mp4 121 2000000000 || fail "clip1.mp4"
  # The lossless level of MP4 (RGB H.264) gives back every colour.
  "$vgademo" --record lossless.mp4 --quality lossless --press v@0 --from 10 --to 12 || fail "recording lossless.mp4"
  $check scaled-mkv lossless.mp4 clip.mkv 2 || fail "lossless.mp4 against clip.mkv"
}

# One scene: the banner alone, as a video and as a GIF.
banner() {
  "$vgademo" --scene banner --press v@0 --record banner.mkv || fail "recording banner.mkv"
  "$vgademo" --scene banner --press v@0 --record banner.gif || fail "recording banner.gif"
  # The banner plays 767 presents, from 0.00001 s to 12.79792436 s, on this path.
  $check probe banner.mkv 767 12797914360 || fail "banner.mkv is not the banner's frames"
  /usr/bin/python3 - banner.gif banner.mkv <<'PY' || fail "banner.gif is not the banner's frames"
import subprocess, sys
from PIL import Image
gif = Image.open(sys.argv[1])
total = 0
frames = 0
try:
    while True:
        total += gif.info["duration"]
        frames += 1
        gif.seek(gif.tell() + 1)
except EOFError:
    pass
# Its delays add up to the banner's length, and its first picture is the
# banner's first frame (the red panel under the text), not the rings.
first = Image.open(sys.argv[1]).convert("RGB")
video = subprocess.run(["ffmpeg", "-v", "error", "-i", sys.argv[2], "-frames:v", "1", "-f", "rawvideo",
                        "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
ok = abs(total / 1000 - 12.797914) <= 0.01 and first.tobytes() == video
print(f"banner.gif: {frames} frames, {total} ms; first picture {'equals' if first.tobytes() == video else 'differs from'} the video's")
sys.exit(0 if ok else 1)
PY
}

# The full path: its frame count, rate and length do not depend on the
# scale, so the smallest picture, which encodes fastest, shows them.
# The GIF of each scene's first play starts on that play's first frame,
# the first of its PNG frames, pixel for pixel (both decoded by ffmpeg), and
# not on the last picture of the scene before it.
scene_gifs() {
  local scene gif frame
  for scene in rings spokes bands squares greetings curves banner tunnel; do
    "$vgademo" --scene $scene --record $scene.gif 2>/dev/null || fail "recording $scene.gif"
    "$vgademo" --scene $scene --record $scene/ 2>/dev/null || fail "recording $scene/"
    gif=$(ffmpeg -v error -i $scene.gif -frames:v 1 -f rawvideo -pix_fmt rgb24 - | sha256sum)
    frame=$(ffmpeg -v error -i $scene/00001.png -f rawvideo -pix_fmt rgb24 - | sha256sum)
    [ "$gif" = "$frame" ] || fail "$scene.gif does not start on the play's first frame"
    rm -rf $scene.gif $scene
  done
}

full_path() {
  "$vgademo" --headless --stats-json full.json || fail "headless run"
  "$vgademo" --record full.mp4 --record-scale 1 || fail "recording full.mp4"
  $check probe full.mp4 "$(figure full.json presents)" "$(figure full.json virtual_ns)" || fail "full.mp4"
}

unknown_ending() {
  local out status
  out=$("$vgademo" --record clip.avi 2>&1); status=$?
  [ $status = 2 ] || fail "unknown ending: status $status, want 2"
  [ "$(echo "$out" | wc -l)" = 1 ] && echo "$out" | grep -q '\.mp4, \.webm, \.mkv, \.gif' || fail "unknown ending: $out"
  left_nothing clip.avi
}

# A format without the level asked, or one that is always exact, refuses
# --quality in one line before any work.
quality_refused() {
  local case target rest level words out status
  for case in "q.gif small:.gif recordings are always exact" "q.png high:PNG pictures are always exact" \
              "qframes/ small:PNG pictures are always exact" "q.mkv small:.mkv is lossless FFV1 alone" \
              "q.webm lossless:.webm has no lossless level" "q.mp4 best:want small, balanced, high or lossless"; do
    target=${case%% *} rest=${case#* } level=${rest%%:*} words=${rest#*:}
    out=$("$vgademo" --record "$target" --quality "$level" 2>&1); status=$?
    [ $status = 2 ] && [ "$(echo "$out" | wc -l)" = 1 ] && echo "$out" | grep -qF -- "--quality $level: $words" ||
      fail "--record $target --quality $level: status $status: $out"
    left_nothing "$target"
  done
}

missing_folder() {
  local out status
  out=$("$vgademo" --record missing/v.mp4 --press v@0 2>&1); status=$?
  [ $status = 1 ] && [ "$(echo "$out" | wc -l)" = 1 ] && echo "$out" | grep -q 'cannot write missing/v.mp4' ||
    fail "missing folder: status $status: $out"
}

full_disk() {
  local out status file
  mount_tmpfs "$work/small" size=64k && mount_tmpfs "$work/readonly" ro || skip "cannot mount a tmpfs here"
  for file in small/v.mp4 small/v.mkv small/v.gif; do
    out=$("$vgademo" --record "$file" --press v@0 2>&1); status=$?
    [ $status = 1 ] && [ "$(echo "$out" | wc -l)" = 1 ] && echo "$out" | grep -q "cannot write $file: No space left on device" ||
      fail "full disk, $file: status $status: $out"
    left_nothing "$file"
  done
  out=$("$vgademo" --record readonly/v.gif --press v@0 2>&1); status=$?
  [ $status = 1 ] && echo "$out" | grep -q 'cannot write readonly/v.gif: Read-only file system' ||
    fail "unwritable folder: status $status: $out"
  left_nothing readonly/v.gif
}

sigint() {
  local recording status
  echo old >old.mkv
  "$vgademo" --record old.mkv & recording=$!
  sleep 1.5
  kill -INT $recording
  wait $recording; status=$?
  [ $status = 130 ] || fail "SIGINT: status $status, want 130"
  [ "$(cat old.mkv)" = old ] || fail "SIGINT: the older old.mkv was changed"
  compgen -G ".old.mkv.*" >/dev/null && fail "SIGINT: a temporary of old.mkv was left behind"
}

sigterm() {
  local recording status
  "$vgademo" --record term.gif & recording=$!
  sleep 0.5
  kill -TERM $recording
  wait $recording; status=$?
  [ $status = 143 ] || fail "SIGTERM: status $status, want 143"
  left_nothing term.gif
}

# The one line a failed recording says: the program's own, first and alone.
said_one_line() {
  local what=$1 out=$2 pattern=$3
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] && [[ "$out" == vgademo:\ * ]] && [[ "$out" == $pattern ]] ||
    fail "$what: said '$out'"
}

killed_frames_swept() {
  local recording
  "$vgademo" --record fr/ 2>/dev/null & recording=$!
  for _ in $(seq 500); do
    compgen -G ".fr.*/00020.png" >/dev/null && break
    sleep 0.01
  done
  kill -KILL $recording
  wait $recording 2>/dev/null
  compgen -G ".fr.*" >/dev/null || fail "SIGKILL: the killed run left no hidden folder to sweep (too early?)"
  # Someone else's hidden folder of that name pattern, with a file of its own, stays.
  mkdir .fr.keepme && echo mine >.fr.keepme/notes.txt
  "$vgademo" --record fr/ --to 0.2 2>/dev/null || fail "the run after SIGKILL failed"
  [ "$(ls fr | wc -l)" = 12 ] || fail "the run after SIGKILL wrote $(ls fr | wc -l) frames, want 12"
  [ "$(compgen -G '.fr.*')" = .fr.keepme ] || fail "after the next run, hidden: $(compgen -G '.fr.*' | tr '\n' ' ')"
  [ "$(cat .fr.keepme/notes.txt)" = mine ] || fail "a folder that is not a recording's was touched"
}

concurrent_frame_folders() {
  local runs=() status failed=0
  for _ in 1 2 3 4 5 6 7 8; do
    "$vgademo" --record same/ --to 0.5 2>>same.err & runs+=($!)
  done
  for run in "${runs[@]}"; do wait "$run" || failed=$((failed + 1)); done
  [ $failed = 0 ] || fail "$failed of 8 runs into one new folder failed: $(sort same.err | uniq -c | tr '\n' ' ')"
  [ "$(ls same | wc -l)" = 30 ] || fail "same/ holds $(ls same | wc -l) files, want 30"
  compgen -G ".same.*" >/dev/null && fail "hidden folders left: $(compgen -G '.same.*' | tr '\n' ' ')"
  return 0
}

folders_named_as_files() {
  local target out status
  mkdir x.mp4 d.png real
  ln -s real l.gif
  for target in x.mp4 d.png l.gif; do
    out=$("$vgademo" --record $target --to 0.5 --stats 2>&1); status=$?
    [ $status = 2 ] || fail "$target, a folder: status $status, want 2"
    said_one_line "$target, a folder" "$out" "*$target: it is a folder*"
  done
  [ -z "$(find x.mp4 d.png real -mindepth 1)" ] || fail "a folder named as a file was written into"
  # With a final slash the folder is meant.
  "$vgademo" --record x.mp4/ --to 0.1 2>/dev/null || fail "x.mp4/ was not recorded"
  [ "$(ls x.mp4 | wc -l)" = 6 ] || fail "x.mp4/ holds $(ls x.mp4 | wc -l) frames, want 6"
}

# Under limits on memory from the lowest the program starts at: the frames
# are recorded whole, or the run fails with one line that says what ran out
# (the writers' threads, or memory, where a frame was written) and leaves
# nothing. How many threads
# fit depends on the cores the run may use, so the limit at which it stops
# failing does too; some limit of these fails on any machine.
frames_threads_limit() {
  local limit out status failed=0
  starts_under_limit_or_skip 30000
  for limit in 30000 40000 60000 100000; do
    out=$(ulimit -v $limit; timeout 60 "$vgademo" --record D/ --to 1 2>&1); status=$?
    case $status in
      0) [ "$(ls D | wc -l)" = 60 ] || fail "frames under ulimit -v $limit: $(ls D | wc -l) frames, want 60"
         rm -rf D ;;
      1) failed=1
         said_one_line "frames under ulimit -v $limit" "$out" \
           "vgademo: cannot @(record D/|play the demo|write D/+([0-9]).png): *@(no thread could be started|out of memory|Cannot allocate memory)*"
         [ -z "$(ls -A)" ] || fail "frames under ulimit -v $limit left: $(ls -A | tr '\n' ' ')" ;;
      *) fail "frames under ulimit -v $limit: status $status, want 0 or 1: $out" ;;
    esac
  done
  [ $failed = 1 ] || fail "frames: no limit down to 30000 made the recording fail"
}

# The AV1 encoder under limits on memory: where it cannot start, one line
# says so before any frame; where it can, the recording is whole. At 1 GB
# and 1.6 GB it never can (SVT-AV1 reserves its buffers by the cores it
# may use: two cores' worth fit in 2.5 GB, fifteen need more than 4 GB).
# Under a limit on memory the AV1 encoder runs as many threads as fit it:
# ulimit -v 1000000 records on any machine, with the frames a run without a
# limit gives (the threads do not change the stream); a limit that one
# thread does not fit fails in one line and leaves nothing.
webm_memory_limit() {
  local out status
  starts_under_limit_or_skip 1000000
  out=$(ulimit -v 300000; timeout 120 "$vgademo" --record w.webm --to 1 2>&1); status=$?
  [ $status = 1 ] || fail "WebM under ulimit -v 300000: status $status, want 1"
  said_one_line "WebM under ulimit -v 300000" "$out" \
    "vgademo: cannot record w.webm: the encoder libsvtav1 cannot start within this run's limits (ulimit -v 300000)"
  left_nothing w.webm
  out=$(ulimit -v 1000000; timeout 120 "$vgademo" --record w.webm --to 1 2>&1); status=$?
  [ $status = 0 ] || fail "WebM under ulimit -v 1000000: status $status, want 0 ($out)"
  said_one_line "WebM under ulimit -v 1000000" "$out" "vgademo: recorded 60 frames *: w.webm"
  "$vgademo" --record free.webm --to 1 2>/dev/null || fail "WebM without a limit failed"
  [ "$(ffmpeg -v error -i w.webm -f framemd5 - | grep -v '^#')" = "$(ffmpeg -v error -i free.webm -f framemd5 - | grep -v '^#')" ] ||
    fail "WebM under ulimit -v 1000000: its frames differ from a run without a limit"
  rm -f w.webm free.webm
}

library_messages() {
  local out status reader
  mkfifo f.mp4
  cat f.mp4 >/dev/null & reader=$!
  out=$("$vgademo" --record f.mp4 --to 0.5 2>&1); status=$?
  kill $reader 2>/dev/null
  [ $status = 1 ] || fail "MP4 into a FIFO: status $status, want 1"
  said_one_line "MP4 into a FIFO" "$out" "vgademo: cannot write f.mp4: *FFmpeg: muxer does not support non seekable output"
  # A sanitizer's runtime probes memory through a pipe of its own, which a
  # limit this low leaves it no descriptor for: it reports what it cannot
  # probe as a fault of the program's. (ldd's whole output, not a pipe into
  # grep -q: under pipefail, ldd killed by SIGPIPE after the match would
  # read as a plain build.)
  if [[ $(ldd "$vgademo" 2>/dev/null) == *libasan* ]]; then
    echo "(a sanitizer build: the MP4 with 6 descriptors is left out)"
  else
    out=$(ulimit -n 6; "$vgademo" --record n.mp4 --to 0.5 2>&1); status=$?
    [ $status = 1 ] || fail "MP4 with 6 descriptors: status $status, want 1"
    said_one_line "MP4 with 6 descriptors" "$out" "vgademo: cannot write n.mp4: *"
    left_nothing n.mp4
  fi
  if mkdir small && mount -t tmpfs -o size=200k tmpfs small 2>/dev/null; then
    mounted+=("$work/small")
    out=$("$vgademo" --record small/w.webm --to 20 2>&1); status=$?
    [ $status = 1 ] || fail "WebM on a full disk: status $status, want 1"
    said_one_line "WebM on a full disk" "$out" "vgademo: cannot write small/w.webm: No space left on device*"
  else
    echo "(a tmpfs cannot be mounted here: the WebM on a full disk is left out)"
  fi
}

cd "$work" || exit 1
case "$which" in
  v_mkv | v_mp4 | v_gif | v_frames | clip_webm | clip_scales | banner | scene_gifs | full_path | unknown_ending | \
    quality_refused | \
    missing_folder | full_disk | sigint | sigterm | killed_frames_swept | concurrent_frame_folders | \
    folders_named_as_files | frames_threads_limit | webm_memory_limit | library_messages)
    echo "== $which"
    "$which"
    ;;
  *)
    echo "usage: $0 CASE VGADEMO [SHARED]; the cases are listed at the top" >&2
    exit 2
    ;;
esac

[ $failures = 0 ] && echo "all recording checks of $which passed"
[ $failures = 0 ]
