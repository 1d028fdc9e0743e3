// Reads the PNG files the checks compare: the native snapshots (4-bit
// palette) and Chromium's screenshots (8-bit RGB or RGBA), non-interlaced.
import { inflateSync } from 'node:zlib';

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, channels, depth, rows: [Uint8Array of samples per row], palette }
export function readPng(bytes) {
  if (!bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
  let at = 8, header = null, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  if (!header || header.interlace !== 0) throw new Error('unsupported PNG layout');
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[header.colour];
  const bitsPerPixel = channels * header.depth;
  const stride = Math.ceil(header.width * bitsPerPixel / 8), step = Math.max(1, bitsPerPixel >> 3);
  const raw = inflateSync(Buffer.concat(data));
  const rows = [];
  let previous = new Uint8Array(stride);
  for (let y = 0; y < header.height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= step ? line[i - step] : 0, up = previous[i], corner = i >= step ? previous[i - step] : 0;
      if (filter === 1) line[i] += left;
      else if (filter === 2) line[i] += up;
      else if (filter === 3) line[i] += (left + up) >> 1;
      else if (filter === 4) line[i] += paeth(left, up, corner);
    }
    rows.push(line);
    previous = line;
  }
  return { ...header, channels, rows, palette };
}

// The attribute (palette index) of every pixel of a palette PNG, row-major.
export function paletteIndices(png) {
  if (png.colour !== 3) throw new Error('not a palette PNG');
  const out = new Uint8Array(png.width * png.height);
  const perByte = 8 / png.depth, mask = (1 << png.depth) - 1;
  for (let y = 0; y < png.height; ++y) {
    for (let x = 0; x < png.width; ++x) {
      const byte = png.rows[y][Math.floor(x / perByte)];
      const shift = 8 - png.depth * (1 + (x % perByte));
      out[y * png.width + x] = (byte >> shift) & mask;
    }
  }
  return out;
}

// [r, g, b] of pixel (x, y) of an 8-bit RGB or RGBA PNG.
export function rgbAt(png, x, y) {
  const row = png.rows[y], i = x * png.channels;
  return [row[i], row[i + 1], row[i + 2]];
}
