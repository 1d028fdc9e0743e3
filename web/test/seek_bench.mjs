// How long a seek takes on the player page, once the path is produced: from
// the seek to the animation frame that paints the target, over 100 random
// targets across the full path (the same targets every run). Prints the
// figures; a benchmark, not a check.
//   VGA_URL   the page, served on 127.0.0.1
import { launch } from './browser.mjs';

const browser = await launch({ viewport: { width: 1000, height: 800 } });
try {
  const page = await browser.context.newPage();
  await page.goto(process.env.VGA_URL);
  await page.waitForFunction(() => window.vgaPage && vgaPage.frame() >= 1 && _vga_last_frame() > 0, null,
    { timeout: 120_000 });
  const figures = await page.evaluate(async () => {
    vgaPage.pause(true);
    const last = _vga_last_frame();
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const painted = () => new Promise((done) => requestAnimationFrame(() => done(performance.now())));
    const seeks = [], draws = [];
    for (let i = 0; i < 100; ++i) {
      const target = 1 + Math.floor(random() * last);
      await painted();
      const started = performance.now();
      vgaPage.seek(target);
      const drawn = performance.now();
      const shown = await painted();
      if (vgaPage.frame() !== target) throw new Error(`sought ${target}, shows ${vgaPage.frame()}`);
      seeks.push(shown - started);
      draws.push(drawn - started);
    }
    const percentile = (values, p) => values.slice().sort((a, b) => a - b)[Math.ceil(values.length * p) - 1];
    return { p50: percentile(seeks, 0.5), p95: percentile(seeks, 0.95), max: Math.max(...seeks),
      drawP95: percentile(draws, 0.95), drawMax: Math.max(...draws) };
  });
  console.log(`seek on the page, 100 random targets: to the painted frame p50 ${figures.p50.toFixed(1)} ms, ` +
    `p95 ${figures.p95.toFixed(1)} ms, max ${figures.max.toFixed(1)} ms (target p95 <= 100 ms); ` +
    `drawing the frame p95 ${figures.drawP95.toFixed(1)} ms, max ${figures.drawMax.toFixed(1)} ms`);
} finally {
  await browser.close();
}
