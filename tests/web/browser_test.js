// The browser build in Debian's chromium with a phone's screen (390 x 844
// CSS pixels at scale 2, touch, mobile), on software WebGL. Serves build/web
// itself on a free loopback port. The page's state comes from
// paintduelState() (the duel report and the stored level counter as JSON);
// the canvas is read through screenshots. Runs that must get far in the
// game use ?steps=N, the page's virtual clock (N game frames of 1/60 s per
// picture, the last one drawn): software WebGL draws only a few pictures a
// second, and on that clock a seeded autoplay run plays as it does headless.
//
//   node tests/web/browser_test.js [build/web]
//
// BROWSER_TEST_ONLY=text runs only the checks whose name holds that text.
//
// Exit code 0 when every check passed; each failure is one line on stderr.

'use strict';

const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { serve } = require('./serve');

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build', 'web'));
const CHROMIUM = '/usr/bin/chromium';
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// Software WebGL draws a few frames a second; game time follows real time
// unless the page runs on its virtual clock.
const LOAD_MS = 90000;
// The whole run, whatever hangs (the browser, the page, a check).
const TOTAL_MS = 15 * 60 * 1000;
const STEPS_PER_FRAME = 12;
const LAUNCH = {
  executablePath: CHROMIUM,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  timeout: 60000,
};

// A page that records every console error and uncaught exception.
async function open(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  await running(page);
  return page;
}

// Waits until the game runs (a few frames drawn); fails at once on a page
// error, with the page's own message.
async function running(page) {
  const end = Date.now() + LOAD_MS;
  for (;;) {
    const ready = await page.evaluate(() => typeof window.paintduelState === 'function' &&
                                            window.paintduelState().frames > 2);
    if (ready) return;
    if (page.errors.length) assert.fail(`page failed to start: ${page.errors.join(' | ')}`);
    if (Date.now() > end) {
      const status = await page.evaluate(() => document.getElementById('status-text').textContent);
      assert.fail(`game not running after ${LOAD_MS / 1000} s (page says "${status}")`);
    }
    await page.waitForTimeout(250);
  }
}

const state = (page) => page.evaluate(() => window.paintduelState());

// Polls until `test(state)` holds; returns that state or fails with the last.
async function until(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let s;
  for (;;) {
    s = await state(page);
    if (test(s)) return s;
    if (Date.now() > end) assert.fail(`${what}: not reached in ${timeoutMs / 1000} s; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(250);
  }
}

// A one-finger drag through the DevTools protocol (real touch events).
async function drag(page, from, to, steps) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }] });
  await touch('touchStart', from);
  // Each step lands in its own frame or later: the game reads presses per frame.
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(150);
    await touch('touchMove', { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
  }
  await page.waitForTimeout(300);
  await touch('touchEnd', to);
  await cdp.detach();
}

// Minimal PNG reader for the screenshots (8-bit RGB or RGBA, no interlace).
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8, 'screenshot bit depth');
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(channels, 'screenshot colour type');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels: out };
}

// Shares of the screen in each side's colour where the arena is drawn:
// blue (the player, nearer the camera) in the lower half, orange in the
// upper half. The HUD's bars at the top and bottom edges are in the side
// colours too, so the outer 15 % of rows are left out, and the pale sky is
// not a clear blue.
function sideShares(png) {
  let blue = 0, orange = 0;
  const top = Math.round(png.height * 0.15), bottom = Math.round(png.height * 0.85), middle = png.height / 2;
  for (let y = top; y < bottom; ++y) {
    for (let x = 0; x < png.width; ++x) {
      const i = (y * png.width + x) * png.channels;
      const r = png.pixels[i], g = png.pixels[i + 1], b = png.pixels[i + 2];
      if (y >= middle && b > 150 && b > r + 120 && b > g + 50) ++blue;
      if (y < middle && r > 180 && r > b + 100 && g > 80 && g < r - 40) ++orange;
    }
  }
  const n = png.width * png.height;
  return { blue: blue / n, orange: orange / n };
}

const checks = [];
const check = (name, fn) => checks.push({ name, fn });

// Everything a first visit downloads, as the server sends it: the brotli
// copy of each file the service worker lists (the PNG icons as they are).
async function checkFirstVisitSize(context, base) {
  const worker = fs.readFileSync(path.join(root, 'sw.js'), 'utf8');
  const files = /const FILES = \[(.*)\];/.exec(worker)[1].split(', ').map((f) => f.slice(3, -1) || 'index.html');
  let total = 0;
  for (const f of [...files, 'sw.js']) {
    const file = path.join(root, f);
    total += f.endsWith('.png') ? fs.statSync(file).size : fs.statSync(`${file}.br`).size;
    if (!f.endsWith('.png')) assert.ok(fs.existsSync(`${file}.gz`), `${f}.gz beside it`);
  }
  assert.ok(total <= 500 * 1024, `the first visit is ${(total / 1024).toFixed(1)} KB brotli, more than 500 KB`);
  // The server sends those copies.
  const page = await context.newPage();
  page.errors = [];
  const encodings = {};
  page.on('response', async (r) => { encodings[new URL(r.url()).pathname] = (await r.allHeaders())['content-encoding']; });
  await page.goto(`${base}/?seed=7`);
  await running(page);
  for (const f of ['/', '/paintduel.js', '/paintduel.wasm', '/paintduel.data']) assert.equal(encodings[f], 'br', `${f} sent as brotli`);
  await page.close();
}
check('a first visit downloads at most 500 KB brotli', checkFirstVisitSize);

check('a fresh page loads without console errors and fills the phone screen', async (context, base) => {
  // An unknown URL option is a warning on the console, not a stop.
  const warnings = [];
  context.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
  const page = await open(context, `${base}/?seed=7&frobnicate=1`);
  const s = await state(page);
  assert.deepEqual(s.pixels, [780, 1688], 'canvas at the device pixel ratio');
  assert.equal(s.softwareGl, true, 'SwiftShader seen as software WebGL (drawn without multisampling)');
  assert.equal(s.playing, false, 'waits for the start tap');
  assert.equal(s.storedLevel, 0, 'empty storage starts at the first level');
  await page.waitForTimeout(1000);
  assert.deepEqual(page.errors, []);
  assert.ok(warnings.some((w) => w.includes('unknown URL option "frobnicate" ignored')), JSON.stringify(warnings));
  await page.close();
});

// Every bad URL option gets one form, from the same checks as the command
// line: `URL option NAME: expected WHAT, got "VALUE"`.
async function checkUrlOptionErrors(context, base) {
  for (const [option, expected] of [
    ['steps=0', 'URL option steps: expected a whole number from 1 to 60, got "0"'],
    ['steps=12x', 'URL option steps: expected a whole number from 1 to 60, got "12x"'],
    ['max-seconds=abc', 'URL option max-seconds: expected a number, got "abc"'],
    ['levels=0', 'URL option levels: expected a whole number, at least 1, got "0"'],
    ['seed=1&seed=2', 'URL option seed: expected one value, got "1" and "2"'],
    ['seed=-3', 'URL option seed: expected a number from 0 to 4294967295, got "-3"'],
    ['autoplay=human', 'URL option autoplay: expected nothing, bot or person, got "human"'],
    ['debug=yes', 'URL option debug: expected nothing, 1, true, 0 or false, got "yes"'],
    ['skip=ui,shadows', 'URL option skip: expected opaque, rigs, blended, sprites, lines, particles, world, ui or all, got "shadows"'],
  ]) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(`${base}/?${option}`);
    await page.waitForSelector('#status.error', { timeout: LOAD_MS });
    const text = await page.textContent('#status-text');
    assert.equal(text, `paintduel: ${expected}`, option);
    assert.deepEqual(errors, [text], `${option}: the same line on the console`);
    await page.close();
  }
}
check('a bad URL option stops the page with one line naming it and quoting the value', checkUrlOptionErrors);

// The share of a screenshot's pixels that are the full-screen quad's colour
// ramp (FullScreenQuad: red across, green up from the bottom, blue 160).
function rampShare(png) {
  let hits = 0, n = 0;
  for (let y = 0; y < png.height; y += 7) {
    for (let x = 0; x < png.width; x += 7) {
      const i = (y * png.width + x) * png.channels;
      const r = Math.floor((x * 255) / png.width), g = Math.floor(((png.height - 1 - y) * 255) / png.height);
      if (Math.abs(png.pixels[i] - r) <= 2 && Math.abs(png.pixels[i + 1] - g) <= 2 && Math.abs(png.pixels[i + 2] - 160) <= 2) ++hits;
      ++n;
    }
  }
  return hits / n;
}

check('the frame-times mode draws the game and a full-screen quad by turns and times both', async (context, base) => {
  const page = await open(context, `${base}/?autoplay=1&seed=7&steps=3&frametimes=1`);
  await until(page, 'a few pictures of each', (t) => t.frameTimes.game.length >= 3 && t.frameTimes.floor.length >= 3, 30000);
  await page.evaluate(() => window.paintduelPictures(0));
  // The game's picture comes first: after an even count the quad was last.
  const shares = {};
  for (let k = 0; k < 2; ++k) {
    const s = await state(page);
    shares[s.frames % 2 ? 'game' : 'floor'] = rampShare(decodePng(await page.screenshot()));
    await page.evaluate(() => window.paintduelPictures(1));
    await until(page, 'one more picture', (t) => t.frames === s.frames + 1, 20000);
  }
  assert.ok(shares.floor > 0.99, `the quad covers the canvas (${(shares.floor * 100).toFixed(1)} % of pixels)`);
  assert.ok(shares.game < 0.01, `the game's picture is not the quad's (${(shares.game * 100).toFixed(1)} %)`);
  const s = await state(page);
  for (const kind of ['game', 'floor']) {
    for (const [time, ms] of s.frameTimes[kind]) assert.ok(time >= 0 && ms > 0, `${kind} picture timed (${time} s, ${ms} ms)`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

check('a tap starts the level and a touch drag and release fires a shot', async (context, base) => {
  const page = await open(context, `${base}/?seed=7`);
  // The start button takes a moment to come up, as a person sees.
  await until(page, 'start screen shown', (s) => s.time > 2, 20000);
  await drag(page, { x: 195, y: 600 }, { x: 195, y: 600 }, 1);
  await until(page, 'level started by a tap', (s) => s.playing, 20000);
  const before = (await state(page)).shots[0];
  await drag(page, { x: 195, y: 650 }, { x: 230, y: 560 }, 4);
  const s = await until(page, 'player shot', (t) => t.shots[0] > before, 15000);
  assert.equal(s.shots[0], before + 1, 'one drag, one shot');
  // One game frame per picture here, on the real clock: what a person sees.
  console.log(`  software WebGL at ${s.pixels.join('x')}: ${s.fps.toFixed(1)} frames per second`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Headless chromium never hides a tab of its own, so the page is told it is
// hidden as a browser tells it: document.hidden and visibilityState, then the
// visibilitychange and pagehide events (and back: visibilitychange, pageshow).
async function setPageHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new PageTransitionEvent(h ? 'pagehide' : 'pageshow', { persisted: true }));
    return window.paintduelState().time;
  }, hidden);
}

async function checkHiddenPagePauses(context, base) {
  const page = await open(context, `${base}/?seed=7`);
  await until(page, 'start screen shown', (s) => s.time > 2, 20000);
  await drag(page, { x: 195, y: 600 }, { x: 195, y: 600 }, 1);
  const playing = await until(page, 'level started by a tap', (s) => s.playing, 20000);
  const hiddenAt = await setPageHidden(page, true);
  await page.waitForTimeout(1500);
  const hidden = await state(page);
  assert.equal(hidden.time, hiddenAt, 'no game time while hidden');
  await setPageHidden(page, false);
  const back = await until(page, 'frames after the page is shown again', (s) => s.frames >= hidden.frames + 5, 20000);
  assert.equal(back.paused, true, 'the pause panel is open on return');
  assert.equal(back.time, hiddenAt, 'no game time passed from hiding to the open panel');
  assert.equal(back.shots[0], playing.shots[0], 'no shot fired');
  // Escape (the back action) resumes: the game was paused, not stopped.
  await page.keyboard.press('Escape');
  const resumed = await until(page, 'game time after resuming', (s) => s.time > hiddenAt + 0.5, 20000);
  assert.equal(resumed.paused, false, 'panel closed');
  assert.deepEqual(page.errors, []);
  await page.close();
}
check('a hidden page pauses the level and shows the pause panel on return, no game time passed', checkHiddenPagePauses);

check('autoplay lowers a base\'s health within a few game seconds, with both sides on screen', async (context, base) => {
  const page = await open(context, `${base}/?autoplay=1&seed=7&steps=${STEPS_PER_FRAME}`);
  const s = await until(page, 'a base hit', (t) => t.health[0] < 10 || t.health[1] < 10, 60000);
  // The hit's own time: the page is read every 250 ms, up to three game
  // seconds apart at 12 frames per picture.
  assert.ok(s.firstHitTime >= 0 && s.firstHitTime < 10, `first hit after ${s.firstHitTime} game seconds`);
  const shares = sideShares(decodePng(await page.screenshot()));
  assert.ok(shares.blue > 0.002, `blue side shows in the lower half (${(shares.blue * 100).toFixed(2)} % of pixels)`);
  assert.ok(shares.orange > 0.002, `orange side shows in the upper half (${(shares.orange * 100).toFixed(2)} % of pixels)`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

check('a won level moves the stored counter on, and a reload reads it back from storage', async (context, base) => {
  // Two levels: the bot presses Next after the first win (the counter is
  // stored) and the run stops at the end of the second, so the counter
  // holds still while the page reloads.
  const page = await open(context, `${base}/?autoplay=1&seed=7&levels=2&steps=${STEPS_PER_FRAME}`);
  const won = await until(page, 'two levels played', (t) => t.done, 240000);
  assert.equal(won.results.length, 2, 'levels played');
  assert.equal(won.results[0].playerWon, true, `the bot won level 1 (${JSON.stringify(won.results[0])})`);
  assert.ok(won.storedLevel >= 1, `stored counter moved on (${won.storedLevel})`);
  await page.waitForFunction(() => !window.paintduelSyncing(), null, { timeout: 10000 });
  await page.reload();
  await running(page);
  const after = await state(page);
  assert.equal(after.results.length, 0, 'a fresh game after the reload');
  assert.equal(after.storedLevel, won.storedLevel, 'counter after the reload');
  assert.deepEqual(page.errors, []);
  await page.close();
});

async function checkBlockedStorage(context, base) {
  // Storage that cannot be opened, as a browser that blocks it behaves.
  await context.addInitScript(() => {
    IDBFactory.prototype.open = function () { throw new DOMException('storage is blocked', 'SecurityError'); };
    // Counts the writes the game asked to keep.
    window.storageWrites = 0;
    let sync;
    Object.defineProperty(window, 'paintduelSync', {
      get: () => sync,
      set: (f) => { sync = (...a) => { ++window.storageWrites; return f(...a); }; },
    });
  });
  const lines = [];
  const page = await context.newPage();
  page.on('console', (m) => { if (/storage/i.test(m.text())) lines.push(m.text()); });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(`${base}/?autoplay=1&seed=7&levels=1&steps=${STEPS_PER_FRAME}`);
  await running(page);
  const s = await until(page, 'a level played', (t) => t.done, 180000);
  assert.equal(s.results[0].playerWon, true, 'the level was played and won');
  await page.waitForTimeout(500);
  const writes = await page.evaluate(() => window.storageWrites);
  assert.ok(writes >= 1, `the game wrote its data folder after the failed read (${writes} writes)`);
  assert.equal(lines.length, 1, `one line about the storage (${JSON.stringify(lines)})`);
  assert.match(lines[0], /^paintduel: browser storage unavailable \(.*\): progress will not be kept$/);
  assert.deepEqual(page.errors, []);
  await page.close();
}
check('blocked browser storage is said in one line, once, and the game plays on', checkBlockedStorage);

// Waits until the service worker controls the page (its cache is filled:
// it activates only after every file is kept).
async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
}

async function checkInstallable(_, base) {
  // Chromium installs nothing from an off-the-record profile, which every
  // new context is: this check has a browser with a profile of its own.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'paintduel-profile-'));
  const context = await chromium.launchPersistentContext(profile, { ...PHONE, ...LAUNCH });
  try {
    await installable(context, base);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function installable(context, base) {
  const page = await open(context, `${base}/?seed=7`);
  await controlled(page);
  const cdp = await context.newCDPSession(page);
  // Chromium fetches the manifest and its icons itself; ask until it has.
  let errors;
  for (const end = Date.now() + 20000; ;) {
    ({ installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors'));
    if (!errors.length || Date.now() > end) break;
    await page.waitForTimeout(500);
  }
  assert.deepEqual(errors, [], 'nothing missing for installing');
  const { url, data } = await cdp.send('Page.getAppManifest');
  assert.ok(url.endsWith('/manifest.webmanifest'), url);
  const manifest = JSON.parse(data);
  const arena = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'assets', 'arena.json'), 'utf8'));
  assert.equal(manifest.background_color, arena.camera.background.slice(0, 7).toLowerCase(), 'background from the arena');
  assert.equal(manifest.theme_color, arena.player.color.slice(0, 7).toLowerCase(), 'theme from the player colour');
  const meta = await page.evaluate(() => [document.querySelector('meta[name=theme-color]').content,
                                          document.querySelector('link[rel=apple-touch-icon]').href]);
  assert.equal(meta[0], manifest.theme_color, 'theme-color of the page');
  for (const icon of [...manifest.icons, { src: new URL(meta[1]).pathname.slice(1), sizes: '180x180' }]) {
    const png = decodePng(fs.readFileSync(path.join(root, icon.src)));
    assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
  await cdp.detach();
  assert.deepEqual(page.errors, []);
  await page.close();
}
check('the page is installable: Chromium finds nothing missing', checkInstallable);

async function checkOfflineReload(context) {
  // A server of its own, stopped once the worker controls the page: the
  // browser's offline mode does not cover a service worker's own fetches.
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const page = await open(context, `${base}/?autoplay=1&seed=7&levels=1&steps=${STEPS_PER_FRAME}`);
  await controlled(page);
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await context.setOffline(true);
  try {
    const missing = await page.evaluate(() => fetch('no-such-file').then(() => 'fetched', () => 'failed'));
    assert.equal(missing, 'failed', 'nothing is served but the cache');
    page.errors.length = 0;  // the console's line for that fetch
    await page.reload();
    await running(page);
    const s = await until(page, 'a level played offline', (t) => t.done, 180000);
    assert.equal(s.results.length, 1, 'one level played');
    assert.equal(s.results[0].playerWon, true, `the bot won it offline (${JSON.stringify(s.results[0])})`);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.setOffline(false);
  }
  await page.close();
}
check('offline, a reload starts the game from the service worker and a level plays', checkOfflineReload);

// The version the service worker in `dir` was built with.
const builtVersion = (dir) => /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

async function checkNewVersionTakesOver(context) {
  // A copy of the build in a folder of its own, rebuilt in place below.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'paintduel-web-'));
  const pageDir = fs.mkdtempSync(path.join(os.tmpdir(), 'paintduel-page-'));
  fs.cpSync(root, dir, { recursive: true });
  const server = await serve(dir);
  try {
    const base = `http://127.0.0.1:${server.address().port}`;
    const page = await open(context, `${base}/?seed=7`);
    await controlled(page);
    const first = builtVersion(dir);
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`paintduel-${first}`], 'one cache, named by the build');
    // The rebuild: a page that differs, finished as `make web` does.
    const web = path.join(__dirname, '..', '..', 'web');
    fs.cpSync(web, pageDir, { recursive: true });
    const html = path.join(pageDir, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<body>', '<body data-build="rebuilt">'));
    execFileSync(process.execPath, [path.join(web, 'finish.js'), dir, pageDir]);
    const second = builtVersion(dir);
    assert.notEqual(second, first, 'a new build has a new version');
    // The old build still runs after a reload, and offers the new one.
    await page.reload();
    await running(page);
    await page.waitForSelector('#update:not([hidden])', { timeout: 60000 });
    assert.equal(await page.getAttribute('body', 'data-build'), null, 'the old build until the offer is taken');
    await Promise.all([page.waitForEvent('load', { timeout: 60000 }), page.click('#update')]);
    await running(page);
    assert.equal(await page.getAttribute('body', 'data-build'), 'rebuilt', 'the new build runs');
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`paintduel-${second}`], 'the old cache is gone');
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(pageDir, { recursive: true, force: true });
  }
}
check('a new build installs beside the old one and takes over when its reload offer is taken', checkNewVersionTakesOver);

// The settings file as the browser's storage holds it (the data folder's
// database, shared by every tab of the page).
const storedSettings = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('/data');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.json');
    get.onsuccess = () => resolve(get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null);
    get.onerror = () => reject(get.error);
  };
}));
const synced = (page) => page.waitForFunction(() => !window.paintduelSyncing(), null, { timeout: 20000 });

// A tap at CSS pixels, and the settings panel's places on the phone's
// screen (the "settings" section of assets/arena.json): the gear in the top left corner, as drawn
// on this shape, and the sound switch on the card in the middle, where the
// canvas's reference width (1536 units) spans the 390 CSS pixels.
const tap = (page, p) => drag(page, p, p, 1);
const UNIT = PHONE.viewport.width / 1536;
const GEAR = { x: 54, y: 54 };
// The settings card sits 40 units above the middle, its Sound row 550 above
// the card's middle and its switch 350 right of it (settings.card, rows.sound and
// switchBody in assets/arena.json).
const SOUND_SWITCH = { x: PHONE.viewport.width / 2 + 350 * UNIT, y: PHONE.viewport.height / 2 - (40 + 550) * UNIT };

async function checkTwoTabsKeepEachOthersSaves(context, base) {
  // Tab B waits on the start screen while tab A wins level 1.
  const b = await open(context, `${base}/?seed=7`);
  const a = await open(context, `${base}/?autoplay=1&seed=7&levels=2&steps=${STEPS_PER_FRAME}`);
  const won = await until(a, 'two levels played in tab A', (t) => t.done, 240000);
  assert.equal(won.results[0].playerWon, true, 'tab A won level 1');
  await synced(a);
  const afterA = await storedSettings(a);
  const hints = Object.keys(afterA.ints).filter((k) => k.startsWith('HazardHint.'));
  assert.ok(afterA.ints.Level >= 1 && hints.length >= 1, `tab A stored its level and hints (${JSON.stringify(afterA)})`);
  // Tab B was told and read its settings again.
  await until(b, 'tab B reads the level tab A stored', (t) => t.storedLevel === afterA.ints.Level, 20000);
  // Tab B switches sound off through its settings panel.
  await until(b, 'tab B start screen', (t) => t.time > 2, 20000);
  await tap(b, GEAR);
  await b.waitForTimeout(800);
  await tap(b, SOUND_SWITCH);
  // Its write reaches the storage (or never does: the third tab tells).
  for (const end = Date.now() + 10000; Date.now() < end;) {
    if ((await storedSettings(b)).ints.Sound === 0) break;
    await b.waitForTimeout(200);
  }
  await synced(b);
  // A third tab reads what both stored.
  const c = await open(context, `${base}/?seed=7`);
  const stored = await storedSettings(c);
  assert.equal(stored.ints.Sound, 0, `tab B's sound switch is stored (${JSON.stringify(stored)})`);
  assert.equal(stored.ints.Level, afterA.ints.Level, 'tab A\'s level survives tab B\'s write');
  for (const k of hints) assert.equal(stored.ints[k], afterA.ints[k], `${k} survives`);
  assert.equal((await state(c)).storedLevel, afterA.ints.Level, 'the third tab starts from that level');
  for (const p of [a, b, c]) {
    assert.deepEqual(p.errors, []);
    await p.close();
  }
}
check('two tabs of one origin keep each other\'s saves: the level, the hints and the sound switch', checkTwoTabsKeepEachOthersSaves);

// Screen readers: the page's live region says the level's start, each point
// a base loses and the result during an autoplay level, in the language
// asked for, and the canvas carries a label in it.
async function liveRegionAnnouncements(context, base) {
  const page = await open(context, `${base}/?autoplay=1&seed=7&levels=1&language=de&steps=${STEPS_PER_FRAME}`);
  const s = await until(page, 'one level played', (t) => t.done, 120000);
  const said = await page.evaluate(() => window.paintduelAnnouncements.slice());
  const region = await page.evaluate(() => {
    const el = document.getElementById('announcements');
    return { text: el.textContent, live: el.getAttribute('aria-live'), role: el.getAttribute('role') };
  });
  const label = await page.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
  assert.equal(region.live, 'polite');
  assert.equal(region.role, 'status');
  assert.equal(said[0], 'Level 1 beginnt', `first line: ${said[0]}`);
  const won = s.results[0].playerWon;
  assert.equal(said[said.length - 1], won ? 'Level 1 gewonnen' : 'Level 1 verloren', said.join(' | '));
  assert.ok(said.some((l) => /Basis: noch \d+ Punkte?$/.test(l)), `a health line among: ${said.join(' | ')}`);
  assert.equal(region.text, said[said.length - 1], 'the region holds the last line');
  assert.ok(/Paint Duel: in der Arena ziehen/.test(label), `canvas label: ${label}`);
  console.log(`  ${said.length} announcements, e.g. "${said[1]}"`);
  assert.deepEqual(page.errors, []);
  await page.close();
}
check('the live region announces an autoplay level in the chosen language', liveRegionAnnouncements);

// A person-paced player driven from here with real touch events. It reads
// only paintduelScreen() (what is drawn, in canvas pixels: grey stickmen,
// gates, its aim ring, the ball at its base, a panel's button) and the
// clock; nothing of the game's inner state. Its habits are the native
// player's (app/players/PersonPacedPlayer.h), drawn from its own generator seeded
// from the seed: it reads 3 to 5 s before its first shot, reacts in 0.5 to
// 0.8 s aiming where the densest grey crowd was when it looked (no lead),
// drags with its eyes on the ring (seen 0.12 to 0.2 s late, learning how far
// the ring moves per pixel of finger), holds each drag 0.3 to 0.5 s, and
// presses again 0.6 to 1.3 s after each release whether or not the ball is
// full. Times are game seconds: the page runs on its virtual clock.
const PERSON_STEPS = 3;
const PERSON_SEEDS = [1, 2, 3, 4, 5];
// The person looks at the screen from this game time on, whenever the page
// was first held: one seed then plays one duel.
const PERSON_LOOKS_FROM = 1.0;

function generator(seed) {
  let a = (seed ^ 0x85ebca6b) >>> 0;
  return (lo, hi) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return lo + (hi - lo) * (((t ^ (t >>> 14)) >>> 0) / 4294967296);
  };
}

class Person {
  constructor(seed, touch) {
    this.u = generator(seed);
    this.touch = touch;  // (type, canvas point or null) => Promise
    this.read = this.u(3, 5);
    this.sight = this.u(0.12, 0.2);
    this.samples = [];
    this.buttonSeen = -1;
    this.tapUpAt = -1;
    this.duelSince = -1;
    this.lookAt = -1;
    this.pressAt = -1;
    this.held = false;
    this.gain = [1, 1];
    this.ringHome = null;
    this.presses = 0;
    this.withoutRing = 0;
    this.finger = [0, 0];
  }
  gaussian() {
    const u = this.u(1e-6, 1), w = this.u(0, 1);
    return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * w);
  }
  // One look at the screen at game time `now`, then what the finger does.
  async act(v, now) {
    this.size = v.size;
    this.samples.push({ time: now, ring: v.ring, finger: this.finger.slice() });
    while (this.samples.length && this.samples[0].time < now - 1) this.samples.shift();
    if (this.tapUpAt >= 0 && now >= this.tapUpAt) {
      this.tapUpAt = -1;
      await this.touch('touchEnd', this.tapAt);
    } else if (this.held) {
      await this.drag(now);
    } else if (!v.duel) {
      this.duelSince = -1;
      if (!v.button) { this.buttonSeen = -1; return; }
      if (this.buttonSeen < 0) { this.buttonSeen = now + this.u(0.8, 1.6); return; }
      if (now < this.buttonSeen) return;
      this.tapAt = v.buttonAt;
      this.tapUpAt = now + 0.1;
      this.buttonSeen = -1;
      await this.touch('touchStart', this.tapAt);
    } else {
      if (this.duelSince < 0) {
        this.duelSince = now;
        this.lookAt = now + this.read;
        this.pressAt = this.lookAt + this.u(0.5, 0.8);
      }
      if (this.lookAt >= 0 && now >= this.lookAt) {
        this.target = this.pick(v);
        this.lookAt = -1;
      }
      if (this.lookAt < 0 && now >= this.pressAt) await this.press(now);
    }
  }
  pick(v) {
    const w = v.size[0], radius = 0.09 * w;
    let best = [0.5 * w, 0.45 * v.size[1]], bestScore = -1;
    for (const p of v.neutrals) {
      let n = 0, x = 0, y = 0;
      for (const q of v.neutrals) {
        if (Math.hypot(p[0] - q[0], p[1] - q[1]) > radius) continue;
        ++n; x += q[0]; y += q[1];
      }
      const score = n + this.u(0, 0.5);
      if (score > bestScore) { bestScore = score; best = [x / n, y / n]; }
    }
    for (const g of v.gates) {
      const score = 2.5 + this.u(0, 0.5);
      if (score > bestScore) { bestScore = score; best = g; }
    }
    const ey = this.gaussian(), ex = this.gaussian();
    return [best[0] + ex * 0.07 * w, best[1] + ey * 0.07 * w];
  }
  async press(now) {
    const y = this.u(0.18, 0.32), x = this.u(0.4, 0.6);
    this.finger = [x * this.size[0], (1 - y) * this.size[1]];
    this.fingerStart = this.finger.slice();
    this.held = true;
    this.pressTime = now;
    this.hold = this.u(0.3, 0.5);
    this.ringStart = null;
    ++this.presses;
    await this.touch('touchStart', this.finger);
  }
  seen(now) {
    for (let i = this.samples.length - 1; i >= 0; --i) {
      const s = this.samples[i];
      if (s.time > now - this.sight) continue;
      return s.time > this.pressTime ? s : null;
    }
    return null;
  }
  async drag(now) {
    const held = now - this.pressTime, w = this.size[0];
    const s = this.seen(now);
    let desired = this.finger, onTarget = false;
    if (s && s.ring) {
      if (!this.ringStart) {
        this.ringStart = s.ring;
        this.ringHome = s.ring;
        this.fingerAtRingStart = s.finger;
      }
      for (let a = 0; a < 2; ++a) {
        const moved = s.finger[a] - this.fingerAtRingStart[a], went = s.ring[a] - this.ringStart[a];
        if (Math.abs(moved) < 0.01 * w) continue;
        const ratio = went / moved;
        if (ratio > 0.02 && ratio < 60) this.gain[a] = 0.5 * this.gain[a] + 0.5 * ratio;
      }
      desired = [0, 1].map((a) => s.finger[a] + (this.target[a] - s.ring[a]) / this.gain[a]);
      onTarget = Math.hypot(s.ring[0] - this.target[0], s.ring[1] - this.target[1]) < 0.025 * w;
    } else if (this.ringHome) {
      desired = [0, 1].map((a) => this.fingerStart[a] + (this.target[a] - this.ringHome[a]) / this.gain[a]);
    }
    desired = [0, 1].map((a) => Math.min(Math.max(desired[a], 1), this.size[a] - 1));
    const dt = this.samples.length > 1 ? now - this.samples[this.samples.length - 2].time : 1 / 60;
    let step = [0, 1].map((a) => (desired[a] - this.finger[a]) * (1 - Math.exp(-dt / 0.07)));
    const most = 4 * w * dt, length = Math.hypot(step[0], step[1]);
    if (length > most) step = step.map((c) => (c * most) / length);
    if (length >= 0.5) {
      this.finger = [this.finger[0] + step[0], this.finger[1] + step[1]];
      await this.touch('touchMove', this.finger);
    }
    if (held >= this.hold || (onTarget && held >= 0.3)) {
      this.held = false;
      if (!this.ringStart) ++this.withoutRing;
      this.pressAt = now + this.u(0.6, 1.3);
      this.lookAt = this.pressAt - this.u(0.5, 0.8);
      await this.touch('touchEnd', this.finger);
    }
  }
}

// Plays level 1 with the person above on `seed`; returns the level's result.
async function playAsAPerson(browser, base, seed) {
  // Storage of its own: a won level moves the stored counter on.
  const context = await browser.newContext(PHONE);
  const page = await open(context, `${base}/?seed=${seed}&levels=1&steps=${PERSON_STEPS}`);
  const cdp = await page.context().newCDPSession(page);
  // Canvas pixels to the page's CSS pixels.
  const cssScale = PHONE.viewport.width / (await state(page)).pixels[0];
  // Touches at whole CSS pixels; a move to where the finger already is
  // sends nothing (the browser would send no event for it either). Every
  // touch sent reaches the page before the next picture is let run, so a
  // seed plays one duel.
  let sent = 0, at = null;
  const touch = async (type, p) => {
    const x = Math.round(p[0] * cssScale), y = Math.round(p[1] * cssScale);
    if (type === 'touchMove' && at && at[0] === x && at[1] === y) return;
    at = type === 'touchEnd' ? null : [x, y];
    ++sent;
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  };
  await page.evaluate(() => {
    window.touchesSeen = 0;
    for (const type of ['touchstart', 'touchmove', 'touchend'])
      window.addEventListener(type, () => { ++window.touchesSeen; }, true);
  });
  const person = new Person(seed, touch);
  // The page runs one picture at a time, each after the person has acted on
  // the last: every picture is seen, however slow the renderer.
  await page.evaluate(() => window.paintduelPictures(0));
  const end = Date.now() + 360000;
  let last;
  for (;;) {
    last = await page.evaluate(() => {
      const s = window.paintduelState();
      return { frames: s.frames, time: s.time, done: s.done, results: s.results, health: s.health,
               screen: window.paintduelScreen() };
    });
    if (last.done) break;
    if (Date.now() > end) assert.fail(`seed ${seed}: level 1 not finished in ${(360000 / 1000)} s; health ${last.health}, game time ${last.time}`);
    if (last.time >= PERSON_LOOKS_FROM) await person.act(last.screen, last.time);
    const step = await page.evaluate(async ([before, touches]) => {
      const t0 = performance.now();
      const wait = async (test) => {
        while (!test() && performance.now() - t0 < 20000) await new Promise((r) => setTimeout(r, 2));
        return test();
      };
      if (!await wait(() => window.touchesSeen >= touches)) return `the touches sent (${touches}) reached the page (${window.touchesSeen})`;
      window.paintduelPictures(1);
      if (!await wait(() => window.paintduelState().frames > before)) return 'the next picture was drawn';
      return '';
    }, [last.frames, sent]);
    if (step) assert.fail(`seed ${seed}: not within 20 s: ${step}; last state ${JSON.stringify(last)}`);
  }
  assert.deepEqual(page.errors, []);
  await cdp.detach();
  await context.close();
  return { result: last.results[0], presses: person.presses, withoutRing: person.withoutRing };
}

check('a person-paced player driving touches wins level 1 in at least 4 of 5 seeds', async (context, base) => {
  let wins = 0;
  for (const seed of PERSON_SEEDS) {
    const start = Date.now();
    const { result, presses, withoutRing } = await playAsAPerson(context.browser(), base, seed);
    if (result.playerWon) ++wins;
    console.log(`  seed ${seed}: ${result.playerWon ? 'won' : 'lost'} in ${result.seconds.toFixed(1)} game s, ` +
                `health ${result.health.join(':')}, shots ${result.shots.join('/')}, ${presses} presses ` +
                `(${withoutRing} showed no ring), ${((Date.now() - start) / 1000).toFixed(0)} s`);
  }
  assert.ok(wins >= 4, `won ${wins} of ${PERSON_SEEDS.length} seeds`);
});

// Duel links between the desktop and the browser builds (app/DuelLink.h).
// The desktop builds of make test: GCC (the dev preset) and clang.
const REPO = path.join(__dirname, '..', '..');
const NATIVE = [['GCC', path.join(REPO, 'build', 'dev', 'paintduel')],
                ['clang', path.join(REPO, 'build', 'clang', 'paintduel')]];

function nativeBuilds() {
  for (const [, bin] of NATIVE) {
    assert.ok(fs.existsSync(bin), `${bin} is missing (the dev and clang presets build it; make test builds both)`);
  }
  return NATIVE;
}

// A seeded bot duel of one level recorded by a desktop build as a link.
function nativeLink(bin, seed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'paintduel-link-'));
  try {
    execFileSync(bin, ['--headless', '--autoplay', '--levels', '1', '--seed', String(seed),
                       '--data-dir', path.join(dir, 'data'), '--record', path.join(dir, 'duel.link')],
                 { stdio: 'pipe' });
    return fs.readFileSync(path.join(dir, 'duel.link'), 'utf8').trim();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A desktop build's replay of a link (given as an argument): its exit code
// and its output.
function nativeReplay(bin, link) {
  const r = spawnSync(bin, ['--headless', '--replay', link], { encoding: 'utf8' });
  return { code: r.status, out: r.stdout, err: r.stderr };
}

// The payload inside a link, and a link around a payload: the test's own
// reading of the format (version byte, LEB128 inflated size, raw deflate,
// base64url), to change one byte of a real link.
function linkPayload(link) {
  const bytes = Buffer.from(link.split('#duel=')[1], 'base64url');
  let size = 0, at = 1;
  for (let shift = 0; ; shift += 7) {
    const b = bytes[at++];
    size += (b & 0x7f) * 2 ** shift;
    if (!(b & 0x80)) break;
  }
  const payload = zlib.inflateRawSync(bytes.subarray(at));
  assert.equal(payload.length, size, 'the declared size');
  return payload;
}

function linkOf(payload) {
  const head = [1];
  for (let v = payload.length; ; v = Math.floor(v / 128)) {
    head.push((v & 0x7f) | (v >= 128 ? 0x80 : 0));
    if (v < 128) break;
  }
  return '#duel=' + Buffer.concat([Buffer.from(head), zlib.deflateRawSync(payload)]).toString('base64url');
}

// Walks a payload (app/DuelLink.h) to its frames: where the first press (event type 0) after
// `afterSeconds` of recorded time lies, and the game second it falls in.
function pressAfter(payload, afterSeconds) {
  let at = 0;
  const varint = () => {
    let v = 0;
    for (let shift = 0; ; shift += 7) {
      const b = payload[at++];
      v += (b & 0x7f) * 2 ** shift;
      if (!(b & 0x80)) return v;
    }
  };
  for (let i = 0; i < 4; ++i) varint();  // seed, level, screen
  at += 9;                                // digest, outcome
  varint();                               // level shown
  const hashes = varint();
  at += 8 * hashes;
  const frames = varint();
  let dt = 1 / 60, time = 0;
  for (let f = 0; f < frames; ++f) {
    const head = varint();
    if (head & 1) {
      const code = varint();
      if (code === 1) { dt = payload.readFloatLE(at); at += 4; } else dt = code / 2 / 960;
    }
    time += dt;
    for (let e = 0; e < Math.floor(head / 4); ++e) {
      const type = at;
      ++at;
      if (payload[type] & 4) varint();  // another pointer's id
      varint();  // x
      varint();  // y
      if (payload[type] === 0 && time > afterSeconds) return { offset: type, second: Math.floor(time) + 1 };
    }
    if (head & 2) {
      for (let k = varint(); k > 0; --k) varint();  // keys
      const focus = varint();                       // focus changes, a byte each
      at += focus;
    }
  }
  assert.fail(`no press after ${afterSeconds} s in the recording`);
}

// Opens a link's fragment on the page's virtual clock and waits for the
// verdict; returns the last state and the banner's text.
async function playLink(context, base, fragment) {
  const page = await open(context, `${base}/?steps=${STEPS_PER_FRAME}${fragment}`);
  const s = await until(page, 'the replay\'s verdict', (t) => t.replay && (t.replay.verified || t.replay.divergedSecond > 0), 240000);
  await page.waitForFunction(() => !/checking/.test(document.getElementById('replay-verdict').textContent), null, { timeout: 5000 });
  const banner = await page.textContent('#replay');
  return { page, s, banner };
}

check('duel links recorded by the GCC and clang desktop builds verify here; a changed press names its second on both sides', async (context, base) => {
  for (const [compiler, bin] of nativeBuilds()) {
    const link = nativeLink(bin, 4);
    assert.ok(link.length <= 1500, `${compiler}: a one-level bot duel fits in 1500 characters (${link.length})`);
    console.log(`  ${compiler}: a ${link.length}-character link`);
    const { page, s, banner } = await playLink(context, base, link.slice(link.indexOf('#')));
    assert.equal(s.replay.verified, true, `${compiler}: ${JSON.stringify(s.replay)}`);
    assert.equal(s.replay.frame, s.replay.frames, `${compiler}: every recorded frame played`);
    assert.ok(s.replay.checked >= 5, `${compiler}: ${s.replay.checked} seconds checked`);
    assert.deepEqual(s.pixels, [768, 1024], `${compiler}: played at the recorded screen size`);
    assert.match(banner, /replay · level 1 · the (player|computer) won · verified/, compiler);
    assert.deepEqual(await page.evaluate(() => indexedDB.databases()), [], 'the browser\'s storage is not touched');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  // One byte changed: a press after game second 3 becomes a move.
  const [, gcc] = NATIVE[0];
  const payload = linkPayload(nativeLink(gcc, 4));
  const press = pressAfter(payload, 3);
  payload[press.offset] = 1;
  const tampered = linkOf(payload);
  const { page, s, banner } = await playLink(context, base, tampered);
  const second = s.replay.divergedSecond;
  assert.ok(second >= press.second, `diverges at second ${second}, not before the changed press (second ${press.second})`);
  assert.ok(banner.includes(`this duel plays differently here from second ${second}`), banner);
  await page.close();
  const native = nativeReplay(gcc, `https://host/${tampered}`);
  assert.equal(native.code, 1, native.err);
  assert.ok(native.err.includes(`(game second ${second})`), `the desktop build names the same second: ${native.err}`);
  console.log(`  a press of second ${press.second} made a move: both builds part from the duel at second ${second}`);
});

check('a duel recorded here verifies in the GCC and clang desktop builds (shared through the clipboard)', async (context, base) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
  const page = await open(context, `${base}/?autoplay=1&seed=6&levels=1&steps=${STEPS_PER_FRAME}`);
  const s = await until(page, 'one level played', (t) => t.done, 240000);
  await page.evaluate(() => { delete window.paintduelLastShare; window.paintduelShareNow(); });
  await page.waitForFunction(() => window.paintduelLastShare, null, { timeout: 10000 });
  const shared = await page.evaluate(() => window.paintduelLastShare);
  assert.equal(shared.via, 'clipboard', 'no Web Share API here: copied');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, shared.url, 'the clipboard holds the link');
  assert.ok(copied.startsWith(`${base}/#duel=`), copied);
  assert.match(await page.textContent('#toast'), /Link copied to the clipboard/);
  await page.close();
  const line = `level ${s.results[0].level}: winner ${s.results[0].playerWon ? 'player' : 'computer'}`;
  for (const [compiler, bin] of nativeBuilds()) {
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'paintduel-link-')), 'duel.url');
    fs.writeFileSync(file, copied + '\n');
    const r = nativeReplay(bin, file);
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
    assert.equal(r.code, 0, `${compiler}: ${r.err}`);
    assert.match(r.out, /state hashes matched/, compiler);
    assert.ok(r.out.includes(line), `${compiler}: the same result (${line}): ${r.out}`);
  }
});

check('the pause panel\'s SHARE button uses the Web Share API where there is one, and its link plays back verified', async (context, base) => {
  await context.addInitScript(() => {
    navigator.share = (data) => { window.sharedData = data; return Promise.resolve(); };
  });
  const page = await open(context, `${base}/?seed=8`);
  await until(page, 'start screen shown', (t) => t.time > 2, 20000);
  await drag(page, { x: 195, y: 600 }, { x: 195, y: 600 }, 1);
  await until(page, 'level started by a tap', (t) => t.playing, 20000);
  // Screen pixels from the bottom left to CSS pixels from the top left.
  const css = (t, p) => ({ x: p[0] * PHONE.viewport.width / t.pixels[0], y: (t.pixels[1] - p[1]) * PHONE.viewport.width / t.pixels[0] });
  const playing = await until(page, 'the pause button', (t) => t.pauseButton, 20000);
  await drag(page, css(playing, playing.pauseButton), css(playing, playing.pauseButton), 1);
  const s = await until(page, 'the pause panel\'s share button', (t) => t.shareButton, 20000);
  await drag(page, css(s, s.shareButton), css(s, s.shareButton), 1);
  await page.waitForFunction(() => window.sharedData, null, { timeout: 10000 });
  const data = await page.evaluate(() => window.sharedData);
  assert.equal((await page.evaluate(() => window.paintduelLastShare)).via, 'share');
  assert.ok(data.url.startsWith(`${base}/#duel=`), data.url);
  const seconds = (await state(page)).time;
  console.log(`  ${seconds.toFixed(1)} game seconds on the real clock: a ${data.url.length - base.length - 1}-character fragment`);
  assert.deepEqual(page.errors, []);
  await page.close();
  const played = await playLink(context, base, data.url.slice(data.url.indexOf('#')));
  assert.equal(played.s.replay.verified, true, JSON.stringify(played.s.replay));
  assert.equal(played.s.replay.winner, 'unfinished');
  assert.ok(played.s.replay.checked >= 2, `${played.s.replay.checked} seconds checked`);
  assert.deepEqual(played.s.pixels, [780, 1688], 'the phone\'s own screen size, as recorded');
  // The speed control.
  for (const [label, speed] of [['2x', 2], ['4x', 4], ['pause', 0], ['1x', 1]]) {
    await played.page.click(`#replay button[data-speed="${speed}"]`);
    const t = await state(played.page);
    assert.equal(t.replay.speed, speed, label);
  }
  assert.deepEqual(played.page.errors, []);
  await played.page.close();
});

check('a broken duel link stops the page with one line before the game starts', async (context, base) => {
  const [, gcc] = nativeBuilds()[0];
  const good = linkPayload(nativeLink(gcc, 4));
  const otherAssets = Buffer.from(good);
  // The digest follows seed, level and screen (one, one, two and two bytes here).
  otherAssets[6] ^= 0xff;
  const huge = '#duel=' + Buffer.from([1, 0x81, 0x80, 0x80, 0x02, 0]).toString('base64url');
  const cases = [
    ['#duel=AB*D', /^paintduel: page address: duel link: bad base64url: character 3/],
    ['#duel=AQUA', /^paintduel: page address: duel link: bad deflate data/],
    [huge, /^paintduel: page address: duel link: inflates to 4194305 bytes, more than the 4194304/],
    [linkOf(good.subarray(0, 20)), /^paintduel: page address: duel link: hash count: \d+ would take more than the 3 bytes left/],
    [linkOf(otherAssets), /^paintduel: page address: duel link: made with other game assets/],
  ];
  for (const [fragment, pattern] of cases) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(`${base}/${fragment}`);
    await page.waitForSelector('#status.error', { timeout: LOAD_MS });
    const text = await page.textContent('#status-text');
    assert.match(text, pattern, fragment.slice(0, 40));
    assert.deepEqual(errors, [text], 'the same one line on the console');
    assert.equal(await page.evaluate(() => document.getElementById('replay').hidden), true, 'no banner');
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.paintduelState().frames || 0), 0, 'no game frame ran');
    await page.close();
  }
});

(async () => {
  const watchdog = setTimeout(() => {
    console.error(`browser test: stopped after ${TOTAL_MS / 60000} minutes (a hung browser or page)`);
    process.exit(1);
  }, TOTAL_MS);
  const sizes = [];
  for (const f of ['index.html', 'paintduel.js', 'paintduel.wasm', 'paintduel.data']) {
    const file = path.join(root, f);
    if (!fs.existsSync(file)) {
      console.error(`browser test: ${file} is missing (make web)`);
      process.exit(1);
    }
    if (f !== 'index.html') sizes.push(`${f} ${(fs.statSync(file).size / 1024).toFixed(0)} KiB`);
  }
  console.log(`  download: ${sizes.join(', ')}`);
  if (!fs.existsSync(CHROMIUM)) {
    console.error(`browser test: ${CHROMIUM} is missing (scripts/setup web installs chromium)`);
    process.exit(1);
  }
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  let browser;
  try {
    browser = await chromium.launch(LAUNCH);
  } catch (e) {
    console.error(`browser test: ${CHROMIUM} did not start: ${e.message.split('\n')[0]}`);
    process.exit(1);
  }
  let failed = 0;
  try {
    for (const c of checks) {
      if (process.env.BROWSER_TEST_ONLY && !c.name.includes(process.env.BROWSER_TEST_ONLY)) continue;
      // Each check starts from empty browser storage.
      const context = await browser.newContext(PHONE);
      const start = Date.now();
      try {
        await c.fn(context, base);
        console.log(`ok   ${c.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.error(`FAIL ${c.name}: ${e.message}`);
      }
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  clearTimeout(watchdog);
  process.exit(failed ? 1 : 0);
})();
