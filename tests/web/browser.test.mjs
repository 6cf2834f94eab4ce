// The web build played in the system's headless Chromium as a player plays it: real mouse and
// touch input at screen points, the page's own clock stepped as the headless game's, the saved
// game kept across a reload and a closed tab, the back key and the browser's back button.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  SRC, Replayer, ReplayFailed, bridge, comparePngs, gameUrl, launchBrowser, launchPersistent, openGame,
  startEscapeServer, startWebServer, state, step, toPage,
} from './harness.mjs';

const WALKTHROUGH = path.join(SRC, 'content', 'walkthrough.replay');
const BINARY = process.env.MOTHLIGHT || path.join(SRC, 'build', 'mothlight');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mothlight-web-'));
// KEEP_SHOTS=DIR keeps the title pictures of both builds there, to look at.
const keep = process.env.KEEP_SHOTS;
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

// The scripted advertising provider, as the desktop's replays have it.
const url = (params = {}) => gameUrl(web.url, { server: escape.url, ads: 'scripted', ...params });

// The walkthrough's lines from..to as a text of their own, numbered as in the file.
function walkthroughLines() {
  return fs.readFileSync(WALKTHROUGH, 'utf8').split('\n');
}
function lineOf(pattern, after = 0) {
  const lines = walkthroughLines();
  for (let i = after; i < lines.length; ++i) if (pattern.test(lines[i])) return i + 1;
  throw new Error(`no line of the walkthrough matches ${pattern}`);
}

describe('the title', () => {
  // Each language on both builds at the same moment: frame 60, the banner downloaded.
  const shots = {};
  before(async () => {
    const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
    try {
      for (const lang of ['ja', 'en']) {
        await page.goto('about:blank');
        const r = new Replayer({ page, url: url({ lang }), escape });
        await r.runText('start\nserver wait\n', `title-${lang}.replay`);
        const s = await state(page);
        await step(page, 60 - s.frame);
        assert.equal((await state(page)).scene, 'title');
        assert.deepEqual(r.problems, []);
        const [w, h] = s.screen;
        const web = path.join(work, `web-title-${lang}.png`);
        await page.locator('canvas').screenshot({ path: web });
        const script = path.join(work, `title-${lang}.replay`);
        const desktop = path.join(work, `desktop-title-${lang}.png`);
        fs.writeFileSync(script, `lang ${lang}\nstart\nserver wait\nframes 60\nscreenshot ${desktop} ${w}x${h}\n`);
        execFileSync(BINARY, ['replay', '--server', escape.url, '--data-dir', fs.mkdtempSync(path.join(work, 'd-')), script]);
        if (keep) for (const f of [web, desktop]) fs.copyFileSync(f, path.join(keep, path.basename(f)));
        shots[lang] = { web, desktop, size: [w, h] };
      }
    } finally {
      await page.close();
    }
  });

  for (const [lang, other] of [['ja', 'en'], ['en', 'ja']]) {
    test(`in ${lang} is the desktop's picture of the same scene, nearer to it than to ${other}'s`, async () => {
      const page = await browser.newPage();
      try {
        const same = await comparePngs(page, shots[lang].web, shots[lang].desktop);
        const cross = await comparePngs(page, shots[lang].web, shots[other].desktop);
        assert.deepEqual(same.size, shots[lang].size, JSON.stringify(same));
        // Texts are drawn by two rasterisers (and faces), pictures scaled by two filters:
        // close, not equal; a picture missing, moved or in the other language is not close.
        assert.ok(same.mean < 8 && same.blocks < 0.03, `the pictures differ: ${JSON.stringify(same)}`);
        assert.ok(same.blocks < cross.blocks, `nearer to ${other}: ${JSON.stringify({ same, cross })}`);
      } finally {
        await page.close();
      }
    });
  }
});

describe('the walkthrough', () => {
  // A landscape desktop window, so the letterbox counts (the statue walks in its stage
  // camera's letterboxed view, to its bomb at the script's time).
  test('plays to the ending with mouse clicks in a desktop window, the reload in the middle continuing', async () => {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    try {
      const r = new Replayer({ page, url: url({ lang: 'en' }), escape });
      await r.runFile(WALKTHROUGH);
      // The script's restart is a reload of the page; the checks after it see the game go on.
      assert.equal(r.counts.reloads, 1);
      assert.equal((await state(page)).scene, 'title');
      assert.deepEqual(r.problems, []);
    } finally {
      await page.close();
    }
  });

  // As `make bench` times it: every line made inside the page, and the restart a new game in
  // the same page on the saved data, as the desktop replay's restart is a new process.
  test('runs inside the page, its restart a new game in the same page that goes on from the save', async () => {
    const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
    try {
      const r = new Replayer({ page, url: url({ lang: 'en' }), escape, restartInPage: true });
      await r.runInPage(WALKTHROUGH);
      assert.equal(r.counts.restarts, 1);
      assert.equal(r.counts.reloads, 0);
      assert.equal((await state(page)).scene, 'title');
      assert.deepEqual(r.problems, []);
    } finally {
      await page.close();
    }
  });

  test('a failed check names its line as the desktop replay does', async () => {
    const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
    try {
      const r = new Replayer({ page, url: url({ lang: 'en' }), escape });
      await assert.rejects(r.runText('start\nexpect scene main\n', 'bad.replay'),
        (e) => e instanceof ReplayFailed && e.message === 'bad.replay:2: expected scene main, found scene title');
      await assert.rejects(r.runText('tap /Title/Nothing\n', 'bad.replay'),
        (e) => e instanceof ReplayFailed && /^bad\.replay:1: .*no object at \/Title\/Nothing/.test(e.message));
    } finally {
      await page.close();
    }
  });
});

describe('a phone', () => {
  test('plays by touch on a sharp portrait canvas without scrolling or zooming', async () => {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    try {
      const r = new Replayer({ page, url: url({ lang: 'ja' }), escape, touch: true });
      // Through the first solved panels and the first items, up to the restart.
      await r.runFile(WALKTHROUGH, { to: lineOf(/^restart$/) - 1 });
      const view = await page.evaluate(() => {
        const c = document.querySelector('canvas');
        const b = c.getBoundingClientRect();
        return { w: c.width, h: c.height, cssW: b.width, cssH: b.height, dpr: devicePixelRatio,
          scrollX, scrollY, scale: visualViewport.scale };
      });
      assert.equal(view.dpr, 3);
      assert.ok(Math.abs(view.w - view.cssW * 3) <= 3 && Math.abs(view.h - view.cssH * 3) <= 3,
        `the canvas is not drawn at the screen's density: ${JSON.stringify(view)}`);
      assert.deepEqual([view.scrollX, view.scrollY, view.scale], [0, 0, 1]);
      assert.deepEqual(r.problems, []);
    } finally {
      await context.close();
    }
  });
});

describe('the saved game', () => {
  test('is there after the tab is closed right after a save and the browser opened again', async () => {
    const profile = fs.mkdtempSync(path.join(work, 'profile-'));
    const solved = lineOf(/^expect progress \S+ 1$/);
    const key = walkthroughLines()[solved - 1].split(' ')[2];
    
    let context = await launchPersistent(profile, { viewport: { width: 540, height: 960 } });
    let page = await context.newPage();
    const r = new Replayer({ page, url: url({ lang: 'en' }), escape });
    // Up to the click that solves the first panel and its frame, then the tab goes.
    await r.runFile(WALKTHROUGH, { to: solved - 1 });
    await page.close();
    await context.close();

    context = await launchPersistent(profile, { viewport: { width: 540, height: 960 } });
    page = await context.newPage();
    try {
      const again = new Replayer({ page, url: url({ lang: 'en' }), escape });
      await again.runText(['start', 'expect active /Title/Continue', 'tap /Title/Continue', 'wait 0.3',
        'expect scene main', `expect progress ${key} 1`, 'expect no-problems'].join('\n'), 'reopened.replay');
      assert.deepEqual([...r.problems, ...again.problems], []);
    } finally {
      await context.close();
    }
  });
});

describe('the back key', () => {
  const toRoom = ['start', 'tap /Title/NewGame', 'tap /HowTo/Start', 'wait 0.3', 'expect scene main'];
  const toTitle = ['wait 0.3', 'expect scene title', 'expect active /Title/NewGame'];

  test('Escape and the browser back button step back: a close-up to its wall, then the wall asks before the title', async () => {
    const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
    try {
      const r = new Replayer({ page, url: url({ lang: 'en' }), escape });
      await r.runText([...toRoom, 'tap /FrameManager/Main/N/ToChart', 'expect view Chart', 'key back',
        'expect view N', 'expect inactive /GUI/LeaveBox', 'key back', 'expect active /GUI/LeaveBox',
        // The question's own back key stays in the room.
        'key back', 'expect inactive /GUI/LeaveBox', 'wait 0.3', 'expect scene main', 'expect view N'].join('\n'),
      'escape.replay');
      await page.goBack({ waitUntil: 'commit', timeout: 5000 }).catch(() => null);
      await step(page, 1);
      await r.runText(['expect active /GUI/LeaveBox', 'tap /GUI/LeaveBox/Yes', ...toTitle].join('\n'), 'back-button.replay');
      // The page is still the game: the back button went to the game, not away from it.
      assert.ok(page.url().startsWith(web.url), page.url());
      assert.deepEqual(r.problems, []);
    } finally {
      await page.close();
    }
  });
});

describe('taps by touch', () => {
  test('a double tap on an arrow turns one wall, and a sideways swipe turns as the arrows do', async () => {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    try {
      const r = new Replayer({ page, url: url({ lang: 'ja' }), escape, touch: true });
      await r.runText(['start', 'tap /Title/NewGame', 'tap /HowTo/Start', 'wait 0.5', 'expect scene main',
        'expect view N', 'wait 0.5'].join('\n'), 'to-room.replay');
      // Where a tap on the object would go, asked of the bridge without making it.
      const where = async (path) => {
        const a = JSON.parse(await bridge(page, 'line', JSON.stringify({ file: 'where', line: 1, text: `tap ${path}` })));
        return toPage(page, a.x, a.y, a.screen);
      };
      const cdp = await context.newCDPSession(page);
      const touch = (type, p) => cdp.send('Input.dispatchTouchEvent',
        { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [] });
      const arrow = await where('/FrameManager/Main/N/ToRight');
      for (let i = 0; i < 2; ++i) {
        await touch('touchStart', arrow);
        await touch('touchEnd');
        await step(page, 6);
      }
      await r.runText(['wait 0.5', 'expect view E'].join('\n'), 'double-tap.replay');
      // The finger from the right-hand side of the wall to the left brings the wall on the right.
      const box = await page.evaluate(() => { const b = document.querySelector('canvas').getBoundingClientRect(); return { x: b.left, y: b.top, w: b.width, h: b.height }; });
      const y = box.y + box.h * 0.4;
      await touch('touchStart', { x: box.x + box.w * 0.8, y });
      await touch('touchMove', { x: box.x + box.w * 0.5, y });
      await touch('touchMove', { x: box.x + box.w * 0.2, y });
      await touch('touchEnd');
      await step(page, 1);
      await r.runText(['wait 0.5', 'expect view S', 'expect no-problems'].join('\n'), 'swipe.replay');
      assert.deepEqual(r.problems, []);
    } finally {
      await context.close();
    }
  });
});

describe('Japanese text', () => {
  // The lines the canvas is given in a frame, in the order drawn.
  const drawnLines = (page) => page.evaluate(() => window.drawnLines.splice(0));
  // Where BudouX's parser ends the phrases of a text (tests/fixtures/phrases/ja.txt).
  function phraseEnds(text) {
    const golden = fs.readFileSync(path.join(SRC, 'tests', 'fixtures', 'phrases', 'ja.txt'), 'utf8');
    const phrases = golden.split('\n').map((l) => l.split('\t')).find((p) => p.join('') === text);
    assert.ok(phrases, `no phrases for ${text}`);
    const ends = new Set();
    let at = 0;
    for (const p of phrases) ends.add(at += p.length);
    return ends;
  }
  // The drawn lines that make up the text, and the offsets where they break.
  function breaksOf(lines, text) {
    for (let first = 0; first < lines.length; ++first) {
      let joined = '';
      const breaks = [];
      for (let i = first; i < lines.length && text.startsWith(joined + lines[i]); ++i) {
        joined += lines[i];
        if (joined === text) return breaks;
        breaks.push(joined.length);
      }
    }
    assert.fail(`${text} is not among the lines drawn: ${JSON.stringify(lines)}`);
  }

  test('is broken into lines where its phrases end, by the engine\'s line breaker', async () => {
    const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
    try {
      const r = new Replayer({ page, url: url({ lang: 'ja' }), escape });
      await r.runText('start\nserver wait\ntap /Title/NewGame\ntap /HowTo/Start\nwait 0.3\nexpect scene main\n', 'to-room.replay');
      await page.evaluate(() => {
        const ctx = document.querySelector('canvas').getContext('2d');
        const fillText = ctx.fillText;
        window.drawnLines = [];
        ctx.fillText = function (t, ...rest) {
          window.drawnLines.push(t);
          return fillText.call(this, t, ...rest);
        };
      });
      const pages = [
        ['tap /GUI/Hint\nframes 5\nexpect active /HintManager/AdMessageBox\n', '動画を見てヒントを表示しますか？'],
        ['tap /HintManager/AdMessageBox/Yes\nframes 5\nexpect hint hint1\ntap /HintManager/HintDetail/TapToNext\nframes 2\n',
          '窓の横の蛾の図を見てみましょう。羽の模様は左から満月・三日月・半月です。箱のダイヤルを同じ順に合わせましょう。'],
      ];
      for (const [script, text] of pages) {
        await drawnLines(page);
        await r.runText(script, 'hint.replay');
        const breaks = breaksOf(await drawnLines(page), text);
        assert.ok(breaks.length > 0, `${text} fits one line: the box is not narrowing it`);
        const ends = phraseEnds(text);
        for (const b of breaks) assert.ok(ends.has(b), `${text} broken inside a phrase at ${b}: ${text.slice(0, b)}|`);
      }
      assert.deepEqual(r.problems, []);
    } finally {
      await page.close();
    }
  });
});
