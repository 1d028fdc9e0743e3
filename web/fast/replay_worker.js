// A worker of the fast test mode: an instance of the fast program of its
// own (web_replay.cpp) that draws batches of the drawing log again and
// hashes its own share of the frames. Batches come along a chain of the
// workers: each keeps a copy of a batch and passes it on at once, the last
// one back to the page to be filled again.
import { writeHex } from './hex.js';

// The program's imports are the page's, which what a worker calls never
// reaches, but for more memory.
async function instantiate(url) {
  const module = await WebAssembly.compileStreaming(fetch(url));
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') throw new Error('the program imports a ' + kind + ', ' + from + '.' + name);
    imports[from] = imports[from] || {};
    imports[from][name] = () => { throw new Error('the worker called the page, ' + from + '.' + name); };
  }
  let memory;
  imports.env = imports.env || {};
  imports.env.emscripten_resize_heap = (size) => {
    try {
      memory.grow(Math.ceil((size - memory.buffer.byteLength) / 65536));
      return 1;
    } catch (error) {
      return 0;
    }
  };
  const program = (await WebAssembly.instantiate(module, imports)).exports;
  memory = program.memory;
  program.__wasm_call_ctors();
  return program;
}

const commandBytes = 16;
let program, memory, surface, commands, frameSize, lineBytes, next = null, kept = null;
const mine = [];  // [frame, digest] for the frames this worker hashes

async function start(data) {
  frameSize = data.frameSize;
  lineBytes = data.lineBytes;
  next = data.next;
  program = await instantiate(data.url);
  memory = program.memory;
  program.vga_replay_take(data.number, data.workers);
  surface = program.vga_replay_surface();
  commands = program.vga_replay_commands();
  postMessage({ ready: true });
}

function replay(counts, all, texts) {
  let at = 0;
  counts.forEach((count, i) => {
    const heap = new Uint8Array(memory.buffer);
    heap.set(all.subarray(at, at + count * commandBytes), commands);
    at += count * commandBytes;
    if (texts[i]) heap.set(new Uint8Array(texts[i]), program.vga_replay_text(texts[i].byteLength));
    program.vga_replay_start(count);
    for (let frame = program.vga_replay_to_frame(); frame >= 0; frame = program.vga_replay_to_frame())
      mine.push([frame, crypto.subtle.digest('SHA-256', new Uint8Array(memory.buffer, surface, frameSize))]);
  });
}

// Each frame's line of the stats' text: its digest in hex and a line feed.
async function finish() {
  const digests = await Promise.all(mine.map(([, digest]) => digest));
  const lines = new Uint8Array(digests.length * lineBytes);
  digests.forEach((digest, i) => {
    lines[writeHex(new Uint8Array(digest), lines, i * lineBytes)] = 10;
  });
  postMessage({ frames: mine.map(([frame]) => frame), lines }, [lines.buffer]);
}

function take(data) {
  if (data.end) {
    if (next) next.postMessage(data);
    return finish();
  }
  const size = data.counts.reduce((sum, count) => sum + count * commandBytes, 0);
  if (!kept || kept.byteLength < size) kept = new Uint8Array(data.bytes.byteLength);
  kept.set(new Uint8Array(data.bytes, 0, size));
  const texts = data.texts;
  if (next) next.postMessage(data, [data.bytes]);
  else postMessage({ returned: data.bytes }, [data.bytes]);
  replay(data.counts, kept, texts);
}

// One message at a time, in order, the start's included.
let queue = Promise.resolve();
const enqueue = (work) => {
  queue = queue.then(work).catch((error) => postMessage({ error: String(error && error.message || error) }));
};
onmessage = ({ data }) => {
  if (!data.start) return enqueue(() => take(data));
  enqueue(() => start(data));
  if (data.previous) data.previous.onmessage = (event) => enqueue(() => take(event.data));
};
