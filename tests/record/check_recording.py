#!/usr/bin/env python3
"""Checks recordings of vgademo through decoders other than the writer's:
ffprobe and ffmpeg for the videos, Pillow for the GIF. Each check prints what
it found and exits 1 on a mismatch.

  probe FILE PRESENTS VIRTUAL_NS       frame count, rate and duration
  mp4-vs-mkv MP4 MKV SCALE [SHA256]    share of equal attributes, >= 99.95 %, and
                                       the MKV's frames_sha256 in the same pass
  gif GIF MKV PRESENTS VIRTUAL_NS      palette, merged frames, delays, pictures
  scaled-mkv SCALED MKV SCALE          every SCALE x SCALE block one pixel of MKV
  digest MKV SHA256                    the MKV's frames_sha256
  share-off VIDEO MKV SCALE            the share of VIDEO's pixels whose attribute is
                                       not MKV's, in percent (no verdict)
"""
import hashlib
import json
import subprocess
import sys

import numpy
from PIL import Image

WIDTH, HEIGHT = 640, 480
FRAME_BYTES = WIDTH * HEIGHT * 3


def palette():
    colours = []
    for attribute in range(16):
        bright = 85 if attribute & 8 else 0
        colours.append(tuple((170 if attribute & bit else 0) + bright for bit in (4, 2, 1)))
    colours[6] = (170, 85, 0)
    return numpy.array(colours, dtype=numpy.int32)


PALETTE = palette()


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def raw_frames(path, pixel_format, size):
    """Every frame of a video as ffmpeg decodes it: `size` bytes each."""
    command = ["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", pixel_format, "-"]
    with subprocess.Popen(command, stdout=subprocess.PIPE) as decoder:
        while True:
            data = decoder.stdout.read(size)
            if len(data) < size:
                break
            yield numpy.frombuffer(data, dtype=numpy.uint8)
    if decoder.returncode != 0:
        fail(f"ffmpeg could not decode {path}")


def decoded_frames(path, scale=1):
    """Every frame of a video as its RGB pixels, one row of three per pixel."""
    for data in raw_frames(path, "rgb24", FRAME_BYTES * scale * scale):
        yield data.reshape(-1, 3)


class NearestAttribute:
    """For a BT.709 limited-range (Y, Cb, Cr), the attribute whose palette
    colour lies nearest to its RGB; worked out for each value the first time
    it is met, as a video holds few of the 256 x 256 x 256."""

    def __init__(self):
        self.known = numpy.full(1 << 24, 255, dtype=numpy.uint8)

    def __call__(self, luma, blue, red):
        keys = (luma.astype(numpy.int32) << 16) | (blue.astype(numpy.int32) << 8) | red.astype(numpy.int32)
        missing = numpy.unique(keys[self.known[keys] == 255])
        if missing.size:
            y = ((missing >> 16) - 16) * 255 / 219
            cb = (((missing >> 8) & 255) - 128) * 255 / 224
            cr = ((missing & 255) - 128) * 255 / 224
            rgb = numpy.stack([y + 1.5748 * cr, y - 0.1873 * cb - 0.4681 * cr, y + 1.8556 * cb], axis=1)
            rgb = numpy.clip(numpy.rint(rgb), 0, 255)
            self.known[missing] = ((rgb[:, None, :] - PALETTE[None, :, :]) ** 2).sum(axis=2).argmin(axis=1)
        return self.known[keys]


def decoded_yuv_attributes(path, scale):
    """Every frame of a 4:2:0 video of even scale, each source pixel (one luma
    and one chroma sample) mapped to the nearest palette colour."""
    nearest = NearestAttribute()
    width, height = WIDTH * scale, HEIGHT * scale
    for planes in raw_frames(path, "yuv420p", width * height * 3 // 2):
        luma = planes[:width * height].reshape(height, width)[::scale, ::scale]
        chroma = planes[width * height:].reshape(2, height // 2, width // 2)[:, ::scale // 2, ::scale // 2]
        yield nearest(luma, chroma[0], chroma[1]).reshape(-1)


def colour_keys(rgb):
    return (rgb[:, 0].astype(numpy.int32) << 16) | (rgb[:, 1].astype(numpy.int32) << 8) | rgb[:, 2]


# The attribute of each palette colour by its 24-bit RGB; 255 for the rest.
EXACT = numpy.full(1 << 24, 255, dtype=numpy.uint8)
EXACT[colour_keys(PALETTE)] = numpy.arange(16)


def exact_attributes(rgb):
    """Attributes of pixels that are palette colours exactly; fails otherwise."""
    attributes = EXACT[colour_keys(rgb)]
    if (attributes == 255).any():
        fail("a decoded pixel is not a palette colour")
    return attributes


def probe(path, presents, virtual_ns):
    command = ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
               "stream=nb_read_frames,r_frame_rate:format=duration", "-of", "json", path]
    info = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    frames = int(info["streams"][0]["nb_read_frames"])
    rate = info["streams"][0]["r_frame_rate"]
    duration = float(info["format"]["duration"])
    print(f"{path}: {frames} frames at {rate}, {duration:.3f} s")
    if frames != presents:
        fail(f"{frames} frames, want {presents}")
    if rate != "60/1":
        fail(f"rate {rate}, want 60/1")
    if abs(duration - virtual_ns / 1e9) > 1 / 60 + 1e-3:
        fail(f"duration {duration} s, virtual length {virtual_ns / 1e9} s")


def frames_digest(attribute_frames):
    """frames_sha256 of a run: the SHA-256 of one line per frame, the frame's
    own SHA-256 in hex."""
    lines = hashlib.sha256()
    for attributes in attribute_frames:
        lines.update(hashlib.sha256(attributes.tobytes()).hexdigest().encode() + b"\n")
    return lines.hexdigest()


def check_digest(path, got, want):
    print(f"{path}: frames_sha256 {got}")
    if got != want:
        fail(f"frames_sha256 {got}, want {want}")


def mp4_vs_mkv(mp4, mkv, scale, want_digest=None):
    """With want_digest, the MKV's frames_sha256 is checked in the same pass."""
    equal = total = 0
    exact_frames = []

    def compared():
        nonlocal equal, total
        for lossy, rgb in zip(decoded_yuv_attributes(mp4, scale), decoded_frames(mkv)):
            exact = exact_attributes(rgb)
            equal += int((lossy == exact).sum())
            total += WIDTH * HEIGHT
            yield exact

    digest = frames_digest(compared())
    share = equal / total if total else 0
    print(f"{mp4}: {100 * share:.4f} % of {total} pixels give the attribute of {mkv}")
    if share < 0.9995:
        fail("fewer than 99.95 % of the pixels agree")
    if want_digest is not None:
        check_digest(mkv, digest, want_digest)


def share_off(video, mkv, scale):
    """A 4:2:0 video mapped through the palette as mp4_vs_mkv does; an RGB one
    (lossless H.264) compared colour for colour."""
    command = ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=pix_fmt", "-of",
               "csv=p=0", video]
    planar_rgb = subprocess.run(command, check=True, capture_output=True, text=True).stdout.strip() == "gbrp"
    if planar_rgb:
        attributes = (exact_attributes(rgb.reshape(HEIGHT, scale, WIDTH, scale, 3)[:, 0, :, 0, :].reshape(-1, 3))
                      for rgb in decoded_frames(video, scale))
    else:
        attributes = decoded_yuv_attributes(video, scale)
    off = total = 0
    for lossy, rgb in zip(attributes, decoded_frames(mkv)):
        off += int((lossy != exact_attributes(rgb)).sum())
        total += WIDTH * HEIGHT
    print(f"{100 * off / total if total else 100:.4f}")


def present_at(ns, presents):
    """The last present at or before virtual time ns (the first when none)."""
    k = ns * 3 // 50_000_000
    while k + 1 <= presents and (k + 1) * 50_000_000 // 3 <= ns:
        k += 1
    while k >= 1 and k * 50_000_000 // 3 > ns:
        k -= 1
    return min(max(k, 1), presents)


def gif(path, mkv, presents, virtual_ns):
    step_ns = 20_000_000
    steps = -(-virtual_ns // step_ns)
    # Chosen steps: the start, a few inside, and near the end.
    chosen_times = [s * step_ns for s in (0, 500, 1250, 2050, steps - 3)]
    wanted = {present_at(t, presents) for t in chosen_times}
    digests = []
    chosen_presents = {}
    for index, rgb in enumerate(decoded_frames(mkv), start=1):
        attributes = exact_attributes(rgb)
        digests.append(hashlib.sha256(attributes.tobytes()).digest())
        if index in wanted:
            chosen_presents[index] = attributes
    # The pictures at each 1/50 s, runs of equal ones merged.
    run_starts = []
    for step in range(steps):
        digest = digests[present_at(step * step_ns, presents) - 1]
        if not run_starts or digests[present_at(run_starts[-1] * step_ns, presents) - 1] != digest:
            run_starts.append(step)
    if len(run_starts) > 1 and round(virtual_ns / 1e7) - 2 * run_starts[-1] < 2:
        run_starts.pop()  # a last frame too short to show

    image = Image.open(path)
    colours = image.getpalette()[:48]
    want_colours = [int(c) for colour in PALETTE for c in colour]
    if colours != want_colours:
        fail(f"palette {colours}, want {want_colours}")
    delays = []
    pictures = {}
    elapsed = 0
    for number in range(image.n_frames):
        image.seek(number)
        start = elapsed
        elapsed += image.info["duration"]
        for t in chosen_times:
            if start <= t // 1_000_000 < elapsed:
                pictures[t] = exact_attributes(numpy.asarray(image.convert("RGB")).reshape(-1, 3))
        delays.append(image.info["duration"])
    total_ms = sum(delays)
    print(f"{path}: {image.n_frames} frames (want {len(run_starts)}), delays {total_ms} ms "
          f"(virtual {virtual_ns / 1e6:.1f} ms)")
    if image.n_frames != len(run_starts):
        fail("merged frame count differs")
    if abs(total_ms * 1_000_000 - virtual_ns) > 10_000_000:
        fail("delays drift more than 1/100 s from the virtual length")
    for t in chosen_times:
        want = chosen_presents[present_at(t, presents)]
        if t not in pictures or not numpy.array_equal(pictures[t], want):
            fail(f"the picture at {t / 1e9:.3f} s differs from present {present_at(t, presents)}")
    print(f"{path}: pictures at {len(chosen_times)} chosen times match")


def scaled_mkv(scaled, mkv, scale):
    frames = 0
    for big, small in zip(decoded_frames(scaled, scale), decoded_frames(mkv)):
        blocks = big.reshape(HEIGHT, scale, WIDTH, scale, 3)
        if not (blocks == blocks[:, :1, :, :1, :]).all():
            fail(f"frame {frames} of {scaled}: a block of {scale} x {scale} is not one colour")
        if not numpy.array_equal(blocks[:, 0, :, 0, :].reshape(-1, 3), small):
            fail(f"frame {frames} of {scaled} is not the frame of {mkv}")
        frames += 1
    print(f"{scaled}: {frames} frames, each pixel of {mkv} as a block of {scale} x {scale}")
    if frames == 0:
        fail(f"{scaled} has no frames")


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "probe":
        probe(arguments[0], int(arguments[1]), int(arguments[2]))
    elif command == "mp4-vs-mkv":
        mp4_vs_mkv(arguments[0], arguments[1], int(arguments[2]), arguments[3] if len(arguments) > 3 else None)
    elif command == "digest":
        check_digest(arguments[0], frames_digest(exact_attributes(rgb) for rgb in decoded_frames(arguments[0])),
                     arguments[1])
    elif command == "share-off":
        share_off(arguments[0], arguments[1], int(arguments[2]))
    elif command == "scaled-mkv":
        scaled_mkv(arguments[0], arguments[1], int(arguments[2]))
    elif command == "gif":
        gif(arguments[0], arguments[1], int(arguments[2]), int(arguments[3]))
    else:
        fail(f"unknown check {command}")
