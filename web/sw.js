// Offline play: every file of the page is kept in a cache named after the build, answered from
// there first, and refreshed when a new build is installed (the build stamps its hash below).
//
// The first visit loads nothing twice: the worker installs with the page's small files, and once
// the game's start page shows the game asks it to keep the rest ('keep'): the program and its
// packed data, which the page has just loaded (taken from the browser's own cache), and every
// script's faces (fonts/), so that each language plays offline after the first visit. A file that
// does not come then is asked for again at the next start; any of them the worker passes on is
// kept as it goes by.
'use strict';
const BUILD = '@QUILLORY_WEB_BUILD@';
const CACHE = 'quillory-' + BUILD;
const FILES = ['./', 'index.html', 'page.js', 'quillory.js', 'manifest.webmanifest', 'icon.svg'];
const LATER = ['quillory.wasm', 'quillory.data', @QUILLORY_WEB_FONTS@];
const ICONS = ['icon-192.png', 'icon-512.png']; // made by scripts/web; a plain CMake build has none

// On a first install, from the browser's cache when the page has it already (the page has just
// loaded it), from the server otherwise. When a new build replaces an older one the browser's
// cache may hold the older files under the same names: then every file is asked of the server.
const UPGRADE = '.quillory-upgrade'; // an entry of the cache: this build replaced an older one
function keep(cache, file, upgrade) {
  return cache.add(new Request(file, { cache: upgrade ? 'no-cache' : 'force-cache' }));
}
function isUpgrade(cache) {
  return cache.match(UPGRADE).then(function (hit) { return !!hit; });
}

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all([caches.open(CACHE), caches.keys()]).then(function ([cache, names]) {
    const upgrade = names.some(function (n) { return n.startsWith('quillory-') && n !== CACHE; });
    return (upgrade ? cache.put(UPGRADE, new Response('')) : Promise.resolve()).then(function () {
      return Promise.all(FILES.map(function (f) { return keep(cache, f, upgrade); }));
    });
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.startsWith('quillory-') && n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The files not kept yet, one after the other (the game's own fetches go first).
function keepTheRest() {
  return caches.open(CACHE).then(function (cache) {
    return isUpgrade(cache).then(function (upgrade) { return keepFiles(cache, upgrade); });
  });
}
function keepFiles(cache, upgrade) {
  const icons = Promise.all(ICONS.map(function (f) {
    return cache.match(f).then(function (hit) { return hit || keep(cache, f, upgrade).catch(function () {}); });
  }));
  return LATER.reduce(function (chain, f) {
    return chain.then(function () {
      return cache.match(f).then(function (hit) {
        return hit || keep(cache, f, upgrade).catch(function (e) {
          console.warn('quillory: the offline copy lacks ' + f + ' for now: ' + e.message);
        });
      });
    });
  }, icons);
}

self.addEventListener('message', function (event) {
  if (event.data === 'keep') event.waitUntil(keepTheRest());
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page with any query (?level=3) is the one page.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  const scope = new URL(self.registration.scope);
  const later = url.pathname.startsWith(scope.pathname) && LATER.includes(url.pathname.slice(scope.pathname.length));
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
      if (hit) return hit;
      return fetch(request).then(function (response) {
        if (later && response.ok) cache.put(url.pathname.slice(scope.pathname.length), response.clone());
        return response;
      });
    });
  }));
});
