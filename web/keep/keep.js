// Saving what the page shows, loaded at the first save: the picture showing
// as a PNG, the same bytes as `vgademo --record NAME.png --from T`, and a
// clip as a GIF of the frames `vgademo --record NAME.gif --from A --to B`
// writes. The program gives the PNG's rows, palette and header as libpng
// hands them to zlib, and the GIF's frames as the native writer plans them
// (web/page/page_door.hpp's PageKept and PageClipView); this module compresses
// and wraps them: zlib's deflate from pako (its bytes are zlib's own), the
// chunks' CRC-32 from crc, the GIF's LZW from gifenc; a WebM, where the
// browser encodes video, through WebCodecs and webm-muxer.
import { deflate } from './vendor/pako.js';
import crc32 from './vendor/crc32.js';
import { GIFEncoder } from './vendor/gifenc.js';

const keptFields = ['header', 'palette', 'rows', 'rowsSize', 'scene', 'hundredths'];
const clipFields = ['state', 'pixels', 'left', 'top', 'width', 'height', 'delay', 'share', 'scene', 'fromHundredths',
  'toHundredths'];
const clipStates = { waiting: 0, frame: 1, done: 2, empty: 3 };
// libpng writes the compressed stream in IDAT chunks of its 8 KiB buffer.
const idatBytes = 8192;

// A file's name: the scene and its times in seconds, which --from and --to
// take back: "vgademo-squares-83.45s.png".
const seconds = (hundredths) => `${(hundredths / 100).toFixed(2)}s`;
const fileName = (scene, times, ending) => ['vgademo', scene, ...times.map(seconds)].filter(Boolean).join('-') + ending;

// One PNG chunk: its length, its name, its data and the CRC of name and data.
function chunk(name, data) {
  const bytes = new Uint8Array(12 + data.length);
  const fields = new DataView(bytes.buffer);
  fields.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) bytes[4 + i] = name.charCodeAt(i);
  bytes.set(data, 8);
  fields.setUint32(8 + data.length, crc32(bytes.subarray(4, 8 + data.length)) >>> 0);
  return bytes;
}

// The PNG of the picture showing and its name, or null before one shows.
export function picturePng(program) {
  const kept = program.record(program.bridge.picture(), keptFields);
  if (!kept) return null;
  const heap = program.bridge.heap();
  // zlib's defaults, as libpng uses them for a picture it does not filter.
  const stream = deflate(heap.subarray(kept.rows, kept.rows + kept.rowsSize), { level: 6 });
  const parts = [Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a),
    chunk('IHDR', heap.slice(kept.header, kept.header + 13)), chunk('PLTE', heap.slice(kept.palette, kept.palette + 48))];
  for (let at = 0; at < stream.length; at += idatBytes) parts.push(chunk('IDAT', stream.subarray(at, at + idatBytes)));
  parts.push(chunk('IEND', new Uint8Array(0)));
  return { blob: new Blob(parts, { type: 'image/png' }), name: fileName(kept.text('scene'), [kept.hundredths], '.png') };
}

export function download({ blob, name }) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The 16 colours as gifenc takes them, from the PNG's palette.
function gifPalette(program) {
  const kept = program.record(program.bridge.picture(), keptFields);
  const colours = program.bridge.heap().slice(kept.palette, kept.palette + 48);
  return Array.from({ length: 16 }, (_, i) => [colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]]);
}

// Plays a clip through the program, a GIF frame per step: `kind` 0 the
// scene play showing, 1 from frame `from` to frame `to`. `take` gets each
// frame (its attributes, rectangle and delay); `progress` the share done;
// `signal` cancels. Resolves to the clip's file name, or null when
// cancelled.
async function playClip(program, { kind, from = 0, to = 0, progress = () => {}, signal = null }, ending, take) {
  const bridge = program.bridge;
  let step = program.record(bridge.clipStart(kind, from, to), clipFields);
  if (!step) throw new Error('no frame shows yet');
  const name = fileName(step.text('scene'), [step.fromHundredths, step.toHundredths], ending);
  const turn = () => new Promise((resolve) => setTimeout(resolve, 0));
  try {
    let since = performance.now();
    for (;;) {
      if (signal && signal.aborted) return null;
      if (step.state === clipStates.empty) throw new Error('no frame lies in that range');
      if (step.state === clipStates.done) break;
      if (step.state === clipStates.frame) {
        const pixels = bridge.heap().slice(step.pixels, step.pixels + step.width * step.height);
        await take({ pixels, left: step.left, top: step.top, width: step.width, height: step.height, delay: step.delay });
      }
      progress(step.share);
      // The page keeps its turns while the clip is made, and the program its
      // slices to produce the frames the clip waits for.
      if (step.state === clipStates.waiting || performance.now() - since > 12) {
        await turn();
        since = performance.now();
      }
      step = program.record(bridge.clipStep(), clipFields);
    }
  } finally {
    bridge.clipStop();
  }
  progress(1);
  return name;
}

// The clip as a GIF: the native GIF's frames, rectangles and delays, its
// LZW codes too (gifenc's sub-blocks are 254 bytes long, GIFLIB's 255).
export async function clipGif(program, options) {
  const palette = gifPalette(program);
  const gif = GIFEncoder();
  let first = true;
  const name = await playClip(program, options, '.gif', (frame) => {
    const at = gif.bytesView().length;
    // As GIFLIB writes it: no transparent colour (its index byte 255), each
    // frame left in place for the next.
    gif.writeFrame(frame.pixels, frame.width, frame.height,
      { palette: first ? palette : null, delay: frame.delay * 10, repeat: 0, colorDepth: 4, dispose: 1,
        transparentIndex: 255 });
    // gifenc puts every frame at the top left; the native GIF stores only
    // the rectangle that changed, at its place.
    if (!first) {
      const bytes = gif.bytesView();
      const descriptor = at + 8;
      bytes[descriptor + 1] = frame.left & 255;
      bytes[descriptor + 2] = frame.left >> 8;
      bytes[descriptor + 3] = frame.top & 255;
      bytes[descriptor + 4] = frame.top >> 8;
    }
    first = false;
  });
  if (name === null) return null;
  gif.finish();
  return { blob: new Blob([gif.bytes()], { type: 'image/gif' }), name };
}

// The video codecs tried for a WebM, the best first, with the muxer's name
// for each.
const videoCodecs = [['vp09.00.10.08', 'V_VP9'], ['vp8', 'V_VP8']];
// Twice the picture's size, as --record gives a .webm by default, so that a
// lossy codec keeps the pixels' edges.
const videoScale = 2;

// The first codec this browser encodes at the video's size, or null.
export async function videoCodec() {
  if (typeof VideoEncoder === 'undefined') return null;
  for (const [codec, muxed] of videoCodecs) {
    const config = { codec, width: 640 * videoScale, height: 480 * videoScale, bitrate: 4_000_000, framerate: 50 };
    try {
      if ((await VideoEncoder.isConfigSupported(config)).supported) return { config, muxed };
    } catch {
      // A codec string this browser does not know.
    }
  }
  return null;
}

// The clip as a WebM, where the browser has a video encoder: the same
// frames, each shown for its delay, encoded by the browser (WebCodecs) and
// muxed by webm-muxer.
export async function clipWebm(program, options) {
  const codec = await videoCodec();
  if (!codec) throw new Error('this browser cannot encode video');
  const { Muxer, ArrayBufferTarget } = await import('./vendor/webm-muxer.js');
  const { width, height } = codec.config;
  const muxer = new Muxer({ target: new ArrayBufferTarget(), video: { codec: codec.muxed, width, height },
    firstTimestampBehavior: 'offset' });
  let failure = null;
  const encoder = new VideoEncoder({
    output: (chunk, meta) => muxer.addVideoChunk(chunk, meta),
    error: (error) => { failure = error; },
  });
  encoder.configure(codec.config);
  const palette = gifPalette(program);
  const rgba = new Uint32Array(640 * 480);
  const colours = new Uint32Array(palette.map(([r, g, b]) => (255 << 24 | b << 16 | g << 8 | r) >>> 0));
  const picture = new OffscreenCanvas(640, 480), video = new OffscreenCanvas(width, height);
  const drawn = picture.getContext('2d'), scaled = video.getContext('2d');
  scaled.imageSmoothingEnabled = false;
  let at = 0, count = 0;
  let name;
  try {
    name = await playClip(program, options, '.webm', async (frame) => {
      if (failure) throw failure;
      for (let y = 0; y < frame.height; ++y) {
        for (let x = 0; x < frame.width; ++x) {
          rgba[(frame.top + y) * 640 + frame.left + x] = colours[frame.pixels[y * frame.width + x]];
        }
      }
      drawn.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), 640, 480), 0, 0);
      scaled.drawImage(picture, 0, 0, width, height);
      const duration = frame.delay * 10_000;  // microseconds
      const shown = new VideoFrame(video, { timestamp: at, duration });
      encoder.encode(shown, { keyFrame: count % 100 === 0 });
      shown.close();
      at += duration;
      count += 1;
      // The encoder's queue stays short: it holds whole pictures.
      while (encoder.encodeQueueSize > 4) await new Promise((resolve) => encoder.addEventListener('dequeue', resolve, { once: true }));
    });
    if (name !== null) await encoder.flush();
  } finally {
    if (encoder.state !== 'closed') encoder.close();
  }
  if (name === null) return null;
  if (failure) throw failure;
  muxer.finalize();
  return { blob: new Blob([muxer.target.buffer], { type: 'video/webm' }), name };
}
