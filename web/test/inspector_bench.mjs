// What the inspector costs the player page: the page's frame time while
// the demo plays with the inspector closed and open (the animation frames'
// spacing, the frames that came late, and the time in the program's calls
// per frame), and how long filling the panel takes at the path's end. Prints
// the figures; a benchmark, not a check.
//   VGA_URL   the page, served on 127.0.0.1
import { launch } from './browser.mjs';

const browser = await launch({ viewport: { width: 1400, height: 800 } });
try {
  const page = await browser.context.newPage();
  await page.goto(`${process.env.VGA_URL}?t=30`);
  await page.waitForFunction(() => document.title.startsWith('vgademo — ') &&
    document.getElementById('timeline').getAttribute('aria-busy') === 'false', null, { timeout: 120_000 });
  await page.waitForTimeout(500);
  const measure = () => page.evaluate(async () => {
    let inside = 0;
    const wrapped = {};
    for (const name of Object.keys(window).filter((key) => key.startsWith('_vga_'))) {
      wrapped[name] = window[name];
      window[name] = (...args) => {
        const started = performance.now();
        try { return wrapped[name](...args); } finally { inside += performance.now() - started; }
      };
    }
    const frames = 300, gaps = [];
    let last = await new Promise((done) => requestAnimationFrame(done));
    inside = 0;
    for (let i = 0; i < frames; ++i) {
      const now = await new Promise((done) => requestAnimationFrame(done));
      gaps.push(now - last);
      last = now;
    }
    Object.assign(window, wrapped);
    gaps.sort((a, b) => a - b);
    return { mean: gaps.reduce((a, b) => a + b) / frames, p95: gaps[Math.ceil(frames * 0.95) - 1],
      late: gaps.filter((gap) => gap > 25).length, calls: inside / frames };
  });
  const closed = await measure();
  await page.keyboard.press('i');
  await page.waitForTimeout(3000);  // the inspector's play catches up with the frame showing
  const open = await measure();
  // At the end, opened there: the path played from its start to its last frame.
  await page.evaluate(() => document.activeElement.blur());  // the panel keeps End for its list
  await page.keyboard.press('i');
  await page.keyboard.press('End');
  const end = await page.evaluate(() => Number(document.getElementById('scrubber').value));
  const filled = async (frame) => {
    await page.waitForFunction((wanted) => document.getElementById('inspector').dataset.frame === String(wanted) &&
      !document.getElementById('inspector').classList.contains('working'), frame, { timeout: 120_000 });
    // The panel says how long the frame took: "frame F, ready in S.SS s".
    const said = await page.locator('.inspector-state').textContent();
    const seconds = /ready in ([0-9.]+) s/.exec(said);
    if (!seconds) throw new Error(`the inspector does not say how long frame ${frame} took: ${said}`);
    return 1000 * Number(seconds[1]);
  };
  await page.keyboard.press('i');
  const fillMs = await filled(end);
  // A frame back: the path played again from its start.
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press(',');
  const backMs = await filled(end - 1);
  const line = (what, f) => `${what}: frames ${f.mean.toFixed(2)} ms apart (p95 ${f.p95.toFixed(2)} ms), ` +
    `${f.late} of 300 late, ${f.calls.toFixed(3)} ms per frame in the program's calls`;
  console.log(`the inspector while the demo plays at 1×: ${line('closed', closed)}; ${line('open', open)}`);
  console.log(`the inspector at the path's end (frame ${end}): the panel filled in ${(fillMs / 1000).toFixed(2)} s ` +
    `when opened there, ${(backMs / 1000).toFixed(2)} s a frame back`);
} finally {
  await browser.close();
}
