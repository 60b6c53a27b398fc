// The site's own script, shared by its two pages: the data the programs find in their
// folder, the speaker, and the browser storage of the landscapes.
'use strict';

const ORB = (() => {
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

  async function fetchBytes(url) {
    const response = await fetch(url);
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
    }
    return dataPromise;
  }

  const loaded = {};
  function loadProgram(program) {
    if (!loaded[program]) {
      loaded[program] = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = program + '.js';
        script.onload = () => resolve(window[PROGRAMS[program].factory]);
        script.onerror = () => reject(new Error('cannot load ' + program + '.js'));
        document.head.appendChild(script);
      });
    }
    return loaded[program];
  }

  // The PC speaker as a square wave (the oscillator's own, band-limited and peaking at full
  // scale before the gain). Browsers let a page make sound only after the player has
  // pressed a key or clicked, so `start` is called from those events. `makeContext` gives
  // another audio context (an offline one, to measure what the speaker makes).
  function makeSpeaker(makeContext) {
    let context = null;
    let oscillator = null;
    let gain = null;
    let on = false;
    let frequency = 440;
    function apply() {
      if (!context) return;
      const now = context.currentTime;
      const audible = on && frequency < context.sampleRate / 2;
      if (audible) oscillator.frequency.setValueAtTime(frequency, now);
      // A glide of a few milliseconds, so that starts and stops do not click.
      gain.gain.setTargetAtTime(audible ? SPEAKER_LEVEL : 0, now, 0.002);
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
          apply();
        }
        if (context.state === 'suspended' && !context.startRendering) context.resume();
      },
      set(isOn, hz) {
        on = isOn;
        if (isOn) frequency = hz;
        apply();
      },
      get running() {
        return context !== null && context.state === 'running';
      },
      get context() {
        return context;
      },
    };
  }

  // Runs a program to its end. options:
  //   program: 'orbiment' or 'cragsmith'
  //   args: its command line, e.g. ['--data', '/play'] (the data folder is /play)
  //   persist: keep the data folder in the browser's storage (default true)
  //   files: { path: text or bytes } written before the program starts
  //   collect: paths read back as text once it has ended
  //   canvas, speaker: where it shows and sounds
  //   started(module): called once it runs
  // Resolves to { status, files: { path: text or null } }.
  async function run(options) {
    const data = await dataFiles();
    const factory = await loadProgram(options.program);
    return new Promise((resolve) => {
      const config = {
        arguments: options.args || ['--data', '/play'],
        canvas: options.canvas || null,
        speaker: options.speaker ? options.speaker.set : null,
        heard: options.speaker ? () => options.speaker.running : null,
        orbFiles: {
          persist: options.persist !== false,
          gamedata: data.gamedata,
          defaults: data.defaults,
          extra: options.files || {},
        },
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        orbDone(status) {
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
      factory(config);
      if (options.started) options.started(config);
    });
  }

  // The landscapes in the browser's storage, reached through a module of the editor
  // whose program is never started: its file system and storage are all that is used.
  async function openStore() {
    const data = await dataFiles();
    const factory = await loadProgram('cragsmith');
    const module = await factory({
      noInitialRun: true,
      orbFiles: { persist: true, gamedata: data.gamedata, defaults: data.defaults },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    const FS = module.FS;
    const folder = module.orbFolder;
    // The file of a slot in any case of its name, as the programs find it.
    function fileOf(slot) {
      const wanted = slotName(slot);
      const names = FS.readdir(folder).filter((name) => name.toLowerCase() === wanted).sort();
      return names.length ? folder + '/' + names[0] : null;
    }
    function sync() {
      return new Promise((resolve, reject) =>
        module.orbSync((err) => (err ? reject(err) : resolve())));
    }
    return {
      read(slot) {
        const path = fileOf(slot);
        return path ? FS.readFile(path) : null;
      },
      async write(slot, bytes) {
        const path = fileOf(slot);
        if (path) FS.unlink(path);
        FS.writeFile(folder + '/' + slotName(slot), bytes);
        await sync();
      },
      async restore(slot) {
        await this.write(slot, data.defaults[slotName(slot)]);
      },
      isDefault(slot) {
        const bytes = this.read(slot);
        const original = data.defaults[slotName(slot)];
        return !!bytes && bytes.length === original.length && bytes.every((b, i) => b === original[i]);
      },
    };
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
    SLOTS, LANDSCAPE_BYTES, PROGRAMS, slotName, dataFiles, makeSpeaker, run, openStore,
    description, download,
  };
})();
