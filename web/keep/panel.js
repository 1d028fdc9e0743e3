// The page's saving: `s` and the save button keep the picture showing, and
// the clip panel a GIF of the scene play showing or of the stretch between
// two marks, with its progress and a way to cancel.
import { picturePng, clipGif, clipWebm, download, videoCodec } from './keep.js';

export function savePicture(program, tell) {
  const png = picturePng(program);
  if (!png) return;
  download(png);
  tell(`Saved ${png.name}`, 3000);
}

let panel = null;
// The panel's look, here with the module that makes it: a visitor who never
// saves a clip loads none of it.
const panelStyle = `
#clip-panel { position: fixed; right: 12px; bottom: 72px; z-index: 20; max-width: 340px; padding: 10px 12px;
  background: #1b1b1b; color: #ddd; border: 1px solid #444; border-radius: 6px; font: 14px/1.4 system-ui, sans-serif; }
#clip-panel[hidden], #clip-panel [hidden] { display: none; }
#clip-panel button { min-width: 44px; min-height: 44px; margin: 4px 4px 4px 0; padding: 0 10px; background: #2a2a2a;
  color: #eee; border: 1px solid #555; border-radius: 4px; font: inherit; }
#clip-panel button:disabled { color: #777; }
#clip-panel #clip-close { float: right; margin: 0; }
#clip-panel progress { display: block; width: 100%; margin: 6px 0; }
#clip-panel #clip-range { display: block; margin: 4px 0; }
`;

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  made.textContent = text;
  return made;
}

// The time the bar writes for the frame showing, without the length.
const shownTime = (view) => view.text('timeText').split(' / ')[0];

function makePanel(program, tell) {
  const box = element('div', { id: 'clip-panel', role: 'dialog', 'aria-label': 'Save a clip' });
  const heading = element('p', { class: 'clip-heading' }, 'Save a clip: the scene play showing, or mark its start and end.');
  const marks = { from: null, to: null };
  const fromButton = element('button', { type: 'button', id: 'clip-from' }, 'Start here');
  const toButton = element('button', { type: 'button', id: 'clip-to' }, 'End here');
  const clearButton = element('button', { type: 'button', id: 'clip-clear' }, 'The scene play');
  const range = element('span', { id: 'clip-range' });
  const save = element('button', { type: 'button', id: 'clip-save' }, 'Save GIF');
  // Shown where the browser can encode video.
  const saveVideo = element('button', { type: 'button', id: 'clip-save-webm', hidden: '' }, 'Save WebM');
  videoCodec().then((codec) => { saveVideo.hidden = codec === null; });
  const progress = element('progress', { id: 'clip-progress', max: '1', value: '0', 'aria-label': 'Clip made' });
  const cancel = element('button', { type: 'button', id: 'clip-cancel', disabled: '' }, 'Cancel');
  const close = element('button', { type: 'button', id: 'clip-close', 'aria-label': 'Close' }, '×');
  progress.hidden = true;
  const describe = () => {
    range.textContent = marks.from || marks.to
      ? `from ${marks.from ? marks.from.time : '…'} to ${marks.to ? marks.to.time : '…'}`
      : 'the scene play showing';
    save.disabled = saveVideo.disabled = running !== null || (marks.from === null) !== (marks.to === null);
  };
  const mark = (end) => {
    const view = program.lastView;
    if (!view || !view.frame) return;
    marks[end] = { frame: view.frame, time: shownTime(view) };
    describe();
  };
  let running = null;
  fromButton.addEventListener('click', () => mark('from'));
  toButton.addEventListener('click', () => mark('to'));
  clearButton.addEventListener('click', () => { marks.from = marks.to = null; describe(); });
  const saveClip = async (make) => {
    running = new AbortController();
    describe();
    cancel.disabled = false;
    progress.hidden = false;
    progress.value = 0;
    const between = marks.from && marks.to;
    try {
      const clip = await make(program, {
        kind: between ? 1 : 0, from: between ? marks.from.frame : 0, to: between ? marks.to.frame : 0,
        progress: (share) => { progress.value = share; }, signal: running.signal,
      });
      if (clip) {
        download(clip);
        tell(`Saved ${clip.name}`, 3000);
      } else {
        tell('The clip was cancelled', 3000);
      }
    } catch (error) {
      tell(`The clip could not be made: ${error.message}.`, 6000);
    } finally {
      running = null;
      cancel.disabled = true;
      progress.hidden = true;
      describe();
    }
  };
  save.addEventListener('click', () => saveClip(clipGif));
  saveVideo.addEventListener('click', () => saveClip(clipWebm));
  cancel.addEventListener('click', () => running && running.abort());
  close.addEventListener('click', () => { if (running) running.abort(); box.hidden = true; });
  box.append(close, heading, fromButton, toButton, clearButton, range, save, saveVideo, progress, cancel);
  describe();
  document.head.append(element('style', {}, panelStyle));
  document.body.append(box);
  return box;
}

export function toggleClipPanel(program, tell) {
  if (!panel) {
    panel = makePanel(program, tell);
    return;
  }
  // A clip being made keeps its panel.
  if (panel.hidden) panel.hidden = false;
  else if (panel.querySelector('#clip-cancel').disabled) panel.hidden = true;
}
