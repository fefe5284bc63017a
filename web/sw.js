// Offline play: every file of the page is kept in a cache named after the build, answered from
// there first, and refreshed when a new build is installed (the build stamps its hash below).
'use strict';
const BUILD = '@QUILLORY_WEB_BUILD@';
const CACHE = 'quillory-' + BUILD;
const FILES = ['./', 'index.html', 'page.js', 'quillory.js', 'quillory.wasm', 'quillory.data',
               'manifest.webmanifest', 'icon.svg'];
const ICONS = ['icon-192.png', 'icon-512.png']; // made by scripts/web; a plain CMake build has none

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES).then(function () {
      return Promise.all(ICONS.map(function (f) { return cache.add(f).catch(function () {}); }));
    });
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.startsWith('quillory-') && n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page with any query (?level=3) is the one page.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
