// The touch controls of the play page: buttons drawn beside the picture (in landscape)
// or below it (in portrait) for a phone or tablet without a keyboard. A button names an
// action of the controls ("thrust", "menu_start", as the settings file names them) or a
// key (its place and what it types); the program takes both through the same controls
// and keys as the keyboard's, so this file holds no rules of its own, only the buttons
// that fit each screen. The program says which screen it shows (`orbControls`).
//
// Several fingers press at once, a finger slid from one button onto another lets go of
// the first, and the page neither scrolls nor zooms under them. The buttons show on a
// touch screen and hide when a key is pressed on a real keyboard; the next touch brings
// them back.
'use strict';

const ORB_TOUCH = (() => {
  const act = (action, label, hint) => ({ action, label, hint });
  const key = (code, typed, label, hint) => ({ code, key: typed, label, hint });

  // The buttons of each screen: a row of small ones, and two clusters for the thumbs,
  // each a grid whose areas place its buttons.
  const SETS = {
    // The game in flight and between modules.
    play: {
      row: [act('cut_thrust', 'Gentle', 'space'), act('pause', 'Pause', 'p'),
            act('sound', 'Sound', 's'), act('quit', 'Quit', 'q')],
      left: { areas: ['a b'], buttons: [
        Object.assign(act('rotate_left', '\u21ba', 'rotate'), { area: 'a' }),
        Object.assign(act('rotate_right', '\u21bb', 'rotate'), { area: 'b' })] },
      right: { areas: ['a b'], buttons: [
        Object.assign(act('bomb', 'Bomb'), { area: 'a' }),
        Object.assign(act('thrust', 'Thrust'), { area: 'b' })] },
    },
    // The game's menus and report card.
    menus: {
      row: [act('menu_quit', 'Quit', 'q')],
      left: { areas: ['u', 'd'], buttons: [
        Object.assign(act('menu_up', '\u25b2', 'Up'), { area: 'u' }),
        Object.assign(act('menu_down', '\u25bc', 'Down'), { area: 'd' })] },
      right: { areas: ['n', 's'], buttons: [
        Object.assign(act('menu_next', 'Next', 'Tab'), { area: 'n' }),
        Object.assign(act('menu_start', 'Start', 'Enter'), { area: 's' })] },
    },
    // The editor's text screens: the directory, the description, the instructions.
    text: {
      row: [{ keyboard: true, label: 'Type', hint: 'keyboard' }, key('Escape', 'Escape', 'Esc'),
            key('KeyQ', 'q', 'q')],
      left: { areas: ['. u .', 'l . r', '. d .'], buttons: [
        Object.assign(key('ArrowUp', 'ArrowUp', '\u25b2'), { area: 'u' }),
        Object.assign(key('ArrowLeft', 'ArrowLeft', '\u25c0'), { area: 'l' }),
        Object.assign(key('ArrowRight', 'ArrowRight', '\u25b6'), { area: 'r' }),
        Object.assign(key('ArrowDown', 'ArrowDown', '\u25bc'), { area: 'd' })] },
      right: { areas: ['b t', 'e e'], buttons: [
        Object.assign(key('Backspace', 'Backspace', '\u232b'), { area: 'b' }),
        Object.assign(key('Tab', 'Tab', 'Tab'), { area: 't' }),
        Object.assign(key('Enter', 'Enter', 'Enter'), { area: 'e' })] },
    },
    // The editor's drawing and overview: draw on the left, look around on the right.
    graphics: {
      row: [key('Tab', 'Tab', 'Overview', 'Tab'), key('Escape', 'Escape', 'Help', 'Esc'),
            key('KeyQ', 'q', 'Save', 'q')],
      left: { areas: ['u pu', 'x r', 'd pd'], buttons: [
        Object.assign(key('ArrowUp', 'ArrowUp', '\u25b2', 'draw'), { area: 'u' }),
        Object.assign(key('PageUp', 'PageUp', '\u25e5', 'PgUp'), { area: 'pu' }),
        Object.assign(key('Backspace', 'Backspace', '\u232b', 'erase'), { area: 'x' }),
        Object.assign(key('ArrowRight', 'ArrowRight', '\u25b6', 'draw'), { area: 'r' }),
        Object.assign(key('ArrowDown', 'ArrowDown', '\u25bc', 'draw'), { area: 'd' }),
        Object.assign(key('PageDown', 'PageDown', '\u25e2', 'PgDn'), { area: 'pd' })] },
      right: { areas: ['g i m', 'j . l', '. k .'], buttons: [
        Object.assign(key('KeyG', 'g', 'Gun', 'g'), { area: 'g' }),
        Object.assign(key('KeyM', 'm', 'Silo', 'm'), { area: 'm' }),
        Object.assign(key('KeyI', 'i', 'i', 'look'), { area: 'i' }),
        Object.assign(key('KeyJ', 'j', 'j', 'look'), { area: 'j' }),
        Object.assign(key('KeyL', 'l', 'l', 'look'), { area: 'l' }),
        Object.assign(key('KeyK', 'k', 'k', 'look'), { area: 'k' })] },
    },
  };

  const BIGGEST = 104;  // a button's side at most, in CSS pixels
  // And at least, where the room allows: larger on a tablet, whose screen is larger for
  // the same CSS pixels.
  const thumb = () => (Math.min(window.innerWidth, window.innerHeight) >= 600 ? 76 : 60);
  const GAP = 8;

  let module = null;  // the running program
  let setName = null;
  let shown = false;
  let filled = null;  // the orientation the buttons were laid out for
  let pad = null;
  let typing = null;  // the text field that brings up the device's keyboard
  const pressed = new Map();  // pointer id -> the button element it holds down
  const encoder = new TextEncoder();

  // Calls an exported function of the program with strings, through its own memory.
  function callWith(name, strings, down) {
    const fn = module && module['_' + name];
    if (!fn || !module._malloc) return;
    const pointers = strings.map((text) => {
      const bytes = encoder.encode(text + '\0');
      const at = module._malloc(bytes.length);
      module.HEAPU8.set(bytes, at);
      return at;
    });
    try {
      fn(...pointers, down ? 1 : 0);
    } finally {
      for (const at of pointers) module._free(at);
    }
  }

  function send(button, down) {
    if (button.action) callWith('orb_control_action', [button.action], down);
    else if (button.code !== undefined) callWith('orb_control_key', [button.code, button.key], down);
  }

  function element(tag, className, parent) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (parent) parent.appendChild(e);
    return e;
  }

  function makeButton(button, parent) {
    const e = element('div', 'touch-button', parent);
    e.orbButton = button;
    e.dataset.touch = button.action || button.code || 'keyboard';
    element('b', '', e).textContent = button.label;
    if (button.hint) element('small', '', e).textContent = button.hint;
    if (button.area) e.style.gridArea = button.area;
    return e;
  }

  function build() {
    pad = element('div', '', document.body);
    pad.id = 'touch';
    pad.setAttribute('aria-hidden', 'true');  // the keyboard and screen readers have the keys
    element('div', 'touch-row touch-top', pad);
    for (const side of ['left', 'right']) {
      const column = element('div', 'touch-side touch-' + side, pad);
      element('div', 'touch-row', column);
      element('div', 'touch-cluster', column);
    }
    typing = element('input', '', document.body);
    typing.id = 'touch-typing';
    typing.type = 'text';
    typing.autocomplete = 'off';
    typing.autocapitalize = 'none';
    typing.spellcheck = false;
    typing.setAttribute('aria-label', 'Text for the program');
    listen();
  }

  // In portrait the small buttons make one row across, in landscape they are shared out
  // between the two sides, the first half left.
  function fill(portrait) {
    const set = SETS[setName];
    filled = portrait;
    for (const row of pad.querySelectorAll('.touch-row')) row.textContent = '';
    if (set && portrait) {
      for (const b of set.row) makeButton(b, pad.querySelector('.touch-top'));
    }
    const half = set ? Math.ceil(set.row.length / 2) : 0;
    pad.querySelectorAll('.touch-side').forEach((column, i) => {
      const cluster = column.querySelector('.touch-cluster');
      cluster.textContent = '';
      if (!set) return;
      if (!portrait) {
        const row = column.querySelector('.touch-row');
        for (const b of i === 0 ? set.row.slice(0, half) : set.row.slice(half)) makeButton(b, row);
      }
      const side = i === 0 ? set.left : set.right;
      cluster.style.gridTemplateAreas = side.areas.map((r) => '"' + r + '"').join(' ');
      cluster.dataset.columns = side.areas[0].split(' ').length;
      cluster.dataset.rows = side.areas.length;
      for (const b of side.buttons) makeButton(b, cluster);
    });
  }

  // The widest cluster of the set, in buttons.
  function widestCluster() {
    const set = SETS[setName];
    return set ? Math.max(...[set.left, set.right].map((c) => c.areas[0].split(' ').length)) : 2;
  }

  // Whether the buttons show, and on which side of the picture: the page's fit() asks
  // (`place`), and this file asks the page to fit again when either changes.
  function layout() {
    if (!pad) return;
    const visible = shown && !!SETS[setName];
    document.body.classList.toggle('touch', visible);
    window.dispatchEvent(new Event('resize'));
  }

  // Places the buttons in a window of `width` by `height` CSS pixels above a bar of
  // `barHeight`: in portrait a band at the foot, in landscape a column on each side.
  // Returns the room they take, for the picture to fit beside it.
  function place(width, height, barHeight) {
    const portrait = height >= width;
    if (filled !== portrait) fill(portrait);
    pad.classList.toggle('portrait', portrait);
    pad.classList.toggle('landscape', !portrait);
    pad.style.bottom = barHeight + 'px';
    let room;
    if (portrait) {
      // The picture takes the whole width; the buttons what is left, at most half.
      const band = Math.round(Math.min(Math.max(height - width * 0.75, 240), height * 0.5));
      pad.style.top = '';
      pad.style.height = band + 'px';
      // The two clusters share the width by their columns.
      const set = SETS[setName];
      pad.style.gridTemplateColumns = [set.left, set.right]
        .map((c) => c.areas[0].split(' ').length + 'fr').join(' ');
      room = { left: 0, right: 0, bottom: band };
    } else {
      // The picture takes the whole height; the buttons the sides, each wide enough for
      // its cluster of thumb-sized buttons.
      const columns = widestCluster();
      const least = columns * thumb() + (columns + 1) * GAP;
      const side = Math.round(Math.min(Math.max((width - height * 4 / 3) / 2, least),
                                       width * 0.3));
      pad.style.top = '0px';
      pad.style.height = '';
      pad.style.gridTemplateColumns = '';
      pad.style.setProperty('--side', side + 'px');
      room = { left: side, right: side, bottom: 0 };
    }
    // Each cluster's buttons as large as its room allows, all of one size.
    for (const cluster of pad.querySelectorAll('.touch-cluster')) {
      const columns = Number(cluster.dataset.columns) || 1;
      const rows = Number(cluster.dataset.rows) || 1;
      cluster.style.setProperty('--button', '0px');
      const box = cluster.getBoundingClientRect();
      const size = Math.floor(Math.min(BIGGEST, (box.width - (columns - 1) * GAP) / columns,
                                       (box.height - (rows - 1) * GAP) / rows));
      cluster.style.setProperty('--button', Math.max(size, 44) + 'px');
    }
    return room;
  }

  function buttonAt(x, y) {
    const hit = document.elementFromPoint(x, y);
    const e = hit && hit.closest('.touch-button');
    return e && pad.contains(e) ? e : null;
  }

  function press(e) {
    if (!e) return;
    e.classList.add('pressed');
    const button = e.orbButton;
    if (button.keyboard) {
      toggleTyping();
      return;
    }
    send(button, true);
  }

  function release(e) {
    if (!e) return;
    for (const held of pressed.values()) if (held === e) return;  // another finger holds it
    e.classList.remove('pressed');
    if (!e.orbButton.keyboard) send(e.orbButton, false);
  }

  function move(id, now) {
    const before = pressed.get(id) || null;
    if (before === now) return;
    if (now) pressed.set(id, now);
    else pressed.delete(id);
    release(before);
    if (now && [...pressed.values()].filter((held) => held === now).length === 1) press(now);
  }

  function releaseAll() {
    const held = [...new Set(pressed.values())];
    pressed.clear();
    for (const e of held) release(e);
  }

  function toggleTyping() {
    if (document.activeElement === typing) {
      typing.blur();
      const canvas = document.getElementById('screen');
      if (canvas) canvas.focus();
    } else {
      typing.value = '';
      typing.focus();
    }
  }

  // A key of the device's keyboard: a character, or Enter and Backspace by name.
  function typeKey(name) {
    const named = { Enter: 'Enter', Backspace: 'Backspace', Escape: 'Escape', Tab: 'Tab', ' ': 'Space' };
    const button = key(named[name] || '', name);
    send(button, true);
    send(button, false);
  }

  function showPad(on) {
    if (shown === on) return;
    shown = on;
    if (!on) releaseAll();
    layout();
  }

  function listen() {
    pad.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      showPad(true);
      // Each finger is followed over the buttons, not held by the first it touched.
      if (event.target.releasePointerCapture && event.target.hasPointerCapture &&
          event.target.hasPointerCapture(event.pointerId)) {
        event.target.releasePointerCapture(event.pointerId);
      }
      move(event.pointerId, buttonAt(event.clientX, event.clientY));
    });
    window.addEventListener('pointermove', (event) => {
      if (pressed.has(event.pointerId)) move(event.pointerId, buttonAt(event.clientX, event.clientY));
    });
    for (const type of ['pointerup', 'pointercancel']) {
      window.addEventListener(type, (event) => move(event.pointerId, null));
    }
    // No scrolling, zooming, text selection, focus change or click under the buttons.
    for (const type of ['touchstart', 'touchmove', 'mousedown', 'contextmenu']) {
      pad.addEventListener(type, (event) => event.preventDefault(), { passive: false });
    }
    document.addEventListener('gesturestart', (event) => event.preventDefault());
    window.addEventListener('blur', releaseAll);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) releaseAll();
    });
    // A touch anywhere brings the buttons; a real keyboard's key sends them away.
    window.addEventListener('touchstart', () => showPad(true), { capture: true, passive: true });
    window.addEventListener('keydown', (event) => {
      if (event.target === typing || !event.isTrusted) return;
      if (event.key === 'Unidentified' || event.keyCode === 229) return;  // an on-screen one
      showPad(false);
    }, true);
    // What is typed on the device's keyboard goes to the program key by key.
    typing.addEventListener('keydown', (event) => {
      if (event.key === 'Unidentified' || event.keyCode === 229) return;  // comes as input
      if (event.key.length === 1 || ['Enter', 'Backspace', 'Escape', 'Tab'].includes(event.key)) {
        event.preventDefault();
        typeKey(event.key);
      }
    });
    typing.addEventListener('input', () => {
      // Keyboards that compose send no usable key events; their text arrives here.
      for (const ch of typing.value) if (ch >= ' ' && ch <= '~') typeKey(ch);
      typing.value = '';
    });
    typing.addEventListener('blur', () => pad.classList.remove('typing'));
    typing.addEventListener('focus', () => pad.classList.add('typing'));
  }

  return {
    // The program that now runs; it calls `orbControls` with what it shows.
    attach(runningModule) {
      if (!pad) build();
      module = runningModule;
      module.orbControls = (context, graphics) => {
        releaseAll();
        setName = context === 'keys' ? (graphics ? 'graphics' : 'text') : context;
        pad.dataset.set = setName;
        filled = null;
        layout();
      };
      if (this.touchScreen) shown = true;
    },
    // The program has ended: its buttons go.
    detach() {
      releaseAll();
      module = null;
      setName = null;
      filled = null;
      if (pad) layout();
      if (typing && document.activeElement === typing) typing.blur();
    },
    get shown() {
      return !!pad && shown && !!SETS[setName];
    },
    place,
    // Whether the device's pointer is a finger: the buttons show from the start.
    get touchScreen() {
      return !!window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    },
  };
})();
