// The web build's figures in the system's headless Chromium, printed as the FIGURE lines
// tools/run_bench.sh collects. Usage: node bench/web_figures.mjs DESKTOP_BINARY
//   download: the .wasm and the script (mothlight.js and page.js) compressed with gzip -9
//   first title frame: navigation start to the page's `ready` (the first title frame on the
//     canvas), real-time clock, a new browser context (empty cache) each time, median of 5
//   still view: canvas draws and frames over 5 s of real time on the room's first view of a
//     new game (nothing changes there), reached by real clicks
//   phone: bytes on the wire before the first whole title frame (ja, en) and the time to it on
//     an emulated 9 Mbit/s, 60 ms network (390x844 at 3x, a new context each time, served by
//     tools/web_serve.py with its compressed copies), and the CPU time of all the browser's
//     processes on a still room view over 10 s from 3 s after the service worker has kept the
//     build, over 10 s from 20 s after the view was reached (holding the script heaps' one-time
//     collection, about 28 s after the page went quiet) and over 10 s from 35 s; each beside
//     the floor (its first frame the view), a minimal emscripten
//     page that draws one rectangle (bench/web_floor, built by tools/web_figures.sh)
//   walkthrough: content/walkthrough.replay run inside the page (clicks and waits made on the
//     game as the headless replay makes them, nothing drawn; the restart a new game in the
//     page on the saved data, as the desktop's restart is a new process), beside the desktop's
//     `mothlight replay` of the same script in this run, median of 5 each; the page reload a
//     player's restart is, timed on its own; and the same script fed from the driver with real
//     mouse clicks, each frame drawn, its restart a page reload
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  BUILD_WEB, PHONE, PHONE_NETWORK, SRC, Replayer, gameUrl, keptOffline, launchBrowser, openGame, startEscapeServer,
  startWebServer,
} from '../tests/web/harness.mjs';

const binary = process.argv[2] || path.join(SRC, 'build-bench', 'mothlight');
const floorDir = process.argv[3] || '';
const walkthrough = path.join(SRC, 'content', 'walkthrough.replay');
let status = 0;

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor((v.length - 1) / 2)];
}
function figure(name, value, unit, target, limit) {
  let verdict = '-';
  if (limit !== undefined) {
    verdict = value <= limit ? 'met' : 'MISSED';
    if (verdict !== 'met') status = 1;
  }
  console.log(`FIGURE | ${name} | ${value} ${unit} | ${target} | ${verdict} | peer:-`);
}
// CPU time (user and system) of every process this one started (the browser's), in clock
// ticks, from /proc.
function browserTicks() {
  const parents = new Map(), ticks = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(pid, f[1]);
      ticks.set(pid, Number(f[11]) + Number(f[12]));
    } catch {}
  }
  const mine = (pid) => {
    for (let p = pid, n = 0; p && p !== '0' && n < 64; p = parents.get(p), ++n) if (p === String(process.pid)) return true;
    return false;
  };
  let sum = 0;
  for (const [pid, t] of ticks) if (pid !== String(process.pid) && mine(pid)) sum += t;
  return sum;
}
const TICKS_PER_S = 100;

// The share of a core the browser's processes take over three 10 s windows of a page left
// still: `first` from 3 s after the service worker has kept the build (the first visit's
// one-time work done), `steady` from 20 s after the view was reached, and `later` from 35 s,
// past the one collection of the script heaps that the browser makes about 28 s after the
// page went quiet.
async function stillCpu(browser, pageUrl, reach, readyAt) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  try {
    if (reach) {
      await reach(page);
    } else {
      await page.goto(pageUrl);
      await page.waitForFunction(readyAt, null, { timeout: 30000 });
    }
    const reached = performance.now();
    // The floor page has no service worker; the game's first window waits for its worker.
    if (reach) await keptOffline(page);
    const cpu = async (from) => {
      const wait = from - performance.now();
      if (wait > 0) await page.waitForTimeout(wait);
      const t0 = performance.now(), c0 = browserTicks();
      await page.waitForTimeout(10000);
      return (100 * (browserTicks() - c0) / TICKS_PER_S) / ((performance.now() - t0) / 1000);
    };
    const first = await cpu(performance.now() + 3000);
    const steady = await cpu(reached + 20000);
    const later = await cpu(reached + 35000);
    return { first, steady, later };
  } finally {
    await context.close();
  }
}

function missing(name, target, why) {
  status = 1;
  console.log(`FIGURE | ${name} | not measured: ${why} | ${target} | MISSED | peer:-`);
}

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(BUILD_WEB, f)), { level: 9 }).length;
const sizes = ['mothlight.wasm', 'mothlight.js', 'page.js'].map((f) => [f, gz(f)]);
const total = sizes.reduce((a, [, n]) => a + n, 0);
figure(`web build: ${sizes.map(([f]) => f).join(' + ')}, gzip -9 (${sizes.map(([f, n]) => `${f} ${(n / 1024).toFixed(0)} KB`).join(', ')})`,
  (total / (1024 * 1024)).toFixed(2), 'MB', 'within 3 MB', 3);
const data = fs.readdirSync(BUILD_WEB).filter((f) => f.endsWith('.data'));
for (const f of data) figure(`web build: ${f} (scenes and clips the game reads), gzip -9`, (gz(f) / (1024 * 1024)).toFixed(2), 'MB', 'reported');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mothlight-web-figures-'));
const [web, escape] = await Promise.all([startWebServer(), startEscapeServer()]);
const browser = await launchBrowser();
try {
  const viewport = { width: 540, height: 960 };
  // First title frame of a first visit.
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(`${web.url}?lang=en&server=${encodeURIComponent(escape.url)}`);
    await page.waitForFunction(() => window.mothlight && window.mothlight.ready);
    firsts.push(await page.evaluate(() => window.mothlight.ready.then(() => performance.now())));
    await context.close();
  }
  figure('web build: navigation to the first title frame on the canvas, headless Chromium, 540x960, new context, median of 5',
    median(firsts).toFixed(0), 'ms', 'within 1 s', 1000);

  // A still view on the real-time clock.
  {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    // Real clicks on the page's real-time clock: a new game, into the room's first view.
    const url = `${web.url}?${new URLSearchParams({ lang: 'en', ads: 'scripted', server: escape.url })}`;
    const r = new Replayer({ page, url, escape, realTime: true });
    await r.runText('start\ntap /Title/NewGame\ntap /HowTo/Start\nwait 0.5\nexpect scene main\nexpect view N\n', 'still.replay');
    await page.waitForTimeout(3000);
    const count = () => page.evaluate(() => [window.mothlight.draws(), window.mothlight.frames(), window.mothlight.framesAsked()]);
    const before = await count();
    await page.waitForTimeout(5000);
    const afterwards = await count();
    const [draws, frames, asked] = afterwards.map((n, i) => n - before[i]);
    figure(`web build: canvas draws on a still view (the room's first view, 5 s of real time, ${frames} frames run)`, draws, 'draws', '0 (nothing drawn without a change)', 0);
    figure('web build: animation frames the page asks for on a still view (the room\'s first view, 5 s of real time)', asked, 'frames', 'at most 5', 5);
    await context.close();
  }

  // On a phone's network: the bytes before the first whole frame and the time to it.
  const firstVisit = async (pageUrl, readyAt) => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const requests = new Map();
    cdp.on('Network.requestWillBeSent', (e) => requests.set(e.requestId, { start: e.wallTime * 1000, bytes: 0, done: false }));
    cdp.on('Network.loadingFinished', (e) => Object.assign(requests.get(e.requestId) || {}, { bytes: e.encodedDataLength, done: true }));
    cdp.on('Network.loadingFailed', (e) => Object.assign(requests.get(e.requestId) || {}, { done: true }));
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', PHONE_NETWORK);
    await page.goto(pageUrl);
    await page.waitForFunction(readyAt, null, { timeout: 30000 });
    const [ready, origin] = await page.evaluate(readyAt).then(async (t) => [t, await page.evaluate(() => performance.timeOrigin)]);
    const first = [...requests.values()].filter((r) => r.start < origin + ready);
    for (let i = 0; i < 200 && !first.every((r) => r.done); ++i) await page.waitForTimeout(50);
    await context.close();
    return { ms: ready, bytes: first.reduce((a, r) => a + r.bytes, 0) };
  };
  const gameReady = () => (window.mothlight && window.mothlight.readyAt()) || 0;
  const floorReady = () => window.floorReadyAt || 0;
  let floor = null;
  if (floorDir) {
    const server = await startWebServer(floorDir);
    try {
      const runs = [];
      for (let i = 0; i < 3; ++i) runs.push(await firstVisit(server.url, floorReady));
      floor = { ms: median(runs.map((r) => r.ms)), bytes: median(runs.map((r) => r.bytes)), url: server.url };
      floor.cpu = await stillCpu(browser, server.url, null, floorReady);
    } finally {
      await server.stop();
    }
  }
  const beside = (what, f) => (floor ? `; the floor page: ${f(floor)}` : '; no floor page built');
  for (const [lang, limit] of [['ja', 1000000], ['en', 600000]]) {
    const runs = [];
    for (let i = 0; i < 3; ++i)
      runs.push(await firstVisit(`${web.url}?${new URLSearchParams({ lang, server: escape.url })}`, gameReady));
    const bytes = median(runs.map((r) => r.bytes)), ms = median(runs.map((r) => r.ms));
    figure(`web build: bytes on the wire before the first whole title frame, ${lang}, 9 Mbit/s 60 ms, 390x844 at 3x, median of 3${beside('bytes', (f) => `${f.bytes} B`)}`,
      bytes, 'B', `within ${limit}`, limit);
    figure(`web build: navigation to the first whole title frame, ${lang}, 9 Mbit/s 60 ms, median of 3${beside('ms', (f) => `${f.ms.toFixed(0)} ms`)}`,
      ms.toFixed(0), 'ms', lang === 'ja' ? 'within 2000 ms' : 'reported', lang === 'ja' ? 2000 : undefined);
  }
  {
    const url = `${web.url}?${new URLSearchParams({ lang: 'ja', ads: 'scripted', server: escape.url })}`;
    const cpu = await stillCpu(browser, url, async (page) => {
      const r = new Replayer({ page, url, escape, touch: true, realTime: true });
      await r.runText('start\ntap /Title/NewGame\ntap /HowTo/Start\nwait 1\nexpect scene main\nexpect view N\n', 'still.replay');
    }, gameReady);
    figure(`web build: CPU of all the browser's processes on a still room view, the first 10 s (from 3 s after the build is kept offline), 390x844 at 3x${beside('cpu', (f) => `${f.cpu.first.toFixed(2)} %`)}`,
      cpu.first.toFixed(2), '% of a core', 'reported');
    figure(`web build: CPU of all the browser's processes on a still room view, 10 s after 20 s left alone (holds the script heaps' one-time collection), 390x844 at 3x${beside('cpu', (f) => `${f.cpu.steady.toFixed(2)} %`)}`,
      cpu.steady.toFixed(2), '% of a core', 'within 1.5 %', 1.5);
    figure(`web build: CPU of all the browser's processes on a still room view, 10 s after 35 s left alone (past that collection), 390x844 at 3x${beside('cpu', (f) => `${f.cpu.later.toFixed(2)} %`)}`,
      cpu.later.toFixed(2), '% of a core', 'reported');
  }

  // The walkthrough: the desktop's headless replay and the same script inside the page.
  const desktop = [];
  for (let i = 0; i < 5; ++i) {
    const dataDir = fs.mkdtempSync(path.join(work, 'data-'));
    const t0 = performance.now();
    execFileSync(binary, ['replay', '--content', path.join(SRC, 'content'), '--server', escape.url,
      '--data-dir', dataDir, walkthrough], { stdio: 'pipe' });
    desktop.push(performance.now() - t0);
  }
  const inPage = [], restarts = [], reloads = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const r = new Replayer({ page, url: gameUrl(web.url, { lang: 'en', server: escape.url, ads: 'scripted' }), escape, restartInPage: true });
    await r.open();
    const t0 = performance.now();
    await r.runInPage(walkthrough);
    inPage.push(performance.now() - t0);
    restarts.push(r.counts.restartMs || 0);
    // A player's restart: the page reloaded on the saved game, to its first title frame.
    const t1 = performance.now();
    await page.reload();
    await page.waitForFunction(() => window.mothlight && window.mothlight.ready, null, { timeout: 20000 });
    await page.evaluate(() => window.mothlight.ready);
    reloads.push(performance.now() - t1);
    await context.close();
  }
  const d = median(desktop), b = median(inPage);
  figure('desktop: headless playthrough (mothlight replay content/walkthrough.replay), median of 5', d.toFixed(1), 'ms', 'reported');
  figure('web build: the walkthrough run inside the page (headless Chromium; clicks and waits made as the headless replay does, the restart a new game in the page as the desktop\'s is a new process), median of 5',
    b.toFixed(1), 'ms', 'reported');
  figure('web build: of that, the restart (save, new game on the saved data, first title frame), median of 5',
    median(restarts).toFixed(1), 'ms', 'reported');
  figure('web build: a page reload on the saved game after the walkthrough (a player\'s restart; to the first title frame), median of 5',
    median(reloads).toFixed(1), 'ms', 'reported');
  figure('web build: walkthrough in the browser / desktop headless playthrough', (b / d).toFixed(2), 'x', 'within 3x', 3);
  {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const r = new Replayer({ page, url: gameUrl(web.url, { lang: 'en', server: escape.url, ads: 'scripted' }), escape });
    await r.open();
    const t0 = performance.now();
    await r.runFile(walkthrough);
    const t = performance.now() - t0;
    figure(`web build: the walkthrough fed from the driver, ${r.counts.clicks} real mouse clicks, ${r.counts.frames} frames each drawn, the restart a page reload, one run`,
      t.toFixed(0), 'ms', 'reported');
    await context.close();
  }
} catch (e) {
  console.error(`web_figures: ${e.stack || e}`);
  status = 1;
} finally {
  await browser.close();
  await Promise.all([web.stop(), escape.stop()]);
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(status);
