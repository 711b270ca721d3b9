// The page's sound on a phone: the clips are real samples fetched from audio/, the music waits for
// the first touch (browsers sound only after one) and then loops, and the music switch stops and
// starts it. What plays is read from the page's audio (IdleAudio), not heard.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { PHONE, frames, openGame, seedSave, startBrowser, tapOn } from "./harness.mjs";

let browser, server, url;
before(async () => ({ browser, server, url } = await startBrowser()));
after(async () => {
  await browser?.close();
  server?.close();
});

const loops = (page) => page.evaluate(() => IdleAudio.sounding());

test("the music starts with the first touch, loops its samples and obeys its switch", async () => {
  const context = await browser.newContext(PHONE);
  await seedSave(context); // past the tutorial, so that the settings button is free to tap
  const page = await openGame(context, url);
  await frames(page, 30);
  // Asked for at once, silent until a touch.
  assert.ok((await page.evaluate(() => IdleAudio.played)).includes("Music"));
  assert.deepEqual(await loops(page), []);

  await page.touchscreen.tap(200, 420); // the map: nothing but the first touch
  await page.waitForFunction(() => IdleAudio.sounding().length === 1, null, { timeout: 10000 });
  const [seconds] = await loops(page);
  assert.ok(Math.abs(seconds - 8) < 0.01, `the music loop lasts ${seconds} s`);
  assert.equal(await page.evaluate(() => IdleAudio.context.state), "running");

  await tapOn(page, "UICanvas/ScreenGameplay/Settings");
  await tapOn(page, "UICanvas/PopupSettings/Panel/Music");
  await frames(page, 5);
  assert.deepEqual(await loops(page), [], "the switch off stops the music");
  await tapOn(page, "UICanvas/PopupSettings/Panel/Music");
  await page.waitForFunction(() => IdleAudio.sounding().length === 1, null, { timeout: 10000 });

  // Every clip the game can ask for has its file, and each decodes.
  const decoded = await page.evaluate(async () => {
    const ids = ["Click", "Income", "BuildStarted", "BuildFinished", "LevelBought", "RobotReleased", "Merged", "Music"];
    const out = {};
    for (const id of ids) {
      const buffer = await IdleAudio.buffer(id);
      out[id] = buffer ? buffer.duration : 0;
    }
    return out;
  });
  for (const [id, duration] of Object.entries(decoded)) assert.ok(duration > 0.05, `${id} decodes (${duration} s)`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
