// The web build in a real browser: headless Chromium, driven through puppeteer-core.
//
//   node browser-test.mjs URL OUT_DIR NATIVE_GAME [SENT_LOG]
//
// URL is the page as web/serve.py serves it, NATIVE_GAME the desktop build of the same sources
// (build/release/app/quillory), SENT_LOG the server's --sent file (what each answer transferred).
// scripts/web-test builds, serves and runs it. The checks, in order:
//   - the start page from nothing: its time and the bytes transferred before it and in all;
//   - level 1 (seed 1, a fixed step a frame) won by touches at the frames where the native game
//     takes the shots of win-level-1.txt; at one frame the canvas is compared with the native
//     game's --screenshot of that frame (native.png, browser.png, diff.png in OUT_DIR), and the
//     score and the end with the native game's dump;
//   - Escape in a level opens the window it opens in the desktop game, and the page keeps the key
//     from the browser; in full screen Escape leaves full screen;
//   - a reload keeps the won level (IndexedDB), and so does an offline reload (the service worker);
//   - the game's own work per frame while aiming on level 1;
//   - a page whose window.quilloryHost reports the install attribution "1" wins level 1 and shows
//     the money window with the amount the native game credits against a scripted host.
// Every wait is bounded and says what it waited for. One line per check, the figures as JSON at
// the end; exits 1 at the first failure.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const [urlArg, outArg, nativeArg, sentArg] = process.argv.slice(2);
if (!urlArg || !outArg || !nativeArg) {
  console.error('usage: node browser-test.mjs URL OUT_DIR NATIVE_GAME [SENT_LOG]');
  process.exit(2);
}
const base = new URL(urlArg);
const out = outArg;
const native = nativeArg;
fs.mkdirSync(out, { recursive: true });
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const winScript = path.join(here, 'win-level-1.txt');
const figures = {};
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-browser-'));

// The moment whose frames are compared: the first shot has landed and its score labels are gone,
// the second is not shot yet (falling balls may reach the pots a frame apart in the two builds,
// their labels then live on at other frames).
const kCompareFrame = 203;
// A frame where one such label still shows: it must not pass for the one above.
const kLabelFrame = 180;
// The money window: the level's end counts up its score, then credits the win (about 15 s).
const kMoneyFrame = 960;

class CheckFailed extends Error {}
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) throw new CheckFailed(what);
}

// A bounded wait on the page; the message says what did not come.
async function waitFor(page, what, fn, arg, seconds = 30) {
  try {
    await page.waitForFunction(fn, { timeout: seconds * 1000, polling: 100 }, arg);
  } catch (e) {
    throw new Error(`waited ${seconds} s for ${what}: ${e.message.split('\n')[0]}`);
  }
}

// --- the native game ------------------------------------------------------------------------

function runNative(args, what) {
  try {
    return execFileSync(native, ['--headless', ...args], { timeout: 120000, stdio: ['ignore', 'pipe', 'pipe'],
                                                           env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  } catch (e) {
    throw new Error(`the native game (${what}) failed: ${e.stderr || e.message}`);
  }
}

const level1 = ['--level', '1', '--seed', '1', '--window', '720x1280'];

// The frame each event of a script reaches in the native game: a recording names them.
function nativeEventFrames(script, hostFile) {
  const rec = path.join(scratch, 'events.rec');
  runNative([...level1, '--script', script, '--seconds', '12', '--record', rec,
             ...(hostFile ? ['--host', hostFile] : [])], 'recording the script');
  const events = [];
  let frame = 0;
  for (const line of fs.readFileSync(rec, 'utf8').split('\n')) {
    const w = line.trim().split(/\s+/);
    if (w[0] === 'frame') frame = Number(w[1]);
    else if (w[0] === 'repeat') frame += Number(w[1]);
    else if (w[0] === 'at' && ['down', 'move', 'up'].includes(w[2]))
      events.push({ frame, kind: w[2], x: Number(w[3]), y: Number(w[4]) });
  }
  if (events.length === 0) throw new Error('the native recording of the script has no pointer events');
  return events;
}

function nativeDump(frames, extra, png) {
  const file = path.join(scratch, `native-${frames}.json`);
  runNative([...level1, '--script', winScript, '--frames', String(frames), '--dump', file,
             ...(png ? ['--screenshot', png] : []), ...extra], `frame ${frames}`);
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

// --- the page -------------------------------------------------------------------------------

async function open(page, query) {
  const url = new URL('index.html' + (query || ''), base).href;
  const start = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  // The game's own readiness: its first frame is running (fonts and data may come later).
  await waitFor(page, 'the game to load', () => window.quillory && window.Module && Module.calledRun, null, 90);
  const started = await page.evaluate(() => Promise.race([
    window.quillory.ready.then(() => true),
    new Promise((resolve) => setTimeout(() => resolve(false), 30000)),
  ]));
  if (!started) throw new Error(`the game did not start within 30 s of loading (${url})`);
  await waitFor(page, 'the first frame', () => quillory.frameStats().frames > 0, null, 30);
  return Date.now() - start;
}

const dump = (page) => page.evaluate(() => window.quillory.dump());

async function holdAt(page, frame) {
  const at = await page.evaluate((f) => Promise.race([
    quillory.holdAt(f),
    new Promise((resolve, reject) => setTimeout(() => reject(new Error('no frame for 30 s')), 30000)),
  ]), frame);
  if (at !== frame) throw new Error(`held at frame ${at}, not ${frame}`);
}

// Touches at the frames the native game took the same events in: the game is held before each
// event's frame, the touch goes in, and that frame reads it.
async function playByTouch(page, events) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  for (const e of events) {
    await holdAt(page, e.frame - 1);
    const x = rect.left + (e.x * rect.width) / 720;
    const y = rect.top + (e.y * rect.height) / 1280;
    if (e.kind === 'down') await page.touchscreen.touchStart(x, y);
    else if (e.kind === 'move') await page.touchscreen.touchMove(x, y);
    else await page.touchscreen.touchEnd();
  }
}

// Runs to the end of that frame, holds the game there and saves the canvas as it was drawn.
async function holdAndPicture(page, frame, file) {
  const r = await page.evaluate((f) => Promise.race([
    quillory.holdAt(f, true),
    new Promise((resolve, reject) => setTimeout(() => reject(new Error('no frame for 30 s')), 30000)),
  ]), frame);
  if (r.frame !== frame) throw new Error(`held at frame ${r.frame}, not ${frame}`);
  fs.writeFileSync(file, Buffer.from(r.picture.split(',')[1], 'base64'));
}

// --- comparing two frames -------------------------------------------------------------------

// Both pictures are decoded and compared in a page of their own. Per pixel the largest difference
// of its three channels (0 to 255); the figures: the mean over the frame, the share of pixels off
// by more than 64, and the worst mean of a 24 × 24 tile (a missing ball or line of text is one
// such tile far off; glyph edges or a filter's rounding spread a few levels over many).
async function compareFrames(browser, fileA, fileB, diffFile) {
  const page = await browser.newPage();
  try {
    const a = fs.readFileSync(fileA).toString('base64');
    const b = fs.readFileSync(fileB).toString('base64');
    const r = await page.evaluate(async (a, b) => {
      const load = (data) => new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => reject(new Error('a frame does not decode'));
        img.src = 'data:image/png;base64,' + data;
      });
      const [ia, ib] = [await load(a), await load(b)];
      if (ia.width !== ib.width || ia.height !== ib.height)
        return { error: `the sizes differ: ${ia.width}x${ia.height} and ${ib.width}x${ib.height}` };
      const w = ia.width, h = ia.height;
      const pixels = (img) => {
        const c = new OffscreenCanvas(w, h);
        const g = c.getContext('2d');
        g.fillStyle = '#000';
        g.fillRect(0, 0, w, h);
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, w, h).data;
      };
      const pa = pixels(ia), pb = pixels(ib);
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      const g = canvas.getContext('2d');
      const diff = g.createImageData(w, h);
      const T = 24;
      const tiles = new Float64Array(Math.ceil(w / T) * Math.ceil(h / T));
      let sum = 0, far = 0;
      for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
          const i = 4 * (y * w + x);
          const d = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
          sum += d;
          if (d > 64) ++far;
          tiles[Math.floor(y / T) * Math.ceil(w / T) + Math.floor(x / T)] += d;
          // The diff: the frame in grey, faint, with what differs in red.
          const grey = (pa[i] + pa[i + 1] + pa[i + 2]) / 12;
          diff.data[i] = Math.min(255, grey + d * 4);
          diff.data[i + 1] = grey;
          diff.data[i + 2] = grey;
          diff.data[i + 3] = 255;
        }
      }
      g.putImageData(diff, 0, 0);
      let worst = 0, worstAt = 0;
      tiles.forEach((t, k) => { if (t > worst) { worst = t; worstAt = k; } });
      const cols = Math.ceil(w / T);
      return {
        mean: sum / (w * h), farShare: far / (w * h), worstTile: worst / (T * T),
        worstTileAt: [(worstAt % cols) * T, Math.floor(worstAt / cols) * T],
        diff: canvas.toDataURL('image/png').split(',')[1],
      };
    }, a, b);
    if (r.error) throw new Error(r.error);
    if (diffFile) fs.writeFileSync(diffFile, Buffer.from(r.diff, 'base64'));
    delete r.diff;
    r.mean = +r.mean.toFixed(3);
    r.farShare = +r.farShare.toFixed(5);
    r.worstTile = +r.worstTile.toFixed(2);
    return r;
  } finally {
    await page.close();
  }
}

// Font rasterisation and texture filtering may differ by some levels at edges; a wrong layout,
// a missing ball or text moves the worst tile by far more (see the counter-check below).
const kTolerance = { mean: 2, farShare: 0.004, worstTile: 20 };
const within = (r) => r.mean <= kTolerance.mean && r.farShare <= kTolerance.farShare &&
                      r.worstTile <= kTolerance.worstTile;
const describe = (r) => `mean ${r.mean}, ${(100 * r.farShare).toFixed(2)} % far off, ` +
                        `worst tile ${r.worstTile} at ${r.worstTileAt.join(',')}`;

// --- the bytes sent -------------------------------------------------------------------------

// What the server has sent so far; pageOnly counts each file once and leaves out what only the
// service worker asks for, so that its copy, which starts as the game does, is not counted.
function sentBytes(pageOnly) {
  if (!sentArg || !fs.existsSync(sentArg)) return null;
  const seen = new Set();
  let n = 0;
  for (const line of fs.readFileSync(sentArg, 'utf8').split('\n').filter(Boolean)) {
    const [bytes, file] = line.split(' ');
    if (pageOnly && (seen.has(file) || file === '/' || file === '/sw.js' || file.startsWith('/icon-'))) continue;
    seen.add(file);
    n += Number(bytes || 0);
  }
  return n;
}

// --- the run --------------------------------------------------------------------------------

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  protocolTimeout: 120000,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
         '--disable-backgrounding-occluded-windows'],
  userDataDir: path.join(scratch, 'profile'),
});
// Nothing waits for ever: the whole run has a bound too.
const watchdog = setTimeout(() => {
  console.log('FAIL the browser test did not end within 10 minutes');
  browser.process()?.kill('SIGKILL');
  process.exit(1);
}, 600000);
let failed = false;
const phone = { width: 450, height: 800, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
const tall = { width: 720, height: 1280, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => { if (process.env.QUILLORY_TEST_CONSOLE) console.log('page: ' + m.text()); });
  page.on('pageerror', (e) => { errors.push(e.message); console.log('page error: ' + e.message); });
  await page.setViewport(phone);

  // The start page, from nothing.
  const sent0 = sentBytes() ?? 0;
  figures.startPageMs = await open(page, '');
  await waitFor(page, 'the start page', () => quillory.dump().scene === 'menu', null, 30);
  const sentStart = sentBytes(true);
  let d = await dump(page);
  check(d.scene === 'menu' && d.app.window === null && d.app.maxLevel === 0,
        `the start page shows (${figures.startPageMs} ms, window ${d.app.window}, maxLevel ${d.app.maxLevel})`);
  await page.screenshot({ path: path.join(out, 'start.png') });

  // The whole first visit: the page, the game and the service worker's copy of it.
  // The worker's list of files (sw.js names them all: the page's, the program, its data and every
  // script's faces) must all be in its copy.
  const kept = await page.evaluate(async () => {
    const text = await (await fetch('sw.js')).text();
    const names = [];
    for (const m of text.matchAll(/const (?:FILES|LATER) = \[([^\]]*)\]/g))
      for (const q of m[1].matchAll(/'([^']+)'/g)) names.push(q[1]);
    return names;
  });
  check(kept.includes('quillory.wasm') && kept.includes('quillory.data'),
        `the service worker keeps ${kept.length} files`);
  await waitFor(page, "the service worker's copy of every file", async (names) => {
    const ready = await navigator.serviceWorker.getRegistration();
    const name = (await caches.keys()).find((k) => k.startsWith('quillory-'));
    if (!ready || !ready.active || !name) return false;
    const cache = await caches.open(name);
    for (const f of names) if (!(await cache.match(f))) return false;
    return true;
  }, kept, 90);
  if (sentStart !== null) {
    figures.beforeStartPageKiB = Math.round((sentStart - sent0) / 1024);
    figures.firstVisitKiB = Math.round((sentBytes() - sent0) / 1024);
    // At most 6 MiB before the start page, 12 MiB with the offline copy of everything.
    check(figures.beforeStartPageKiB > 0 && figures.beforeStartPageKiB <= 6 * 1024 &&
          figures.firstVisitKiB >= figures.beforeStartPageKiB && figures.firstVisitKiB <= 12 * 1024,
          `transfers: ${figures.beforeStartPageKiB} KiB before the start page (at most 6 MiB), ` +
          `${figures.firstVisitKiB} KiB in all with the offline copy (at most 12 MiB), compressed`);
  }

  // Level 1, by touch, frame for frame as the native game plays the script.
  const events = nativeEventFrames(winScript);
  await page.setViewport(tall);
  await open(page, '?level=1&seed=1&window=720x1280&fixed-step');
  await page.addStyleTag({ content: '#fullscreen { display: none !important; }' });
  await playByTouch(page, events.filter((e) => e.frame <= kCompareFrame));
  const browserPng = path.join(out, 'browser.png');
  const nativePng = path.join(out, 'native.png');
  await holdAndPicture(page, kCompareFrame, browserPng);
  d = await dump(page);
  const n = nativeDump(kCompareFrame, [], nativePng);
  check(d.frame === n.frame && d.game.score === n.game.score && d.game.status === n.game.status,
        `frame ${d.frame}: the page's game is the native one's (score ${d.game.score} / ${n.game.score}, ` +
        `${d.game.status} / ${n.game.status})`);
  const same = await compareFrames(browser, nativePng, browserPng, path.join(out, 'diff.png'));
  figures.frameDiff = same;
  check(within(same), `the canvas matches the native frame ${kCompareFrame} (${describe(same)})`);
  // The counter-check: the same field with one score label more must not pass for this frame.
  const labelPng = path.join(out, 'native-label.png');
  nativeDump(kLabelFrame, [], labelPng);
  const other = await compareFrames(browser, labelPng, browserPng, path.join(out, 'diff-label.png'));
  figures.labelFrameDiff = other;
  check(!within(other), `the frame with a score label more does not pass (${describe(other)})`);

  await playByTouch(page, events.filter((e) => e.frame > kCompareFrame));
  await holdAndPicture(page, kMoneyFrame, path.join(out, 'level-1-won.png'));
  d = await dump(page);
  const nEnd = nativeDump(kMoneyFrame, []);
  check(d.game.status === 'Win' && d.game.score === nEnd.game.score && d.app.maxLevel === 1 &&
        d.app.window === nEnd.app.window && d.app.reward === nEnd.app.reward,
        `level 1 won by touch (score ${d.game.score}, window ${d.app.window}, gold ${d.app.reward}; ` +
        `native: ${nEnd.game.score}, ${nEnd.app.window}, ${nEnd.app.reward})`);
  check(d.host && d.host.kind === 'none' && d.host.calls.length === 0, 'no host: the journal is empty');
  // A reload right after a win: the page's pagehide saves, and here that is awaited to be sure.
  await page.evaluate(() => quillory.save());
  await page.evaluate(() => quillory.resume());

  // Full screen: the page's button asks for it, and Escape leaves it as browsers require, without
  // reaching the game as its back key.
  await open(page, '?level=1&seed=1&window=720x1280&fixed-step');
  await page.evaluate(() => {
    window.escapeSeen = [];
    window.addEventListener('keydown', (e) => { if (e.key === 'Escape') escapeSeen.push(e.defaultPrevented); });
  });
  await holdAt(page, 150); // the level is in play
  await page.evaluate(() => { document.getElementById('fullscreen').hidden = false; });
  await page.click('#fullscreen');
  await waitFor(page, 'full screen', () => !!document.fullscreenElement, null, 10);
  await page.keyboard.press('Escape');
  await waitFor(page, 'Escape to leave full screen', () => !document.fullscreenElement, null, 10);
  await holdAt(page, 155);
  d = await dump(page);
  const ended = await page.evaluate(() => !document.getElementById('status').hidden);
  check(d.game.status === 'Playing' && !ended,
        `in full screen Escape leaves full screen and the level goes on (${d.game.status}, window ${d.app.window}` +
        `${ended ? ', the game has ended' : ''})`);

  // Escape in a level: the desktop game's back key quits there (its run ends at that frame); the
  // page says the game has ended.
  const nEsc = (() => {
    const file = path.join(scratch, 'escape.txt');
    fs.writeFileSync(file, 'at 1 key escape\n');
    const file2 = path.join(scratch, 'escape.json');
    runNative([...level1, '--script', file, '--seconds', '2', '--dump', file2], 'escape');
    return JSON.parse(fs.readFileSync(file2, 'utf8'));
  })();
  await page.evaluate(() => { escapeSeen.length = 0; });
  await new Promise((r) => setTimeout(r, 600)); // a press a moment after leaving full screen
  await page.keyboard.press('Escape');
  await page.evaluate(() => quillory.resume());
  await waitFor(page, 'the game to end on Escape', () => !document.getElementById('status').hidden, null, 10);
  const seen = await page.evaluate(() => escapeSeen);
  const said = await page.evaluate(() => document.getElementById('status').textContent);
  check(nEsc.frame < 120 && /ended/.test(said) && seen.length === 1 && seen[0] === true,
        `Escape in a level ends the game as natively (at frame ${nEsc.frame} of 120; the page: "${said}"), ` +
        `and the page keeps the key from the browser (${JSON.stringify(seen)})`);

  // A tap on the ended page starts the game afresh (the same address), with the win kept.
  await new Promise((r) => setTimeout(r, 500));
  await Promise.all([
    page.waitForNavigation({ waitUntil: 'load', timeout: 60000 }),
    page.mouse.click(20, 20),
  ]);
  await waitFor(page, 'the game to load again', () => window.quillory && window.Module && Module.calledRun, null, 90);
  await page.evaluate(() => window.quillory.ready);
  await waitFor(page, 'the first frame after the tap', () => quillory.frameStats().frames > 0, null, 30);
  d = await dump(page);
  check(d.app && d.app.maxLevel >= 1 && d.frame >= 0,
        `a tap on the ended page starts the game again (scene ${d.scene}, maxLevel ${d.app.maxLevel})`);

  // Kept across a reload.
  await open(page, '');
  d = await dump(page);
  check(d.app && d.app.maxLevel >= 1, `the won level is kept after a reload (maxLevel ${d.app.maxLevel})`);

  // Offline, from the service worker's copy.
  await page.setOfflineMode(true);
  await open(page, '');
  d = await dump(page);
  check(d.scene === 'menu' && d.app.maxLevel >= 1, 'offline: the page loads from its copy and the progress is there');
  await page.setOfflineMode(false);

  // The game's own work per frame, on level 1 at a phone's size, the finger down and aiming.
  await page.setViewport(phone);
  await open(page, '?level=1&seed=1');
  await waitFor(page, 'two seconds of the level', () => quillory.frameStats().frames > 120, null, 30);
  await page.touchscreen.touchStart(225, 600);
  await page.evaluate(() => quillory.resetFrameStats());
  const sweepStart = Date.now();
  for (let i = 0; Date.now() - sweepStart < 4000; ++i) {
    const x = 60 + Math.abs(((i * 6) % 660) - 330);
    await page.touchscreen.touchMove(x, 420);
    await new Promise((r) => setTimeout(r, 16));
  }
  const stats = await page.evaluate(() => quillory.frameStats());
  await page.touchscreen.touchEnd();
  figures.frameWork = { samples: stats.samples, meanMs: +stats.meanMs.toFixed(2), medianMs: +stats.medianMs.toFixed(2),
                        p95Ms: +stats.p95Ms.toFixed(2), maxMs: +stats.maxMs.toFixed(2) };
  check(stats.samples > 60, `the game's work a frame aiming on level 1: mean ${figures.frameWork.meanMs} ms, ` +
                            `p95 ${figures.frameWork.p95Ms} ms over ${stats.samples} frames`);
  await page.close();

  // A portal's host that reports the install as attributed ("1"): the money economy shows, and
  // level 1 credits the money the native game credits against a scripted host doing the same.
  const hostFile = path.join(scratch, 'host.txt');
  fs.writeFileSync(hostFile, 'answer getCountry LANG_US\nanswer getLanguage en\nanswer getAF 1\n' +
                             'at 0.5 send OnAppsFlyerReturnStatus 1\n');
  // In a context of its own: a fresh profile, as the native run's.
  const hostedContext = await browser.createBrowserContext();
  const hosted = await hostedContext.newPage();
  hosted.on('pageerror', (e) => console.log('page error (hosted): ' + e.message));
  await hosted.evaluateOnNewDocument(() => {
    window.quilloryHost = {
      getCountry: () => 'LANG_US',
      getLanguage: () => 'en',
      // As the Android host: the call answers at once, the status comes as a message.
      getAF: () => {
        setTimeout(() => window.quillory.sendHostMessage('OnAppsFlyerReturnStatus', '1'), 0);
        return '1';
      },
    };
  });
  await hosted.setViewport(tall);
  await open(hosted, '?level=1&seed=1&window=720x1280&fixed-step');
  await hosted.addStyleTag({ content: '#fullscreen { display: none !important; }' });
  await playByTouch(hosted, nativeEventFrames(winScript, hostFile));
  await holdAndPicture(hosted, kMoneyFrame, path.join(out, 'hosted-money.png'));
  d = await dump(hosted);
  const nMoney = nativeDump(kMoneyFrame, ['--host', hostFile]);
  const methods = d.host.calls.map((c) => c.method);
  check(d.host.kind === 'js' && methods.includes('getAF') &&
        d.host.messages.some((m) => m.message === 'OnAppsFlyerReturnStatus' && m.argument === '1'),
        `the page's host is journalled (calls ${methods.join(' ')}; messages ` +
        `${d.host.messages.map((m) => m.message + ' ' + m.argument).join(', ')})`);
  const balance = (x) => x.objects.some((o) => o.name === 'MenuPhysicalMoney' && o.active) &&
                         x.objects.some((o) => o.name === 'moneyBg' && o.active);
  check(d.app.shouMoney === true && balance(d) && d.app.window === 'gameMoneyView' && d.app.money > 0 &&
        d.app.window === nMoney.app.window && d.app.money === nMoney.app.money,
        `attribution 1: the balance shows and the win opens ${d.app.window} crediting ${d.app.money} ` +
        `(native: ${nMoney.app.window}, ${nMoney.app.money})` + (process.env.QUILLORY_TEST_CONSOLE ?
        JSON.stringify([d.app, nMoney.app, d.host.calls.slice(0, 12), nMoney.host.calls.slice(0, 12)]) : ''));
  await hosted.evaluate(() => quillory.resume());
  check(errors.length === 0, `no errors on the page (${errors.join('; ') || 'none'})`);
} catch (e) {
  failed = true;
  if (!(e instanceof CheckFailed)) console.log('FAIL ' + e.message);
} finally {
  clearTimeout(watchdog);
  await browser.close().catch(() => browser.process()?.kill('SIGKILL'));
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(JSON.stringify(figures));
process.exit(failed ? 1 : 0);
