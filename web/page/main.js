// The page: it loads the player program and, at each of the browser's
// animation frames, asks it which frame to show (one crossing), paints it
// and shows the bar. The browser's events become the program's keys and
// controls; every rule of the player is the program's. The fast test mode
// (?fast=1) is a program and a module of its own, loaded only then.
import { Bar } from './bar.js';
import { Picture, toggleFullscreen } from './canvas.js';
import { Program, actions } from './program.js';

const $ = (id) => document.getElementById(id);

// Shows `message` in place of the demo, with the way out: a link and its words.
function stop(message, wayOut) {
  $('status-text').textContent = message;
  const link = $('way-out');
  link.hidden = !wayOut;
  if (wayOut) {
    link.textContent = wayOut.words;
    link.href = wayOut.href;
  }
  $('status').hidden = false;
  $('loading').hidden = true;
  console.error(message);
}

// The test mode's messages stay as its checks read them.
function failPlainly(message) { stop(message); }

// The program's messages ("vgademo: speed: ...") as a viewer reads them,
// each with its way out: from an address the program refused, the demo from
// its start (the same address would be refused again); from a player that
// stopped, the page again.
const options = { speed: 'speed', press: 'key press', t: 'time', from: 'start', to: 'end', scene: 'scene',
  loop: 'loop setting', fast: 'test mode setting' };
export function forViewer(raw, refused) {
  const message = raw.replace(/^vgademo: /, '');
  if (!refused) return [`The player stopped: ${message}.`, { words: 'Reload the page', href: location.href }];
  const fromStart = { words: 'Play the demo from the start', href: location.pathname };
  const unknown = /^unknown option '(.*)' \(known: (.*)\)$/.exec(message);
  if (unknown) return [`This link asks for “${unknown[1]}”, which the player does not know (it knows ${unknown[2]}).`, fromStart];
  const twice = /^(\w+) is given twice; it takes one value$/.exec(message);
  if (twice && options[twice[1]]) return [`This link gives its ${options[twice[1]]} twice; it takes one.`, fromStart];
  const option = /^(\w+)(?::| (.*?):) (.*)$/.exec(message);
  if (option && options[option[1]]) {
    const what = option[2] !== undefined ? `${options[option[1]]} ${option[2]}` : options[option[1]];
    return [`This link's ${what} cannot be played: ${option[3]}.`, fromStart];
  }
  return [`This link cannot be played: ${message}.`, fromStart];
}

function loadScript(src, failed) {
  const script = document.createElement('script');
  script.src = src;
  script.onerror = failed;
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

// A line over the picture for a few seconds ("Link copied", what the
// address could not do).
function makeNotice() {
  const notice = $('notice');
  let timer = null;
  return (text, ms = 4000) => {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(() => { notice.hidden = true; }, ms);
  };
}

// The system's media keys and controls: play, pause, seeking.
function followMediaSession(program, control, clock) {
  const session = navigator.mediaSession;
  if (!session) return () => {};
  const handlers = {
    play: () => { if (program.lastView && program.lastView.paused !== 0) control('pause'); },
    pause: () => { if (program.lastView && program.lastView.paused === 0) control('pause'); },
    seekbackward: () => control('back-10s'),
    seekforward: () => control('ahead-10s'),
    previoustrack: () => control('previous-play'),
    nexttrack: () => control('next-play'),
    seekto: (details) => program.showView(program.seekMoment(details.seekTime.toFixed(3), clock())),
  };
  for (const [action, handler] of Object.entries(handlers)) {
    try {
      session.setActionHandler(action, handler);
    } catch {
      // An action this browser does not know.
    }
  }
  let scene = null, state = null, placedAt = -Infinity;
  return (view, sceneName) => {
    const playing = view.paused === 0 && view.ended === 0 ? 'playing' : 'paused';
    const now = performance.now();
    // Where the system's own timeline stands: on every change, and each
    // second while it plays.
    if ((playing !== state || now - placedAt > 1000) && session.setPositionState && view.lastFrame >= 1) {
      placedAt = now;
      const duration = view.lastNs / 1e9;
      try {
        session.setPositionState({ duration, position: Math.min(duration, view.timeNs / 1e9),
          playbackRate: playing === 'playing' ? view.speed : 1 });
      } catch {
        // A position the browser does not take: its timeline stays as it was.
      }
    }
    if (playing !== state) session.playbackState = state = playing;
    if (sceneName !== scene && typeof MediaMetadata !== 'undefined') {
      scene = sceneName;
      session.metadata = new MediaMetadata({ title: sceneName || 'vgademo', artist: 'vgademo' });
    }
  };
}

function play() {
  const stage = $('stage');
  const clock = makeClock();
  const tell = makeNotice();
  let program = null, bar = null, media = null, stopped = false, firstPicture = true, notice = '';
  // The whole page goes fullscreen, so the inspector beside the picture
  // stays with it; the title and the intro are hidden then.
  const fullscreen = () => toggleFullscreen(document.documentElement);
  const picture = new Picture($('screen'), stage, (width, height) => {
    if (program) show(program.room(width, height, document.fullscreenElement !== null, clock()));
  });
  document.addEventListener('fullscreenchange', () => {
    document.body.classList.toggle('fullscreen', document.fullscreenElement !== null);
    picture.measure();
  });
  const keys = $('keys'), hint = $('hint');
  // The inspector's module and style load at its first opening: a visitor
  // who never opens it loads nothing of it.
  let inspector = null, inspectorLoading = null;
  const toggleInspector = () => {
    if (inspector) return inspector.toggle();
    inspectorLoading ??= import('../inspector/inspector.js')
      .then((module) => module.load(program, { stage, screen: $('screen'), control }))
      .then((loaded) => {
        inspector = loaded;
        inspector.toggle();
        if (program.lastView) inspector.update(program.lastView);
      }, (error) => tell(`The inspector could not be loaded: ${error.message}.`));
  };

  // Saving loads its module and its libraries at the first save.
  let keeping = null;
  const keep = (use) => {
    keeping ??= import('../keep/panel.js');
    keeping.then((module) => use(module), (error) => tell(`Saving could not be loaded: ${error.message}.`));
  };

  // Picture-in-picture of the canvas: its stream in a video of its own,
  // which the browser shows in a window over the others.
  let pipVideo = null;
  const pictureInPicture = async () => {
    try {
      if (document.pictureInPictureElement) return await document.exitPictureInPicture();
      if (!pipVideo) {
        pipVideo = document.createElement('video');
        pipVideo.muted = true;
        pipVideo.playsInline = true;
        pipVideo.srcObject = $('screen').captureStream();
      }
      picture.dirty = true;  // a frame for the stream even while paused
      await pipVideo.play();
      await pipVideo.requestPictureInPicture();
    } catch (error) {
      tell(`Picture-in-picture is not available here: ${error.message}`);
    }
    return undefined;
  };

  // What the program asked the page to do itself.
  const act = (view) => {
    if (!view) return;
    if (view.action === actions.save) keep((module) => module.savePicture(program, tell));
    if (view.action === actions.toggleFullscreen || view.action === actions.leaveFullscreen) fullscreen();
    if (view.action === actions.toggleInspector) toggleInspector();
    if (view.action === actions.pictureInPicture) pictureInPicture();
  };
  function show(view) {
    if (!view || stopped) return;
    if (view.state === 0) return;  // the address's range is not settled yet
    picture.follow(view);
    if (view.picture) {
      picture.take(view.pixels());
      if (firstPicture) {
        firstPicture = false;
        $('loading').hidden = true;
      }
    }
    program.lastView = view;
    if (keys.hidden === (view.help !== 0)) keys.hidden = view.help === 0;
    if (hint.hidden === (view.hint !== 0)) hint.hidden = view.hint === 0;
    bar.update(view);
    const text = view.text('notice');
    if (text !== notice) {
      notice = text;
      if (text) tell(text, 8000);
    }
    media(view, bar.scene);
    if (inspector) inspector.update(view);
  }
  const animate = () => {
    if (stopped) return;
    show(program.tick(clock()));
    bar.paintPreview();
    picture.paint();
    requestAnimationFrame(animate);
  };
  const control = (name, value = 0) => {
    const view = program.control(name, value, clock());
    act(view);
    show(view);
  };
  const pointer = (kind, value = 0, span = 0) => {
    if (!program) return null;
    const view = program.pointer(kind, value, span, clock());
    act(view);
    show(view);
    return view;
  };

  // Taken before anything else sees them: the browser keeps Tab for the
  // focus and a focused button its own Enter and Space.
  window.addEventListener('keydown', (event) => {
    if (!program || stopped) return;
    if (inspector && inspector.key(event)) return;
    if (event.key === 'Tab' || event.isComposing || event.metaKey) return;
    if (bar.menuKey(event)) {
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    const focused = document.activeElement;
    // The focused speed slider takes its own keys along the ladder (the
    // timeline's keys seek as the program's do).
    const sliderKeys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown'];
    if (focused === bar.speed && sliderKeys.includes(event.key) && !event.ctrlKey && !event.altKey && keys.hidden) return;
    if ((event.key === 'Enter' || event.key === ' ') && focused instanceof HTMLButtonElement &&
        bar.controls.contains(focused) && keys.hidden) return;
    const flags = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) | (event.repeat ? 8 : 0);
    const view = program.key(event.key, flags, clock());
    if (!view) return;
    if (view.taken) {
      event.preventDefault();
      event.stopPropagation();
    }
    act(view);
    show(view);
  }, { capture: true });

  // A click anywhere while the keys show closes them, and does nothing else.
  window.addEventListener('pointerdown', (event) => {
    if (keys.hidden) return;
    const view = pointer('clickAnywhere');
    if (!view || !view.taken) return;
    event.preventDefault();
    event.stopPropagation();
    window.addEventListener('click', (click) => click.stopPropagation(), { capture: true, once: true });
  }, { capture: true });
  for (const type of ['pointermove', 'pointerdown', 'touchstart', 'wheel']) {
    window.addEventListener(type, () => pointer('moved'), { passive: true });
  }

  // On the picture: a mouse's clicks and a finger's taps on a third of it;
  // the program says what they do.
  const onPicture = (event) => event.target === stage || event.target === picture.canvas;
  stage.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'mouse' || !onPicture(event)) return;
    const box = stage.getBoundingClientRect();
    pointer('tap', Math.min(2, Math.max(0, Math.floor((3 * (event.clientX - box.left)) / box.width))));
  });
  let pointerType = 'mouse';
  stage.addEventListener('pointerdown', (event) => { pointerType = event.pointerType; });
  stage.addEventListener('click', (event) => {
    if (pointerType === 'mouse' && onPicture(event)) pointer('clickPicture', event.detail || 1);
  });

  // A moment written into the address after it opened.
  window.addEventListener('hashchange', () => {
    if (program && location.hash.startsWith('#t=')) {
      show(program.seekMoment(decodeURIComponent(location.hash.slice(3)), clock()));
    }
  });

  window.vgaPage = {
    // Why the program cannot go on; `refused`: it refused the address.
    fail(message, refused) {
      stopped = true;
      stop(...forViewer(message, refused));
    },
    giveTurn: makeTurns(),
    // The program has started and takes calls.
    playerReady() {
      program = new Program(window.vgaPage.program);
      program.showView = show;
      bar = new Bar(program, { control, pointer, fullscreen, tell });
      media = followMediaSession(program, control, clock);
      picture.measure();
      $('inspect').addEventListener('click', toggleInspector);
      $('save-clip').addEventListener('click', () => keep((module) => module.toggleClipPanel(program, tell)));
      requestAnimationFrame(animate);
    },
  };
  const notLoaded = () => stop('The player could not be loaded; check the connection and reload the page.',
    { words: 'Reload the page', href: location.href });
  // The program compiled as it downloaded (index.html began it); a host
  // that serves it with another type than application/wasm gets it
  // compiled once it is whole.
  window.Module = {
    instantiateWasm(imports, ready) {
      window.vgaStart.program.then((module) => WebAssembly.instantiate(module, imports),
        () => fetch('vgademo.wasm', { credentials: 'same-origin' })
          .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject(new Error(response.statusText))))
          .then((bytes) => WebAssembly.instantiate(bytes, imports)).then((made) => made.instance))
        .then((instance) => ready(instance), notLoaded);
      return {};
    },
  };
  loadScript('vgademo.js', notLoaded);
}

if (window.vgaStart.fast) {
  $('loading').hidden = true;
  import('../fast/fast.js').then((mode) => mode.start(failPlainly), (error) => failPlainly(`vgademo: ${error.message}`));
} else {
  play();
}
