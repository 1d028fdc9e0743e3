// The inspector's worker: the inspector's program (inspector_main.cpp),
// which plays the path for it apart from the page. The page sends the
// frame it shows and the path's keys, and asks for a call's outline, the
// frame drawn up to a call, the pixels its first calls set and a pixel's
// setter; the worker answers each
// with the same `id`, and tells the page each frame it made ready.
'use strict';

const viewFields = ['readyFrame', 'version', 'working', 'reached', 'lines', 'count', 'fillMs', 'repeats'];
const width = 640, height = 480;
let waiting = null;  // the program's turn, while it waits for a message
const pending = [];  // messages that came before the program started
let started = false;

function view() {
  const values = new Float64Array(HEAPU8.buffer, Module._vga_inspector_want(wantedFrame), viewFields.length);
  const read = {};
  viewFields.forEach((name, i) => { read[name] = values[i]; });
  return read;
}
let wantedFrame = 0;

self.vgaInspector = {
  // The program's turn: its messages are taken; with `wait`, once one came.
  turn(wait) {
    return new Promise((resolve) => {
      if (wait) waiting = resolve;
      else setTimeout(resolve, 0);
    });
  },
  frameReady() {
    const ready = view();
    postMessage({ type: 'ready', view: ready, lines: UTF8ToString(ready.lines) });
  },
};

function take(message) {
  const { type, id } = message;
  if (type === 'want') {
    wantedFrame = message.frame;
    postMessage({ type: 'state', view: view() });
  } else if (type === 'presses') {
    const size = lengthBytesUTF8(message.text) + 1;
    const text = _malloc(size);
    stringToUTF8(message.text, text, size);
    Module._vga_inspector_presses(text);
    _free(text);
  } else if (type === 'outline') {
    const mask = Module._vga_inspector_outline(message.index);
    postMessage({ id, mask: mask ? HEAPU8.slice(mask, mask + width * height) : null });
  } else if (type === 'fresh') {
    const mask = Module._vga_inspector_fresh(message.calls);
    postMessage({ id, mask: HEAPU8.slice(mask, mask + width * height) });
  } else if (type === 'drawn') {
    const rgba = Module._vga_inspector_drawn(message.calls);
    postMessage({ id, rgba: rgba ? HEAPU8.slice(rgba, rgba + width * height * 4) : null });
  } else if (type === 'pixel') {
    postMessage({ id, pixel: JSON.parse(UTF8ToString(Module._vga_inspector_pixel(message.x, message.y))) });
  }
  if (waiting) {
    const resume = waiting;
    waiting = null;
    resume();
  }
}

self.onmessage = (event) => (started ? take(event.data) : pending.push(event.data));
self.Module = {
  locateFile: (name) => new URL(name, self.location.href).href,
  onRuntimeInitialized() {
    started = true;
    for (const message of pending.splice(0)) take(message);
  },
};
importScripts('vgademo-inspector.js');
