// Debian's Chromium, headless, for the browser checks: one persistent
// context per file, and pages that note every console error or warning,
// page error and failed request.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

// How long a wait for what a page shows may take before it counts as a
// fault: long enough for a machine whose every core is busy twice over, so
// that only a page that never shows it reaches it. A wait ends as soon as
// the page shows it.
export const patience = 60_000;

export async function launch(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'vgademo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.VGA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run'],
    viewport: { width: 1400, height: 1000 },
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The fast test mode's stats on `page`, or its failure: awaited through
// its console, since a look into the page would run a script of the
// driver's on the page's thread, in the time the page measures. Call it
// before the page is opened.
export function statsReady(page) {
  return page.waitForEvent('console', {
    predicate: (message) => message.type() === 'error' || message.text().startsWith('vgademo: the stats are ready'),
    timeout: 300_000,
  });
}

// Clicks a control of the bar, which shows for 2 s after the pointer
// moves: the click's own move onto the control shows it, with no look
// between them (as for the control to show first) that load could stretch
// past those 2 s.
export async function clickOnBar(page, selector) {
  await page.locator(selector).click({ force: true });
}

// Notes what went wrong on `page` in `problems`.
export function watch(page, problems, types) {
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    types?.set(new URL(response.url()).pathname, response.headers()['content-type'] || '');
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return page;
}

// The standard 16-colour palette, as the page shows it.
export const palette = [];
for (let attribute = 0; attribute < 16; ++attribute) {
  const bright = attribute & 8 ? 85 : 0;
  const level = (bit) => (attribute & bit ? 170 : 0) + bright;
  palette.push(attribute === 6 ? [170, 85, 0] : [level(4), level(2), level(1)]);
}
