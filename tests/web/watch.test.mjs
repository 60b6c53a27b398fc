// Games recorded and watched: a game played in the page is recorded as --record writes
// it, watched in the page at the speed it was played (paused and gone on with, the
// player's keys doing nothing meanwhile), replayed natively headless to the same state,
// and passed by a link to a fresh profile that watches it to the same state; a recording
// made headless is watched in the page to the state the native replay ends in.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {
  canvasPixels, openBrowser, outPath, runNative, serveSiteForTests, waitFor,
  waitForScreen,
} from './support.mjs';

const server = serveSiteForTests();

const FRAME_SECONDS = 32768 / 1193182;

// How long a script takes to play, by its waits.
function scriptSeconds(script) {
  let frames = 0;
  for (const line of script.split('\n')) {
    const match = /^\s*wait\s+(\d+)/.exec(line);
    if (match) frames += Number(match[1]);
  }
  return frames * FRAME_SECONDS;
}

// Watches a game in the page with a state dump; resolves to the run's result.
function watchWithDump(page, game) {
  return page.evaluate((g) => {
    window.orbResult = null;
    const decoded = g ? { script: g.script, landscapes: {}, fromFile: g.fromFile } : undefined;
    ORB_WATCH.watch(decoded, { args: ['--dump-state', '/tmp/state.txt'],
                              collect: ['/tmp/state.txt'] })
      .then((result) => {
        window.orbResult = result;
      }, (e) => {
        window.orbResult = { error: e.message };
      });
  }, game || null);
}

const result = (page, timeoutMs = 90000) =>
  waitFor('the end of the watched game', () => page.evaluate(() => window.orbResult), timeoutMs);

test('a game played in the page is recorded, watched with a pause, replayed natively and ' +
     'passed on by a link', async () => {
  let script;
  let native;
  let link;
  const { context, page } = await openBrowser();
  try {
    // The player's own game: started, flown a little, ended with q.
    await page.goto(`${server.origin}/play.html?program=orbiment`);
    await waitForScreen(page, 'text');
    await page.click('#screen');
    await page.keyboard.press('Enter');
    await waitForScreen(page, 'graphics');
    await page.keyboard.down('ArrowUp');
    await page.waitForTimeout(500);
    await page.keyboard.down('ArrowLeft');
    await page.waitForTimeout(300);
    await page.keyboard.up('ArrowLeft');
    // A frame apart, so that the recording lets go of each on a line of its own.
    await page.waitForTimeout(100);
    await page.keyboard.up('ArrowUp');
    await page.waitForTimeout(300);
    await page.keyboard.press('q');
    await waitForScreen(page, 'text');
    await waitFor('the program to end', async () => {
      if (await page.$('body[data-state="ended"]')) return true;
      await page.keyboard.press('q');
      await page.waitForTimeout(300);
      return false;
    }, 30000);
    await page.waitForSelector('#watch:not([hidden])');

    // Saved as a file: the script the desktop game replays.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-game')]);
    script = fs.readFileSync(await download.path(), 'utf8');
    const lines = script.split('\n').map((l) => l.trim());
    for (const line of ['hold RALT', 'hold LCTRL', 'release LCTRL', 'release RALT']) {
      assert.ok(lines.includes(line), `the recording has ${line}:\n${script}`);
    }
    native = runNative('orbiment', script);
    assert.equal(native.status, 0, native.stderr);
    assert.match(native.state, /^\w+=-?\d+$/m);

    // Watched in the page: at the speed it was played, held still while paused, and the
    // player's keys change nothing.
    const started = Date.now();
    await watchWithDump(page);
    await page.waitForSelector('#watch-pause:not([hidden])');
    await waitForScreen(page, 'graphics');
    await page.click('#watch-pause');
    assert.equal(await page.textContent('#watch-pause'), 'Go on');
    await page.waitForTimeout(300);
    const held = await canvasPixels(page);
    await page.keyboard.press('Enter');
    await page.keyboard.down('ArrowUp');
    await page.waitForTimeout(1500);
    await page.keyboard.up('ArrowUp');
    assert.ok((await canvasPixels(page)).every((p, i) => p === held[i]), 'paused, nothing moves');
    await page.screenshot({ path: outPath('watch-paused.png') });
    await page.click('#watch-pause');
    const watched = await result(page);
    const seconds = (Date.now() - started) / 1000;
    assert.equal(watched.status, 0);
    assert.equal(watched.files['/tmp/state.txt'], native.state);
    const played = scriptSeconds(script);
    assert.ok(seconds >= played + 1.5 - 0.5,
              `watched in ${seconds} s, played in ${played} s, paused 1.8 s`);
    await page.waitForSelector('#watch:not([hidden])');

    // Passed on as a link.
    await page.click('#share-game');
    link = await waitFor('the link', () => page.inputValue('#share-link'));
    assert.match(link, /\/play\.html#game=[A-Za-z0-9_-]+$/);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }

  const friend = await openBrowser();
  try {
    const { page } = friend;
    await page.goto(link);
    await page.waitForSelector('body[data-state="ready"]');
    await page.waitForSelector('#watch:not([hidden])');
    assert.match(await page.textContent('#status'), /A game has been passed to you/);
    await watchWithDump(page, null);
    const watched = await result(page);
    assert.equal(watched.status, 0);
    assert.equal(watched.files['/tmp/state.txt'], native.state);
    assert.deepEqual(page.errors, []);
  } finally {
    await friend.context.close();
  }
});

test('a recording made headless is watched in the page to the same state', async () => {
  const played = runNative('orbiment', [
    'wait 40', 'key <Enter>', 'wait 60', 'hold RALT', 'wait 30', 'hold LALT', 'wait 10',
    'release LALT', 'wait 20', 'release RALT', 'hold RCTRL', 'wait 5', 'release RCTRL',
    'wait 40', 'key q', 'wait 60', 'key q', 'wait 60', 'key q', 'wait 60',
  ].join('\n') + '\n', {}, { record: true });
  const replayed = runNative('orbiment', played.recording);
  assert.equal(replayed.state, played.state);
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/play.html?program=orbiment&run=0`);
    await page.waitForSelector('body[data-state="ready"]');
    await watchWithDump(page, { script: played.recording, fromFile: true });
    const watched = await result(page);
    assert.equal(watched.files['/tmp/state.txt'], played.state);
    // A damaged game link is refused with its reason, and offers nothing to watch.
    await page.goto(`${server.origin}/play.html?program=orbiment#game=AAAA$`);
    await waitFor('the refusal', async () => /This link brings no game: the link is damaged/.test(
        await page.textContent('#status')));
    assert.ok(await page.$('#watch[hidden]'));
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('a last game the storage holds damaged is not offered, and the page works on', async () => {
  for (const kept of ['{"script": "wait 1', '{"script": 5}', '[]',
                      '{"script": "end\\n", "landscapes": {"landscp2": "%%%"}}']) {
    const { context, page } = await openBrowser();
    try {
      await context.addInitScript((text) => {
        if (!sessionStorage.getItem('planted')) {
          localStorage.setItem('orbiment-last-game', text);
          sessionStorage.setItem('planted', 'yes');
        }
      }, kept);
      await page.goto(`${server.origin}/play.html?program=orbiment&run=0`);
      await page.waitForSelector('body[data-state="ready"]');
      assert.ok(await page.isHidden('#watch'), `${kept}: nothing to watch`);
      assert.ok(await page.isVisible('#open-game'), `${kept}: a file can still be opened`);
      assert.deepEqual(page.errors, [], kept);
    } finally {
      await context.close();
    }
  }
});
