// The page's service worker: keeps the files of one build in a cache named
// after their content hash (web/finish.js writes VERSION and FILES) and
// serves them cache-first, so the game starts without a network after the
// first visit. A new build installs beside the running one and waits: the
// page offers "new version: reload", and only when the player takes it does
// the new worker take over and drop the old build's cache, so a page never
// mixes files of two builds.

'use strict';

const VERSION = '@VERSION@';
const FILES = [@FILES@];
const PREFIX = 'paintduel-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  // 'no-cache': asked of the server again (a 304 when unchanged), so a new
  // build never keeps an older file the HTTP cache still holds.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page asks a waiting worker to take over when the player chose to
// reload; the page reloads when it has.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  else if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's URL options do not change the files it needs.
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
