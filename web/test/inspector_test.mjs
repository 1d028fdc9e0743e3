// The inspector on the player page in headless Chromium: opened by its key
// at a moment, its calls are those the native program's --calls gives for
// that frame (each row reads as the native call, its arguments named for
// its operation, the counts per operation agree), a hovered call's outline
// has as many pixels as the call set, and a hovered pixel names a call of
// --calls that drew it in its colour. A call chosen shows its scene's
// source with its line marked; a pixel clicked pauses the player and keeps
// it paused; a tap on a phone chooses a pixel and its call; the dim switch
// darkens only the pixels no call of the frame set. Writes the README's
// picture of it. Run by run.sh, which passes:
//   VGA_URL      the page, served on 127.0.0.1
//   VGA_NATIVE   the native program, whose --calls the panel is checked against
//   VGA_SHOTS    where the screenshot goes
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, palette, patience, watch } from './browser.mjs';
import { paletteIndices, readPng } from './png.mjs';

const url = process.env.VGA_URL;
const native = process.env.VGA_NATIVE;
const shots = process.env.VGA_SHOTS;
if (shots) mkdirSync(shots, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'vgademo-inspector-'));

let browser;
const problems = [];
before(async () => { browser = await launch({ viewport: { width: 1366, height: 768 } }); });
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

const sourceTree = fileURLToPath(new URL('../../', import.meta.url));
const colourNames = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey', 'dark grey',
  'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow', 'white'];
const argumentNames = { draw_line: ['x1', 'y1', 'x2', 'y2', 'colour'], fill_box: ['x1', 'y1', 'x2', 'y2', 'colour'],
  draw_circle: ['cx', 'cy', 'r', 'colour'], set_text_cursor: ['row', 'column'] };
// A native call's arguments as a viewer should read them, spaces aside.
function namedArguments(call) {
  if (call.op === 'print_text') return `text “${call.text}”`;
  if (!call.args.length) return 'no arguments';
  return call.args.map((value, i) => {
    const name = argumentNames[call.op][i];
    if (name !== 'colour') return `${name} ${value}`;
    const drawn = value === -1 ? 15 : Math.min(value & 0xff, 15);
    return `colour ${value === drawn ? '' : `${value} → `}${drawn} ${colourNames[drawn]}`;
  }).join(' ');
}
const plain = (text) => text.replace(/\s+/g, ' ').trim();
const presentNs = (frame) => Math.floor(frame * 50_000_000 / 3);
const seconds = (ns) => `${Math.floor(ns / 1e9)}.${String(ns % 1e9).padStart(9, '0')}`;

// The native lines of the calls of frame `frame`.
function nativeCalls(frame) {
  const at = seconds(presentNs(frame));
  const file = join(work, `calls-${frame}.jsonl`);
  execFileSync(native, ['--headless', '--calls', file, '--from', at, '--to', at], { stdio: ['ignore', 'ignore', 'pipe'] });
  const lines = readFileSync(file, 'utf8');
  return lines.split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

// The calls of frame `frame` that set pixel x, y, as the native program traces them.
function nativeCallsAt(frame, x, y) {
  const at = seconds(presentNs(frame));
  const lines = execFileSync(native, ['--headless', '--calls', '-', '--calls-at', `${x},${y}`, '--from', at, '--to', at],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  return lines.split('\n').filter(Boolean).map((line) => JSON.parse(line)).filter((call) => call.frame === frame);
}

async function openAt(t, context = browser.context) {
  const page = watch(await context.newPage(), problems);
  await page.goto(`${url}?t=${t}`);
  await page.waitForFunction(() => document.title.startsWith('vgademo — ') &&
    document.getElementById('timeline').getAttribute('aria-busy') === 'false', null, { timeout: 120_000 });
  // Paused: the frame stays.
  await page.waitForFunction(() => window._vga_presses !== undefined, null, { timeout: patience });
  if (await page.locator('#play').getAttribute('aria-label') === 'Pause') {
    // The bar shows once the pointer moves, as it does for a viewer.
    await page.mouse.move(10, 500);
    await page.locator('#play').click();
  }
  await page.locator('#play').blur();
  return page;
}

async function inspected(page) {
  await page.waitForFunction(() => {
    const panel = document.getElementById('inspector');
    return panel && !panel.hidden && !panel.classList.contains('working') &&
      panel.dataset.frame === document.getElementById('scrubber').value;
  }, null, { timeout: 120_000 });
  return page.evaluate(() => ({ frame: Number(document.getElementById('inspector').dataset.frame) }));
}

describe('the inspector', () => {
  it('lists the calls of the frame as --calls does, outlines a call and names the setter of a pixel', async () => {
    const page = await openAt('20');  // the spokes
    await page.keyboard.press('i');
    const { frame } = await inspected(page);
    const calls = nativeCalls(frame);
    assert.ok(calls.length > 0, 'the native program lists calls for the frame');

    const counts = new Map();
    for (const call of calls) counts.set(call.op, (counts.get(call.op) || 0) + 1);
    const expected = `${calls.length} calls: ` + [...counts].map(([op, n]) => `${op} ${n}`).join(' · ');
    assert.equal(await page.locator('.inspector-counts').textContent(), expected);

    // Each row shown reads as its native call, its arguments by name, none
    // cut, and no raw line on hover.
    assert.deepEqual(await page.locator('.inspector-columns span').allTextContents(),
      ['call', 'operation', 'pixels set', 'line of code']);
    assert.equal(await page.locator('.inspector-columns').isVisible(), true);
    const rows = page.locator('.inspector-call');
    const shown = await rows.count();
    assert.ok(shown > 5, 'rows are shown');
    for (let i = 0; i < shown; ++i) {
      const row = rows.nth(i);
      const index = Number(await row.getAttribute('data-index'));
      const call = calls[index];
      const read = await row.evaluate((r) => ({ title: r.title, fields: [...r.querySelectorAll('.line span')].map((s) => s.textContent),
        args: r.querySelector('.args').textContent, cut: r.querySelector('.args').scrollWidth > r.querySelector('.args').clientWidth }));
      assert.deepEqual(read.fields, [String(call.call), call.op, `${call.px} px`, call.src], `row ${index}`);
      assert.equal(plain(read.args), namedArguments(call), `row ${index}'s arguments`);
      assert.equal(read.cut, false, `row ${index}'s arguments are whole`);
      assert.equal(read.title, '', `row ${index} has no raw line on hover`);
    }

    // A call hovered: its outline on the overlay has its pixels.
    const drawing = calls.slice(0, shown).findIndex((call) => call.px > 20 && call.px < 100_000);
    assert.ok(drawing >= 0 && drawing < shown, 'a call that set pixels is shown');
    await rows.nth(drawing).hover();
    // The outline comes from the inspector's worker.
    const outlined = await page.waitForFunction((expected) => {
      const canvas = document.getElementById('inspector-overlay');
      const rgba = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
      let count = 0;
      for (let i = 0; i < rgba.length; i += 4) if (rgba[i] === 255 && rgba[i + 1] === 64 && rgba[i + 2] === 255) ++count;
      return count > 0 ? count : false;
    }, calls[drawing].px, { timeout: patience }).then((handle) => handle.jsonValue());
    assert.equal(outlined, calls[drawing].px, 'the outline has the pixels the call set');

    // A pixel hovered: the last call to set it, a native call in its colour.
    const [x, y] = [calls[drawing].at[0], calls[drawing].at[1]];
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.move(box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480);
    const pixel = page.locator('#inspector-pixel');
    await page.waitForFunction(() => document.getElementById('inspector-pixel').dataset.x !== undefined);
    const named = await pixel.evaluate((p) => ({ ...p.dataset, text: p.textContent }));
    assert.equal(Number(named.x), x);
    assert.equal(Number(named.y), y);
    assert.ok(named.call, `the pixel names a call: ${named.text}`);
    const setterFrame = Number(named.frame);
    const setter = (setterFrame === frame ? calls : nativeCalls(setterFrame))
      .find((call) => call.call === Number(named.call) && call.play === named.play);
    assert.ok(setter, `the named call is a native call of frame ${setterFrame}`);
    assert.equal(setter.frame, setterFrame);
    const attribute = Number(/colour (\d+)/.exec(named.text)[1]);
    const drawn = setter.args[setter.args.length - 1];
    assert.equal(Math.min(drawn === -1 ? 15 : drawn & 0xff, 15), attribute, 'the setter drew the pixel\'s colour');
    assert.equal(named.text.includes(`colour ${attribute} `), true);
    // The native program's picture of the frame has that colour there.
    const png = join(work, `frame-${frame}.png`);
    execFileSync(native, ['--headless', '--record', png, '--from', seconds(presentNs(frame))],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    assert.equal(paletteIndices(readPng(readFileSync(png)))[y * 640 + x], attribute,
      'the native picture has the colour named');
    const [r, g, b] = palette[attribute];
    assert.equal(named.text.includes(`#${[r, g, b].map((c) => c.toString(16).padStart(2, '0')).join('')}`), true,
      'the colour named is the palette\'s');
    if (setterFrame === frame) {
      assert.equal(await page.locator('.inspector-call.hovered').count(), 1, 'the setter\'s row is outlined');
    }
    if (shots) await page.screenshot({ path: join(shots, 'inspector.png') });

    // Stepping: the frame drawn up to a call, and back to the whole frame.
    await rows.nth(2).click();
    assert.equal(await page.locator('.inspector-step-text').textContent(), `call 3 of ${calls.length}`);
    // The call chosen: its scene's source with its line marked, and the
    // other calls of the frame made by that line.
    const [file, line] = calls[2].src.split(':');
    const code = readFileSync(join(sourceTree, file), 'utf8').split('\n')[Number(line) - 1];
    // Shown once the title names the call's line and the file's lines are there, that line marked.
    await page.waitForFunction(([src, line, code]) => {
      const marked = document.querySelector('#inspector-source .code-line.marked');
      return document.querySelector('.inspector-source-title')?.textContent.endsWith(`made by ${src}`) &&
        marked?.querySelector('.line-number')?.textContent === line && marked.querySelector('code')?.textContent === code;
    }, [calls[2].src, line, code]);
    const marked = page.locator('#inspector-source .code-line.marked');
    assert.equal(await marked.count(), 1);
    assert.equal(await marked.locator('.line-number').textContent(), line);
    assert.equal(await marked.locator('code').textContent(), code, 'the marked line is the file\'s');
    assert.ok(code.includes(calls[2].op), `the marked line makes the call: ${code}`);
    assert.equal(await marked.isVisible(), true);
    const sameLine = await page.locator('.inspector-same-line').textContent();
    const others = sameLine.includes('made no other call') ? 0 : Number(/made (\d+) other call/.exec(sameLine)?.[1]);
    assert.equal(others, calls.filter((call) => call.src === calls[2].src).length - 1,
      `the other calls of the line are counted: ${sameLine}`);
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.locator('.inspector-step-text').textContent(), `call 4 of ${calls.length}`);
    await page.keyboard.press('End');
    assert.equal(await page.locator('.inspector-step-text').textContent(), `all ${calls.length}`);

    // The dim switch: the pixels no call of the frame set are darkened, the
    // others are the frame's own. Nothing hovered, nothing outlined.
    await page.mouse.move(box.x + box.width + 200, 5);
    const nativePicture = paletteIndices(readPng(readFileSync(png)));
    await page.locator('#inspector-dim').check();
    await page.waitForFunction(() => document.getElementById('inspector-overlay').dataset.dimmed === 'true');
    const overlay = await page.evaluate(() => [...document.getElementById('inspector-overlay').getContext('2d')
      .getImageData(0, 0, 640, 480).data]);
    const dimmed = [], kept = [];
    for (let i = 0; i < 640 * 480; ++i) {
      const colour = palette[nativePicture[i]];
      const read = overlay.slice(i * 4, i * 4 + 3);
      if (read.every((c, k) => c === colour[k])) {
        if (nativePicture[i] !== 0) kept.push(i);
        continue;
      }
      assert.deepEqual(read, colour.map((c) => Math.round(c / 3)), `pixel ${i % 640},${Math.floor(i / 640)} is dimmed`);
      if (nativePicture[i] !== 0) dimmed.push(i);
    }
    assert.ok(dimmed.length > 0 && kept.length > 0, 'some lit pixels are dimmed, some are not');
    for (const i of [dimmed[0], dimmed[dimmed.length >> 1], kept[0], kept[kept.length >> 1]]) {
      const [px, py] = [i % 640, Math.floor(i / 640)];
      assert.equal(nativeCallsAt(frame, px, py).length > 0, kept.includes(i),
        `pixel ${px},${py} is dimmed exactly when no call of the frame set it`);
    }
    await page.locator('#inspector-dim').uncheck();
    await page.waitForFunction(() => document.getElementById('inspector-overlay').dataset.dimmed === 'false');

    // A pixel clicked while paused: chosen, and the player stays paused on the frame.
    const scrubbed = await page.locator('#scrubber').inputValue();
    await page.mouse.click(box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480);
    await page.waitForFunction(() => document.getElementById('inspector-pixel').dataset.picked === 'true');
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play', 'the player stays paused');
    assert.equal(await page.locator('#scrubber').inputValue(), scrubbed);

    // It follows a step of the player, and closes with its key.
    await page.locator('#screen').click({ position: { x: 5, y: 5 } }).catch(() => {});
    await page.keyboard.press('.');
    const stepped = await inspected(page);
    assert.equal(stepped.frame, frame + 1);
    assert.equal(await page.locator('.inspector-counts').textContent().then((text) => Number(text.split(' ')[0])),
      nativeCalls(frame + 1).length);

    // A pixel clicked while the player plays pauses it.
    await page.mouse.move(10, 500);
    await page.locator('#play').click();
    await page.waitForFunction(() => document.getElementById('play').getAttribute('aria-label') === 'Pause', null,
      { timeout: patience });
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 3);
    await page.waitForFunction(() => document.getElementById('play').getAttribute('aria-label') === 'Play');
    await page.keyboard.press('i');
    assert.equal(await page.locator('#inspector').isHidden(), true);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it('chooses the pixel tapped on a phone and its call, and shows that call in the list', async () => {
    const phone = await launch({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    try {
      const page = await openAt('20', phone.context);
      await page.keyboard.press('i');
      const { frame } = await inspected(page);
      const calls = nativeCalls(frame);
      const box = await page.locator('#screen').boundingBox();
      // A pixel of the picture's upper part that a call of this frame set,
      // where a finger reaches the picture (not the panel over it).
      let target = null;
      for (const call of [...calls].reverse()) {
        if (call.op !== 'draw_line' || call.px === 0) continue;
        const [cx, cy] = call.at;
        if (cx < 0 || cx >= 640 || cy < 0 || cy >= 480) continue;
        const [sx, sy] = [box.x + (cx + 0.5) * box.width / 640, box.y + (cy + 0.5) * box.height / 480];
        if (await page.evaluate(([a, b]) => document.elementFromPoint(a, b)?.id === 'screen', [sx, sy])) {
          target = { x: cx, y: cy, sx, sy };
          break;
        }
      }
      assert.ok(target, 'a pixel drawn in this frame shows above the panel');
      await page.touchscreen.tap(target.sx, target.sy);
      await page.waitForFunction(() => document.getElementById('inspector-pixel').dataset.picked === 'true');
      const named = await page.locator('#inspector-pixel').evaluate((p) => ({ ...p.dataset }));
      const [px, py] = [Number(named.x), Number(named.y)];
      assert.ok(Math.abs(px - target.x) <= 1 && Math.abs(py - target.y) <= 1, `the pixel tapped: ${px},${py}`);
      const setters = nativeCallsAt(frame, px, py);
      assert.ok(setters.length > 0, 'a call of the frame set the pixel');
      assert.equal(Number(named.call), setters[setters.length - 1].call, 'the last call to set it is named');
      // Its row is chosen and scrolled into the list's view.
      const row = page.locator('.inspector-call[aria-selected="true"]');
      await row.waitFor();
      assert.equal(await row.locator('.number').textContent(), named.call);
      const [rowBox, listBox] = [await row.boundingBox(), await page.locator('#inspector-list').boundingBox()];
      assert.ok(rowBox.y >= listBox.y && rowBox.y + rowBox.height <= listBox.y + listBox.height, 'the row is in view');
      assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play', 'the player stays paused');
      assert.deepEqual(problems, []);
      await page.close();
    } finally {
      await phone.close();
    }
  });
});
