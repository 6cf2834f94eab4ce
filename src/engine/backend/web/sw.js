/* The browser build's service worker: keeps the build for playing offline.
 *
 * Each build is kept whole in a cache of its own, named by its version (tools/web_stamp.py
 * writes the version and every file's hash into BUILD). A page asks for its files with
 * ?v=VERSION and gets them from that version's cache only, so one page never mixes two
 * builds. The page itself is fetched from the network first, so a new build published since
 * the last visit is played at once; without a network the kept build is played. Files are
 * checked against their hashes before they are kept: a build that changed on the server while
 * being fetched is not kept, and the last whole one stays. Only caches of this name are ever
 * touched: the player's saves are not the worker's.
 */
'use strict';

const BUILD = {"version": "dev", "files": {}};
const PREFIX = 'mothlight-build-';
const CACHE = PREFIX + BUILD.version;
const BASE = new URL('./', self.location).href;
// A page that does not come within this long on a network that hangs is taken from the cache.
const PAGE_TIMEOUT_MS = 4000;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function keep(cache, file, hash) {
  const response = await fetch(new Request(BASE + file, {cache: 'no-cache'}));
  if (!response.ok) throw new Error(file + ': ' + response.status);
  const body = await response.clone().arrayBuffer();
  const got = hex(await crypto.subtle.digest('SHA-256', body)).slice(0, hash.length);
  if (got !== hash) throw new Error(file + ' is not the one of build ' + BUILD.version);
  await cache.put(BASE + file, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const files = Object.entries(BUILD.files);
    const have = new Set((await cache.keys()).map((r) => r.url));
    let next = 0;
    const worker = async () => {
      while (next < files.length) {
        const [file, hash] = files[next++];
        if (!have.has(BASE + file)) await keep(cache, file, hash);
      }
    };
    try {
      await Promise.all([worker(), worker(), worker(), worker()]);
    } catch (e) {
      // Half a build is never played: it goes, and the next visit tries again.
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The build before stays for a page still open on it; older ones go.
    const ours = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE);
    await Promise.all(ours.slice(0, -1).map((k) => caches.delete(k)));
    await self.clients.claim();
  })());
});

async function fromCache(name, url) {
  if (!(await caches.has(name))) return undefined;
  return (await caches.open(name)).match(url);
}

async function page(request) {
  const url = new URL(request.url);
  const rel = url.href.slice(BASE.length).replace(/[?#].*$/, '');
  const kept = rel === '' || rel === 'index.html' ? BASE + 'index.html' : BASE + rel;
  let timer;
  try {
    return await Promise.race([
      fetch(request),
      new Promise((resolve, reject) => {
        timer = setTimeout(async () => {
          const cached = await fromCache(CACHE, kept);
          if (cached) resolve(cached);
        }, PAGE_TIMEOUT_MS);
      }),
    ]);
  } catch (e) {
    const cached = await fromCache(CACHE, kept);
    if (cached) return cached;
    throw e;
  } finally {
    clearTimeout(timer);
  }
}

async function file(request) {
  const url = new URL(request.url);
  const version = url.searchParams.get('v');
  const plain = url.origin + url.pathname;
  const cached = await fromCache(version ? PREFIX + version : CACHE, plain);
  if (cached) return cached;
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  // The rank, the banner and every other server are the network's: offline, they fail as
  // they do on the desktop.
  if (request.method !== 'GET' || !request.url.startsWith(BASE)) return;
  event.respondWith(request.mode === 'navigate' ? page(request) : file(request));
});
