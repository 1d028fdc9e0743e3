// The compiled player program as the page calls it: one crossing per
// animation frame (tick), per control (control), per key (key), per moment
// of the address (seekMoment) and per preview of the timeline (preview),
// each returning what the program wrote (page_door.hpp's PageView and
// PagePreview): what to paint, what the bar shows and what goes around the
// picture.
const fields = ['picture', 'frame', 'timeNs', 'firstFrame', 'lastFrame', 'totalKnown', 'paused', 'ended', 'loop', 'speed',
  'speedStep', 'timelineVersion', 'timeText', 'scene', 'ticks', 'state', 'taken', 'action', 'notice', 'link', 'lastNs',
  'produced', 'bar', 'hint', 'help', 'title', 'left', 'speedText', 'position', 'hoverFrame', 'hoverShare', 'hoverText',
  'pictureX', 'pictureY', 'pictureWidth', 'pictureHeight', 'whole', 'fitted', 'theatre', 'tapSeek', 'tapSeekThird',
  'speeds'];
// What the program asks the page to do itself (player/front.hpp's DoorAction).
export const actions = { none: 0, toggleFullscreen: 1, leaveFullscreen: 2, quit: 3, save: 4, toggleInspector: 5,
  pictureInPicture: 6 };
// The pointer's kinds as the program takes them (page_calls.cpp's vga_pointer).
const pointerKinds = { moved: 0, clickPicture: 1, clickAnywhere: 2, tap: 3, hover: 4, seek: 5, wheel: 6, onBar: 7, lift: 8 };
const previewFields = ['pixels', 'frame', 'timeText', 'scene'];
export const previewWidth = 160, previewHeight = 120;

export class Program {
  constructor(bridge) {
    this.bridge = bridge;
    this.controls = new Map();  // name -> { number, keys, words }
    this.demoKey = null;
    for (const line of bridge.help().split('\n')) {
      if (!line) continue;
      const [name, number, keys, words] = line.split('\t');
      if (name === 'demo') this.demoKey = { keys, words };
      else this.controls.set(name, { number: Number(number), keys, words });
    }
  }

  // The doubles at `pointer` by `names`, its texts read only where needed.
  record(pointer, names) {
    if (!pointer) return null;
    const heap = this.bridge.heap();
    const values = new Float64Array(heap.buffer, pointer, names.length);
    const view = {};
    names.forEach((name, i) => { view[name] = values[i]; });
    view.text = (name) => this.bridge.text(view[name]);
    return view;
  }

  read(pointer) {
    const view = this.record(pointer, fields);
    if (view) view.pixels = () => this.bridge.heap().subarray(view.picture, view.picture + 640 * 480 * 4);
    return view;
  }

  tick(nowMs) { return this.read(this.bridge.tick(nowMs)); }
  control(name, value, nowMs) { return this.read(this.bridge.control(this.controls.get(name).number, value, nowMs)); }
  key(key, flags, nowMs) { return this.read(this.bridge.key(key, flags, nowMs)); }
  seekMoment(text, nowMs) { return this.read(this.bridge.seekMoment(text, nowMs)); }
  // The pointer's input by kind (pointerKinds), with its value and span.
  pointer(kind, value, span, nowMs) { return this.read(this.bridge.pointer(pointerKinds[kind], value, span, nowMs)); }
  room(width, height, fullscreen, nowMs) { return this.read(this.bridge.room(width, height, fullscreen ? 1 : 0, nowMs)); }

  // The preview of `frame`, or null while that frame is not produced.
  preview(frame) {
    const preview = this.record(this.bridge.preview(frame), previewFields);
    if (!preview || !preview.pixels) return null;
    const bytes = previewWidth * previewHeight * 4;
    return { frame: preview.frame, timeText: preview.text('timeText'), scene: preview.text('scene'),
      pixels: this.bridge.heap().slice(preview.pixels, preview.pixels + bytes) };
  }
}
