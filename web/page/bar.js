// The control bar around the picture: play and pause, a frame back and
// ahead, the time, the timeline with a tick per scene play, the speed, loop,
// a link to this moment and fullscreen. It shows what the program's view
// says and turns clicks into the program's controls; it keeps no rule of
// its own. Its keys and titles come from the program's one table of
// controls.
const $ = (id) => document.getElementById(id);

export class Bar {
  // `control(name, value)` sends a control to the program; `fullscreen()`
  // switches the page's fullscreen.
  constructor(program, { control, fullscreen }) {
    this.program = program;
    this.control = control;
    this.stage = $('stage');
    this.controls = $('controls');
    this.play = $('play');
    this.scrubber = $('scrubber');
    this.ticks = $('ticks');
    this.timeline = $('timeline');
    this.time = $('time');
    this.speed = $('speed');
    this.speedText = $('speed-text');
    this.loop = $('loop');
    this.ended = $('ended');
    this.view = null;
    this.timelineVersion = -1;
    this.scene = null;
    this.dragging = false;
    this.hideTimer = null;
    this.titleButtons();
    this.writeHelp();

    this.scrubber.addEventListener('pointerdown', () => { this.dragging = true; });
    window.addEventListener('pointerup', () => { this.dragging = false; });
    this.scrubber.addEventListener('input', () => this.send('seek-frame', Number(this.scrubber.value)));
    this.speed.addEventListener('input', () => this.send('set-speed', Number(this.speed.value)));
    for (const button of this.controls.querySelectorAll('button[data-control]')) {
      if (button.dataset.control !== 'fullscreen') button.addEventListener('click', () => this.send(button.dataset.control));
    }
    $('fullscreen').addEventListener('click', () => fullscreen());
    $('replay').addEventListener('click', () => this.send('pause'));
    $('copy-link').addEventListener('click', (event) => this.copyLink(event.currentTarget));
    for (const type of ['pointermove', 'pointerdown', 'touchstart', 'wheel']) {
      window.addEventListener(type, () => this.show(), { passive: true });
    }
    this.controls.addEventListener('focusin', () => this.show());
    this.show();
  }

  send(name, value = 0) {
    this.control(name, value);
    this.show();
  }

  // The buttons' titles: their control's words and keys, from the table.
  titleButtons() {
    for (const button of document.querySelectorAll('[data-control]')) {
      const control = this.program.controls.get(button.dataset.control);
      if (!control) continue;
      button.title = control.keys ? `${control.words} (${control.keys})` : control.words;
    }
    const slower = this.program.controls.get('slower'), faster = this.program.controls.get('faster');
    $('speed-box').title = `Speed (${slower.keys} and ${faster.keys})`;
  }

  // The help line: the page's keys, from the table, the demo's own first.
  writeHelp() {
    const help = $('help');
    if (!help) return;
    const parts = [];
    const item = (keys, words) => {
      const part = document.createElement('span');
      part.className = 'key-help';
      for (const key of keys.split(', ')) {
        const kbd = document.createElement('kbd');
        kbd.textContent = key;
        part.append(kbd, ' ');
      }
      part.append(words);
      parts.push(part);
    };
    if (this.program.demoKey) item(this.program.demoKey.keys, this.program.demoKey.words);
    for (const { keys, words } of this.program.controls.values()) if (keys) item(keys, words);
    help.replaceChildren(...parts.flatMap((part, i) => (i ? [' · ', part] : [part])));
  }

  // Takes the program's view after a crossing.
  update(view) {
    this.view = view;
    const timeText = view.text('timeText');
    if (this.time.textContent !== timeText) this.time.textContent = timeText;
    const first = String(view.firstFrame), last = String(Math.max(view.firstFrame, view.lastFrame));
    if (this.scrubber.min !== first) this.scrubber.min = first;
    if (this.scrubber.max !== last) this.scrubber.max = last;
    if (!this.dragging) this.scrubber.value = String(view.frame);
    this.scrubber.setAttribute('aria-valuetext', `${timeText.replace(' / ', ' of ')}, frame ${view.frame}`);
    // Until the path's end is known its timeline grows.
    const growing = view.totalKnown === 0;
    if (this.timeline.classList.contains('growing') !== growing) this.timeline.classList.toggle('growing', growing);
    if (view.timelineVersion !== this.timelineVersion) {
      this.timelineVersion = view.timelineVersion;
      this.showTicks(view.text('ticks').split('\n').filter((line) => line).map((line) => {
        const [name, frame, at] = line.split('\t');
        return { name, frame: Number(frame), at };
      }), view);
    }
    const scene = view.text('scene');
    if (scene !== this.scene) {
      this.scene = scene;
      document.title = scene ? `vgademo — ${scene}` : 'vgademo';
    }
    const paused = view.paused !== 0 || view.ended !== 0;
    if (this.play.classList.contains('paused') !== paused) {
      this.play.classList.toggle('paused', paused);
      this.play.setAttribute('aria-label', paused ? 'Play' : 'Pause');
      this.show();
    }
    const speedText = `${view.speed}×`;
    if (this.speedText.textContent !== speedText) {
      this.speedText.textContent = speedText;
      this.speed.setAttribute('aria-valuetext', speedText);
      if (view.speedStep >= 0) this.speed.value = String(view.speedStep);
    }
    const looping = String(view.loop !== 0);
    if (this.loop.getAttribute('aria-pressed') !== looping) this.loop.setAttribute('aria-pressed', looping);
    const ended = view.ended !== 0;
    if (this.ended.hidden === ended) {
      this.ended.hidden = !ended;
      if (ended) {
        this.show();
        $('replay').focus({ focusVisible: false });
      }
    }
  }

  showTicks(plays, view) {
    const first = view.firstFrame, span = Math.max(1, view.lastFrame - view.firstFrame);
    this.ticks.replaceChildren();
    plays.forEach((played, number) => {
      if (played.frame < first || played.frame > view.lastFrame) return;
      const tick = document.createElement('button');
      tick.type = 'button';
      tick.className = 'tick';
      tick.dataset.name = played.name;
      tick.dataset.frame = String(played.frame);
      tick.setAttribute('aria-label', `${number + 1}. ${played.name} at ${played.at}`);
      tick.style.left = `${((played.frame - first) / span) * 100}%`;
      tick.addEventListener('click', () => this.send('seek-frame', played.frame));
      this.ticks.append(tick);
    });
  }

  // A link that opens at the frame showing.
  link() {
    const address = new URL(location.href);
    address.hash = '';
    address.searchParams.delete('t');
    const ns = this.view ? this.view.timeNs : 0;
    // All nine decimals, so the link opens at this very frame.
    const seconds = `${Math.floor(ns / 1e9)}.${String(ns % 1e9).padStart(9, '0')}`;
    address.searchParams.set('t', seconds.replace(/\.?0+$/, ''));
    return address.href;
  }

  async copyLink(button) {
    const link = this.link();
    button.dataset.link = link;
    try {
      await navigator.clipboard.writeText(link);
      button.title = 'Link copied';
    } catch {
      window.prompt('A link to this moment:', link);
    }
  }

  // The bar shows on any movement, key or touch, and hides two seconds
  // later while the demo plays; while paused or at the end it stays.
  show() {
    this.controls.classList.remove('hidden');
    this.stage.classList.remove('idle');
    clearTimeout(this.hideTimer);
    this.hideTimer = null;
    if (this.stays()) return;
    this.hideTimer = setTimeout(() => {
      const focused = this.controls.contains(document.activeElement) && document.activeElement.matches(':focus-visible');
      if (this.stays() || focused) return;
      this.controls.classList.add('hidden');
      this.stage.classList.add('idle');
    }, 2000);
  }

  stays() { return !this.view || this.view.paused !== 0 || this.view.ended !== 0; }
}
