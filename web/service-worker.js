// Keeps this build of the game for offline play: every file of the build is cached when the worker
// installs, and served from the cache before the network. A new build has a new version (the hash
// of its files), installs beside the old one and drops it once active.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'gridrun-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('gridrun-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The page may be opened with a query (?renderer=gpu): the cached page serves it all the same.
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
