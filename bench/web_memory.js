// Memory of the browser build over twenty levels: a seeded autoplay run
// (?autoplay=1&seed=7&levels=20) in Debian's chromium with the browser test's
// phone screen (390 x 844 at scale 2, software WebGL), on the page's virtual
// clock (?steps=N: N game frames per picture, the last one drawn). After each
// level's result it prints the wasm heap and the GL textures, texture bytes
// and buffers the renderers hold, read through the page's paintduelState(),
// and last the goal beside the figure. Needs the browser build (make web) and
// the browser test's packages (cd tests/web && npm ci).
//
//   node bench/web_memory.js [build/web] [steps per picture, default 12]

'use strict';

const path = require('node:path');
const web = path.join(__dirname, '..', 'tests', 'web');
const { chromium } = require(require.resolve('playwright-core', { paths: [web] }));
const { serve } = require(path.join(web, 'serve'));

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
const steps = Number(process.argv[3] || 12);
const LEVELS = 20;
const GOAL_MB = 10;
const TOTAL_MS = 40 * 60 * 1000;
const mb = (bytes) => bytes / (1 << 20);

(async () => {
  const watchdog = setTimeout(() => { console.error('web_memory: no result in 40 minutes'); process.exit(1); }, TOTAL_MS);
  const server = await serve(root);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'], timeout: 60000 });
  const rows = [];
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const url = `http://127.0.0.1:${server.address().port}/?autoplay=1&seed=7&levels=${LEVELS}&steps=${steps}`;
    await page.goto(url);
    for (;;) {
      const s = await page.evaluate(() => typeof window.paintduelState === 'function' ? window.paintduelState() : null);
      if (errors.length) throw new Error(errors.join(' | '));
      if (s && s.results.length > rows.length) {
        const row = { level: s.results.length, heap: s.heapBytes, gl: s.gl };
        rows.push(row);
        console.log(`after level ${String(row.level).padStart(2)}: wasm heap ${mb(row.heap).toFixed(1)} MB, ` +
                    `GL: ${row.gl.textures} textures (${mb(row.gl.textureBytes).toFixed(2)} MB), ` +
                    `${row.gl.buffers} buffers, ${row.gl.vertexArrays} vertex arrays`);
      }
      if (rows.length >= LEVELS || (s && s.done)) break;
      await page.waitForTimeout(200);
    }
  } finally {
    await browser.close();
    server.close();
    clearTimeout(watchdog);
  }
  if (rows.length < LEVELS) {
    console.error(`web_memory: the run ended after ${rows.length} levels`);
    process.exit(1);
  }
  const heapGrowth = mb(rows[LEVELS - 1].heap - rows[0].heap);
  const textureGrowth = mb(rows[LEVELS - 1].gl.textureBytes - rows[0].gl.textureBytes);
  const met = Math.abs(heapGrowth) <= GOAL_MB && Math.abs(textureGrowth) <= GOAL_MB;
  console.log(`goal: wasm heap and GL texture bytes after level ${LEVELS} within ${GOAL_MB} MB of level 1: ` +
              `heap ${heapGrowth >= 0 ? '+' : ''}${heapGrowth.toFixed(1)} MB, textures ` +
              `${textureGrowth >= 0 ? '+' : ''}${textureGrowth.toFixed(2)} MB (${met ? 'met' : 'not met'})`);
})().catch((e) => { console.error(`web_memory: ${e.message}`); process.exit(1); });
