// The page's side of the game, run before the game's own code (emcc --pre-js): where the game draws,
// the saved progress in IndexedDB, sound after the first tap, and what happens when the page is
// hidden. The game's side is apps/gridrun/web/BrowserPage.cpp.
Module.canvas = document.getElementById('canvas');
Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.warn(text); };
Module.setStatus = function (text) {
  var status = document.getElementById('status');
  if (status) status.textContent = text ? 'Loading…' : '';
};

// ?renderer=gpu draws with WebGL; the default is the game's own rasterizer into the canvas, which
// is the faster of the two wherever WebGL itself runs in software.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var renderer = new URLSearchParams(location.search).get('renderer');
  if (renderer === 'gpu' || renderer === 'software') ENV.GRIDRUN_RENDERER = renderer;
});

// The saved progress: /save is mirrored into this site's IndexedDB. It is read back before the game
// starts, so the game sees the progress of the last visit (or of another tab); every save of the
// store copies its changes there at once (gridrunPersist, called by the game).
//
// One tab at a time saves: a copy makes IndexedDB hold what this tab has, so a second tab that
// saved would delete what the first saved since it opened. The tab holding the site's lock saves;
// another one plays on, reading the progress it started with, and says so. A reloading tab waits a
// moment for the lock its own last page is letting go of.
var gridrunStorage = { readable: true, owner: undefined, running: false, again: false };
function gridrunClaimStorage(tries) {
  if (!navigator.locks) {
    gridrunStorage.owner = true;
    return;
  }
  navigator.locks.request('gridrun-progress', { ifAvailable: true }, function (lock) {
    if (lock) {
      gridrunStorage.owner = true;
      if (gridrunStorage.again) {
        gridrunStorage.again = false;
        Module.gridrunPersist();
      }
      return new Promise(function () {});  // held for as long as the page lives
    }
    if (tries > 0) {
      setTimeout(function () { gridrunClaimStorage(tries - 1); }, 250);
      return;
    }
    gridrunStorage.owner = false;
    console.error('gridrun: the game is open in another tab of this site, which saves the progress; ' +
                  'this tab plays without saving, so nothing the other one saved is written over');
  });
}
gridrunClaimStorage(8);

Module.preRun.push(function () {
  gridrunMendIdbfs();
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('gridrun-save');
  try {
    FS.syncfs(true, function (err) {
      if (err) {
        gridrunStorage.readable = false;
        console.error('gridrun: cannot read the saved progress from IndexedDB (' + err + '); this visit plays without saving');
      }
      removeRunDependency('gridrun-save');
    });
  } catch (e) {
    gridrunStorage.readable = false;
    console.error('gridrun: IndexedDB is not available (' + e + '); this visit plays without saving');
    removeRunDependency('gridrun-save');
  }
});

Module.gridrunPersist = function () {
  // Progress that could not be read is never written over with a fresh store.
  if (!gridrunStorage.readable || gridrunStorage.owner === false) return;
  if (gridrunStorage.running || gridrunStorage.owner === undefined) {
    gridrunStorage.again = true;  // one more copy once this one is done (or the lock is had), with everything new
    return;
  }
  gridrunStorage.running = true;
  try {
    FS.syncfs(false, function (err) {
      gridrunStorage.running = false;
      if (err) console.error('gridrun: cannot save the progress to IndexedDB (' + err + '); it is kept for the next save');
      if (gridrunStorage.again) {
        gridrunStorage.again = false;
        Module.gridrunPersist();
      }
    });
  } catch (e) {
    gridrunStorage.running = false;
    console.error('gridrun: cannot save the progress to IndexedDB (' + e + '); it is kept for the next save');
  }
};

// This emscripten's IDBFS loses IndexedDB's errors: a failed request or transaction is reported as
// success, and a transaction that aborts at commit (a full quota) is never reported at all, which
// would leave every later save waiting behind it. The copy between /save and IndexedDB is done here
// instead, in one transaction, with every failure reported once.
function gridrunMendIdbfs() {
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function (name, callback) {
    getDB(name, function (err, db) {
      callback(err || (db ? null : new Error('IndexedDB refused to open the store')), db);
    });
  };
  IDBFS.reconcile = function (src, dst, callback) {
    var changed = function (key) {
      var a = src.entries[key], b = dst.entries[key];
      return !b || a.timestamp.getTime() !== b.timestamp.getTime();
    };
    var create = Object.keys(src.entries).filter(changed).sort();
    var remove = Object.keys(dst.entries).filter(function (key) { return !src.entries[key]; }).sort().reverse();
    if (!create.length && !remove.length) return callback(null);
    var reported = false;
    function report(err) {
      if (reported) return;
      reported = true;
      callback(err);
    }
    var db = src.type === 'remote' ? src.db : dst.db;
    var tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return report(e);
    }
    var failure = null;
    function fail(err) {
      if (!failure) failure = err || new Error('IndexedDB failed');
      try { tx.abort(); } catch (e) { /* already finished */ }
    }
    tx.oncomplete = function () { report(failure); };
    tx.onabort = function () { report(failure || tx.error || new Error('the IndexedDB transaction was aborted')); };
    tx.onerror = function (e) {
      e.preventDefault();  // abort here, once, with the request's error
      fail(e.target.error);
    };
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    function local() {  // a change of /save itself, reported like a request's failure
      return function (err) { if (err) fail(err); };
    }
    try {
      create.forEach(function (path) {
        if (dst.type === 'local') {
          store.get(path).onsuccess = function (e) { IDBFS.storeLocalEntry(path, e.target.result, local()); };
        } else {
          IDBFS.loadLocalEntry(path, function (err, entry) {
            if (err) return fail(err);
            store.put(entry, path);
          });
        }
      });
      remove.forEach(function (path) {
        if (dst.type === 'local') IDBFS.removeLocalEntry(path, local());
        else store.delete(path);
      });
    } catch (e) {
      fail(e);
    }
  };
}

// Sound: browsers keep audio silent until the player touches the page, and it must never play
// while the page is hidden.
(function () {
  var unlocked = false;
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function unlock() {
    var ctx = audioContext();
    if (!ctx || document.hidden) return;
    unlocked = true;
    if (ctx.state !== 'running') ctx.resume();
  }
  ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlock, { capture: true, passive: true });
  });
  function visibility() {
    var visible = document.visibilityState === 'visible';
    var ctx = audioContext();
    if (ctx) {
      if (!visible) ctx.suspend();
      else if (unlocked) ctx.resume();
    }
    if (Module._gridrun_page_visibility && runtimeInitialized) Module._gridrun_page_visibility(visible ? 1 : 0);
  }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', function () {
    if (Module._gridrun_page_visibility && runtimeInitialized) Module._gridrun_page_visibility(0);
  });
})();

// Installable and offline: the service worker keeps the build for the next visit.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').catch(function (e) {
      console.warn('gridrun: no offline copy (' + e + ')');
    });
  });
}

// The moment the first frame is on screen (the start-up figure of docs/performance.md).
Module.onFirstFrame = function () {
  window.gridrunFirstFrameMs = performance.now();
  Module.setStatus('');
};
