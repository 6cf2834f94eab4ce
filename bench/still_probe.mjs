// Where the browser's time goes on a still room view, the view web_figures.mjs times: the CPU
// of each thread of the browser's processes in the two windows the figure takes (ja, 390x844
// at 3x, the room's first view reached by touch): "first", 10 s from 3 s after the service
// worker has kept the build, and "steady", 10 s from 20 s after the view was reached. Not part
// of `make bench`; run by hand after `make web`:
//   node bench/still_probe.mjs [--dir BUILD] [--runs N] [--later] [MODE]...
// --later adds a third window, the 10 s from 35 s after the view was reached.
// Modes (default: music silent): music, the page as built; silent, the page without Web Audio
// and media elements (nothing plays, as with the sound switched off); floor, bench/web_floor's
// page (built by tools/web_figures.sh in BUILD-floor). --dir serves another copy of the build
// (a variant).
import fs from 'node:fs';
import path from 'node:path';
import {
  BUILD_WEB, PHONE, Replayer, keptOffline, launchBrowser, startEscapeServer, startWebServer,
} from '../tests/web/harness.mjs';


// CPU ticks (1/100 s) of every thread of the processes this one started, by process type and
// thread name.
function threads() {
  const procs = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      // Chromium rewrites its children's command lines into one string.
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const type = (cmd.match(/--type=([^\s\0]+)/) || [0, 'browser'])[1];
      const sub = (cmd.match(/--utility-sub-type=([^\s\0]+)/) || [0, ''])[1];
      procs.set(pid, { ppid: stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1], what: sub ? `${type}:${sub}` : type });
    } catch {}
  }
  const mine = (pid) => {
    for (let p = pid, n = 0; p && p !== '0' && n < 64; p = procs.get(p)?.ppid, ++n) if (p === String(process.pid)) return true;
    return false;
  };
  const out = new Map();
  for (const [pid, p] of procs) {
    if (pid === String(process.pid) || !mine(pid)) continue;
    try {
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = tid === pid ? 'main' : stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        out.set(`${pid}/${tid}`, { key: `${p.what}/${name}`, ticks: Number(f[11]) + Number(f[12]) });
      }
    } catch {}
  }
  return out;
}

// Percent of a core per thread kind between two readings `seconds` apart, largest first.
function shares(a, b, seconds) {
  const by = new Map();
  for (const [id, t] of b) by.set(t.key, (by.get(t.key) || 0) + t.ticks - (a.get(id)?.ticks || 0));
  const total = [...by.values()].reduce((x, y) => x + y, 0) / seconds;
  const top = [...by].filter(([, t]) => t > 0).sort((x, y) => y[1] - x[1]).slice(0, 5)
    .map(([k, t]) => `${k} ${(t / seconds).toFixed(2)}`).join(', ');
  return `${total.toFixed(2)} %${top ? ` (${top})` : ''}`;
}

async function window10(page, from) {
  const wait = from - performance.now();
  if (wait > 0) await page.waitForTimeout(wait);
  const a = threads(), t = performance.now();
  await page.waitForTimeout(10000);
  return shares(a, threads(), (performance.now() - t) / 1000);
}

const argv = process.argv.slice(2);
let dir = BUILD_WEB, runs = 1, later = false;
const modes = [];
for (let i = 0; i < argv.length; ++i) {
  if (argv[i] === '--dir') dir = path.resolve(argv[++i]);
  else if (argv[i] === '--runs') runs = Number(argv[++i]);
  else if (argv[i] === '--later') later = true;
  else modes.push(argv[i]);
}
if (!modes.length) modes.push('music', 'silent');
const [web, escape] = await Promise.all([startWebServer(dir), startEscapeServer()]);
const floor = modes.includes('floor') ? await startWebServer(`${dir}-floor`) : null;
const browser = await launchBrowser();
// The browser's own start-up work (a database upkeep 30 s after launch) is let pass first, as
// it has in `make bench` by the time the figure is taken.
await new Promise((res) => setTimeout(res, 35000));
try {
  for (let run = 0; run < runs; ++run) {
    for (const mode of modes) {
      const context = await browser.newContext(PHONE);
      const page = await context.newPage();
      await page.addInitScript((mode) => {
        if (mode !== 'silent') return;
        window.AudioContext = window.webkitAudioContext = window.Audio = undefined;
      }, mode);
      if (mode === 'floor') {
        await page.goto(floor.url);
        await page.waitForFunction(() => window.floorReadyAt, null, { timeout: 30000 });
      } else {
        const url = `${web.url}?${new URLSearchParams({ lang: 'ja', ads: 'scripted', server: escape.url })}`;
        const r = new Replayer({ page, url, escape, touch: true, realTime: true });
        await r.runText('start\ntap /Title/NewGame\ntap /HowTo/Start\nwait 1\nexpect scene main\nexpect view N\n', 'still.replay');
      }
      const reached = performance.now();
      if (mode !== 'floor') await keptOffline(page);
      const first = await window10(page, performance.now() + 3000);
      const steady = await window10(page, reached + 20000);
      const last = later ? `; later ${await window10(page, reached + 35000)}` : '';
      console.log(`${mode}${runs > 1 ? ` #${run + 1}` : ''}: first ${first}; steady ${steady}${last}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  await Promise.all([web.stop(), escape.stop(), floor && floor.stop()]);
}
