// The compiled player program as the page calls it: one crossing per
// animation frame (tick), per control (control) and per key (key), each
// returning the view the program wrote (web/page_door.hpp's PageView): what
// to paint and what the bar shows.
const fields = ['picture', 'frame', 'timeNs', 'firstFrame', 'lastFrame', 'totalKnown', 'paused', 'ended', 'loop', 'speed',
  'speedStep', 'timelineVersion', 'timeText', 'scene', 'ticks', 'state', 'error', 'taken', 'fullscreen'];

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

  // The view at `pointer`, its texts read only where they are needed.
  read(pointer) {
    if (!pointer) return null;
    const heap = this.bridge.heap();
    const values = new Float64Array(heap.buffer, pointer, fields.length);
    const view = {};
    fields.forEach((name, i) => { view[name] = values[i]; });
    view.text = (name) => this.bridge.text(view[name]);
    view.pixels = () => heap.subarray(view.picture, view.picture + 640 * 480 * 4);
    return view;
  }

  tick(nowMs) { return this.read(this.bridge.tick(nowMs)); }
  control(name, value, nowMs) { return this.read(this.bridge.control(this.controls.get(name).number, value, nowMs)); }
  key(key, flags, nowMs) { return this.read(this.bridge.key(key, flags, nowMs)); }
}
