// The page side of the web edition: the canvas and its scale, fullscreen,
// the keys, the pace clock, and the frame digests of the fast test mode.
// Loaded ahead of the compiled program, which calls into vgaPage.
// A page opened from a file cannot load its program (browsers do not fetch
// files for a page); it says what to do instead of failing in the console.
if (location.protocol === 'file:') {
  Module['instantiateWasm'] = () => ({});
  const status = document.getElementById('status');
  status.textContent = 'vgademo: this page cannot play from a file: open it through a web server, ' +
    'for example ./web.sh, and go to the address it gives';
  status.hidden = false;
}

var vgaPage = (function () {
  'use strict';
  const width = 640, height = 480;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(width, height);
  let dirty = false;
  let fast = false;

  // Whole device pixels per picture pixel, as many as fit in the stage, so
  // the picture stays sharp. Below 1 it shrinks to fit, smoothed, so its
  // text stays readable: the picture goes through a canvas of the shown
  // size, which the browser fills from the whole picture.
  const stage = document.getElementById('stage') || document.body;
  const source = document.createElement('canvas');
  source.width = width;
  source.height = height;
  const sourceContext = source.getContext('2d', { alpha: false });
  let smooth = false;
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = stage.clientWidth || window.innerWidth, roomHeight = stage.clientHeight || window.innerHeight;
    const room = Math.min(roomWidth * ratio / width, roomHeight * ratio / height);
    const factor = room >= 1 ? Math.floor(room) : room;
    const cssWidth = width * factor / ratio, cssHeight = height * factor / ratio;
    smooth = factor < 1;
    const canvasWidth = smooth ? Math.max(1, Math.round(width * factor)) : width;
    const canvasHeight = smooth ? Math.max(1, Math.round(height * factor)) : height;
    if (canvas.width !== canvasWidth || canvas.height !== canvasHeight) {
      canvas.width = canvasWidth;
      canvas.height = canvasHeight;
    }
    canvas.classList.toggle('smooth', smooth);
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.style.left = Math.floor((roomWidth - cssWidth) / 2) + 'px';
    canvas.style.top = Math.floor((roomHeight - cssHeight) / 2) + 'px';
    dirty = true;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // The picture goes to the canvas at the browser's animation frames.
  function paint() {
    if (dirty) {
      if (smooth) {
        sourceContext.putImageData(image, 0, 0);
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = 'high';
        context.drawImage(source, 0, 0, canvas.width, canvas.height);
      } else {
        context.putImageData(image, 0, 0);
      }
      dirty = false;
    }
    requestAnimationFrame(paint);
  }

  // The pace clock stands still while the tab is hidden, so the demo goes
  // on where it was when the tab comes back instead of racing to catch up.
  let origin = performance.now();
  let hiddenAt = document.hidden ? origin : null;
  let shown = null;
  document.addEventListener('visibilitychange', () => {
    const now = performance.now();
    if (document.hidden) {
      if (hiddenAt === null) hiddenAt = now;
    } else {
      if (hiddenAt !== null) origin += now - hiddenAt;
      hiddenAt = null;
      if (shown) shown();
      shown = null;
    }
  });
  function untilShown() {
    return !document.hidden || fast ? Promise.resolve() : new Promise((resolve) => { shown = resolve; });
  }

  // A turn of the event loop without the clamping of nested timeouts.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()();
  function nextTurn() {
    return new Promise((resolve) => { turns.push(resolve); channel.port2.postMessage(0); });
  }

  // Keys wait here until the program polls; as many as its queue holds.
  const keys = [];
  const queueCapacity = 15;
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.altKey && !event.ctrlKey) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (event.isComposing || event.metaKey) return;
    const flags = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0);
    if (player.ready) {
      press(event.key, flags);
    } else if (keys.length < queueCapacity) {
      keys.push({ key: event.key, flags });
    }
    // The browser keeps its own shortcuts (Ctrl+..., F1 to F12).
    if (!event.ctrlKey && !/^F\d+$/.test(event.key)) event.preventDefault();
  });

  window.addEventListener('resize', fit);
  // The title and help stay out of the fullscreen view.
  document.addEventListener('fullscreenchange', () => {
    document.body.classList.toggle('fullscreen', document.fullscreenElement !== null);
    fit();
  });
  fit();
  // The first picture: the graphics mode's black screen, at once.
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  if (typeof ResizeObserver !== 'undefined') new ResizeObserver(fit).observe(stage);
  requestAnimationFrame(paint);

  const hexOfByte = Array.from({ length: 256 }, (_, byte) => byte.toString(16).padStart(2, '0'));
  function hex(buffer) {
    let text = '';
    for (const byte of buffer instanceof Uint8Array ? buffer : new Uint8Array(buffer)) text += hexOfByte[byte];
    return text;
  }
  async function sha256Hex(bytes) {
    return hex(await crypto.subtle.digest('SHA-256', bytes));
  }
  // The figures' text of the frames: a line per presented frame, its digest
  // in hex and a line feed; every line is as long as any other, so the
  // digest of the frames from..to is that of one stretch of it.
  const lineBytes = 65;
  function framesDigest(text, from, to) {
    return sha256Hex(text.subarray(from * lineBytes, to * lineBytes));
  }
  // JSON with every object's keys in order, as --stats-json writes it.
  function sortedKeys(value) {
    if (Array.isArray(value)) return value.map(sortedKeys);
    if (value && typeof value === 'object') {
      const sorted = {};
      for (const key of Object.keys(value).sort()) sorted[key] = sortedKeys(value[key]);
      return sorted;
    }
    return value;
  }

  // The frames' digests are taken by workers, each on a thread of its own
  // and each with an instance of the program of its own (web_replay.cpp).
  // The program copies no frame: its drawing log comes here a chunk at a
  // time and goes out in batches of chunks along a chain of the workers.
  // Each worker keeps a copy of a batch and passes it on at once, the last
  // one back here to be filled again; then it draws the batch again and
  // hashes its own share of the frames. So the log is copied once out of
  // the program's memory, into buffers used again (a fresh buffer costs far
  // more than the copy, in its first writes), and no message is cloned.
  const programUrl = document.currentScript ? document.currentScript.src : location.href;
  // A worker's start needs a few turns of the page's thread, which would
  // wait for the program's: while any is starting, the fast run gives its
  // turns more often.
  const workersStarting = new Set();
  function startingWorker(url) {
    const worker = new Worker(url);
    workersStarting.add(worker);
    worker.addEventListener('error', () => workersStarting.delete(worker));
    return worker;
  }
  const fastTurnNs = () => (workersStarting.size > 0 ? 4e6 : 50e6);
  const workerCount = () => Math.max(1, Math.min(10, (navigator.hardwareConcurrency || 2) - 1));
  // A worker's own instance of the program. Its imports are the page's,
  // which what the workers call never reaches, but for more memory.
  const instantiateSource = `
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
    }`;
  const replaySource = `'use strict';
    ${instantiateSource}
    let program, memory, surface, commands, frameSize, next = null, kept = null;
    const mine = [];  // [frame, digest] for the frames this worker hashes
    async function start(data) {
      frameSize = data.frameSize;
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
        heap.set(all.subarray(at, at + count * 16), commands);
        at += count * 16;
        if (texts[i]) heap.set(new Uint8Array(texts[i]), program.vga_replay_text(texts[i].byteLength));
        program.vga_replay_start(count);
        for (let frame = program.vga_replay_to_frame(); frame >= 0; frame = program.vga_replay_to_frame())
          mine.push([frame, crypto.subtle.digest('SHA-256', new Uint8Array(memory.buffer, surface, frameSize))]);
      });
    }
    // Each frame's line of the figures' text: its digest in hex and a line feed.
    const hexDigits = new TextEncoder().encode('0123456789abcdef');
    async function finish() {
      const digests = await Promise.all(mine.map(([, digest]) => digest));
      const lines = new Uint8Array(digests.length * ${lineBytes});
      digests.forEach((digest, i) => {
        let at = i * ${lineBytes};
        for (const byte of new Uint8Array(digest)) {
          lines[at++] = hexDigits[byte >> 4];
          lines[at++] = hexDigits[byte & 15];
        }
        lines[at] = 10;
      });
      postMessage({ frames: mine.map(([frame]) => frame), lines }, [lines.buffer]);
    }
    function take(data) {
      if (data.end) {
        if (next) next.postMessage(data);
        return finish();
      }
      const size = data.counts.reduce((sum, count) => sum + count * 16, 0);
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
    };`;
  // The workers start with the page's script when its address asks for the
  // fast test mode, so that they are made and their module compiled while
  // the page's own compiles; the program takes them when its run starts.
  // A failure to start them is told then, by whoever takes them.
  function startReplays() {
    const url = URL.createObjectURL(new Blob([replaySource], { type: 'text/javascript' }));
    const workers = [];
    const count = workerCount();
    const wasm = new URL('vgademo.wasm', programUrl).href;
    const finished = [];
    const pool = [];
    let failure = null;
    let onFailure = (message) => { failure = failure || message; };
    const fail = (message) => onFailure(message);
    let previous = null;
    for (let number = 0; number < count; ++number) {
      const worker = startingWorker(url);
      worker.onerror = (event) => fail(event.message || 'a worker could not start');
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
      worker.postMessage({ start: true, url: wasm, frameSize: width * height, number, workers: count, previous, next },
        [previous, next].filter((port) => port));
      previous = link && link.port2;
      workers.push(worker);
    }
    URL.revokeObjectURL(url);
    const batchBytes = 1 << 18;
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
        const size = count * 16;
        if (used + size > batchBytes) send();
        bytes.set(HEAPU8.subarray(pointer, pointer + size), used);
        used += size;
        counts.push(count);
        texts.push(textSize > 0 ? HEAPU8.slice(text, text + textSize).buffer : null);
      },
      // The text of the figures' lines, one per present: `frames` holds the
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

  // Scene formulas computed ahead (web_computed_ahead.cpp), by workers beside
  // those that hash, on cores that would otherwise stand idle: each computes
  // its share of every frame of the looping curves and then of every lap of
  // the banner's knot, in order, from the page's start, and the program
  // takes each piece whole from here. Kind 0 is the curves' frames (from
  // 1), kind 1 the knot's laps (from 0).
  const aheadCount = () => Math.max(0, Math.min(4, (navigator.hardwareConcurrency || 2) - 1 - workerCount()));
  const aheadSource = `'use strict';
    ${instantiateSource}
    onmessage = async ({ data }) => {
      try {
        const program = await instantiate(data.url);
        postMessage({ ready: true });
        // A worker's share of a piece: runs of it, in turn with the others.
        const share = (total, runsEach) => {
          const size = Math.ceil(total / (data.workers * runsEach)), runs = [];
          for (let first = data.number * size; first < total; first += data.workers * size)
            runs.push([first, Math.min(size, total - first)]);
          return runs;
        };
        const send = (kind, piece, runs, bytesEach, compute) => {
          const parts = runs.map(([first, count]) => {
            const pointer = compute(first, count);
            if (!pointer) throw new Error('nothing computed for piece ' + piece + ' of kind ' + kind);
            return { at: first * bytesEach, bytes: new Uint8Array(program.memory.buffer, pointer, count * bytesEach).slice() };
          });
          postMessage({ kind, piece, parts }, parts.map((part) => part.bytes.buffer));
        };
        const curveRuns = share(program.vga_curve_passes(), 4);
        for (let frame = 1; frame <= program.vga_curve_frames(); ++frame)
          send(0, frame, curveRuns, 24, (first, count) => program.vga_curve_segments(frame, first, count));
        const perLap = program.vga_knot_chords_per_lap(), chordRuns = share(perLap, 2);
        for (let lap = 0; lap < program.vga_knot_laps(); ++lap)
          send(1, lap, chordRuns, 16, (first, count) => program.vga_knot_chords(lap * perLap + first, count));
      } catch (error) {
        postMessage({ error: String(error && error.message || error) });
      }
    };`;
  function startComputedAhead() {
    const count = aheadCount();
    if (count === 0) return null;
    const url = URL.createObjectURL(new Blob([aheadSource], { type: 'text/javascript' }));
    const wasm = new URL('vgademo.wasm', programUrl).href;
    // Per piece, the parts from each worker so far, and who waits for them.
    const pieces = new Map();
    const pieceOf = (kind, piece) => {
      const key = kind + ':' + piece;
      if (!pieces.has(key)) pieces.set(key, { parts: [], workers: 0, ready: null });
      return pieces.get(key);
    };
    let failure = null;
    const workers = [];
    const fail = (message) => {
      if (failure) return;
      failure = message;
      for (const piece of pieces.values()) if (piece.ready) piece.ready();
    };
    for (let number = 0; number < count; ++number) {
      const worker = startingWorker(url);
      worker.onerror = (event) => fail(event.message || 'a worker could not start');
      worker.onmessage = ({ data }) => {
        if (data.ready) return workersStarting.delete(worker);
        if (data.error) return fail(data.error);
        const piece = pieceOf(data.kind, data.piece);
        piece.parts.push(...data.parts);
        if (++piece.workers === count && piece.ready) piece.ready();
      };
      worker.postMessage({ url: wasm, number, workers: count });
      workers.push(worker);
    }
    URL.revokeObjectURL(url);
    return {
      // The piece written at `pointer`, `bytes` of it: true once the
      // workers have made all of it, false if they failed.
      async take(kind, number, pointer, bytes) {
        const piece = pieceOf(kind, number);
        if (!failure && piece.workers < count) await new Promise((resolve) => { piece.ready = resolve; });
        const made = piece.parts.reduce((sum, part) => sum + part.bytes.byteLength, 0);
        if (failure || made !== bytes) {
          console.info(`vgademo: piece ${number} of kind ${kind} was computed on the page: ` +
            (failure || `the workers made ${made} bytes of it, not ${bytes}`));
          return false;
        }
        for (const part of piece.parts) HEAPU8.set(part.bytes, pointer + part.at);
        pieces.delete(kind + ':' + number);
        return true;
      },
      stop() { for (const worker of workers) worker.terminate(); },
    };
  }

  const figures = {
    replays: null,
    ahead: null,       // the workers that compute ahead, if started with the page
    aheadTaken: 0,
    playEnds: [],    // per ended play, the presents up to its end
    plays: [],
    failed: false,
    start(frameSize) {
      const failed = (message) => {
        if (this.failed) return;
        this.failed = true;
        vgaPage.fail(`vgademo: the frames could not be hashed: ${message}`);
      };
      if (frameSize !== width * height) {
        failed(`frames of ${frameSize} pixels, not ${width * height}`);
        return 0;
      }
      try {
        this.replays = this.replays || startReplays();
        this.replays.reportTo(failed);
        return 1;
      } catch (error) {
        failed(String(error && error.message || error));
        return 0;
      }
    },
    chunk(pointer, count, text, textSize) { this.replays.chunk(pointer, count, text, textSize); },
    async computedAhead(kind, piece, pointer, bytes) {
      if (!this.ahead || !(await this.ahead.take(kind, piece, pointer, bytes))) return 0;
      document.body.dataset.computedAhead = String(++this.aheadTaken);
      return 1;
    },
    play(json, presents) {
      this.plays.push(JSON.parse(json));
      this.playEnds.push(presents);
    },
    // `frames`: per present, the hashed frame it shows.
    async finish(json, frames, hashed) {
      // When the program ended, on the page's clock: the rest is waiting
      // for the last digests.
      document.body.dataset.programEndedMs = performance.now().toFixed(0);
      console.info(`vgademo: ${frames.length} frames presented, ${hashed} of them hashed, the others repeats`);
      const text = await this.replays.finish(frames, hashed);
      if (this.ahead) this.ahead.stop();
      const run = JSON.parse(json);
      delete run.name;
      run.scenes = [];
      let from = 0;
      this.plays.forEach((figures, i) => {
        const to = this.playEnds[i];
        figures.frames_sha256 = framesDigest(text, from, to);
        run.scenes.push(figures);
        from = to;
      });
      for (const play of run.scenes) play.frames_sha256 = await play.frames_sha256;
      run.frames_sha256 = await framesDigest(text, 0, frames.length);
      const element = document.getElementById('figures');
      element.textContent = JSON.stringify(sortedKeys(run), null, 2) + '\n';
      // How long the page took, from its start, to the figures.
      const ms = performance.now().toFixed(0);
      document.body.dataset.figuresMs = ms;
      console.info(`vgademo: the figures are ready, ${ms} ms from the page's start`);
    },
  };

  // Workers that cannot start to compute ahead leave it all to the page.
  function startComputedAheadSafely() {
    try {
      return startComputedAhead();
    } catch (error) {
      console.info(`vgademo: the scenes are computed on the page: ${error && error.message || error}`);
      return null;
    }
  }

  // The program reads the address itself; a fast test run is seen here
  // only to start its workers early. Should they fail to start, the
  // program's own start tries again and tells why.
  const fastAsked = new URLSearchParams(location.search).get('fast');
  if (location.protocol !== 'file:' && (fastAsked === '1' || fastAsked === '') && typeof crypto !== 'undefined' && crypto.subtle) {
    try {
      figures.replays = startReplays();
    } catch (error) {
      // figures.start tries again, and tells why
    }
    figures.ahead = startComputedAheadSafely();
  }

  // The paced page's player. The program produces the path ahead of the
  // pace, in slices between the page's frames; at every animation frame the
  // player shows the produced frame that the pace clock has reached. The
  // pace clock moves at the chosen speed and stands still while paused, while
  // the tab is hidden and while the frame it reached is not produced yet.
  const listeners = [];
  function emit(name, ...args) {
    for (const listener of listeners) if (listener[name]) listener[name](...args);
  }
  const player = {
    ready: false, paused: false, speed: 1, loop: false,
    playhead: 0, last: 0, shown: -1, startFrame: 1, stopFrame: 0,
    plays: [], playsJson: '', lastFrame: 0, produced: 0, playIndex: -1, ended: false, rangeKnown: false,
  };
  function playsBegun() {
    const json = UTF8ToString(_vga_plays());
    if (json !== player.playsJson) {
      player.playsJson = json;
      player.plays = JSON.parse(json).map((p) => ({ name: p.name, index: p.frame, ns: p.ns }));
      return true;
    }
    return false;
  }
  function endFrame() { return player.stopFrame || player.lastFrame; }
  function playOf(frame) {
    let at = -1;
    player.plays.forEach((p, i) => { if (p.index <= frame) at = i; });
    return at;
  }
  function showFrame(frame) {
    const pointer = _vga_frame(frame);
    if (!pointer) return false;
    image.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
    dirty = true;
    const play = playOf(frame);
    if (play !== player.playIndex) {
      // A play ends for the viewer when the next one shows after it.
      if (play === player.playIndex + 1 && player.playIndex >= 0 && frame > player.shown) {
        vgaPage.playEnded(player.plays[player.playIndex].name);
      }
      player.playIndex = play;
      if (play >= 0) emit('scene', player.plays[play].name);
    }
    player.shown = frame;
    emit('frame', frame, _vga_present_time(frame));
    return true;
  }
  function tick(now) {
    if (!player.ready) return;
    if (!player.rangeKnown) {
      // The address's range waits for the path to be produced as far as it names.
      const range = _vga_range();
      if (range === 0) return;
      player.rangeKnown = true;
      if (range < 0) {
        player.ready = false;
        vgaPage.fail('vgademo: ' + UTF8ToString(_vga_range_error()));
        return;
      }
      player.startFrame = _vga_range_first();
      player.stopFrame = _vga_range_last();
      player.last = now;
      const opening = _vga_range_open();
      seek(opening);
      document.body.dataset.openedAt = String(opening);
      return;
    }
    const produced = _vga_produced(), lastFrame = _vga_last_frame();
    const grew = playsBegun() || lastFrame !== player.lastFrame ||
      (!lastFrame && Math.floor(produced / 60) !== Math.floor(player.produced / 60));
    player.produced = produced;
    player.lastFrame = lastFrame;
    if (grew) {
      const frames = (endFrame() || produced) + 1;
      emit('timeline', frames, _vga_present_time(frames - 1), player.plays);
    }
    if (!player.paused && hiddenAt === null && !player.ended) {
      player.playhead += (now - player.last) * 1e6 * player.speed;
    }
    player.last = now;
    let frame = _vga_frame_at_time(player.playhead);
    const end = endFrame();
    if (end && frame >= end) frame = end;
    if (frame > produced) {
      frame = produced;  // waits for the producer
      player.playhead = _vga_present_time(frame);
    }
    if (frame !== player.shown && frame >= 1) showFrame(frame);
    if (end && player.shown === end && !player.ended && !player.paused) {
      if (player.loop) {
        seek(player.startFrame);
      } else {
        player.ended = true;
        if (player.playIndex >= 0) vgaPage.playEnded(player.plays[player.playIndex].name);
        document.body.dataset.ended = '0';
        emit('ended');
      }
    }
  }
  function seek(frame) {
    const end = endFrame();
    frame = Math.max(1, Math.round(frame));
    if (end) frame = Math.min(frame, end);
    _vga_seek(frame);
    player.playhead = _vga_present_time(frame);
    player.ended = false;
    delete document.body.dataset.ended;
    player.playIndex = playOf(frame);
    if (player.playIndex >= 0) emit('scene', player.plays[player.playIndex].name);
    showFrame(frame);
  }
  function setPaused(paused) {
    if (player.paused === paused) return;
    player.paused = paused;
    document.body.dataset.paused = paused ? '1' : '0';
    emit('paused', paused);
  }
  // A key of the demo's, typed while the frame shown is on the screen.
  function press(key, flags) {
    if (!player.ready) return;
    const saved = stackSave();
    const buffer = stackAlloc(64);
    stringToUTF8(key, buffer, 64);
    _vga_press(buffer, flags, Math.max(player.shown, 1));
    stackRestore(saved);
  }
  function animate(now) {
    tick(now);
    requestAnimationFrame(animate);
  }

  return {
    figures,
    toggleFullscreen,
    listen(listener) { listeners.push(listener); },
    pause(paused) { setPaused(paused); },
    seek(frame) { if (player.ready) seek(frame); },
    setSpeed(speed) { player.speed = speed; },
    setLoop(loop) { player.loop = loop; },
    speed() { return player.speed; },
    looping() { return player.loop; },
    frame() { return player.shown; },
    // The program is ready to play the path: it opens at `startFrame`
    // (?t=, ?from=), stops at `stopFrame` (?to=; 0 for the end), at `speed`.
    playerReady(speed, loop) {
      player.ready = true;
      player.speed = speed;
      player.loop = loop !== 0;
      origin = player.last = performance.now();
      for (const listener of listeners) if (listener.ready) listener.ready(player.speed, player.loop);
      requestAnimationFrame(animate);
    },
    async giveTurn(ms) {
      await (ms >= 1 ? new Promise((resolve) => setTimeout(resolve, ms)) : nextTurn());
      await untilShown();
    },
    // The pace counts from the moment the demo takes the screen.
    open(fastMode) {
      fast = fastMode !== 0;
      origin = performance.now();
      if (hiddenAt !== null) hiddenAt = origin;
    },
    fastTurnNs,
    nowNs() { return ((hiddenAt !== null && !fast ? hiddenAt : performance.now()) - origin) * 1e6; },
    show(pointer) {
      image.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
      dirty = true;
    },
    async sleepNs(ns) {
      const ms = ns / 1e6;
      await (ms >= 1 ? new Promise((resolve) => setTimeout(resolve, ms)) : nextTurn());
      await untilShown();
    },
    nextKey(buffer, size) {
      const key = keys.shift();
      if (!key) return -1;
      stringToUTF8(key.key, buffer, size);
      return key.flags;
    },
    fail(message) {
      const status = document.getElementById('status');
      status.textContent = message;
      status.hidden = false;
      console.error(message);
    },
    // The body's data-plays lists the scene plays that have ended, data-ended
    // the exit status once the demo is over; playTimes says when on the pace
    // clock each play ended.
    playTimes: [],
    playEnded(name) {
      this.playTimes.push({ name, seconds: this.nowNs() / 1e9 });
      const body = document.body;
      body.dataset.plays = body.dataset.plays ? body.dataset.plays + ' ' + name : name;
    },
    ended(status) { document.body.dataset.ended = String(status); },
  };
})();
