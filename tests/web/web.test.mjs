// The browser version end to end: a local static server, the system's Chromium driven
// headless through its DevTools protocol (playwright-core), and the native programs run
// headless beside it. What the page shows is checked against the native programs' own
// screen dumps, and runs in the page end in the same state as native runs of the same
// keys. Screenshots are left in ORB_WEB_OUT to look at.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const SITE = path.resolve(here, process.env.ORB_SITE || '../../build-web/site');
const NATIVE = path.resolve(here, process.env.ORB_NATIVE || '../../build');
const OUT = path.resolve(here, process.env.ORB_WEB_OUT || '../../build-web/test-output');
const CHROMIUM = process.env.ORB_CHROMIUM || '/usr/bin/chromium';
// Without these a headless Chromium on a closed network waits on its own services.
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

const WIDTH = 640;
const HEIGHT = 480;
const TEXT_TOP = 40;  // the black band above the 25 rows of 16-pixel cells
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

let server;
let origin;
const tempDirs = [];

function tempDir(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  tempDirs.push(dir);
  return dir;
}

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'play.html')), `no site in ${SITE}: run make web`);
  fs.mkdirSync(OUT, { recursive: true });
  server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                             '--directory', SITE], { stdio: ['ignore', 'pipe', 'pipe'] });
  origin = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(`http://127.0.0.1:${match[1]}`);
      }
    });
    server.on('exit', () => reject(new Error('the server ended: ' + seen)));
  });
});

after(() => {
  if (server) server.kill();
  for (const dir of tempDirs) fs.rmSync(dir, { recursive: true, force: true });
});

// A fresh browser with a profile of its own, so its storage starts empty.
async function openBrowser() {
  const profile = tempDir('orb-chromium-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 800, height: 600 },
    acceptDownloads: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  return { context, page };
}

// The native program run headless in a folder holding the site's data, with some files
// replaced. Returns its status, state dump and screen dump.
function runNative(program, script, replaced = {}) {
  const dir = tempDir('orb-native-');
  const data = path.join(dir, 'data');
  fs.mkdirSync(data);
  for (const name of fs.readdirSync(path.join(SITE, 'data'))) {
    fs.copyFileSync(path.join(SITE, 'data', name), path.join(data, name));
  }
  for (const [name, bytes] of Object.entries(replaced)) fs.writeFileSync(path.join(data, name), bytes);
  fs.writeFileSync(path.join(dir, 'input.txt'), script);
  const binary = path.join(NATIVE, program === 'orbiment' ? 'game' : 'editor', program);
  const result = spawnSync(binary, [
    '--headless', '--data', data, '--input', path.join(dir, 'input.txt'),
    '--dump-state', path.join(dir, 'state.txt'), '--dump-screen', path.join(dir, 'screen'),
  ]);
  return {
    status: result.status,
    state: fs.readFileSync(path.join(dir, 'state.txt'), 'utf8'),
    screen: fs.readFileSync(path.join(dir, 'screen')),
  };
}

// The canvas as 0xRRGGBB numbers, row after row.
async function canvasPixels(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) {
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return btoa(text);
  });
  const bytes = Buffer.from(rgba, 'base64');
  const pixels = new Uint32Array(bytes.length / 3);
  for (let i = 0; i < pixels.length; ++i) {
    pixels[i] = (bytes[i * 3] << 16) | (bytes[i * 3 + 1] << 8) | bytes[i * 3 + 2];
  }
  return pixels;
}

async function waitFor(what, check, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Waits until the canvas shows a text screen (some colour besides black and white) or
// the graphics page (only black and white, some of it lit).
async function waitForScreen(page, kind) {
  return waitFor(kind + ' screen', async () => {
    const pixels = await canvasPixels(page);
    let lit = 0;
    let coloured = 0;
    for (const p of pixels) {
      if (p === 0xffffff) ++lit;
      else if (p !== 0) ++coloured;
    }
    const text = coloured > 0;
    return (kind === 'text' ? text : !text && lit > 0) ? pixels : null;
  });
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

// Starts a run in the page (play.html?run=0) and hands back its promise's name.
async function startRun(page, options) {
  await page.evaluate((o) => {
    window.orbResult = null;
    window.orbRun(o).then((result) => {
      window.orbResult = result;
    });
  }, options);
  await page.waitForSelector('body[data-state="running"]');
}

async function runResult(page, timeoutMs = 60000) {
  return waitFor('the end of the run', () => page.evaluate(() => window.orbResult), timeoutMs);
}

test('the game shows its option menu in the text colours, and Enter the first landscape',
     async () => {
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${origin}/play.html?program=orbiment`);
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
    await page.goto(`${origin}/play.html?program=orbiment&run=0`);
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
    await page.goto(`${origin}/play.html?program=cragsmith`);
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
    await page.goto(`${origin}/index.html`);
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
    await page.goto(`${origin}/play.html?program=orbiment`);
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

// The page's speaker, rendered offline: a tone of the crash tune's range peaks at the
// desktop window's default level, -12 dBFS, and a stopped speaker falls silent.
test('the speaker peaks at -12 dBFS, as the window does at its default volume', async () => {
  const { context, page } = await openBrowser();
  try {
    await page.goto(`${origin}/index.html`);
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
