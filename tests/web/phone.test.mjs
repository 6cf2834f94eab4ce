// The web build as a phone app: on a phone's network the loading screen at once and the title
// soon, few bytes before it; idle while nothing changes, yet every timed thing on time;
// playable offline after the first visit, a new build taken whole on the next; fitted to the
// notch and the home indicator; the page's language, title and back key.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  BUILD_WEB, PHONE, PHONE_NETWORK, SRC, Replayer, gameUrl, keptOffline, launchBrowser, openGame, startEscapeServer,
  startWebServer, state, step,
} from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mothlight-phone-'));
const title = JSON.parse(fs.readFileSync(path.join(SRC, 'content', 'scenes', 'title.json'), 'utf8'));
let web, escape, browser;

before(async () => {
  [web, escape] = await Promise.all([startWebServer(), startEscapeServer()]);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await Promise.all([web?.stop(), escape?.stop()]);
  fs.rmSync(work, { recursive: true, force: true });
});

const url = (base, params = {}) => `${base}?${new URLSearchParams({ server: escape.url, ads: 'scripted', ...params })}`;

// The game's name in each language, as its title screen writes it (through its template).
function gameNames() {
  const put = (v, params) => {
    if (typeof v === 'string') return v.startsWith('$') && v.slice(1) in params ? params[v.slice(1)] : v;
    if (Array.isArray(v)) return v.map((e) => put(e, params));
    if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, e]) => [k, put(e, params)]));
    return v;
  };
  const expand = (o) => (o.template
    ? put(JSON.parse(fs.readFileSync(path.join(SRC, 'content', o.template), 'utf8')), o.params || {})
    : o);
  const find = (objects) => {
    for (let o of objects || []) {
      o = expand(o);
      if (o.name === 'Name') return o;
      const inner = find(o.children);
      if (inner) return inner;
    }
    return null;
  };
  const o = find(title.objects);
  return {
    en: o.components.find((c) => c.type === 'Text').text,
    ja: o.components.find((c) => c.type === 'UILocalizerText').textJapanese,
  };
}

// Every request of a page with its start (wall clock, ms) and bytes on the wire.
async function recordNetwork(page, conditions) {
  const cdp = await page.context().newCDPSession(page);
  const requests = new Map();
  cdp.on('Network.requestWillBeSent', (e) => {
    requests.set(e.requestId, { url: e.request.url, start: e.wallTime * 1000, bytes: 0, done: false });
  });
  cdp.on('Network.responseReceived', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.encoding = (e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || '');
  });
  cdp.on('Network.loadingFinished', (e) => {
    const r = requests.get(e.requestId);
    if (r) Object.assign(r, { bytes: e.encodedDataLength, done: true });
  });
  cdp.on('Network.loadingFailed', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.done = true;
  });
  await cdp.send('Network.enable');
  if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
  return { cdp, requests };
}

async function waitUntil(what, check, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > until) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe('the first visit on a phone network', () => {
  for (const [lang, limit] of [['ja', 1000000], ['en', 600000]]) {
    test(`in ${lang} shows the loading screen at once and the title soon, within ${limit} bytes`, async () => {
      const context = await browser.newContext(PHONE);
      const page = await context.newPage();
      try {
        // The browser is already running, as a phone's is: its page process is up.
        await page.goto(`${web.url}icon.svg`);
        await page.waitForTimeout(300);
        const { requests } = await recordNetwork(page, PHONE_NETWORK);
        const problems = await openGame(page, url(web.url, { lang }));
        const t = await page.evaluate(() => ({
          paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
          ready: window.mothlight.readyAt(),
          origin: performance.timeOrigin,
          loading: document.getElementById('loading').hidden,
        }));
        // The loading screen is the first thing drawn, and the canvas replaced it.
        assert.ok(t.paint <= 300, `the loading screen came ${t.paint} ms after the navigation`);
        assert.ok(t.paint < t.ready && t.loading, JSON.stringify(t));
        if (lang === 'ja') assert.ok(t.ready <= 2000, `the title was whole ${t.ready.toFixed(0)} ms after the navigation`);
        // What was asked for before the first whole frame, with all its bytes.
        const first = [...requests.values()].filter((r) => r.start < t.origin + t.ready);
        await waitUntil('the first frame\'s requests', () => first.every((r) => r.done));
        const bytes = first.reduce((a, r) => a + r.bytes, 0);
        assert.ok(bytes <= limit, `${bytes} bytes before the first title frame:\n${first.map((r) => `${r.bytes} ${r.encoding} ${r.url}`).join('\n')}`);
        const of = (name) => first.filter((r) => new URL(r.url).pathname.endsWith(name));
        assert.equal(of('mothlight.wasm')[0]?.encoding, 'br');
        assert.equal(of('VL-PGothic-Regular.woff2').length, 1);
        // English waits for no Japanese face; no whole face is sent.
        assert.equal(of('VL-Gothic-Regular.woff2').length, lang === 'ja' ? 1 : 0);
        assert.equal(first.filter((r) => r.url.endsWith('.ttf')).length, 0);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the page and its language', () => {
  test('<html lang> and <title> are the game\'s language and its name in it', async () => {
    const names = gameNames();
    for (const lang of ['ja', 'en']) {
      const page = await browser.newPage();
      try {
        const problems = await openGame(page, gameUrl(web.url, { lang, server: escape.url, ads: 'scripted' }));
        const got = await page.evaluate(() => [document.documentElement.lang, document.title]);
        assert.deepEqual(got, [lang, names[lang]]);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    }
  });
});

describe('views open whole', () => {
  test('no picture pops in: the room and the next view are drawn only once all their pictures arrived', async () => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    try {
      await recordNetwork(page, PHONE_NETWORK);
      const r = new Replayer({ page, url: url(web.url, { lang: 'ja' }), escape, touch: true, realTime: true });
      await r.runText('start\n', 'start.replay');
      // Every picture the game draws onto the canvas, noted when it was not there yet.
      await page.evaluate(() => {
        window.popped = [];
        const image = window.Module.ml.image;
        window.Module.ml.image = function (name) {
          const drawn = image.apply(this, arguments);
          if (drawn === 0) window.popped.push(name);
          return drawn;
        };
      });
      const draws = await page.evaluate(() => window.mothlight.draws());
      await r.runText(['tap /Title/NewGame', 'tap /HowTo/Start', 'wait 1', 'expect view N',
        'tap /FrameManager/Main/N/ToLeft', 'wait 0.5', 'expect view W'].join('\n'), 'views.replay');
      const [popped, drawn] = await page.evaluate(() => [window.popped, window.mothlight.draws()]);
      assert.ok(drawn > draws, 'nothing was drawn');
      assert.deepEqual(popped, []);
      assert.deepEqual(r.problems, []);
    } finally {
      await context.close();
    }
  });
});

describe('a still page', () => {
  // Real clock, no input: the page may ask for a handful of animation frames, not one a refresh.
  async function framesAskedIn(page, ms) {
    const a = await page.evaluate(() => window.mothlight.framesAsked());
    await page.waitForTimeout(ms);
    return (await page.evaluate(() => window.mothlight.framesAsked())) - a;
  }

  test('asks for at most 5 animation frames in 5 s of the title and of a room view', async () => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    try {
      const r = new Replayer({ page, url: url(web.url, { lang: 'ja' }), escape, touch: true, realTime: true });
      await r.runText('start\nserver wait\n', 'title.replay');
      await page.waitForTimeout(2000);
      const onTitle = await framesAskedIn(page, 5000);
      await r.runText('tap /Title/NewGame\ntap /HowTo/Start\nwait 1\nexpect scene main\nexpect view N\n', 'room.replay');
      await page.waitForTimeout(2000);
      const inRoom = await framesAskedIn(page, 5000);
      assert.ok(onTitle <= 5 && inRoom <= 5, `animation frames asked for in 5 s: title ${onTitle}, room ${inRoom}`);
      assert.deepEqual(r.problems, []);
    } finally {
      await context.close();
    }
  });
});

describe('timed things, the page left alone', () => {
  // The found text of a Text object, read through a check that cannot hold.
  async function textOf(page, object) {
    const r = JSON.parse(await page.evaluate(([t]) => window.mothlight.call('line', t),
      [JSON.stringify({ file: 'poll', line: 1, text: `expect text ${object} "\u0001"` })]));
    const m = /found (?:text )?"(.*)"$/s.exec(r.message || '');
    return m ? m[1] : null;
  }
  async function holds(page, check) {
    const r = JSON.parse(await page.evaluate(([t]) => window.mothlight.call('line', t),
      [JSON.stringify({ file: 'poll', line: 1, text: check })]));
    return r.code === 0;
  }
  // Seconds from now until `check` holds, looked at every 50 ms.
  async function secondsUntil(page, check, timeoutS) {
    const t0 = performance.now();
    while (performance.now() - t0 < timeoutS * 1000) {
      if (await check()) return (performance.now() - t0) / 1000;
      await new Promise((res) => setTimeout(res, 50));
    }
    return Infinity;
  }

  test('the rewarded video\'s 5 s wait ends on time', async () => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    try {
      const r = new Replayer({ page, url: url(web.url, { lang: 'en', ads: 'house' }), escape, touch: true, realTime: true });
      await r.runText(['start', 'tap /Title/NewGame', 'tap /HowTo/Start', 'wait 1', 'expect scene main',
        'tap /GUI/Hint', 'wait 0.5', 'expect active /HintManager/AdMessageBox'].join('\n'), 'reward.replay');
      // Timed from just before the tap, so that a slow answer of the page cannot shorten it.
      const t0 = performance.now();
      await r.line('reward.replay', 9, 'tap /HintManager/AdMessageBox/Yes');
      const counting = await textOf(page, '/HouseAdRewarded/Countdown');
      assert.ok(counting !== null, 'no countdown on the rewarded video');
      const rest = await secondsUntil(page, async () => {
        const now = await textOf(page, '/HouseAdRewarded/Countdown');
        return now !== null && !/\d/.test(now);
      }, 9);
      const s = Number.isFinite(rest) ? (performance.now() - t0) / 1000 : Infinity;
      assert.ok(s >= 4.95 && s <= 5.8, `the reward came ${s.toFixed(2)} s after the tap (countdown "${counting}")`);
      assert.deepEqual(r.problems, []);
    } finally {
      await context.close();
    }
  });

  test('the statue\'s walk and the bomb\'s countdown keep their times', async () => {
    const walkthrough = fs.readFileSync(path.join(SRC, 'content', 'walkthrough.replay'), 'utf8').split('\n');
    const cleared = walkthrough.findIndex((l) => l.startsWith('expect progress Moai_isCleared 1'));
    const stones = walkthrough.slice(0, cleared).map((l, i) => [l, i]).filter(([l]) => /Panel\/Stone\d$/.test(l));
    const [firstStone, lastStone] = [stones[0][1], stones[stones.length - 1][1]];
    const BOMB = 'expect active /FrameManager/ed/MoaiWalk/Stage/Bomb';
    const WORDS = 'expect active /FrameManager/ed/MoaiWalk/Stage/Moai2/Fukidashi';
    const contexts = [await browser.newContext(PHONE), await browser.newContext(PHONE)];
    try {
      const [ref, page] = await Promise.all(contexts.map((c) => c.newPage()));
      // The times on the game's own clock: the same stones, frame by frame.
      const reference = (async () => {
        const r = new Replayer({ page: ref, url: url(web.url, { lang: 'en', clock: 'manual' }), escape, touch: true });
        await r.runText(walkthrough.slice(0, lastStone + 1).join('\n'), 'content/walkthrough.replay');
        let frames = 0;
        const until = async (check) => {
          while (!(await holds(ref, check)) && frames < 60 * 40) {
            await step(ref, 3);
            frames += 3;
          }
          return frames / 60;
        };
        return { bomb: await until(BOMB), words: await until(WORDS), problems: r.problems };
      })();
      // Up to the stones on the manual clock; then the saved game goes on in real time, and
      // the page is left alone after the last stone.
      const fast = new Replayer({ page, url: url(web.url, { lang: 'en', clock: 'manual' }), escape, touch: true });
      await fast.runText(walkthrough.slice(0, firstStone).join('\n'), 'content/walkthrough.replay');
      await step(page, 2);
      const live = new Replayer({ page, url: url(web.url, { lang: 'en' }), escape, touch: true, realTime: true });
      await page.goto('about:blank');
      await live.runText(['start', 'tap /Title/Continue', 'wait 1', 'expect scene main', 'expect view MoaiAlcove',
        ...walkthrough.slice(firstStone, lastStone + 1)].join('\n'), 'live.replay');
      const bomb = await secondsUntil(page, () => holds(page, BOMB), 25);
      const words = bomb + await secondsUntil(page, () => holds(page, WORDS), 20);
      const want = await reference;
      assert.ok(Math.abs(bomb - want.bomb) <= 0.4 && Math.abs(words - want.words) <= 0.5,
        `in real time the bomb came ${bomb.toFixed(2)} s and the words ${words.toFixed(2)} s after the last stone; on the game's clock ${want.bomb.toFixed(2)} s and ${want.words.toFixed(2)} s`);
      assert.deepEqual([...fast.problems, ...live.problems, ...want.problems], []);
    } finally {
      await Promise.all(contexts.map((c) => c.close()));
    }
  });
});

describe('offline', () => {
  test('a second visit with the network off plays from the title into the room', async () => {
    const own = await startWebServer();
    const context = await browser.newContext(PHONE);
    try {
      let page = await context.newPage();
      const first = new Replayer({ page, url: url(own.url, { lang: 'ja', clock: 'manual' }), escape, touch: true });
      await first.runText('start\nexpect scene title\n', 'first.replay');
      await keptOffline(page);
      await page.close();

      await own.stop();
      await context.setOffline(true);
      page = await context.newPage();
      const second = new Replayer({ page, url: url(own.url, { lang: 'ja', clock: 'manual' }), escape, touch: true });
      await second.runText(['start', 'expect scene title', 'tap /Title/NewGame', 'tap /HowTo/Start', 'wait 0.3',
        'expect scene main', 'expect view N',
        // The hint asks the network, as on the desktop without one.
        'tap /GUI/Hint', 'expect active /HintManager/NoNetwork'].join('\n'), 'offline.replay');
      assert.equal(await page.evaluate(() => navigator.onLine), false);
      assert.deepEqual([...first.problems, ...second.problems], []);
    } finally {
      await context.close();
      await own.stop();
    }
  });

  test('a new build replaces the kept one whole on the next visit, and the save stays', async () => {
    const folder = path.join(work, 'published');
    fs.cpSync(BUILD_WEB, folder, { recursive: true, preserveTimestamps: true });
    let own = await startWebServer(folder);
    const context = await browser.newContext(PHONE);
    try {
      let page = await context.newPage();
      // Up to the first solved panel: a save that the update must keep.
      const walkthrough = fs.readFileSync(path.join(SRC, 'content', 'walkthrough.replay'), 'utf8').split('\n');
      const solved = walkthrough.findIndex((l) => /^expect progress \S+ 1$/.test(l)) + 1;
      const key = walkthrough[solved - 1].split(' ')[2];
      const first = new Replayer({ page, url: url(own.url, { lang: 'en', clock: 'manual' }), escape, touch: true });
      await first.runText(walkthrough.slice(0, solved).join('\n'), 'content/walkthrough.replay');
      await step(page, 2);
      const old = await page.evaluate(() => window.mothlight.build);
      await keptOffline(page);
      await page.close();

      // The next build: its script changed, its version stamped anew.
      fs.appendFileSync(path.join(folder, 'page.js'), '\nwindow.mothlightTestBuild = "next";\n');
      execFileSync('python3', [path.join(SRC, 'tools', 'web_stamp.py'), folder,
        path.join(SRC, 'src', 'engine', 'backend', 'web'), path.join(SRC, 'content')]);
      page = await context.newPage();
      const second = new Replayer({ page, url: url(own.url, { lang: 'en', clock: 'manual' }), escape, touch: true });
      await second.runText(['start', 'expect active /Title/Continue', 'tap /Title/Continue', 'wait 0.3', 'expect scene main',
        `expect progress ${key} 1`].join('\n'), 'second.replay');
      const seen = await page.evaluate(() => [window.mothlight.build, window.mothlightTestBuild]);
      assert.notEqual(seen[0], old);
      assert.deepEqual(seen, [seen[0], 'next']);
      await waitUntil('the new build kept', () => page.evaluate(async (v) => {
        const r = await navigator.serviceWorker.getRegistration();
        return (await caches.keys()).includes(`mothlight-build-${v}`) && r && r.active && !r.installing && !r.waiting;
      }, seen[0]), 20000);
      await page.close();

      // Offline, the kept build is the new one, whole, on the same save.
      await own.stop();
      await context.setOffline(true);
      page = await context.newPage();
      const third = new Replayer({ page, url: url(own.url, { lang: 'en', clock: 'manual' }), escape, touch: true });
      await third.runText(['start', 'expect active /Title/Continue', 'tap /Title/Continue', 'wait 0.3', 'expect scene main',
        `expect progress ${key} 1`].join('\n'), 'third.replay');
      assert.deepEqual(await page.evaluate(() => [window.mothlight.build, window.mothlightTestBuild]), seen);
      assert.deepEqual([...first.problems, ...second.problems, ...third.problems], []);
    } finally {
      await context.close();
      await own.stop();
    }
  });
});

describe('fitted to the phone', () => {
  test('the game keeps out of the notch and the home indicator', async () => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    try {
      const cdp = await context.newCDPSession(page);
      const insets = { top: 47, bottom: 34, left: 0, right: 0 };
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      const r = new Replayer({ page, url: url(web.url, { lang: 'ja', clock: 'manual' }), escape, touch: true });
      await r.runText(['start', 'tap /Title/NewGame', 'tap /HowTo/Start', 'wait 0.3', 'expect scene main', 'expect view N'].join('\n'), 'room.replay');
      const box = await page.evaluate(() => {
        const b = document.querySelector('canvas').getBoundingClientRect();
        return { top: b.top, left: b.left, width: b.width, height: b.height };
      });
      assert.deepEqual(box, { top: 47, left: 0, width: 390, height: 844 - 47 - 34 });
      const s = await state(page);
      assert.deepEqual(s.screen, [390 * 3, (844 - 47 - 34) * 3]);
      // Nothing of the game is drawn in either zone.
      const shot = path.join(work, 'phone.png');
      await page.screenshot({ path: shot });
      if (process.env.KEEP_SHOTS) fs.copyFileSync(shot, path.join(process.env.KEEP_SHOTS, 'web-phone-ja.png'));
      const zones = await page.evaluate(async ([data, top, bottom]) => {
        const img = new Image();
        await new Promise((res, rej) => { img.onload = res; img.onerror = rej; img.src = data; });
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const lit = (y0, y1) => {
          const d = g.getImageData(0, y0, img.width, y1 - y0).data;
          let n = 0;
          for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 24) ++n;
          return n;
        };
        const k = img.height / 844;
        return { top: lit(0, Math.floor(top * k) - 1), bottom: lit(Math.ceil((844 - bottom) * k) + 1, img.height),
          inside: lit(Math.ceil(top * k) + 1, Math.floor((844 - bottom) * k) - 1) };
      }, [`data:image/png;base64,${fs.readFileSync(shot).toString('base64')}`, insets.top, insets.bottom]);
      assert.ok(zones.top === 0 && zones.bottom === 0 && zones.inside > 0, JSON.stringify(zones));
      assert.deepEqual(r.problems, []);
    } finally {
      await context.close();
    }
  });
});

// The title's back key asks before the game ends; its Quit button, tapped, ends it.
async function answerQuit(page) {
  const r = new Replayer({ page, url: page.url(), escape });
  r.opened = true;
  await r.line('quit', 1, 'expect active /QuitAsk');
  await r.line('quit', 2, 'tap /QuitAsk/Yes');
  // The frames that take the tap may already leave the page.
  await step(page, 2).catch(() => {});
}

describe('the back key on the title after a reload', () => {
  test('shows the game\'s closed screen where no page came before, and its button starts the game again', async () => {
    // A tab opened on the game's address: no page before it.
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const opener = await context.newPage();
    await opener.goto(`${web.url}icon.svg`);
    const [page] = await Promise.all([context.waitForEvent('page'),
      opener.evaluate((u) => { window.open(u, '_blank', 'noopener'); }, gameUrl(web.url, { lang: 'ja', server: escape.url, ads: 'scripted' }))]);
    try {
      const problems = [];
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
      await page.waitForFunction(() => window.mothlight && window.mothlight.ready, null, { timeout: 20000 });
      await page.evaluate(() => window.mothlight.ready);
      assert.equal(await page.evaluate(() => history.state.previous), false);
      await page.reload();
      await page.evaluate(() => window.mothlight.ready);
      await page.keyboard.press('Escape');
      await step(page, 2);
      await answerQuit(page);
      await page.waitForSelector('#closed:not([hidden])', { timeout: 3000 });
      const shown = await page.evaluate(() => ({ text: document.getElementById('closed-text').textContent,
        button: document.getElementById('closed-again').textContent, url: location.href }));
      assert.ok(shown.text && shown.button, JSON.stringify(shown));
      await page.click('#closed-again');
      await page.waitForFunction(() => window.mothlight && window.mothlight.ready, null, { timeout: 20000 });
      await page.evaluate(() => window.mothlight.ready);
      assert.equal((await state(page)).scene, 'title');
      assert.equal(await page.evaluate(() => document.getElementById('closed').hidden), true);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('goes back to the page before the game\'s where there is one', async () => {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 } });
    try {
      const before = `${web.url}icon.svg`;
      await page.goto(before);
      const problems = await openGame(page, gameUrl(web.url, { lang: 'en', server: escape.url, ads: 'scripted' }));
      await page.reload();
      await page.evaluate(() => window.mothlight.ready);
      await page.keyboard.press('Escape');
      await step(page, 2);
      await answerQuit(page);
      await page.waitForURL(before, { timeout: 5000 });
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
