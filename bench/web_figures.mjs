// The web build's figures in the system's headless Chromium, printed as the FIGURE lines
// tools/run_bench.sh collects. Usage: node bench/web_figures.mjs DESKTOP_BINARY
//   download: the .wasm and the script (mothlight.js and page.js) compressed with gzip -9
//   first title frame: navigation start to the page's `ready` (the first title frame on the
//     canvas), real-time clock, a new browser context (empty cache) each time, median of 5
//   still view: canvas draws and frames over 5 s of real time on the room's first view of a
//     new game (nothing changes there), reached by real clicks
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
  BUILD_WEB, SRC, Replayer, gameUrl, launchBrowser, openGame, startEscapeServer, startWebServer,
} from '../tests/web/harness.mjs';

const binary = process.argv[2] || path.join(SRC, 'build-bench', 'mothlight');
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
    const before = await page.evaluate(() => [window.mothlight.draws(), window.mothlight.frames()]);
    await page.waitForTimeout(5000);
    const afterwards = await page.evaluate(() => [window.mothlight.draws(), window.mothlight.frames()]);
    const frames = afterwards[1] - before[1];
    const draws = afterwards[0] - before[0];
    if (frames < 60) missing('web build: canvas draws on a still view (the room, 5 s, real time)', '0', `only ${frames} frames ran`);
    else figure(`web build: canvas draws on a still view (the room's first view, 5 s of real time, ${frames} frames run)`, draws, 'draws', '0 (nothing drawn without a change)', 0);
    await context.close();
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
