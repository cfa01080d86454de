// The service worker: keeps the page's files, so that the page starts and
// runs without a network once it has been loaded. The build puts a hash of
// the files into the cache's name; a new build thus brings a new worker,
// which takes the new files and drops the old ones once no page uses them.
'use strict';

const CACHE = 'zins-@ZINS_WEB_VERSION@';
const FILES = [@ZINS_WEB_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('zins-') && name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(event.request)));
});
