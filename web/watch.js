// The last game, recorded and watched: every game the player starts on the play page is
// recorded as the programs' --record option writes it (the script the window and headless
// runs write and read), and kept in this browser with the landscapes it was played on
// where they are not the site's own. It can be watched in the picture at the speed it was
// played, paused and gone on with, saved as a file that the desktop game replays
// (--input), or passed on as a link; a recording from a file, made in the window or
// headless, is watched the same way. While a game is watched only the recording plays:
// the player's keys, buttons and pads do nothing.
'use strict';

const ORB_WATCH = (() => {
  const RECORDING = '/tmp/last-game.txt';
  const WATCHED = '/tmp/watched-game.txt';
  const KEPT = 'orbiment-last-game';  // localStorage: { script, landscapes: { name: base64url } }
  // Hardened: a recording is text of a sane size (an hour of play is a few hundred
  // kilobytes); the program's own reader checks each line and says where one is wrong.
  const MOST_BYTES = 16 << 20;

  let page = null;  // { program, bar, say(text), run(options) } from the play page
  let module = null;  // the program that runs
  let watching = false;
  let paused = false;
  let shared = null;  // a game brought by a link or a file, waiting to be watched
  let landscapesAtStart = null;  // the promise of the recorded run's own landscapes
  let sessionGame = null;  // the last game, where the storage would not keep it
  const ui = {};

  // --- the last game

  function keptGame() {
    try {
      const kept = JSON.parse(localStorage.getItem(KEPT) || 'null');
      if (!kept || typeof kept.script !== 'string') return null;
      const landscapes = {};
      for (const [name, text] of Object.entries(kept.landscapes || {})) {
        landscapes[name] = ORB_SHARE.fromBase64Url(text);
      }
      return { script: kept.script, landscapes };
    } catch (e) {
      return null;
    }
  }

  function keep(game) {
    const landscapes = {};
    for (const [name, bytes] of Object.entries(game.landscapes)) {
      landscapes[name] = ORB_SHARE.toBase64Url(bytes);
    }
    try {
      localStorage.setItem(KEPT, JSON.stringify({ script: game.script, landscapes }));
    } catch (e) {
      // A full storage keeps the game for this page only.
      console.warn('the last game cannot be kept: ' + e.message);
      sessionGame = game;
    }
  }
  const lastGame = () => keptGame() || sessionGame;

  // The landscapes in the browser's storage that are not the site's own: a recording
  // replays the same only on the landscapes it was played on.
  async function ownLandscapes() {
    const landscapes = {};
    try {
      const store = await ORB.openStore();
      for (const [name, record] of await store.records()) {
        const original = store.defaults[name];
        if (/^landscp[1-6]$/.test(name) && (!original || !ORB.sameBytes(record.bytes, original))) {
          landscapes[name] = record.bytes;
        }
      }
    } catch (e) {
      console.warn('the landscapes of the recorded game are not known: ' + e.message);
    }
    return landscapes;
  }

  // --- the runs

  // A game of orbiment started by the player is recorded, unless the caller records or
  // plays a script itself.
  function prepare(program, options) {
    if (program !== 'orbiment' || watching || options.watching) return options;
    const args = options.args || ['--data', '/play'];
    if (args.includes('--record') || args.includes('--input')) return options;
    landscapesAtStart = ownLandscapes();
    return Object.assign({}, options, {
      args: args.concat(['--record', RECORDING]),
      collect: (options.collect || []).concat([RECORDING]),
      recorded: true,
    });
  }

  function started(runModule) {
    module = runModule;
  }

  // The run has ended: a recorded game is kept with its landscapes, and offered.
  async function ended(options, result) {
    module = null;
    if (!options.recorded) return;
    const script = result.files[RECORDING];
    if (typeof script !== 'string' || !script.trim()) return;
    keep({ script, landscapes: await landscapesAtStart });
    shared = null;
    offer();
  }

  // Watches a game, { script, landscapes }: the last one, or the one brought by a link or
  // a file. `options` as the play page's run takes them (args added to the command line,
  // collect); resolves to the run's result.
  async function watch(game = shared || lastGame(), options = {}) {
    if (!game) throw new Error('there is no game to watch');
    const files = { [WATCHED]: game.script };
    const landscapes = game.fromFile ? await ORB.openStore().then(async (store) => {
      // A recording from a file plays on this browser's landscapes, as the desktop game
      // plays one on its data folder.
      const out = {};
      for (const [name, record] of await store.records()) out[name] = record.bytes;
      return out;
    }).catch(() => ({})) : game.landscapes || {};
    for (const [name, bytes] of Object.entries(landscapes)) files['/play/' + name] = bytes;
    watching = true;
    paused = false;
    showWatching();
    try {
      return await page.run(Object.assign({}, options, {
        watching: true,
        persist: false,
        args: ['--data', '/play', '--input', WATCHED].concat(options.args || []),
        files: Object.assign(files, options.files || {}),
      }));
    } finally {
      watching = false;
      paused = false;
      showWatching();
    }
  }

  function setPaused(on) {
    if (!watching || !module) return;
    paused = on;
    module.orbWatchPaused = on;
    if (module.orbWake) module.orbWake();
    showWatching();
  }

  // --- the buttons

  function button(id, label, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = id;
    b.textContent = label;
    b.hidden = true;
    b.addEventListener('click', action);
    ui.box.appendChild(b);
    return b;
  }

  function build() {
    ui.box = document.createElement('span');
    ui.box.id = 'replay';
    page.bar.insertBefore(ui.box, page.bar.querySelector('#full-screen'));
    ui.watch = button('watch', 'Watch the game', () => {
      watch().catch((e) => page.say(e.message));
    });
    ui.pause = button('watch-pause', 'Pause', () => setPaused(!paused));
    ui.save = button('save-game', 'Save the game', () => {
      const game = lastGame();
      if (game) ORB.download('orbiment-game.txt', new TextEncoder().encode(game.script));
    });
    ui.share = button('share-game', 'Share the game', async () => {
      const game = lastGame();
      if (!game) return;
      const link = await ORB_SHARE.gameLink(game);
      const copied = await ORB_SHARE.offerLink(link, 'A game of orbiment', linkField());
      page.say('The link to the game is above' + (copied ? ' and copied' : '') +
               ': whoever opens it can watch the game.');
    });
    ui.open = button('open-game', 'Watch a recording\u2026', () => {
      ui.picker.value = '';
      ui.picker.click();
    });
    ui.picker = document.createElement('input');
    ui.picker.type = 'file';
    ui.picker.id = 'recording-picker';
    ui.picker.hidden = true;
    ui.box.appendChild(ui.picker);
    ui.picker.addEventListener('change', async () => {
      const file = ui.picker.files[0];
      if (!file) return;
      if (file.size > MOST_BYTES) {
        page.say(file.name + ' is too large for a recording.');
        return;
      }
      shared = { script: await file.text(), landscapes: {}, fromFile: true };
      ui.watch.click();
    });
    // While a game is watched the player's keys go nowhere; the space bar and p pause.
    for (const type of ['keydown', 'keyup']) {
      window.addEventListener(type, (event) => {
        if (!watching) return;
        event.stopImmediatePropagation();
        event.preventDefault();
        if (type === 'keydown' && !event.repeat && (event.code === 'Space' || event.code === 'KeyP')) {
          setPaused(!paused);
        }
      }, true);
    }
  }

  function linkField() {
    let field = document.getElementById('share-link');
    if (!field) {
      field = document.createElement('input');
      field.id = 'share-link';
      field.readOnly = true;
      field.setAttribute('aria-label', 'The link');
      page.bar.appendChild(field);
    }
    field.hidden = false;
    return field;
  }

  function offer() {
    if (!ui.box || watching) return;
    const ready = page.program === 'orbiment' && document.body.dataset.state !== 'running';
    const game = lastGame() !== null;
    ui.watch.hidden = !ready || !(game || shared);
    ui.watch.textContent = shared && !shared.fromFile ? 'Watch the game passed to you' : 'Watch the game';
    ui.save.hidden = !ready || !game;
    ui.share.hidden = !ready || !game;
    ui.open.hidden = !ready;
    ui.pause.hidden = true;
  }

  function showWatching() {
    if (!ui.box) return;
    document.body.classList.toggle('watching', watching);
    if (!watching) {
      offer();
      return;
    }
    for (const b of [ui.watch, ui.save, ui.share, ui.open]) b.hidden = true;
    ui.pause.hidden = false;
    ui.pause.textContent = paused ? 'Go on' : 'Pause';
    page.say(paused ? 'The game you are watching is paused.'
                    : 'Watching a game at the speed it was played; the space bar pauses.');
  }

  return {
    // The play page's parts: { program, bar, say(text), run(options) -> result }.
    // Resolves to whether the page was opened by a game's link.
    async attach(playPage) {
      page = playPage;
      build();
      const data = ORB_SHARE.fragment('game');
      if (data !== null && page.program === 'orbiment') {
        try {
          const game = await ORB_SHARE.gameFromLink(data);
          // Hardened: the landscapes a link brings pass the programs' own check first.
          const check = await ORB.landscapeChecker();
          for (const [name, bytes] of Object.entries(game.landscapes)) {
            const why = check(bytes);
            if (why) throw new Error('its ' + name + ' is damaged (' + why + ')');
          }
          shared = game;
          page.say('A game has been passed to you: Watch the game shows it.');
        } catch (e) {
          page.say('This link brings no game: ' + e.message + '.');
        }
      }
      offer();
      return data !== null;
    },
    prepare,
    started,
    ended,
    offer,
    watch,
    pause: setPaused,
    get watching() {
      return watching;
    },
  };
})();
