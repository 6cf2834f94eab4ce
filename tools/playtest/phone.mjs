// A blind player's phone: the web build in a 390x844 touch viewport at 3x, driven by one
// command at a time from tools/playtest/phone.sh over a local port. Every command is logged
// with its time in $PLAY_DIR/clicks.log; screenshots (CSS pixels) land in $PLAY_DIR/shots.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { PHONE, launchPersistent, startEscapeServer, startWebServer } from '../../tests/web/harness.mjs';

const DIR = process.env.PLAY_DIR;
const BUILD = process.env.PLAY_WEB;
fs.mkdirSync(path.join(DIR, 'shots'), { recursive: true });
const profile = path.join(DIR, 'profile');
const log = (line) => fs.appendFileSync(path.join(DIR, 'clicks.log'), `${new Date().toISOString().slice(11, 19)} ${line}\n`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const [web, escape] = await Promise.all([startWebServer(BUILD), startEscapeServer()]);
let context = null, page = null, cdp = null;

async function touch(type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y })) });
}

const commands = {
  async start([lang]) {
    if (page) return 'the game is running';
    context = await launchPersistent(profile, PHONE);
    page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (e) => log(`page error: ${e.message}`));
    cdp = await context.newCDPSession(page);
    await page.goto(`${web.url}?${new URLSearchParams({ server: escape.url, lang })}`);
    await sleep(4000);
    return 'started';
  },
  async tap([x, y]) {
    await touch('touchStart', [[+x, +y]]);
    await sleep(60);
    await touch('touchEnd', []);
    await sleep(700);
    return 'ok';
  },
  async swipe([x1, y1, x2, y2]) {
    await touch('touchStart', [[+x1, +y1]]);
    for (let i = 1; i <= 6; i++) {
      await sleep(20);
      await touch('touchMove', [[+x1 + ((x2 - x1) * i) / 6, +y1 + ((y2 - y1) * i) / 6]]);
    }
    await touch('touchEnd', []);
    await sleep(700);
    return 'ok';
  },
  async back() { await page.goBack().catch(() => {}); await sleep(700); return 'ok'; },
  async shot([name]) {
    const f = path.join(DIR, 'shots', `${name}.png`);
    await page.screenshot({ path: f, scale: 'css' });
    return f;
  },
  async wait([s]) { await sleep(1000 * s); return 'ok'; },
  async note() { return 'ok'; },
  // As the phone's system ends a browser: at once, no unload.
  async kill() {
    try { execFileSync('pkill', ['-9', '-f', '--', `--user-data-dir=${profile}`]); } catch {}
    await context?.close().catch(() => {});
    context = page = cdp = null;
    return 'killed';
  },
  async stop() {
    await commands.kill();
    await Promise.all([web.stop(), escape.stop()]);
    setTimeout(() => process.exit(0), 100);
    return 'stopped';
  },
};

const server = http.createServer(async (req, res) => {
  if (req.url === '/ping') return res.end('ok\n');
  const args = JSON.parse(decodeURIComponent(new URL(req.url, 'http://x').searchParams.get('a')));
  const [name, ...rest] = args;
  let out;
  try {
    if (!commands[name]) throw new Error(`unknown command ${name}`);
    if (name !== 'start' && name !== 'stop' && name !== 'note' && !page) throw new Error('start the game first');
    out = await commands[name](rest);
    log(args.join(' '));
  } catch (e) {
    out = `error: ${e.message}`;
  }
  res.end(`${out}\n`);
});
server.listen(0, '127.0.0.1', () => fs.writeFileSync(path.join(DIR, 'phone.port'), String(server.address().port)));
