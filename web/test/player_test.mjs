// The player page in headless Chromium: seeking, stepping and addresses give
// the native program's exact picture of the frame; the timeline's ticks, the
// control bar, the link, the end, the messages, the sizes and the keyboard.
// Run by run.sh, which serves the page and passes:
//   VGA_URL      the page, served on 127.0.0.1
//   VGA_NATIVE   the native program, which draws the frames to compare with
//   VGA_SITE     the page's folder, opened once as a file
//   VGA_SHOTS    where the screenshots go
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, palette, patience, watch } from './browser.mjs';
import { paletteIndices, readPng } from './png.mjs';

const url = process.env.VGA_URL;
const native = process.env.VGA_NATIVE;
const shots = process.env.VGA_SHOTS || mkdtempSync(join(tmpdir(), 'vgademo-shots-'));
mkdirSync(shots, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'vgademo-player-'));

let browser;
const problems = [];
// A room that twice the picture fills: the canvas holds the picture itself.
const wholeRoom = { width: 1300, height: 1010 };
before(async () => { browser = await launch({ viewport: wholeRoom }); });
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

async function open(query = '', viewport, context = browser.context) {
  const page = watch(await context.newPage(), problems);
  // The checks read the canvas back through a copy of it each time, which
  // the browser reads without a warning about reading the page's own often.
  await page.addInitScript(() => {
    // The first frame the page showed, as its timeline first says it.
    new MutationObserver((changes, observer) => {
      const scrubber = document.getElementById('scrubber');
      if (!scrubber || !scrubber.getAttribute('aria-valuetext')) return;
      window.openedAt = Number(scrubber.value);
      window.busyAtOpen = document.getElementById('timeline').getAttribute('aria-busy');
      observer.disconnect();
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuetext'] });
    // What the page showed between two looks of the checks, which a loaded
    // machine may space out by seconds: the lowest frame on the timeline,
    // the notices, the hint's coming and going and the bar's, on the page's
    // clock, beside the times of the inputs.
    window.lowest = Infinity;
    window.notices = [];
    window.hintTimes = {};
    window.barLog = [];
    window.inputs = [];
    window.taps = [];
    window.previews = [];
    for (const type of ['pointermove', 'pointerdown', 'keydown', 'touchstart']) {
      addEventListener(type, () => window.inputs.push(performance.now()), true);
    }
    addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') window.taps.push(performance.now());
    }, true);
    document.addEventListener('DOMContentLoaded', () => {
      const scrubber = document.getElementById('scrubber');
      const notice = document.getElementById('notice');
      const hint = document.getElementById('hint');
      const controls = document.getElementById('controls');
      const preview = document.getElementById('preview');
      new MutationObserver(() => {
        if (!preview.hidden) {
          window.previews.push({ frame: Number(preview.dataset.frame), ms: performance.now(),
            time: document.getElementById('preview-time').textContent });
        }
      }).observe(preview, { attributes: true, attributeFilter: ['hidden', 'data-frame'] });
      const noteBar = () => window.barLog.push({ hidden: controls.classList.contains('hidden'), ms: performance.now() });
      const noteHint = () => { window.hintTimes[hint.hidden ? 'hidden' : 'shown'] ??= performance.now(); };
      noteBar();
      if (!hint.hidden) noteHint();
      new MutationObserver(() => { window.lowest = Math.min(window.lowest, Number(scrubber.value)); })
        .observe(scrubber, { attributes: true, attributeFilter: ['aria-valuetext'] });
      new MutationObserver(() => { if (!notice.hidden) window.notices.push(notice.textContent); })
        .observe(notice, { attributes: true, attributeFilter: ['hidden'], childList: true });
      new MutationObserver(noteHint).observe(hint, { attributes: true, attributeFilter: ['hidden'] });
      new MutationObserver(noteBar).observe(controls, { attributes: true, attributeFilter: ['class'] });
    });
    window.readable = (canvas) => {
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      copy.getContext('2d', { willReadFrequently: true }).drawImage(canvas, 0, 0);
      return copy;
    };
  });
  if (viewport) await page.setViewportSize(viewport);
  await page.goto(url + query);
  await page.waitForFunction(() => window.openedAt >= 1, null, { timeout: patience });
  return page;
}

// Waits for the bar, shown at the last input or after it, to hide again by
// itself, and returns how long after that input it hid, on the page's clock.
async function barHidesAfterInput(page) {
  const handle = await page.waitForFunction(() => {
    const input = window.inputs.at(-1);
    const before = window.barLog.filter((entry) => entry.ms <= input).at(-1);
    const after = window.barLog.filter((entry) => entry.ms > input);
    const shown = after.findIndex((entry) => !entry.hidden);
    if (!(before && !before.hidden) && shown < 0) return null;
    const hid = after.slice(Math.max(shown, 0)).find((entry) => entry.hidden);
    return hid ? hid.ms - input : null;
  }, null, { timeout: patience });
  return handle.jsonValue();
}

// Taps what `tap` taps on the bar, which a tap on the middle of the picture
// shows for 2 s first: where load let the bar hide before the second tap
// landed (the bar hidden when it came), both go again.
async function tapOnBar(page, tap) {
  const stage = await page.locator('#stage').boundingBox();
  for (let tries = 1; ; ++tries) {
    await page.touchscreen.tap(stage.x + stage.width / 2, stage.y + stage.height / 2);
    await settled(page);
    assert.equal(await barShownSinceInput(page), true, 'a tap on the picture shows the bar');
    await tap();
    const hiddenAtTap = await page.evaluate(() => {
      const input = window.inputs.at(-1);
      return window.barLog.filter((entry) => entry.ms <= input).at(-1)?.hidden ?? true;
    });
    if (!hiddenAtTap || tries === 5) return;
  }
}

// Whether the bar showed at the last input or after it.
const barShownSinceInput = (page) => page.evaluate(() => {
  const input = window.inputs.at(-1);
  const before = window.barLog.filter((entry) => entry.ms <= input).at(-1);
  return (before !== undefined && !before.hidden) || window.barLog.some((entry) => entry.ms > input && !entry.hidden);
});

// Waits for a notice that matches `pattern` among those shown since the
// `from`-th, and returns its text.
async function noticeSince(page, from, pattern) {
  const handle = await page.waitForFunction(([n, source]) => window.notices.slice(n)
    .find((text) => new RegExp(source).test(text)), [from, pattern.source], { timeout: patience });
  return handle.jsonValue();
}

// The frame showing, as the timeline says, and its virtual time.
const frameOf = (page) => page.evaluate(() => Number(document.getElementById('scrubber').value));
const presentNs = (frame) => Math.floor(frame * 50_000_000 / 3);
const frameAtNs = (ns) => Math.max(1, Math.floor((3 * ns + 2) / 50_000_000));

// The whole path produced, so that every frame can be sought at once.
async function produced(page) {
  await page.waitForFunction(() => document.getElementById('timeline').getAttribute('aria-busy') === 'false', null,
    { timeout: 2 * patience });
}

async function key(page, name) {
  await page.keyboard.press(name);
  await settled(page);
}

// Two animation frames: what the last control asked for is on the canvas.
async function settled(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The frame on the canvas and its attributes, read back through the palette.
async function shown(page) {
  return page.evaluate((colours) => {
    const canvas = readable(document.getElementById('screen'));
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lookup = new Map(colours.map(([r, g, b], attribute) => [(r << 16) | (g << 8) | b, attribute]));
    let attributes = '';
    for (let i = 0; i < rgba.length; i += 4) {
      const attribute = lookup.get((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
      attributes += attribute === undefined ? '?' : attribute.toString(16);
    }
    return { frame: Number(document.getElementById('scrubber').value), width: canvas.width, attributes };
  }, palette).then((picture) => ({ ...picture, ns: presentNs(picture.frame) }));
}

// Whether every pixel of the canvas is black.
const blackCanvas = (page) => page.evaluate(() => {
  const screen = document.getElementById('screen');
  const copy = document.createElement('canvas');
  copy.width = screen.width;
  copy.height = screen.height;
  const context = copy.getContext('2d', { willReadFrequently: true });
  context.drawImage(screen, 0, 0);
  return context.getImageData(0, 0, copy.width, copy.height).data.every((value, i) => i % 4 === 3 || value === 0);
});

// The native program's picture of the frame presented at `ns`, as the same text.
const nativeFrames = new Map();
function nativePicture(ns, presses = []) {
  const name = `${ns}-${presses.join('_')}`;
  if (!nativeFrames.has(name)) {
    const file = join(work, `${name}.png`);
    const seconds = `${Math.floor(ns / 1e9)}.${String(ns % 1e9).padStart(9, '0')}`;
    execFileSync(native, ['--headless', ...presses.flatMap((p) => ['--press', p]), '--record', file, '--from', seconds],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    nativeFrames.set(name, Array.from(paletteIndices(readPng(readFileSync(file))), (a) => a.toString(16)).join(''));
  }
  return nativeFrames.get(name);
}

async function assertNativeFrame(page, what, presses) {
  const picture = await shown(page);
  assert.equal(picture.width, 640, `${what}: the canvas holds the whole picture`);
  assert.ok(picture.attributes === nativePicture(picture.ns, presses),
    `${what}: frame ${picture.frame} is the native picture of ${picture.ns} ns`);
  return picture;
}

describe('seeking', () => {
  it('shows the native picture of the frame after a key, the scrubber, the list of plays and a step', async () => {
    const page = await open('');
    await produced(page);
    await key(page, 'k');  // paused: the frame stays for the comparison
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play');
    const controls = [
      ['l (10 s ahead)', () => key(page, 'l')],
      ['Shift+Right (1 s ahead)', () => key(page, 'Shift+ArrowRight')],
      ['Left (5 s back)', () => key(page, 'ArrowLeft')],
      ['7 (70 % of the path)', () => key(page, '7')],
      ['PageDown (the next play)', () => key(page, 'PageDown')],
      ['PageUp (the play before)', () => key(page, 'PageUp')],
      ['the scrubber', async () => { await page.locator('#scrubber').fill('4321'); await settled(page); }],
      ['the list of plays', async () => {
        await page.locator('#bar-words').click();
        await page.locator('#chapter-list button').nth(5).click();
        await settled(page);
      }],
      ['. (a frame ahead)', () => key(page, '.')],
      ['Home', () => key(page, 'Home')],
    ];
    let before = null;
    for (const [what, control] of controls) {
      await control();
      const picture = await assertNativeFrame(page, what);
      assert.notEqual(picture.frame, before, `${what} moved`);
      before = picture.frame;
    }
    assert.equal(before, 1, 'Home is the first frame');
    await page.close();
  });

  it('steps back and ahead to the same picture', async () => {
    const page = await open('?t=20');
    await key(page, 'Space');
    const first = await shown(page);
    await key(page, ',');
    const back = await shown(page);
    assert.equal(back.frame, first.frame - 1);
    await key(page, '.');
    const again = await shown(page);
    assert.equal(again.frame, first.frame);
    assert.ok(again.attributes === first.attributes, ', then . gives the same picture');
    await page.close();
  });

  for (const t of ['83.5', '1:23.5']) {
    it(`opens at t=${t} with that frame's picture, as does #t=`, async () => {
      for (const query of [`?t=${t}`, `#t=${t}`]) {
        const page = await open(query);
        const opened = await page.evaluate(() => window.openedAt);
        assert.equal(opened, frameAtNs(83.5e9), `${query} opens at 83.5 s`);
        await key(page, 'k');
        await assertNativeFrame(page, query);
        await page.close();
      }
    });
  }

  // The path before a link is not produced first: the link's frame, and a
  // jump elsewhere, come from the nearest place the demo can be taken up
  // at, while the rest is still being produced.
  it('opens a link anywhere at its exact frame, and jumps, before the path is produced', async () => {
    for (const [t, jump] of [['77', '9'], ['140', '4'], ['61', '6']]) {
      const page = await open(`?t=${t}`);
      await key(page, 'k');
      assert.equal(await page.evaluate(() => window.busyAtOpen), 'true',
        `?t=${t}: shown while the path is still being produced`);
      await assertNativeFrame(page, `?t=${t}`);
      await page.keyboard.press(jump);
      const last = Number(await page.locator('#scrubber').getAttribute('max'));
      const target = 1 + Math.floor((last - 1) * Number(jump) / 10);
      await page.waitForFunction((frame) => Number(document.getElementById('scrubber').value) === frame, target,
        { timeout: patience });
      await settled(page);
      await assertNativeFrame(page, `?t=${t}, then ${jump}`);
      await produced(page);
      await page.close();
    }
  });

  it('puts a tick at each scene play, at the --list-scenes times', async () => {
    const page = await open('');
    await produced(page);
    await settled(page);
    const ticks = await page.$$eval('#ticks .tick', (all) => all.map((t) => [t.dataset.name, Number(t.dataset.frame)]));
    // A play's tick is at its first frame: one after the presents of the plays before it.
    let before = 0;
    const listed = execFileSync(native, ['--list-scenes'], { encoding: 'utf8' }).split('\n')
      .map((line) => line.trim().split(/\s+/)).filter((f) => /^\d+$/.test(f[0]))
      .map((f) => {
        const tick = [f[1], before + 1];
        before += Number(f[4]);
        return tick;
      });
    assert.deepEqual(ticks, listed);
    await page.close();
  });

  it('takes a typed v out of the path when Home goes back before it', async () => {
    const page = await open('?speed=2');
    // Well into the rings: 0.8 s of them.
    await page.waitForFunction(() => Number(document.getElementById('scrubber').value) >= 48, null,
      { timeout: patience });
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.title === 'vgademo — banner', null, { timeout: patience });
    await produced(page);
    const skipped = await page.$$eval('#ticks .tick', (all) => all.map((t) => t.dataset.name));
    assert.deepEqual(skipped, ['rings', 'banner', 'bands', 'tunnel']);
    await key(page, 'Home');
    await page.waitForFunction(() => document.querySelectorAll('#ticks .tick').length === 9, null, { timeout: patience });
    await key(page, 'k');
    await key(page, '3');
    await assertNativeFrame(page, 'the full path again, 30 % in');
    await page.close();
  });
});

// The player's rules are the program's one transport, the window's too:
// the range every seek keeps to, and what a typed key does to the timeline.
describe('the one transport', () => {
  it('keeps every seek inside ?from and ?to', async () => {
    const page = await open('?from=20&to=40');
    await produced(page);
    await key(page, 'k');
    assert.equal(await page.locator('#scrubber').getAttribute('min'), '1200');
    assert.equal(await page.locator('#scrubber').getAttribute('max'), '2400');
    assert.match(await page.locator('#time').textContent(), / \/ 0:40\.00$/, 'the range\'s end is the total');
    for (const [name, want] of [['End', 2400], ['Home', 1200], ['5', 1800], ['l', 2400], ['ArrowRight', 2400],
      ['j', 1800], ['0', 1200], ['ArrowLeft', 1200], [',', 1200]]) {
      await key(page, name);
      assert.equal(await frameOf(page), want, name);
    }
    await page.locator('#scrubber').fill('1500');
    await settled(page);
    assert.equal(await frameOf(page), 1500, 'the scrubber');
    await assertNativeFrame(page, 'a frame of the range from the scrubber');
    await page.close();
  });

  it('keeps the timeline after a key the demo drops, and shows the new one soon after a v', async () => {
    const page = await open('?speed=0.25');
    await produced(page);
    const timeline = () => page.evaluate(() => ({
      total: document.getElementById('time').textContent.split(' / ')[1],
      ticks: document.querySelectorAll('#ticks .tick').length,
      growing: document.getElementById('timeline').classList.contains('growing'),
    }));
    // The one total: the time of the last frame that --list-scenes counts,
    // the first hundredth at or after its present.
    const listed = execFileSync(native, ['--list-scenes'], { encoding: 'utf8' }).split('\n')
      .find((line) => line.trim().startsWith('total')).trim().split(/\s+/);
    const hundredths = Math.ceil(presentNs(Number(listed[3])) / 1e7);
    const total = `${Math.floor(hundredths / 6000)}:${String(Math.floor(hundredths / 100) % 60).padStart(2, '0')}.` +
      String(hundredths % 100).padStart(2, '0');
    assert.deepEqual(await timeline(), { total, ticks: 9, growing: false });
    for (const stray of ['x', 'V', 'Enter']) {
      await page.keyboard.press(stray);
      await settled(page);
      assert.deepEqual(await timeline(), { total, ticks: 9, growing: false }, `after ${stray}`);
    }
    const started = Date.now();
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.querySelectorAll('#ticks .tick').length === 4 &&
      !document.getElementById('timeline').classList.contains('growing'), null, { timeout: patience });
    const ms = Date.now() - started;
    const after = await timeline();
    assert.notEqual(after.total, total);
    assert.ok(!after.total.includes('...'), after.total);
    console.log(`a v in the rings: the new total ${after.total} and its ticks after ${ms} ms`);
    await page.close();
  });
});

describe('the controls', () => {
  // The bar shows on each input and hides by itself two seconds after it,
  // not sooner; a loaded machine may see it hide later.
  it('hide after two seconds of play, and show on a move, a key and while paused', async () => {
    const page = await open('');
    const hidden = () => page.evaluate(() => document.getElementById('controls').classList.contains('hidden'));
    for (const [what, input] of [['a move', () => page.mouse.move(300, 300)],
      ['a move again', () => page.mouse.move(320, 310)], ['a key', () => page.keyboard.press('x')]]) {
      await input();  // x: no control, but a key
      const ms = await barHidesAfterInput(page);
      assert.ok(ms >= 2000, `shown on ${what}, it hid ${ms} ms after it, before its 2 s`);
      assert.equal(await hidden(), true, `hidden after ${what}`);
    }
    await page.keyboard.press('k');
    // Past the 2 s of the key, and an animation frame later.
    await page.waitForFunction(() => performance.now() > window.inputs.at(-1) + 2500, null, { timeout: patience });
    await settled(page);
    assert.equal(await hidden(), false, 'shown while paused');
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play');
    await page.close();
  });

  it('copies a link, without a prompt, whose hundredths open at the same frame', async () => {
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await open('?t=40');
    const dialogs = [];
    page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
    await key(page, 'k');
    for (const step of [0, 1, 1, 1, 5]) {
      for (let i = 0; i < step; ++i) await key(page, '.');
      const frame = (await shown(page)).frame;
      const told = await page.evaluate(() => window.notices.length);
      await page.click('#copy-link');
      assert.equal(await noticeSince(page, told, /^Link copied$/), 'Link copied');
      const link = await page.evaluate(() => navigator.clipboard.readText());
      const t = new URL(link).searchParams.get('t');
      assert.match(t, /^\d+(\.\d{1,2})?$/, `${t}: to the hundredth`);
      assert.ok(Number(t) * 1e9 >= presentNs(frame) && Number(t) * 1e9 < presentNs(frame) + 1e7,
        `${t}: the frame's time, rounded up`);
      const again = await open(link.slice(url.length));
      assert.equal(await again.evaluate(() => window.openedAt), frame, `${t} opens at frame ${frame}`);
      await again.close();
    }
    assert.deepEqual(dialogs, [], 'no prompt');
    await page.close();
  });

  // The bar's time as a link's seconds: "0:03.74" is 3.74.
  const barSeconds = (text) => {
    const [minutes, seconds] = text.split(' / ')[0].split(':');
    return (Number(minutes) * 60 + Number(seconds)).toFixed(2);
  };
  const barState = (page) => page.evaluate(() => ({
    frame: Number(document.getElementById('scrubber').value),
    scene: document.getElementById('bar-words').textContent,
    time: document.getElementById('time').textContent,
    ticks: document.querySelectorAll('#ticks .tick').length,
  }));

  it('copies a link that carries the keys typed, which opens the same frame of the same path', async () => {
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await open('');
    await page.waitForFunction(() => Number(document.getElementById('scrubber').value) >= 72, null, { timeout: patience });
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.title === 'vgademo — banner', null, { timeout: patience });
    await page.waitForFunction(() => Number(document.getElementById('scrubber').value) >= 224, null, { timeout: patience });
    await key(page, 'k');
    await page.waitForFunction(() => !document.getElementById('timeline').classList.contains('growing'), null,
      { timeout: patience });
    const before = await barState(page);
    assert.equal(before.scene, 'banner');
    assert.equal(before.ticks, 4, 'the skip path: rings, banner, bands, tunnel');
    await page.click('#copy-link');
    const link = await page.evaluate(() => navigator.clipboard.readText());
    const address = new URL(link);
    assert.match(address.searchParams.get('press'), /^v@1\.\d+$/, `${link}: the v typed`);
    assert.equal(address.searchParams.get('t'), barSeconds(before.time), `${link}: the bar's time`);
    const again = await open(link.slice(url.length));
    await again.keyboard.press('k');
    await again.waitForFunction(() => !document.getElementById('timeline').classList.contains('growing'), null,
      { timeout: patience });
    assert.equal(await again.evaluate(() => window.openedAt), before.frame, 'the same frame');
    const opened = await barState(again);
    assert.deepEqual({ scene: opened.scene, total: opened.time.split(' / ')[1], ticks: opened.ticks },
      { scene: before.scene, total: before.time.split(' / ')[1], ticks: before.ticks }, 'the same path');
    await assertNativeFrame(again, 'the linked frame', address.searchParams.getAll('press'));
    await again.close();
    await page.close();
  });

  it('takes a key typed while paused into the path when play goes on', async () => {
    const page = await open('');
    await key(page, 'k');
    const whole = await barState(page);
    assert.equal(whole.scene, 'rings');
    await key(page, 'v');
    await key(page, 'k');
    await page.waitForFunction(() => document.title === 'vgademo — banner', null, { timeout: patience });
    await page.waitForFunction(() => document.querySelectorAll('#ticks .tick').length === 4 &&
      !document.getElementById('timeline').classList.contains('growing'), null, { timeout: patience });
    const skipped = await barState(page);
    assert.notEqual(skipped.time.split(' / ')[1], whole.time.split(' / ')[1], 'the skip path\'s total');
    await page.close();
  });

  it('shows the inspector in fullscreen', async () => {
    const page = await open('');
    await key(page, 'f');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: patience });
    await key(page, 'i');
    await page.locator('#inspector').waitFor({ state: 'visible', timeout: patience });
    const panel = await page.locator('#inspector').boundingBox();
    const viewport = page.viewportSize();
    assert.ok(panel && panel.width > 100 && panel.x + panel.width <= viewport.width + 0.5,
      `the panel shows on the screen (${JSON.stringify(panel)})`);
    await page.close();
  });

  it('offers to play again at the end, and starts again at once with loop on', async () => {
    const page = await open('?t=146.5');
    await page.locator('#replay').waitFor({ state: 'visible', timeout: patience });
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play again', 'the end offers to play again');
    assert.equal(await page.locator('#play .replay').isVisible(), true, 'with the replay icon');
    assert.equal(await page.locator('#play .pause').isVisible(), false, 'not the pause icon');
    await page.evaluate(() => { window.lowest = Infinity; });
    await page.click('#replay');
    // Back at the start, whatever frame plays by the time this looks.
    await page.waitForFunction(() => window.lowest < 100, null, { timeout: patience });
    assert.equal(await page.locator('#replay').isVisible(), false);
    await page.close();

    const looping = await open('?t=146.5&loop=1');
    await looping.waitForFunction(() => window.lowest < 100, null, { timeout: patience });
    assert.equal(await looping.locator('#ended').isVisible(), false, 'never ended');
    assert.equal(await looping.locator('#loop').getAttribute('aria-pressed'), 'true');
    await looping.close();
  });

  it('names the scene in the tab title', async () => {
    const page = await open('?t=41');
    await page.waitForFunction(() => document.title === 'vgademo — squares', null, { timeout: patience });
    await page.close();
  });

  it('lets Tab reach every control, each labelled, with a visible focus ring', async () => {
    const page = await open('');
    await produced(page);
    await settled(page);
    const reached = [];
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => {
        const element = document.activeElement;
        if (element === document.body) return null;
        const style = getComputedStyle(element);
        return {
          id: element.id || element.className,
          label: element.getAttribute('aria-label') || element.labels?.[0]?.textContent || '',
          ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0,
        };
      });
      if (!focused || reached.some((r) => r.id === focused.id && focused.id !== 'tick')) break;
      reached.push(focused);
    }
    const ids = reached.map((r) => r.id);
    for (const id of ['play', 'frame-back', 'frame-ahead', 'bar-words', 'scrubber', 'speed-text', 'speed', 'loop',
      'copy-link', 'theatre', 'fullscreen']) {
      assert.ok(ids.includes(id), `Tab reaches #${id} (reached ${ids.join(', ')})`);
    }
    for (const r of reached) {
      assert.notEqual(r.label.trim(), '', `${r.id} has a label`);
      assert.equal(r.ring, true, `${r.id} shows its focus`);
    }
    await page.close();
  });
});

describe('any size', () => {
  // The native picture shrunk to `width` x `height` by the average of the
  // picture pixels under each shown pixel, in grey levels.
  function shrunk(attributes, width, height) {
    const grey = palette.map(([r, g, b]) => (r + g + b) / 3);
    const out = new Float64Array(width * height);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const x0 = Math.floor(x * 640 / width), x1 = Math.max(x0 + 1, Math.floor((x + 1) * 640 / width));
        const y0 = Math.floor(y * 480 / height), y1 = Math.max(y0 + 1, Math.floor((y + 1) * 480 / height));
        let sum = 0;
        for (let v = y0; v < y1; ++v) for (let u = x0; u < x1; ++u) sum += grey[parseInt(attributes[v * 640 + u], 16)];
        out[y * width + x] = sum / ((x1 - x0) * (y1 - y0));
      }
    }
    return out;
  }

  // The canvas's grey levels, read back.
  const greys = (page) => page.evaluate(() => {
    const canvas = readable(document.getElementById('screen'));
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const grey = [];
    for (let i = 0; i < data.length; i += 4) grey.push((data[i] + data[i + 1] + data[i + 2]) / 3);
    return { grey, width: canvas.width, height: canvas.height };
  });
  const correlation = (a, b, count = a.length) => {
    let ma = 0, mb = 0;
    for (let i = 0; i < count; ++i) { ma += a[i]; mb += b[i]; }
    ma /= count; mb /= count;
    let ab = 0, aa = 0, bb = 0;
    for (let i = 0; i < count; ++i) {
      ab += (a[i] - ma) * (b[i] - mb); aa += (a[i] - ma) ** 2; bb += (b[i] - mb) ** 2;
    }
    return ab / Math.sqrt(aa * bb);
  };
  // The native picture at `width` x `height` through the nearest picture
  // pixel, in grey levels: what a sharp enlargement shows.
  function nearest(attributes, width, height) {
    const grey = palette.map(([r, g, b]) => (r + g + b) / 3);
    const out = new Float64Array(width * height);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const u = Math.floor((x + 0.5) * 640 / width), v = Math.floor((y + 0.5) * 480 / height);
        out[y * width + x] = grey[parseInt(attributes[v * 640 + u], 16)];
      }
    }
    return out;
  }

  // How the page shows the picture, read off what it shows: at a whole
  // factor unsmoothed, or smoothed and either enlarged past its 640 columns
  // (fitted) or shrunk.
  const fitOf = (page) => page.evaluate(() => {
    const screen = document.getElementById('screen');
    if (getComputedStyle(screen).imageRendering === 'pixelated') return 'whole';
    return Math.round(screen.getBoundingClientRect().width * devicePixelRatio) > 640 ? 'fitted' : 'shrunk';
  });

  it('fills a room that the whole factor would leave half empty, sharp, and z switches to whole pixels', async () => {
    for (const viewport of [{ width: 1000, height: 800 }, { width: 1280, height: 960 }]) {
      const page = await open('?t=99', viewport);
      await key(page, 'k');
      const stage = await page.locator('#stage').boundingBox();
      const box = await page.locator('#screen').boundingBox();
      assert.equal(await fitOf(page), 'fitted', `${viewport.width}: fitted`);
      await page.mouse.move(1, 1);
      writeFileSync(join(shots, `player-${viewport.width}x${viewport.height}.png`), await page.screenshot());
      const filled = Math.max(box.width / stage.width, box.height / stage.height);
      assert.ok(filled >= 0.97 && box.width <= stage.width + 0.5 && box.height <= stage.height + 0.5,
        `${viewport.width}: the picture fills its room (${box.width} x ${box.height} in ${stage.width} x ${stage.height})`);
      // Sharp: the fitted picture is the native one enlarged, edges
      // softened by at most a device pixel, not blurred across several.
      const got = await greys(page);
      const want = nearest(nativePicture(presentNs(await frameOf(page))), got.width, got.height);
      let close = 0;
      for (let i = 0; i < got.grey.length; ++i) if (Math.abs(got.grey[i] - want[i]) < 8) ++close;
      const sharpness = correlation(got.grey, want);
      assert.ok(sharpness > 0.93, `${viewport.width}: close to the sharp enlargement (correlation ${sharpness.toFixed(3)})`);
      assert.ok(close / got.grey.length > 0.85,
        `${viewport.width}: most pixels are the picture's own colours (${(100 * close / got.grey.length).toFixed(1)} %)`);
      await key(page, 'z');
      assert.equal(await fitOf(page), 'whole', 'z: the whole-factor picture');
      assert.equal((await page.locator('#screen').boundingBox()).width, 640, 'z: at 1x in this room');
      await assertNativeFrame(page, 'z: the whole-factor picture');
      await key(page, 'z');
      assert.equal(await fitOf(page), 'fitted', 'z again: fitted');
      await page.close();
    }
  });

  it('shows the picture across a phone\'s width, with its header whole, its bar on a tap and seeks on a double tap', async () => {
    const phone = await launch({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true });
    try {
      const page = await open('?t=99', undefined, phone.context);
      await page.waitForFunction(() => document.getElementById('hint').hidden, null, { timeout: patience });
      writeFileSync(join(shots, 'player-phone.png'), await page.screenshot());
      const box = await page.locator('#screen').boundingBox();
      assert.ok(box.width >= 0.95 * 390 && box.x >= 0 && box.x + box.width <= 390.5,
        `the picture spans the phone's width (${box.width} CSS px)`);
      const header = await page.evaluate(() => {
        const intro = document.getElementById('intro');
        const tagline = document.getElementById('tagline').getBoundingClientRect();
        return { fits: intro.scrollWidth <= intro.clientWidth, right: tagline.right, text: intro.textContent };
      });
      assert.ok(header.fits && header.right <= 390, `the header fits (${JSON.stringify(header)})`);
      // Paused by its button, so that only the taps move the picture; a tap
      // on the picture shows the bar first.
      await tapOnBar(page, async () => {
        const play = page.locator('#play').boundingBox();
        const box = await play;
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      });
      await page.waitForFunction(() => document.getElementById('controls').classList.contains('hidden') ||
        document.getElementById('play').getAttribute('aria-label') === 'Play', null, { timeout: patience });
      const paused = await frameOf(page);
      const stage = await page.locator('#stage').boundingBox();
      const y = stage.y + stage.height / 2;
      // Two taps 350 ms apart or more are no double tap: a pair that load
      // spread that far apart and that did not seek is tapped again, apart
      // from the last by more than that.
      const doubleTap = async (x) => {
        const from = await frameOf(page);
        for (let pair = 1; ; ++pair) {
          const taps = await page.evaluate(() => window.taps.length);
          await page.touchscreen.tap(x, y);
          await page.waitForTimeout(60);
          await page.touchscreen.tap(x, y);
          await settled(page);
          const [first, second] = await page.evaluate((n) => window.taps.slice(n, n + 2), taps);
          if (await frameOf(page) !== from || second - first < 350 || pair === 5) return;
          await page.waitForTimeout(400);
        }
      };
      await doubleTap(stage.x + stage.width * 0.85);
      assert.equal(await frameOf(page), paused + 300, 'a double tap on the right third: 5 s ahead');
      await page.waitForTimeout(400);
      await doubleTap(stage.x + stage.width * 0.15);
      assert.equal(await frameOf(page), paused, 'a double tap on the left third: 5 s back');
      assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play', 'taps do not play or pause');
      // Playing again, the bar hides; a tap on the picture shows it.
      await page.locator('#play').tap();
      await page.waitForFunction(() => document.getElementById('controls').classList.contains('hidden'), null,
        { timeout: patience });
      await page.touchscreen.tap(stage.x + stage.width / 2, y);
      await settled(page);
      assert.equal(await barShownSinceInput(page), true, 'a tap shows the bar');
      assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Pause', 'and leaves it playing');
      await page.close();
    } finally {
      await phone.close();
    }
  });

  it('keeps whole scales sharp and shrinks smoothly, the banner text readable, on a small screen too', async () => {
    const sizes = [
      ['1300x1010', wholeRoom],
      ['500x400', { width: 500, height: 400 }],
      ['phone-portrait', { width: 375, height: 667 }],
      ['phone-landscape', { width: 667, height: 375 }],
    ];
    for (const [name, viewport] of sizes) {
      const page = await open(`?t=99`, viewport);
      await key(page, 'k');
      await page.mouse.move(1, 1);
      writeFileSync(join(shots, `player-${name}.png`), await page.screenshot());
      const box = await page.locator('#screen').boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
        box.y + box.height <= viewport.height + 0.5, `${name}: the whole picture shows`);
      for (const id of ['play', 'scrubber', 'fullscreen']) {
        const control = await page.locator(`#${id}`).boundingBox();
        assert.ok(control && control.x >= 0 && control.x + control.width <= viewport.width + 0.5,
          `${name}: #${id} is on the screen`);
      }
      const picture = await page.evaluate(() => ({ width: document.getElementById('screen').width,
        frame: Number(document.getElementById('scrubber').value) }));
      if (picture.width === 640) {
        const shownPicture = await shown(page);
        assert.ok(shownPicture.attributes === nativePicture(shownPicture.ns), `${name}: exact at a whole scale`);
      } else {
        // The text rows of the banner, compared with the native picture
        // shrunk the same way: close everywhere, so the letters stay.
        const ns = presentNs(picture.frame);
        const expected = shrunk(nativePicture(ns), picture.width, Math.round(480 * picture.width / 640));
        const got = await page.evaluate(() => {
          const canvas = readable(document.getElementById('screen'));
          const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          const grey = [];
          for (let i = 0; i < data.length; i += 4) grey.push((data[i] + data[i + 1] + data[i + 2]) / 3);
          return grey;
        });
        const rows = Math.ceil(32 * picture.width / 640);
        const count = rows * picture.width;
        const correlation = (a, b) => {
          let ma = 0, mb = 0;
          for (let i = 0; i < count; ++i) { ma += a[i]; mb += b[i]; }
          ma /= count; mb /= count;
          let ab = 0, aa = 0, bb = 0;
          for (let i = 0; i < count; ++i) {
            ab += (a[i] - ma) * (b[i] - mb); aa += (a[i] - ma) ** 2; bb += (b[i] - mb) ** 2;
          }
          return ab / Math.sqrt(aa * bb);
        };
        // What dropping rows and columns would show: the nearest picture pixel.
        const nearest = [];
        const greys = palette.map(([r, g, b]) => (r + g + b) / 3);
        const attributes = nativePicture(ns);
        for (let y = 0; y < rows; ++y) {
          for (let x = 0; x < picture.width; ++x) {
            const u = Math.floor((x + 0.5) * 640 / picture.width), v = Math.floor((y + 0.5) * 640 / picture.width);
            nearest.push(greys[parseInt(attributes[v * 640 + u], 16)]);
          }
        }
        const smooth = correlation(got, expected), dropped = correlation(nearest, expected);
        console.log(`${name}: the banner's text rows at ${picture.width} wide: correlation ${smooth.toFixed(3)} ` +
          `with the picture averaged down, ${dropped.toFixed(3)} for dropped rows`);
        assert.ok(smooth > 0.6 && smooth > dropped + 0.05,
          `${name}: the banner's text rows shrink smoothly (${smooth.toFixed(3)} against ${dropped.toFixed(3)})`);
      }
      await page.close();
    }
  });
});

describe('addresses the page cannot play', () => {
  // Each in a sentence, with the way out: a link to the demo from its start.
  const cases = [
    ['?sped=4', /^This link asks for “sped”, which the player does not know \(it knows speed, .*\)\.$/],
    ['?speed=1e-400', /^This link's speed cannot be played: '1e-400' is not a number from 0\.01 to 1000\.$/],
    ['?speed=5000', /^This link's speed cannot be played: '5000' is not a number from 0\.01 to 1000\.$/],
    ['?scene=nope', /^This link's scene nope cannot be played: .*rings, spokes/],
    ['?scene=30', /^This link's scene 30 cannot be played: want a scene: rings, spokes/],
    ['?t=curves', /^This link's time curves cannot be played: want seconds or minutes and seconds/],
    ['?t=1:75', /^This link's time 1:75 cannot be played: /],
    ['?press=a%00b@1', /^This link's key press a\\x00b@1 cannot be played: /],
    // Refused again on a reload, so the way out leaves the options behind.
    ['?from=1&from=2', /^This link gives its start twice; it takes one\.$/],
    ['?t=5#t=curves', /^This link's time curves cannot be played: want seconds or minutes and seconds/],
  ];
  for (const [query, message] of cases) {
    it(`says why in one sentence, with the way out: ${query}`, async () => {
      const page = await browser.context.newPage();
      await page.goto(url + query);
      const status = page.locator('#status');
      await status.waitFor({ state: 'visible', timeout: patience });
      const text = await page.locator('#status-text').textContent();
      assert.match(text, message);
      assert.equal(text.includes('\n'), false);
      assert.equal(text.includes('\0'), false);
      assert.equal(await page.locator('#loading').isVisible(), false, 'no more loading');
      assert.equal(await blackCanvas(page), true, 'the canvas stays black behind it');
      await page.click('#way-out');
      await page.waitForFunction(() => document.title.startsWith('vgademo — '), null, { timeout: patience });
      assert.equal(new URL(page.url()).search, '', 'the way out plays the demo from its start');
      await page.close();
    });
  }

  // A range or moment past what the path plays: told, and the whole demo plays.
  const told = [
    ['?t=500', /^That time is past the end \(2:26\.83\); the link opens at the start instead\.$/, 1],
    ['?press=v@0&from=spokes', /^The link's start is the spokes, which this path does not play \(it plays rings, banner, bands, tunnel\); the link plays the whole demo instead\.$/, 1],
    ['?from=30&to=20', /^The link's end \(0:20\.00\) comes before its start \(0:30\.00\); the link plays the whole demo instead\.$/, 1],
    // A moment outside the range: the range is what the link plays, from its start.
    ['?t=40&from=20&to=30', /^That time \(0:40\.00\) is past the link's end \(0:30\.00\); the link opens at its start instead\.$/, 1200],
    ['?t=5&from=20', /^That time \(0:05\.00\) is before the link's start \(0:20\.00\); the link opens at its start instead\.$/, 1200],
  ];
  for (const [query, message, frame] of told) {
    it(`says what it cannot do and plays the demo: ${query}`, async () => {
      const page = await open(query);
      assert.equal(await page.evaluate(() => window.openedAt), frame);
      assert.match(await noticeSince(page, 0, message), message);
      assert.equal(await page.locator('#status').isVisible(), false);
      await page.close();
    });
  }

  it('says to use a web server when opened as a file', async () => {
    const page = await browser.context.newPage();
    await page.goto(`file://${process.env.VGA_SITE}/index.html`);
    const status = page.locator('#status');
    await status.waitFor({ state: 'visible', timeout: patience });
    assert.match(await status.textContent(), /^This page cannot play from a file: open it through a web server, for example \.\/web\.sh/);
    await page.close();
  });
});

// "1:23.45": a frame's time as the player writes it, the first hundredth at
// or after its present `ns`.
function clockText(ns) {
  const hundredths = Math.ceil(ns / 1e7);
  return `${Math.floor(hundredths / 6000)}:${String(Math.floor(hundredths / 100) % 60).padStart(2, '0')}.` +
    String(hundredths % 100).padStart(2, '0');
}

describe('the timeline\'s previews', () => {
  // The native picture reduced as a preview: the average of each 4 x 4 block.
  function reduced(attributes) {
    const out = [];
    for (let y = 0; y < 120; ++y) {
      for (let x = 0; x < 160; ++x) {
        const sum = [0, 0, 0];
        for (let v = 0; v < 4; ++v) {
          for (let u = 0; u < 4; ++u) {
            const colour = palette[parseInt(attributes[(4 * y + v) * 640 + 4 * x + u], 16)];
            for (let c = 0; c < 3; ++c) sum[c] += colour[c];
          }
        }
        out.push(...sum.map((total) => Math.floor((total + 8) / 16)), 255);
      }
    }
    return out;
  }
  const previewShown = (page) => page.evaluate(() => {
    const preview = document.getElementById('preview');
    const picture = document.getElementById('preview-picture');
    return { visible: !preview.hidden, frame: Number(preview.dataset.frame),
      time: document.getElementById('preview-time').textContent,
      scene: document.getElementById('preview-scene').textContent,
      pixels: Array.from(readable(picture).getContext('2d').getImageData(0, 0, 160, 120).data) };
  });
  const oneAnimationFrame = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));

  it('shows the time, the scene and the frame\'s own picture under the pointer, at the next animation frame', async () => {
    const page = await open('');
    await produced(page);
    await key(page, 'k');
    const paused = await frameOf(page);
    const box = await page.locator('#scrubber').boundingBox();
    const plays = await page.$$eval('#ticks .tick', (all) => all.map((t) => [t.dataset.name, Number(t.dataset.frame)]));
    const last = Number(await page.locator('#scrubber').getAttribute('max'));
    for (const share of [0.05, 0.37, 0.62, 0.93]) {
      await page.mouse.move(box.x + box.width * share, box.y + box.height / 2);
      await oneAnimationFrame(page);
      const preview = await previewShown(page);
      assert.equal(preview.visible, true, `${share}: shown`);
      assert.ok(Math.abs(preview.frame - share * last) < last * 0.02, `${share}: frame ${preview.frame} is under the pointer`);
      assert.equal(preview.time, clockText(presentNs(preview.frame)), `${share}: its time`);
      assert.equal(preview.scene, plays.filter(([, frame]) => frame <= preview.frame).pop()[0], `${share}: its scene play`);
      const want = reduced(nativePicture(presentNs(preview.frame)));
      assert.ok(preview.pixels.every((value, i) => value === want[i]),
        `${share}: frame ${preview.frame}'s preview is the native picture reduced`);
      // A click there goes to the frame previewed.
      await page.mouse.down();
      await page.mouse.up();
      await settled(page);
      assert.ok(Math.abs(await frameOf(page) - preview.frame) <= 1, `${share}: a click seeks to the frame previewed`);
    }
    assert.notEqual(await frameOf(page), paused);
    await page.mouse.move(box.x + box.width / 2, box.y - 200);
    await oneAnimationFrame(page);
    assert.equal((await previewShown(page)).visible, false, 'gone when the pointer leaves');
    await page.close();
  });

  it('shows a preview while a finger touches the timeline', async () => {
    const phone = await launch({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true });
    try {
      const page = await open('?t=30', undefined, phone.context);
      await produced(page);
      // A first tap shows the bar, a second one touches its timeline.
      await tapOnBar(page, async () => {
        const box = await page.locator('#scrubber').boundingBox();
        await page.touchscreen.tap(box.x + box.width * 0.5, box.y + box.height / 2);
      });
      // It stays a moment after the finger lifts, which load may spend
      // before a look: what the page showed after the touch is read back.
      const preview = await (await page.waitForFunction(() => {
        const touched = window.taps.at(-1);
        return window.previews.find((shown) => shown.ms >= touched) ?? null;
      }, null, { timeout: patience })).jsonValue();
      assert.equal(preview.time, clockText(presentNs(preview.frame)));
      await page.close();
    } finally {
      await phone.close();
    }
  });
});

describe('help', () => {
  it('shows the table\'s keys over the picture on ? and F1, closed by any key or click, and a hint at first', async () => {
    const page = await open('');
    // The hint shows first, then goes by itself, not before 3 s of the
    // page's clock (which starts before the player does).
    assert.equal(await page.evaluate(() => window.hintTimes.shown !== undefined), true, 'the hint in the first seconds');
    assert.match(await page.locator('#hint').textContent(), /Press \? for the keys/);
    await page.waitForFunction(() => document.getElementById('hint').hidden, null, { timeout: patience });
    const hintHidden = await page.evaluate(() => window.hintTimes.hidden);
    assert.ok(hintHidden >= 3000, `the hint went ${hintHidden} ms into the page, before its 3 s`);
    const again = await open('');
    await again.keyboard.press('x');
    assert.equal(await again.locator('#hint').isVisible(), false, 'a key: the keys are found');
    await again.close();
    const helpText = execFileSync(native, ['--help'], { encoding: 'utf8' });
    for (const [open, close] of [['?', 'l'], ['F1', 'click'], ['Shift+Slash', 'Escape']]) {
      await key(page, 'k');  // paused, so that a key going on would show
      const frame = await frameOf(page);
      await page.keyboard.press(open);
      assert.equal(await page.locator('#keys').isVisible(), true, `${open} shows the keys`);
      const rows = await page.$$eval('#keys-table tr', (all) => all.map((row) => [row.cells[0].textContent.trim(),
        row.cells[1].textContent]));
      const words = new Map(rows.map(([keys, text]) => [text, keys]));
      assert.equal(words.get('these keys, over the picture'), '? F1');
      assert.equal(words.get('pause / play'), 'Space k');
      assert.equal(rows.at(-1)[0], 'v', 'the demo\'s key last');
      // Every control listed is the program's --help's too, in its words,
      // but the inspector (i) and theatre (t), which are the page's alone.
      assert.equal(words.get('the calls that drew the frame, and who set each pixel'), 'i');
      assert.equal(words.get('theatre: the picture as wide as the page'), 't');
      assert.equal(words.get('slower: 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 4, 8 times'), '[ <');
      assert.equal(words.get('back to the normal speed'), 'Backspace');
      for (const [keys, text] of rows) {
        if (!['i', 't'].includes(keys)) assert.ok(helpText.includes(text), `--help lists "${text}"`);
      }
      if (close === 'click') await page.mouse.click(500, 400);
      else await page.keyboard.press(close);
      await settled(page);
      assert.equal(await page.locator('#keys').isVisible(), false, `${close} closes them`);
      assert.equal(await frameOf(page), frame, `${close} does nothing else`);
      assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play', `${close} leaves the pause`);
      await key(page, 'k');
    }
    await page.close();
  });
});

describe('the page\'s small things', () => {
  it('pauses on a click on the picture and switches fullscreen on a double-click', async () => {
    const page = await open('');
    const screen = await page.locator('#screen').boundingBox();
    const x = screen.x + screen.width / 2, y = screen.y + screen.height / 3;
    await page.mouse.click(x, y);
    await settled(page);
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play', 'a click pauses');
    await page.mouse.click(x, y);
    await settled(page);
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Pause', 'a click plays again');
    await page.mouse.dblclick(x, y);
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: patience });
    await page.mouse.dblclick(x, y);
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: patience });
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Pause', 'a double-click leaves the play');
    await page.close();
  });

  it('seeks when #t= changes in the same tab', async () => {
    const page = await open('?t=20');
    await key(page, 'k');
    for (const [moment, ns] of [['50', 50e9], ['1:23.5', 83.5e9], ['0:07.25', 7.25e9]]) {
      await page.evaluate((m) => { location.hash = `#t=${m}`; }, moment);
      await page.waitForFunction((want) => Number(document.getElementById('scrubber').value) === want,
        frameAtNs(ns), { timeout: patience });
      await settled(page);
      await assertNativeFrame(page, `#t=${moment}`);
    }
    const told = await page.evaluate(() => window.notices.length);
    await page.evaluate(() => { location.hash = '#t=999'; });
    assert.match(await noticeSince(page, told, /^That time is past the end/), /^That time is past the end \(2:26\.83\)/);
    assert.equal(await frameOf(page), frameAtNs(7.25e9), 'past the end: the picture stays');
    await page.close();
  });

  it('opens at the moment #t= names on a reload after it sought there, not at the ?t= beside it', async () => {
    const page = await open('?t=5');
    await page.evaluate(() => { location.hash = '#t=10'; });
    await page.waitForFunction((want) => Number(document.getElementById('scrubber').value) >= want, frameAtNs(10e9),
      { timeout: patience });
    await page.reload();
    await page.waitForFunction(() => window.openedAt >= 1 || !document.getElementById('status').hidden, null,
      { timeout: patience });
    assert.equal(await page.locator('#status').isVisible(), false, 'the page plays');
    assert.equal(await page.evaluate(() => window.openedAt), frameAtNs(10e9), 'at the moment of the fragment');
    await key(page, 'k');
    await assertNativeFrame(page, '?t=5#t=10 reloaded');
    await page.close();
  });

  it('is black with a quiet loading cue until the first frame', async () => {
    const page = watch(await browser.context.newPage(), problems);
    let release;
    const held = new Promise((done) => { release = done; });
    await page.route('**/vgademo.wasm', async (route) => { await held; await route.continue(); });
    await page.goto(url + '?t=99');
    await page.locator('#loading').waitFor({ state: 'visible', timeout: patience });
    assert.equal(await blackCanvas(page), true, 'black while the program loads');
    release();
    await page.waitForFunction(() => document.title.startsWith('vgademo — '), null, { timeout: patience });
    await settled(page);
    assert.equal(await page.locator('#loading').isVisible(), false, 'gone with the first frame');
    assert.equal(await blackCanvas(page), false, 'the picture');
    await page.unroute('**/vgademo.wasm');
    await page.close();
  });

  it('gives play, pause and seeking to the system\'s media keys', async () => {
    const page = watch(await browser.context.newPage(), problems);
    await page.addInitScript(() => {
      window.mediaHandlers = {};
      const session = navigator.mediaSession;
      const set = session.setActionHandler.bind(session);
      session.setActionHandler = (action, handler) => { window.mediaHandlers[action] = handler; set(action, handler); };
    });
    await page.goto(url + '?t=30');
    await page.waitForFunction(() => document.title.startsWith('vgademo — '), null, { timeout: patience });
    const media = (action, details) => page.evaluate(([a, d]) => window.mediaHandlers[a](d), [action, details]);
    await media('pause');
    await settled(page);
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play');
    assert.equal(await page.evaluate(() => navigator.mediaSession.playbackState), 'paused');
    const frame = await frameOf(page);
    await media('seekforward', {});
    await settled(page);
    assert.equal(await frameOf(page), frame + 600, 'seek forward: 10 s');
    await media('seekbackward', {});
    await settled(page);
    assert.equal(await frameOf(page), frame, 'seek backward: 10 s');
    await media('seekto', { seekTime: 100 });
    await page.waitForFunction((want) => Number(document.getElementById('scrubber').value) === want, frameAtNs(100e9),
      { timeout: patience });
    await media('play');
    await settled(page);
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Pause');
    assert.equal(await page.evaluate(() => navigator.mediaSession.playbackState), 'playing');
    assert.deepEqual(await page.evaluate(() => [navigator.mediaSession.metadata.title, navigator.mediaSession.metadata.artist]),
      ['bands', 'vgademo'], 'the scene play, by vgademo');
    await page.close();
  });
});

describe('the pages', () => {
  it('logged no error or warning', () => {
    assert.deepEqual(problems, []);
  });
});
