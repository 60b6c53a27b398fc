// Landscapes passed by a link: made on one browser's landscapes page, opened in a fresh
// profile, put into a slot only after asking before one is replaced; damaged links are
// refused with their reason and keep nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { SITE, openBrowser, outPath, serveSiteForTests, waitFor } from './support.mjs';

const server = serveSiteForTests();

const DEFAULTS = [1, 2, 3, 4, 5, 6].map(
    (slot) => fs.readFileSync(path.join(SITE, 'data', `landscp${slot}`)));

// A default landscape under a description of its own.
function renamed(slot, description) {
  const bytes = Buffer.from(DEFAULTS[slot - 1]);
  Buffer.from(description.padEnd(76, ' '), 'latin1').copy(bytes, 2);
  return bytes;
}

async function landscapesPage(page, url = `${server.origin}/index.html`) {
  await page.goto(url);
  await page.waitForSelector('body[data-store="ready"]');
}

async function descriptions(page) {
  return page.evaluate(() => [1, 2, 3, 4, 5, 6].map(
      (slot) => document.querySelector(`#slot-${slot} .description`).textContent));
}

async function slotBytes(page, slot) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click(`#slot-${slot} button[data-action="download"]`),
  ]);
  return fs.readFileSync(await download.path());
}

test('a landscape link opened in a fresh profile is put into a slot, asking before replacing one',
     async () => {
  const shared = renamed(4, 'SHARED CAVERNS - a friend drew these');
  let link;
  const sender = await openBrowser();
  try {
    const { page } = sender;
    await landscapesPage(page);
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.click('#slot-2 button[data-action="load"]'),
    ]);
    await chooser.setFiles({ name: 'caverns', mimeType: 'application/octet-stream', buffer: shared });
    await waitFor('slot 2 to change', async () => /^SHARED CAVERNS/.test(
        await page.textContent('#slot-2 .description')));
    await page.click('#slot-2 button[data-action="share"]');
    link = await waitFor('the link', () => page.inputValue('#share-link'));
    assert.match(link, /\/index\.html#landscape=[A-Za-z0-9_-]+$/);
    assert.ok(link.length < 16000, `a link of ${link.length} characters`);
    assert.deepEqual(sender.page.errors, []);
  } finally {
    await sender.context.close();
  }

  const { context, page } = await openBrowser();
  try {
    await landscapesPage(page, link);
    await page.waitForSelector('#shared #shared-put');
    assert.match(await page.textContent('#shared'), /SHARED CAVERNS - a friend drew these/);
    await page.screenshot({ path: outPath('shared-landscape.png'), fullPage: true });
    // Slot 6 holds a landscape: the page asks, and "Keep it" keeps it.
    await page.selectOption('#shared-slot', '6');
    await page.click('#shared-put');
    await page.waitForSelector('#shared-question:not([hidden])');
    assert.match(await page.textContent('#shared-question'), /Slot 6 holds .The Gauntlet/);
    await page.click('#shared-question button:has-text("Keep it")');
    assert.match(await page.textContent('#slot-6 .description'), /^The Gauntlet/);
    // Asked again and answered yes, slot 6 is the shared landscape, byte for byte.
    await page.click('#shared-put');
    await page.click('#shared-replace');
    await waitFor('slot 6 to change', async () => /^SHARED CAVERNS/.test(
        await page.textContent('#slot-6 .description')));
    assert.match(await page.textContent('#store-status'), /is now slot 6/);
    assert.equal(await page.evaluate(() => location.hash), '');
    assert.equal(await page.$('#shared'), null);
    assert.deepEqual(await slotBytes(page, 6), shared);
    // Kept: after a reload it is still there, and nothing more is offered.
    await landscapesPage(page);
    assert.match(await page.textContent('#slot-6 .description'), /^SHARED CAVERNS/);
    assert.equal(await page.$('#shared'), null);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('a damaged link is refused with its reason, and nothing is kept', async () => {
  const encode = (bytes) => zlib.deflateRawSync(bytes).toString('base64url');
  const good = encode(DEFAULTS[2]);
  const cases = [
    ['a stray character', good.slice(0, 40) + '$' + good.slice(41), /damaged \(a stray character\)/],
    ['cut short', good.slice(0, Math.floor(good.length / 2)), /damaged/],
    // A first block of the reserved kind: no deflate stream at all.
    ['not compressed', Buffer.from([0x07, 0x00, 0x00, 0x00]).toString('base64url'),
     /damaged \(its contents do not unpack\)/],
    ['a short file', encode(Buffer.alloc(100, 7)), /holds 100 bytes, not a landscape file/],
    // Ten megabytes of zeros make a link of a few kilobytes; it is not unpacked whole.
    ['too much', encode(Buffer.alloc(10 << 20)), /holds more than a landscape or a game/],
  ];
  const { context, page } = await openBrowser();
  try {
    await landscapesPage(page);
    const before = await descriptions(page);
    for (const [name, data, reason] of cases) {
      await page.goto('about:blank');
      await landscapesPage(page, `${server.origin}/index.html#landscape=${data}`);
      const refusal = await waitFor(name, () => page.textContent('#shared .refused').catch(() => null));
      assert.match(refusal, reason, name);
      assert.equal(await page.$('#shared-put'), null, name);
      assert.deepEqual(await descriptions(page), before, name);
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});
