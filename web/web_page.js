// The page side of the web edition: the canvas and its scale, fullscreen,
// the keys, the pace clock, and the frame digests of the fast test mode.
// Loaded ahead of the compiled program, which calls into vgaPage.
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
    if (keys.length < queueCapacity) {
      keys.push({ key: event.key, flags: (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) });
    }
    // The browser keeps its own shortcuts (Ctrl+..., F1 to F12).
    if (!event.ctrlKey && !/^F\d+$/.test(event.key)) event.preventDefault();
  });

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();
  // The first picture: the graphics mode's black screen, at once.
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  if (typeof ResizeObserver !== 'undefined') new ResizeObserver(fit).observe(stage);
  requestAnimationFrame(paint);

  function hex(buffer) {
    return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
  }
  async function sha256Hex(bytes) {
    return hex(await crypto.subtle.digest('SHA-256', bytes));
  }
  // The text of one line per frame, its digest in hex and a line feed.
  async function framesDigest(frames) {
    const lines = (await Promise.all(frames)).map((digest) => digest + '\n').join('');
    return sha256Hex(new TextEncoder().encode(lines));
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

  const figures = {
    all: [],
    current: [],
    plays: [],
    pending: [],
    hashed: 0,
    frame(pointer, size, repeat) {
      let digest = this.all[this.all.length - 1];
      if (!repeat || !digest) {
        // digest() takes its own copy of the bytes before it returns.
        digest = sha256Hex(HEAPU8.subarray(pointer, pointer + size));
        this.pending.push(digest);
        ++this.hashed;
      }
      this.all.push(digest);
      this.current.push(digest);
    },
    backlog() { return this.pending.length; },
    async catchUp() {
      const settled = this.pending.splice(0, this.pending.length >> 1);
      await Promise.all(settled);
    },
    play(json) {
      this.plays.push({ figures: JSON.parse(json), frames: this.current });
      this.current = [];
    },
    async finish(json) {
      console.info(`vgademo: ${this.all.length} frames presented, ${this.hashed} of them hashed, the others repeats`);
      const run = JSON.parse(json);
      delete run.name;
      run.scenes = [];
      for (const play of this.plays) {
        play.figures.frames_sha256 = await framesDigest(play.frames);
        run.scenes.push(play.figures);
      }
      run.frames_sha256 = await framesDigest(this.all);
      const element = document.getElementById('figures');
      element.textContent = JSON.stringify(sortedKeys(run), null, 2) + '\n';
      this.all = this.plays = this.pending = [];
    },
  };

  return {
    figures,
    // The pace counts from the moment the demo takes the screen.
    open(fastMode) {
      fast = fastMode !== 0;
      origin = performance.now();
      if (hiddenAt !== null) hiddenAt = origin;
    },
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
