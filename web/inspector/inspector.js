// The inspector: a panel beside the picture (over it on a narrow screen)
// with the calls that drew the frame showing since the frame before, as
// --calls writes them (each argument named for its operation, each colour
// with its swatch and name), a count per operation, and the call that last
// set the pixel under the pointer. Hovering or choosing a call outlines its
// pixels; stepping through the calls (the slider, or Up and Down in the
// list) shows the frame drawn up to that call, and the switch dims what the
// frame kept from the frames before. A call chosen, or the pixel clicked or
// tapped, shows the scene's source at the line that made the call (the
// sources are fetched from inspector/scenes/ when first shown) and the
// other calls of the frame that line made; choosing pauses the player,
// through the same control as its button. Its own program, in a
// worker (worker.js, inspector_main.cpp), plays the path up to the frame
// while the panel is open; while it is closed nothing here runs at the
// page's frames, and a visitor who never opens it loads none of it
// (page/main.js loads it at the first opening).
const width = 640, height = 480;
const rowHeight = 36;  // two lines: the call, then its arguments
// The 16 colours of the VGA palette by number; a colour above 15 draws as 15.
const colourNames = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey', 'dark grey',
  'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow', 'white'];
// Each operation's arguments by name, in the order --calls writes them.
const argumentNames = {
  draw_line: ['x1', 'y1', 'x2', 'y2', 'colour'],
  fill_box: ['x1', 'y1', 'x2', 'y2', 'colour'],
  draw_circle: ['cx', 'cy', 'r', 'colour'],
  set_text_cursor: ['row', 'column'],
};
// At most this many of the other calls of a line are offered.
const mostSameLine = 60;
// Keys the panel's own elements take while one of them has the focus.
const panelKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);

function element(tag, properties = {}, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

// The palette's colour of attribute `attribute` (0 to 15) as CSS.
function paletteColour(attribute) {
  const bright = attribute & 8 ? 85 : 0;
  const level = (bit) => (attribute & bit ? 170 : 0) + bright;
  const [r, g, b] = attribute === 6 ? [170, 85, 0] : [level(4), level(2), level(1)];
  return `rgb(${r}, ${g}, ${b})`;
}

// The attribute a colour argument draws with, as the display takes it.
export function attributeOf(colour) {
  if (colour === -1) return 15;
  return Math.min(colour & 0xff, 15);
}

// A colour argument: its swatch, its number and name, and what a number
// outside the palette draws as.
function colourOf(colour) {
  const attribute = attributeOf(colour);
  const swatch = element('span', { className: 'swatch' });
  swatch.style.background = paletteColour(attribute);
  const words = colour === attribute ? `${colour} ${colourNames[attribute]}` :
    `${colour} → ${attribute} ${colourNames[attribute]}`;
  const shown = element('span', { className: 'colour' }, swatch, ' ', words);
  if (colour !== attribute) {
    shown.title = colour > 15 ? `colour ${colour} is above 15: it draws as 15, ${colourNames[15]}` :
      `colour ${colour} draws as ${attribute}, ${colourNames[attribute]}`;
  }
  return shown;
}

// A call's arguments as the scene passed them, each by its name.
function argumentsOf(call) {
  if (call.op === 'print_text') {
    return [element('span', { className: 'name', textContent: 'text ' }), element('span', { className: 'value', textContent: `“${call.text}”` })];
  }
  const names = argumentNames[call.op] || [];
  const parts = [];
  (call.args || []).forEach((value, i) => {
    const name = names[i] || `#${i + 1}`;
    parts.push(element('span', { className: 'name', textContent: `${name} ` }));
    parts.push(name === 'colour' ? colourOf(value) : element('span', { className: 'value', textContent: String(value) }));
    parts.push(' ');
  });
  if (!parts.length) parts.push(element('span', { className: 'name', textContent: 'no arguments' }));
  return parts;
}

// The file and line of a call's "src" ("scenes/rings.cpp:31").
function placeOf(call) {
  const match = /^(.*):(\d+)$/.exec(call.src || '');
  return match ? { file: match[1], line: Number(match[2]) } : null;
}

export class Inspector {
  constructor(program, { stage, screen, control }) {
    this.program = program;
    this.control = control;
    this.sources = new Map();  // file -> its lines, once fetched
    this.dim = false;
    this.stage = stage;
    this.screen = screen;
    this.opened = false;
    this.frame = 0;
    this.calls = [];
    this.chosen = -1;   // the call stepped to: the frame shows drawn up to it
    this.hovered = -1;  // the call under the pointer, in the list or on the picture
    this.state = { readyFrame: 0, working: 1, reached: 0 };
    this.presses = null;
    this.asked = 0;
    this.answers = new Map();  // id -> what waits for the worker's answer
    this.worker = new Worker(new URL('worker.js', import.meta.url));
    this.worker.onmessage = (event) => this.hear(event.data);
    this.build();
  }

  // Asks the worker; resolves with its answer.
  ask(type, fields) {
    const id = ++this.asked;
    this.worker.postMessage({ type, id, ...fields });
    return new Promise((resolve) => this.answers.set(id, resolve));
  }

  hear(message) {
    if (message.id) {
      const resolve = this.answers.get(message.id);
      this.answers.delete(message.id);
      if (resolve) resolve(message);
      return;
    }
    this.state = message.view;
    if (message.type === 'ready' && this.opened) {
      this.readyFrame = message.view.readyFrame;
      this.calls = message.lines ? message.lines.split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];
      this.chosen = this.hovered = -1;
      this.pickedPixel = null;
      this.repeats = message.view.repeats === 1;
      this.fillMs = message.view.fillMs;
      this.panel.dataset.frame = String(this.readyFrame);
      this.render();
    }
    this.showState();
  }

  build() {
    this.title = element('strong', { textContent: 'Calls' });
    this.stateText = element('span', { className: 'inspector-state' });
    const close = element('button', { type: 'button', className: 'inspector-close', textContent: '×',
      title: 'Close the inspector' });
    close.setAttribute('aria-label', 'Close the inspector');
    close.addEventListener('click', () => this.toggle());
    this.counts = element('p', { className: 'inspector-counts' });
    this.step = element('input', { type: 'range', min: '0', max: '0', step: '1', value: '0', id: 'inspector-step' });
    this.step.setAttribute('aria-label', 'The frame drawn up to call');
    this.stepText = element('span', { className: 'inspector-step-text' });
    this.step.addEventListener('input', () => this.choose(Number(this.step.value) - 1));
    this.dimSwitch = element('input', { type: 'checkbox', id: 'inspector-dim' });
    this.dimSwitch.addEventListener('change', () => {
      this.dim = this.dimSwitch.checked;
      this.drawOverlay();
    });
    this.columns = element('div', { className: 'inspector-columns' },
      element('span', { className: 'number', textContent: 'call' }),
      element('span', { className: 'op', textContent: 'operation' }),
      element('span', { className: 'px', textContent: 'pixels set' }),
      element('span', { className: 'src', textContent: 'line of code' }));
    this.columns.setAttribute('aria-hidden', 'true');
    this.empty = element('p', { className: 'inspector-empty', hidden: true });
    this.list = element('div', { id: 'inspector-list', tabIndex: 0 });
    this.list.setAttribute('role', 'listbox');
    this.list.setAttribute('aria-label', 'The calls of the frame');
    this.spacer = element('div', { className: 'inspector-spacer' });
    this.list.append(this.spacer);
    this.list.addEventListener('scroll', () => this.renderRows());
    // The list grows and shrinks with what shows below it (the pixel's line,
    // the code of the call, once its source is loaded): the chosen row is
    // kept in view and the rows in view rendered.
    new ResizeObserver(() => { if (this.opened) this.reveal(); }).observe(this.list);
    this.list.addEventListener('keydown', (event) => this.listKey(event));
    this.list.addEventListener('mouseleave', () => this.hover(-1));
    this.pixel = element('p', { id: 'inspector-pixel', textContent: 'Point at the picture for a pixel; click or tap to choose it.' });
    this.sourceTitle = element('p', { className: 'inspector-source-title' });
    this.sourceLines = element('div', { className: 'inspector-source-lines' });
    this.sameLine = element('p', { className: 'inspector-same-line' });
    this.source = element('section', { id: 'inspector-source', hidden: true }, this.sourceTitle, this.sourceLines, this.sameLine);
    this.source.setAttribute('aria-label', 'The code of the call');
    this.panel = element('aside', { id: 'inspector', hidden: true },
      element('header', {}, this.title, ' ', this.stateText, close), this.counts,
      element('label', { className: 'inspector-step' }, 'drawn up to ', this.stepText, this.step),
      element('label', { className: 'inspector-dim' }, this.dimSwitch, ' dim the pixels kept from earlier frames'),
      this.columns, this.empty, this.list, this.pixel, this.source);
    this.panel.setAttribute('aria-label', 'Inspector');
    document.body.append(this.panel);
    this.overlay = element('canvas', { id: 'inspector-overlay', width, height, hidden: true });
    this.stage.append(this.overlay);
    this.overlayContext = this.overlay.getContext('2d', { willReadFrequently: true });
    this.screen.addEventListener('pointermove', (event) => { if (event.pointerType === 'mouse') this.point(event); });
    // While the inspector is open a click or a tap on the picture chooses
    // its pixel, and goes no further: the player's own clicks and taps on
    // the picture (play, pause, seek) would move the frame away.
    let pointerType = 'mouse';
    this.screen.addEventListener('pointerdown', (event) => { pointerType = event.pointerType; });
    this.screen.addEventListener('pointerup', (event) => {
      if (!this.opened || event.pointerType === 'mouse') return;
      event.stopPropagation();
      this.point(event, true);
    });
    this.screen.addEventListener('click', (event) => {
      if (!this.opened) return;
      event.stopPropagation();
      if (pointerType === 'mouse') this.point(event, true);
    });
    this.screen.addEventListener('pointerleave', () => { if (this.opened) this.showPixel(this.pickedPixel || null); });
  }


  toggle() {
    this.opened = !this.opened;
    this.panel.hidden = !this.opened;
    this.overlay.hidden = !this.opened;
    document.body.classList.toggle('inspecting', this.opened);
    document.getElementById('inspect').setAttribute('aria-pressed', String(this.opened));
    this.presses = null;
    this.wanted = -1;
    this.want(this.opened ? this.frame : 0);
    this.calls = [];
    delete this.panel.dataset.frame;
    this.chosen = this.hovered = -1;
    this.pickedPixel = null;
    if (this.opened) this.list.focus({ preventScroll: true });
    this.render();
  }

  // Whether a key is for the panel's own element that has the focus, so
  // that nothing else should see it.
  key(event) { return this.panel.contains(document.activeElement) && panelKeys.has(event.key); }

  // Takes the program's view after a crossing: the frame showing, and the
  // path's keys, which the worker plays with.
  update(view) {
    this.frame = view.frame;
    if (!this.opened) return;
    const presses = this.program.bridge.text(window._vga_presses());
    if (presses !== this.presses) {
      this.presses = presses;
      this.worker.postMessage({ type: 'presses', text: presses });
    }
    this.want(view.frame);
    this.placeOverlay();
  }

  want(frame) {
    if (frame === this.wanted) return;
    this.wanted = frame;
    this.worker.postMessage({ type: 'want', frame });
    this.showState();
  }

  showState() {
    if (!this.opened) return;
    const waiting = this.state.readyFrame !== this.frame || this.panel.dataset.frame !== String(this.frame);
    const stateText = waiting ? `working… frame ${this.state.reached} of ${this.frame}` :
      `frame ${this.readyFrame}, ready in ${(this.fillMs / 1000).toFixed(2)} s`;
    if (this.stateText.textContent !== stateText) this.stateText.textContent = stateText;
    this.panel.classList.toggle('working', waiting);
  }

  render() {
    const counts = new Map();
    for (const call of this.calls) counts.set(call.op, (counts.get(call.op) || 0) + 1);
    this.counts.textContent = `${this.calls.length} calls` +
      (counts.size ? ': ' + [...counts].map(([op, n]) => `${op} ${n}`).join(' · ') : '');
    this.step.max = String(this.calls.length);
    this.step.value = String(this.chosen < 0 ? this.calls.length : this.chosen + 1);
    this.stepText.textContent = this.chosen < 0 ? `all ${this.calls.length}` : `call ${this.chosen + 1} of ${this.calls.length}`;
    this.spacer.style.height = `${this.calls.length * rowHeight}px`;
    this.showEmpty();
    this.showSource();
    this.renderRows(true);
    this.drawOverlay();
  }

  renderRows(again = false) {
    const first = Math.max(0, Math.floor(this.list.scrollTop / rowHeight) - 2);
    const last = Math.min(this.calls.length, first + Math.ceil(this.list.clientHeight / rowHeight) + 4);
    if (!again && first === this.firstRow && last === this.lastRow) return;
    this.firstRow = first;
    this.lastRow = last;
    const rows = [];
    for (let i = first; i < last; ++i) {
      const call = this.calls[i];
      const row = element('div', { className: 'inspector-call' },
        element('div', { className: 'line' },
          element('span', { className: 'number', textContent: `${call.call}` }),
          element('span', { className: 'op', textContent: call.op }),
          element('span', { className: 'px', textContent: `${call.px} px` }),
          element('span', { className: 'src', textContent: call.src || '' })),
        element('div', { className: 'args' }, ...argumentsOf(call)));
      row.style.top = `${i * rowHeight}px`;
      row.dataset.index = String(i);
      if (this.chosenCall && i !== this.chosen && call.src === this.chosenCall.src) row.classList.add('same-line');
      row.setAttribute('role', 'option');
      row.setAttribute('aria-selected', String(i === this.chosen));
      row.classList.toggle('hovered', i === this.hovered);
      row.addEventListener('mouseenter', () => this.hover(i));
      row.addEventListener('click', () => this.select(i));
      rows.push(row);
    }
    this.spacer.replaceChildren(...rows);
  }

  hover(index) {
    if (index === this.hovered) return;
    this.hovered = index;
    for (const row of this.spacer.children) row.classList.toggle('hovered', Number(row.dataset.index) === index);
    this.drawOverlay();
  }

  // Steps to call `index`: the frame shows drawn up to it; -1 is the whole frame.
  // The list is scrolled to the chosen call's row once the panel shows what
  // goes with it: the code of the call takes room from the list, most of all
  // on a narrow screen, so a place worked out before would leave the row out
  // of view, and out of the rows rendered.
  choose(index) {
    this.chosen = index >= this.calls.length ? -1 : index;
    this.render();
    this.reveal();
  }

  // Scrolls the list so that the chosen call's row is in its view, in the
  // middle, unless it is there already; then renders the rows now in view.
  reveal() {
    if (this.chosen >= 0) {
      const top = this.chosen * rowHeight, height = this.list.clientHeight;
      if (top < this.list.scrollTop || top + rowHeight > this.list.scrollTop + height) {
        this.list.scrollTop = top - (height - rowHeight) / 2;
      }
    }
    this.renderRows();
  }

  // A call chosen by the viewer: the player pauses, so the frame stays.
  select(index) {
    this.pause();
    this.choose(index);
  }

  pause() {
    const view = this.program.lastView;
    if (this.control && view && view.paused === 0 && view.ended === 0) this.control('pause');
  }

  get chosenCall() { return this.chosen >= 0 ? this.calls[this.chosen] : null; }

  // Why a frame has no calls, from what the worker found.
  showEmpty() {
    const none = this.calls.length === 0 && this.panel.dataset.frame !== undefined;
    this.empty.hidden = !none;
    if (!none) return;
    const at = (this.readyFrame * 50 / 3 / 1000).toFixed(3);
    this.empty.textContent = this.repeats ?
      `No display call was made for frame ${this.readyFrame} (at ${at} s): since the frame before, the scene was ` +
      'waiting in its pacing loop, whose passes are not calls, so this frame shows the frame before unchanged.' :
      `No listed call was made for frame ${this.readyFrame} (at ${at} s), yet its picture changed: the graphics ` +
      'mode set before the first play is not listed.';
  }

  // The code of the chosen call: its scene's source with the line marked,
  // and the other calls of the frame made by that line.
  async showSource() {
    const call = this.chosenCall;
    const place = call && placeOf(call);
    this.source.hidden = !place;
    if (!place) return;
    const showing = this.showingSource = (this.showingSource || 0) + 1;
    this.sourceTitle.textContent = `call ${call.call} of ${call.play ?? 'no play'}: ${call.op}, made by ${call.src}`;
    const others = [];
    this.calls.forEach((other, i) => { if (i !== this.chosen && other.src === call.src) others.push(i); });
    const buttons = others.slice(0, mostSameLine).map((i) => {
      const button = element('button', { type: 'button', textContent: String(this.calls[i].call) });
      button.addEventListener('click', () => this.select(i));
      return button;
    });
    this.sameLine.replaceChildren(others.length ?
      `line ${place.line} made ${others.length} other call${others.length === 1 ? '' : 's'} of this frame: ` :
      `line ${place.line} made no other call of this frame.`, ...buttons,
    others.length > mostSameLine ? ` and ${others.length - mostSameLine} more` : '');
    let lines = this.sources.get(place.file);
    if (!lines) {
      try {
        const response = await fetch(new URL(place.file, import.meta.url));
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        lines = (await response.text()).split('\n');
        this.sources.set(place.file, lines);
      } catch (error) {
        if (showing === this.showingSource) this.sourceLines.replaceChildren(`${place.file} could not be loaded: ${error.message}`);
        return;
      }
    }
    if (showing !== this.showingSource) return;
    const rows = lines.map((text, i) => {
      const row = element('div', { className: 'code-line' },
        element('span', { className: 'line-number', textContent: String(i + 1) }), element('code', { textContent: text }));
      if (i + 1 === place.line) {
        row.classList.add('marked');
        row.setAttribute('aria-current', 'true');
      }
      return row;
    });
    this.sourceLines.replaceChildren(...rows);
    const marked = rows[place.line - 1];
    if (marked) this.sourceLines.scrollTop = marked.offsetTop - this.sourceLines.clientHeight / 2 + marked.offsetHeight / 2;
  }

  listKey(event) {
    const last = this.calls.length - 1;
    const at = this.chosen < 0 ? last + 1 : this.chosen;
    const page = Math.max(1, Math.floor(this.list.clientHeight / rowHeight) - 1);
    const moves = { ArrowUp: at - 1, ArrowDown: at + 1, PageUp: at - page, PageDown: at + page, Home: 0, End: last + 1 };
    if (!(event.key in moves)) return;
    event.preventDefault();
    this.select(Math.max(0, Math.min(last + 1, moves[event.key])));
  }

  // The overlay lies over the picture, pixel for pixel.
  placeOverlay() {
    const screen = this.screen.getBoundingClientRect(), stage = this.stage.getBoundingClientRect();
    const left = `${screen.left - stage.left}px`, top = `${screen.top - stage.top}px`;
    const style = this.overlay.style;
    if (style.left !== left) style.left = left;
    if (style.top !== top) style.top = top;
    if (style.width !== `${screen.width}px`) style.width = `${screen.width}px`;
    if (style.height !== `${screen.height}px`) style.height = `${screen.height}px`;
  }

  // The frame drawn up to the chosen call, and the outline of the call
  // hovered (or else the chosen one), from the worker: the last asked for
  // is the one drawn.
  async drawOverlay() {
    this.placeOverlay();
    const drawing = this.drawing = (this.drawing || 0) + 1;
    const outlined = this.hovered >= 0 ? this.hovered : this.chosen;
    const upTo = this.chosen >= 0 ? this.chosen + 1 : this.calls.length;
    const whole = this.dim && this.panel.dataset.frame !== undefined;
    const [drawn, outline, fresh] = await Promise.all([
      this.chosen >= 0 || whole ? this.ask('drawn', { calls: upTo }) : null,
      outlined >= 0 ? this.ask('outline', { index: outlined }) : null,
      whole ? this.ask('fresh', { calls: upTo }) : null]);
    if (drawing !== this.drawing) return;
    const image = this.overlayContext.createImageData(width, height);
    if (drawn && drawn.rgba) image.data.set(drawn.rgba);
    // Dimmed: the pixels no call up to the one chosen set, a third as bright.
    if (drawn && drawn.rgba && fresh && fresh.mask) {
      const data = image.data;
      for (let i = 0; i < fresh.mask.length; ++i) {
        if (fresh.mask[i]) continue;
        data[i * 4] = Math.round(data[i * 4] / 3);
        data[i * 4 + 1] = Math.round(data[i * 4 + 1] / 3);
        data[i * 4 + 2] = Math.round(data[i * 4 + 2] / 3);
      }
    }
    let box = null;
    const set = outline && outline.mask;
    if (set) {
      for (let i = 0; i < set.length; ++i) {
        if (!set[i]) continue;
        image.data.set([255, 64, 255, 255], i * 4);
        const x = i % width, y = (i - x) / width;
        if (!box) box = { left: x, right: x, top: y, bottom: y };
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
      }
    }
    this.overlayContext.putImageData(image, 0, 0);
    if (box) {
      this.overlayContext.strokeStyle = '#ffdd00';
      this.overlayContext.lineWidth = 1;
      this.overlayContext.strokeRect(box.left - 2.5, box.top - 2.5, box.right - box.left + 5, box.bottom - box.top + 5);
    }
    this.overlay.dataset.drawn = String(drawing);
    this.overlay.dataset.dimmed = String(Boolean(fresh));
  }

  // The pixel under the pointer and the call that last set it.
  // With `pick`, the pixel is chosen: the player pauses, and its call, when
  // the frame showing made it, is chosen and shown in the list.
  point(event, pick = false) {
    if (!this.opened) return;
    if (pick) this.pause();
    const rect = this.screen.getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) / rect.width * width);
    const y = Math.floor((event.clientY - rect.top) / rect.height * height);
    const pointing = this.pointing = (this.pointing || 0) + 1;
    this.ask('pixel', { x, y }).then(({ pixel }) => { if (pointing === this.pointing) this.showPixel(pixel, pick); });
  }

  showPixel(pixel, pick = false) {
    const shown = this.pixel;
    delete shown.dataset.play;
    delete shown.dataset.call;
    delete shown.dataset.frame;
    delete shown.dataset.picked;
    if (!pixel) {
      shown.textContent = this.opened && this.panel.classList.contains('working') ? 'working…' :
        'Point at the picture for a pixel; click or tap to choose it.';
      this.hover(-1);
      return;
    }
    const swatch = element('span', { className: 'swatch' });
    swatch.style.background = pixel.colour;
    const setter = pixel.setter;
    const by = setter ? `set by ${setter.play ?? 'no play'} call ${setter.call}, frame ${setter.frame}` :
      'set by no call: the graphics mode\'s black screen';
    shown.replaceChildren(`x ${pixel.x}, y ${pixel.y} · colour ${pixel.attribute} `, swatch,
      ` ${colourNames[pixel.attribute & 15]} ${pixel.colour} · ${by}`);
    if (setter) Object.assign(shown.dataset, { play: setter.play ?? '', call: String(setter.call), frame: String(setter.frame) });
    shown.dataset.x = String(pixel.x);
    shown.dataset.y = String(pixel.y);
    // A call of this frame is outlined, and its row found.
    const index = setter && setter.frame === this.readyFrame ?
      this.calls.findIndex((call) => call.call === setter.call && call.play === setter.play) : -1;
    if (pick) this.pickedPixel = pixel;
    if (pixel === this.pickedPixel) {
      shown.dataset.picked = 'true';
      if (index >= 0) this.choose(index);
    }
    this.hover(index);
  }
}

// The inspector with its style loaded.
export async function load(program, places) {
  const style = element('link', { rel: 'stylesheet', href: new URL('inspector.css', import.meta.url).href });
  const loaded = new Promise((done, failed) => {
    style.onload = done;
    style.onerror = () => failed(new Error('inspector.css could not be loaded'));
  });
  document.head.append(style);
  await loaded;
  return new Inspector(program, places);
}
