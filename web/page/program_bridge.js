// The player program's side of the page, compiled into its script: what the
// page's modules (page/program.js) reach of the program, its memory, its
// strings and its calls, through the vgaPage object the page made
// before it loaded the program.
vgaPage.program = {
  heap: () => HEAPU8,
  text: (pointer) => UTF8ToString(pointer),
  tick: (nowMs) => _vga_tick(nowMs),
  control: (control, value, nowMs) => _vga_control(control, value, nowMs),
  key(key, flags, nowMs) {
    const saved = stackSave();
    const buffer = stackAlloc(64);
    stringToUTF8(key, buffer, 64);
    const view = _vga_key(buffer, flags, nowMs);
    stackRestore(saved);
    return view;
  },
  preview: (frame) => _vga_preview(frame),
  pointer: (kind, value, span, nowMs) => _vga_pointer(kind, value, span, nowMs),
  room: (width, height, fullscreen, nowMs) => _vga_room(width, height, fullscreen, nowMs),
  seekMoment(text, nowMs) {
    const saved = stackSave();
    const buffer = stackAlloc(64);
    stringToUTF8(text, buffer, 64);
    const view = _vga_seek_moment(buffer, nowMs);
    stackRestore(saved);
    return view;
  },
  help: () => UTF8ToString(_vga_help()),
  picture: () => _vga_picture(),
  clipStart: (kind, from, to) => _vga_clip_start(kind, from, to),
  clipStep: () => _vga_clip_step(),
  clipStop: () => _vga_clip_stop(),
};
