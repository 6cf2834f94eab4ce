// Makes docs/screenshots/web-*.png in headless Chromium: the title in ja and en, the room, a
// hint and the ending, each the page's canvas at 540x960 CSS pixels on a 2x screen (the
// design picture's 1080x1920), reached by real clicks; and on a 390x844 phone at 3x with a
// notch and a home indicator (safe-area insets of 47 and 34 px), the whole window: the loading
// screen on a slow network (web-loading.png) and the room in ja (web-phone-ja.png).
// Usage: node screenshots.mjs [OUT_DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  SRC, Replayer, gameUrl, launchBrowser, startEscapeServer, startWebServer,
} from './harness.mjs';

const out = path.resolve(process.argv[2] || path.join(SRC, 'docs', 'screenshots'));
const walkthrough = fs.readFileSync(path.join(SRC, 'content', 'walkthrough.replay'), 'utf8').split('\n');
const upTo = (pattern) => walkthrough.slice(0, walkthrough.findIndex((l) => pattern.test(l)) + 1).join('\n');

const shots = [
  { lang: 'ja', script: 'start\nframes 30\nscreenshot web-title-ja.png' },
  { lang: 'en', script: 'start\nframes 30\nscreenshot web-title-en.png' },
  { lang: 'ja', script: 'start\ntap /Title/NewGame\ntap /HowTo/Start\nwait 0.3\nexpect view N\nframes 30\nscreenshot web-room.png\n' +
      'tap /GUI/Hint\ntap /HintManager/AdMessageBox/Yes\nframes 5\nexpect hint hint1\nframes 30\nscreenshot web-hint.png' },
  // The walkthrough to the ending's controls, with the rank from the test server.
  { lang: 'en', script: `${upTo(/^expect active \/GUI\/Share$/)}\nframes 30\nscreenshot web-ending.png` },
];

fs.mkdirSync(out, { recursive: true });
const [web, escape] = await Promise.all([startWebServer(), startEscapeServer()]);
const browser = await launchBrowser();
let status = 0;
try {
  // No banner from the stand-in server: the game's own picture of each language shows.
  await escape.reply({ route: 'banner', status: '404' });
  for (const shot of shots) {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
    const page = await context.newPage();
    const r = new Replayer({ page, url: gameUrl(web.url, { lang: shot.lang, server: escape.url, ads: 'scripted' }), escape, screenshotDir: out });
    await r.runText(shot.script, `screenshots (${shot.lang})`);
    // The banner's 404 is asked for above; anything else the page reports is a fault.
    const problems = r.problems.filter((p) => !p.includes('status of 404'));
    if (problems.length) throw new Error(problems.join('\n'));
    await context.close();
  }
  const phone = async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    return { context, page, cdp };
  };
  {
    // Caught part way, on a network of 1.6 Mbit/s.
    const { context, page, cdp } = await phone();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    await page.goto(gameUrl(web.url, { lang: 'ja', server: escape.url, ads: 'scripted' }), { waitUntil: 'commit' });
    await page.waitForFunction(() => parseFloat(document.getElementById('loading-fill')?.style.width) >= 40, null, { timeout: 30000 });
    await page.screenshot({ path: path.join(out, 'web-loading.png') });
    await context.close();
  }
  {
    const { context, page } = await phone();
    const r = new Replayer({ page, url: gameUrl(web.url, { lang: 'ja', server: escape.url, ads: 'scripted' }), escape, touch: true });
    await r.runText('start\ntap /Title/NewGame\ntap /HowTo/Start\nwait 0.3\nexpect view N\nframes 30\n', 'screenshots (phone)');
    await page.screenshot({ path: path.join(out, 'web-phone-ja.png') });
    const problems = r.problems.filter((p) => !p.includes('status of 404'));
    if (problems.length) throw new Error(problems.join('\n'));
    await context.close();
  }
  for (const f of fs.readdirSync(out).filter((f) => f.startsWith('web-'))) console.log(path.join(out, f));
} catch (e) {
  console.error(`make_web_screenshots: ${e.message}`);
  status = 1;
} finally {
  await browser.close();
  await Promise.all([web.stop(), escape.stop()]);
}
process.exit(status);
