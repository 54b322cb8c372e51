// The data folder /data of the browser build: in the page's memory, kept in
// the browser's storage (IndexedDB), which every tab of the page shares.
// Built into paintduel.js (--pre-js). The database and the layout of its
// entries are the ones emscripten's IDBFS uses, which earlier builds kept
// the folder with, so their saved progress loads.
//
// Before the game starts the stored files are read into /data. After each
// completed write (the game calls paintduelSync()) a sync runs under the
// Web Locks API's lock that every tab takes: it reads what is stored, merges
// the settings key by key (the keys this tab changed since it last agreed
// with the storage, over what the storage holds now), writes the result and
// the other files this tab changed, takes in what other tabs stored, and
// tells them through a BroadcastChannel, upon which they sync too and read
// their settings again. A write never drops a key another tab stored.
//
// Storage that cannot be used (blocked, private mode, full) is said in one
// line, once; the game plays on and keeps nothing.

(function () {
  'use strict';
  var DIR = '/data';
  var SETTINGS = DIR + '/settings.json';
  var DB = DIR, STORE = 'FILE_DATA', DB_VERSION = 21;
  var FILE_MODE = 33206;  // a regular file, as IDBFS stores it
  var TABLES = ['ints', 'floats', 'strings'];

  var db = null;
  var off = false;
  // What this tab last agreed with the storage: the settings document and
  // every other file's bytes.
  var agreed = null;
  var known = {};
  var running = false, again = false;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('paintduel-data') : null;

  function lost(err) {
    if (off) return;
    off = true;
    console.warn('paintduel: browser storage unavailable (' + err + '): progress will not be kept');
  }

  function done(request) {
    return new Promise(function (resolve, reject) {
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  function openDb() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(DB, DB_VERSION);  // throws where storage is blocked
      request.onupgradeneeded = function () {
        var d = request.result;
        if (!d.objectStoreNames.contains(STORE)) d.createObjectStore(STORE).createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  // The stored files by path (folder entries hold no contents).
  function readStored() {
    var store = db.transaction(STORE, 'readonly').objectStore(STORE);
    return Promise.all([done(store.getAllKeys()), done(store.getAll())]).then(function (kv) {
      var files = {};
      kv[0].forEach(function (key, i) {
        var entry = kv[1][i];
        if (typeof key === 'string' && key.indexOf(DIR + '/') === 0 && entry && entry.contents) files[key] = new Uint8Array(entry.contents);
      });
      return files;
    });
  }

  function writeStored(puts, removals) {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction(STORE, 'readwrite');
      var store = tx.objectStore(STORE);
      Object.keys(puts).forEach(function (path) {
        store.put({ timestamp: new Date(), mode: FILE_MODE, contents: puts[path] }, path);
      });
      removals.forEach(function (path) { store.delete(path); });
      tx.oncomplete = function () { resolve(); };
      tx.onerror = tx.onabort = function () { reject(tx.error); };
    });
  }

  function readLocal() {
    var files = {};
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) walk(path);
        else files[path] = FS.readFile(path);
      });
    })(DIR);
    return files;
  }

  function readLocalFile(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  }

  function writeLocal(path, bytes) {
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return !a && !b;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function parseSettings(bytes) {
    if (!bytes) return null;
    try {
      var doc = JSON.parse(new TextDecoder().decode(bytes));
      return doc && typeof doc === 'object' ? doc : null;
    } catch (e) {
      return null;  // the game moves a broken file aside itself
    }
  }

  function encodeSettings(doc) {
    return new TextEncoder().encode(JSON.stringify(doc, null, 2) + '\n');
  }

  // `theirs` with the keys that `mine` changed since `before` (set, moved to
  // another table, or removed) applied over it.
  function merge(before, mine, theirs) {
    var out = {};
    TABLES.forEach(function (t) { out[t] = Object.assign({}, (theirs && theirs[t]) || {}); });
    TABLES.forEach(function (t) {
      var was = (before && before[t]) || {}, now = (mine && mine[t]) || {};
      Object.keys(now).forEach(function (k) {
        if (k in was && was[k] === now[k]) return;
        TABLES.forEach(function (u) { delete out[u][k]; });
        out[t][k] = now[k];
      });
      Object.keys(was).forEach(function (k) { if (!(k in now)) delete out[t][k]; });
    });
    return out;
  }

  function sync() {
    return readStored().then(function (stored) {
      var local = readLocal();
      var puts = {}, removals = [], pulls = {}, localRemovals = [];
      // The settings, key by key.
      var mineBytes = local[SETTINGS] || null;
      var mine = parseSettings(mineBytes) || agreed;
      var merged = null;
      if (mine || stored[SETTINGS]) {
        merged = merge(agreed, mine, parseSettings(stored[SETTINGS]));
        var bytes = encodeSettings(merged);
        if (!same(bytes, stored[SETTINGS])) puts[SETTINGS] = bytes;
      }
      // Other files whole: this tab's changes go out, the others' come in.
      Object.keys(local).forEach(function (path) {
        if (path === SETTINGS) return;
        if (!same(local[path], known[path])) puts[path] = local[path];
        else if (!(path in stored)) localRemovals.push(path);
      });
      Object.keys(known).forEach(function (path) {
        if (!(path in local) && path in stored) removals.push(path);
      });
      Object.keys(stored).forEach(function (path) {
        if (path !== SETTINGS && !(path in puts) && removals.indexOf(path) < 0 && !same(stored[path], local[path])) pulls[path] = stored[path];
      });
      var wrote = Object.keys(puts).length > 0 || removals.length > 0;
      return (wrote ? writeStored(puts, removals) : Promise.resolve()).then(function () {
        // From here to the end in one go: the game runs no frame meanwhile.
        // What it wrote while the storage was busy is kept over the merge
        // and goes out with the next sync.
        var settingsChanged = false;
        if (merged) {
          var now = readLocalFile(SETTINGS);
          var result = same(now, mineBytes) ? merged : merge(mine, parseSettings(now), merged);
          var resultBytes = encodeSettings(result);
          if (!same(resultBytes, now)) {
            writeLocal(SETTINGS, resultBytes);
            settingsChanged = true;
          }
          agreed = merged;
        }
        Object.keys(pulls).forEach(function (path) {
          if (!same(readLocalFile(path), local[path])) return;
          writeLocal(path, pulls[path]);
          known[path] = pulls[path];
        });
        Object.keys(puts).forEach(function (path) { if (path !== SETTINGS) known[path] = puts[path]; });
        removals.forEach(function (path) { delete known[path]; });
        localRemovals.forEach(function (path) {
          if (same(readLocalFile(path), local[path])) FS.unlink(path);
          delete known[path];
        });
        // Before the game has started it reads the file when it opens it.
        if (settingsChanged && typeof Module._paintduel_storage_changed === 'function') Module._paintduel_storage_changed();
        if (wrote && channel) channel.postMessage('changed');
      });
    });
  }

  function locked(work) {
    if (navigator.locks && navigator.locks.request) return navigator.locks.request('paintduel-data', work);
    return work();
  }

  // Called after every completed write, and when another tab wrote. A
  // write while a sync runs gets one more sync.
  window.paintduelSync = function () {
    if (off || !db) return;
    if (running) { again = true; return; }
    running = true;
    locked(sync).catch(lost).then(function () {
      running = false;
      if (again) { again = false; window.paintduelSync(); }
    });
  };
  window.paintduelSyncing = function () { return running || again; };
  if (channel) channel.onmessage = function () { window.paintduelSync(); };

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    FS.mkdir(DIR);
    // A duel link plays back in a data folder of its own, in memory only:
    // the player's saves are neither read nor written.
    if (/^#duel=/.test(location.hash)) {
      off = true;
      return;
    }
    addRunDependency('paintduel-storage');
    new Promise(function (resolve) { resolve(openDb()); }).then(function (d) {
      db = d;
      return readStored();
    }).then(function (stored) {
      Object.keys(stored).forEach(function (path) {
        writeLocal(path, stored[path]);
        if (path !== SETTINGS) known[path] = stored[path];
      });
      agreed = parseSettings(stored[SETTINGS]);
    }).catch(function (err) {
      db = null;
      lost(err);
    }).then(function () { removeRunDependency('paintduel-storage'); });
  });
})();
