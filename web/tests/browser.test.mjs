// The browser build played as a person plays it on a phone: headless Chromium with touch
// emulation, a fresh profile per test unless a test says otherwise. Screenshots go to shotDir.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { PHONE, PHONE_LANDSCAPE, frames, openGame, seedSave, shot, startBrowser, status, tapOn } from "./harness.mjs";

let browser, server, url;
before(async () => ({ browser, server, url } = await startBrowser()));
after(async () => {
  await browser?.close();
  server?.close();
});

async function phone(options = PHONE) {
  const context = await browser.newContext(options);
  const page = await openGame(context, url);
  return { context, page };
}

// Distinct colours over a grid of the canvas, to tell a drawn frame from an empty one.
function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById("game");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let y = 0; y < c.height; y += 16)
      for (let x = 0; x < c.width; x += 16) {
        const i = (y * c.width + x) * 4;
        seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      }
    return seen.size;
  });
}

// Sends raw touch points through the browser's input pipeline (as a touchscreen would); one
// gesture goes through one session.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  return (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}

test("the first frame is drawn crisp on a dense screen, in portrait and in landscape", async () => {
  for (const [options, name] of [[PHONE, "first-frame-portrait"], [PHONE_LANDSCAPE, "first-frame-landscape"]]) {
    const { context, page } = await phone(options);
    await frames(page, 10);
    const size = await page.evaluate(() => {
      const c = document.getElementById("game");
      return { width: c.width, height: c.height, css: [c.clientWidth, c.clientHeight], ratio: devicePixelRatio };
    });
    assert.equal(size.width, options.viewport.width * 3);
    assert.equal(size.height, options.viewport.height * 3);
    const s = await status(page);
    assert.deepEqual(s.screen, [size.width, size.height]);
    assert.ok(s.drawItems > 10, `only ${s.drawItems} items drawn`);
    assert.ok((await canvasColours(page)) > 5, "the canvas is nearly one colour");
    await shot(page, name);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

test("the window resized from portrait to landscape redraws at the new size", async () => {
  const { context, page } = await phone();
  await page.setViewportSize({ width: 844, height: 390 });
  await frames(page, 5);
  const s = await status(page);
  assert.deepEqual(s.screen, [844 * 3, 390 * 3]);
  await context.close();
});

test("a tap on the map reaches the game as one finger, with no mouse made up from it", async () => {
  const { context, page } = await phone();
  const before = await status(page);
  await page.touchscreen.tap(195, 150);
  await frames(page, 5);
  await page.touchscreen.tap(300, 700);
  await frames(page, 5);
  const s = await status(page);
  assert.equal(s.fingersBegan - before.fingersBegan, 2);
  assert.equal(s.mouseBegan, before.mouseBegan);
  // A tap is not a scroll or a zoom of the page.
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
  await shot(page, "tap-on-map");
  await context.close();
});

test("the mouse is one pointer on a desktop", async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await openGame(context, url);
  const before = await status(page);
  await page.mouse.click(400, 200);
  await frames(page, 5);
  const s = await status(page);
  assert.equal(s.mouseBegan - before.mouseBegan, 1);
  assert.equal(s.fingersBegan, before.fingersBegan);
  await context.close();
});

test("a pinch with two fingers zooms the map in, and the wheel zooms it out", async () => {
  const { context, page } = await phone();
  await frames(page, 5);
  const start = (await status(page)).camera.orthographicSize;
  await shot(page, "pinch-before");
  // Two fingers spread apart from the middle of the screen, in small steps.
  const touch = await fingers(page);
  await touch("touchStart", [{ x: 175, y: 420, id: 1 }, { x: 215, y: 420, id: 2 }]);
  for (let step = 1; step <= 12; ++step) {
    await touch("touchMove", [{ x: 175 - step * 10, y: 420, id: 1 }, { x: 215 + step * 10, y: 420, id: 2 }]);
    await frames(page, 1);
  }
  await touch("touchEnd", []);
  await frames(page, 30);
  const zoomed = (await status(page)).camera.orthographicSize;
  await shot(page, "pinch-after");
  assert.ok(zoomed < start - 0.5, `the camera's size went from ${start} to ${zoomed}`);
  assert.equal(await page.evaluate(() => visualViewport.scale), 1, "the page itself zoomed");

  const desktop = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const wheelPage = await openGame(desktop, url);
  const before = (await status(wheelPage)).camera.orthographicSize;
  await wheelPage.mouse.move(400, 300);
  for (let i = 0; i < 5; ++i) {
    await wheelPage.mouse.wheel(0, 100);
    await frames(wheelPage, 2);
  }
  await frames(wheelPage, 30);
  const out = (await status(wheelPage)).camera.orthographicSize;
  assert.ok(out > before + 0.2, `the wheel took the camera's size from ${before} to ${out}`);
  await desktop.close();
  await context.close();
});

// Headless Chromium keeps every tab visible, so the test makes the document report what a tab
// sent to the background reports, and sends the event the browser sends then.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

test("a tab in the background pauses the game timer, and it plays on from there when back", async () => {
  const { context, page } = await phone();
  await frames(page, 30);
  await setHidden(page, true);
  const hidden = await status(page);
  assert.equal(hidden.paused, true);
  await page.waitForTimeout(2000);
  const later = await status(page);
  assert.equal(later.playTimer, hidden.playTimer);
  assert.equal(later.frame, hidden.frame);
  await setHidden(page, false);
  await frames(page, 30);
  const back = await status(page);
  assert.equal(back.paused, false);
  // Back in front the timer goes on from where it stopped; the two seconds away do not count.
  assert.ok(back.playTimer > hidden.playTimer, "the timer did not go on");
  assert.ok(back.playTimer - hidden.playTimer < 1.5, `the timer leapt by ${back.playTimer - hidden.playTimer} s`);
  await context.close();
});

// Counts the page's writes of its save to local storage.
async function countStorageWrites(page) {
  await page.evaluate(() => {
    window.storageWrites = 0;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === "idlegame.preferences") ++window.storageWrites;
      return setItem.call(this, key, value);
    };
  });
}

test("local storage is written at most once a second of play, and a back-forward restore plays on", async () => {
  const context = await browser.newContext(PHONE);
  await seedSave(context); // past the tutorial: the plant runs and changes its records all the time
  const page = await openGame(context, url);
  await frames(page, 30);
  await countStorageWrites(page);
  const start = await status(page);
  await frames(page, 240);
  const played = (await status(page)).unscaledTime - start.unscaledTime;
  const writes = await page.evaluate(() => window.storageWrites);
  assert.ok(writes >= 1 && writes <= Math.floor(played) + 1, `${writes} writes in ${played} s of play`);

  // Left for the back-forward cache: paused and written at once; restored from it: playing again.
  const [before, after] = await page.evaluate(() => {
    const counted = window.storageWrites;
    window.dispatchEvent(new PageTransitionEvent("pagehide", { persisted: true }));
    return [counted, window.storageWrites];
  });
  assert.equal(after, before + 1);
  const left = await status(page);
  assert.equal(left.paused, true);
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent("pageshow", { persisted: true })));
  await frames(page, 30);
  const back = await status(page);
  assert.equal(back.paused, false);
  assert.ok(back.frame > left.frame, "no frames after the restore");
  await context.close();
});

test("a reload keeps the progress", async () => {
  const { context, page } = await phone();
  await frames(page, 120);
  // Leaving the page saves, as a pause does.
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent("pagehide")));
  const saved = JSON.parse(await page.evaluate(() => Idle.exportSave()));
  const stored = await page.evaluate(() => localStorage.getItem("idlegame.preferences"));
  assert.ok(stored.includes("BANK_DATA"));
  await page.reload();
  await page.waitForFunction(() => window.Idle && Idle.firstFrameAt > 0);
  // The stored texts the new game started from are those the old one left.
  const reloaded = JSON.parse(await page.evaluate(() => Idle.exportSave()));
  assert.equal(reloaded.records.BANK_DATA, saved.records.BANK_DATA);
  assert.equal(reloaded.records.TUTORIAL_DATA, saved.records.TUTORIAL_DATA);
  assert.equal(reloaded.playTimeMinutes, saved.playTimeMinutes);
  await shot(page, "after-reload");
  await context.close();
});

test("an export taken to a fresh profile and imported there restores the save; bad text is refused", async () => {
  const { context, page } = await phone();
  await frames(page, 120);
  // The save control lives in the game's Settings (its own test below); the dialog is the same.
  await page.evaluate(() => Idle.openSaveDialog());
  const text = await page.inputValue("#save-text");
  await shot(page, "export-dialog");
  const exported = JSON.parse(text);
  assert.equal(exported.format, "idlegame save");
  assert.equal(Object.keys(exported.records).length, 7);
  // The exported game gets somewhere the fresh one is not: a different play time.
  exported.playTimeMinutes = 42;
  const edited = JSON.stringify(exported);
  await context.close();

  const fresh = await phone();
  const p = fresh.page;
  assert.equal((await status(p)).playMinutes, 0);
  // In the background the game takes no steps, so the store changes only if the import writes.
  await setHidden(p, true);
  await p.evaluate(() => Idle.openSaveDialog());
  const before = await p.inputValue("#save-text");
  await p.fill("#save-text", '{"format":"idlegame save","version":1,"playTimeMinutes":3,"records":{}}');
  await p.click("#save-import");
  assert.match(await p.textContent("#save-message"), /Not imported: .*lack WORKSHOPS_DATA.*Nothing was changed/);
  await shot(p, "import-refused");
  assert.equal(await p.evaluate(() => Idle.exportSave()), before);

  // Still in the background, so that the game started on the import takes no step before the
  // store is compared with what was exported (a step may write any record).
  await p.fill("#save-text", edited);
  await p.click("#save-import");
  assert.match(await p.textContent("#save-message"), /Imported/);
  await shot(p, "import-accepted");
  const s = await status(p);
  assert.equal(s.playMinutes, 42);
  const now = JSON.parse(await p.evaluate(() => Idle.exportSave()));
  for (const key of Object.keys(exported.records))
    assert.equal(now.records[key], exported.records[key], key);
  await setHidden(p, false);
  // And it is what a reload of that profile starts from.
  await p.reload();
  await p.waitForFunction(() => window.Idle && Idle.firstFrameAt > 0);
  assert.equal((await status(p)).playMinutes, 42);
  await fresh.context.close();
});

test("the settings popup's save button opens the save dialog, and a crypto grant survives a reload", async () => {
  const context = await browser.newContext(PHONE);
  await seedSave(context); // past the tutorial, whose panels would otherwise lie over the menu
  const page = await openGame(context, url);
  await frames(page, 30);
  await tapOn(page, "UICanvas/ScreenGameplay/Settings");
  await shot(page, "settings-popup");
  // The testers' grant: three taps on the title.
  for (let i = 0; i < 3; ++i) await tapOn(page, "UICanvas/PopupSettings/Panel/Title");
  const granted = (await status(page)).cryptoLog10;
  assert.ok(granted >= 7, `crypto is 10^${granted} after the grant`);
  await tapOn(page, "UICanvas/PopupSettings/Panel/SaveTransfer/Open");
  assert.equal(await page.evaluate(() => document.getElementById("save-dialog").open), true);
  assert.match(await page.inputValue("#save-text"), /BANK_DATA/);
  await shot(page, "settings-save-dialog");
  await page.click('#save-dialog button[value="close"]');
  await page.reload();
  await page.waitForFunction(() => window.Idle && Idle.firstFrameAt > 0);
  const reloaded = (await status(page)).cryptoLog10;
  assert.ok(reloaded >= granted, `crypto went from 10^${granted} to 10^${reloaded} over the reload`);
  await context.close();
});

test("a tap on the prototype site and one on Build start the first workshop and pay for it", async () => {
  const context = await browser.newContext(PHONE);
  await seedSave(context); // past the tutorial, so that its panels leave the site and the popup to the finger
  const page = await openGame(context, url);
  await frames(page, 30);
  const before = await status(page);
  await tapOn(page, "WS0");
  const popup = await page.evaluate(() => Idle.locate("UICanvas/PopupBuild/Panel/Build"));
  assert.ok(popup && popup.active, "the build popup did not open");
  await shot(page, "build-popup");
  await tapOn(page, "UICanvas/PopupBuild/Panel/Build");
  await frames(page, 10);
  const after = await status(page);
  assert.ok(after.cryptoLog10 < before.cryptoLog10, `crypto went from ${before.crypto} to ${after.crypto}`);
  assert.equal(Math.round(10 ** after.cryptoLog10), Math.round(10 ** before.cryptoLog10) - 500);
  assert.equal((await page.evaluate(() => Idle.locate("UICanvas/PopupBuild/Panel/Build"))).active, false);
  await frames(page, 70); // written at the save pace, within a second
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("idlegame.preferences")));
  const workshops = Object.entries(stored.strings).find(([key]) => key.includes("WORKSHOP"));
  assert.ok(workshops && workshops[1].includes("ws_sorting_prototype"), "the build is not saved");
  await shot(page, "first-workshop-building");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a finger drags one robot onto another of the same level and they merge", async () => {
  const context = await browser.newContext(PHONE);
  // Past the tutorial, with two resting level-1 robots side by side (the placed one and a saved extra).
  const robot = (x) => ({ level: 1, rubbishPerSecond: 1, isActive: false, lastPosition: { x, y: 0, z: 5 } });
  await seedSave(context, { ROBOTS_DATA: JSON.stringify({ isDefault: false, statesMap: [robot(4), robot(7)] }) });
  const page = await openGame(context, url);
  await frames(page, 30);
  const robots = async () =>
    JSON.parse(JSON.parse(await page.evaluate(() => localStorage.getItem("idlegame.preferences"))).strings.ROBOTS_DATA)
      .statesMap.map((s) => s.level).sort();
  assert.deepEqual(await robots(), [1, 1]);
  // The placed robot and the saved extra, made from the robot template; +x is right, +z is up.
  const first = await page.evaluate(() => Idle.locate("Robot1"));
  const extra = await page.evaluate(() => Idle.locate("Robot"));
  assert.ok(first?.active && extra?.active, "both robots are on the screen");
  const from = { x: extra.x, y: extra.y };
  // A held robot sits under the finger: the finger goes onto the partner.
  const to = { x: first.x, y: first.y };
  await shot(page, "merge-before");
  const touch = await fingers(page);
  await touch("touchStart", [{ ...from, id: 1 }]);
  await frames(page, 20); // past the hold before a grab
  for (let step = 1; step <= 12; ++step) {
    await touch("touchMove", [{ x: from.x + ((to.x - from.x) * step) / 12, y: from.y + ((to.y - from.y) * step) / 12, id: 1 }]);
    await frames(page, 2);
  }
  await frames(page, 5);
  await shot(page, "merge-over-partner"); // the held robot lifted, its partner marked
  await touch("touchEnd", []);
  await frames(page, 70); // the merge written at the save pace, within a second
  await shot(page, "merge-after");
  assert.deepEqual(await robots(), [2]);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// ---- The plant works while the player is away. The page's clock moves by window.idleClockOffsetMs.
const COLLECT = "UICanvas/PopupWelcomeBack/Panel/Collect";
const crypto = async (page) => BigInt((await status(page)).cryptoFull);

// The popup's texts apart and inside, its controls a finger hits, read from the draw list.
async function welcomeBackFaults(page) {
  const { textFaults, touchFaults } = await import("./screenchecks.mjs");
  const list = await page.evaluate(() => Idle.drawList());
  return [...textFaults(list, { world: false }), ...touchFaults(list, { world: false })];
}

// Collects the waiting credit with a tap, then reloads: the amount is in the bank once.
async function collectAndReload(page, away) {
  const back = await status(page);
  assert.equal(back.offline.popup, true, "the welcome-back popup is open");
  assert.ok(Math.abs(back.offline.creditedSeconds - away) < 5, `credited ${back.offline.creditedSeconds} s`);
  const amount = BigInt(back.offline.pending);
  assert.ok(amount > 0n, "the plant earned something");
  const before = await crypto(page);
  await tapOn(page, COLLECT);
  const collected = await status(page);
  assert.equal(collected.offline.popup, false);
  assert.equal(collected.offline.pending, "0");
  const afterCollect = BigInt(collected.cryptoFull);
  // Three frames of play beside the credit, which is far larger.
  assert.ok(afterCollect - before >= amount && afterCollect - before < amount + amount / 10n,
    `the bank took ${afterCollect - before} for a credit of ${amount}`);
  await page.reload();
  await page.waitForFunction(() => window.Idle && Idle.firstFrameAt > 0);
  const reloaded = await status(page);
  assert.equal(reloaded.offline.popup, false);
  assert.equal(reloaded.offline.pending, "0");
  const bank = BigInt(reloaded.cryptoFull);
  assert.ok(bank >= afterCollect && bank < afterCollect + amount / 2n, `after the reload the bank holds ${bank}`);
  return amount;
}

test("a tab hidden for an hour comes back to the welcome-back popup, and the credit reaches the bank once", async () => {
  const context = await browser.newContext(PHONE);
  await seedSave(context);
  const page = await openGame(context, url);
  await frames(page, 30);
  await setHidden(page, true);
  await page.evaluate(() => { window.idleClockOffsetMs = 3600 * 1000; });
  await setHidden(page, false);
  await frames(page, 3);
  const back = await status(page);
  // The hour was run through before the first frame back was drawn, without the hour of frames.
  assert.ok(back.time < 200, `the world ran ${back.time} s of frames`);
  await shot(page, "offline-popup-portrait");
  assert.deepEqual(await welcomeBackFaults(page), []);
  // The reload comes back with the page's own clock an hour behind the save: nothing more is credited.
  await collectAndReload(page, 3600);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a page closed for three hours and opened again offers two hours of credit, in landscape too", async () => {
  const context = await browser.newContext(PHONE_LANDSCAPE);
  await seedSave(context);
  let page = await openGame(context, url);
  await frames(page, 30);
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent("pagehide")));
  await page.close();
  await context.addInitScript(() => { window.idleClockOffsetMs = 3 * 3600 * 1000; });
  page = await openGame(context, url);
  await frames(page, 3);
  const text = await page.evaluate(() => Idle.locate("UICanvas/PopupWelcomeBack/Panel/Time"));
  assert.ok(text?.active);
  await shot(page, "offline-popup-landscape");
  assert.deepEqual(await welcomeBackFaults(page), []);
  await collectAndReload(page, 7200);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("every menu popup keeps its texts apart and inside, with controls a finger hits, in portrait and landscape", async () => {
  const { textFaults, touchFaults } = await import("./screenchecks.mjs");
  const context = await browser.newContext(PHONE);
  await seedSave(context); // past the tutorial, whose panels would otherwise lie over the menu
  const page = await openGame(context, url);
  await frames(page, 30);
  const faults = [];
  for (const [button, popup] of [["Settings", "PopupSettings"], ["Managers", "PopupManagers"], ["Shop", "PopupShop"]]) {
    await tapOn(page, "UICanvas/ScreenGameplay/" + button);
    for (const [viewport, name] of [[PHONE.viewport, "portrait"], [PHONE_LANDSCAPE.viewport, "landscape"]]) {
      await page.setViewportSize(viewport);
      await frames(page, 3);
      const list = await page.evaluate(() => Idle.drawList());
      for (const f of [...textFaults(list, { world: false }), ...touchFaults(list, { world: false })])
        faults.push(`${button} ${name}: ${f}`);
      await shot(page, `popup-${button.toLowerCase()}-${name}`);
    }
    await page.setViewportSize(PHONE.viewport);
    await frames(page, 3);
    await tapOn(page, `UICanvas/${popup}/Panel/Close`);
  }
  assert.deepEqual(faults, []);
  await context.close();
});

// ---- A new player: touch only, each next move found from what the screen shows (the tutorial's
// pointing hand, the hint's button), never from object names; every screen on the way checked in
// portrait and in landscape from the draw list.
const DISMISS = /^(OK|Let's go|Got it)$/;
const CLOSE = /^(X|×|Close)$/;
// The hand's target lies just past the tip of its arrow.
const REACH = 44;

function centre(r) {
  return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
}
const within = (p, r) => p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;

// The next move a player would make on this screen, or null when the game is to be waited for.
function nextMove(list, s) {
  const texts = list.items.filter((i) => i.shape === "text");
  const hand = list.items.find((i) => i.shape === "sprite" && i.text === "hand");
  if (hand) {
    const arrow = texts.find((t) => "▼▲◀▶".includes(t.text) && t.text && within(centre(t.rect), hand.rect));
    const c = centre(hand.rect), r = hand.rect;
    const at = {
      "▲": { x: c.x, y: r.y - REACH },
      "◀": { x: r.x - REACH, y: c.y },
      "▶": { x: r.x + r.w + REACH, y: c.y },
    }[arrow?.text] || { x: c.x, y: r.y + r.h + REACH };
    if (texts.some((t) => /^Drag\b/.test(t.text))) {
      // Onto the nearest other object of the same touch size as the one pointed at: a robot.
      const from = list.touchAreas.find((a) => !a.control && within(at, a.rect) && a.rect.w < 200);
      if (from) {
        const others = list.touchAreas
          .filter((a) => a !== from && !a.control && Math.abs(a.rect.w - from.rect.w) < 1.5 && Math.abs(a.rect.h - from.rect.h) < 1.5)
          .map((a) => ({ a, d: Math.hypot(centre(a.rect).x - at.x, centre(a.rect).y - at.y) }))
          .sort((p, q) => p.d - q.d);
        if (others.length) return { kind: "drag", from: centre(from.rect), to: centre(others[0].a.rect), why: "the hand on a robot, asking for a drag" };
      }
    }
    return { kind: "tap", at, why: "the pointing hand" };
  }
  const labelled = (pattern) =>
    list.touchAreas.filter((a) => a.control && texts.some((t) => pattern.test(t.text) && within(centre(t.box), a.rect))).pop();
  const dismiss = labelled(DISMISS);
  if (dismiss) return { kind: "tap", at: centre(dismiss.rect), why: "the hint's button" };
  if (s.popupOpen) {
    const close = labelled(CLOSE);
    if (close) return { kind: "tap", at: centre(close.rect), why: "the popup's close button" };
  }
  return null;
}

test("a new player finishes both parts of the tutorial from what the screen shows", { timeout: 20 * 60_000 }, async () => {
  const context = await browser.newContext(PHONE);
  const page = await openGame(context, url + "?speed=16");
  // The console carries warnings, errors and the analytics events, not the diagnostic log.
  const logLines = [];
  let analytics = 0;
  page.on("console", (m) => {
    if (m.type() === "log") logLines.push(m.text());
    if (m.type() === "info" && m.text().startsWith("analytics")) ++analytics;
  });
  const touch = await fingers(page);
  const { textFaults, touchFaults, coverFaults } = await import("./screenchecks.mjs");
  const faults = [];
  const budgetSeconds = 25 * 60; // of game time
  let screen = "", step = 0, moves = 0;
  const checkScreen = async (name, portrait) => {
    const list = await page.evaluate(() => Idle.drawList());
    const s = await status(page);
    const before = faults.length;
    for (const f of [...textFaults(list), ...touchFaults(list, { world: portrait }), ...coverFaults(s)])
      faults.push(`${name}: ${f}`);
    if (process.env.IDLE_NEW_PLAYER_LOG) for (const f of faults.slice(before)) console.log("fault", f);
    if (process.env.IDLE_NEW_PLAYER_LOG) console.log(name, JSON.stringify(list.items.filter((i) => i.shape === "text" && i.pass !== "world").map((i) => i.text)));
    await shot(page, name);
  };
  for (;;) {
    const s = await status(page);
    if (s.tutorial[0] >= 13 && s.tutorial[1] >= 3) break;
    assert.ok(s.time < budgetSeconds, `the tutorial stands at ${s.tutorial} after ${Math.round(s.time)} s of game time; ${faults.length} faults: ${faults.slice(0, 40).join("\n")}`);
    const list = await page.evaluate(() => Idle.drawList());
    const move = nextMove(list, s);
    // A new screen: a new set of interface texts.
    // A new screen: new words on the interface (counters and countdowns aside).
    const seen = list.items
      .filter((i) => i.shape === "text" && i.pass !== "world" && /[A-Za-z]{2}/.test(i.text))
      .map((i) => i.text.replace(/[0-9.,]+\s*[A-Za-z]*/g, "#"))
      .join("|");
    if (move && seen !== screen) {
      screen = seen;
      const name = `new-player-${String(++step).padStart(2, "0")}`;
      await checkScreen(`${name}-portrait`, true);
      await page.setViewportSize(PHONE_LANDSCAPE.viewport);
      await frames(page, 3);
      await checkScreen(`${name}-landscape`, false);
      await page.setViewportSize(PHONE.viewport);
      await frames(page, 3);
      continue; // the layout moved with the turns: look again
    }
    if (!move) {
      await frames(page, 20);
      continue;
    }
    ++moves;
    if (process.env.IDLE_NEW_PLAYER_LOG) console.log("move", JSON.stringify(move), JSON.stringify(s.tutorial));
    if (move.kind === "tap") {
      await touch("touchStart", [{ ...move.at, id: 1 }]);
      await frames(page, 1);
      await touch("touchEnd", []);
    } else {
      await touch("touchStart", [{ ...move.from, id: 1 }]);
      await frames(page, 3); // past the hold before a grab
      for (let i = 1; i <= 12; ++i) {
        const k = i / 12;
        await touch("touchMove", [{ x: move.from.x + (move.to.x - move.from.x) * k, y: move.from.y + (move.to.y - move.from.y) * k, id: 1 }]);
        await frames(page, 1);
      }
      await frames(page, 2);
      await touch("touchEnd", []);
    }
    await frames(page, 6);
  }
  const end = await status(page);
  await shot(page, "new-player-done");
  console.log(`a new player finished the tutorial in ${Math.round(end.time)} s of game time with ${moves} moves over ${step} screens`);
  assert.deepEqual(faults, []);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(logLines.slice(0, 5), []);
  assert.ok(analytics > 0, "no analytics event reached the console");
  await context.close();
});
