// Runs inside each program's module: the hooks the browser backend calls, and the files a
// run finds in its data folder. The page passes in:
//   orbFiles: { persist, gamedata, defaults: {name: bytes}, extra: {path: text or bytes} }
//   orbDone(status): called once the program has ended and its files are stored
// The data folder is /play. With `persist`, it lives in the browser's IndexedDB, so the
// landscapes drawn in the editor are still there after a reload.

// The rows from `top` on, `rows` of them, of a width x height picture: only what changed.
Module['orbShow'] = function (bytes, width, height, top, rows) {
  var canvas = Module['canvas'];
  if (!canvas) return;
  if (!Module.orbContext || canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    Module.orbContext = canvas.getContext('2d');
    Module.orbImage = Module.orbContext.createImageData(width, height);
  }
  Module.orbImage.data.set(bytes, top * width * 4);
  Module.orbContext.putImageData(Module.orbImage, 0, 0, 0, top, width, rows);
};

Module['orbSpeaker'] = function (on, frequency) {
  if (Module['speaker']) Module['speaker'](on, frequency);
};

// Writes the page's changes of the data folder to IndexedDB.
Module['orbSync'] = function (done) {
  var files = Module['orbFiles'] || {};
  if (!files.persist) {
    if (done) done(null);
    return;
  }
  FS.syncfs(false, function (err) {
    if (done) done(err || null);
  });
};

Module['orbFolder'] = '/play';

(function () {
  function fill() {
    var files = Module['orbFiles'] || {};
    var folder = Module['orbFolder'];
    var present = {};
    FS.readdir(folder).forEach(function (name) {
      present[name.toLowerCase()] = true;
    });
    if (files.gamedata) FS.writeFile(folder + '/GAMEDATA', files.gamedata);
    // A default landscape never replaces one already there, in any case of its name.
    var defaults = files.defaults || {};
    Object.keys(defaults).forEach(function (name) {
      if (!present[name.toLowerCase()]) FS.writeFile(folder + '/' + name, defaults[name]);
    });
    var extra = files.extra || {};
    Object.keys(extra).forEach(function (path) {
      var dir = path.substring(0, path.lastIndexOf('/'));
      if (dir) FS.mkdirTree(dir);
      FS.writeFile(path, extra[path]);
    });
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    var files = Module['orbFiles'] || {};
    FS.mkdir(Module['orbFolder']);
    if (!files.persist) {
      fill();
      return;
    }
    FS.mount(IDBFS, {}, Module['orbFolder']);
    addRunDependency('orb-store');
    FS.syncfs(true, function (err) {
      if (err) console.warn('the browser storage could not be read: ' + err);
      fill();
      removeRunDependency('orb-store');
    });
  });

  var finished = false;
  function finish(status) {
    if (finished) return;
    finished = true;
    Module['orbSync'](function (err) {
      if (err) console.warn('the browser storage could not be written: ' + err);
      if (Module['orbDone']) Module['orbDone'](status);
    });
  }
  Module['onExit'] = finish;
  Module['onAbort'] = function (what) {
    console.error('the program stopped: ' + what);
    finish(-1);
  };
})();
