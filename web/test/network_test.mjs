// What the page costs a visitor's network: its weight, its files sent
// compressed where the browser takes it and the same bytes once decoded,
// and the program played however the host serves it. Run by run.sh, which
// serves the page and passes:
//   VGA_URL   the page, served on 127.0.0.1 by web/serve.py
//   VGA_SITE  the page's folder
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { get } from 'node:http';
import { join, relative } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { launch, watch } from './browser.mjs';

const url = process.env.VGA_URL;
const site = process.env.VGA_SITE;
// All that a visitor's page loads, uncompressed, at most.
const mostBytes = 400 * 1024;

let browser;
before(async () => { browser = await launch({ viewport: { width: 1000, height: 800 } }); });
after(async () => { await browser?.close(); });

// Opens `query` and waits for its first frame, or for the page's word that
// it stopped; returns the page.
async function open(query, setUp = async () => {}) {
  const page = await browser.context.newPage();
  await setUp(page);
  await page.goto(url + query);
  await page.waitForFunction(() => {
    const scrubber = document.getElementById('scrubber');
    return Number(scrubber.value) >= 1 && scrubber.getAttribute('aria-valuetext') || !document.getElementById('status').hidden;
  }, null, { timeout: 60_000 });
  return page;
}

// The site's files, by their path from its top, but for the compressed forms.
function siteFiles(folder = site) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return siteFiles(path);
    return /\.(gz|br)$/.test(entry.name) ? [] : [relative(site, path)];
  });
}

// A request of `path` as sent, not decoded: its status, headers and bytes.
function fetchRaw(path, acceptEncoding) {
  return new Promise((done, failed) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    get(new URL(path, url), { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', failed);
  });
}

const decoders = { br: brotliDecompressSync, gzip: gunzipSync };

describe('the page over the network', () => {
  it('loads at most 400 KB, every file compressed, the program once and as application/wasm', async () => {
    const loaded = [];
    const problems = [];
    const page = await open('?t=140', async (page) => {
      watch(page, problems);
      page.on('response', (response) => loaded.push(response));
    });
    assert.deepEqual(problems, []);
    assert.equal(await page.locator('#status').isHidden(), true);
    let bytes = 0;
    const seen = new Map();
    for (const response of loaded) {
      const path = new URL(response.url()).pathname;
      seen.set(path, (seen.get(path) || 0) + 1);
      bytes += (await response.body()).length;
    }
    assert.ok(bytes <= mostBytes, `the page loaded ${bytes} bytes, more than ${mostBytes}`);
    for (const response of loaded) {
      assert.equal(response.headers()['content-encoding'], 'br', `${new URL(response.url()).pathname} came uncompressed`);
    }
    assert.equal(seen.get('/vgademo.wasm'), 1, 'the program was fetched other than once');
    assert.equal(seen.get('/vgademo.js'), 1, "the program's script was fetched other than once");
    const program = loaded.find((response) => new URL(response.url()).pathname === '/vgademo.wasm');
    assert.equal(program.headers()['content-type'], 'application/wasm');
    await page.close();
  });

  it('sends each file of the site in the encoding asked for, the same bytes once decoded', async () => {
    const files = siteFiles();
    assert.ok(files.includes('vgademo.wasm') && files.includes('index.html'), `the site holds ${files.join(', ')}`);
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br' },
      { accept: 'gzip', encoding: 'gzip' },
      { accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip' },
      { accept: 'deflate', encoding: undefined },
      { accept: undefined, encoding: undefined },
    ];
    for (const file of files) {
      const original = readFileSync(join(site, file));
      for (const { accept, encoding } of cases) {
        const { status, headers, body } = await fetchRaw(file, accept);
        const what = `${file} with Accept-Encoding ${accept}`;
        assert.equal(status, 200, what);
        assert.equal(headers['content-encoding'], encoding, what);
        assert.equal(headers.vary, 'Accept-Encoding', what);
        assert.equal(Number(headers['content-length']), body.length, what);
        assert.ok((encoding ? decoders[encoding](body) : body).equals(original), `${what}: not the file's bytes`);
      }
    }
    // The page's own address is its index.html, compressed likewise.
    const index = await fetchRaw('./?t=140', 'br');
    assert.equal(index.headers['content-encoding'], 'br');
    assert.equal(index.headers['content-type'], 'text/html');
    assert.ok(brotliDecompressSync(index.body).equals(readFileSync(join(site, 'index.html'))));
  });

  it('plays the program from a host that serves it with another type, and says when it cannot be had', async () => {
    const otherType = await open('?t=140', (page) => page.route('**/vgademo.wasm', async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
    }));
    assert.equal(await otherType.locator('#status').isHidden(), true);
    assert.ok(Number(await otherType.locator('#scrubber').inputValue()) >= 8400, "not at the link's moment");
    await otherType.close();

    const missing = await open('', (page) => page.route('**/vgademo.wasm', (route) => route.fulfill({ status: 404 })));
    assert.match(await missing.locator('#status-text').textContent(), /could not be loaded; check the connection/);
    assert.equal(await missing.locator('#way-out').textContent(), 'Reload the page');
    await missing.close();
  });
});
