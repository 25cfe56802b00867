// Keeps the page usable offline after its first visit. Installing keeps what the first screen
// needs; the page itself puts each content package it has whole into the same cache (it may
// have fetched some before this worker controlled it). Everything is in a cache named after
// the build, answered from there first, and older builds' caches go.
var CACHE = 'slate-@VERSION@';
var FILES = @FILES@;
var LATER = @LATER@;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) { return cache.addAll(FILES); })
    .then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(n) { return n.indexOf('slate-') === 0 && n !== CACHE; })
      .map(function(n) { return caches.delete(n); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  var name = url.pathname.substring(url.pathname.lastIndexOf('/') + 1);
  // Only the page's own files: the app's requests to its servers go by as they are.
  if (request.mode !== 'navigate' && FILES.indexOf(name) < 0 && LATER.indexOf(name) < 0) return;
  // The page's address may carry options (?scene=...): it is still the one page.
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, {ignoreSearch: request.mode === 'navigate'}).then(function(hit) {
      if (hit) return hit;
      return fetch(request);
    });
  }));
});
