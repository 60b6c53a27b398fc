// What the browser tests share: the site and the native build, a local static server, a
// fresh Chromium with a profile of its own, the canvas read back, and the native programs
// run headless beside the page.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SITE = path.resolve(here, process.env.ORB_SITE || '../../build-web/site');
export const NATIVE = path.resolve(here, process.env.ORB_NATIVE || '../../build');
export const OUT = path.resolve(here, process.env.ORB_WEB_OUT || '../../build-web/test-output');
const CHROMIUM = process.env.ORB_CHROMIUM || '/usr/bin/chromium';
// Without these a headless Chromium on a closed network waits on its own services.
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export const WIDTH = 640;
export const HEIGHT = 480;

// The devices the page is tried on, as Chromium emulates them: touch screens without a
// keyboard, in portrait; their landscape is the same with width and height swapped.
export const PHONE = { width: 390, height: 844, scale: 3 };
export const TABLET = { width: 768, height: 1024, scale: 2 };

const tempDirs = [];

export function tempDir(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  tempDirs.push(dir);
  return dir;
}

export function removeTempDirs() {
  for (const dir of tempDirs.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
}

// A static server of `dir` on a port of its own (or the one given). Resolves to
// { origin, stop() }. Its request log is thrown away: a pipe nobody reads fills up after
// a few hundred requests and the server then stops answering.
export async function startServer(dir = SITE, port = 0) {
  assert.ok(fs.existsSync(path.join(dir, 'play.html')), `no site in ${dir}: run make web`);
  fs.mkdirSync(OUT, { recursive: true });
  const server = spawn('python3', ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                   '--directory', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
  const origin = await new Promise((resolve, reject) => {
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
  return {
    origin,
    stop() {
      return new Promise((resolve) => {
        if (server.exitCode !== null || server.signalCode !== null) return resolve();
        server.on('exit', () => resolve());
        server.kill();
      });
    },
  };
}

// What a test file shares: the site served for all its tests (`.origin`, set before the
// first), stopped after the last, and the temporary folders removed.
export function serveSiteForTests() {
  const server = { origin: null };
  let running = null;
  before(async () => {
    running = await startServer();
    server.origin = running.origin;
  });
  after(async () => {
    if (running) await running.stop();
    removeTempDirs();
  });
  return server;
}

// A fresh browser with a profile of its own, so its storage starts empty. `device`
// (PHONE, TABLET) makes it a touch screen of that size; `profile` reuses a folder.
export async function openBrowser({ device = null, viewport = { width: 800, height: 600 },
                                    profile = null } = {}) {
  const options = {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: device ? { width: device.width, height: device.height } : viewport,
    acceptDownloads: true,
  };
  if (device) {
    Object.assign(options, { hasTouch: true, isMobile: true, deviceScaleFactor: device.scale });
  }
  const context = await chromium.launchPersistentContext(profile || tempDir('orb-chromium-'),
                                                         options);
  const page = context.pages()[0] || (await context.newPage());
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  return { context, page };
}

// The canvas as 0xRRGGBB numbers, row after row.
export async function canvasPixels(page) {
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

export async function waitFor(what, check, timeoutMs = 20000) {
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
export async function waitForScreen(page, kind, timeoutMs = 20000) {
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
  }, timeoutMs);
}

// The native program run headless in a folder holding the site's data, with some files
// replaced. Returns its status, state dump and screen dump, and with `record` the
// recording it wrote (--record).
export function runNative(program, script, replaced = {}, { record = false } = {}) {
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
  ].concat(record ? ['--record', path.join(dir, 'recording.txt')] : []));
  return {
    status: result.status,
    stderr: result.stderr.toString(),
    state: fs.existsSync(path.join(dir, 'state.txt'))
      ? fs.readFileSync(path.join(dir, 'state.txt'), 'utf8') : '',
    screen: fs.existsSync(path.join(dir, 'screen')) ? fs.readFileSync(path.join(dir, 'screen')) : null,
    recording: record ? fs.readFileSync(path.join(dir, 'recording.txt'), 'utf8') : null,
  };
}

// Starts a run in the page (play.html?run=0) and waits until it runs.
export async function startRun(page, options) {
  await page.evaluate((o) => {
    window.orbResult = null;
    window.orbRun(o).then((result) => {
      window.orbResult = result;
    });
  }, options);
  await page.waitForSelector('body[data-state="running"]');
}

export async function runResult(page, timeoutMs = 60000) {
  return waitFor('the end of the run', () => page.evaluate(() => window.orbResult), timeoutMs);
}

export function outPath(name) {
  fs.mkdirSync(OUT, { recursive: true });
  return path.join(OUT, name);
}
