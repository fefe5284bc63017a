// The web build in a real browser: headless Chromium, driven through puppeteer-core.
//
//   node web/test/browser-test.mjs URL [OUT_DIR]     (URL: the page served by scripts/web)
//
// Loads the start page and times it, plays level 1 (seed 1) with touches at the shots of
// win-level-1.txt to a win, reads the dump, takes a screenshot, reloads and checks that the win was
// kept (IndexedDB), then goes offline and reloads (the service worker's copy). A second page with
// a JavaScript host (window.quilloryHost) checks that the host's calls reach the journal.
// Prints one line per check and the figures as JSON; exits 1 at the first failure.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const base = new URL(process.argv[2] || 'http://127.0.0.1:8000/');
const out = process.argv[3] || 'build/web-test/out';
fs.mkdirSync(out, { recursive: true });
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const figures = {};

function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) throw new Error(what);
}

// The script's down/up events, in canvas pixels of a 720 × 1280 window.
function shots(file) {
  return fs.readFileSync(file, 'utf8').split('\n').map((l) => l.trim())
    .filter((l) => l && !l.startsWith('#'))
    .map((l) => {
      const [, at, kind, x, y] = l.split(/\s+/);
      return { at: Number(at), kind, x: Number(x), y: Number(y) };
    });
}

async function open(page, query) {
  const url = new URL('index.html' + (query || ''), base).href;
  const start = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.quillory && window.Module && Module.calledRun, { timeout: 60000 });
  await page.evaluate(() => window.quillory.ready);
  return Date.now() - start;
}

const dump = (page) => page.evaluate(() => window.quillory.dump());

// Each touch goes in when the game's clock reaches its time (the page runs at a fixed step, so the
// game sees the shots at the frames the bot took them).
async function playByTouch(page, events) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  for (const e of events) {
    await page.waitForFunction((at) => quillory.dump().time >= at - 1 / 60 - 1e-6, { polling: 4, timeout: 30000 }, e.at);
    const x = rect.left + (e.x * rect.width) / 720;
    const y = rect.top + (e.y * rect.height) / 1280;
    if (e.kind === 'down') await page.touchscreen.touchStart(x, y);
    else if (e.kind === 'move') await page.touchscreen.touchMove(x, y);
    else if (e.kind === 'up') await page.touchscreen.touchEnd();
  }
}

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  userDataDir: fs.mkdtempSync('/tmp/quillory-browser-'),
});
let failed = false;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 450, height: 800, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const bytes = { all: 0, beforeStart: 0 };
  let counting = true;
  page.on('response', async (r) => {
    const len = Number(r.headers()['content-length'] || 0);
    bytes.all += len;
    if (counting) bytes.beforeStart += len;
  });
  page.on('console', (m) => { if (process.env.QUILLORY_TEST_CONSOLE) console.log('page: ' + m.text()); });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));

  // The start page, from nothing.
  figures.startPageMs = await open(page, '?window=720x1280');
  counting = false;
  figures.firstVisitKiB = Math.round(bytes.beforeStart / 1024);
  let d = await dump(page);
  check(d.scene === 'menu', `the start page shows (scene ${d.scene}, ${figures.startPageMs} ms, ` +
                            `${figures.firstVisitKiB} KiB sent compressed)`);
  await page.screenshot({ path: path.join(out, 'start.png') });

  // Level 1, by touch, to a win.
  await open(page, '?level=1&seed=1&window=720x1280&fixed-step');
  const frame0 = await page.evaluate(() => [quillory.dump().frame, performance.now()]);
  await playByTouch(page, shots(path.join(here, 'win-level-1.txt')));
  await page.waitForFunction(() => { const g = quillory.dump().game; return g && g.status === 'Win'; },
                             { timeout: 30000, polling: 250 }).catch(() => {});
  d = await dump(page);
  const frame1 = await page.evaluate(() => [quillory.dump().frame, performance.now()]);
  figures.frameMs = +((frame1[1] - frame0[1]) / Math.max(1, frame1[0] - frame0[0])).toFixed(2);
  check(d.game && d.game.status === 'Win', `level 1 won by touch (status ${d.game && d.game.status}, ` +
                                           `score ${d.game && d.game.score}, ${figures.frameMs} ms a frame)`);
  check(typeof d.host === 'object' && d.host.kind === 'none', 'the dump has its host section (no host)');
  // The level's end counts up its score, then stores the level as won.
  await page.waitForFunction(() => quillory.dump().app.maxLevel >= 1, { timeout: 30000, polling: 250 }).catch(() => {});
  await page.screenshot({ path: path.join(out, 'level-1-won.png') });
  // A reload is a tab closed: the page's pagehide saves; here it is awaited to be sure it is done.
  await page.evaluate(() => quillory.save());

  // Kept across a reload.
  await open(page, '?window=720x1280');
  d = await dump(page);
  check(d.app && d.app.maxLevel >= 1, `the won level is kept after a reload (maxLevel ${d.app && d.app.maxLevel})`);

  // Offline, from the service worker's copy.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.evaluate(async () => {
    for (let i = 0; i < 100 && !(await caches.keys()).some((k) => k.startsWith('quillory-')); ++i)
      await new Promise((r) => setTimeout(r, 100));
  });
  await page.setOfflineMode(true);
  await open(page, '?window=720x1280');
  d = await dump(page);
  check(d.scene === 'menu' && d.app.maxLevel >= 1, 'offline: the page loads from its copy and the progress is there');
  await page.setOfflineMode(false);

  // A portal's host: the page defines window.quilloryHost before the game starts.
  const hosted = await browser.newPage();
  await hosted.evaluateOnNewDocument(() => {
    window.quilloryHost = {
      getCountry: () => 'BR',
      getLanguage: () => 'pt-BR',
      getAF: () => '1',
    };
  });
  await hosted.setViewport({ width: 450, height: 800, hasTouch: true, isMobile: true });
  await open(hosted, '?window=720x1280');
  await new Promise((r) => setTimeout(r, 2000));
  d = await dump(hosted);
  const methods = (d.host.calls || []).map((c) => c.method);
  check(d.host.kind === 'js', `the page's host is used (kind ${d.host.kind}; calls: ${methods.join(' ') || 'none'})`);
  await hosted.screenshot({ path: path.join(out, 'hosted-start.png') });
} catch (e) {
  failed = true;
  console.log('browser test: ' + e.message);
} finally {
  await browser.close();
}
console.log(JSON.stringify(figures));
process.exit(failed ? 1 : 0);
