// The offline copy of the site: every file of the page is cached when the worker installs, and
// served from the cache (falling back to the network) so the game starts with no connection.
// scripts/web fills in the file list and a version made from the files' contents: a new build
// installs a new cache and the old one is dropped once it takes over.
'use strict';
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'twistrel-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('twistrel-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Only the site's own files: anything else (a promotion server, an upload) goes to the network.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page with any query (?seed=... and the like) is the one page.
    const cached = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (cached) return cached;
    return fetch(request);
  })());
});
