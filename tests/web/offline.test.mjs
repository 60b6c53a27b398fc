// The site offline and installed: after one visit both programs start with the server
// gone, a new build is taken on the next load (and is then what is kept), and Chromium
// finds the site installable as an app.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  SITE, openBrowser, removeTempDirs, startServer, tempDir, waitFor, waitForScreen,
} from './support.mjs';

after(removeTempDirs);

// The service worker has taken this build whole and controls the page.
async function kept(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor('the page to be controlled', () => page.evaluate(
      () => !!navigator.serviceWorker.controller));
  return page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('orbiment-')));
}

async function bothProgramsStart(page, origin) {
  await page.goto(`${origin}/index.html`);
  await page.waitForSelector('body[data-store="ready"]');
  assert.match(await page.textContent('#slot-1 .description'), /Quiet Valley/);
  for (const program of ['orbiment', 'cragsmith']) {
    await page.goto(`${origin}/play.html?program=${program}`);
    await waitForScreen(page, 'text');
    await page.waitForSelector('body[data-state="running"]');
  }
}

test('after one visit both programs start offline, and a new build is taken on the next load',
     async () => {
  // A copy of the site, so that a new build can be made of it here.
  const site = tempDir('orb-site-');
  fs.cpSync(SITE, site, { recursive: true });
  let server = await startServer(site);
  const port = new URL(server.origin).port;
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/index.html`);
    await page.waitForSelector('body[data-store="ready"]');
    assert.equal((await kept(page)).length, 1);

    await server.stop();
    await bothProgramsStart(page, server.origin);

    // A new build: another page text, and the worker that lists it.
    const marker = '<!-- the next build -->';
    const index = path.join(site, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</main>', marker + '</main>'));
    const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(site, 'sw.js'),
                     worker.replace(/const VERSION = '([^']*)'/, "const VERSION = 'next-$1'"));
    server = await startServer(site, port);
    await page.goto(`${server.origin}/index.html`);
    assert.ok((await page.content()).includes(marker), 'the next load shows the new build');
    await waitFor('the new build to be kept', async () => {
      const names = await page.evaluate(async () => caches.keys());
      return names.length === 1 && names[0].startsWith('orbiment-next-');
    });

    // Offline again, the new build is what starts.
    await server.stop();
    await page.reload();
    await page.waitForSelector('body[data-store="ready"]');
    assert.ok((await page.content()).includes(marker), 'the kept build is the new one');
    await bothProgramsStart(page, server.origin);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    await server.stop();
  }
});

test('the site is installable: a manifest with its icons and a worker that keeps it', async () => {
  const server = await startServer();
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/index.html`);
    await kept(page);
    const manifest = await (await page.request.get(`${server.origin}/manifest.webmanifest`)).json();
    assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
    for (const icon of manifest.icons) {
      const response = await page.request.get(`${server.origin}/${icon.src}`);
      assert.equal(response.status(), 200, icon.src);
      const png = await response.body();
      const side = Number(icon.sizes.split('x')[0]);
      assert.equal(png.readUInt32BE(16), side, `${icon.src} is ${icon.sizes}`);
      assert.equal(png.readUInt32BE(20), side, `${icon.src} is ${icon.sizes}`);
    }
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    await server.stop();
  }
});
