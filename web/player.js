// The player around the canvas: the control bar, the timeline with a tick
// at each scene play, the keys of a video site, the tab's title, the end.
// It drives the demo through vgaPage (web_page.js), which knows the frames;
// this file only shows and asks.
(function () {
  'use strict';
  const page = window.vgaPage;
  if (!page) return;
  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), controls = $('controls'), play = $('play'), scrubber = $('scrubber');
  const ticks = $('ticks'), time = $('time'), speedSlider = $('speed'), speedText = $('speed-text');
  const loop = $('loop'), ended = $('ended');
  const speeds = [0.25, 0.5, 1, 2, 4, 8];
  const framesPerSecond = 60;

  // m:ss.cc, as the window's display shows it.
  function clock(ns) {
    const hundredths = Math.floor(ns / 1e7);
    const minutes = Math.floor(hundredths / 6000);
    const seconds = Math.floor(hundredths / 100) % 60;
    return `${minutes}:${String(seconds).padStart(2, '0')}.${String(hundredths % 100).padStart(2, '0')}`;
  }

  let state = { index: 0, ns: 0, frames: 0, totalNs: 0, plays: [], paused: false };

  function showTime() {
    time.textContent = `${clock(state.ns)} / ${clock(state.totalNs)}`;
    if (document.activeElement !== scrubber || !dragging) scrubber.value = String(state.index);
    scrubber.setAttribute('aria-valuetext', `${clock(state.ns)} of ${clock(state.totalNs)}, frame ${state.index}`);
  }

  function showTimeline() {
    scrubber.max = String(Math.max(0, state.frames - 1));
    ticks.replaceChildren();
    for (const [number, played] of state.plays.entries()) {
      const tick = document.createElement('button');
      tick.type = 'button';
      tick.className = 'tick';
      tick.dataset.name = played.name;
      tick.dataset.index = String(played.index);
      tick.dataset.ns = String(played.ns);
      tick.setAttribute('aria-label', `${number + 1}. ${played.name} at ${clock(played.ns)}`);
      tick.style.left = `${state.frames > 1 ? (played.index / (state.frames - 1)) * 100 : 0}%`;
      tick.addEventListener('click', () => seekTo(played.index));
      ticks.append(tick);
    }
    showTime();
  }

  function showPaused() {
    play.classList.toggle('paused', state.paused);
    play.setAttribute('aria-label', state.paused ? 'Play' : 'Pause');
    play.title = state.paused ? 'Play (Space, k)' : 'Pause (Space, k)';
    if (state.paused) showControls();
    else hideLater();
  }

  // The bar shows on any movement, key or touch, and hides two seconds
  // later while the demo plays; while paused it stays.
  let hideTimer = null;
  function showControls() {
    controls.classList.remove('hidden');
    stage.classList.remove('idle');
    hideLater();
  }
  function hideLater() {
    clearTimeout(hideTimer);
    hideTimer = null;
    if (state.paused || !ended.hidden) return;
    hideTimer = setTimeout(() => {
      if (state.paused || controls.contains(document.activeElement) && document.activeElement.matches(':focus-visible')) {
        return;
      }
      controls.classList.add('hidden');
      stage.classList.add('idle');
    }, 2000);
  }

  function seekTo(index) {
    page.seek(Math.max(0, Math.min(index, Math.max(0, state.frames - 1))));
    showControls();
  }
  function seekBySeconds(seconds) { seekTo(state.index + Math.round(seconds * framesPerSecond)); }
  function step(frames) {
    page.pause(true);
    seekTo(state.index + frames);
  }
  function togglePause() {
    page.pause(!state.paused);
    showControls();
  }
  // The start of the play the current frame is in, or of the one before it
  // when the frame is that start already (as a player's previous chapter).
  function scenePlay(direction) {
    const starts = state.plays.map((p) => p.index);
    if (direction < 0) {
      const before = starts.filter((s) => s < state.index);
      seekTo(before.length ? before[before.length - 1] : 0);
    } else {
      const after = starts.find((s) => s > state.index);
      if (after !== undefined) seekTo(after);
    }
  }
  function setSpeed(position) {
    const at = Math.max(0, Math.min(speeds.length - 1, position));
    speedSlider.value = String(at);
    const text = `${speeds[at]}×`;
    speedText.textContent = text;
    speedSlider.setAttribute('aria-valuetext', text);
    page.setSpeed(speeds[at]);
  }

  function linkHere() {
    const address = new URL(location.href);
    address.hash = '';
    address.searchParams.delete('t');
    // All nine decimals, so the link opens at this very frame.
    const seconds = `${Math.floor(state.ns / 1e9)}.${String(state.ns % 1e9).padStart(9, '0')}`;
    address.searchParams.set('t', seconds.replace(/\.?0+$/, ''));
    return address.href;
  }

  // The keys of a video site; everything else is the demo's.
  const controlKeys = {
    ' ': () => togglePause(),
    k: () => togglePause(),
    j: () => seekBySeconds(-10),
    l: () => seekBySeconds(10),
    ArrowLeft: (event) => seekBySeconds(event.shiftKey ? -1 : -5),
    ArrowRight: (event) => seekBySeconds(event.shiftKey ? 1 : 5),
    ',': () => step(-1),
    '.': () => step(1),
    PageUp: () => scenePlay(-1),
    PageDown: () => scenePlay(1),
    Home: () => seekTo(0),
    f: () => page.toggleFullscreen(),
    '[': () => setSpeed(Number(speedSlider.value) - 1),
    ']': () => setSpeed(Number(speedSlider.value) + 1),
  };
  function controlFor(event) {
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return null;
    if (/^[0-9]$/.test(event.key)) {
      return () => seekTo(Math.round((Number(event.key) / 10) * Math.max(0, state.frames - 1)));
    }
    return Object.hasOwn(controlKeys, event.key) ? controlKeys[event.key] : null;
  }
  // Taken before the demo's own key handler sees them.
  window.addEventListener('keydown', (event) => {
    showControls();
    if (event.key === 'Tab') {
      event.stopImmediatePropagation();  // moves the focus; no key of the demo
      return;
    }
    const onFocus = document.activeElement;
    if ((event.key === 'Enter' || event.key === ' ') && onFocus instanceof HTMLButtonElement &&
        controls.contains(onFocus)) {
      event.stopImmediatePropagation();  // the focused button's own
      return;
    }
    const control = controlFor(event);
    if (!control) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    control(event);
  }, { capture: true });
  window.addEventListener('keyup', (event) => {
    if (event.key === ' ' && document.activeElement instanceof HTMLButtonElement &&
        controls.contains(document.activeElement)) return;
    if (controlFor(event)) event.preventDefault();
  }, { capture: true });

  let dragging = false;
  scrubber.addEventListener('pointerdown', () => { dragging = true; });
  window.addEventListener('pointerup', () => { dragging = false; });
  scrubber.addEventListener('input', () => seekTo(Number(scrubber.value)));
  speedSlider.addEventListener('input', () => setSpeed(Number(speedSlider.value)));
  play.addEventListener('click', togglePause);
  $('frame-back').addEventListener('click', () => step(-1));
  $('frame-ahead').addEventListener('click', () => step(1));
  loop.addEventListener('click', () => {
    const on = loop.getAttribute('aria-pressed') !== 'true';
    loop.setAttribute('aria-pressed', String(on));
    page.setLoop(on);
  });
  $('copy-link').addEventListener('click', async (event) => {
    const link = linkHere();
    event.currentTarget.dataset.link = link;
    try {
      await navigator.clipboard.writeText(link);
      event.currentTarget.title = 'Link copied';
    } catch {
      window.prompt('A link to this moment:', link);
    }
  });
  $('fullscreen').addEventListener('click', () => page.toggleFullscreen());
  $('replay').addEventListener('click', () => {
    ended.hidden = true;
    page.seek(0);
    page.pause(false);
  });
  for (const type of ['pointermove', 'pointerdown', 'touchstart', 'wheel']) {
    window.addEventListener(type, showControls, { passive: true });
  }
  controls.addEventListener('focusin', showControls);

  page.listen({
    ready(speed, looping) {
      loop.setAttribute('aria-pressed', String(looping));
      const at = speeds.indexOf(speed);
      if (at >= 0) {
        speedSlider.value = String(at);
        speedSlider.setAttribute('aria-valuetext', `${speed}×`);
      }
      speedText.textContent = `${speed}×`;
    },
    timeline(frames, totalNs, plays) {
      Object.assign(state, { frames, totalNs, plays });
      showTimeline();
    },
    frame(index, ns) {
      state.index = index;
      state.ns = ns;
      if (!ended.hidden && index < state.frames - 1) ended.hidden = true;
      showTime();
    },
    scene(name) {
      document.title = `vgademo — ${name}`;
    },
    paused(paused) {
      state.paused = paused;
      showPaused();
    },
    ended() {
      ended.hidden = false;
      clearTimeout(hideTimer);
      controls.classList.remove('hidden');
      stage.classList.remove('idle');
      $('replay').focus({ focusVisible: false });
    },
  });
  showControls();
})();
