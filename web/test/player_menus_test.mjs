// The player page's lists and modes in headless Chromium: the list of scene
// plays opened from the bar (nine entries, the --list-scenes table, each
// landing at its label), the speed ladder by its keys, its menu and its
// focused slider, 1.5× against the page's own clock, theatre, and
// picture-in-picture where the browser has it. Run by run.sh, which serves
// the page and passes:
//   VGA_URL     the page, served on 127.0.0.1
//   VGA_NATIVE  the native program, whose --list-scenes the list must match
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { launch, watch } from './browser.mjs';

const url = process.env.VGA_URL;
const native = process.env.VGA_NATIVE;

let browser;
const problems = [];
before(async () => { browser = await launch({ viewport: { width: 1280, height: 800 } }); });
after(async () => {
  await browser?.close();
  assert.deepEqual(problems, [], 'no console error, page error or failed request');
});

async function open(query = '') {
  const page = watch(await browser.context.newPage(), problems);
  await page.goto(url + query);
  await page.waitForFunction(() => Number(document.getElementById('scrubber').value) >= 1, null, { timeout: 20_000 });
  return page;
}

// The whole path produced, so that every frame can be sought at once.
const produced = (page) => page.waitForFunction(
  () => document.getElementById('timeline').getAttribute('aria-busy') === 'false', null, { timeout: 60_000 });

const frameOf = (page) => page.evaluate(() => Number(document.getElementById('scrubber').value));
const barTime = (page) => page.evaluate(() => document.getElementById('time').textContent.split(' / ')[0]);
const speedText = (page) => page.locator('#speed-text').textContent();

// Waits until the bar says `text` is the speed.
const speedIs = (page, text) => page.waitForFunction((want) => document.getElementById('speed-text').textContent === want,
  text, { timeout: 5_000 });

async function pause(page) {
  await page.keyboard.press('k');
  await page.waitForFunction(() => document.getElementById('play').getAttribute('aria-label') === 'Play', null,
    { timeout: 5_000 });
}

describe('the list of scene plays', () => {
  it('opens from the bar with the nine plays of --list-scenes, and each entry lands at its label', async () => {
    const page = await open();
    await produced(page);
    await pause(page);
    await page.locator('#bar-words').click();
    assert.equal(await page.locator('#bar-words').getAttribute('aria-expanded'), 'true');
    const entries = () => page.$$eval('#chapter-list button', (all) => all.map((button) => ({
      name: button.querySelector('.name').textContent, at: button.querySelector('.at').textContent,
      length: button.querySelector('.length').textContent.replace(/^for /, ''), frame: Number(button.dataset.frame) })));
    const listed = await entries();
    // The table's plays: the name, the length, and the first frame, one
    // after the presents of the plays before it.
    let before = 0;
    const table = execFileSync(native, ['--list-scenes'], { encoding: 'utf8' }).split('\n')
      .map((line) => line.trim().split(/\s+/)).filter((fields) => /^\d+$/.test(fields[0]))
      .map((fields) => {
        const play = { name: fields[1], frame: before + 1, length: fields[5] };
        before += Number(fields[4]);
        return play;
      });
    assert.equal(listed.length, 9, 'nine scene plays');
    assert.deepEqual(listed.map(({ name, frame, length }) => ({ name, frame, length })), table);
    for (const [number, entry] of listed.entries()) {
      if (await page.locator('#chapters').isHidden()) await page.locator('#bar-words').click();
      await page.locator('#chapter-list button').nth(number).click();
      await page.waitForFunction((frame) => Number(document.getElementById('scrubber').value) === frame, entry.frame,
        { timeout: 10_000 });
      assert.equal(await barTime(page), entry.at, `${entry.name}: the bar's time is the entry's label`);
      assert.equal(await page.locator('#bar-words').textContent(), entry.name, `${entry.name}: the bar names it`);
      assert.equal(await page.locator('#chapters').isHidden(), true, 'a choice closes the list');
    }
    // The list marks the play showing; Esc closes it and gives the focus back.
    await page.locator('#bar-words').click();
    assert.equal(await page.locator('#chapter-list button[aria-current="true"]').count(), 1);
    assert.equal(await page.locator('#chapter-list button[aria-current="true"] .name').textContent(), 'tunnel');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#chapters').isHidden(), true, 'Esc closes the list');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'bar-words');
    await page.close();
  });
});

describe('the speed', () => {
  it('steps the ladder by ] [ > < and goes back to 1× by Backspace', async () => {
    const page = await open();
    const steps = [['BracketRight', '1.25×'], ['>', '1.5×'], ['>', '2×'], ['>', '4×'], ['>', '8×'], ['>', '8×'],
      ['Backspace', '1×'], ['<', '0.75×'], ['BracketLeft', '0.5×'], ['<', '0.25×'], ['<', '0.25×'], ['Backspace', '1×']];
    for (const [name, want] of steps) {
      await page.keyboard.press(name);
      await speedIs(page, want);
      assert.equal(await page.locator('#speed').getAttribute('aria-valuetext'), want, `${name}: the slider says so`);
    }
    await page.close();
  });

  it('offers the ladder in a menu, and a focused slider takes its arrows', async () => {
    const page = await open();
    await produced(page);
    await pause(page);
    await page.locator('#speed-text').click();
    const menu = await page.locator('#speed-list button').allTextContents();
    assert.deepEqual(menu, ['0.25×', '0.5×', '0.75×', '1×', '1.25×', '1.5×', '2×', '4×', '8×']);
    assert.equal(await page.locator('#speed-list button[aria-current="true"]').textContent(), '1×');
    await page.locator('#speed-list button', { hasText: '1.5×' }).click();
    await speedIs(page, '1.5×');
    assert.equal(await page.locator('#speeds').isHidden(), true, 'a choice closes the menu');
    // The slider focused: its arrows change the speed and seek nothing.
    const frame = await frameOf(page);
    await page.locator('#speed').focus();
    await page.keyboard.press('ArrowRight');
    await speedIs(page, '2×');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await speedIs(page, '1.25×');
    assert.equal(await frameOf(page), frame, 'the arrows on the speed slider do not seek');
    // Off the slider the arrows seek again.
    await page.locator('#play').focus();
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction((from) => Number(document.getElementById('scrubber').value) === from + 300, frame,
      { timeout: 5_000 });
    assert.equal(await speedText(page), '1.25×');
    await page.close();
  });

  it('plays at 1.5× at 1.5 times the page\'s clock', async () => {
    const page = await open('?speed=1.5');
    await produced(page);
    // The program's position against the clock it is given, read at the
    // same animation frames the page shows them: a frame the machine was
    // too slow to show is left out, never played late, so the ratio holds
    // however busy the machine.
    const pace = await page.evaluate(() => new Promise((done) => {
      const samples = [];
      const sample = () => {
        samples.push([performance.now(), Number(document.getElementById('scrubber').value)]);
        const [firstMs] = samples[0];
        if (samples.length > 1 && samples.at(-1)[0] - firstMs >= 4_000) done(samples);
        else requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);
    }));
    const [[fromMs, fromFrame], [toMs, toFrame]] = [pace[0], pace.at(-1)];
    const ratio = ((toFrame - fromFrame) / 60) / ((toMs - fromMs) / 1000);
    console.log(`1.5×: ${toFrame - fromFrame} frames in ${(toMs - fromMs).toFixed(0)} ms of the page's clock, ` +
      `${ratio.toFixed(3)} times the period pace, over ${pace.length} animation frames`);
    assert.ok(Math.abs(ratio - 1.5) < 0.06, `1.5× plays at ${ratio.toFixed(3)}×`);
    await page.close();
  });
});

describe('theatre and picture-in-picture', () => {
  it('t widens the picture to the page and back, the header hidden', async () => {
    const page = await open();
    const screen = () => page.locator('#screen').boundingBox();
    const before = await screen();
    await page.keyboard.press('t');
    await page.waitForFunction(() => document.body.classList.contains('theatre'), null, { timeout: 5_000 });
    assert.equal(await page.locator('#theatre').getAttribute('aria-pressed'), 'true');
    assert.ok((await page.locator('#intro').boundingBox()).height <= 1, 'the header takes no room');
    await page.waitForFunction((height) => document.getElementById('screen').getBoundingClientRect().height > height,
      before.height, { timeout: 5_000 });
    assert.ok((await screen()).height <= 800.5, 'the picture stays inside the page');
    await page.locator('#theatre').click();
    await page.waitForFunction(() => !document.body.classList.contains('theatre'), null, { timeout: 5_000 });
    await page.waitForFunction((height) => document.getElementById('screen').getBoundingClientRect().height === height,
      before.height, { timeout: 5_000 });
    assert.ok((await page.locator('#intro').boundingBox()).height > 10, 'the header again');
    await page.close();
  });

  it('shows the picture in a window of its own where the browser offers it', async () => {
    const page = await open();
    await page.mouse.move(5, 5);
    const offered = await page.evaluate(() => Boolean(document.pictureInPictureEnabled &&
      HTMLCanvasElement.prototype.captureStream));
    assert.equal(await page.locator('#pip').isVisible(), offered, 'the button shows where the browser has it');
    if (!offered) {
      console.log('picture-in-picture: not offered by this browser');
      await page.close();
      return;
    }
    // Paused, the bar stays for the button's clicks.
    await pause(page);
    await page.locator('#pip').click();
    // Either the picture's video is in its window, or the page says why not.
    await page.waitForFunction(() => document.pictureInPictureElement || !document.getElementById('notice').hidden,
      null, { timeout: 10_000 });
    const state = await page.evaluate(() => ({
      element: document.pictureInPictureElement?.tagName ?? null,
      tracks: document.pictureInPictureElement?.srcObject?.getVideoTracks().length ?? 0,
      notice: document.getElementById('notice').textContent,
    }));
    console.log(`picture-in-picture: ${state.element ? `a ${state.element} of ${state.tracks} track` : state.notice}`);
    if (state.element) {
      assert.deepEqual([state.element, state.tracks], ['VIDEO', 1], 'the canvas\'s stream is in the window');
      await page.locator('#pip').click();
      await page.waitForFunction(() => !document.pictureInPictureElement, null, { timeout: 5_000 });
    } else {
      assert.match(state.notice, /^Picture-in-picture is not available here: /);
    }
    await page.close();
  });
});
