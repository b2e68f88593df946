// The offline copy of the site: after the first visit every file of this build is kept in one cache
// named after the build, and the page is served from it, with or without the network. A new build
// (this script changes with every file of the site) fills a cache of its own, all of it or none,
// and only then takes over and drops the old one, so a visitor never gets the files of two builds.
const build = "@BUILD@";
const files = @FILES@;
const cache_name = `tarvelox-${build}`;
const page_file = "index.html";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // Past the browser's HTTP cache: the files as the server has them now.
    const requests = files.map((file) => new Request(file, { cache: "reload" }));
    try {
      await (await caches.open(cache_name)).addAll(requests);
    } catch (error) {
      await caches.delete(cache_name);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("tarvelox-") && name !== cache_name) await caches.delete(name);
    }
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  // The page, whatever its address asks (?embed, ?sound=...).
  if (request.mode === "navigate" && file === "") file = page_file;
  if (!files.includes(file)) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(cache_name)).match(file);
    return kept ?? fetch(request);
  })());
});
