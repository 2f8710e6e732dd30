// The page around the game (twistrel.js / twistrel.wasm): the command line from the address,
// the saved progress in the browser's storage, the lifecycle, the browser's back action, the
// soft keyboard, sound unlocked by the first touch, the service worker, and the result of a run
// (window.twistrelResult). The engine's side is platform/app/BrowserHost.h.
'use strict';
(() => {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const statusBox = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const input = document.getElementById('keyboard');

  // What a run tells the page, for a person (the status line) and for tests and benchmarks.
  const result = {
    done: false,        // the run ended (a script finished, a frame count was reached, a quit)
    exitCode: null,     // as the desktop executable's: 0 ok, 1 failed, 2 bad input
    message: '',        // the run's last "twistrel: ..." line (a script's failure)
    messages: [],       // every such line (a replay's verdict among them), kept when the log is full
    report: null,       // the --report summary (frame times, the match's state and stateHash)
    firstFrameMs: null, // from the start of the page's load to the end of the first frame
    storageSyncs: 0,    // copies of the data directory made to the browser's storage
    storageBusy: false, // a copy is under way
    storageWriter: true, // this tab keeps the progress (false: another tab of the game does)
    audio: 'none',      // the audio context's state: suspended until the first touch unlocks it
    log: [],
    error: null,        // why the page could not start the game
  };
  window.twistrelResult = result;

  const say = (text) => {
    statusText.textContent = text;
    statusBox.classList.toggle('shown', !!text);
  };
  // A line over the game for a few seconds.
  const notice = (text) => {
    const box = document.getElementById('notice');
    box.textContent = text;
    box.classList.add('shown');
    setTimeout(() => box.classList.remove('shown'), 8000);
  };
  const fail = (why) => {
    result.error = why;
    result.done = true;
    say(why);
  };

  // ---- the command line -----------------------------------------------------------------------
  // ?seed=N&mode=KIND&autopilot&frames=N&headless&promo-url=URL ... become the game's options;
  // ?script=NAME plays scripts/NAME (a file of the site), and such a run writes its report;
  // ?replay=NAME plays the recorded session scripts/NAME back, from the recorded preferences in a
  // folder of its own: the saved progress is neither read nor written.
  const valued = ['seed', 'mode', 'frames', 'promo-url', 'image-server', 'share-server', 'quality', 'draw-path',
                  'ads', 'scene'];
  const switches = ['autopilot', 'headless', 'realtime'];
  const scriptName = params.get('script');
  const replayName = params.get('replay');
  for (const name of [scriptName, replayName]) {
    if (name !== null && !/^[A-Za-z0-9][A-Za-z0-9_.-]{0,63}$/.test(name)) {
      fail('A script or recording name may hold only letters, digits, ".", "_" and "-".');
      return;
    }
  }
  const keepsProgress = replayName === null;
  const args = keepsProgress ? ['--data-dir', '/data'] : [];
  for (const name of valued) if (params.has(name)) args.push('--' + name, params.get(name));
  for (const name of switches) if (params.has(name)) args.push('--' + name);
  const reported = scriptName !== null || params.has('frames') || params.has('report');
  if (reported) args.push('--report', '/run/report.json');
  if (scriptName !== null) args.push('--script', '/run/' + scriptName);
  if (replayName !== null) args.push('--replay', '/run/' + replayName);

  // ---- saved progress ---------------------------------------------------------------------------
  // The data directory is an in-memory file system (IDBFS) kept in IndexedDB: read in before the
  // game starts, and written back after every change the store commits and when the page hides.
  // Writing back is one IndexedDB transaction issued at once, within the frame that committed,
  // with every file of the directory (they are a few kilobytes): IDBFS's own syncfs first reads
  // what the database holds, a round trip of its own, and a tab closed meanwhile loses the change.
  // The index SQLite rebuilds on open (-shm) and the lock file are not kept.
  const kDataDir = '/data', kFileStore = 'FILE_DATA';
  let database = null;          // IDBFS's connection, once the saved files are read in
  const kept = new Set();       // paths the database holds
  let pending = 0;              // transactions not yet complete
  const idleWaiters = [];
  const worthKeeping = (p) => !p.endsWith('-shm') && !p.endsWith('.lock');
  const localFiles = (all = false) => {
    const found = new Map(), todo = [kDataDir];
    while (todo.length) {
      const dir = todo.pop();
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name, st = FS.stat(p);
        if (FS.isDir(st.mode)) todo.push(p);
        if (FS.isDir(st.mode) || (FS.isFile(st.mode) && (all || worthKeeping(p)))) found.set(p, st);
      }
    }
    return found;
  };
  // One tab writes the saved progress, as one running copy of the game writes its file on the
  // desktop: a second tab plays from what was saved, and keeps its changes to itself, so that a
  // tab left open with older progress never writes it over newer.
  let writer = true;
  const syncStorage = () => {
    if (!database || !writer) return;
    let tx;
    try {
      tx = database.transaction([kFileStore], 'readwrite');
      const store = tx.objectStore(kFileStore);
      const files = localFiles();
      for (const [p, st] of files) {
        const entry = { timestamp: st.mtime, mode: st.mode };
        if (FS.isFile(st.mode)) entry.contents = FS.readFile(p);
        store.put(entry, p);
        kept.add(p);
      }
      for (const p of [...kept]) {
        if (files.has(p)) continue;
        store.delete(p);
        kept.delete(p);
      }
      if (tx.commit) tx.commit();  // nothing more comes: the browser may write it now
    } catch (e) {
      console.warn('storage: saving failed', e);
      return;
    }
    pending++;
    result.storageBusy = true;
    const done = (ok) => () => {
      if (ok) result.storageSyncs++;
      else console.warn('storage: saving failed', tx.error);
      if (--pending === 0) {
        result.storageBusy = false;
        while (idleWaiters.length) idleWaiters.shift()();
      }
    };
    tx.oncomplete = done(true);
    tx.onerror = tx.onabort = done(false);
  };
  // Resolves once every copy asked for is in the database.
  window.twistrelStorageIdle = () => new Promise((resolve) => {
    if (pending === 0) resolve();
    else idleWaiters.push(resolve);
  });

  function takeWriterLock() {
    if (!navigator.locks || !navigator.locks.request) return;  // no way to tell: this tab writes
    addRunDependency('writer');
    navigator.locks.request('twistrel-progress', { ifAvailable: true }, (lock) => {
      writer = !!lock;
      result.storageWriter = writer;
      if (!writer) notice('Twistrel is open in another tab: what you do here is not saved.');
      removeRunDependency('writer');
      if (lock) return new Promise(() => {});  // held as long as the page lives
      return undefined;
    }).catch(() => removeRunDependency('writer'));
  }

  function mountStorage() {
    FS.mkdir('/run');
    if (!keepsProgress) return;
    takeWriterLock();
    FS.mkdir(kDataDir);
    FS.mount(IDBFS, {}, kDataDir);
    addRunDependency('storage');
    FS.syncfs(true, (err) => {
      if (err) console.warn('storage: the saved progress could not be read', err);
      database = IDBFS.dbs[kDataDir] || null;
      // All it read in is in the database; what is not worth keeping goes at the first save.
      if (database) for (const p of localFiles(true).keys()) kept.add(p);
      removeRunDependency('storage');
    });
    // Asks the browser not to clear the game's storage when space runs low.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  }

  // The script or recording a run plays, from the site's scripts/ into /run before it starts.
  function fetchRunFiles() {
    for (const name of [scriptName, replayName]) {
      if (name === null) continue;
      addRunDependency('file ' + name);
      fetch('scripts/' + encodeURIComponent(name), { cache: 'no-store' })
        .then((r) => {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        })
        .then((bytes) => {
          FS.writeFile('/run/' + name, new Uint8Array(bytes));
          removeRunDependency('file ' + name);
        })
        .catch((e) => fail('No file ' + name + ' (' + e.message + ')'));
    }
  }

  // ---- the end of a run -------------------------------------------------------------------------
  function runEnded(code) {
    result.exitCode = code;
    if (reported) {
      try {
        result.report = JSON.parse(FS.readFile('/run/report.json', { encoding: 'utf8' }));
      } catch (e) {
        result.log.push('page: no report (' + e.message + ')');
      }
    }
    syncStorage();
    result.done = true;
    say(code === 0 ? 'Finished.' : 'Stopped: ' + (result.message || 'exit code ' + code));
  }

  // ---- the soft keyboard ----------------------------------------------------------------------
  // A focused text field of the game focuses the hidden input, which brings up a phone's
  // keyboard; what is typed there goes to the game as text, Backspace and Enter as keys. The
  // input keeps one space so that a Backspace in an empty field still arrives as an edit.
  const kBackspace = 42, kReturn = 40, kEscape = 41;  // SDL scancodes
  let composing = false;
  const resetInput = () => {
    input.value = ' ';
    input.setSelectionRange(1, 1);
  };
  function keyboard(active, x, y, w, h) {
    if (!active) {
      if (document.activeElement === input) input.blur();
      return;
    }
    const r = canvas.getBoundingClientRect();
    const sx = r.width / (canvas.width || 1), sy = r.height / (canvas.height || 1);
    input.style.left = r.left + x * sx + 'px';
    input.style.top = r.top + (y + h) * sy + 'px';
    input.style.width = Math.max(1, w * sx) + 'px';
    resetInput();
    input.focus({ preventScroll: true });
  }
  const sendText = (text) => {
    if (text && ready) Module.ccall('twistrel_type_text', null, ['string'], [text]);
  };
  const sendKey = (scancode) => {
    if (ready) Module._twistrel_type_key(scancode);
  };
  input.addEventListener('compositionstart', () => { composing = true; });
  input.addEventListener('compositionend', () => {
    composing = false;
    sendText(input.value.slice(1));
    resetInput();
  });
  input.addEventListener('input', () => {
    if (composing) return;
    if (input.value === '') sendKey(kBackspace);
    else sendText(input.value.slice(1));
    resetInput();
  });
  for (const type of ['keydown', 'keyup', 'keypress']) {
    input.addEventListener(type, (e) => {
      e.stopPropagation();  // the input owns the keyboard while it has focus, not SDL's handlers
      if (type !== 'keydown' || composing) return;
      const key = { Backspace: kBackspace, Enter: kReturn, Escape: kEscape }[e.key];
      if (key === undefined) return;
      e.preventDefault();
      if (key === kBackspace && input.value !== ' ') return;  // the input event deletes it
      sendKey(key);
    });
  }

  // ---- touch, back, lifecycle, sound ------------------------------------------------------------
  let ready = false;  // the game's main loop runs
  // No scroll, pinch zoom, double-tap zoom or pull-to-refresh anywhere on the page.
  const stop = (e) => { if (e.target !== input) e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop, { passive: false });

  // The browser's back action is the game's back key: a history entry of our own is always on
  // top, so going back stays on the page and the game closes its topmost popup instead.
  const trapBack = () => history.pushState({ twistrel: 'game' }, '', location.href);
  history.replaceState({ twistrel: 'base' }, '', location.href);
  trapBack();
  window.addEventListener('popstate', () => {
    trapBack();
    if (ready) Module._twistrel_back();
  });

  // Browsers keep sound off until the player touches the page; the first touch, click or key
  // starts the game's audio. Hiding the page silences it at once.
  let unlocked = false;
  const audioContext = () => (Module.SDL2 && Module.SDL2.audioContext) || null;
  const noteAudio = () => {
    const ctx = audioContext();
    result.audio = ctx ? ctx.state : 'none';
  };
  const unlock = () => {
    unlocked = true;
    const ctx = audioContext();
    if (ctx && ctx.state !== 'running') ctx.resume().then(noteAudio, noteAudio);
    noteAudio();
    if (history.state && history.state.twistrel !== 'game') trapBack();
  };
  for (const type of ['touchend', 'pointerup', 'keydown'])
    document.addEventListener(type, unlock, { capture: true, passive: true });

  // Hidden is the app going to the background: the game flushes its store and pauses, the sound
  // stops, and the saved progress is copied out; shown again, it resumes.
  const setHidden = (hidden) => {
    if (ready) Module._twistrel_page_visibility(hidden ? 1 : 0);
    const ctx = audioContext();
    if (ctx) {
      if (hidden) ctx.suspend().catch(() => {});
      else if (unlocked) ctx.resume().catch(() => {});
    }
    if (hidden) syncStorage();
  };
  document.addEventListener('visibilitychange', () => setHidden(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => setHidden(true));
  window.addEventListener('pageshow', (e) => { if (e.persisted) setHidden(false); });

  // An installed app in full screen holds landscape itself; a browser tab asks in portrait.
  const lockLandscape = () => {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
  };
  if (matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches) lockLandscape();

  // ---- probes for tests: where a finger would go, whether a script condition holds ------------
  const toPage = (x, y) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.left + x * r.width / canvas.width, y: r.top + y * r.height / canvas.height };
  };
  window.twistrelProbe = {
    // {holds, seen}: whether a script condition holds now, and what is there when it does not
    // ("\"230\"" for `text coinsTxt 0`); holds is null for a line that is no condition.
    check: (condition) => {
      if (!ready) return { holds: false, seen: 'not started' };
      const room = 512, seen = Module._malloc(room);
      const r = Module.ccall('twistrel_probe_check', 'number', ['string', 'number', 'number'], [condition, seen, room]);
      const text = UTF8ToString(seen);
      Module._free(seen);
      return { holds: r === 1 ? true : r === 0 ? false : null, seen: r === 1 ? '' : text };
    },
    // Where a tap on NAME lands: {x, y}, or {why} when it cannot be tapped (yet).
    aim: (name, last) => {
      if (!ready) return { why: 'not started' };
      const at = Module._malloc(8), room = 256, why = Module._malloc(room);
      const found = Module.ccall('twistrel_probe_aim', 'number', ['string', 'number', 'number', 'number', 'number'],
                                 [name, last ? 1 : 0, at, why, room]);
      const x = HEAPF32[at >> 2], y = HEAPF32[(at >> 2) + 1], reason = UTF8ToString(why);
      Module._free(at);
      Module._free(why);
      if (found === 1) return toPage(x, y);
      return { why: found < 0 ? 'no object named ' + name : reason || name + ' not there yet' };
    },
    // The centre of the one visible widget NAME, tappable or not.
    where: (name) => {
      if (!ready) return null;
      const at = Module._malloc(8);
      const found = Module.ccall('twistrel_probe_where', 'number', ['string', 'number'], [name, at]);
      const x = HEAPF32[at >> 2], y = HEAPF32[(at >> 2) + 1];
      Module._free(at);
      return found === 1 ? toPage(x, y) : null;
    },
    joystick: (x, z) => {
      if (!ready) return null;
      const at = Module._malloc(16);
      const found = Module._twistrel_probe_joystick(x, z, at);
      const v = HEAPF32.slice(at >> 2, (at >> 2) + 4);
      Module._free(at);
      return found === 1 ? { press: toPage(v[0], v[1]), hold: toPage(v[2], v[3]) } : null;
    },
    // Where the autopilot would steer now, leaving the controls alone: {x, z, sprint} or null.
    advice: () => {
      if (!ready) return null;
      const at = Module._malloc(12);
      const found = Module._twistrel_probe_advice(at);
      const v = HEAPF32.slice(at >> 2, (at >> 2) + 3);
      Module._free(at);
      return found === 1 ? { x: v[0], z: v[1], sprint: v[2] > 0.5 } : null;
    },
  };

  // ---- the module -------------------------------------------------------------------------------
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountStorage, fetchRunFiles],
    print: (line) => console.log(line),
    printErr: (line) => {
      console.warn(line);
      if (result.log.length < 2000) result.log.push(line);
      if (line.startsWith('twistrel: ')) {
        result.message = line.slice('twistrel: '.length);
        if (result.messages.length < 200) result.messages.push(line);
      }
    },
    onRuntimeInitialized: () => {
      ready = true;
      if (params.has('headless')) say('Running without drawing…');
    },
    // The program ended without a frame (a command line it refused, a start-up failure).
    onExit: (code) => {
      if (!result.done) runEnded(code);
    },
    onAbort: (what) => {
      result.exitCode = 1;
      fail('The game stopped: ' + what);
    },
    setStatus: (text) => {
      if (!ready && text) say(text.replace(/\(\d+\/\d+\)/, '').trim() || 'Loading Twistrel…');
    },
    twistrelPage: {
      syncStorage: syncStorage,
      runEnded: runEnded,
      keyboard: keyboard,
      firstFrame: () => {
        result.firstFrameMs = performance.now();
        if (!params.has('headless')) say('');
        noteAudio();
      },
    },
  };

  // ---- installable and offline --------------------------------------------------------------
  if ('serviceWorker' in navigator && !params.has('no-offline')) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline copy not installed:', e));
    });
  }
})();
