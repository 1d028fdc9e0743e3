// The page: it loads the player program and, at each of the browser's
// animation frames, asks it which frame to show (one crossing), paints it
// and shows the bar. The browser's events become the program's keys and
// controls; every rule of the player is the program's. The fast test mode
// (?fast=1) is a program and a module of its own, loaded only then.
import { Bar } from './bar.js';
import { Picture, followFullscreen, toggleFullscreen } from './canvas.js';
import { Program } from './program.js';

const status = document.getElementById('status');
function fail(message) {
  status.textContent = message;
  status.hidden = false;
  console.error(message);
}

function loadScript(src) {
  const script = document.createElement('script');
  script.src = src;
  script.onerror = () => fail(`vgademo: ${src} could not be loaded`);
  document.body.append(script);
}

// The page's turns between the producer's slices: a turn of the event loop
// without the clamping of nested timeouts, or a wait; none while the tab is
// hidden, so that a hidden page costs nothing.
function makeTurns() {
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()();
  const nextTurn = () => new Promise((resolve) => { turns.push(resolve); channel.port2.postMessage(0); });
  let shown = null;
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && shown) {
      shown();
      shown = null;
    }
  });
  const untilShown = () => (!document.hidden ? Promise.resolve() : new Promise((resolve) => { shown = resolve; }));
  return async (ms) => {
    await (ms >= 1 ? new Promise((resolve) => setTimeout(resolve, ms)) : nextTurn());
    await untilShown();
  };
}

// The pace clock in milliseconds: it stands still while the tab is hidden,
// so the demo goes on where it was when the tab comes back.
function makeClock() {
  let hiddenFor = 0;
  let hiddenAt = document.hidden ? performance.now() : null;
  document.addEventListener('visibilitychange', () => {
    const now = performance.now();
    if (document.hidden) {
      if (hiddenAt === null) hiddenAt = now;
    } else if (hiddenAt !== null) {
      hiddenFor += now - hiddenAt;
      hiddenAt = null;
    }
  });
  return () => (hiddenAt !== null ? hiddenAt : performance.now()) - hiddenFor;
}

function play() {
  const stage = document.getElementById('stage');
  const picture = new Picture(document.getElementById('screen'), stage);
  followFullscreen(picture);
  const clock = makeClock();
  let program = null, bar = null, stopped = false;

  const show = (view) => {
    if (!view || stopped) return;
    if (view.state < 0) {
      stopped = true;
      fail('vgademo: ' + view.text('error'));
      return;
    }
    if (view.state === 0) return;  // the address's range is not settled yet
    if (view.picture) picture.take(view.pixels());
    bar.update(view);
  };
  const animate = () => {
    if (stopped) return;
    show(program.tick(clock()));
    picture.paint();
    requestAnimationFrame(animate);
  };

  // Taken before anything else sees them: the browser keeps Tab for the
  // focus and a focused button its own Enter and Space.
  window.addEventListener('keydown', (event) => {
    if (!program || stopped) return;
    if (bar) bar.show();
    if (event.key === 'Tab' || event.isComposing || event.metaKey) return;
    const focused = document.activeElement;
    if ((event.key === 'Enter' || event.key === ' ') && focused instanceof HTMLButtonElement &&
        bar.controls.contains(focused)) return;
    const flags = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0);
    const view = program.key(event.key, flags, clock());
    if (!view) return;
    if (view.taken) event.preventDefault();
    if (view.fullscreen) toggleFullscreen(stage);
    show(view);
  }, { capture: true });

  window.vgaPage = {
    fail,
    giveTurn: makeTurns(),
    // The program has started and takes calls.
    playerReady() {
      program = new Program(window.vgaPage.program);
      bar = new Bar(program, {
        control: (name, value) => show(program.control(name, value, clock())),
        fullscreen: () => toggleFullscreen(stage),
      });
      requestAnimationFrame(animate);
    },
  };
  loadScript('vgademo.js');
}

const fast = new URLSearchParams(location.search).get('fast');
if (fast === '1' || fast === '') {
  import('../fast/fast.js').then((mode) => mode.start(fail), (error) => fail(`vgademo: ${error.message}`));
} else {
  play();
}
