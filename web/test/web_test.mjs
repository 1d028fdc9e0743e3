// The web edition in headless Chromium: the fast test mode's stats against
// the native build's golden digests, the skip key typed on the page reaching
// the banner with the native banner picture, a clean console and the right
// file types. Run by run.sh, which builds the page, serves it and passes:
//   VGA_URL          the page, served on 127.0.0.1
//   VGA_GOLDEN       tests/golden/digests.json
//   VGA_BANNER_PNG   the native headless snapshot of the banner after v@0
//   VGA_NATIVE_JSON  the native --headless --stats-json stats of the full path
//   VGA_NATIVE_RANGE_JSON  the same with --from curves --to 1:30
//   VGA_NATIVE_SECONDS  the native headless full run's time, for the ratio
//   VGA_NATIVE_STATS_SECONDS  the same with --stats-json, which hashes every frame too
//   VGA_WEBM         a native --record of 10 s to 12 s of the v@0 path as WebM
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { clickOnBar, statsReady, launch, palette, patience, watch } from './browser.mjs';
import { paletteIndices, readPng, rgbAt } from './png.mjs';

const url = process.env.VGA_URL;
const golden = JSON.parse(readFileSync(process.env.VGA_GOLDEN, 'utf8'));

let browser, context;
const problems = [];   // console errors and warnings, page errors, failed requests
const types = new Map();  // file name -> Content-Type

before(async () => {
  browser = await launch();
  context = browser.context;
});

after(async () => {
  await browser?.close();
});

// A page with `before` run ahead of its own scripts; watched for problems
// unless it is meant to fail.
async function openPage(query, { before, watched = !before, until } = {}) {
  const page = await context.newPage();
  if (before) await page.addInitScript(before);
  if (watched) watch(page, problems, types);
  const event = until && until(page);
  await page.goto(url + query);
  if (event) await event;
  return page;
}

async function fastStats(query, { before } = {}) {
  const started = Date.now();
  const page = await openPage(query, { before, watched: true, until: statsReady });
  const seconds = (Date.now() - started) / 1000;
  const status = await page.locator('#status');
  assert.equal(await status.isHidden(), true, `the page failed: ${await status.textContent()}`);
  const text = await page.locator('#stats').textContent();
  // The page's own times, from its start to its stats and to the
  // program's end, without the tab opened for it.
  const dataset = await page.evaluate(() => ({ ...document.body.dataset }));
  await page.close();
  return {
    stats: JSON.parse(text), text, seconds, pageSeconds: Number(dataset.statsMs) / 1000,
    programSeconds: Number(dataset.programEndedMs) / 1000,
  };
}

function assertGolden(stats, pathName) {
  const path = golden.paths.find((p) => p.name === pathName);
  assert.deepEqual(stats.scenes.map((s) => s.name), path.scenes.map((s) => s.name), 'the plays');
  path.scenes.forEach((expected, i) => {
    const play = stats.scenes[i];
    assert.equal(play.presents, expected.presents, `${play.name} (play ${i + 1}): presents`);
    assert.equal(play.frames_sha256, expected.frames_sha256, `${play.name} (play ${i + 1}): frames`);
  });
  assert.equal(stats.presents, path.presents);
  assert.equal(stats.virtual_ns, path.virtual_ns);
  assert.equal(stats.frames_sha256, path.frames_sha256);
}

describe('the fast test mode', () => {
  it('plays the full path with the golden frames, and the native stats to the byte', async () => {
    const { stats, text, seconds, pageSeconds, programSeconds } = await fastStats('?fast=1');
    assertGolden(stats, 'full');
    assert.equal(text, readFileSync(process.env.VGA_NATIVE_JSON, 'utf8'), 'the same JSON as --stats-json');
    const native = Number(process.env.VGA_NATIVE_SECONDS);
    const nativeStats = Number(process.env.VGA_NATIVE_STATS_SECONDS);
    console.log(`fast full run: web ${pageSeconds.toFixed(2)} s from the page's start to its stats ` +
      `(${seconds.toFixed(2)} s from opening its tab; the program ended at ${programSeconds.toFixed(2)} s); ` +
      `native headless ${native.toFixed(2)} s ` +
      `(ratio ${(pageSeconds / native).toFixed(2)}x; ${(seconds / native).toFixed(2)}x from the tab), ` +
      `with --stats-json ${nativeStats.toFixed(2)} s (ratio ${(pageSeconds / nativeStats).toFixed(2)}x)`);
  });

  it('names the range of from and to, as --stats-json does', async () => {
    const { text } = await fastStats('?fast=1&from=curves&to=1:30');
    assert.equal(text, readFileSync(process.env.VGA_NATIVE_RANGE_JSON, 'utf8'), 'the same JSON as --stats-json');
    assert.deepEqual(JSON.parse(text).range, { from_ns: 60_247_157_000, to_ns: 90_000_000_000 });
  });

  it('skips to the finale with press=v@0', async () => {
    const { stats } = await fastStats('?fast=1&press=v@0');
    assertGolden(stats, golden.paths.find((p) => p.press.length === 1 && p.press[0] === 'v@0').name);
  });
});

describe('a page that cannot play', () => {
  const cases = [
    ['?speed=0', () => {}, /^This link's speed cannot be played: '0' is not a number from 0.01 to 1000\.$/],
    ['?speed=1e-400', () => {}, /^This link's speed cannot be played: '1e-400' is not a number from 0.01 to 1000\.$/],
    ['?press=v', () => {}, /^This link's key press v cannot be played: not KEY@SECONDS, such as v@2.5 or Up@0\.$/],
    ['?sped=4', () => {}, /^This link asks for “sped”, which the player does not know \(it knows speed, press, fast, from, to, scene, t, loop\)\.$/],
    ['?speed=4%00x', () => {}, /^This link's speed cannot be played: '4\\x00x' is not a number from 0.01 to 1000\.$/],
    ['?fast=1', () => Object.defineProperty(crypto, 'subtle', { value: undefined }), /^vgademo: fast=1 hashes the frames/],
    ['?fast=1&press=v@0', () => { window.Worker = class { constructor() { throw new Error('no workers here'); } }; },
      /^vgademo: the frames could not be hashed: no workers here$/],
    // As --headless refuses --speed and --loop: the test mode keeps no pace.
    ['?fast=1&speed=2', () => {}, /^vgademo: speed: has no effect with fast=1, which opens no player and keeps no pace$/],
    ['?fast=1#t=5', () => {}, /^vgademo: t: has no effect with fast=1, which opens no player and keeps no pace$/],
  ];
  for (const [query, before, message] of cases) {
    it(`says why in one line: ${query}`, async () => {
      const page = await openPage(query, { before });
      const status = page.locator('#status');
      await status.waitFor({ state: 'visible', timeout: patience });
      const text = await page.locator('#status-text').textContent();
      assert.match(text, message);
      assert.equal(text.includes('\n'), false);
      assert.equal(await page.title(), 'vgademo', 'nothing played');
      await page.close();
    });
  }
});

describe('the paced page', () => {
  it('takes a typed v to the banner, whose text rows are the native picture through palette and scale', async () => {
    // At twice the speed the banner lasts 6.4 s, time enough for the
    // screenshots below on a loaded machine.
    const page = await openPage('?speed=2');
    // The tab names the scene as soon as it begins, which may be before the page has loaded.
    assert.match(await page.title(), /^vgademo( — rings)?$/);
    // The rings play (a key before the first frame would enter no path).
    await page.waitForFunction(() => document.title === 'vgademo — rings', null, { timeout: patience });
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.title === 'vgademo — banner', null, { timeout: patience });

    const expected = paletteIndices(readPng(readFileSync(process.env.VGA_BANNER_PNG)));
    const box = await page.locator('#screen').boundingBox();
    const scale = box.width / 640;
    assert.equal(scale, 2, 'a 1400 x 1000 view takes the picture twice');
    assert.equal(box.height, 480 * scale);
    const textRows = 32;  // rows 1 and 2 of the text grid
    // Screenshots until one shows the text rows, while the banner lasts.
    let mismatch = 'no screenshot taken';
    const deadline = Date.now() + patience;
    while (mismatch && Date.now() < deadline && await page.title() === 'vgademo — banner') {
      const shot = readPng(await page.locator('#screen').screenshot());
      mismatch = null;
      for (let y = 0; y < textRows && !mismatch; ++y) {
        for (let x = 0; x < 640; ++x) {
          const rgb = rgbAt(shot, x * scale + scale / 2, y * scale + scale / 2);
          const attribute = palette.findIndex((c) => c[0] === rgb[0] && c[1] === rgb[1] && c[2] === rgb[2]);
          if (attribute !== expected[y * 640 + x]) {
            mismatch = `pixel (${x}, ${y}) shows ${attribute < 0 ? `rgb(${rgb})` : attribute}, ` +
              `the native banner has ${expected[y * 640 + x]}`;
            break;
          }
        }
      }
      if (mismatch) await page.waitForTimeout(100);
    }
    assert.equal(mismatch, null);
    assert.equal(await page.title(), 'vgademo — banner', 'still in the banner');
    const scrolls = await page.evaluate(() => [document.documentElement.scrollWidth <= innerWidth,
      document.documentElement.scrollHeight <= innerHeight]);
    assert.deepEqual(scrolls, [true, true], 'no scroll bars');
    await page.close();
  });

  it('keeps the pace: the rings last 1026 / 60 s divided by the speed', async () => {
    const speed = 8;
    // When the tab's title first names each scene, on the page's clock.
    const page = await openPage(`?speed=${speed}`, { watched: true, before: () => {
      window.sceneTimes = [];
      new MutationObserver(() => {
        const scene = document.title.split(' — ')[1];
        if (scene && !window.sceneTimes.some((s) => s.scene === scene)) window.sceneTimes.push({ scene, ms: performance.now() });
      }).observe(document, { subtree: true, childList: true, characterData: true });
    } });
    await page.waitForFunction(() => window.sceneTimes.length >= 2, null, { timeout: patience });
    const [rings, spokes] = await page.evaluate(() => window.sceneTimes);
    assert.deepEqual([rings.scene, spokes.scene], ['rings', 'spokes']);
    const seconds = (spokes.ms - rings.ms) / 1000, due = 1026 / 60 / speed;
    // Not before its time, counted from the page's start, before which the
    // pace cannot have begun (the rings' title may be noted late on a
    // loaded machine, which would shorten the time seen), at most one
    // animation frame early. Late is what a loaded machine may be, by some
    // way; as late as the period pace itself would be a pace that ignores
    // the speed (eight times late).
    assert.ok(spokes.ms / 1000 >= due - 0.02, `not before its time: the spokes at ${spokes.ms / 1000} s, due at ${due} s`);
    assert.ok(seconds < due * speed, `faster than the period pace: ${seconds} s, due at ${due} s`);
    console.log(`the rings at speed ${speed}: ${seconds.toFixed(3)} s, due ${due.toFixed(3)} s`);
    await page.close();
  });

  it('switches fullscreen with Alt+Enter, f and its button, leaving out the title and help', async () => {
    const page = await openPage('');
    await page.waitForFunction(() => document.title.startsWith('vgademo — '), null, { timeout: patience });
    const altEnter = () => page.keyboard.press('Alt+Enter');
    const f = () => page.keyboard.press('f');
    const button = () => clickOnBar(page, '#fullscreen');
    for (const [toggle, wanted] of [[altEnter, true], [altEnter, false], [button, true], [f, false], [f, true],
      [button, false]]) {
      await toggle();
      await page.waitForFunction((w) => (document.fullscreenElement !== null) === w, wanted, { timeout: patience });
      // The whole page goes fullscreen, so the inspector beside the picture stays with it.
      assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), wanted);
      await page.waitForFunction((w) => (getComputedStyle(document.getElementById('intro')).display === 'none') === w,
        wanted, { timeout: patience });
      assert.equal(await page.locator('#intro').isVisible(), !wanted, 'the title and help only out of fullscreen');
    }
    await page.close();
  });

  it('follows a resize, and stands still while its tab is hidden', async () => {
    const page = await openPage('');
    // A room whose whole factor fills more than nine tenths of it: the
    // picture at its own pixels.
    await page.setViewportSize({ width: 720, height: 560 });
    await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 640, null,
      { timeout: patience });
    const stage = await page.locator('#stage').boundingBox();
    assert.deepEqual(await page.locator('#screen').boundingBox(), { x: 40,
      y: stage.y + Math.floor((stage.height - 480) / 2), width: 640, height: 480 }, 'whole and in the middle');

    // A tab switch as the page sees it: the document hidden, then shown again.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // The bar's time, in seconds.
    const seconds = (text) => {
      const [minutes, rest] = text.split(' / ')[0].split(':');
      return Number(minutes) * 60 + Number(rest);
    };
    const time = async () => seconds(await page.locator('#time').textContent());
    await page.waitForFunction(() => document.title.startsWith('vgademo — '), null, { timeout: patience });
    await setHidden(true);
    // Two animation frames: the frame under way when the tab went is shown.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const hiddenAt = await time();
    await page.waitForTimeout(1000);
    assert.equal(await time(), hiddenAt, 'the pace clock stands still while hidden');
    // Shown again, the clock goes on from where it stood: the bar's time
    // moves on by no more than the time since, where a clock that ran while
    // hidden would jump the second and more it was hidden.
    const again = await page.evaluate((stood) => new Promise((done) => {
      const shown = performance.now();
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      document.dispatchEvent(new Event('visibilitychange'));
      const look = () => {
        const [minutes, rest] = document.getElementById('time').textContent.split(' / ')[0].split(':');
        const now = Number(minutes) * 60 + Number(rest);
        if (now > stood) done({ time: now, seconds: (performance.now() - shown) / 1000 });
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }), hiddenAt);
    // The bar rounds a frame's time up to the hundredth.
    assert.ok(again.time - hiddenAt <= again.seconds + 1 / 60 + 0.01,
      `from where it stood: ${again.time} s, ${again.seconds.toFixed(3)} s after ${hiddenAt} s`);
    const picture = await page.locator('#screen').screenshot();
    let moved = false;
    for (const deadline = Date.now() + patience; !moved && Date.now() < deadline;) {
      moved = !(await page.locator('#screen').screenshot()).equals(picture);
    }
    assert.ok(moved, 'the rings move again');
    await page.close();
  });
});

describe('a recorded WebM', () => {
  // A <video> element on a page of the site loads the recording, knows its
  // size and length, and plays it to the end. The file goes in as a blob:
  // Chromium's media loader asks for byte ranges, which a routed request
  // does not give.
  it('loads, lasts its two seconds and plays in a <video> element', async () => {
    const page = await context.newPage();
    await page.route(url + 'recording/', (route) => route.fulfill({
      body: '<!doctype html><title>recording</title><video muted></video>', contentType: 'text/html' }));
    await page.goto(url + 'recording/');
    const video = readFileSync(process.env.VGA_WEBM).toString('base64');
    const found = await page.evaluate((base64) => new Promise((resolve) => {
      const element = document.querySelector('video');
      const report = (outcome) => resolve({ outcome, error: element.error?.message ?? '',
        width: element.videoWidth, height: element.videoHeight, duration: element.duration,
        playedTo: element.currentTime });
      element.addEventListener('error', () => report('error'));
      element.addEventListener('ended', () => report('ended'));
      element.addEventListener('loadedmetadata', () => element.play().catch((error) => report(`play: ${error}`)));
      setTimeout(() => report('timeout'), 120_000);
      const bytes = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
      element.src = URL.createObjectURL(new Blob([bytes], { type: 'video/webm' }));
    }), video);
    await page.close();
    assert.equal(found.outcome, 'ended', `the video did not play to its end: ${JSON.stringify(found)}`);
    assert.equal(found.width, 1280);
    assert.equal(found.height, 960);
    // 121 frames at 60 per second
    assert.ok(Math.abs(found.duration - 121 / 60) < 0.02, `duration ${found.duration} s`);
    assert.ok(found.playedTo >= 2, `played to ${found.playedTo} s`);
  });
});

describe('the page as served', () => {
  it('logged no error or warning', () => {
    assert.deepEqual(problems, []);
  });

  it('served every file with its type', () => {
    assert.match(types.get('/vgademo.wasm') || '', /^application\/wasm/);
    assert.match(types.get('/vgademo.js') || '', /^(text|application)\/javascript/);
    assert.match(types.get('/page/main.js') || '', /^(text|application)\/javascript/);
    assert.match(types.get('/fast/replay_worker.js') || '', /^(text|application)\/javascript/);
    assert.match(types.get('/fast/vgademo-fast.wasm') || '', /^application\/wasm/);
    assert.match(types.get('/') || '', /^text\/html/);
  });
});
