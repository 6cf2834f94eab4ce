// What the browser tests share: the servers they start and always stop, the system's headless
// Chromium, the page's game, and replay scripts fed to it line by line through the page's
// bridge, every click made with real pointer events at screen coordinates.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { chromium } from 'playwright-core';

export const SRC = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
export const BUILD_WEB = process.env.BUILD_WEB || path.join(SRC, 'build-web');
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

const children = new Set();
function stopAll() {
  for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
}
process.on('exit', stopAll);
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => { stopAll(); process.exit(130); });

// Starts a program that prints a line matching `pattern` once it is ready; gives the match
// and a stop function. Its standard input stays open, so servers that end with it end with us.
export async function startProcess(cmd, args, pattern, { env, timeoutMs = 20000 } = {}) {
  const child = spawn(cmd, args, { env: { ...process.env, ...env }, stdio: ['pipe', 'pipe', 'pipe'] });
  children.add(child);
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const lines = readline.createInterface({ input: child.stdout });
  const match = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${cmd} ${args.join(' ')}: not ready in ${timeoutMs} ms\n${stderr}`)), timeoutMs);
    lines.on('line', (line) => {
      const m = line.match(pattern);
      if (m) { clearTimeout(timer); resolve(m); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`${cmd} exited with ${code} before it was ready\n${stderr}`)); });
  });
  return {
    match,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.stdin.end();
      child.kill('SIGTERM');
      await once(child, 'exit');
      children.delete(child);
    },
  };
}

// The web build's own server (`make web-serve` runs the same), on a free port; `folder` is
// another copy of the build to serve.
export async function startWebServer(folder = BUILD_WEB) {
  if (!fs.existsSync(path.join(folder, 'index.html')))
    throw new Error(`${folder}/index.html is missing: run make web first`);
  const server = await startProcess('python3', [process.env.WEB_SERVE || path.join(SRC, 'tools', 'web_serve.py'), folder],
    /(http:\/\/127\.0\.0\.1:\d+\/)/, { env: { WEB_PORT: '0' } });
  return { url: server.match[1], stop: server.stop };
}

// The stand-in for the maker's server, for the rank query and the banner.
export async function startEscapeServer() {
  const server = await startProcess('python3', [path.join(SRC, 'tools', 'escape_server.py')], /^PORT (\d+)/);
  const url = `http://127.0.0.1:${server.match[1]}`;
  return {
    url,
    stop: server.stop,
    async reply(fields) {
      const r = await fetch(`${url}/_test/reply`, { method: 'POST', body: new URLSearchParams({ route: 'rank', ...fields }) });
      const text = await r.text();
      if (text !== 'ok') throw new Error(`the test server did not take ${JSON.stringify(fields)}: ${text}`);
    },
  };
}

// No name is looked up: the page and the stand-in server are on the loopback, and nothing
// else is reached.
export const BROWSER_ARGS = ['--disable-gpu', '--disable-background-networking', '--no-first-run',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1'];

function launchArgs() {
  // Chromium's sandbox cannot start as root.
  return process.geteuid && process.geteuid() === 0 ? [...BROWSER_ARGS, '--no-sandbox'] : BROWSER_ARGS;
}

// A phone's screen: 390 x 844 CSS pixels at 3x, touch.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A phone's network: 9 Mbit/s both ways, 60 ms round trips.
export const PHONE_NETWORK = { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };

// Resolves once the service worker has kept the build the page runs.
export async function keptOffline(page) {
  await page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    if (r.active.state !== 'activated')
      await new Promise((res) => r.active.addEventListener('statechange', () => r.active.state === 'activated' && res()));
  });
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: launchArgs() });
}

// A browser whose storage lives in `userDataDir`, kept when it closes (for reopening).
export async function launchPersistent(userDataDir, contextOptions = {}) {
  return chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM, headless: true, args: launchArgs(), ...contextOptions,
  });
}

export function gameUrl(base, params) {
  const q = new URLSearchParams({ clock: 'manual', ...params });
  return `${base}?${q}`;
}

// With only the loopback up (the tests run with the network cut), Chromium calls itself
// offline and the game would offer no video; every server the tests use is on the loopback,
// so the page is told it is online, as the desktop replays' headless device says it is.
const ONLY_LOOPBACK = Object.values(os.networkInterfaces()).flat().every((i) => i.internal);

// Opens the game and waits for its first title frame; page errors fail the test that asks.
export async function openGame(page, url) {
  if (ONLY_LOOPBACK) {
    await page.addInitScript(() => Object.defineProperty(Navigator.prototype, 'onLine',
      { get: () => true, configurable: true }));
  }
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  await page.goto(url);
  await page.waitForFunction(() => window.mothlight && window.mothlight.ready, null, { timeout: 20000 });
  await page.evaluate(() => window.mothlight.ready);
  return problems;
}

export async function step(page, frames) {
  if (frames > 0) await page.evaluate((n) => window.mothlight.step(n), frames);
}

export async function bridge(page, name, text = '') {
  return page.evaluate(([n, t]) => window.mothlight.call(n, t), [name, text]);
}

export async function state(page) {
  return JSON.parse(await bridge(page, 'state'));
}

// A pixel of the game's screen (the canvas's own pixels) as a point of the page in CSS pixels.
export async function toPage(page, x, y, [w, h]) {
  const r = await page.evaluate(() => {
    const c = document.querySelector('canvas');
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x * r.width) / w, y: r.top + (y * r.height) / h };
}

// Real input through the DevTools protocol: the mouse, or touch on a page with touch.
export class Pointer {
  constructor(page, { touch = false } = {}) {
    this.page = page;
    this.touch = touch;
    this.cdp = null;
  }
  async send(kind, at) {
    if (!this.touch) {
      const m = this.page.mouse;
      await m.move(at.x, at.y);
      if (kind !== 'release') await m.down();
      if (kind !== 'press') await m.up();
      return;
    }
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    const point = [{ x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    if (kind !== 'release') await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    if (kind !== 'press') await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}

export class ReplayFailed extends Error {}

// Feeds a replay script to the page line by line. The bridge runs the checks; clicks come
// back as screen points and are made here with real input; waits become steps of the page's
// manual clock; start and restart become opening and reloading the page.
export class Replayer {
  // `restartInPage`: a restart makes a new game in the same page (mothlight.restart(), as the
  // desktop replay's restart makes a new process) instead of reloading the page.
  constructor({ page, url, escape, touch = false, screenshotDir = null, realTime = false, restartInPage = false }) {
    this.realTime = realTime;
    this.restartInPage = restartInPage;
    this.page = page;
    this.url = url;
    this.escape = escape;
    this.pointer = new Pointer(page, { touch });
    this.screenshotDir = screenshotDir;
    this.opened = false;
    this.counts = { lines: 0, clicks: 0, frames: 0, reloads: 0, restarts: 0 };
  }

  async open() {
    this.problems = await openGame(this.page, this.url);
    this.opened = true;
    this.pointer.cdp = null;
  }

  async runFile(file, { from = 1, to = Infinity } = {}) {
    const text = fs.readFileSync(file, 'utf8');
    await this.runText(text, path.relative(SRC, file), { from, to });
  }

  async runText(text, name, { from = 1, to = Infinity } = {}) {
    const lines = text.split('\n');
    for (let i = from - 1; i < Math.min(lines.length, to); ++i) {
      const line = lines[i].replace(/\r$/, '');
      if (!line.trim() || line.trim().startsWith('#')) continue;
      await this.line(name, i + 1, line);
    }
  }

  async line(file, number, text) {
    if (!this.opened) await this.open();
    ++this.counts.lines;
    const r = JSON.parse(await bridge(this.page, 'line', JSON.stringify({ file, line: number, text })));
    if (r.code !== 0) throw new ReplayFailed(r.message);
    if (r.pointer) {
      // A click waits out the game's hold after a change of view, as the headless replay does.
      if (r.before) {
        if (this.realTime) await new Promise((res) => setTimeout(res, (r.before * 1000) / 60));
        else await step(this.page, r.before);
        this.counts.frames += r.before;
      }
      const at = await toPage(this.page, r.x, r.y, r.screen);
      await this.pointer.send(r.pointer, at);
      ++this.counts.clicks;
    }
    if (r.key === 'back') await this.page.keyboard.press('Escape');
    if (r.settle) await this.settle(file, number);
    if (r.driver) await this.driver(file, number, r.driver);
    if (r.frames) {
      // On the page's real-time clock the frames run on their own: their time is waited.
      if (this.realTime) await new Promise((res) => setTimeout(res, (r.frames * 1000) / 60));
      else await step(this.page, r.frames);
      this.counts.frames += r.frames;
    }
  }

  // The whole script run inside the page by the bridge, its clicks and waits made there on
  // the game as the headless replay makes them (nothing drawn); this side does only the lines
  // the bridge hands back (start, restart, the test server's replies).
  async runInPage(file) {
    const text = fs.readFileSync(file, 'utf8');
    const name = path.relative(SRC, file);
    if (!this.opened) await this.open();
    let from = 1;
    for (;;) {
      const r = JSON.parse(await bridge(this.page, 'run', JSON.stringify({ file: name, text, from })));
      if (r.code !== 0) throw new ReplayFailed(r.message);
      if (r.done) return;
      if (r.settle) await this.settle(name, r.next - 1);
      if (r.driver) await this.driver(name, r.next - 1, r.driver);
      from = r.next;
    }
  }

  async settle(file, number) {
    const until = Date.now() + 5000;
    let running = '';
    while (Date.now() < until) {
      running = await bridge(this.page, 'running');
      if (running === '0') return;
      await new Promise((r) => setTimeout(r, 2));
    }
    throw new ReplayFailed(`${file}:${number}: expected every web request answered within 5 s, found ${running} still running`);
  }

  async driver(file, number, words) {
    const [cmd, what, value] = words;
    if (cmd === 'start') {
      // The page boots the title on its own; a second start opens it afresh.
      if (words.length > 1 && words[1] !== 'title')
        throw new ReplayFailed(`${file}:${number}: start: the page starts at the title only`);
      if (this.started) await this.open();
      this.started = true;
    } else if (cmd === 'restart' && this.restartInPage) {
      const t0 = performance.now();
      await this.page.evaluate(() => window.mothlight.restart());
      this.started = false;
      ++this.counts.restarts;
      this.counts.restartMs = (this.counts.restartMs || 0) + performance.now() - t0;
    } else if (cmd === 'restart') {
      // A new process on the same saved game: the page reloaded, as a player would.
      const t0 = performance.now();
      await this.page.reload();
      await this.page.waitForFunction(() => window.mothlight && window.mothlight.ready, null, { timeout: 20000 });
      await this.page.evaluate(() => window.mothlight.ready);
      this.pointer.cdp = null;
      // As after the desktop's restart, the next start finds the new game booting.
      this.started = false;
      ++this.counts.reloads;
      this.counts.reloadMs = (this.counts.reloadMs || 0) + performance.now() - t0;
    } else if (cmd === 'server') {
      if (!this.escape) throw new ReplayFailed(`${file}:${number}: server: no test server`);
      const fields = { rank: { status: '200', body: value, delay: '0' },
        status: { status: value, body: 'error', delay: '0' },
        body: { status: '200', body: value, delay: '0' },
        slow: { delay: value } }[what];
      if (!fields) throw new ReplayFailed(`${file}:${number}: server: usage: server rank N | status CODE | body "TEXT" | slow SECONDS | wait`);
      await this.escape.reply(fields);
    } else if (cmd === 'screenshot') {
      const out = path.isAbsolute(what) ? what : path.join(this.screenshotDir || SRC, what);
      await this.page.locator('canvas').screenshot({ path: out });
    } else {
      throw new ReplayFailed(`${file}:${number}: ${cmd}: not a line the browser driver takes`);
    }
  }
}

// Compares two PNG files inside the browser (which decodes both): the mean difference per
// channel (0-255), the share of pixels that differ by more than `strong` in some channel, and
// the share of 16 x 16 blocks whose mean colours differ by more than `strong` / 2 in some
// channel (what differs in shape or place, not in how edges are smoothed).
export async function comparePngs(page, a, b, strong = 64) {
  const data = (f) => `data:image/png;base64,${fs.readFileSync(f).toString('base64')}`;
  return page.evaluate(async ([da, db, limit]) => {
    const load = (src) => new Promise((res, rej) => { const i = new Image(); i.onload = () => res(i); i.onerror = rej; i.src = src; });
    const [ia, ib] = await Promise.all([load(da), load(db)]);
    if (ia.width !== ib.width || ia.height !== ib.height)
      return { sizeA: [ia.width, ia.height], sizeB: [ib.width, ib.height] };
    const pixels = (img) => {
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    let sum = 0, far = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(pa[i + k] - pb[i + k]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > limit) ++far;
    }
    const n = pa.length / 4;
    const B = 16, bw = Math.ceil(ia.width / B), bh = Math.ceil(ia.height / B);
    let blocks = 0;
    for (let by = 0; by < bh; ++by)
      for (let bx = 0; bx < bw; ++bx) {
        const acc = [0, 0, 0, 0, 0, 0];
        let count = 0;
        for (let y = by * B; y < Math.min(ia.height, (by + 1) * B); ++y)
          for (let x = bx * B; x < Math.min(ia.width, (bx + 1) * B); ++x) {
            const i = (y * ia.width + x) * 4;
            for (let k = 0; k < 3; ++k) { acc[k] += pa[i + k]; acc[k + 3] += pb[i + k]; }
            ++count;
          }
        let worst = 0;
        for (let k = 0; k < 3; ++k) worst = Math.max(worst, Math.abs(acc[k] - acc[k + 3]) / count);
        if (worst > limit / 2) ++blocks;
      }
    return { size: [ia.width, ia.height], mean: sum / (n * 3), far: far / n, blocks: blocks / (bw * bh) };
  }, [data(a), data(b), strong]);
}
