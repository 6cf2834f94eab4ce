// The browser's saves against what a player's machine does: the browser killed (SIGKILL) soon
// after a save, and a second tab of the game while the first is open.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';
import {
  BROWSER_ARGS, CHROMIUM, SRC, Replayer, gameUrl, launchPersistent, openGame, startEscapeServer,
  startWebServer,
} from './harness.mjs';

const WALKTHROUGH = path.join(SRC, 'content', 'walkthrough.replay');
const KILLS = Number(process.env.SAVE_KILLS || 3);
const KILL_AFTER_MS = 100;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mothlight-saves-'));
let web, escape;

before(async () => {
  [web, escape] = await Promise.all([startWebServer(), startEscapeServer()]);
});

after(async () => {
  await Promise.all([web?.stop(), escape?.stop()]);
  fs.rmSync(work, { recursive: true, force: true });
});

const url = (params = {}) => gameUrl(web.url, { server: escape.url, ads: 'scripted', lang: 'en', ...params });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium as a process of its own (its own process group), so it can be killed as a crash
// kills it: no page is closed, nothing is flushed.
async function startChromium(profile) {
  const args = [...BROWSER_ARGS, '--headless=new', `--user-data-dir=${profile}`,
    '--remote-debugging-port=0', '--window-size=540,960', 'about:blank'];
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  const child = spawn(CHROMIUM, args, { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const lines = readline.createInterface({ input: child.stderr });
  const ws = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('chromium did not start in 20 s')), 20000);
    lines.on('line', (l) => {
      const m = l.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`chromium exited with ${code}`)); });
  });
  const browser = await chromium.connectOverCDP(ws);
  return {
    browser,
    kill() {
      const gone = new Promise((resolve) => child.on('exit', resolve));
      process.kill(-child.pid, 'SIGKILL');
      return gone;
    },
  };
}

function walkthroughLine(pattern) {
  const lines = fs.readFileSync(WALKTHROUGH, 'utf8').split('\n');
  const i = lines.findIndex((l) => pattern.test(l));
  if (i < 0) throw new Error(`no line of the walkthrough matches ${pattern}`);
  return { number: i + 1, text: lines[i] };
}

describe('a save in the browser', () => {
  test(`is there after the browser is killed ${KILL_AFTER_MS} ms after it is acknowledged (${KILLS} kills)`, async () => {
    // Up to the tap that solves the first panel; the next line checks its progress key.
    const solved = walkthroughLine(/^expect progress \S+ 1$/);
    const key = solved.text.split(' ')[2];
    let kept = 0;
    for (let round = 0; round < KILLS; ++round) {
      const profile = fs.mkdtempSync(path.join(work, 'profile-'));
      const first = await startChromium(profile);
      try {
        const page = await first.browser.contexts()[0].newPage();
        const r = new Replayer({ page, url: url(), escape });
        await r.runFile(WALKTHROUGH, { to: solved.number - 1 });
        await r.runText('frames 1', 'save.replay');
        const acknowledged = await page.evaluate(() =>
          typeof window.mothlight.saved === 'function' ? window.mothlight.saved() : true);
        assert.equal(acknowledged, true, 'the save was not acknowledged');
        await sleep(KILL_AFTER_MS);
      } finally {
        await first.kill();
      }
      const context = await launchPersistent(profile, { viewport: { width: 540, height: 960 } });
      try {
        const page = await context.newPage();
        const again = new Replayer({ page, url: url(), escape });
        await again.runText(['start', 'expect active /Title/Continue', 'tap /Title/Continue', 'wait 0.3',
          'expect scene main', `expect progress ${key} 1`].join('\n'), 'after-the-kill.replay');
        ++kept;
      } finally {
        await context.close();
      }
    }
    console.log(`saves kept after a kill ${KILL_AFTER_MS} ms after the save: ${kept} of ${KILLS}`);
    assert.equal(kept, KILLS);
  });
});

describe('a second tab', () => {
  test('waits, saying so, while the first is open, and takes over with its saves once it closes', async () => {
    const profile = fs.mkdtempSync(path.join(work, 'profile-'));
    const context = await launchPersistent(profile, { viewport: { width: 540, height: 960 } });
    try {
      const first = await context.newPage();
      const r = new Replayer({ page: first, url: url(), escape });
      const solved = walkthroughLine(/^expect progress \S+ 1$/);
      await r.runFile(WALKTHROUGH, { to: solved.number - 1 });
      await r.runText('frames 1', 'save.replay');
      await first.evaluate(() => window.mothlight.saved && window.mothlight.saved());

      const second = await context.newPage();
      await second.goto(url());
      await sleep(2500);
      // Whether the page's game has drawn its first frame, asked without waiting for it.
      const readiness = (page) => page.evaluate(() => Promise.race([
        window.mothlight.ready.then(() => 'ready'),
        new Promise((resolve) => setTimeout(() => resolve('waiting'), 200)),
      ]));
      assert.equal(await readiness(second), 'waiting', 'the second tab started a game while the first was open');
      const status = await second.evaluate(() => {
        const p = document.getElementById('status');
        return p.hidden ? '' : p.textContent;
      });
      assert.match(status, /open in another tab/);

      await first.close();
      await second.evaluate(() => window.mothlight.ready);
      assert.equal(await readiness(second), 'ready');
      const taken = new Replayer({ page: second, url: url(), escape });
      taken.opened = true;
      await taken.runText(['start', 'expect scene title', 'expect active /Title/Continue', 'tap /Title/Continue',
        'wait 0.3', 'expect scene main', `expect progress ${solved.text.split(' ')[2]} 1`].join('\n'), 'second.replay');
    } finally {
      await context.close();
    }
  });
});

describe('the saves of an older build', () => {
  test('kept in localStorage are moved to IndexedDB once, and localStorage is not read again', async () => {
    const solved = walkthroughLine(/^expect progress \S+ 1$/);
    const key = solved.text.split(' ')[2];
    // A save made by this build, as the older build kept it: its values under the same keys.
    let files;
    let context = await launchPersistent(fs.mkdtempSync(path.join(work, 'profile-')));
    try {
      const page = await context.newPage();
      const r = new Replayer({ page, url: url(), escape });
      await r.runFile(WALKTHROUGH, { to: solved.number - 1 });
      await r.runText('frames 1', 'save.replay');
      await page.evaluate(() => window.mothlight.saved());
      files = await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('mothlight');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const store = open.result.transaction('files').objectStore('files');
          const keys = store.getAllKeys(), values = store.getAll();
          keys.onerror = values.onerror = () => reject(keys.error || values.error);
          values.onsuccess = () => resolve(Object.fromEntries(
            keys.result.map((k, i) => [k, values.result[i]]).filter(([k]) => /prefs\.(dat|bak)$/.test(k))));
        };
      }));
    } finally {
      await context.close();
    }
    assert.ok(files['mothlight/prefs.dat'], 'no save was made');

    context = await launchPersistent(fs.mkdtempSync(path.join(work, 'profile-')));
    try {
      // The page's origin without the game, in a tab of its own, to put the older build's
      // saves in place.
      const setup = await context.newPage();
      await setup.goto(`${web.url}manifest.webmanifest`);
      await setup.evaluate((f) => { for (const [k, v] of Object.entries(f)) localStorage.setItem(k, v); }, files);
      await setup.close();
      const page = await context.newPage();
      const r = new Replayer({ page, url: url(), escape });
      const reopen = ['start', 'expect active /Title/Continue', 'tap /Title/Continue', 'wait 0.3',
        'expect scene main', `expect progress ${key} 1`, 'expect no-problems'].join('\n');
      await r.runText(reopen, 'migrated.replay');
      assert.deepEqual(r.problems, []);
      // Moved once: what localStorage holds now is never read again.
      await page.evaluate(() => { localStorage.setItem('mothlight/prefs.dat', 'not a save'); });
      const again = new Replayer({ page, url: url(), escape });
      await again.runText(reopen, 'reopened.replay');
      assert.deepEqual(again.problems, []);
    } finally {
      await context.close();
    }
  });
});
