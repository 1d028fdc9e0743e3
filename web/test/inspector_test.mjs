// The inspector on the player page in headless Chromium: opened by its key
// at a moment, its calls are those the native program's --calls gives for
// that frame (each row hovered reads as the native line, the counts per
// operation agree), a hovered call's outline has as many pixels as the call
// set, and a hovered pixel names a call of --calls that drew it in its
// colour. Writes the README's picture of it. Run by run.sh, which passes:
//   VGA_URL      the page, served on 127.0.0.1
//   VGA_NATIVE   the native program, whose --calls the panel is checked against
//   VGA_SHOTS    where the screenshot goes
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, palette, watch } from './browser.mjs';
import { paletteIndices, readPng } from './png.mjs';

const url = process.env.VGA_URL;
const native = process.env.VGA_NATIVE;
const shots = process.env.VGA_SHOTS;
if (shots) mkdirSync(shots, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'vgademo-inspector-'));

let browser;
const problems = [];
before(async () => { browser = await launch({ viewport: { width: 1400, height: 760 } }); });
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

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

async function openAt(t) {
  const page = watch(await browser.context.newPage(), problems);
  await page.goto(`${url}?t=${t}`);
  await page.waitForFunction(() => document.title.startsWith('vgademo — ') &&
    document.getElementById('timeline').getAttribute('aria-busy') === 'false', null, { timeout: 120_000 });
  // Paused: the frame stays.
  await page.waitForFunction(() => window._vga_presses !== undefined);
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
  return page.evaluate(() => ({ frame: Number(document.getElementById('inspector').dataset.frame),
    fillMs: Number(document.getElementById('inspector').dataset.fillMs) }));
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

    // Each row shown reads as the native line of its call.
    const rows = page.locator('.inspector-call');
    const shown = await rows.count();
    assert.ok(shown > 5, 'rows are shown');
    for (let i = 0; i < shown; ++i) {
      const row = rows.nth(i);
      const index = Number(await row.getAttribute('data-index'));
      assert.deepEqual(JSON.parse(await row.getAttribute('title')), calls[index], `row ${index}`);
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
    }, calls[drawing].px, { timeout: 10_000 }).then((handle) => handle.jsonValue());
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
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.locator('.inspector-step-text').textContent(), `call 4 of ${calls.length}`);
    await page.keyboard.press('End');
    assert.equal(await page.locator('.inspector-step-text').textContent(), `all ${calls.length}`);

    // It follows a step of the player, and closes with its key.
    await page.locator('#screen').click({ position: { x: 5, y: 5 } }).catch(() => {});
    await page.keyboard.press('.');
    const stepped = await inspected(page);
    assert.equal(stepped.frame, frame + 1);
    assert.equal(await page.locator('.inspector-counts').textContent().then((text) => Number(text.split(' ')[0])),
      nativeCalls(frame + 1).length);
    await page.keyboard.press('i');
    assert.equal(await page.locator('#inspector').isHidden(), true);
    assert.deepEqual(problems, []);
    await page.close();
  });
});
