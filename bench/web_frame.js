// The browser build's frame against its floor: a seeded autoplay run
// (?autoplay=1&seed=7) in Debian's chromium with the browser test's phone
// screen (390 x 844 at scale 2: a 780 x 1688 canvas, software WebGL), in
// the page's frame-times mode (?frametimes=1): pictures of the game and of
// the cheapest frame that writes the same pixels (one opaque full-screen
// quad, one texel fetched per pixel) by turns in one page, each timed on
// the CPU until GL has drawn it (the page reads a pixel back: the
// browser's glFinish does not wait). The game runs on the page's virtual clock
// (?steps=3, the last of the three frames drawn and timed), so every run
// sees the same duel at the same game times.
//
// The same run is made again with parts of the game's picture left out
// (?skip=...), which says where the time above the floor goes. It prints
// the median times over game seconds 6 to 14 of each run and last the goal
// beside the figure. Needs the browser build (make web) and the browser
// test's packages (cd tests/web && npm ci).
//
//   node bench/web_frame.js [build/web]
//   WEB_FRAME_ONLY='ui;world,ui' node bench/web_frame.js   (the whole run and these)

'use strict';

const path = require('node:path');
const web = path.join(__dirname, '..', 'tests', 'web');
const { chromium } = require(require.resolve('playwright-core', { paths: [web] }));
const { serve } = require(path.join(web, 'serve'));

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
const FROM = 6, TO = 14;  // game seconds measured
const GOAL = 2;
const TOTAL_MS = 20 * 60 * 1000;
// What each run leaves out, and what the difference to the whole picture is.
// The whole picture is measured first, in the middle and last, and the goal
// is judged on the median of the three: a loaded machine moves the times
// from run to run more than the ratio within one.
const WHOLE = { skip: '', what: 'the whole picture' };
const RUNS = [
  WHOLE,
  { skip: 'ui', what: 'the UI pass (HUD, panels, text)' },
  { skip: 'blended', what: 'blended meshes (blob shadows)' },
  { skip: 'particles,sprites,lines', what: 'particles, sprites and lines' },
  { skip: 'rigs', what: 'the stickmen' },
  { skip: 'opaque', what: 'opaque meshes (floor, apron, bases, gates)' },
  WHOLE,
  { skip: 'world,ui', what: 'every draw (left: the clear and the game\'s own work)' },
  { skip: 'all', what: 'the picture (left: the game\'s own work on the CPU)' },
  WHOLE,
];

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};

async function measure(browser, base, skip) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${base}/?autoplay=1&seed=7&steps=3&frametimes=1${skip ? `&skip=${skip}` : ''}`);
  const end = Date.now() + 5 * 60 * 1000;
  let s;
  for (;;) {
    s = await page.evaluate(() => typeof window.paintduelState === 'function' ? window.paintduelState() : null);
    if (errors.length) throw new Error(`?skip=${skip}: ${errors.join(' | ')}`);
    if (s && (s.time > TO || s.done)) break;
    if (Date.now() > end) throw new Error(`?skip=${skip}: game time ${TO} s not reached in 5 minutes`);
    await page.waitForTimeout(500);
  }
  await context.close();
  const inWindow = (kind) => s.frameTimes[kind].filter((t) => t[0] >= FROM && t[0] <= TO && t[2] >= 0);
  const game = inWindow('game'), floor = inWindow('floor');
  if (game.length < 20 || floor.length < 20) throw new Error(`?skip=${skip}: only ${game.length} timed pictures`);
  return { pixels: s.pixels, software: s.softwareGl, count: game.length,
           drawCalls: s.frameTimes.drawCalls, uiBatches: s.frameTimes.uiBatches,
           game: median(game.map((t) => t[1])), floor: median(floor.map((t) => t[1])),
           gameNext: median(game.map((t) => t[2])), floorNext: median(floor.map((t) => t[2])) };
}

(async () => {
  const watchdog = setTimeout(() => { console.error('web_frame: no result in 20 minutes'); process.exit(1); }, TOTAL_MS);
  const server = await serve(root);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'], timeout: 60000 });
  const results = [];
  try {
    const base = `http://127.0.0.1:${server.address().port}`;
    // WEB_FRAME_ONLY=ui,all makes only the whole run and those.
    const only = process.env.WEB_FRAME_ONLY ? process.env.WEB_FRAME_ONLY.split(';') : null;
    for (const run of RUNS) {
      if (only && run.skip && !only.includes(run.skip)) continue;
      const r = await measure(browser, base, run.skip);
      results.push({ ...run, ...r });
      const label = run.skip ? `without ${run.what}` : run.what;
      console.log(`${label.padEnd(70)} game ${r.game.toFixed(1).padStart(5)} ms, floor ${r.floor.toFixed(1).padStart(5)} ms, ` +
                  `ratio ${(r.game / r.floor).toFixed(2)} (to the next frame: ${r.gameNext.toFixed(1)} and ${r.floorNext.toFixed(1)} ms; ${r.count} pictures; ` +
                  `last: ${r.drawCalls} draw calls and ${r.uiBatches} UI batches)`);
    }
  } finally {
    await browser.close();
    server.close();
    clearTimeout(watchdog);
  }
  const wholes = results.filter((r) => !r.skip).sort((a, b) => a.game / a.floor - b.game / b.floor);
  const whole = wholes[(wholes.length - 1) >> 1];
  // In floors: each run's own floor takes the machine's load out of it.
  console.log(`where the ${(whole.game - whole.floor).toFixed(1)} ms above the floor go (the median whole picture's ratio less ` +
              `the run's without it, times the median run's floor):`);
  for (const r of results.filter((t) => t.skip))
    console.log(`  ${r.what.padEnd(68)} ${((whole.game / whole.floor - r.game / r.floor) * whole.floor).toFixed(1).padStart(5)} ms`);
  const ratio = whole.game / whole.floor;
  console.log(`ratios of the whole picture's runs: ${wholes.map((r) => (r.game / r.floor).toFixed(2)).join(', ')}`);
  console.log(`goal: the game's frame at most ${GOAL}x the floor's at ${whole.pixels.join('x')}` +
              `${whole.software ? ' (software WebGL)' : ''}, the median run: ${whole.game.toFixed(1)} ms / ${whole.floor.toFixed(1)} ms = ` +
              `${ratio.toFixed(2)} (${ratio <= GOAL ? 'met' : 'not met'})`);
})().catch((e) => { console.error(`web_frame: ${e.message}`); process.exit(1); });
