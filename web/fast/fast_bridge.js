// The fast program's side of the page, compiled into its script: what the
// fast test mode's module (fast/fast.js) reaches of the program's memory and
// strings, through the vgaPage object that module made before it loaded the
// program.
vgaPage.program = {
  heap: () => HEAPU8,
  write: (text, pointer, size) => stringToUTF8(text, pointer, size),
};
