// Serves the browser build's folder on a free loopback port, for the browser
// test and the browser benchmarks: npm's http-server, as `make serve-web`
// runs it, so the files go out as a player's browser gets them (the .br or
// .gz copy beside a file with its Content-Encoding, validators for the
// service worker's revalidation).

'use strict';

const httpServer = require('http-server');

// http-server 14 uses a response field that Node 20 calls deprecated, with a
// warning on every run; nothing else of this process relies on warnings.
process.noDeprecation = true;

// Resolves to the listening server; its port is server.address().port.
function serve(root) {
  const server = httpServer.createServer({ root, brotli: true, gzip: true, showDir: false, logFn: null });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.server)));
}

module.exports = { serve };
