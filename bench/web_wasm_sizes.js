// What the browser build's paintduel.wasm holds: the bytes of its sections,
// and of its functions grouped by namespace or class (names from a symbol
// map: link with --emit-symbol-map, which writes paintduel.js.symbols
// beside it; demangled with c++filt), the largest groups and functions
// first. For deciding what to cut from the download.
//
//   node bench/web_wasm_sizes.js [build/web/paintduel.wasm] [groups, default 30]

'use strict';

const fs = require('node:fs');
const { execFileSync } = require('node:child_process');

const file = process.argv[2] || 'build/web/paintduel.wasm';
const shown = Number(process.argv[3] || 30);
const wasm = fs.readFileSync(file);
let pos = 8;
const leb = () => {
  let result = 0, shift = 0, byte;
  do {
    byte = wasm[pos++];
    result += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  return result;
};
const NAMES = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export', 'start', 'element', 'code', 'data', 'data count', 'tag'];
const sections = [];
let importedFunctions = 0;
const bodies = [];
while (pos < wasm.length) {
  const id = wasm[pos++];
  const size = leb();
  const start = pos;
  sections.push([NAMES[id] || `section ${id}`, size]);
  if (id === 2) {
    for (let n = leb(), i = 0; i < n; ++i) {
      for (let k = 0; k < 2; ++k) pos += leb();  // module, field
      const kind = wasm[pos++];
      if (kind === 0) { leb(); ++importedFunctions; }
      else if (kind === 1) { pos++; const flags = leb(); leb(); if (flags & 1) leb(); }
      else if (kind === 2) { const flags = leb(); leb(); if (flags & 1) leb(); }
      else if (kind === 3) { pos += 2; }
      else if (kind === 4) { pos++; leb(); }
    }
  } else if (id === 10) {
    for (let n = leb(), i = 0; i < n; ++i) {
      const body = leb();
      bodies.push(body);
      pos += body;
    }
  }
  pos = start + size;
}
console.log(`${file}: ${wasm.length} bytes`);
for (const [name, size] of sections.sort((a, b) => b[1] - a[1])) console.log(`  ${name.padEnd(12)} ${String(size).padStart(9)}`);

const mapFile = file.replace(/\.wasm$/, '.js.symbols');
if (!fs.existsSync(mapFile)) {
  console.log(`(no ${mapFile}: link with --emit-symbol-map for the functions by name)`);
  process.exit(0);
}
const mangled = new Map();
for (const line of fs.readFileSync(mapFile, 'utf8').split('\n')) {
  const colon = line.indexOf(':');
  // Names may come with bytes escaped as \hh (\28 for "(").
  if (colon > 0) mangled.set(Number(line.slice(0, colon)), line.slice(colon + 1).replace(/\\([0-9a-f]{2})/g, (m, h) => String.fromCharCode(parseInt(h, 16))));
}
const indices = bodies.map((_, i) => i + importedFunctions);
const names = execFileSync('c++filt', { input: indices.map((i) => mangled.get(i) || `function ${i}`).join('\n'), maxBuffer: 1 << 28 }).toString().split('\n');
// The namespace or class a function belongs to: its first two scopes.
function group(name) {
  const plain = name.replace(/<[^<>]*>/g, '').replace(/<[^<>]*>/g, '').replace(/<[^<>]*>/g, '');
  const scopes = plain.replace(/\(anonymous namespace\)/g, '{anonymous}').split('(')[0].split('::');
  return scopes.length > 2 ? scopes.slice(0, 2).join('::') : scopes.length === 2 ? scopes[0] : '(free functions)';
}
const code = bodies.reduce((a, b) => a + b, 0);
function table(title, key, rows) {
  const groups = new Map();
  bodies.forEach((size, i) => {
    const g = key(names[i] || '');
    const entry = groups.get(g) || { size: 0, count: 0 };
    entry.size += size;
    entry.count += 1;
    groups.set(g, entry);
  });
  console.log(`code: ${bodies.length} functions, ${code} bytes; by ${title}:`);
  for (const [g, e] of [...groups].sort((a, b) => b[1].size - a[1].size).slice(0, rows))
    console.log(`  ${String(e.size).padStart(8)} ${(100 * e.size / code).toFixed(1).padStart(5)} %  ${String(e.count).padStart(5)}  ${g}`);
}
// The library: the outermost namespace (the game's classes have none).
table('outermost namespace', (n) => group(n).split('::')[0].replace(/^void /, ''), 12);
table('namespace or class', group, shown);
console.log('largest functions:');
for (const i of bodies.map((_, k) => k).sort((a, b) => bodies[b] - bodies[a]).slice(0, 15))
  console.log(`  ${String(bodies[i]).padStart(8)}  ${(names[i] || '').slice(0, 150)}`);
