// The control bar around the picture: play and pause, a frame back and
// ahead, the time, the timeline with a tick per scene play and a preview of
// the frame under the pointer, the speed, loop, a link to this moment and
// fullscreen. It shows what the program's view says and turns clicks into
// the program's controls; it keeps no rule of its own. Its keys and titles
// come from the program's one table of controls.
import { previewHeight, previewWidth } from './program.js';

const $ = (id) => document.getElementById(id);
// The range input's thumb: the timeline's ends lie half of it inside.
const thumbWidth = 16;

export class Bar {
  // `control(name, value)` sends a control to the program; `fullscreen()`
  // switches the page's fullscreen.
  constructor(program, { control, fullscreen, tell }) {
    this.program = program;
    this.control = control;
    this.tell = tell;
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
    this.preview = $('preview');
    this.previewContext = $('preview-picture').getContext('2d');
    this.previewImage = this.previewContext.createImageData(previewWidth, previewHeight);
    this.previewWanted = null;  // the frame under the pointer, painted at the next animation frame
    this.titleButtons();
    this.writeKeys();

    this.scrubber.addEventListener('pointerdown', () => { this.dragging = true; });
    window.addEventListener('pointerup', () => { this.dragging = false; });
    this.scrubber.addEventListener('input', () => this.send('seek-frame', Number(this.scrubber.value)));
    this.speed.addEventListener('input', () => this.send('set-speed', Number(this.speed.value)));
    for (const button of this.controls.querySelectorAll('button[data-control]')) {
      // Fullscreen and the inspector are the page's own.
      if (['fullscreen', 'inspector'].includes(button.dataset.control)) continue;
      button.addEventListener('click', () => this.send(button.dataset.control));
    }
    $('fullscreen').addEventListener('click', () => fullscreen());
    $('replay').addEventListener('click', () => this.send('pause'));
    $('copy-link').addEventListener('click', () => this.copyLink());
    // The preview follows a mouse over the timeline and a finger on it.
    const previewAt = (event) => { this.previewWanted = this.frameUnder(event.clientX); };
    this.timeline.addEventListener('pointermove', previewAt);
    this.timeline.addEventListener('pointerdown', previewAt);
    this.timeline.addEventListener('pointerleave', (event) => { if (event.pointerType === 'mouse') this.hidePreview(); });
    // A finger's preview stays a moment after it lifts.
    window.addEventListener('pointerup', (event) => {
      if (event.pointerType !== 'mouse') setTimeout(() => this.hidePreview(), 1000);
    });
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

  // The keys' help over the picture: the page's keys, from the table, the
  // demo's own last.
  writeKeys() {
    const rows = [];
    const row = (keys, words) => {
      const line = document.createElement('tr');
      const keyCell = document.createElement('th');
      for (const key of keys.split(', ')) {
        const kbd = document.createElement('kbd');
        kbd.textContent = key;
        keyCell.append(kbd, ' ');
      }
      const wordsCell = document.createElement('td');
      wordsCell.textContent = words;
      line.append(keyCell, wordsCell);
      rows.push(line);
    };
    for (const { keys, words } of this.program.controls.values()) if (keys) row(keys, words);
    if (this.program.demoKey) row(this.program.demoKey.keys, this.program.demoKey.words);
    $('keys-table').replaceChildren(...rows);
  }

  // The frame a click at `x` on the timeline would seek to.
  frameUnder(x) {
    const box = this.scrubber.getBoundingClientRect();
    const min = Number(this.scrubber.min), max = Number(this.scrubber.max);
    const share = Math.min(1, Math.max(0, (x - box.left - thumbWidth / 2) / Math.max(1, box.width - thumbWidth)));
    return { frame: Math.round(min + share * (max - min)), x: box.left + thumbWidth / 2 + share * (box.width - thumbWidth) };
  }

  hidePreview() {
    this.previewWanted = null;
    this.preview.hidden = true;
  }

  // At an animation frame: the preview of the frame under the pointer, if
  // it moved (one crossing).
  paintPreview() {
    const wanted = this.previewWanted;
    if (!wanted) return;
    this.previewWanted = null;
    const preview = this.program.preview(wanted.frame);
    if (!preview) {
      // Not produced yet: asked again at the next animation frame, which
      // the program takes as a wish to produce it soon.
      this.preview.hidden = true;
      this.previewWanted = wanted;
      return;
    }
    this.previewImage.data.set(preview.pixels);
    this.previewContext.putImageData(this.previewImage, 0, 0);
    $('preview-time').textContent = preview.timeText;
    $('preview-scene').textContent = preview.scene;
    const box = this.timeline.getBoundingClientRect();
    const half = this.preview.offsetWidth / 2 || previewWidth / 2;
    const left = Math.min(Math.max(wanted.x - box.left, half - box.left + 4), window.innerWidth - box.left - half - 4);
    this.preview.style.left = `${left}px`;
    this.preview.dataset.frame = String(preview.frame);
    this.preview.dataset.paintedAt = String(performance.now());
    this.preview.hidden = false;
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
    // While frames of the path are still being produced, seeking to them
    // waits a moment for them.
    const busy = view.produced === 0 ? 'true' : 'false';
    if (this.timeline.getAttribute('aria-busy') !== busy) this.timeline.setAttribute('aria-busy', busy);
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
    const ended = view.ended !== 0;
    if (this.play.classList.contains('paused') !== paused || this.play.classList.contains('ended') !== ended) {
      this.play.classList.toggle('paused', paused && !ended);
      this.play.classList.toggle('ended', ended);
      this.play.setAttribute('aria-label', ended ? 'Play again' : paused ? 'Play' : 'Pause');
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

  // A link that opens at the frame showing: its time to the hundredth at
  // or after the frame's, which opens at the same frame.
  link() {
    const address = new URL(location.href);
    address.hash = '';
    address.searchParams.delete('t');
    // The program names the moment: a hundredth that opens at this frame.
    address.searchParams.set('t', this.view ? this.view.text('link') : '0');
    return address.href;
  }

  async copyLink() {
    const button = $('copy-link');
    const link = this.link();
    button.dataset.link = link;
    try {
      await navigator.clipboard.writeText(link);
      button.title = 'Link copied';
      this.tell('Link copied');
    } catch {
      // No clipboard for this page (permission or an old browser): the
      // link to copy by hand.
      this.tell(`Copy this link: ${link}`);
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
