// The service worker: it keeps every file of this build, so that after one visit both
// programs start without a network. Online, every file still comes from the network first,
// so a new build is what the next load shows, never a cached page beside a newer program.
// Offline, the files come from the cache of the build that was last taken whole. The build
// writes its version and the list of its files below; a new build is a new worker, which
// takes its files into a cache of its own and drops the older ones.
'use strict';

const VERSION = '@ORB_VERSION@';
const FILES = [
  @ORB_KEPT@,
];
const CACHE = 'orbiment-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's own cache, so that the new build's files are what is kept.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('orbiment-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      // A file named with its build's version never changes; any other (the pages, the
      // data, the manifest) is asked of the server again, past the browser's own cache.
      const versioned = /\.[0-9a-f]{12}\.(js|wasm|css)$/.test(new URL(request.url).pathname);
      return await fetch(request, versioned ? {} : { cache: 'no-cache' });
    } catch (error) {
      // The pages are kept without their query (play.html?program=cragsmith) or fragment.
      const kept = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
