// Completes the browser build's folder after the program is linked: the
// page, its web app manifest and icons with the colours of assets/arena.json
// (the camera's background, the player's colour), the service worker with
// the cache name made from the content hash of every file it serves, then a
// brotli (.br) and a gzip (.gz) copy beside each file, and one line with the
// brotli total of what a first visit downloads.
//
//   node web/finish.js OUT_DIR [PAGE_DIR]
//   node web/finish.js --report OUT_DIR    (only the line, of a finished folder)
//
// PAGE_DIR holds the page's files (index.html, manifest.webmanifest, sw.js,
// icons/); web/ by default.
// Run again on a folder whose files changed, it gives the service worker a
// new cache name: that is how a new build is told from the one installed.

'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const repo = path.join(__dirname, '..');
const reportOnly = process.argv[2] === '--report';
const args = process.argv.slice(reportOnly ? 3 : 2);
const out = path.resolve(args[0] || path.join(repo, 'build', 'web'));
const source = path.resolve(args[1] || __dirname);
// What the first visit downloads, also what the service worker keeps.
const PROGRAM = ['paintduel.js', 'paintduel.wasm', 'paintduel.data'];
const ICONS = fs.readdirSync(path.join(source, 'icons')).filter((f) => f.endsWith('.png')).sort();
// The page's own messages (before the game has loaded) in every language.
const STRINGS_DIR = path.join(repo, 'assets', 'strings');
const STRINGS = fs.readdirSync(STRINGS_DIR).filter((f) => f.endsWith('.json')).sort();
const BROTLI_LIMIT = 500 * 1024;

function fail(message) {
  console.error(`web/finish.js: ${message}`);
  process.exit(1);
}

// "#RRGGBB" or "#RRGGBBAA" of arena.json, as the page's "#rrggbb".
function colour(value, where) {
  if (typeof value !== 'string' || !/^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$/.test(value)) fail(`assets/arena.json: ${where}: expected a colour "#RRGGBB", got ${JSON.stringify(value)}`);
  return value.slice(0, 7).toLowerCase();
}

const arena = JSON.parse(fs.readFileSync(path.join(repo, 'assets', 'arena.json'), 'utf8'));
const colours = {
  BACKGROUND_COLOR: colour(arena.camera && arena.camera.background, 'camera.background'),
  THEME_COLOR: colour(arena.player && arena.player.color, 'player.color'),
};
const fill = (text) => text.replace(/@([A-Z_]+)@/g, (m, key) => (key in colours ? colours[key] : m));

function finish() {
  for (const f of PROGRAM) if (!fs.existsSync(path.join(out, f))) fail(`${path.join(out, f)} is missing (link the program first)`);
  fs.mkdirSync(path.join(out, 'icons'), { recursive: true });
  for (const f of ICONS) fs.copyFileSync(path.join(source, 'icons', f), path.join(out, 'icons', f));
  fs.mkdirSync(path.join(out, 'strings'), { recursive: true });
  for (const f of STRINGS) fs.copyFileSync(path.join(STRINGS_DIR, f), path.join(out, 'strings', f));
  fs.writeFileSync(path.join(out, 'index.html'), fill(fs.readFileSync(path.join(source, 'index.html'), 'utf8')));
  fs.writeFileSync(path.join(out, 'manifest.webmanifest'), fill(fs.readFileSync(path.join(source, 'manifest.webmanifest'), 'utf8')));

  // The service worker serves these; its cache name is their content hash.
  const served = ['index.html', 'manifest.webmanifest', ...PROGRAM, ...ICONS.map((f) => `icons/${f}`),
                  ...STRINGS.map((f) => `strings/${f}`)];
  const hash = crypto.createHash('sha256');
  for (const f of served) {
    hash.update(f + '\0');
    hash.update(fs.readFileSync(path.join(out, f)));
  }
  const version = hash.digest('hex').slice(0, 16);
  const worker = fs.readFileSync(path.join(source, 'sw.js'), 'utf8')
    .replace('@VERSION@', version)
    .replace('@FILES@', served.map((f) => `'./${f === 'index.html' ? '' : f}'`).join(', '));
  fs.writeFileSync(path.join(out, 'sw.js'), worker);
  return served;
}

// What a finished folder serves, from its service worker's list.
function servedFiles() {
  const worker = path.join(out, 'sw.js');
  if (!fs.existsSync(worker)) fail(`${worker} is missing (make web)`);
  const list = /const FILES = \[(.*)\];/.exec(fs.readFileSync(worker, 'utf8'));
  return list[1].split(', ').map((f) => f.slice(3, -1) || 'index.html');
}

const served = reportOnly ? servedFiles() : finish();
// Compressed copies beside each file (the server picks one by
// Accept-Encoding); the icons are PNG already.
let total = 0;
const rows = [];
for (const f of [...served, 'sw.js']) {
  const file = path.join(out, f);
  const data = fs.readFileSync(file);
  if (reportOnly) {
    const packed = f.endsWith('.png') ? data.length : fs.statSync(file + '.br').size;
    total += packed;
    rows.push(`${f} ${data.length} (${packed} br)`);
    continue;
  }
  const br = zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } });
  const gz = zlib.gzipSync(data, { level: 9 });
  const compress = !f.endsWith('.png');
  for (const [ext, packed] of [['.br', br], ['.gz', gz]]) {
    if (compress) fs.writeFileSync(file + ext, packed);
    else fs.rmSync(file + ext, { force: true });
  }
  const sent = compress ? br.length : data.length;
  total += sent;
  rows.push(`${f} ${data.length} (${sent} br)`);
}
const version = /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(out, 'sw.js'), 'utf8'))[1];
// scripts/build-web prints the line itself once the build is done.
if (reportOnly || process.env.PAINTDUEL_WEB_REPORT !== 'later') console.log(`web: version ${version}; first visit ${(total / 1024).toFixed(1)} KB brotli of at most ${BROTLI_LIMIT / 1024} KB: ${rows.join(', ')}`);
