// The service worker: keeps the page's files, so that the page starts and
// runs without a network once it has been loaded. A version of the page is
// one set of files: the build puts a hash of all of them into the cache's
// name and the hash of each beside its name. Installing fetches every file
// from the network, past the browser's HTTP cache (which may hold an older
// file for hours where a host sends only Last-Modified or a max-age), and
// takes a file only if its hash is the build's: a host that has the
// files of two versions at once, mid-deploy, fails the install, and the next
// visit tries again. So the cache never mixes versions. A new worker waits
// while a page of the old one is open (that page offers the new version and
// asks the worker to take over); with no page open it takes over at once.
'use strict';

const CACHE = 'zins-@ZINS_WEB_VERSION@';
// [name, SHA-256 of its bytes as hex]
const FILES = [@ZINS_WEB_FILES@];

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function fetchVersion(cache) {
  await Promise.all(FILES.map(async ([name, hash]) => {
    const response = await fetch(name, { cache: 'reload' });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const bytes = await response.clone().arrayBuffer();
    if (await sha256(bytes) !== hash) throw new Error(`${name} is of another version`);
    await cache.put(name, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      await fetchVersion(await caches.open(CACHE));
    } catch (error) {
      // Nothing half of this version stays behind.
      await caches.delete(CACHE);
      throw error;
    }
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (pages.length === 0) await self.skipWaiting();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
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
