// The browser version end to end: a local static server, the system's Chromium driven
// headless through its DevTools protocol (playwright-core), and the native programs run
// headless beside it. What the page shows is checked against the native programs' own
// screen dumps, and runs in the page end in the same state as native runs of the same
// keys. Screenshots are left in ORB_WEB_OUT to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import {
  HEIGHT, OUT, SITE, WIDTH, canvasPixels, runNative, runResult, serveSiteForTests, startRun,
  tempDir, waitFor, waitForScreen,
} from './support.mjs';

const CHROMIUM = process.env.ORB_CHROMIUM || '/usr/bin/chromium';
// Without these a headless Chromium on a closed network waits on its own services.
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

const TEXT_TOP = 40;  // the black band above the 25 rows of 16-pixel cells
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

const server = serveSiteForTests();

// A fresh browser with a profile of its own, so its storage starts empty. options:
// viewport, deviceScaleFactor, and init, a script run in every page before its own.
async function openBrowser(options = {}) {
  const profile = tempDir('orb-chromium-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: options.viewport || { width: 800, height: 600 },
    deviceScaleFactor: options.deviceScaleFactor || 1,
    acceptDownloads: true,
  });
  if (options.init) await context.addInitScript(options.init);
  const page = context.pages()[0] || (await context.newPage());
  watchErrors(page);
  return { context, page };
}

function watchErrors(page) {
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  return page;
}

// Another tab of the same browser.
async function newTab(context) {
  return watchErrors(await context.newPage());
}

// The text dump's characters and attributes: 25 rows of text, a blank line, 25 rows of
// two hex digits a cell.
function parseTextDump(dump) {
  const lines = dump.toString('utf8').split('\n');
  const chars = lines.slice(0, 25).map((line) => Array.from(line));
  const attrs = lines.slice(26, 51).map((line) => {
    const row = [];
    for (let i = 0; i < line.length; i += 2) row.push(parseInt(line.substr(i, 2), 16));
    return row;
  });
  return { chars, attrs };
}

// Every cell of the canvas against the native dump: only the cell's two colours, a blank
// cell all background (the cursor's two lines aside), a printed one showing its
// foreground; the bands above and below the text black. Returns the faults found.
function textScreenFaults(pixels, dump) {
  const { chars, attrs } = parseTextDump(dump);
  const faults = [];
  const at = (x, y) => pixels[y * WIDTH + x];
  for (let y = 0; y < HEIGHT; ++y) {
    if (y >= TEXT_TOP && y < TEXT_TOP + 400) continue;
    for (let x = 0; x < WIDTH; ++x) {
      if (at(x, y) !== 0) {
        faults.push(`band pixel ${x},${y} lit`);
        break;
      }
    }
  }
  for (let row = 0; row < 25; ++row) {
    for (let col = 0; col < 80; ++col) {
      const ch = chars[row][col];
      const attr = attrs[row][col];
      const fg = PALETTE[attr & 15];
      const bg = PALETTE[attr >> 4];
      let fgSeen = 0;
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 8; ++x) {
          const p = at(col * 8 + x, TEXT_TOP + row * 16 + y);
          const cursorLine = y === 13 || y === 14;
          if (p !== fg && p !== bg) {
            faults.push(`cell ${row},${col} '${ch}' has colour ${p.toString(16)}`);
            y = 16;
            break;
          }
          if (p === fg && fg !== bg && !cursorLine) ++fgSeen;
        }
      }
      const blank = ch === ' ' || ch === '\u00a0';
      if (blank && fgSeen > 0) faults.push(`blank cell ${row},${col} shows ink`);
      if (!blank && fg !== bg && fgSeen === 0 && !/[_\u2500-\u257f]/.test(ch)) {
        faults.push(`cell ${row},${col} '${ch}' shows no ink`);
      }
    }
  }
  return faults;
}

// The first graphics page the page showed against the native game's after Enter: how
// many pixels differ from the nearest of its first frames. The page comes 12 frames after
// Enter; the module falls as time passes, the landscape and all else stay.
function landscapeDifference(pixels, replaced = {}) {
  let least = Infinity;
  for (let frames = 12; frames <= 30; frames += 2) {
    const native = runNative('orbiment', `key <Enter>\nwait ${frames}\n`, replaced);
    least = Math.min(least, pageDifference(pixels, native.screen));
  }
  return least;
}

// The graphics page against a native PBM: how many pixels differ.
function pageDifference(pixels, pbm) {
  const header = '640 480\n';
  const start = pbm.indexOf(header) + header.length;
  let differ = 0;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const pbmBlack = (pbm[start + (i >> 3)] >> (7 - (i & 7))) & 1;
    const lit = pbmBlack === 0;
    if (lit !== (pixels[i] === 0xffffff)) ++differ;
  }
  return differ;
}

async function shoot(page, name) {
  await page.locator('#screen').screenshot({ path: path.join(OUT, name) });
}

test('the game shows its option menu in the text colours, and Enter the first landscape',
     async () => {
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/play.html?program=orbiment`);
    const menu = await waitForScreen(page, 'text');
    await page.waitForTimeout(300);
    await shoot(page, 'game-menu.png');
    const nativeMenu = runNative('orbiment', 'wait 5\n');
    assert.deepEqual(textScreenFaults(await canvasPixels(page), nativeMenu.screen), []);
    assert.ok(menu.some((p) => p === PALETTE[2]), 'the selected landscape bar is green');

    await page.keyboard.press('Enter');
    const landscape = await waitForScreen(page, 'graphics');
    await shoot(page, 'game-landscape.png');
    const differ = landscapeDifference(landscape);
    assert.ok(differ < 100, `${differ} pixels differ from the native page`);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// The page's events run only while the program rests, so a program waiting at the menu
// asks the page about them (the leave, the keyboard) once a wake, not at every one of the
// thousands of key polls it makes meanwhile; each question is a call out of the program.
test('waiting at the menu, the program asks the page about its events once a wake',
     async () => {
  const { context, page } = await openBrowser({
    init: () => {
      let factory;
      Object.defineProperty(window, 'create_orbiment', {
        configurable: true,
        get: () => factory && ((config) => {
          window.orbModule = config;
          return factory(config);
        }),
        set: (made) => {
          factory = made;
        },
      });
    },
  });
  try {
    await page.goto(`${server.origin}/play.html?program=orbiment`);
    await waitForScreen(page, 'text');
    await page.click('#screen');
    const counted = await page.evaluate(async () => {
      const module = window.orbModule;
      const count = { orbRest: 0, orbTakeLeave: 0, orbHasKeyboard: 0 };
      for (const hook of Object.keys(count)) {
        const original = module[hook];
        module[hook] = function (...args) {
          ++count[hook];
          return original.apply(this, args);
        };
      }
      await new Promise((resolve) => setTimeout(resolve, 2000));
      return count;
    });
    assert.ok(counted.orbRest >= 4, `the cursor's blink wakes the program: ${JSON.stringify(counted)}`);
    assert.ok(counted.orbTakeLeave <= counted.orbRest + 1, JSON.stringify(counted));
    assert.ok(counted.orbHasKeyboard <= counted.orbRest + 1, JSON.stringify(counted));
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// A short flight, then "q" to the report card and "q" to leave the program.
const FLIGHT_SCRIPT = `key <Enter>
wait 30
hold RALT
wait 25
release RALT
hold LCTRL
wait 6
release LCTRL
hold RCTRL
wait 2
release RCTRL
wait 30
key q
wait 150
key q
wait 150
`;

test('runs in the page end in the same state as native headless runs of the same keys',
     async (t) => {
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/play.html?program=orbiment&run=0`);
    await page.waitForSelector('body[data-state="ready"]');

    await t.test('a script played in the page', async () => {
      await startRun(page, {
        args: ['--data', '/play', '--input', '/tmp/flight.txt', '--dump-state', '/tmp/state.txt'],
        files: { '/tmp/flight.txt': FLIGHT_SCRIPT },
        collect: ['/tmp/state.txt'],
      });
      const result = await runResult(page);
      const native = runNative('orbiment', FLIGHT_SCRIPT);
      assert.equal(result.status, 0);
      assert.equal(native.status, 0);
      assert.equal(result.files['/tmp/state.txt'], native.state);
    });

    await t.test('keys pressed in the page, recorded and replayed', async () => {
      await startRun(page, {
        args: ['--data', '/play', '--record', '/tmp/keys.txt', '--dump-state', '/tmp/state.txt'],
        collect: ['/tmp/keys.txt', '/tmp/state.txt'],
      });
      await waitForScreen(page, 'text');
      await page.keyboard.press('Enter');
      await waitForScreen(page, 'graphics');
      const hold = async (code, ms) => {
        await page.keyboard.down(code);
        await page.waitForTimeout(ms);
        await page.keyboard.up(code);
      };
      await hold('AltRight', 600);
      await hold('ControlLeft', 200);
      await hold('AltLeft', 100);
      await hold('ControlRight', 80);
      await page.waitForTimeout(500);
      await page.keyboard.press('q');
      // The report card, then "q" again ends the program.
      await waitForScreen(page, 'text');
      const result = await waitFor('the program to end', async () => {
        const done = await page.evaluate(() => window.orbResult);
        if (!done) await page.keyboard.press('q');
        return done;
      }, 30000);
      assert.equal(result.status, 0);
      const recording = result.files['/tmp/keys.txt'];
      for (const line of ['hold RALT', 'hold LCTRL', 'hold LALT', 'hold RCTRL', 'key 0x0D']) {
        assert.ok(recording.includes(line), `the recording has ${line}:\n${recording}`);
      }
      const native = runNative('orbiment', recording);
      assert.equal(native.status, 0);
      assert.equal(result.files['/tmp/state.txt'], native.state);
    });
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('a landscape saved in the editor stays after a reload, and the game lists and loads it',
     async () => {
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/play.html?program=cragsmith`);
    await waitForScreen(page, 'text');
    await shoot(page, 'editor-directory.png');
    // Slot 1, a new start to its description, then a few steps of the cursor and quit.
    await page.keyboard.press('Enter');
    await page.keyboard.type('WEB TEST VALLEY');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await waitForScreen(page, 'graphics');
    for (let i = 0; i < 24; ++i) await page.keyboard.press('ArrowRight');
    for (let i = 0; i < 12; ++i) await page.keyboard.press('ArrowUp');
    await page.waitForTimeout(300);
    await shoot(page, 'editor-drawing.png');
    await page.keyboard.press('q');
    await page.waitForSelector('body[data-state="ended"]', { timeout: 30000 });

    // A reload: the landscapes page reads the browser's storage afresh.
    await page.goto(`${server.origin}/index.html`);
    await page.waitForSelector('body[data-store="ready"]');
    await page.reload();
    await page.waitForSelector('body[data-store="ready"]');
    const listed = await page.textContent('#slot-1 .description');
    assert.match(listed, /^WEB TEST VALLEY/);
    await page.screenshot({ path: path.join(OUT, 'landscapes.png'), fullPage: true });

    // Downloaded, it is the whole landscape file.
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#slot-1 button[data-action="download"]'),
    ]);
    assert.equal(download.suggestedFilename(), 'landscp1');
    const saved = fs.readFileSync(await download.path());
    assert.equal(saved.length, 51040);
    const original = fs.readFileSync(path.join(SITE, 'data', 'landscp1'));
    assert.notDeepEqual(saved, original);

    // Loaded from disk into another slot; a file of the wrong size is refused.
    const load = async (slot, file) => {
      const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        page.click(`#slot-${slot} button[data-action="load"]`),
      ]);
      await chooser.setFiles(file);
    };
    await load(6, { name: 'short', mimeType: 'application/octet-stream', buffer: Buffer.alloc(100) });
    await waitFor('the refusal', async () => /not a landscape file/.test(await page.textContent('#store-status')));
    assert.doesNotMatch(await page.textContent('#slot-6 .description'), /WEB TEST/);
    await load(6, { name: 'landscp1', mimeType: 'application/octet-stream', buffer: saved });
    await waitFor('slot 6 to change', async () => /^WEB TEST VALLEY/.test(await page.textContent('#slot-6 .description')));

    // The game lists it in its menu and loads it.
    await page.goto(`${server.origin}/play.html?program=orbiment`);
    await waitForScreen(page, 'text');
    await page.waitForTimeout(300);
    await shoot(page, 'game-menu-edited.png');
    const replaced = { landscp1: saved, landscp6: saved };
    const nativeMenu = runNative('orbiment', 'wait 5\n', replaced);
    assert.match(nativeMenu.screen.toString('utf8'), /WEB TEST VALLEY/);
    assert.deepEqual(textScreenFaults(await canvasPixels(page), nativeMenu.screen), []);
    await page.keyboard.press('Enter');
    const landscape = await waitForScreen(page, 'graphics');
    await shoot(page, 'game-landscape-edited.png');
    const differ = landscapeDifference(landscape, replaced);
    assert.ok(differ < 100, `${differ} pixels differ from the native page`);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- The landscapes in the browser's storage, with several tabs, refusals and leaving.

async function openLandscapes(page) {
  await page.goto(`${server.origin}/index.html`);
  await page.waitForSelector('body[data-store="ready"]');
}

async function listed(page, slot) {
  return page.textContent(`#slot-${slot} .description`);
}

async function statusText(page) {
  return page.textContent('#status');
}

// The editor on a slot, a new start typed over its description, and a few steps drawn;
// the page is left in the editor's key loop.
async function editSlot(page, slot, text) {
  await page.goto(`${server.origin}/play.html?program=cragsmith`);
  await waitForScreen(page, 'text');
  for (let i = 1; i < slot; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'graphics');
  for (let i = 0; i < 8; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowUp');
}

// How many pixels of the canvas's top text row are grey, the colour of the editor's
// messages (a graphics page is only black and white).
async function greyOnTopRow(page) {
  const pixels = await canvasPixels(page);
  let grey = 0;
  for (let i = TEXT_TOP * WIDTH; i < (TEXT_TOP + 16) * WIDTH; ++i) grey += pixels[i] === PALETTE[7];
  return grey;
}

test('two tabs: a save is never undone by a tab that changed nothing, and a save over ' +
     "another tab's is refused in the editor's words", async () => {
  const { context, page: game } = await openBrowser();
  try {
    await game.goto(`${server.origin}/play.html?program=orbiment`);
    await waitForScreen(game, 'text');
    const list = await newTab(context);
    await openLandscapes(list);

    const editor = await newTab(context);
    await editSlot(editor, 1, 'TAB B VALLEY');
    await editor.keyboard.press('q');
    await editor.waitForSelector('body[data-state="ended"]', { timeout: 30000 });
    // The game, open since before the save, ends: it changed nothing and writes nothing.
    await game.keyboard.press('q');
    await game.waitForSelector('body[data-state="ended"]', { timeout: 30000 });
    const fresh = await newTab(context);
    await openLandscapes(fresh);
    assert.match(await listed(fresh, 1), /^TAB B VALLEY/);
    // The landscapes page open since before the save has followed it.
    await waitFor('the open list to follow the save',
                  async () => /^TAB B VALLEY/.test(await listed(list, 1)));

    // Two editors on slot 2: the one that saves second is refused, and the first's stays.
    const late = await newTab(context);
    await editSlot(late, 2, 'LATE');
    const early = await newTab(context);
    await editSlot(early, 2, 'EARLY');
    await early.keyboard.press('q');
    await early.waitForSelector('body[data-state="ended"]', { timeout: 30000 });
    await late.keyboard.press('q');
    await waitFor('the refusal', async () =>
      /landscp2 was not saved: another tab changed landscp2 since this page loaded it/
          .test(await statusText(late)));
    // The editor's failed-save screen: its grey message over the text screen.
    await waitFor("the editor's message", async () => (await greyOnTopRow(late)) > 0);
    await late.locator('#screen').screenshot({ path: path.join(OUT, 'editor-refused.png') });
    assert.equal(await late.getAttribute('body', 'data-state'), 'running');
    await openLandscapes(list);
    assert.match(await listed(list, 2), /^EARLY/);

    // Leaving now: the editor cannot save, so the browser asks first.
    let asked = null;
    late.on('dialog', (dialog) => {
      asked = dialog.type();
      dialog.accept();
    });
    await late.close({ runBeforeUnload: true });
    await waitFor('the question before leaving', () => asked);
    assert.equal(asked, 'beforeunload');
    await openLandscapes(list);
    assert.match(await listed(list, 2), /^EARLY/);
    for (const page of [game, list, fresh, editor, early]) assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test("leaving the editor saves its work as q would, even straight after q", async () => {
  const { context, page } = await openBrowser();
  try {
    // Back, mid-drawing.
    await editSlot(page, 3, 'LEFT VIA THE BAR');
    await page.click('text=Back');
    await page.waitForSelector('body[data-store="ready"]');
    assert.match(await listed(page, 3), /^LEFT VIA THE BAR/);

    // The tab closed the moment q is pressed, before the storage has answered.
    const editor = await newTab(context);
    await editSlot(editor, 4, 'CLOSED AT ONCE');
    await editor.keyboard.press('q');
    await editor.close({ runBeforeUnload: true });
    const list = await newTab(context);
    await openLandscapes(list);
    assert.match(await listed(list, 4), /^CLOSED AT ONCE/);

    // The game asks nothing when it is left.
    const game = await newTab(context);
    await game.goto(`${server.origin}/play.html?program=orbiment`);
    await waitForScreen(game, 'text');
    let asked = false;
    game.on('dialog', (dialog) => {
      asked = true;
      dialog.accept();
    });
    await game.click('text=Back');
    await game.waitForSelector('body[data-store="ready"]');
    assert.equal(asked, false);
    for (const p of [page, list, game]) assert.deepEqual(p.errors, []);
  } finally {
    await context.close();
  }
});

// The storage refuses writes while the page's window.orbRefuseWrites is set.
const REFUSING_STORAGE = () => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.orbRefuseWrites) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.apply(this, args);
  };
};

test('a write the storage refuses is shown in words, the editor goes on, and a later save ' +
     'is kept', async () => {
  const { context, page } = await openBrowser({ init: REFUSING_STORAGE });
  try {
    await editSlot(page, 5, 'FULL STORE');
    await page.evaluate(() => { window.orbRefuseWrites = true; });
    await page.keyboard.press('q');
    await waitFor('the refusal', async () =>
      /landscp5 was not saved: the browser's storage refused it \(QuotaExceededError/
          .test(await statusText(page)));
    await waitFor("the editor's message", async () => (await greyOnTopRow(page)) > 0);
    assert.equal(await page.getAttribute('body', 'data-state'), 'running');
    assert.equal(await page.isVisible('#keep'), true);

    // Leaving while the storage refuses: the browser asks first; staying goes on editing.
    let asked = null;
    page.once('dialog', (dialog) => {
      asked = dialog.type();
      dialog.dismiss();
    });
    await page.click('text=Back', { noWaitAfter: true });
    await waitFor('the question before leaving', () => asked);
    assert.equal(asked, 'beforeunload');

    // Once the storage takes writes again, q saves.
    await page.evaluate(() => { window.orbRefuseWrites = false; });
    await page.focus('#screen');
    await page.keyboard.press('Enter');  // past the editor's message
    await page.keyboard.press('Escape');  // past the instructions
    await waitForScreen(page, 'graphics');
    await page.keyboard.press('q');
    await page.waitForSelector('body[data-state="ended"]', { timeout: 30000 });
    assert.doesNotMatch(await statusText(page), /not saved/);
    await openLandscapes(page);
    assert.match(await listed(page, 5), /^FULL STORE/);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// Loads a file into a slot through the landscapes page's file chooser.
async function loadFromDisk(page, slot, name, buffer) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.click(`#slot-${slot} button[data-action="load"]`),
  ]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer });
}

test('a damaged file is refused with the reason, and a replaced slot can be taken back',
     async () => {
  const { context, page } = await openBrowser();
  try {
    await openLandscapes(page);
    const before = await listed(page, 5);
    const random = Buffer.alloc(51040);
    for (let i = 0; i < random.length; ++i) random[i] = (i * 7919 + (i >> 3) * 104729) & 0xff;
    random[0] = 76;  // a description count that looks right
    random[1] = 0;
    await loadFromDisk(page, 5, 'random.bin', random);
    await waitFor('the refusal', async () =>
      /random\.bin is not a landscape file: .+\. Slot 5 is unchanged\./
          .test(await page.textContent('#store-status')));
    assert.equal(await listed(page, 5), before);

    // Another slot's landscape loaded into slot 5, then taken back.
    const three = fs.readFileSync(path.join(SITE, 'data', 'landscp3'));
    await loadFromDisk(page, 5, 'landscp3', three);
    await waitFor('slot 5 to change', async () => (await listed(page, 5)) !== before);
    const loaded = await listed(page, 5);
    assert.equal(loaded, await listed(page, 3));
    await page.click('#undo');
    await waitFor('the undo', async () => (await listed(page, 5)) === before);
    assert.equal(await page.isVisible(`#slot-5 button[data-action="restore"]`), false);

    // A slot drawn in the editor, restored to its default, and brought back.
    const editor = await newTab(context);
    await editSlot(editor, 1, 'SAVED ONCE');
    await editor.keyboard.press('q');
    await editor.waitForSelector('body[data-state="ended"]', { timeout: 30000 });
    await waitFor('the list to follow', async () => /^SAVED ONCE/.test(await listed(page, 1)));
    await page.click(`#slot-1 button[data-action="restore"]`);
    await waitFor('the restore', async () => !/^SAVED ONCE/.test(await listed(page, 1)));
    await page.click('#undo');
    await waitFor('the undo', async () => /^SAVED ONCE/.test(await listed(page, 1)));
    await page.reload();
    await page.waitForSelector('body[data-store="ready"]');
    assert.match(await listed(page, 1), /^SAVED ONCE/);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- The picture's scale.

// Whether each game pixel of the canvas is a k x k square of device pixels in a
// screenshot: k whole, and the squares' edges on device pixels.
async function devicePixelFaults(page, name) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const b = document.getElementById('bar').getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return { left: r.left * ratio, top: r.top * ratio, width: r.width * ratio,
             height: r.height * ratio, barTop: b.top * ratio, barLeft: b.left * ratio };
  });
  // Layout keeps places and sizes in 64ths of a CSS pixel; the picture is painted on the
  // nearest device pixels.
  const width = Math.round(box.width);
  const height = Math.round(box.height);
  const k = width / WIDTH;
  if (Math.abs(box.width - width) > 0.05 || !Number.isInteger(k) || height !== HEIGHT * k) {
    return { k, faults: [`scale ${box.width / WIDTH} x ${box.height / HEIGHT}`] };
  }
  // The cursor may blink while the screenshot is taken, and the bar may lie over the
  // picture's foot: neither is looked at.
  const cursorLine = (y) => y >= TEXT_TOP && y < TEXT_TOP + 400 && (y - TEXT_TOP) % 16 >= 13 &&
                            (y - TEXT_TOP) % 16 <= 14;
  const before = await canvasPixels(page);
  const shot = await page.screenshot({ path: path.join(OUT, name), scale: 'device' });
  const after = await canvasPixels(page);
  const image = decodePng(shot);
  const faultsAt = (left, top) => {
    const faults = [];
    for (let y = 0; y < height && faults.length < 5; ++y) {
      if (cursorLine(Math.floor(y / k))) continue;
      for (let x = 0; x < width; ++x) {
        if (top + y >= box.barTop && left + x >= box.barLeft) break;
        const at = Math.floor(y / k) * WIDTH + Math.floor(x / k);
        const got = image.at(left + x, top + y);
        if (got !== before[at] && got !== after[at]) {
          faults.push(`device pixel ${x},${y} is ${got.toString(16)}, not ${before[at].toString(16)}`);
          break;
        }
      }
    }
    return faults;
  };
  let least = null;
  for (let dy = -1; dy <= 1; ++dy) {
    for (let dx = -1; dx <= 1; ++dx) {
      const faults = faultsAt(Math.round(box.left) + dx, Math.round(box.top) + dy);
      if (!least || faults.length < least.length) least = faults;
    }
  }
  return { k, faults: least };
}

// A PNG of 8-bit RGB or RGBA, as Chromium's screenshots are.
function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let type = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 0xff;
    }
  }
  return {
    width, height,
    at(x, y) {
      const i = y * stride + x * channels;
      return (out[i] << 16) | (out[i + 1] << 8) | out[i + 2];
    },
  };
}

test('each game pixel is a whole square of device pixels, the largest that fits', async (t) => {
  const cases = [
    { name: 'a maximised 1080p browser', viewport: { width: 1920, height: 969 }, ratio: 1, k: 2 },
    { name: 'a display scale of 125%', viewport: { width: 1536, height: 775 }, ratio: 1.25, k: 2 },
    { name: 'a display scale of 150%', viewport: { width: 1280, height: 646 }, ratio: 1.5, k: 2 },
    { name: 'an 800 x 480 window', viewport: { width: 800, height: 480 }, ratio: 1, k: 1 },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { context, page } = await openBrowser({ viewport: c.viewport, deviceScaleFactor: c.ratio });
      try {
        await page.goto(`${server.origin}/play.html?program=orbiment`);
        await waitForScreen(page, 'text');
        await page.waitForTimeout(300);
        const shot = `scale-${c.viewport.width}x${c.viewport.height}@${c.ratio}.png`;
        const { k, faults } = await devicePixelFaults(page, shot);
        assert.deepEqual(faults, []);
        assert.equal(k, c.k);
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  await t.test('a window too small for 1x shows the whole picture, smaller', async () => {
    const { context, page } = await openBrowser({ viewport: { width: 500, height: 400 } });
    try {
      await page.goto(`${server.origin}/play.html?program=orbiment`);
      await waitForScreen(page, 'text');
      const r = await page.evaluate(() => {
        const b = document.getElementById('screen').getBoundingClientRect();
        return { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width, height: b.height };
      });
      assert.ok(r.left >= 0 && r.top >= 0 && r.right <= 500 && r.bottom <= 400, JSON.stringify(r));
      assert.ok(Math.abs(r.width / r.height - 4 / 3) < 0.01, JSON.stringify(r));
      assert.ok(r.width >= 300, JSON.stringify(r));
      await page.screenshot({ path: path.join(OUT, 'scale-500x400.png') });
    } finally {
      await context.close();
    }
  });
});

test('opened from disk, the pages say to serve the folder over http', async () => {
  const { context, page } = await openBrowser();
  try {
    await page.goto('file://' + path.join(SITE, 'index.html'));
    await waitFor('the hint', async () => /make serve/.test(await page.textContent('body')));
    assert.equal(await page.isVisible('#served-hint'), true);
    await page.goto('file://' + path.join(SITE, 'play.html'));
    await waitFor('the hint', async () => /make serve/.test(await statusText(page)));
  } finally {
    await context.close();
  }
});

test("the page's files carry the build's version, and its key list the keys every " +
     'keyboard has', async () => {
  // The service worker keeps one name, as a browser finds its worker by its address; it
  // names the build's version and every versioned file itself.
  const names = fs.readdirSync(SITE).filter((name) => /\.(js|wasm|css)$/.test(name) &&
                                                     name !== 'sw.js');
  const versions = new Set(names.map((name) => (/^[\w-]+\.([0-9a-f]{12})\.\w+$/.exec(name) || [])[1]));
  assert.equal(versions.size, 1, names.join(' '));
  assert.ok(!versions.has(undefined), names.join(' '));
  const worker = fs.readFileSync(path.join(SITE, 'sw.js'), 'utf8');
  const [version] = versions;
  assert.ok(worker.includes(`const VERSION = '${version}';`), 'the worker names the version');
  for (const name of names) assert.ok(worker.includes(`'${name}'`), `the worker keeps ${name}`);
  const { context, page } = await openBrowser();
  try {
    await openLandscapes(page);
    const keys = await page.textContent('#key-list');
    for (const key of ['Left arrow', 'Right arrow', 'Up arrow', 'Down arrow', 'J', 'L', 'I', 'K',
                       'left Ctrl', 'right Alt', 'D-pad']) {
      assert.ok(keys.includes(key), `the key list names ${key}`);
    }
  } finally {
    await context.close();
  }
});

test('landscapes an earlier build kept in the browser are taken over', async () => {
  const { context, page } = await openBrowser();
  try {
    // The earlier build kept the whole data folder as emscripten's IDBFS does.
    const drawn = fs.readFileSync(path.join(SITE, 'data', 'landscp4'));
    await page.goto(`${server.origin}/no-such-page`);
    await page.evaluate(async (bytes) => {
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('/play', 21);
        open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const entry = (contents) => ({ timestamp: new Date(), mode: 0o100644, contents });
      tx.objectStore('FILE_DATA').put(entry(new Uint8Array(bytes)), '/play/landscp2');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o40777 }, '/play');
      await new Promise((resolve) => { tx.oncomplete = resolve; });
      db.close();
    }, [...drawn]);
    await openLandscapes(page);
    assert.equal(await listed(page, 2), await listed(page, 4));
    // Taken over once: a change made since is not undone by the old copy.
    await page.click(`#slot-2 button[data-action="restore"]`);
    await waitFor('the restore', async () => (await listed(page, 2)) !== (await listed(page, 4)));
    await page.reload();
    await page.waitForSelector('body[data-store="ready"]');
    assert.notEqual(await listed(page, 2), await listed(page, 4));
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- Focus.

// Whether the canvas shows the PAUSED box: its blue and yellow over a page that is only
// black and white.
async function showsPausedBox(page) {
  const pixels = await canvasPixels(page);
  return pixels.some((p) => p === PALETTE[1]) && pixels.some((p) => p === PALETTE[14]);
}

async function pictureMoves(page) {
  const first = await canvasPixels(page);
  await page.waitForTimeout(400);
  const second = await canvasPixels(page);
  return first.some((p, i) => p !== second[i]);
}

test('the game pauses when the picture loses the keyboard or the page is hidden, and goes ' +
     'on from there', async () => {
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/play.html?program=orbiment&run=0`);
    await page.waitForSelector('body[data-state="ready"]');
    await startRun(page, {
      args: ['--data', '/play', '--record', '/tmp/keys.txt'],
      collect: ['/tmp/keys.txt'],
    });
    await waitForScreen(page, 'text');
    await page.keyboard.press('Enter');
    await waitForScreen(page, 'graphics');
    assert.equal(await pictureMoves(page), true, 'the module falls');

    // Thrust held while the bar under the picture takes the keyboard.
    await page.keyboard.down('AltRight');
    await page.waitForTimeout(300);
    await page.click('#status');
    await page.waitForSelector('body[data-paused="yes"]');
    await page.keyboard.up('AltRight');  // never reaches the picture
    assert.match(await statusText(page), /Paused: .*Click the picture/);
    assert.equal(await page.getAttribute('#status', 'aria-live'), 'polite');
    await waitFor('the PAUSED box', () => showsPausedBox(page));
    await page.screenshot({ path: path.join(OUT, 'paused.png') });
    assert.equal(await pictureMoves(page), false, 'the clock stands still');
    await waitFor('the sound to rest', async () =>
      (await page.evaluate(() => window.orbSpeaker.state)) !== 'running');

    await page.click('#screen');
    await page.waitForSelector('body[data-paused="no"]');
    await waitFor('the box to go', async () => !(await showsPausedBox(page)));
    assert.equal(await pictureMoves(page), true, 'the module falls again');
    assert.doesNotMatch(await statusText(page), /Paused/);

    // A hidden page pauses too, and goes on when it is shown again.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForSelector('body[data-paused="yes"]');
    assert.equal(await pictureMoves(page), false, 'the clock stands still');
    await page.evaluate(() => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForSelector('body[data-paused="no"]');

    // Thrust was let go when the keyboard went, as the recording shows.
    await page.keyboard.press('q');
    await waitForScreen(page, 'text');
    const result = await waitFor('the program to end', async () => {
      const done = await page.evaluate(() => window.orbResult);
      if (!done) await page.keyboard.press('q');
      return done;
    }, 30000);
    const recording = result.files['/tmp/keys.txt'];
    assert.match(recording, /hold RALT\n(wait \d+\n|ticks \d+\n)*release RALT/, recording);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// The page's speaker, rendered offline: a tone of the crash tune's range peaks at the
// desktop window's default level, -12 dBFS, and a stopped speaker falls silent.
test('the speaker peaks at -12 dBFS, as the window does at its default volume', async () => {
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${server.origin}/index.html`);
    const peaks = await page.evaluate(async () => {
      const out = [];
      for (const hz of [70, 262, 1000, 1591]) {
        const speaker = ORB.makeSpeaker(() => new OfflineAudioContext(1, 24000, 48000));
        speaker.start();
        speaker.set(true, hz);
        const samples = (await speaker.context.startRendering()).getChannelData(0);
        let peak = 0;
        for (let i = 4800; i < samples.length; ++i) peak = Math.max(peak, Math.abs(samples[i]));
        out.push({ hz, dbfs: 20 * Math.log10(peak) });
      }
      const quiet = ORB.makeSpeaker(() => new OfflineAudioContext(1, 24000, 48000));
      quiet.start();
      quiet.set(false, 440);
      const silent = (await quiet.context.startRendering()).getChannelData(0);
      out.push({ hz: 0, dbfs: silent.some((s) => s !== 0) ? 0 : -Infinity });
      return out;
    });
    for (const { hz, dbfs } of peaks) {
      if (hz === 0) {
        assert.equal(dbfs, -Infinity, 'a speaker switched off makes no sound');
      } else {
        assert.ok(Math.abs(dbfs + 12) < 1.0, `${hz} Hz peaks at ${dbfs.toFixed(1)} dBFS`);
      }
    }
  } finally {
    await context.close();
  }
});
