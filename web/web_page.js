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

  // Whole device pixels per picture pixel, as many as fit; below 1 the
  // picture shrinks to fit rather than spill over.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(window.innerWidth * ratio / width, window.innerHeight * ratio / height);
    const factor = room >= 1 ? Math.floor(room) : room;
    const cssWidth = width * factor / ratio, cssHeight = height * factor / ratio;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.style.left = Math.floor((window.innerWidth - cssWidth) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - cssHeight) / 2) + 'px';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // The picture goes to the canvas at the browser's animation frames.
  function paint() {
    if (dirty) {
      context.putImageData(image, 0, 0);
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

  document.getElementById('fullscreen').addEventListener('click', (event) => {
    toggleFullscreen();
    event.currentTarget.blur();
  });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();
  // The first picture: the graphics mode's black screen, at once.
  context.fillStyle = '#000';
  context.fillRect(0, 0, width, height);
  requestAnimationFrame(paint);

  function hex(buffer) {
    return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
  }
  async function sha256Hex(bytes) {
    return hex(await crypto.subtle.digest('SHA-256', bytes));
  }
  // The text of one line per frame, its digest in hex and a line feed.
  function framesDigest(digests) {
    return sha256Hex(new TextEncoder().encode(digests.map((digest) => digest + '\n').join('')));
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

  // The frames' digests are taken by workers, each on a thread of its own.
  // The page copies each frame out of the program's memory into a buffer of
  // its own and hands a few at a time over to the worker with the fewest
  // frames in hand; the worker hashes them with Web Crypto and hands the
  // buffers back with the digests in hex, and the buffers take later frames.
  // A message costs about what copying a frame does, so they go in groups.
  // While many frames are out, the program gives the page a turn for the
  // digests to come in (catchUp, at a present).
  const workerSource = `'use strict';
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
    onmessage = async (event) => {
      const { first, buffers } = event.data;
      const digests = [];
      for (const buffer of buffers) digests.push(hex(await crypto.subtle.digest('SHA-256', buffer)));
      postMessage({ first, digests, buffers }, buffers);
    };`;
  const groupFrames = 4;
  const figures = {
    digests: [],    // per hashed frame, its digest once it is back
    all: [],        // per presented frame, the hashed frame it shows
    playStarts: [],  // per ended play, where its frames begin in all
    plays: [],
    hashed: 0,
    returned: 0,
    workers: [],
    buffers: [],
    inHand: [],  // per worker, the frames it has not handed back
    group: [],   // frames copied but not yet handed over
    wake: null,
    // As many workers as the machine has threads beside the page's, within reason.
    start() {
      const url = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
      const count = Math.max(1, Math.min(8, (navigator.hardwareConcurrency || 2) - 1));
      for (let i = 0; i < count; ++i) {
        const worker = new Worker(url);
        const number = i;
        worker.onmessage = (event) => {
          const { first, digests, buffers } = event.data;
          for (const buffer of buffers) this.buffers.push(buffer);
          for (let j = 0; j < digests.length; ++j) this.digests[first + j] = digests[j];
          this.returned += digests.length;
          this.inHand[number] -= digests.length;
          if (this.wake) this.wake();
        };
        this.workers.push(worker);
        this.inHand.push(0);
      }
      URL.revokeObjectURL(url);
    },
    frame(pointer, size, repeat) {
      if (!repeat || this.hashed === 0) {
        if (this.workers.length === 0) this.start();
        const buffer = this.buffers.pop() || new ArrayBuffer(size);
        new Uint8Array(buffer).set(HEAPU8.subarray(pointer, pointer + size));
        this.group.push(buffer);
        ++this.hashed;
        if (this.group.length === groupFrames) this.send();
      }
      this.all.push(this.hashed - 1);
    },
    send() {
      const buffers = this.group;
      if (buffers.length === 0) return;
      let least = 0;
      for (let i = 1; i < this.inHand.length; ++i) if (this.inHand[i] < this.inHand[least]) least = i;
      this.inHand[least] += buffers.length;
      this.workers[least].postMessage({ first: this.hashed - buffers.length, buffers }, buffers);
      this.group = [];
    },
    // The frames handed out whose digests are not back yet.
    backlog() { return this.hashed - this.returned; },
    // Whether the program should give the page a turn: some frames since the
    // last one, and many of them out.
    turnDue() { return this.hashed - this.turnAt >= 32 && this.backlog() >= 64 ? 1 : 0; },
    turnAt: 0,
    // A turn of the event loop, in which the digests that are back come in
    // and their buffers return; past far too many frames out, a wait until
    // half of them are back, which bounds the buffers to a few hundred.
    async catchUp() {
      this.send();
      this.turnAt = this.hashed;
      await nextTurn();
      if (this.backlog() < 256) return;
      const wanted = this.hashed - (this.backlog() >> 1);
      while (this.returned < wanted) await new Promise((resolve) => { this.wake = resolve; });
      this.wake = null;
    },
    play(json) {
      this.plays.push(JSON.parse(json));
      this.playStarts.push(this.all.length);
    },
    async finish(json) {
      console.info(`vgademo: ${this.all.length} frames presented, ${this.hashed} of them hashed, the others repeats`);
      this.send();
      while (this.returned < this.hashed) await new Promise((resolve) => { this.wake = resolve; });
      for (const worker of this.workers) worker.terminate();
      this.workers = [];
      const lines = this.all.map((i) => this.digests[i]);
      const run = JSON.parse(json);
      delete run.name;
      run.scenes = [];
      let from = 0;
      this.plays.forEach((figures, i) => {
        const to = this.playStarts[i];
        figures.frames_sha256 = framesDigest(lines.slice(from, to));
        run.scenes.push(figures);
        from = to;
      });
      for (const play of run.scenes) play.frames_sha256 = await play.frames_sha256;
      run.frames_sha256 = await framesDigest(lines);
      const element = document.getElementById('figures');
      element.textContent = JSON.stringify(sortedKeys(run), null, 2) + '\n';
      this.all = this.digests = this.buffers = [];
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
