// The page around the game: the command line from the address, the profile on IndexedDB, the
// first touch that may start sound, the full-screen button, the service worker, and the doors
// tests use (quillory.dump(), quillory.runScript(text), ?script=URL).
//
//   index.html?level=3&seed=7     → quillory --level 3 --seed 7
//   index.html?script=tap.txt     → the script (same origin) plays from the start page
//   index.html?log                → the game's log on the console
//   index.html?fixed-step         → each frame is 1/60 s of game time and of the clock, as in a
//                                   headless run
// A portal that wants the host path defines window.quilloryHost before this file runs.
'use strict';

(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const query = new URLSearchParams(location.search);
  let pageScript = null; // the text of ?script=, played from the game's first frame

  // The address's query as the game's options; the window is the canvas's size on screen.
  function commandLine() {
    const args = [];
    for (const [key, value] of query) {
      if (['script', 'window', 'profile', 'host', 'log', 'fixed-step'].includes(key)) continue;
      if (!/^[a-z][a-z-]*$/.test(key)) continue;
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    // 9:16 at the device's pixels, between the game's smallest and largest sizes.
    let size = query.get('window');
    if (!size || !/^\d+x\d+$/.test(size)) {
      const ratio = window.devicePixelRatio || 1;
      const cssHeight = Math.min(window.innerHeight, window.innerWidth * 16 / 9);
      const h = Math.max(800, Math.min(1280, Math.round(cssHeight * ratio / 16) * 16));
      size = Math.round(h * 9 / 16) + 'x' + h;
    }
    args.push('--window', size);
    return args;
  }

  // The profile: IndexedDB under /profile, read before the game starts, written after each save.
  // flushProfile() answers a promise that settles once what is in the file now is in IndexedDB.
  let flushing = null, again = null;
  function syncOut() {
    return new Promise(function (resolve) {
      Module.FS.syncfs(false, function (err) {
        if (err) console.warn('quillory: the profile could not be written to IndexedDB', err);
        resolve(!err);
      });
    });
  }
  function flushProfile() {
    if (!Module.FS || !Module.IDBFS) return Promise.resolve(false);
    if (!flushing) {
      flushing = syncOut().finally(function () { flushing = null; });
      return flushing;
    }
    // A sync is running: one more after it takes what has changed since.
    if (!again) again = flushing.then(function () { again = null; return flushProfile(); });
    return again;
  }

  function mountProfile() {
    const FS = Module.FS;
    FS.mkdir('/profile');
    FS.mount(Module.IDBFS, {}, '/profile');
    Module.addRunDependency('profile');
    FS.syncfs(true, function (err) {
      if (err) console.warn('quillory: the profile could not be read from IndexedDB', err);
      Module.removeRunDependency('profile');
    });
  }

  function fetchScript() {
    const url = new URL(query.get('script'), location.href);
    if (url.origin !== location.origin) {
      console.error('quillory: a script must come from this page\'s own server: ' + url);
      return;
    }
    Module.addRunDependency('script');
    fetch(url).then(function (r) {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.text();
    }).then(function (text) {
      pageScript = text;
    }).catch(function (e) {
      console.error('quillory: cannot fetch the script ' + url + ': ' + e.message);
    }).finally(function () {
      Module.removeRunDependency('script');
    });
  }

  // The game's frames: the browser calls the game once before each repaint. Each call is timed
  // (the game's own work in a frame: its update and its drawing calls, not the browser's painting),
  // and a test can hold the game after a given frame, look at it and put input in at that exact
  // frame (quillory.holdAt, quillory.resume).
  const frames = { count: 0, work: [], held: false, pending: [], left: 0, onHeld: null, inFrame: false };
  const kWorkSamples = 1200;
  const browserFrame = window.requestAnimationFrame.bind(window);
  const realNow = performance.now.bind(performance);
  // ?fixed-step: the game's clocks are the frames, as in a headless run (its waits and tweens on
  // real time too, so that the page shows what the native game shows at the same frame).
  if (query.has('fixed-step')) {
    const started = realNow();
    performance.now = function () { return started + frames.count * 1000 / 60; };
  }
  function runFrame(callback, time) {
    if (frames.held) {
      frames.pending.push(callback); // called again on resume()
      return;
    }
    const start = realNow();
    callback(time);
    const ms = realNow() - start;
    if (frames.work.length === kWorkSamples) frames.work.shift();
    frames.work.push(ms);
    ++frames.count;
    if (frames.left > 0 && --frames.left === 0) {
      frames.held = true;
      const done = frames.onHeld;
      frames.onHeld = null;
      frames.inFrame = true;
      try {
        if (done) done();
      } finally {
        frames.inFrame = false;
      }
    }
  }
  window.requestAnimationFrame = function (callback) {
    return browserFrame(function (time) { runFrame(callback, time); });
  };
  function resumeFrames() {
    frames.held = false;
    const waiting = frames.pending;
    frames.pending = [];
    for (const callback of waiting) window.requestAnimationFrame(callback);
  }
  function dumpObject() {
    return JSON.parse(Module.UTF8ToString(Module.ccall('quillory_dump', 'number', [], [])));
  }
  // Runs the game up to the end of its frame `target` (the dump's "frame") and holds it there.
  // With picture, the answer is {frame, picture}: the canvas as a PNG data address, taken as that
  // frame was drawn (a WebGL canvas's pixels are there only until the browser shows them).
  function holdAt(target, picture) {
    return new Promise(function (resolve, reject) {
      function step() {
        const now = dumpObject().frame;
        if (now > target) {
          reject(new Error('the game is at frame ' + now + ', past ' + target));
        } else if (now === target) {
          frames.held = true;
          if (!picture) resolve(now);
          else if (frames.inFrame) resolve({ frame: now, picture: canvas.toDataURL('image/png') });
          else reject(new Error('frame ' + target + ' is drawn already: no picture of it'));
        } else {
          // One call a frame; should one call not have advanced the game, the count is taken again.
          frames.left = target - now;
          frames.onHeld = step;
          if (frames.held) resumeFrames();
        }
      }
      step();
    });
  }
  function frameStats() {
    const sorted = frames.work.slice().sort(function (a, b) { return a - b; });
    const at = function (q) { return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0; };
    const sum = sorted.reduce(function (a, b) { return a + b; }, 0);
    return { frames: frames.count, samples: sorted.length, meanMs: sorted.length ? sum / sorted.length : 0,
             medianMs: at(0.5), p95Ms: at(0.95), maxMs: sorted.length ? sorted[sorted.length - 1] : 0 };
  }

  let ended = false; // the game has ended (its back key on the start page or in a level)
  let readyResolve;
  const ready = new Promise(function (resolve) { readyResolve = resolve; });

  window.Module = {
    canvas: canvas,
    arguments: commandLine(),
    preRun: [function () {
      if (query.has('log')) Module.ENV.QUILLORY_LOG = '1';
      if (query.has('fixed-step')) Module.ENV.QUILLORY_FIXED_STEP = '1';
      mountProfile();
      if (query.has('script')) fetchScript();
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      const m = /^(.*)\((\d+(?:\.\d+)?)\/(\d+)\)$/.exec(text || '');
      status.textContent = m ? 'Loading… ' + Math.round(100 * m[2] / m[3]) + ' %' : (text || '');
    },
    quilloryStarted: function () {
      if (pageScript !== null) window.quillory.runScript(pageScript);
      status.hidden = true;
      canvas.focus();
      readyResolve();
    },
    quilloryFlushProfile: flushProfile,
    quilloryEnded: function () {
      ended = true;
      status.hidden = false;
      status.textContent = 'The game has ended. Tap or press a key to play again.';
      // As a phone's game opened again: the page starts afresh at the start page. The press that
      // ended the game (and its repeats) is not taken as the wish to play again.
      const since = realNow();
      const again = function (e) {
        if (realNow() - since < 400 || e.repeat) return;
        location.reload();
      };
      window.addEventListener('pointerdown', again);
      window.addEventListener('keydown', again);
    },
    onAbort: function (what) {
      status.hidden = false;
      status.textContent = 'The game stopped: ' + what;
    },
  };

  // The doors of tests and portals.
  window.quillory = {
    ready: ready,
    // The dump as an object (the same JSON as quillory --dump).
    dump: dumpObject,
    // Plays a script (the --script language) from now; false when it does not parse.
    runScript: function (text) {
      return Module.ccall('quillory_run_script', 'number', ['string'], [text]) === 1;
    },
    // Saves the settings and writes them to IndexedDB; a promise of when they are there.
    save: function () { return saveAll(); },
    // The game's work per frame over the last frames (up to 1200) since the last reset, in ms:
    // {frames, samples, meanMs, medianMs, p95Ms, maxMs}; frames counts every frame since the start.
    frameStats: frameStats,
    resetFrameStats: function () { frames.work.length = 0; },
    // Runs the game to the end of frame N (the dump's "frame") and holds it; a promise of that
    // frame ({frame, picture} with holdAt(N, true): the canvas as drawn then, a PNG data address).
    // Input sent while it is held reaches the next frame. resume() lets it run again.
    holdAt: holdAt,
    resume: resumeFrames,
    // A message from the page's host (window.quilloryHost) to the game, e.g. a video's outcome.
    sendHostMessage: function (name, argument) {
      Module.ccall('quillory_host_message', null, ['string', 'string'], [String(name), String(argument ?? '')]);
    },
  };

  // Browsers let sound start only from a touch, a click or a key.
  function resumeSound() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['pointerdown', 'touchstart', 'keydown'])
    window.addEventListener(type, resumeSound, { capture: true, passive: true });

  // A closed or hidden tab keeps what the game has set: the store writes its file, IndexedDB gets it.
  function saveAll() {
    // Once the game has ended its store is closed (and was written as it closed).
    if (!Module.calledRun || ended) return Promise.resolve(false);
    Module.ccall('quillory_save', 'number', [], []);
    return flushProfile();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveAll();
  });
  window.addEventListener('pagehide', saveAll);

  // Escape is the game's back key, except in full screen: there it leaves full screen, as a
  // browser's own Escape does, and the level goes on. (Most browsers keep that Escape to
  // themselves; this is for those that pass it on.) The capture runs before the game's own
  // listener, which then never sees the press (SDL drops the release of a key it saw no press of).
  // A browser that leaves full screen on Escape and then passes the key on may do both in either
  // order: a press within a moment of leaving counts as the one that left.
  let leftFullscreenAt = -1e9;
  document.addEventListener('fullscreenchange', function () {
    if (!document.fullscreenElement) leftFullscreenAt = realNow();
  });
  window.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape') return;
    const inFullscreen = !!document.fullscreenElement;
    e.preventDefault(); // the game's key, not the browser's (which would stop loading the page)
    if (!inFullscreen && realNow() - leftFullscreenAt > 500) return;
    e.stopImmediatePropagation();
    if (inFullscreen) document.exitFullscreen().catch(function () {});
  }, { capture: true });

  // Full screen where the browser has it and the page is not already an installed app.
  const button = document.getElementById('fullscreen');
  const root = document.documentElement;
  const standalone = window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
  function showButton() {
    button.hidden = standalone || !root.requestFullscreen || !!document.fullscreenElement;
  }
  button.addEventListener('click', function () {
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
    }).catch(function () {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', showButton);
  showButton();

  // Offline after the first visit.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
                                       location.hostname === 'localhost')) {
    // Once the game runs: its files are then in the browser's cache, and the worker's copy of them
    // is a revalidation instead of a second download during the first visit.
    ready.then(function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('quillory: no offline copy: ' + e.message);
      });
    });
  }
})();
