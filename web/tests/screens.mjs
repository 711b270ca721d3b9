// Screenshots of what a player sees, on a phone at 3x: the first screen, the plant from simulator
// saves, an upgrade popup, a merge and a build finishing.
// node screens.mjs OUT_DIR [SAVE_10_MIN.json] [SAVE_60_MIN.json]
// A save file is the store's records as {"strings": {...}, "ints": {...}}:
//   python3 scripts/save_records.py sim-report/save.db > save.json
// (the simulator writes save.db with --report DIR).
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { PHONE, frames, openGame, seedSave, startBrowser } from "./harness.mjs";

const [out, save10, save60] = process.argv.slice(2);
if (!out) throw new Error("usage: node screens.mjs OUT_DIR [SAVE_10_MIN.json] [SAVE_60_MIN.json]");
mkdirSync(out, { recursive: true });
const { browser, server, url } = await startBrowser();

async function withPage(prepare, run) {
  const context = await browser.newContext(PHONE);
  await prepare(context);
  const page = await openGame(context, url);
  try {
    await run(page);
  } finally {
    await context.close();
  }
}
const snap = (page, name) => page.screenshot({ path: join(out, name + ".png") });
const locate = (page, path) => page.evaluate((p) => Idle.locate(p), path);
async function tap(page, path) {
  const at = await locate(page, path);
  if (!at || !at.active) throw new Error(path + " is not on the screen");
  await page.touchscreen.tap(at.x, at.y);
  await frames(page, 3);
}
function fromSave(file) {
  return async (context) => {
    const records = JSON.parse(readFileSync(file, "utf8"));
    await context.addInitScript((r) => {
      if (!localStorage.getItem("idlegame.preferences")) localStorage.setItem("idlegame.preferences", JSON.stringify(r));
    }, records);
  };
}

await withPage(async () => {}, async (page) => {
  await frames(page, 20);
  await snap(page, "first-screen");
});
for (const [file, name] of [[save10, "plant-10-min"], [save60, "plant-60-min"]]) {
  if (!file) continue;
  await withPage(fromSave(file), async (page) => {
    await frames(page, 90);
    await snap(page, name);
    if (name === "plant-60-min") {
      await tap(page, "W1");
      await frames(page, 20);
      await snap(page, "upgrade-popup");
    }
  });
}
// A merge: two resting level-1 robots, one dragged onto the other.
const robot = (x) => ({ level: 1, rubbishPerSecond: 1, isActive: false, lastPosition: { x, y: 0, z: 5 } });
await withPage((c) => seedSave(c, { ROBOTS_DATA: JSON.stringify({ isDefault: false, statesMap: [robot(4), robot(7)] }) }),
  async (page) => {
    await frames(page, 30);
    const a = await locate(page, "Robot"), b = await locate(page, "Robot1");
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    await snap(page, "merge-before");
    await touch("touchStart", [{ x: a.x, y: a.y, id: 1 }]);
    await frames(page, 20);
    for (let step = 1; step <= 12; ++step) {
      await touch("touchMove", [{ x: a.x + ((b.x - a.x) * step) / 12, y: a.y + ((b.y - a.y) * step) / 12, id: 1 }]);
      await frames(page, 2);
    }
    await frames(page, 5);
    await snap(page, "merge-dragging");
    await touch("touchEnd", []);
    await frames(page, 8);
    await snap(page, "merge-burst");
    await frames(page, 60);
    await snap(page, "merge-after");
  });
// A build: the prototype site bought, under construction, then finished (8 s).
await withPage((c) => seedSave(c), async (page) => {
  await frames(page, 30);
  await snap(page, "site");
  await tap(page, "WS0");
  await frames(page, 10);
  await snap(page, "build-popup");
  await tap(page, "UICanvas/PopupBuild/Panel/Build");
  await page.waitForTimeout(4000);
  await snap(page, "build-under-way");
  await page.waitForFunction(() => Idle.locate("WS0/Built").active, null, { timeout: 20000 });
  await frames(page, 6);
  await snap(page, "build-finished");
});
await browser.close();
server.close();
