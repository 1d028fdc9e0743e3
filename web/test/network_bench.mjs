// How soon a link opens over a real network: the time from navigation to
// the painted frame of ?t=140 (2:20), 10 times with a cold cache, with the
// browser on two cores (taskset -c 0,1) behind Chromium's own network
// emulation (DevTools' Network.emulateNetworkConditions: a latency added to
// every request before its response starts, and the bytes on the wire, as
// the server sent them, let through at the given rate; the cache off with
// Network.setCacheDisabled). Prints p50, p95 and max for each network; a
// benchmark, not a check.
//   VGA_URL          the page, served on 127.0.0.1
//   VGA_BENCH_CORES  the browser's two cores (0,1), for a machine whose first
//                    two are busy with other work
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';
import { figures, noteTimes } from './open_times.mjs';

const url = process.env.VGA_URL;
const moment = 140, links = 10;
const cores = process.env.VGA_BENCH_CORES || '0,1';
const networks = [
  { name: '10 Mbit/s, 50 ms', megabits: 10, latency: 50 },
  { name: '5 Mbit/s, 100 ms', megabits: 5, latency: 100 },
];

async function measure() {
  const browser = await launch({ viewport: { width: 1000, height: 800 } });
  try {
    const results = {};
    for (const network of networks) {
      const opens = [], bytes = [];
      for (let i = 0; i < links; ++i) {
        const page = await browser.context.newPage();
        const devtools = await browser.context.newCDPSession(page);
        await devtools.send('Network.enable');
        await devtools.send('Network.setCacheDisabled', { cacheDisabled: true });
        const rate = network.megabits * 1e6 / 8;
        await devtools.send('Network.emulateNetworkConditions', { offline: false, latency: network.latency,
          downloadThroughput: rate, uploadThroughput: rate });
        // What came over the wire for the page, as sent (compressed or not).
        let wire = 0;
        devtools.on('Network.loadingFinished', (event) => { wire += event.encodedDataLength; });
        await page.addInitScript(noteTimes);
        await page.goto(`${url}?t=${moment}`);
        await page.waitForFunction(() => window.benchTimes.shown !== undefined, null, { timeout: 60_000 });
        const times = await page.evaluate(() => window.benchTimes);
        const want = Math.floor((3 * moment * 1e9 + 2) / 50_000_000);
        if (times.frame !== want) throw new Error(`?t=${moment} opened at frame ${times.frame}, not ${want}`);
        opens.push(times.shown);
        bytes.push(wire);
        await page.close();
      }
      results[network.name] = { opens, bytes };
    }
    return results;
  } finally {
    await browser.close();
  }
}

if (process.argv[2] === '--one') {
  console.log(JSON.stringify(await measure()));
} else {
  const self = fileURLToPath(import.meta.url);
  const run = spawnSync('taskset', ['-c', cores, process.execPath, self, '--one'], { encoding: 'utf8', env: process.env });
  if (run.status !== 0) {
    process.stderr.write(run.stderr);
    process.exit(1);
  }
  const results = JSON.parse(run.stdout.trim().split('\n').pop());
  for (const [name, { opens, bytes }] of Object.entries(results)) {
    console.log(`a link to 2:20 over ${name}, the browser on cores ${cores}, cache off: its frame painted after ` +
      `${figures(opens)} (${links} links; ${Math.round(Math.max(...bytes) / 1024)} KB over the wire)`);
  }
}
