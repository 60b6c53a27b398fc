// Runs inside each program's module: the hooks the browser backend calls, and the files a
// run finds in its data folder. The page (site.js) passes in:
//   orbFiles: { gamedata, slots: {name: bytes}, extra: {path: text or bytes} }
//   orbKeep(name, bytes): stores a saved file; a promise of null, or of the reason it
//     was refused
//   orbOpened(name): the program opened that file of the data folder
//   orbRefusedNow(name, bytes, leaving): the reason a save of the file would be refused,
//     where the page knows it without asking the storage, or null
//   orbPausedChanged(paused): the program has paused, or goes on
//   orbDone(status): called once the program has ended
// The data folder is /play, in memory: what a run saves reaches the browser's storage
// through orbKeep, file by file, and nothing else of the folder is ever written back.

Module['orbFolder'] = '/play';

// The rows from `top` on, `rows` of them, of the width x height picture at `address` in
// the program's memory: only what changed.
Module['orbShow'] = function (address, width, height, top, rows) {
  var canvas = Module['canvas'];
  if (!canvas) return;
  if (!Module.orbContext || canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    // Desynchronized: a change goes to the screen without a frame of the whole page,
    // which costs the browser far more than the change itself.
    Module.orbContext = canvas.getContext('2d', { desynchronized: true });
    Module.orbImage = null;
  }
  // The image is a view of the program's pixels, made again when its memory has grown
  // (the old view is then empty).
  var image = Module.orbImage;
  if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== address ||
      image.width !== width || image.height !== height) {
    image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, address, width * height * 4),
                          width, height);
    Module.orbImage = image;
  }
  Module.orbContext.putImageData(image, 0, 0, 0, top, width, rows);
};

Module['orbSpeaker'] = function (on, frequency) {
  if (Module['speaker']) Module['speaker'](on, frequency);
};

// Whether the speaker can be heard: a page sounds only once the player has pressed a key
// or clicked. Where it cannot, the program shows each sound as a mark instead.
Module['orbHeard'] = function () {
  return Module['heard'] ? Module['heard']() : false;
};

// The picture has the keyboard while its canvas has the focus in a visible page, or the
// touch buttons' text field has it (it brings up the device's keyboard for the picture);
// without it the program pauses, and the page's own words say so (orbPausedChanged).
// The program asks once each time the page has run its events, not at every look.
Module['orbHasKeyboard'] = function () {
  var canvas = Module['canvas'];
  if (!canvas) return true;
  var active = document.activeElement;
  return document.visibilityState === 'visible' && document.hasFocus() &&
         (active === canvas || (active !== null && active.id === 'touch-typing'));
};
Module['orbPaused'] = function (paused) {
  if (Module['orbPausedChanged']) Module['orbPausedChanged'](paused);
};

// A save: the page stores the file and says when the storage has it. A refusal the page
// can tell at once (orbRefusedNow) comes at once.
Module['orbLeaving'] = false;
Module['orbKeepRefused'] = function (name, bytes) {
  return Module['orbRefusedNow'] ? Module['orbRefusedNow'](name, bytes, Module['orbLeaving']) : null;
};
Module['orbKeeping'] = 0;
Module['orbKeepFile'] = function (name, bytes) {
  if (!Module['orbKeep']) return Promise.resolve(null);
  ++Module['orbKeeping'];
  return Module['orbKeep'](name, bytes).then(function (why) {
    --Module['orbKeeping'];
    return why;
  }, function (e) {
    --Module['orbKeeping'];
    return 'the browser\'s storage failed: ' + e;
  });
};

(function () {
  // The program's rests: a timer wakes it, or the page does sooner.
  var wakeNow = null;
  Module['orbRest'] = function (ms, wake) {
    var timer = 0;
    var woken = false;
    wakeNow = function () {
      if (woken) return;
      woken = true;
      wakeNow = null;
      clearTimeout(timer);
      // As the runtime's own timers do: the program's end, should it come now, is handled
      // here.
      callUserCallback(wake);
    };
    timer = setTimeout(wakeNow, ms);
  };
  Module['orbWake'] = function () {
    if (wakeNow) wakeNow();
  };
  // A paused program goes on as soon as the picture has the keyboard again. (Just after
  // the event, not inside it: the program is woken with no compiled code on the stack.)
  function wakeSoon() {
    setTimeout(Module['orbWake'], 0);
  }
  window.addEventListener('focus', wakeSoon, true);
  document.addEventListener('visibilitychange', wakeSoon);
  // A key, a touch button or a character of the device's keyboard wakes the program too,
  // so that it rests as long as it likes between them; so does a game controller that
  // comes or goes (the program then looks at the pads often, as the browser tells of
  // their buttons only when asked).
  ['keydown', 'keyup', 'pointerdown', 'pointerup', 'pointercancel', 'input', 'gamepadconnected',
   'gamepaddisconnected'].forEach(function (type) {
    window.addEventListener(type, wakeSoon, true);
  });

  // Leaving the page closes the program's window: the program is run to its next wait
  // here and now, inside the page's leave event, so that a save starts before the page
  // goes. Returns true when the program holds work it could not save (the page then asks
  // the browser's own question about leaving).
  var leaving = false;
  var leaveRefused = false;
  Module['orbTakeLeave'] = function () {
    var was = leaving;
    leaving = false;
    return was;
  };
  Module['orbLeaveRefused'] = function () {
    leaveRefused = true;
  };
  Module['orbLeave'] = function () {
    if (finished || !wakeNow) return false;
    leaving = true;
    leaveRefused = false;
    Module['orbLeaving'] = true;
    try {
      wakeNow();
    } finally {
      Module['orbLeaving'] = false;
    }
    return leaveRefused;
  };

  function fill() {
    var files = Module['orbFiles'] || {};
    var folder = Module['orbFolder'];
    FS.mkdir(folder);
    if (files.gamedata) FS.writeFile(folder + '/GAMEDATA', files.gamedata);
    var slots = files.slots || {};
    Object.keys(slots).forEach(function (name) {
      FS.writeFile(folder + '/' + name, slots[name]);
    });
    var extra = files.extra || {};
    Object.keys(extra).forEach(function (path) {
      var dir = path.substring(0, path.lastIndexOf('/'));
      if (dir) FS.mkdirTree(dir);
      FS.writeFile(path, extra[path]);
    });
    // The page learns which version of a file the program has read, so a save can be
    // refused when another tab changed the file since.
    var open = FS.open;
    FS.open = function (path) {
      if (typeof path === 'string' && Module['orbOpened']) {
        var prefix = folder + '/';
        var name = path.startsWith(prefix) ? path.substring(prefix.length) : '';
        if (name && name.indexOf('/') < 0) Module['orbOpened'](name.toLowerCase());
      }
      return open.apply(this, arguments);
    };
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(fill);

  var finished = false;
  function finish(status) {
    if (finished) return;
    finished = true;
    if (Module['orbDone']) Module['orbDone'](status);
  }
  Module['onExit'] = finish;
  Module['onAbort'] = function (what) {
    console.error('the program stopped: ' + what);
    finish(-1);
  };
})();
