// The fast test mode (?fast=1): the fast program (fast_main.cpp) plays the
// path straight through as fast as the browser can, and at the end the
// run's stats, the JSON of --stats-json, are the text of the page's
// <pre id="stats">. Only that address loads this module and its program.
//
// The frames' digests are taken by workers (replay_worker.js), each on a
// thread of its own and each with an instance of the program of its own.
// The program copies no frame: its drawing log comes here a chunk at a time
// and goes out in batches of chunks along a chain of the workers. So the log
// is copied once out of the program's memory, into buffers used again (a
// fresh buffer costs far more than the copy, in its first writes), and no
// message is cloned.
import { Picture } from '../page/canvas.js';
import { hexText } from './hex.js';

const width = 640, height = 480;
const commandBytes = 16;
// The stats' text of the frames: a line per presented frame, its digest
// in hex and a line feed; every line is as long as any other, so the digest
// of the frames from..to is that of one stretch of it.
const lineBytes = 65;
const batchBytes = 1 << 18;
const here = new URL('.', import.meta.url);

async function sha256Hex(bytes) {
  return hexText(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)));
}
const framesDigest = (text, from, to) => sha256Hex(text.subarray(from * lineBytes, to * lineBytes));

// A worker's start needs a few turns of the page's thread, which would wait
// for the program's: while any is starting, the run gives its turns more
// often.
const workersStarting = new Set();
const fastTurnNs = () => (workersStarting.size > 0 ? 4e6 : 50e6);
const workerCount = () => Math.max(1, Math.min(10, (navigator.hardwareConcurrency || 2) - 1));

function startReplays(heap) {
  const workers = [];
  const count = workerCount();
  const finished = [];
  const pool = [];
  let failure = null;
  let onFailure = (message) => { failure = failure || message; };
  const fail = (message) => onFailure(message);
  let previous = null;
  for (let number = 0; number < count; ++number) {
    const worker = new Worker(new URL('replay_worker.js', here), { type: 'module' });
    workersStarting.add(worker);
    worker.onerror = (event) => {
      workersStarting.delete(worker);
      fail(event.message || 'a worker could not start');
    };
    worker.onmessage = ({ data }) => {
      if (data.ready) workersStarting.delete(worker);
      else if (data.error) fail(data.error);
      else if (data.returned) pool.push(data.returned);
      else finished[number](data);
    };
    // Each worker hears from the one before it (the first from here) and
    // passes on to the one after it.
    const link = number + 1 < count ? new MessageChannel() : null;
    const next = link && link.port1;
    worker.postMessage({ start: true, url: new URL('vgademo-fast.wasm', here).href, frameSize: width * height,
      lineBytes, number, workers: count, previous, next }, [previous, next].filter((port) => port));
    previous = link && link.port2;
    workers.push(worker);
  }
  const fresh = () => new Uint8Array(pool.pop() || new ArrayBuffer(batchBytes));
  let bytes = fresh(), used = 0, counts = [], texts = [];
  const send = () => {
    if (counts.length === 0) return;
    workers[0].postMessage({ counts, bytes: bytes.buffer, texts }, [bytes.buffer]);
    bytes = fresh();
    used = 0;
    counts = [];
    texts = [];
  };
  return {
    // From now on failures go to `report`, the one before now too.
    reportTo(report) {
      onFailure = report;
      if (failure) report(failure);
    },
    chunk(pointer, count, text, textSize) {
      const size = count * commandBytes;
      if (used + size > batchBytes) send();
      bytes.set(heap().subarray(pointer, pointer + size), used);
      used += size;
      counts.push(count);
      texts.push(textSize > 0 ? heap().slice(text, text + textSize).buffer : null);
    },
    // The text of the stats' lines, one per present: `frames` holds the
    // hashed frame each present shows.
    async finish(frames, hashed) {
      send();
      const results = Promise.all(workers.map((worker, number) => new Promise((resolve) => {
        finished[number] = resolve;
      })));
      workers[0].postMessage({ end: true });
      const byFrame = new Uint8Array(hashed * lineBytes);
      for (const result of await results) {
        result.frames.forEach((frame, i) => {
          byFrame.set(result.lines.subarray(i * lineBytes, (i + 1) * lineBytes), frame * lineBytes);
        });
      }
      for (const worker of workers) worker.terminate();
      const text = new Uint8Array(frames.length * lineBytes);
      frames.forEach((frame, present) => {
        text.set(byFrame.subarray(frame * lineBytes, (frame + 1) * lineBytes), present * lineBytes);
      });
      return text;
    },
  };
}

export function start(fail) {
  // The test mode shows the picture at its own size in the middle of the
  // stage: its checks read the canvas, not the player's fit.
  const picture = new Picture(document.getElementById('screen'), document.getElementById('stage'), (width, height) => {
    picture.follow({ pictureX: Math.max(0, Math.floor((width - 640) / 2)), pictureY: Math.max(0, Math.floor((height - 480) / 2)),
      pictureWidth: 640, pictureHeight: 480, whole: 1 });
  });
  picture.measure();
  const heap = () => page.program.heap();
  let origin = performance.now();
  const nowNs = () => (performance.now() - origin) * 1e6;
  // A turn of the event loop without the clamping of nested timeouts.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()();
  const nextTurn = () => new Promise((resolve) => { turns.push(resolve); channel.port2.postMessage(0); });
  const paint = () => {
    picture.paint();
    requestAnimationFrame(paint);
  };

  // The workers start before the program loads, so that they are made and
  // their program compiled while the page's own compiles; the program takes
  // them when its run starts, and a failure to start them is told then.
  let replays = null, replaysFailure = null;
  try {
    replays = startReplays(heap);
  } catch (error) {
    replaysFailure = String(error && error.message || error);
  }

  const stats = {
    failed: false,
    start(frameSize) {
      const failed = (message) => {
        if (this.failed) return;
        this.failed = true;
        fail(`vgademo: the frames could not be hashed: ${message}`);
      };
      if (frameSize !== width * height) {
        failed(`frames of ${frameSize} pixels, not ${width * height}`);
        return 0;
      }
      if (!replays) {
        failed(replaysFailure);
        return 0;
      }
      replays.reportTo(failed);
      return 1;
    },
    chunk(pointer, count, text, textSize) { replays.chunk(pointer, count, text, textSize); },
    // `frames`: per present, the hashed frame it shows; `playEnds`: per
    // play, the presents up to its end. Gives the hex SHA-256 over each
    // play's frames, then over all of them.
    async digests(frames, hashed, playEnds) {
      // When the program ended, on the page's clock: the rest is waiting
      // for the last digests.
      document.body.dataset.programEndedMs = performance.now().toFixed(0);
      console.info(`vgademo: ${frames.length} frames presented, ${hashed} of them hashed, the others repeats`);
      const text = await replays.finish(frames, hashed);
      const digests = [];
      let from = 0;
      for (const to of playEnds) {
        digests.push(framesDigest(text, from, to));
        from = to;
      }
      digests.push(framesDigest(text, 0, frames.length));
      return Promise.all(digests);
    },
    // The stats' JSON, as the program wrote it.
    show(text) {
      document.getElementById('stats').textContent = text;
      // How long the page took, from its start, to the stats.
      const ms = performance.now().toFixed(0);
      document.body.dataset.statsMs = ms;
      console.info(`vgademo: the stats are ready, ${ms} ms from the page's start`);
    },
  };

  const page = {
    stats,
    fail,
    fastTurnNs,
    nowNs,
    // The run's clock counts from the moment the demo takes the screen.
    open() { origin = performance.now(); },
    show(pointer) { picture.take(heap().subarray(pointer, pointer + width * height * 4)); },
    async sleepNs(ns) {
      const ms = ns / 1e6;
      await (ms >= 1 ? new Promise((resolve) => setTimeout(resolve, ms)) : nextTurn());
    },
    nextKey: () => -1,  // the fast run's keys are the address's ?press=
    // The body's data-plays lists the scene plays that have ended, data-ended
    // the exit status once the demo is over.
    playEnded(name) {
      const body = document.body;
      body.dataset.plays = body.dataset.plays ? body.dataset.plays + ' ' + name : name;
    },
    ended(status) { document.body.dataset.ended = String(status); },
  };
  window.vgaPage = page;
  requestAnimationFrame(paint);
  const script = document.createElement('script');
  script.src = new URL('vgademo-fast.js', here).href;
  script.onerror = () => fail('vgademo: the fast test mode\'s program could not be loaded');
  document.body.append(script);
}
