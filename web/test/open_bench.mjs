// How soon the player page answers a link: the time from navigation to the
// painted frame of ?t= for 10 moments spread over the path (p50, p95, max),
// the time until the whole timeline can be sought (its total and ticks
// known, any frame produced on demand) and until every frame is produced
// (so that any seek is instant), and the time from a
// pointer move over the timeline to its painted preview (p95 over 60
// moves), and, once a link shows, the time from a digit key to the painted
// frame of that tenth of the timeline elsewhere in the path. Each with the browser on two cores (taskset -c 0,1) and on all of
// them. Prints the figures; a benchmark, not a check.
//   VGA_URL   the page, served on 127.0.0.1
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';
import { figures, noteTimes } from './open_times.mjs';

const url = process.env.VGA_URL;
const moments = [7, 21, 35, 49, 63, 77, 91, 105, 119, 140];

async function measure() {
  const browser = await launch({ viewport: { width: 1000, height: 800 } });
  try {
    const opens = [], seekable = [], jumps = [], all = [];
    for (const [i, t] of moments.entries()) {
      const page = await browser.context.newPage();
      await page.addInitScript(noteTimes);
      await page.goto(`${url}?t=${t}`);
      await page.waitForFunction(() => window.benchTimes.seekable !== undefined, null, { timeout: 60_000 });
      const times = await page.evaluate(() => window.benchTimes);
      const want = Math.max(1, Math.floor((3 * t * 1e9 + 2) / 50_000_000));
      if (times.frame !== want) throw new Error(`?t=${t} opened at frame ${times.frame}, not ${want}`);
      opens.push(times.shown);
      seekable.push(times.seekable);
      // A jump to a tenth away from the link, from the key to its frame.
      const tenth = (i * 3 + 5) % 10;
      await page.evaluate(() => {
        window.benchJump = new Promise((done) => {
          addEventListener('keydown', (event) => {
            const pressed = event.timeStamp, scrubber = document.getElementById('scrubber');
            const first = Number(scrubber.min), last = Number(scrubber.max);
            const target = first + Math.floor((last - first) * Number(event.key) / 10);
            // Playing on, the frame may have moved past the target by the next look.
            const at = () => Number(scrubber.value) - target;
            const shown = () => (at() >= 0 && at() < 60 ? done(performance.now() - pressed) : requestAnimationFrame(shown));
            requestAnimationFrame(shown);
          }, { once: true, capture: true });
        });
      });
      await page.keyboard.press(String(tenth));
      jumps.push(await page.evaluate(() => window.benchJump));
      await page.waitForFunction(() => window.benchTimes.all !== undefined, null, { timeout: 60_000 });
      all.push(await page.evaluate(() => window.benchTimes.all));
      await page.close();
    }
    // The previews: pointer moves over the timeline of the whole path.
    const page = await browser.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('timeline').getAttribute('aria-busy') === 'false' &&
      Number(document.getElementById('scrubber').value) >= 1, null, { timeout: 60_000 });
    await page.keyboard.press('k');
    const box = await page.locator('#scrubber').boundingBox();
    const previews = [];
    const hasPreview = await page.evaluate(() => document.getElementById('preview') !== null);
    for (let i = 0; hasPreview && i < 60; ++i) {
      const x = box.x + box.width * ((i * 37) % 60 + 0.5) / 60;
      // The move's own time is the event's; its preview is painted once the
      // preview shows a frame other than the one before.
      await page.evaluate(() => {
        window.benchMove = new Promise((done) => {
          const scrubber = document.getElementById('scrubber'), preview = document.getElementById('preview');
          const before = preview.hidden ? null : preview.dataset.frame;
          scrubber.addEventListener('pointermove', (event) => {
            const moved = event.timeStamp;
            const painted = () => (!preview.hidden && preview.dataset.frame !== before ?
              done(performance.now() - moved) : requestAnimationFrame(painted));
            requestAnimationFrame(painted);
          }, { once: true });
        });
      });
      await page.mouse.move(x, box.y + box.height / 2);
      // A preview that never paints fails the benchmark rather than holding it.
      previews.push(await page.evaluate(() => Promise.race([window.benchMove,
        new Promise((_, fail) => setTimeout(() => fail(new Error('no preview painted within 10 s')), 10_000))])));
    }
    await page.close();
    return { opens, seekable, jumps, all, previews };
  } finally {
    await browser.close();
  }
}

if (process.argv[2] === '--one') {
  console.log(JSON.stringify(await measure()));
} else {
  const self = fileURLToPath(import.meta.url);
  for (const [what, command, args] of [['on 2 cores', 'taskset', ['-c', '0,1', process.execPath, self, '--one']],
    ['unpinned', process.execPath, [self, '--one']]]) {
    const run = spawnSync(command, args, { encoding: 'utf8', env: process.env });
    if (run.status !== 0) {
      process.stderr.write(run.stderr);
      process.exit(1);
    }
    const { opens, seekable, jumps, all, previews } = JSON.parse(run.stdout.trim().split('\n').pop());
    console.log(`the page ${what}: a link's frame painted after ${figures(opens)} (10 moments, 7 s to 140 s); ` +
      `the whole timeline seekable after ${figures(seekable)}; a digit key's jump painted after ${figures(jumps)}; ` +
      `every frame produced after ${figures(all)}` +
      (previews.length ? `; a preview painted ${figures(previews)} after the pointer's move` : '; no previews'));
  }
}
