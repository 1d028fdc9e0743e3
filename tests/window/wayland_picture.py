#!/usr/bin/env python3
"""What the Wayland window test reads from a compositor's screenshot.

  wayland_picture.py drawn SHOT SNAPSHOT SCALE
      the picture, SCALE output pixels to a picture pixel, centred in SHOT:
      every SCALE x SCALE square of one colour, every colour one of the
      palette of SNAPSHOT (a 640 x 480 palette picture from the headless
      run), and not all of it black.
  wayland_picture.py match SHOT SNAPSHOT ROWS SCALE
      rows 0..ROWS-1 of SNAPSHOT, scaled by SCALE, at the top of the picture
      centred in SHOT, pixel for pixel.

Exit 0 when it holds, 1 with the reason on stderr when it does not. The
compositor draws its pointer into the shot where it last was, which on a
loaded machine may still be the output's top left corner: the picture's
first POINTER_CORNER x POINTER_CORNER pixels are left out of both checks.
"""
import sys

import numpy
from PIL import Image

WIDTH, HEIGHT = 640, 480
POINTER_CORNER = 24  # picture pixels, the pointer's size at scale 1 and more


def snapshot_of(path):
    """The snapshot and its 16 colours, the program's palette."""
    snapshot = Image.open(path)
    if snapshot.mode != "P" or snapshot.size != (WIDTH, HEIGHT):
        raise SystemExit(f"{path}: not a 640 x 480 palette picture")
    colours = snapshot.getpalette()[:48]
    return snapshot, [tuple(colours[i:i + 3]) for i in range(0, 48, 3)]


def picture_in(shot_path, scale):
    shot = numpy.asarray(Image.open(shot_path).convert("RGB"))
    height, width = shot.shape[:2]
    x = (width - WIDTH * scale) // 2
    y = (height - HEIGHT * scale) // 2
    if x < 0 or y < 0:
        raise SystemExit(f"{shot_path}: {width} x {height} is too small for the picture at scale {scale}")
    return shot[y:y + HEIGHT * scale, x:x + WIDTH * scale]


def without_pointer(picture, scale, fill):
    """The picture with its top left corner, where the pointer may be, set to `fill`."""
    picture = picture.copy()
    picture[:POINTER_CORNER * scale, :POINTER_CORNER * scale] = fill
    return picture


def drawn(shot_path, snapshot_path, scale):
    _, colours = snapshot_of(snapshot_path)
    picture = without_pointer(picture_in(shot_path, scale).astype(numpy.int32), scale, 0)
    corners = picture[::scale, ::scale]
    blocks = numpy.repeat(numpy.repeat(corners, scale, axis=0), scale, axis=1)
    if not numpy.array_equal(blocks, picture):
        return f"not made of {scale} x {scale} squares"
    codes = corners[..., 0] << 16 | corners[..., 1] << 8 | corners[..., 2]
    allowed = [r << 16 | g << 8 | b for r, g, b in colours]
    outside = ~numpy.isin(codes, allowed)
    if outside.any():
        y, x = numpy.argwhere(outside)[0]
        return f"picture pixel ({x}, {y}) is {tuple(corners[y, x])}, not a palette colour"
    if not codes.any():
        return "all black"
    return None


def match(shot_path, snapshot_path, rows, scale):
    snapshot, colours = snapshot_of(snapshot_path)
    want = numpy.array(colours, dtype=numpy.uint8)[numpy.asarray(snapshot)[:rows]]
    want = numpy.repeat(numpy.repeat(want, scale, axis=0), scale, axis=1)
    got = picture_in(shot_path, scale)[:rows * scale]
    differ = numpy.any(got != want, axis=2)
    differ[:POINTER_CORNER * scale, :POINTER_CORNER * scale] = False
    if differ.any():
        y, x = numpy.argwhere(differ)[0]
        return f"{int(differ.sum())} pixels differ, first at ({x}, {y}): {tuple(got[y, x])}, want {tuple(want[y, x])}"
    return None


def main(argv):
    if len(argv) == 5 and argv[1] == "drawn":
        problem = drawn(argv[2], argv[3], int(argv[4]))
    elif len(argv) == 6 and argv[1] == "match":
        problem = match(argv[2], argv[3], int(argv[4]), int(argv[5]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    if problem:
        print(problem, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
