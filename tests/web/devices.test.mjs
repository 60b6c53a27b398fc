// The page on phones, tablets and game controllers: Chromium emulating touch screens
// without a keyboard, played by touch alone (real touch events through the DevTools
// protocol, several fingers at once), the buttons laid out in portrait and landscape, the
// landscapes page on a narrow phone, and a standard gamepad (the browser's Gamepad API
// given a pad of the test's own) plugged in and pulled out. Screenshots of each layout are
// left in ORB_WEB_OUT to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  PHONE, TABLET, openBrowser, outPath, runNative, runResult, serveSiteForTests, startRun,
  waitFor, waitForScreen,
} from './support.mjs';

const server = serveSiteForTests();

// Fingers on the touch screen, each pressing where a touch button of the page is.
class Fingers {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.down = new Map();  // finger -> its point
  }

  async pointOf(name) {
    const box = await this.page.locator(`#touch .touch-button[data-touch="${name}"]`).boundingBox();
    assert.ok(box, `the ${name} button is shown`);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }

  async press(finger, name) {
    const point = await this.pointOf(name);
    this.down.set(finger, { x: point.x, y: point.y, id: finger });
    await this.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart', touchPoints: [...this.down.values()],
    });
  }

  // The finger slides onto another button, the others stay.
  async slide(finger, name) {
    const point = await this.pointOf(name);
    this.down.set(finger, { x: point.x, y: point.y, id: finger });
    await this.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: [...this.down.values()],
    });
  }

  async lift(finger) {
    const point = this.down.get(finger);
    this.down.delete(finger);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point] });
  }

  // The first touch of a page takes the emulation most of a second to deliver, long enough
  // for a held key to repeat; it is spent where no button is.
  async warmUp() {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart', touchPoints: [{ x: 1, y: 1, id: 98 }],
    });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async tap(name) {
    await this.press(99, name);
    await this.page.waitForTimeout(60);
    await this.lift(99);
  }
}

// What is wrong with the layout as shown: anything cut by the edges, buttons too small for
// a thumb, over the picture, the bar or each other, or a page that scrolls.
async function layoutFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const width = window.innerWidth;
    const height = window.innerHeight;
    const box = (e) => e.getBoundingClientRect();
    const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= width + 0.5 &&
        r.bottom <= height + 0.5;
    const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
        a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    const name = (e) => e.dataset.touch || e.id;
    const picture = box(document.getElementById('screen'));
    const bar = box(document.getElementById('bar'));
    if (!inside(picture)) faults.push('the picture is cut');
    if (picture.width < Math.min(width, 640) * 0.5) faults.push(`the picture is ${picture.width} wide`);
    if (!inside(bar)) faults.push('the bar is cut');
    const buttons = [...document.querySelectorAll('#touch .touch-button')];
    if (!buttons.length) faults.push('no buttons');
    buttons.forEach((b, i) => {
      const r = box(b);
      const thumb = b.closest('.touch-cluster') ? 56 : 44;
      if (!inside(r)) faults.push(`${name(b)} is cut`);
      if (r.width < thumb || r.height < thumb) faults.push(`${name(b)} is ${r.width}x${r.height}`);
      if (overlap(r, picture)) faults.push(`${name(b)} is over the picture`);
      if (overlap(r, bar)) faults.push(`${name(b)} is over the bar`);
      for (const other of buttons.slice(i + 1)) {
        if (overlap(r, box(other))) faults.push(`${name(b)} is over ${name(other)}`);
      }
    });
    const root = document.scrollingElement;
    if (root.scrollWidth > width || root.scrollHeight > height) faults.push('the page scrolls');
    if (window.scrollX || window.scrollY) faults.push('the page has scrolled');
    return faults;
  });
}

// Checks the layout in portrait and landscape and keeps a screenshot of each.
async function lookAtLayouts(page, device, name) {
  for (const [orientation, size] of [
    ['landscape', { width: device.height, height: device.width }],
    ['portrait', { width: device.width, height: device.height }],
  ]) {
    await page.setViewportSize(size);
    await page.waitForTimeout(400);
    assert.deepEqual(await layoutFaults(page), [], `${name} in ${orientation}`);
    await page.screenshot({ path: outPath(`${name}-${orientation}.png`) });
  }
}

for (const [deviceName, device] of [['phone', PHONE], ['tablet', TABLET]]) {
  test(`on a ${deviceName}, a game is started and flown by touch alone`, async () => {
    const { context, page } = await openBrowser({ device });
    try {
      const fingers = new Fingers(page, await context.newCDPSession(page));
      await page.goto(`${server.origin}/play.html?program=orbiment&run=0`);
      await page.waitForSelector('body[data-state="ready"]');
      await startRun(page, {
        args: ['--data', '/play', '--record', '/tmp/touch.txt', '--dump-state', '/tmp/state.txt'],
        collect: ['/tmp/touch.txt', '/tmp/state.txt'],
      });
      await waitForScreen(page, 'text');
      await page.waitForSelector('#touch .touch-button[data-touch="menu_start"]');
      await fingers.warmUp();
      await lookAtLayouts(page, device, `${deviceName}-menu`);

      // Down to the second landscape, then start.
      await fingers.tap('menu_down');
      await page.waitForTimeout(200);
      await fingers.tap('menu_start');
      await waitForScreen(page, 'graphics');
      await page.waitForSelector('#touch .touch-button[data-touch="thrust"]');
      // Thrust with one thumb while the other turns; the turning thumb slides across to
      // turn the other way, and lets go before the thrust does.
      await fingers.press(1, 'thrust');
      await page.waitForTimeout(400);
      await fingers.press(2, 'rotate_left');
      await page.waitForTimeout(150);
      await fingers.slide(2, 'rotate_right');
      await page.waitForTimeout(150);
      await fingers.lift(2);
      await page.waitForTimeout(300);
      await fingers.lift(1);
      await fingers.tap('bomb');
      await lookAtLayouts(page, device, `${deviceName}-flight`);
      await fingers.tap('quit');
      // The report card, then its Quit ends the program.
      await page.waitForSelector('#touch .touch-button[data-touch="menu_quit"]');
      const result = await waitFor('the program to end', async () => {
        const done = await page.evaluate(() => window.orbResult);
        if (!done) await fingers.tap('menu_quit');
        return done;
      }, 30000);
      assert.equal(result.status, 0);

      // The recording shows the two thumbs: thrust held through both turns.
      const recording = result.files['/tmp/touch.txt'];
      const lines = recording.split('\n').map((l) => l.trim());
      const at = (line) => lines.indexOf(line);
      for (const line of ['key <Down>', 'key 0x0D', 'hold RALT', 'hold LCTRL', 'hold LALT',
                          'release RALT', 'hold RCTRL', 'key q']) {
        assert.ok(lines.some((l) => l.startsWith(line)), `the recording has ${line}:\n${recording}`);
      }
      assert.ok(at('hold RALT') < at('hold LCTRL') && at('release LCTRL') < at('release RALT'),
                `the turns come while the thrust is held:\n${recording}`);
      const native = runNative('orbiment', recording);
      assert.equal(native.status, 0, native.stderr);
      assert.equal(result.files['/tmp/state.txt'], native.state);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
}

test('on a phone, the editor is driven by touch and typed on with the device keyboard',
     async () => {
  const { context, page } = await openBrowser({ device: PHONE });
  try {
    const fingers = new Fingers(page, await context.newCDPSession(page));
    await page.goto(`${server.origin}/play.html?program=cragsmith`);
    await waitForScreen(page, 'text');
    await page.waitForSelector('#touch .touch-button[data-touch="Enter"]');
    await fingers.warmUp();
    await lookAtLayouts(page, PHONE, 'phone-editor-directory');
    // Slot 2, then its description typed on the on-screen keyboard.
    await fingers.tap('ArrowDown');
    await fingers.tap('Enter');
    await page.waitForTimeout(300);
    await fingers.tap('keyboard');
    await waitFor('the text field to have the focus',
                  () => page.evaluate(() => document.activeElement.id === 'touch-typing'));
    await page.keyboard.type('TOUCHED CANYONS');
    await page.keyboard.press('Enter');
    await fingers.tap('keyboard');  // the device keyboard goes away
    await fingers.tap('Escape');
    await waitForScreen(page, 'graphics');
    await page.waitForSelector('#touch .touch-button[data-touch="PageUp"]');
    assert.ok(await page.evaluate(() => document.body.classList.contains('touch')),
              'typing on the on-screen keyboard keeps the buttons');
    for (let i = 0; i < 6; ++i) await fingers.tap('ArrowRight');
    await fingers.tap('PageUp');
    await lookAtLayouts(page, PHONE, 'phone-editor-drawing');
    await fingers.tap('KeyQ');
    await page.waitForSelector('body[data-state="ended"]', { timeout: 30000 });

    await page.goto(`${server.origin}/index.html`);
    await page.waitForSelector('body[data-store="ready"]');
    assert.match(await page.textContent('#slot-2 .description'), /^TOUCHED CANYONS/);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('a real keyboard sends the buttons away, and the next touch brings them back', async () => {
  const { context, page } = await openBrowser({ device: TABLET });
  try {
    await page.goto(`${server.origin}/play.html?program=orbiment`);
    await waitForScreen(page, 'text');
    await page.waitForSelector('#touch .touch-button[data-touch="menu_start"]');
    await page.keyboard.press('Tab');
    await waitFor('the buttons to go', () => page.evaluate(
        () => !document.body.classList.contains('touch')));
    // The picture takes the room they left.
    const wide = await page.evaluate(() => document.getElementById('screen').clientWidth);
    assert.ok(wide >= 640, `the picture is ${wide} wide`);
    await page.touchscreen.tap(20, 20);
    await waitFor('the buttons to come back', () => page.evaluate(
        () => document.body.classList.contains('touch')));
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('the landscapes page fits a 360 pixel wide phone', async () => {
  const { context, page } = await openBrowser({ device: { width: 360, height: 740, scale: 3 } });
  try {
    await page.goto(`${server.origin}/index.html`);
    await page.waitForSelector('body[data-store="ready"]');
    const faults = await page.evaluate(() => {
      const width = window.innerWidth;
      const found = [];
      if (document.scrollingElement.scrollWidth > width) {
        found.push(`the page is ${document.scrollingElement.scrollWidth} wide`);
      }
      for (const e of document.querySelectorAll('body *')) {
        const r = e.getBoundingClientRect();
        if (r.width > 0 && (r.right > width + 0.5 || r.left < -0.5)) {
          found.push(`${e.tagName}#${e.id}.${e.className} reaches ${r.left}..${r.right}`);
        }
      }
      for (const b of document.querySelectorAll('button')) {
        const r = b.getBoundingClientRect();
        if (r.height < 44) found.push(`a ${b.textContent} button ${r.height} high`);
      }
      return found;
    });
    assert.deepEqual(faults, []);
    await page.screenshot({ path: outPath('landscapes-360.png'), fullPage: true });
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// A standard gamepad of the test's own behind the browser's Gamepad API: the page sees it
// in navigator.getGamepads() once it is plugged in, with a connected event, as a real pad
// that has been touched.
function mockGamepad() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let plugged = false;
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => [plugged ? pad : null, null, null, null],
  });
  const announce = (type) => {
    const event = new Event(type);
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  window.testPad = {
    plug(on) {
      plugged = on;
      pad.connected = on;
      announce(on ? 'gamepadconnected' : 'gamepaddisconnected');
    },
    button(index, value) {
      pad.buttons[index] = { pressed: value > 0.5, touched: value > 0, value };
      pad.timestamp += 1;
    },
    axis(index, value) {
      pad.axes[index] = value;
      pad.timestamp += 1;
    },
  };
}

const PAD = { A: 0, B: 1, RT: 7, BACK: 8, LEFT: 14 };

test('a standard gamepad starts and flies a game, and can be pulled out mid-flight', async () => {
  const { context, page } = await openBrowser();
  try {
    await context.addInitScript(mockGamepad);
    await page.goto(`${server.origin}/play.html?program=orbiment&run=0`);
    await page.waitForSelector('body[data-state="ready"]');
    await startRun(page, {
      args: ['--data', '/play', '--record', '/tmp/pad.txt', '--dump-state', '/tmp/state.txt'],
      collect: ['/tmp/pad.txt', '/tmp/state.txt'],
    });
    await waitForScreen(page, 'text');
    const pad = (call) => page.evaluate(call);
    const press = async (button, ms = 100) => {
      await pad(`testPad.button(${button}, 1)`);
      await page.waitForTimeout(ms);
      await pad(`testPad.button(${button}, 0)`);
      await page.waitForTimeout(100);
    };
    // The picture has the keyboard, as after the click that opened the page; else the
    // game waits, paused, as the window does without the focus.
    await page.focus('#screen');
    // Plugged in on the menu: A starts.
    await pad('testPad.plug(true)');
    await press(PAD.A);
    await waitForScreen(page, 'graphics');
    // The right trigger thrusts, the pad's left turns, B bombs.
    await pad(`testPad.button(${PAD.RT}, 0.9)`);
    await page.waitForTimeout(400);
    await press(PAD.LEFT, 150);
    await pad(`testPad.button(${PAD.RT}, 0)`);
    await press(PAD.B);
    // A held for thrust, and the pad pulled out while it is held: the thrust stops.
    await pad(`testPad.button(${PAD.A}, 1)`);
    await page.waitForTimeout(300);
    await pad('testPad.plug(false)');
    await page.waitForTimeout(300);
    // Plugged in again, it plays on: Back ends the game, and Back on the report card the
    // program.
    await pad(`testPad.button(${PAD.A}, 0)`);
    await pad('testPad.plug(true)');
    await press(PAD.BACK);
    await waitForScreen(page, 'text');
    const result = await waitFor('the program to end', async () => {
      const done = await page.evaluate(() => window.orbResult);
      if (!done) await press(PAD.BACK);
      return done;
    }, 30000);
    assert.equal(result.status, 0);
    const recording = result.files['/tmp/pad.txt'];
    const lines = recording.split('\n').map((l) => l.trim());
    for (const line of ['key 0x0D', 'hold RALT', 'hold LCTRL', 'release LCTRL', 'hold RCTRL',
                        'release RALT', 'key q']) {
      assert.ok(lines.includes(line), `the recording has ${line}:\n${recording}`);
    }
    // Two thrusts: the trigger's, and A's, let go when the pad was pulled out.
    assert.equal(lines.filter((l) => l === 'hold RALT').length, 2, recording);
    assert.equal(lines.filter((l) => l === 'release RALT').length, 2, recording);
    const native = runNative('orbiment', recording);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(result.files['/tmp/state.txt'], native.state);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});
