// Saving from the page in headless Chromium: `s` and the save button give
// the native program's PNG of the frame showing, byte for byte, under a name
// that --from takes back to that frame; a clip between two marks is the
// native GIF of that range frame for frame (each frame's pixels as a decoder
// shows them, and its delay); a clip being made shows its progress and can
// be cancelled. Run by run.sh, which serves the page and passes:
//   VGA_URL      the page, served on 127.0.0.1
//   VGA_NATIVE   the native program, which writes the files to compare with
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import omggif from 'omggif';
import { launch, watch } from './browser.mjs';

const url = process.env.VGA_URL;
const native = process.env.VGA_NATIVE;
const work = mkdtempSync(join(tmpdir(), 'vgademo-keep-'));

let browser;
const problems = [];
before(async () => { browser = await launch({ acceptDownloads: true }); });
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

// The frame that shows at `seconds`, as the player finds it.
const frameAt = (seconds) => Math.max(1, Math.floor((3 * Math.round(seconds * 1e9) + 2) / 50_000_000));

async function open() {
  const page = watch(await browser.context.newPage(), problems);
  await page.goto(url);
  await page.waitForFunction(() => Number(document.getElementById('scrubber').value) >= 1, null, { timeout: 20_000 });
  await page.keyboard.press('k');
  await page.waitForFunction(() => document.getElementById('play').getAttribute('aria-label') === 'Play', null,
    { timeout: 10_000 });
  return page;
}

// Seeks the paused page to `seconds` and waits until its frame shows.
async function seek(page, seconds) {
  await page.evaluate((t) => { location.hash = `#t=${t}`; }, seconds);
  await page.waitForFunction((frame) => Number(document.getElementById('scrubber').value) === frame, frameAt(seconds),
    { timeout: 20_000 });
}

async function saved(page, act) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), act()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

function nativeFile(name, ...args) {
  const file = join(work, name);
  execFileSync(native, ['--record', file, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  return readFileSync(file);
}

// Every frame of a GIF as a decoder shows it, with its delay.
function shownFrames(bytes) {
  const reader = new omggif.GifReader(new Uint8Array(bytes));
  const canvas = new Uint8Array(reader.width * reader.height * 4);
  const frames = [];
  for (let i = 0; i < reader.numFrames(); ++i) {
    reader.decodeAndBlitFrameRGBA(i, canvas);
    frames.push({ delay: reader.frameInfo(i).delay, pixels: Buffer.from(canvas) });
  }
  return { width: reader.width, height: reader.height, loops: reader.loopCount(), frames };
}

describe('saving the picture', () => {
  // An early frame of the rings, the squares' pattern, the tunnel near the end.
  for (const [seconds, how] of [[3.5, 'key'], [41.2, 'button'], [140.25, 'key']]) {
    it(`saves the native PNG of the frame at ${seconds} s (${how})`, async () => {
      const page = await open();
      await seek(page, seconds);
      const png = await saved(page, () => (how === 'key' ? page.keyboard.press('s') : page.click('#save')));
      const named = /^vgademo-([a-z]+)-(\d+\.\d\d)s\.png$/.exec(png.name);
      assert.ok(named, `the file's name: ${png.name}`);
      assert.equal(frameAt(Number(named[2])), frameAt(seconds), `${png.name} names the frame's time`);
      const expected = nativeFile(`at-${seconds}.png`, '--from', named[2]);
      assert.ok(png.bytes.equals(expected), `${png.name}: ${png.bytes.length} bytes, the native file ${expected.length}`);
      await page.waitForFunction((name) => document.getElementById('notice').textContent === `Saved ${name}`, png.name,
        { timeout: 5_000 });
      await page.close();
    });
  }
});

// A page with the clip's panel open and its marks at `from` and `to` seconds.
async function clipMarked(from, to) {
  const page = await open();
  await seek(page, from);
  await page.click('#save-clip');
  await page.waitForSelector('#clip-panel', { state: 'visible' });
  await page.click('#clip-from');
  await seek(page, to);
  await page.click('#clip-to');
  return page;
}

describe('saving a clip', () => {
  it('saves the native GIF between two marks, frame for frame', async () => {
    const page = await clipMarked(10, 12);
    assert.equal(await page.textContent('#clip-range'), 'from 0:10.00 to 0:12.00');
    await page.evaluate(() => {
      window.progressSeen = [];
      new MutationObserver(() => window.progressSeen.push(document.getElementById('clip-progress').value))
        .observe(document.getElementById('clip-progress'), { attributes: true, attributeFilter: ['value'] });
    });
    const gif = await saved(page, () => page.click('#clip-save'));
    const progress = await page.evaluate(() => window.progressSeen);
    assert.ok(progress.length >= 3 && progress.at(-1) === 1, `the progress went ${progress.join(', ')}`);
    assert.deepEqual(progress, [...progress].sort((a, b) => a - b), 'the progress only grows');
    assert.equal(gif.name, 'vgademo-rings-10.00s-12.00s.gif');
    const ours = shownFrames(gif.bytes), theirs = shownFrames(nativeFile('clip.gif', '--from', '10', '--to', '12'));
    assert.deepEqual([ours.width, ours.height, ours.loops], [theirs.width, theirs.height, theirs.loops]);
    assert.equal(ours.frames.length, theirs.frames.length, 'frames');
    assert.ok(ours.frames.length > 10, `${ours.frames.length} frames in 2 s`);
    ours.frames.forEach((frame, i) => {
      assert.equal(frame.delay, theirs.frames[i].delay, `frame ${i + 1}'s delay`);
      assert.ok(frame.pixels.equals(theirs.frames[i].pixels), `frame ${i + 1}'s pixels`);
    });
    await page.close();
  });

  it('saves a WebM of the same stretch where the browser encodes video', async (t) => {
    const page = await clipMarked(10, 12);
    const encodes = await page.evaluate(async () => typeof VideoEncoder !== 'undefined' &&
      (await VideoEncoder.isConfigSupported({ codec: 'vp8', width: 1280, height: 960 })).supported);
    if (!encodes) {
      t.skip('this Chromium encodes no video');
      return;
    }
    await page.waitForSelector('#clip-save-webm', { state: 'visible' });
    const webm = await saved(page, () => page.click('#clip-save-webm'));
    assert.equal(webm.name, 'vgademo-rings-10.00s-12.00s.webm');
    // The browser plays it back: its size and its length, which the frames'
    // delays make.
    const played = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const video = document.createElement('video');
      video.muted = true;
      video.src = URL.createObjectURL(new Blob([bytes], { type: 'video/webm' }));
      await new Promise((resolve, reject) => {
        video.addEventListener('loadedmetadata', resolve, { once: true });
        video.addEventListener('error', () => reject(new Error(video.error.message)), { once: true });
      });
      return { width: video.videoWidth, height: video.videoHeight, duration: video.duration };
    }, webm.bytes.toString('base64'));
    assert.deepEqual([played.width, played.height], [1280, 960]);
    assert.ok(Math.abs(played.duration - 2) < 0.05, `it lasts ${played.duration} s`);
    await page.close();
  });

  it('shows its progress and can be cancelled', async () => {
    const page = await open();
    await seek(page, 140);
    await page.click('#save-clip');
    await page.waitForSelector('#clip-panel', { state: 'visible' });
    assert.equal(await page.textContent('#clip-range'), 'the scene play showing');
    let downloads = 0;
    page.on('download', () => { downloads += 1; });
    // The clip works in turns of the page's: the cancel comes in its first,
    // with its progress showing.
    const shown = await page.evaluate(() => {
      const progress = document.getElementById('clip-progress');
      document.getElementById('clip-save').click();
      const seen = { hidden: progress.hidden, value: progress.value, cancellable: !document.getElementById('clip-cancel').disabled };
      document.getElementById('clip-cancel').click();
      return seen;
    });
    assert.equal(shown.hidden, false);
    assert.ok(shown.value >= 0 && shown.value < 1, `progress ${shown.value}`);
    assert.ok(shown.cancellable);
    await page.waitForFunction(() => document.getElementById('notice').textContent === 'The clip was cancelled', null,
      { timeout: 10_000 });
    assert.ok(await page.isHidden('#clip-progress'));
    assert.ok(await page.isEnabled('#clip-save'), 'another clip can be made');
    assert.equal(downloads, 0);
    await page.close();
  });

  after(() => assert.deepEqual(problems, []));
});
