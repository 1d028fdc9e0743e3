// The control bar around the picture: play and pause, a frame back and
// ahead, the scene play showing with the list of the plays to go to, the
// time, the timeline with a mark per scene play and a preview of the frame
// under the pointer, the speed with its menu, loop, a link to this moment,
// theatre, picture-in-picture and fullscreen. It shows what the program's
// view says, when it says so, and turns clicks and the pointer into the
// program's input; it keeps no rule of its own. Its keys and titles come
// from the program's one table of controls.
import { previewHeight, previewWidth } from './program.js';

const $ = (id) => document.getElementById(id);
// The range input's thumb: the timeline's ends lie half of it inside.
const thumbWidth = 16;

export class Bar {
  // `control(name, value)` sends a control to the program, `pointer(kind,
  // value, span)` the pointer's input; `fullscreen()` switches the page's
  // fullscreen.
  constructor(program, { control, pointer, fullscreen, tell }) {
    this.program = program;
    this.control = control;
    this.pointer = pointer;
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
    this.hovered = null;  // the frame under the pointer on the timeline, as the program said
    this.words = $('bar-words');
    this.preview = $('preview');
    this.previewContext = $('preview-picture').getContext('2d');
    this.previewImage = this.previewContext.createImageData(previewWidth, previewHeight);
    this.previewWanted = null;  // the frame under the pointer, painted at the next animation frame
    this.plays = [];
    this.speedWords = null;
    this.tapSeek = $('tap-seek');
    this.menus = [[this.words, $('chapters')], [this.speedText, $('speeds')]];
    this.titleButtons();
    this.writeKeys();
    for (const [button, menu] of this.menus) button.addEventListener('click', () => this.toggleMenu(menu));
    // A click elsewhere closes an open list.
    window.addEventListener('pointerdown', (event) => {
      if (this.menus.some(([button, menu]) => button.contains(event.target) || menu.contains(event.target))) return;
      this.closeMenus();
    }, { capture: true });

    this.scrubber.addEventListener('pointerdown', () => { this.dragging = true; });
    window.addEventListener('pointerup', () => { this.dragging = false; });
    this.scrubber.addEventListener('input', () => this.send('seek-frame', Number(this.scrubber.value)));
    this.speed.addEventListener('input', () => this.send('set-speed', Number(this.speed.value)));
    for (const button of this.controls.querySelectorAll('button[data-control]')) {
      // Fullscreen and the inspector are the page's own.
      if (['fullscreen', 'inspector'].includes(button.dataset.control)) continue;
      // Picture-in-picture where the browser can show a canvas so.
      if (button.id === 'pip') button.hidden = !(document.pictureInPictureEnabled && HTMLCanvasElement.prototype.captureStream);
      button.addEventListener('click', () => this.send(button.dataset.control));
    }
    $('fullscreen').addEventListener('click', () => fullscreen());
    $('replay').addEventListener('click', () => this.send('pause'));
    $('copy-link').addEventListener('click', () => this.copyLink());
    // The preview follows a mouse over the timeline and a finger on it: the
    // program says which frame lies under it.
    const previewAt = (event) => {
      const track = this.track(event.clientX);
      this.pointer('hover', track.along, track.span);
    };
    this.timeline.addEventListener('pointermove', previewAt);
    this.timeline.addEventListener('pointerdown', previewAt);
    this.timeline.addEventListener('pointerleave', (event) => {
      if (event.pointerType === 'mouse') this.pointer('hover', -1, 1);
    });
    // A finger's preview stays a moment after it lifts.
    window.addEventListener('pointerup', (event) => {
      if (event.pointerType !== 'mouse' && this.hovered) this.pointer('lift');
    });
    // The bar stays while a key's focus is in it.
    const onBar = () => {
      const focused = this.controls.contains(document.activeElement) && document.activeElement.matches(':focus-visible');
      this.pointer('onBar', focused ? 1 : 0, 0);
    };
    this.controls.addEventListener('focusin', onBar);
    this.controls.addEventListener('focusout', () => setTimeout(onBar));
  }

  send(name, value = 0) { this.control(name, value); }

  // The list of scene plays or of speeds, opened from its button; the bar
  // stays while one is open.
  toggleMenu(menu) {
    const opening = menu.hidden;
    this.closeMenus();
    if (!opening) return;
    menu.hidden = false;
    this.menus.find(([, m]) => m === menu)[0].setAttribute('aria-expanded', 'true');
    this.pointer('onBar', 1, 0);
    (menu.querySelector('[aria-current="true"]') || menu.querySelector('button'))?.focus();
  }

  closeMenus() {
    let closed = false;
    for (const [button, menu] of this.menus) {
      if (menu.hidden) continue;
      menu.hidden = true;
      button.setAttribute('aria-expanded', 'false');
      closed = true;
    }
    if (closed) this.pointer('onBar', 0, 0);
    return closed;
  }

  // A key while a list is open: Esc closes it, the arrows go from entry to
  // entry. True when the key was the list's.
  menuKey(event) {
    const open = this.menus.find(([, menu]) => !menu.hidden);
    if (!open) return false;
    const [button, menu] = open;
    if (event.key === 'Escape') {
      this.closeMenus();
      button.focus();
      return true;
    }
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return false;
    const entries = [...menu.querySelectorAll('button')];
    const at = entries.indexOf(document.activeElement);
    const next = at < 0 ? 0 : (at + (event.key === 'ArrowDown' ? 1 : entries.length - 1)) % entries.length;
    entries[next]?.focus();
    return true;
  }

  // An entry of a list: its words in cells, which name it, and a click
  // goes there.
  entry(cells, go) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    for (const [name, text] of cells) {
      const cell = document.createElement('span');
      cell.className = name;
      cell.textContent = text;
      if (button.firstChild) button.append(' ');
      button.append(cell);
    }
    button.addEventListener('click', () => {
      go();
      this.closeMenus();
    });
    item.append(button);
    return item;
  }

  // The speed menu: the program's ladder, each place its step.
  showSpeeds(words) {
    this.speedWords = words;
    $('speed-list').replaceChildren(...words.map((speed, step) =>
      this.entry([['speed', speed]], () => this.send('set-speed', step))));
  }

  // The buttons' titles: their control's words and keys, from the table.
  titleButtons() {
    for (const button of document.querySelectorAll('[data-control]')) {
      const control = this.program.controls.get(button.dataset.control);
      if (!control) continue;
      button.title = control.keys ? `${control.words} (${control.keys})` : control.words;
    }
    const slower = this.program.controls.get('slower'), faster = this.program.controls.get('faster');
    this.speedText.title = this.speed.title = `Speed (${slower.keys} and ${faster.keys})`;
    this.words.title = 'Scene plays';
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

  // Where `x` lies along the timeline's track, in 1/64 of a CSS pixel so
  // that the program's frame is the one the input's value takes there: the
  // track's ends lie half the thumb inside the input.
  track(x) {
    const box = this.scrubber.getBoundingClientRect();
    // Before the track's start it is the start: a negative point tells the
    // program the pointer left.
    return { along: Math.max(0, Math.round((x - box.left - thumbWidth / 2) * 64)),
      span: Math.max(1, Math.round((box.width - thumbWidth) * 64)) };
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
    const box = this.timeline.getBoundingClientRect(), scrubber = this.scrubber.getBoundingClientRect();
    const x = scrubber.left + thumbWidth / 2 + wanted.share * (scrubber.width - thumbWidth);
    const half = this.preview.offsetWidth / 2 || previewWidth / 2;
    const left = Math.min(Math.max(x - box.left, half - box.left + 4), window.innerWidth - box.left - half - 4);
    this.preview.style.left = `${left}px`;
    this.preview.dataset.frame = String(preview.frame);
    this.preview.hidden = false;
  }

  // Takes the program's view after a crossing.
  update(view) {
    this.view = view;
    const shown = view.bar !== 0;
    if (this.controls.classList.contains('hidden') === shown) {
      this.controls.classList.toggle('hidden', !shown);
      this.stage.classList.toggle('idle', !shown);
    }
    // The preview of the frame the program says lies under the pointer.
    if (view.hoverFrame === 0) {
      if (this.hovered) this.hidePreview();
      this.hovered = null;
    } else if (!this.hovered || this.hovered.frame !== view.hoverFrame) {
      this.hovered = { frame: view.hoverFrame, share: view.hoverShare };
      this.previewWanted = this.hovered;
    }
    const words = view.text('left');
    if (this.words.textContent !== words) {
      this.words.textContent = words;
      this.words.setAttribute('aria-label', words ? `Scene plays: ${words}` : 'Scene plays');
    }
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
        const [name, frame, at, share, length] = line.split('\t');
        return { name, frame: Number(frame), at, share: Number(share), length };
      }));
    }
    // The play showing, marked in the list: the last one begun by the frame.
    let current = -1;
    this.plays.forEach((played, number) => { if (played.frame <= view.frame) current = number; });
    if (current !== this.currentPlay) {
      this.currentPlay = current;
      [...$('chapter-list').querySelectorAll('button')].forEach((button, number) =>
        button.setAttribute('aria-current', String(number === current)));
    }
    const theatre = view.theatre !== 0;
    if (document.body.classList.contains('theatre') !== theatre) {
      document.body.classList.toggle('theatre', theatre);
      $('theatre').setAttribute('aria-pressed', String(theatre));
    }
    // A double tap's seek, said over the third it was tapped on.
    const tapSeek = view.text('tapSeek');
    if (this.tapSeek.textContent !== tapSeek || this.tapSeek.hidden === Boolean(tapSeek)) {
      this.tapSeek.textContent = tapSeek;
      this.tapSeek.className = view.tapSeekThird === 0 ? 'left' : 'right';
      this.tapSeek.hidden = !tapSeek;
    }
    this.scene = view.text('scene');
    const title = view.text('title');
    if (document.title !== title) document.title = title;
    const paused = view.paused !== 0 || view.ended !== 0;
    const ended = view.ended !== 0;
    if (this.play.classList.contains('paused') !== paused || this.play.classList.contains('ended') !== ended) {
      this.play.classList.toggle('paused', paused && !ended);
      this.play.classList.toggle('ended', ended);
      this.play.setAttribute('aria-label', ended ? 'Play again' : paused ? 'Play' : 'Pause');
    }
    if (!this.speedWords) this.showSpeeds(view.text('speeds').split('\n').filter((line) => line));
    const speedText = view.text('speedText');
    if (this.speedText.textContent !== speedText) {
      this.speedText.textContent = speedText;
      this.speedText.setAttribute('aria-label', `Speed ${speedText}`);
      this.speed.setAttribute('aria-valuetext', speedText);
      if (view.speedStep >= 0) this.speed.value = String(view.speedStep);
    }
    if (view.speedStep !== this.speedStep) {
      this.speedStep = view.speedStep;
      [...$('speed-list').querySelectorAll('button')].forEach((button, step) =>
        button.setAttribute('aria-current', String(step === view.speedStep)));
    }
    const looping = String(view.loop !== 0);
    if (this.loop.getAttribute('aria-pressed') !== looping) this.loop.setAttribute('aria-pressed', looping);
    if (this.ended.hidden === ended) {
      this.ended.hidden = !ended;
      if (ended) $('replay').focus({ focusVisible: false });
    }
  }

  // A mark on the timeline at each scene play's first frame (too close
  // together for a finger: the list of plays is what goes there) and the
  // list's entries: the name, where it lands and how long it plays.
  showTicks(plays) {
    this.plays = plays;
    this.currentPlay = null;
    this.ticks.replaceChildren(...plays.map((played) => {
      const tick = document.createElement('span');
      tick.className = 'tick';
      tick.dataset.name = played.name;
      tick.dataset.frame = String(played.frame);
      tick.style.left = `${played.share * 100}%`;
      return tick;
    }));
    $('chapter-list').replaceChildren(...plays.map((played) => {
      const item = this.entry([['name', played.name], ['at', played.at], ['length', `for ${played.length}`]],
        () => this.send('seek-frame', played.frame));
      item.firstChild.dataset.frame = String(played.frame);
      return item;
    }));
  }

  // A link that opens at the frame showing, on the same path: the program
  // writes its query (the keys typed, the range, loop and the moment).
  link() {
    const address = new URL(location.href);
    address.hash = '';
    address.search = this.view ? this.view.text('link') : '';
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

}
