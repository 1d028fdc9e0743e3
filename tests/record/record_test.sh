#!/usr/bin/env bash
# Records through the built vgademo and checks the files with decoders other
# than the writer's (ffprobe, ffmpeg, Pillow), then the failures: each must
# leave no partial file behind.
#   record_test.sh VGADEMO   (RECORD_ONLY_FAILURES=1: only the failures)
set -uo pipefail
vgademo=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
check="/usr/bin/python3 $here/check_recording.py"
work=$(mktemp -d)
mounted=()
cleanup() {
  for point in "${mounted[@]}"; do umount "$point" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
figure() { /usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$1" "$2"; }
# No file of that name and no temporary beside it.
left_nothing() {
  local file=$1
  [ -e "$file" ] && fail "$file was left behind"
  compgen -G "$(dirname "$file")/.$(basename "$file").*" >/dev/null && fail "a temporary of $file was left behind"
  return 0
}

cd "$work" || exit 1
if [ "${RECORD_ONLY_FAILURES:-0}" != 1 ]; then
echo "== the v@0 path"
"$vgademo" --headless --press v@0 --stats-json v.json || fail "headless run"
presents=$(figure v.json presents) virtual=$(figure v.json virtual_ns) digest=$(figure v.json frames_sha256)
"$vgademo" --record v.mkv --press v@0 || fail "recording v.mkv"
"$vgademo" --record v.mp4 --press v@0 || fail "recording v.mp4"
"$vgademo" --record v.gif --press v@0 || fail "recording v.gif"
"$vgademo" --record frames/ --press v@0 2>summary.txt || fail "recording frames/"
$check probe v.mkv "$presents" "$virtual" || fail "v.mkv"
$check probe v.mp4 "$presents" "$virtual" || fail "v.mp4"
$check mp4-vs-mkv v.mp4 v.mkv 2 "$digest" || fail "v.mp4 against v.mkv, and v.mkv's digest"
$check gif v.gif v.mkv "$presents" "$virtual" || fail "v.gif"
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

echo "== a clip: WebM from 10 s to 12 s, and one PNG picture"
"$vgademo" --record clip.webm --press v@0 --from 10 --to 12 || fail "recording clip.webm"
# presents 600 to 720 lie in [10 s, 12 s]
$check probe clip.webm 121 2000000000 || fail "clip.webm"
# Other scales than the defaults: each pixel a whole block, the 4:2:0 file's
# attributes still those of the lossless one.
"$vgademo" --record clip.mkv --press v@0 --from 10 --to 12 || fail "recording clip.mkv"
"$vgademo" --record clip3.mkv --record-scale 3 --press v@0 --from 10 --to 12 || fail "recording clip3.mkv"
"$vgademo" --record clip4.mp4 --record-scale 4 --press v@0 --from 10 --to 12 || fail "recording clip4.mp4"
"$vgademo" --record clip1.mp4 --record-scale 1 --press v@0 --from 10 --to 12 || fail "recording clip1.mp4"
$check scaled-mkv clip3.mkv clip.mkv 3 || fail "clip3.mkv"
$check mp4-vs-mkv clip4.mp4 clip.mkv 4 || fail "clip4.mp4 against clip.mkv"
$check probe clip1.mp4 121 2000000000 || fail "clip1.mp4"
"$vgademo" --record at10.png --press v@0 --from 10 || fail "recording at10.png"
[ -s at10.png ] && cmp -s at10.png frames/00600.png || fail "at10.png is not present 600"

# The full path takes long on a small machine: only on request.
echo "== one scene: the banner alone, as a video and as a GIF"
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

echo "== the full path"
# Its frame count, rate and length do not depend on the scale: the smallest
# picture encodes fastest.
"$vgademo" --headless --stats-json full.json || fail "headless run"
"$vgademo" --record full.mp4 --record-scale 1 || fail "recording full.mp4"
$check probe full.mp4 "$(figure full.json presents)" "$(figure full.json virtual_ns)" || fail "full.mp4"

fi

echo "== failures"
out=$("$vgademo" --record clip.avi 2>&1); status=$?
[ $status = 2 ] || fail "unknown ending: status $status, want 2"
[ "$(echo "$out" | wc -l)" = 1 ] && echo "$out" | grep -q '\.mp4, \.webm, \.mkv, \.gif' || fail "unknown ending: $out"
left_nothing clip.avi

out=$("$vgademo" --record missing/v.mp4 --press v@0 2>&1); status=$?
[ $status = 1 ] && [ "$(echo "$out" | wc -l)" = 1 ] && echo "$out" | grep -q 'cannot write missing/v.mp4' ||
  fail "missing folder: status $status: $out"

mkdir small readonly
if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null && mount -t tmpfs -o ro tmpfs readonly 2>/dev/null; then
  mounted+=("$work/small" "$work/readonly")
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
else
  echo "skipped the full disk and the read-only folder: cannot mount a tmpfs here"
fi

echo old >old.mkv
"$vgademo" --record old.mkv & recording=$!
sleep 1.5
kill -INT $recording
wait $recording; status=$?
[ $status = 130 ] || fail "SIGINT: status $status, want 130"
[ "$(cat old.mkv)" = old ] || fail "SIGINT: the older old.mkv was changed"
compgen -G ".old.mkv.*" >/dev/null && fail "SIGINT: a temporary of old.mkv was left behind"

"$vgademo" --record term.gif & recording=$!
sleep 0.5
kill -TERM $recording
wait $recording; status=$?
[ $status = 143 ] || fail "SIGTERM: status $status, want 143"
left_nothing term.gif

[ $failures = 0 ] && echo "all recording checks passed"
[ $failures = 0 ]
