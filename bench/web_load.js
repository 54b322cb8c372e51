// The browser build's first visit: what it downloads (raw, gzip -9 and
// brotli per file, from build/web) and the time to its first picture with
// the CPU slowed down 4x through the DevTools protocol, on loopback, in
// Debian's chromium with the browser test's phone screen (software WebGL).
// The time runs from the navigation's start to the first frame the game
// drew (paintduelState().frames >= 1), read in the page on each animation
// frame; the median of RUNS fresh contexts (empty cache and storage) is
// printed, then the same without throttling, and the ratio of the two.
// Needs the browser build (make web) and the browser test's packages (cd
// tests/web && npm ci).
//
//   node bench/web_load.js [build/web] [runs, default 3]

'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const web = path.join(__dirname, '..', 'tests', 'web');
const { chromium } = require(require.resolve('playwright-core', { paths: [web] }));
const { serve } = require(path.join(web, 'serve'));

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
const RUNS = Number(process.argv[3] || 3);
const THROTTLE = 4;
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

function sizes() {
  const rows = [];
  const files = fs.readdirSync(root, { recursive: true }).map(String).sort();
  for (const f of files) {
    const file = path.join(root, f);
    if (/\.(br|gz)$/.test(f) || fs.statSync(file).isDirectory()) continue;
    const data = fs.readFileSync(file);
    const br = zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    rows.push({ f, raw: data.length, gz: zlib.gzipSync(data, { level: 9 }).length, br });
  }
  return rows;
}

async function firstFrame(browser, base, throttle) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.addInitScript(() => {
    const look = () => {
      const s = typeof window.paintduelState === 'function' ? window.paintduelState() : null;
      if (s && s.frames >= 1) window.firstFrameMs = performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await page.goto(`${base}/?seed=7`);
  await page.waitForFunction(() => window.firstFrameMs !== undefined, null, { timeout: 180000, polling: 500 });
  const ms = await page.evaluate(() => window.firstFrameMs);
  await context.close();
  return ms;
}

const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

(async () => {
  const rows = sizes();
  const total = { raw: 0, gz: 0, br: 0 };
  for (const r of rows) {
    console.log(`${r.f.padEnd(24)} ${String(r.raw).padStart(9)} raw ${String(r.gz).padStart(9)} gzip ${String(r.br).padStart(9)} brotli`);
    for (const k of Object.keys(total)) total[k] += r[k];
  }
  console.log(`${'total'.padEnd(24)} ${String(total.raw).padStart(9)} raw ${String(total.gz).padStart(9)} gzip ${String(total.br).padStart(9)} brotli`);
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'], timeout: 60000 });
  try {
    const times = {};
    for (const rate of [THROTTLE, 1]) {
      const runs = [];
      for (let i = 0; i < RUNS; ++i) runs.push(await firstFrame(browser, base, rate));
      times[rate] = median(runs);
      console.log(`first picture, CPU ${rate}x slower: median ${times[rate].toFixed(0)} ms (${runs.map((t) => t.toFixed(0)).join(', ')})`);
    }
    console.log(`throttled / unthrottled: ${(times[THROTTLE] / times[1]).toFixed(2)}`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => { console.error(`web_load: ${e.message}`); process.exit(1); });
