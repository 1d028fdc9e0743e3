// How the player page answers, once the path is produced: the calls into
// the program per animation frame and per seek, and the time from a key to
// the animation frame that paints its frame, over 100 keys (digits, arrows,
// steps, the same every run). Prints the figures; a benchmark, not a check.
//   VGA_URL   the page, served on 127.0.0.1
import { launch } from './browser.mjs';

const browser = await launch({ viewport: { width: 1000, height: 800 } });
try {
  const page = await browser.context.newPage();
  await page.goto(process.env.VGA_URL);
  // The whole path produced: the timeline no longer grows.
  await page.waitForFunction(() => document.title.startsWith('vgademo — ') &&
    document.getElementById('timeline').getAttribute('aria-busy') === 'false', null, { timeout: 120_000 });
  await page.waitForTimeout(500);
  const figures = await page.evaluate(async () => {
    const painted = () => new Promise((done) => requestAnimationFrame(() => done(performance.now())));
    const press = (key) => window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    await painted();
    press('k');  // paused, so that only the keys move the picture
    press('5');
    await painted();
    // Every call into the program counted, from here on: the program's
    // exports bind themselves at their first call, which is behind.
    let calls = 0;
    for (const name of Object.keys(window).filter((key) => key.startsWith('_vga_'))) {
      const call = window[name];
      window[name] = (...args) => {
        ++calls;
        return call(...args);
      };
    }
    await painted();
    calls = 0;
    for (let i = 0; i < 60; ++i) await painted();
    const perFrame = calls / 60;

    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const keys = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'ArrowLeft', 'ArrowRight', ',', '.', 'j', 'l'];
    const latencies = [];
    let seekCalls = 0;
    for (let i = 0; i < 100; ++i) {
      await painted();
      const started = performance.now();
      calls = 0;
      press(keys[Math.floor(random() * keys.length)]);
      seekCalls += calls;
      latencies.push((await painted()) - started);
    }
    const percentile = (values, p) => values.slice().sort((a, b) => a - b)[Math.ceil(values.length * p) - 1];
    return { perFrame, perSeek: seekCalls / 100, p50: percentile(latencies, 0.5), p95: percentile(latencies, 0.95),
      max: Math.max(...latencies) };
  });
  console.log(`the page: ${figures.perFrame.toFixed(1)} calls into the program per animation frame, ` +
    `${figures.perSeek.toFixed(1)} per seek by a key; from a key to its painted frame over 100 keys: ` +
    `p50 ${figures.p50.toFixed(1)} ms, p95 ${figures.p95.toFixed(1)} ms, max ${figures.max.toFixed(1)} ms`);
} finally {
  await browser.close();
}
