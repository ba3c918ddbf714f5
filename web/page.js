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
var gridrunStorage = { readable: true, running: false, again: false };
Module.preRun.push(function () {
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
  if (!gridrunStorage.readable) return;
  if (gridrunStorage.running) {
    gridrunStorage.again = true;  // one more copy once this one is done, with everything new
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
    console.error('gridrun: cannot save the progress to IndexedDB (' + e + ')');
  }
};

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
