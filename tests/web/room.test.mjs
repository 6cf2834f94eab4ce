// A room's browser build (make web CONTENT=DIR) played by its own walkthrough in headless
// Chromium, with real clicks: ROOM=DIR names the room's content folder, BUILD_WEB the build.
// Run by hand (docs/authoring.md); skipped without ROOM.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { Replayer, gameUrl, launchBrowser, startEscapeServer, startWebServer, state } from './harness.mjs';

const room = process.env.ROOM;
let web, escape, browser;

before(async () => {
  if (!room) return;
  [web, escape] = await Promise.all([startWebServer(), startEscapeServer()]);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await Promise.all([web?.stop(), escape?.stop()]);
});

for (const lang of ['en', 'ja']) {
  test(`the room's walkthrough plays in the page in ${lang}`, { skip: !room && 'ROOM is not set' }, async () => {
    const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
    try {
      const r = new Replayer({ page, url: gameUrl(web.url, { server: escape.url, ads: 'scripted', lang }), escape });
      await r.runFile(path.join(room, 'walkthrough.replay'));
      assert.equal((await state(page)).scene, 'title');
      assert.deepEqual(r.problems, []);
    } finally {
      await page.close();
    }
  });
}
