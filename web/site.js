// The site's own script, shared by its two pages: the data the programs find in their
// folder, the speaker, the landscapes in the browser's storage, and the check of a
// landscape file.
'use strict';

const ORB = (() => {
  const VERSION = '@ORB_VERSION@';  // the build's; every file the pages load carries it
  const SLOTS = 6;
  const LANDSCAPE_BYTES = 51040;
  const DESCRIPTION_LENGTH = 76;
  // The speaker's peak, of full scale: the desktop window's at its default volume, half
  // of its full -6 dBFS, so -12 dBFS (the page has no volume setting of its own).
  const SPEAKER_LEVEL = 0.5 * 0.5;
  const PROGRAMS = {
    orbiment: { title: 'orbiment', factory: 'create_orbiment' },
    cragsmith: { title: 'cragsmith', factory: 'create_cragsmith' },
  };

  function slotName(slot) {
    return 'landscp' + slot;
  }

  // A page opened from disk may not load its programs or their data: say what to do.
  function servedHint() {
    if (location.protocol !== 'file:') return null;
    return 'This page was opened from disk, where the browser lets it load neither its ' +
        'programs nor their data. Serve the folder over http instead: run "make serve" in ' +
        'the source folder (or any web server in the site folder) and open ' +
        'http://localhost:8000/.';
  }

  async function fetchBytes(url) {
    const response = await fetch(url + '?v=' + VERSION);
    if (!response.ok) throw new Error('cannot load ' + url + ' (' + response.status + ')');
    return new Uint8Array(await response.arrayBuffer());
  }

  let dataPromise = null;
  // GAMEDATA and the six default landscapes, as the site ships them.
  function dataFiles() {
    if (!dataPromise) {
      dataPromise = (async () => {
        const gamedata = await fetchBytes('data/GAMEDATA');
        const defaults = {};
        for (let slot = 1; slot <= SLOTS; ++slot) {
          defaults[slotName(slot)] = await fetchBytes('data/' + slotName(slot));
        }
        return { gamedata, defaults };
      })();
      dataPromise.catch(() => {
        dataPromise = null;
      });
    }
    return dataPromise;
  }

  const loaded = {};
  // A program's module factory, from its script of this build.
  function loadScript(name, factory) {
    if (!loaded[name]) {
      loaded[name] = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = name + '.' + VERSION + '.js';
        script.onload = () => resolve(window[factory]);
        script.onerror = () => {
          delete loaded[name];
          script.remove();
          reject(new Error('cannot load ' + script.src));
        };
        document.head.appendChild(script);
      });
    }
    return loaded[name];
  }
  function loadProgram(program) {
    return loadScript(program, PROGRAMS[program].factory);
  }
  // Each module finds its WebAssembly file under this build's name.
  function locateFile(path, prefix) {
    return prefix + path.replace(/\.wasm$/, '.' + VERSION + '.wasm');
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  // ---- The browser's storage: one IndexedDB record a file of the data folder,
  // { name, bytes, stamp }, its name in lower case as the programs match names. A file
  // that has no record is the site's default. Each write gives the record a new stamp, so
  // a writer names the stamp it read and is refused when another tab wrote since.
  const DB_NAME = 'orbiment';
  const FILES = 'files';
  const META = 'meta';
  const CHANNEL = 'orbiment-files';
  // A write is noted here before it starts and forgotten once the storage has answered:
  // a page closed in between leaves the note, and the next page of the site finishes it.
  const PENDING = 'orbiment-pending:';
  // A noted write that found its file changed by another tab: kept for the player.
  const UNFINISHED = 'orbiment-unfinished:';

  class StoreError extends Error {
    constructor(message, conflict) {
      super(message);
      this.conflict = conflict;
    }
  }

  function newStamp() {
    const random = new Uint32Array(2);
    crypto.getRandomValues(random);
    return Date.now().toString(36) + '-' + random[0].toString(36) + random[1].toString(36);
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The notes of writes, in the page's synchronous local storage, which a closing page
  // still completes.
  const notes = {
    add(prefix, entry) {
      const key = prefix + entry.stamp;
      try {
        localStorage.setItem(key, JSON.stringify({
          name: entry.name, expected: entry.expected, stamp: entry.stamp, time: entry.time,
          bytes: entry.bytes ? toBase64(entry.bytes) : null,
        }));
        return key;
      } catch (e) {
        return null;  // no room or no local storage: the write goes on without its note
      }
    },
    remove(key) {
      if (!key) return;
      try {
        localStorage.removeItem(key);
      } catch (e) {
        // nothing to do
      }
    },
    list(prefix) {
      const found = [];
      try {
        for (let i = 0; i < localStorage.length; ++i) {
          const key = localStorage.key(i);
          if (!key.startsWith(prefix)) continue;
          try {
            const entry = JSON.parse(localStorage.getItem(key));
            entry.bytes = entry.bytes === null ? null : fromBase64(entry.bytes);
            entry.key = key;
            found.push(entry);
          } catch (e) {
            // Hardened: a damaged note is dropped, never applied.
            found.push({ key, damaged: true });
          }
        }
      } catch (e) {
        // no local storage
      }
      return found;
    },
  };

  function openDatabase() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error('this browser keeps no storage for pages (IndexedDB)'));
        return;
      }
      const open = indexedDB.open(DB_NAME, 1);
      open.onupgradeneeded = () => {
        open.result.createObjectStore(FILES, { keyPath: 'name' });
        open.result.createObjectStore(META);
      };
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
      open.onblocked = () => reject(new Error('another tab of this site is being updated'));
    });
  }

  // Writes bytes (or, with null, removes the record) when the record still has the stamp
  // `expected` (null: no record), and gives the new stamp once the storage has it.
  // Refused with a StoreError: .conflict when another tab wrote it since.
  function writeRecord(db, entry) {
    return new Promise((resolve, reject) => {
      let refusal = null;
      let tx;
      try {
        tx = db.transaction(FILES, 'readwrite');
      } catch (e) {
        reject(new StoreError('the browser\'s storage refused it (' + e.name + ': ' + e.message + ')'));
        return;
      }
      const files = tx.objectStore(FILES);
      files.get(entry.name).onsuccess = (event) => {
        const current = event.target.result;
        const now = current ? current.stamp : null;
        // The note of this very write may have been finished by another page already.
        if (now !== entry.expected && now !== entry.stamp) {
          refusal = new StoreError('another tab changed ' + entry.name + ' since this page loaded it', true);
          return;
        }
        try {
          if (entry.bytes) {
            files.put({ name: entry.name, bytes: entry.bytes, stamp: entry.stamp });
          } else {
            files.delete(entry.name);
          }
          if (tx.commit) tx.commit();
        } catch (e) {
          refusal = new StoreError('the browser\'s storage refused it (' + e.name + ': ' + e.message + ')');
          tx.abort();
        }
      };
      tx.oncomplete = () => (refusal ? reject(refusal) : resolve(entry.stamp));
      tx.onabort = () => {
        const e = tx.error;
        reject(refusal || new StoreError('the browser\'s storage refused it' +
                                         (e ? ' (' + e.name + ': ' + e.message + ')' : '')));
      };
    });
  }

  // The landscapes a build before this one kept in the browser: emscripten's copy of the
  // whole data folder (IDBFS, database "/play"). Taken over once, slot files that differ
  // from the defaults only; the old database is left as it was.
  async function takeOverOldFolder(db, defaults) {
    const tx = db.transaction(META, 'readonly');
    if (await request(tx.objectStore(META).get('old-folder'))) return;
    if (indexedDB.databases) {
      const names = (await indexedDB.databases()).map((d) => d.name);
      if (!names.includes('/play')) {
        await markTakenOver(db);
        return;
      }
    }
    const old = await new Promise((resolve) => {
      const open = indexedDB.open('/play');
      // The old database is not there: it is not made either.
      open.onupgradeneeded = () => open.transaction.abort();
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => resolve(null);
    });
    const found = {};
    if (old && old.objectStoreNames.contains('FILE_DATA')) {
      const store = old.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
      keys.forEach((key, i) => {
        const name = String(key).replace(/^\/play\//, '').toLowerCase();
        const contents = values[i] && values[i].contents;
        if (/^landscp[1-6]$/.test(name) && contents instanceof Uint8Array &&
            !sameBytes(contents, defaults[name])) {
          found[name] = new Uint8Array(contents);
        }
      });
    }
    if (old) old.close();
    for (const name of Object.keys(found)) {
      try {
        await writeRecord(db, { name, bytes: found[name], expected: null, stamp: newStamp() });
      } catch (e) {
        // A record already there is newer than the old folder's copy.
      }
    }
    await markTakenOver(db);
  }
  async function markTakenOver(db) {
    const tx = db.transaction(META, 'readwrite');
    tx.objectStore(META).put(Date.now(), 'old-folder');
    await new Promise((resolve) => {
      tx.oncomplete = tx.onabort = resolve;
    });
  }

  // Finishes the writes that pages closed in the middle of; one whose file another tab
  // changed meanwhile is kept aside as unfinished.
  async function finishNotedWrites(db) {
    for (const entry of notes.list(PENDING)) {
      if (entry.damaged) {
        notes.remove(entry.key);
        continue;
      }
      try {
        await writeRecord(db, entry);
        notes.remove(entry.key);
      } catch (e) {
        if (e.conflict) {
          if (entry.bytes) notes.add(UNFINISHED, entry);
          notes.remove(entry.key);
        }
        // Any other refusal: the note stays for the next page to try.
      }
    }
  }

  let storePromise = null;
  let persistAsked = false;

  // The storage as a page uses it:
  //   records(): Map of name -> { bytes, stamp }
  //   write(name, bytes, expected) / remove(name, expected): the new stamp (null once
  //     removed), when the storage has it
  //   watch(callback): callback(name) when another tab wrote a file
  //   unfinished(), forget(entry): writes that met another tab's
  function openStore() {
    if (!storePromise) {
      storePromise = (async () => {
        const db = await openDatabase();
        const { defaults } = await dataFiles();
        // Another tab may upgrade the database: let it, and open afresh next time.
        db.onversionchange = () => {
          db.close();
          storePromise = null;
        };
        try {
          await takeOverOldFolder(db, defaults);
        } catch (e) {
          console.warn('the landscapes of an earlier version could not be taken over: ' + e);
        }
        await finishNotedWrites(db);
        const channel = window.BroadcastChannel ? new BroadcastChannel(CHANNEL) : null;
        const watchers = [];
        if (channel) {
          channel.onmessage = (event) => watchers.forEach((watcher) => watcher(event.data.name));
        }

        async function change(name, bytes, expected) {
          const entry = { name: name.toLowerCase(), bytes, expected, stamp: newStamp(), time: Date.now() };
          const key = notes.add(PENDING, entry);
          try {
            // A removed record has no stamp: the file is the default again.
            const stamp = (await writeRecord(db, entry)) && (bytes ? entry.stamp : null);
            notes.remove(key);
            if (channel) channel.postMessage({ name: entry.name, stamp });
            if (!persistAsked && navigator.storage && navigator.storage.persist) {
              // The first save asks the browser to keep the storage when it runs short.
              persistAsked = true;
              navigator.storage.persist().catch(() => {});
            }
            return stamp;
          } catch (e) {
            // The storage has answered: the write is not in it, and not to be finished.
            notes.remove(key);
            throw e;
          }
        }

        return {
          defaults,
          async records() {
            const all = await request(db.transaction(FILES, 'readonly').objectStore(FILES).getAll());
            return new Map(all.map((r) => [r.name, { bytes: r.bytes, stamp: r.stamp }]));
          },
          write(name, bytes, expected) {
            return change(name, bytes, expected);
          },
          remove(name, expected) {
            return change(name, null, expected);
          },
          watch(callback) {
            watchers.push(callback);
          },
          unfinished() {
            return notes.list(UNFINISHED).filter((entry) => !entry.damaged);
          },
          forget(entry) {
            notes.remove(entry.key);
          },
        };
      })();
      storePromise.catch(() => {
        storePromise = null;
      });
    }
    return storePromise;
  }

  // The PC speaker as a square wave (the oscillator's own, band-limited and peaking at full
  // scale before the gain). Browsers let a page make sound only after the player has
  // pressed a key or clicked, so `start` is called from those events. `makeContext` gives
  // another audio context (an offline one, to measure what the speaker makes). A live
  // context rests (the browser's audio thread with it) after a second of silence, and
  // while the program is paused.
  const QUIET_MS = 1000;
  function makeSpeaker(makeContext) {
    let context = null;
    let oscillator = null;
    let gain = null;
    let on = false;
    let paused = false;
    let frequency = 440;
    let quiet = 0;
    function audible() {
      return on && !paused && frequency < context.sampleRate / 2;
    }
    function apply() {
      if (!context) return;
      clearTimeout(quiet);
      // An offline context renders once, as it stands: it neither rests nor wakes.
      const live = !context.startRendering;
      if (audible()) {
        if (live && context.state === 'suspended') context.resume().catch(() => {});
        oscillator.frequency.setValueAtTime(frequency, context.currentTime);
      } else if (live) {
        quiet = setTimeout(() => {
          if (!audible() && context.state === 'running') context.suspend().catch(() => {});
        }, paused ? 0 : QUIET_MS);
      }
      // A glide of a few milliseconds, so that starts and stops do not click.
      gain.gain.setTargetAtTime(audible() ? SPEAKER_LEVEL : 0, context.currentTime, 0.002);
    }
    return {
      start() {
        if (!context) {
          const Context = window.AudioContext || window.webkitAudioContext;
          if (!makeContext && !Context) return;
          context = makeContext ? makeContext() : new Context();
          gain = context.createGain();
          gain.gain.value = 0;
          gain.connect(context.destination);
          oscillator = context.createOscillator();
          oscillator.type = 'square';
          oscillator.connect(gain);
          oscillator.start();
        }
        // A context the browser held back until now may start; silent, it rests again.
        if (!context.startRendering && context.state === 'suspended') {
          context.resume().catch(() => {});
        }
        apply();
      },
      set(isOn, hz) {
        on = isOn;
        if (isOn) frequency = hz;
        apply();
      },
      pause(isPaused) {
        paused = isPaused;
        apply();
      },
      get state() {
        return context ? context.state : 'none';
      },
      // Whether the player can hear it: it was started by a key or a click, as browsers
      // allow (resting through a silence does not count against it).
      get heard() {
        return context !== null;
      },
      get context() {
        return context;
      },
    };
  }

  // Runs a program to its end. options:
  //   program: 'orbiment' or 'cragsmith'
  //   args: its command line, e.g. ['--data', '/play'] (the data folder is /play)
  //   persist: its saves go to the browser's storage (default true)
  //   files: { path: text or bytes } written before the program starts
  //   collect: paths read back as text once it has ended
  //   canvas, speaker: where it shows and sounds
  //   started(module): called once it runs
  //   watching: the run plays a recording for the player to watch; the player's keys,
  //     buttons and pads go nowhere, and the page may hold it paused (orbWatchPaused)
  //   fullScreen(): switches the page between full screen and not (F11, Alt+Enter)
  //   paused(paused): the program has paused (the picture lost the keyboard), or goes on
  //   saved(name): the storage has a saved file
  //   refused(name, bytes, reason): a save the storage did not take
  // Resolves to { status, files: { path: text or null } }.
  async function run(options) {
    const data = await dataFiles();
    const store = options.persist !== false ? await openStore() : null;
    const records = store ? await store.records() : new Map();
    const factory = await loadProgram(options.program);
    // Each slot file's stamp (null for the default) as the folder holds it now, as the
    // program last read it, and at the start: a save is taken only over the version the
    // program read.
    const held = new Map();
    const read = new Map();
    const atStart = new Map();
    const slots = {};
    for (let slot = 1; slot <= SLOTS; ++slot) {
      const name = slotName(slot);
      const record = records.get(name);
      slots[name] = record ? record.bytes : data.defaults[name];
      held.set(name, record ? record.stamp : null);
    }
    for (const [name, record] of records) {
      if (!held.has(name)) {
        slots[name] = record.bytes;
        held.set(name, record.stamp);
      }
    }
    for (const [name, stamp] of held) atStart.set(name, stamp);
    // A file the program never read is taken over the version of the run's start.
    function expected(name) {
      return read.has(name) ? read.get(name) : (atStart.has(name) ? atStart.get(name) : null);
    }
    let storeRefusal = null;  // why the storage refused this run's last save
    return new Promise((resolve) => {
      let ended = false;
      const config = {
        arguments: options.args || ['--data', '/play'],
        canvas: options.canvas || null,
        speaker: options.speaker ? options.speaker.set : null,
        heard: options.speaker ? () => options.speaker.heard : null,
        locateFile,
        orbFullScreen: options.fullScreen || null,
        // A recorded game played for the player to watch: the player's input goes nowhere.
        orbWatching: !!options.watching,
        orbPausedChanged(paused) {
          if (options.speaker) options.speaker.pause(paused);
          if (options.paused) options.paused(paused);
        },
        orbFiles: { gamedata: data.gamedata, slots, extra: options.files || {} },
        orbOpened(name) {
          if (held.has(name)) read.set(name, held.get(name));
        },
        orbRefusedNow(name, bytes, leaving) {
          if (!store) return null;
          let why = null;
          if (held.has(name) && held.get(name) !== expected(name)) {
            // Another tab's save has reached this page since the program read the file.
            why = 'another tab changed ' + name + ' since this page loaded it';
          } else if (leaving) {
            // Leaving, a save the storage refused a moment ago is not waited for again:
            // the page asks the player instead.
            why = storeRefusal;
          }
          if (why && options.refused) options.refused(name, bytes, why);
          return why;
        },
        async orbKeep(name, bytes) {
          if (!store) return null;
          try {
            const stamp = await store.write(name, bytes, expected(name));
            held.set(name, stamp);
            read.set(name, stamp);
            storeRefusal = null;
            if (options.saved) options.saved(name);
            return null;
          } catch (e) {
            if (!e.conflict) storeRefusal = e.message;
            if (options.refused) options.refused(name, bytes, e.message);
            return e.message;
          }
        },
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        orbDone(status) {
          ended = true;
          const files = {};
          for (const path of options.collect || []) {
            try {
              files[path] = config.FS.readFile(path, { encoding: 'utf8' });
            } catch (e) {
              files[path] = null;
            }
          }
          resolve({ status, files });
        },
      };
      // Another tab's save reaches this program's folder, so its lists are current; the
      // version it read stays what it read.
      if (store) {
        store.watch(async (name) => {
          if (ended || !config.FS) return;
          const record = (await store.records()).get(name);
          const bytes = record ? record.bytes : data.defaults[name];
          if (!bytes || ended) return;
          try {
            config.FS.writeFile(config.orbFolder + '/' + name, bytes);
            held.set(name, record ? record.stamp : null);
          } catch (e) {
            console.warn('cannot refresh ' + name + ': ' + e);
          }
        });
      }
      factory(config);
      if (options.started) options.started(config);
    });
  }

  // The landscape check of the programs' own loader, compiled for the page: a sound file
  // gives null, a damaged one the reason.
  let checkPromise = null;
  function landscapeChecker() {
    if (!checkPromise) {
      checkPromise = (async () => {
        const factory = await loadScript('landscape-check', 'create_landscape_check');
        const module = await factory({ locateFile });
        return (bytes) => {
          const at = module._malloc(Math.max(bytes.length, 1));
          module.HEAPU8.set(bytes, at);
          const why = module.UTF8ToString(module._orb_check_landscape(at, bytes.length));
          module._free(at);
          return why === '' ? null : why;
        };
      })();
      checkPromise.catch(() => {
        checkPromise = null;
      });
    }
    return checkPromise;
  }

  // The one-line description at the start of a landscape file: a count word, then up to
  // 76 characters of code page 437 (shown here as plain ASCII).
  function description(bytes) {
    if (!bytes || bytes.length < 2) return '';
    const count = Math.min(bytes[0] | (bytes[1] << 8), DESCRIPTION_LENGTH, bytes.length - 2);
    let text = '';
    for (let i = 0; i < count; ++i) {
      const c = bytes[2 + i];
      text += c >= 0x20 && c < 0x7f ? String.fromCharCode(c) : ' ';
    }
    return text.trim();
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  return {
    VERSION, SLOTS, LANDSCAPE_BYTES, PROGRAMS, slotName, servedHint, dataFiles, makeSpeaker,
    run, openStore, landscapeChecker, description, download, sameBytes,
  };
})();
