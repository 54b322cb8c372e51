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
const fs = require('node:fs');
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

check('a fresh page loads without console errors and fills the phone screen', async (context, base) => {
  const page = await open(context, `${base}/?seed=7`);
  const s = await state(page);
  assert.deepEqual(s.pixels, [780, 1688], 'canvas at the device pixel ratio');
  assert.equal(s.softwareGl, true, 'SwiftShader seen as software WebGL (drawn without multisampling)');
  assert.equal(s.playing, false, 'waits for the start tap');
  assert.equal(s.storedLevel, 0, 'empty storage starts at the first level');
  await page.waitForTimeout(1000);
  assert.deepEqual(page.errors, []);
  await page.close();
});

check('a bad URL option stops the page with a one-line message naming it', async (context, base) => {
  const steps = /^paintduel: URL option steps: expected a whole number from 1 to 60/;
  for (const [option, pattern, shown] of [['steps=0', steps, '"0"'], ['steps=12x', steps, '"12x"'],
                                          ['autoplay=human', /^paintduel: --autoplay: expected nothing, bot or person/, '"human"'],
                                          ['skip=ui,shadows', /^paintduel: URL option skip: expected opaque, rigs, blended/, '"shadows"']]) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(`${base}/?${option}`);
    await page.waitForSelector('#status.error', { timeout: LOAD_MS });
    const text = await page.textContent('#status-text');
    assert.match(text, pattern, option);
    assert.ok(text.includes(shown), `${option}: the value is quoted (${text})`);
    assert.deepEqual(errors, [text], `${option}: the same line on the console`);
    await page.close();
  }
});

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
// player's (app/PersonPacedPlayer.h), drawn from its own generator seeded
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
    browser = await chromium.launch({
      executablePath: CHROMIUM,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
      timeout: 60000,
    });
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
