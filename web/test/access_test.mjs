// The player page for a finger and for everyone, in headless Chromium:
// axe-core finds no violation on a phone upright and on its side and on a
// desktop, playing, paused, with the keys' help, the inspector and each list
// open; on a phone every control is a target of at least 44 x 44 CSS px,
// the picture is at the top upright and as large as the screen on its side,
// and a double tap's seek is said over the third tapped. Writes the
// README's picture of the phone layout. Run by run.sh, which serves the page
// and passes:
//   VGA_URL    the page, served on 127.0.0.1
//   VGA_SHOTS  where the screenshots go
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, watch } from './browser.mjs';

const url = process.env.VGA_URL;
const shots = process.env.VGA_SHOTS || mkdtempSync(join(tmpdir(), 'vgademo-shots-'));
mkdirSync(shots, { recursive: true });
const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const phoneOnItsSide = { ...phone, viewport: { width: 844, height: 390 } };
const desktop = { viewport: { width: 1280, height: 800 } };

async function open(browser, problems, query = '?t=99') {
  const page = watch(await browser.context.newPage(), problems);
  await page.goto(url + query);
  await page.waitForFunction(() => Number(document.getElementById('scrubber').value) >= 1, null, { timeout: 20_000 });
  await page.addScriptTag({ path: axeSource });
  return page;
}

// The bar showing: paused by its button, so that it stays.
async function paused(page) {
  await page.locator('#stage').dispatchEvent('pointermove');
  await page.evaluate(() => document.getElementById('play').click());
  await page.waitForFunction(() => document.getElementById('play').getAttribute('aria-label') === 'Play' &&
    !document.getElementById('controls').classList.contains('hidden'), null, { timeout: 5_000 });
}

// axe-core's violations on the page as it stands, one line each, once the
// bar has faded in or out.
async function violations(page) {
  await page.waitForFunction(() => ['0', '1'].includes(getComputedStyle(document.getElementById('controls')).opacity),
    null, { timeout: 5_000 });
  const found = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  return found;
}

// The states a viewer sees, each reached from the one before.
const states = [
  ['playing', async (page) => {
    await page.locator('#stage').dispatchEvent('pointermove');
    await page.waitForFunction(() => !document.getElementById('controls').classList.contains('hidden'), null,
      { timeout: 5_000 });
  }],
  ['paused', paused],
  ['the list of scene plays open', async (page) => {
    await page.evaluate(() => document.getElementById('bar-words').click());
    await page.waitForFunction(() => !document.getElementById('chapters').hidden, null, { timeout: 5_000 });
  }],
  ['the speed menu open', async (page) => {
    await page.evaluate(() => document.getElementById('speed-text').click());
    await page.waitForFunction(() => !document.getElementById('speeds').hidden, null, { timeout: 5_000 });
  }],
  ['the keys\' help open', async (page) => {
    await page.keyboard.press('Escape');  // the speed menu
    await page.keyboard.press('?');
    await page.waitForFunction(() => !document.getElementById('keys').hidden, null, { timeout: 5_000 });
  }],
  ['the inspector open', async (page) => {
    await page.keyboard.press('x');  // closes the help only
    await page.waitForFunction(() => document.getElementById('keys').hidden, null, { timeout: 5_000 });
    await page.keyboard.press('i');
    await page.waitForFunction(() => {
      const panel = document.getElementById('inspector');
      return panel && !panel.hidden && !panel.classList.contains('working');
    }, null, { timeout: 120_000 });
  }],
];

describe('axe-core', () => {
  for (const [name, options] of [['a phone upright', phone], ['a phone on its side', phoneOnItsSide],
    ['a desktop', desktop]]) {
    it(`finds no violation on ${name}, in every state`, async () => {
      const browser = await launch(options);
      const problems = [];
      try {
        const page = await open(browser, problems);
        for (const [state, reach] of states) {
          await reach(page);
          assert.deepEqual(await violations(page), [], `${name}, ${state}`);
        }
        await page.close();
      } finally {
        await browser.close();
      }
      assert.deepEqual(problems, []);
    });
  }
});

// Every control of the bar that shows, and each entry of an open list.
const targets = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#controls button, #controls input')]
    .filter((element) => element.checkVisibility())
    .map((element) => {
      const box = element.getBoundingClientRect();
      return { name: element.id || element.getAttribute('aria-label'), width: box.width, height: box.height };
    }));

describe('a phone', () => {
  it('upright: the picture at the top across its width, the bar below it, every target 44 x 44 px', async () => {
    const browser = await launch(phone);
    const problems = [];
    try {
      const page = await open(browser, problems);
      await paused(page);
      const layout = await page.evaluate(() => ({
        header: document.getElementById('intro').getBoundingClientRect().bottom,
        screen: document.getElementById('screen').getBoundingClientRect().toJSON(),
        bar: document.getElementById('controls').getBoundingClientRect().top,
      }));
      assert.ok(Math.abs(layout.screen.top - layout.header) <= 1, `the picture is right below the header (${JSON.stringify(layout)})`);
      assert.ok(layout.screen.width >= 389.5, `across the width (${layout.screen.width} px)`);
      assert.ok(layout.bar >= layout.screen.bottom - 1, `the bar below the picture (${JSON.stringify(layout)})`);
      // For the picture, the hint gone from the bar: it names the play showing.
      await page.waitForFunction(() => document.getElementById('bar-words').textContent ===
        document.querySelector('#chapter-list button[aria-current="true"] .name')?.textContent, null, { timeout: 10_000 });
      writeFileSync(join(shots, 'phone-layout.png'), await page.screenshot());
      await page.evaluate(() => document.getElementById('bar-words').click());
      await page.waitForFunction(() => !document.getElementById('chapters').hidden, null, { timeout: 5_000 });
      const small = (await targets(page)).filter((target) => target.width < 44 || target.height < 44);
      assert.deepEqual(small, [], 'every control at least 44 x 44 CSS px, the list\'s entries too');
      const timeline = await page.locator('#scrubber').boundingBox();
      assert.ok(timeline.height >= 44, `the timeline is ${timeline.height} px tall`);
      await page.close();
    } finally {
      await browser.close();
    }
    assert.deepEqual(problems, []);
  });

  it('on its side: the picture as large as the screen, the header hidden', async () => {
    const browser = await launch(phoneOnItsSide);
    const problems = [];
    try {
      const page = await open(browser, problems);
      await paused(page);
      assert.ok((await page.locator('#intro').boundingBox()).height <= 1, 'the header takes no room');
      const screen = await page.locator('#screen').boundingBox();
      assert.ok(screen.height >= 389.5 && screen.y <= 0.5, `the picture fills the height (${JSON.stringify(screen)})`);
      const small = (await targets(page)).filter((target) => target.width < 44 || target.height < 44);
      assert.deepEqual(small, [], 'every control at least 44 x 44 CSS px');
      await page.close();
    } finally {
      await browser.close();
    }
    assert.deepEqual(problems, []);
  });

  it('says a double tap\'s seek over the third tapped, for a moment', async () => {
    const browser = await launch(phone);
    const problems = [];
    try {
      const page = await open(browser, problems);
      await paused(page);
      const stage = await page.locator('#stage').boundingBox();
      const y = stage.y + stage.height / 2;
      for (const [third, x, sign, seconds] of [['right', 0.85, '+5 s', 5], ['left', 0.15, '\u22125 s', -5]]) {
        await page.waitForFunction(() => document.getElementById('tap-seek').hidden, null, { timeout: 5_000 });
        const before = Number(await page.locator('#scrubber').inputValue());
        // Taps until two of them come close enough to be a double tap,
        // however slowly a busy machine delivers them.
        for (let taps = 0; taps < 8 && await page.locator('#tap-seek').isHidden(); ++taps) {
          await page.touchscreen.tap(stage.x + stage.width * x, y);
        }
        assert.equal(await page.locator('#tap-seek').textContent(), sign, third);
        assert.equal(await page.locator('#tap-seek').getAttribute('class'), third);
        const box = await page.locator('#tap-seek').boundingBox();
        const middle = box.x + box.width / 2;
        assert.ok(third === 'right' ? middle > stage.x + stage.width * 2 / 3 : middle < stage.x + stage.width / 3,
          `over the ${third} third (${middle} px)`);
        await page.waitForFunction(
          (want) => Number(document.getElementById('scrubber').value) === want, before + 60 * seconds, { timeout: 5_000 });
        await page.waitForFunction(() => document.getElementById('tap-seek').hidden, null, { timeout: 5_000 });
      }
      await page.close();
    } finally {
      await browser.close();
    }
    assert.deepEqual(problems, []);
  });
});
