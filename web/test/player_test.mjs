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
import { launch, palette, watch } from './browser.mjs';
import { paletteIndices, readPng } from './png.mjs';

const url = process.env.VGA_URL;
const native = process.env.VGA_NATIVE;
const shots = process.env.VGA_SHOTS || mkdtempSync(join(tmpdir(), 'vgademo-shots-'));
mkdirSync(shots, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'vgademo-player-'));

let browser;
const problems = [];
before(async () => { browser = await launch({ viewport: { width: 1000, height: 800 } }); });
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

async function open(query = '', viewport) {
  const page = watch(await browser.context.newPage(), problems);
  // The checks read the canvas back through a copy of it each time, which
  // the browser reads without a warning about reading the page's own often.
  await page.addInitScript(() => {
    // The first frame the page showed, as its timeline first says it.
    new MutationObserver((changes, observer) => {
      const scrubber = document.getElementById('scrubber');
      if (!scrubber || !scrubber.getAttribute('aria-valuetext')) return;
      window.openedAt = Number(scrubber.value);
      observer.disconnect();
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuetext'] });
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
  await page.waitForFunction(() => window.openedAt >= 1, null, { timeout: 20_000 });
  return page;
}

// The frame showing, as the timeline says, and its virtual time.
const frameOf = (page) => page.evaluate(() => Number(document.getElementById('scrubber').value));
const presentNs = (frame) => Math.floor(frame * 50_000_000 / 3);
const frameAtNs = (ns) => Math.max(1, Math.floor((3 * ns + 2) / 50_000_000));

// The whole path produced, so that every frame can be sought at once.
async function produced(page) {
  await page.waitForFunction(() => !document.getElementById('timeline').classList.contains('growing'), null,
    { timeout: 60_000 });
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
  it('shows the native picture of the frame after a key, the scrubber, a tick and a step', async () => {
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
      ['a tick', async () => { await page.locator('#ticks .tick').nth(5).click(); await settled(page); }],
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
    await page.waitForTimeout(400);
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.title === 'vgademo — banner', null, { timeout: 10_000 });
    await produced(page);
    const skipped = await page.$$eval('#ticks .tick', (all) => all.map((t) => t.dataset.name));
    assert.deepEqual(skipped, ['rings', 'banner', 'bands', 'tunnel']);
    await key(page, 'Home');
    await page.waitForFunction(() => document.querySelectorAll('#ticks .tick').length === 9, null, { timeout: 20_000 });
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
    // The one total, as the terminal and --list-scenes have it.
    const listed = execFileSync(native, ['--list-scenes'], { encoding: 'utf8' }).split('\n')
      .find((line) => line.trim().startsWith('total')).trim().split(/\s+/);
    const hundredths = Math.round(Number(listed[2]) * 100);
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
      !document.getElementById('timeline').classList.contains('growing'), null, { timeout: 10_000 });
    const ms = Date.now() - started;
    const after = await timeline();
    assert.notEqual(after.total, total);
    assert.ok(!after.total.includes('...'), after.total);
    console.log(`a v in the rings: the new total ${after.total} and its ticks after ${ms} ms`);
    await page.close();
  });
});

describe('the controls', () => {
  it('hide after two seconds of play, and show on a move, a key and while paused', async () => {
    const page = await open('');
    const hidden = () => page.evaluate(() => document.getElementById('controls').classList.contains('hidden'));
    await page.mouse.move(300, 300);
    assert.equal(await hidden(), false, 'shown after a move');
    await page.waitForFunction(() => document.getElementById('controls').classList.contains('hidden'), null,
      { timeout: 4_000 });
    await page.mouse.move(320, 310);
    assert.equal(await hidden(), false, 'shown again on a move');
    await page.waitForTimeout(2_500);
    assert.equal(await hidden(), true);
    await page.keyboard.press('x');  // no control, but a key
    assert.equal(await hidden(), false, 'shown on a key');
    await page.keyboard.press('k');
    await page.waitForTimeout(2_500);
    assert.equal(await hidden(), false, 'shown while paused');
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play');
    await page.close();
  });

  it('copies a link that opens at the same frame', async () => {
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await open('?t=40');
    await key(page, 'k');
    const frame = (await shown(page)).frame;
    await page.click('#copy-link');
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(link, /[?&]t=\d/);
    const again = await open(link.slice(url.length));
    assert.equal(await again.evaluate(() => window.openedAt), frame);
    await again.close();
    await page.close();
  });

  it('offers to play again at the end, and starts again at once with loop on', async () => {
    const page = await open('?t=146.5');
    await page.locator('#replay').waitFor({ state: 'visible', timeout: 20_000 });
    assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Play', 'the end shows play');
    await page.click('#replay');
    await page.waitForFunction(() => Number(document.getElementById('scrubber').value) < 100, null, { timeout: 5_000 });
    assert.equal(await page.locator('#replay').isVisible(), false);
    await page.close();

    const looping = await open('?t=146.5&loop=1');
    await looping.waitForFunction(() => Number(document.getElementById('scrubber').value) < 100, null,
      { timeout: 20_000 });
    assert.equal(await looping.locator('#ended').isVisible(), false, 'never ended');
    assert.equal(await looping.locator('#loop').getAttribute('aria-pressed'), 'true');
    await looping.close();
  });

  it('names the scene in the tab title', async () => {
    const page = await open('?t=41');
    await page.waitForFunction(() => document.title === 'vgademo — squares', null, { timeout: 20_000 });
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
    for (const id of ['play', 'frame-back', 'frame-ahead', 'scrubber', 'speed', 'loop', 'copy-link', 'fullscreen']) {
      assert.ok(ids.includes(id), `Tab reaches #${id} (reached ${ids.join(', ')})`);
    }
    assert.ok(ids.includes('tick'), 'Tab reaches the scene ticks');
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

  it('keeps whole scales sharp and shrinks smoothly, the banner text readable, on a phone too', async () => {
    const sizes = [
      ['1280x960', { width: 1280, height: 960 }],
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
  const cases = [
    ['?sped=4', /^vgademo: unknown option 'sped' \(known: .*speed/],
    ['?speed=1e-400', /^vgademo: speed: '1e-400' is not a number from 0\.01 to 1000/],
    ['?speed=5000', /^vgademo: speed: '5000' is not a number from 0\.01 to 1000/],
    ['?scene=nope', /^vgademo: scene nope: .*rings, spokes/],
    ['?scene=30', /^vgademo: scene 30: want a scene: rings, spokes/],
    ['?t=curves', /^vgademo: t curves: want seconds or minutes and seconds/],
    ['?t=1:75', /^vgademo: t 1:75: /],
    ['?press=v@0&from=spokes', /^vgademo: from spokes?: the path does not play spokes|^vgademo: from: the path does not play spokes/],
    ['?t=500', /^vgademo: from t lies past the end of the path|past the end/],
    ['?press=a%00b@1', /^vgademo: press a\\x00b@1: /],
  ];
  for (const [query, message] of cases) {
    it(`says why in one whole line: ${query}`, async () => {
      const page = await browser.context.newPage();
      await page.goto(url + query);
      const status = page.locator('#status');
      await status.waitFor({ state: 'visible', timeout: 20_000 });
      const text = await status.textContent();
      assert.match(text, message);
      assert.equal(text.includes('\n'), false);
      assert.equal(text.includes('\0'), false);
      await page.close();
    });
  }

  it('says to use a web server when opened as a file', async () => {
    const page = await browser.context.newPage();
    await page.goto(`file://${process.env.VGA_SITE}/index.html`);
    const status = page.locator('#status');
    await status.waitFor({ state: 'visible', timeout: 10_000 });
    assert.match(await status.textContent(), /open it through a web server, for example \.\/web\.sh/);
    await page.close();
  });
});

describe('the pages', () => {
  it('logged no error or warning', () => {
    assert.deepEqual(problems, []);
  });
});
