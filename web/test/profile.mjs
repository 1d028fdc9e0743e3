// The fast full run of the web edition under Chromium's sampling profiler:
// where its time goes, by function (self time), with the run's own time.
// Build the page with -DVGA_WEB_PROFILE=ON (function names in the module)
// and serve it; then
//   VGA_URL=http://127.0.0.1:PORT/ node web/test/profile.mjs [QUERY] [TOP]
// prints the heaviest functions and the share of the run in the wasm, in the
// page's JavaScript, in the browser's hashing and idle.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { statsReady } from './browser.mjs';

const url = process.env.VGA_URL;
const query = process.argv[2] || '?fast=1';
const top = Number(process.argv[3] || 30);
const profileDir = mkdtempSync(join(tmpdir(), 'vgademo-profile-'));
const context = await chromium.launchPersistentContext(profileDir, {
  executablePath: process.env.VGA_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'],
  viewport: { width: 1400, height: 1000 },
});
try {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  const started = Date.now();
  const done = statsReady(page);
  await page.goto(url + query);
  await done;
  const seconds = (Date.now() - started) / 1000;
  const { profile } = await cdp.send('Profiler.stop');
  if (process.env.VGA_PROFILE_OUT) writeFileSync(process.env.VGA_PROFILE_OUT, JSON.stringify(profile));

  // Self time per function, from the samples and their time deltas.
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  let total = 0;
  profile.samples.forEach((id, i) => {
    const dt = profile.timeDeltas[i] || 0;
    const frame = nodes.get(id).callFrame;
    const name = frame.functionName || `(anonymous ${frame.url.split('/').pop()}:${frame.lineNumber})`;
    const kind = frame.url.endsWith('.wasm') || frame.url.startsWith('wasm://') ? 'wasm' :
      frame.url === '' ? 'browser' : 'js';
    const key = `${kind} ${name}`;
    self.set(key, (self.get(key) || 0) + dt);
    total += dt;
  });
  const byKind = new Map();
  for (const [key, t] of self) byKind.set(key.split(' ')[0], (byKind.get(key.split(' ')[0]) || 0) + t);
  console.log(`${query}: ${seconds.toFixed(2)} s to the figures; ${(total / 1e6).toFixed(2)} s profiled`);
  for (const [kind, t] of [...byKind].sort((a, b) => b[1] - a[1]))
    console.log(`  ${kind.padEnd(8)} ${(t / 1e6).toFixed(3)} s  ${(100 * t / total).toFixed(1)} %`);
  console.log('heaviest functions (self time):');
  for (const [key, t] of [...self].sort((a, b) => b[1] - a[1]).slice(0, top))
    console.log(`  ${(t / 1e3).toFixed(0).padStart(7)} ms ${(100 * t / total).toFixed(1).padStart(5)} %  ${key}`);
  // Who calls the heaviest JavaScript functions that the program calls.
  const parents = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parents.set(c, n);
  const callers = new Map();
  profile.samples.forEach((id, i) => {
    const node = nodes.get(id);
    if (!process.env.VGA_PROFILE_CALLERS || !node.callFrame.functionName.match(process.env.VGA_PROFILE_CALLERS)) return;
    const chain = [];
    for (let p = parents.get(id); p && chain.length < 4; p = parents.get(p.id)) chain.push(p.callFrame.functionName);
    const key = `${node.callFrame.functionName} <- ${chain.join(' <- ')}`;
    callers.set(key, (callers.get(key) || 0) + (profile.timeDeltas[i] || 0));
  });
  for (const [key, t] of [...callers].sort((a, b) => b[1] - a[1]).slice(0, 10))
    console.log(`  ${(t / 1e3).toFixed(0).padStart(7)} ms  ${key}`);
  await page.close();
} finally {
  await context.close();
  rmSync(profileDir, { recursive: true, force: true });
}
