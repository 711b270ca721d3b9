// Figures of the browser build in headless Chromium: frames per second on the default scene, the
// time per frame in the game's logic (its step and draw list) and in drawing on the canvas, the
// time from the page's start to its first frame, and the size of what the page downloads.
// node figures.mjs [SECONDS] [SAVE.json]
// SAVE.json, when given, is the store's records ({"strings": {...}, "ints": {...}}, as screens.mjs
// reads them) that the game starts from: the plant after an hour of the simulator, for example.
// Last, the time to work out the credit for 2 hours away at launch, on the default content after 20
// minutes of the simulator's play, as it is and with its plant laid out 10 times: the saves are made
// by the native simulator (build/default/idlegame, or IDLE_NATIVE) and scripts/save_records.py.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { PHONE, buildDir, openGame, startBrowser } from "./harness.mjs";

const seconds = Number(process.argv[2] || 10);
const saveFile = process.argv[3];
const { browser, server, url } = await startBrowser();
const context = await browser.newContext(PHONE);
if (saveFile) {
  await context.addInitScript((records) => {
    if (!localStorage.getItem("idlegame.preferences")) localStorage.setItem("idlegame.preferences", JSON.stringify(records));
  }, JSON.parse(readFileSync(saveFile, "utf8")));
}
const page = await openGame(context, url);
const firstFrame = await page.evaluate(() => Idle.firstFrameAt);
await page.evaluate(() => { Idle.frames = 0; Idle.stats = { logic: [], draw: [], interval: [] }; Idle.measureFrom = performance.now(); });
await page.waitForTimeout(seconds * 1000);
const m = await page.evaluate(() => ({ frames: Idle.frames, elapsed: performance.now() - Idle.measureFrom, stats: Idle.stats, status: Idle.status() }));

// The store's records after `minutes` of the simulator's play on `copies` plants; null without a
// native build.
function playedSave(copies, minutes) {
  const native = resolve(process.env.IDLE_NATIVE || new URL("../../build/default/idlegame", import.meta.url).pathname);
  if (!existsSync(native)) return null;
  const dir = mkdtempSync(join(tmpdir(), "figures-save-"));
  try {
    execFileSync(native, ["simulate", "--minutes", String(minutes), "--seed", "1", "--copies", String(copies), "--report", dir], { stdio: "ignore" });
    const script = new URL("../../scripts/save_records.py", import.meta.url).pathname;
    return execFileSync("python3", [script, join(dir, "save.db")]).toString();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The first frame of a launch over `save`, the page's clock `awayMs` after the save's moment: the
// run over the time away happens at its end, before it is drawn.
async function launchFrame(save, copies, awayMs) {
  const ctx = await browser.newContext(PHONE);
  await ctx.addInitScript(({ text, away }) => {
    const stored = JSON.parse(text);
    stored.strings.SAVED_AT_MS = String(Date.now());
    localStorage.setItem("idlegame.preferences", JSON.stringify(stored));
    window.idleClockOffsetMs = away;
  }, { text: save, away: awayMs });
  const p = await openGame(ctx, url + "?copies=" + copies);
  const result = await p.evaluate(() => ({ ms: Idle.stats.logic[0], offline: Idle.status().offline }));
  await ctx.close();
  return result;
}

const credit = [];
for (const copies of [1, 10]) {
  const save = playedSave(copies, 20);
  if (!save) break;
  credit.push({ copies, away: await launchFrame(save, copies, 2 * 3600 * 1000), notAway: await launchFrame(save, copies, 0) });
}
await browser.close();
server.close();

const mean = (xs) => xs.reduce((a, b) => a + b, 0) / Math.max(xs.length, 1);
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))] || 0; };
const ms = (x) => x.toFixed(3) + " ms";
console.log(`default scene${saveFile ? " from " + saveFile : ""}, ${PHONE.viewport.width}x${PHONE.viewport.height} CSS px at ${PHONE.deviceScaleFactor}x (${m.status.screen.join("x")} px), ${m.status.drawItems} drawn items`);
console.log(`frames per second: ${(m.frames / (m.elapsed / 1000)).toFixed(1)} over ${(m.elapsed / 1000).toFixed(1)} s`);
console.log(`logic per frame (step + draw list): mean ${ms(mean(m.stats.logic))}, 95th percentile ${ms(pct(m.stats.logic, 0.95))}`);
console.log(`  of which the step ${ms(m.status.logicMs)}, the draw list ${ms(m.status.buildMs)} (latest frame)`);
console.log(`drawing per frame (canvas): mean ${ms(mean(m.stats.draw))}, 95th percentile ${ms(pct(m.stats.draw, 0.95))}`);
const both = m.stats.logic.map((x, i) => x + (m.stats.draw[i] || 0));
console.log(`logic plus drawing per frame: mean ${ms(mean(both))}, 95th percentile ${ms(pct(both, 0.95))}`);
console.log(`page start to first frame: ${firstFrame.toFixed(0)} ms`);
let total = 0, totalGzip = 0;
const audioDir = join(buildDir, "audio");
const audio = (existsSync(audioDir) ? readdirSync(audioDir) : []).filter((n) => n.endsWith(".wav")).map((n) => join("audio", n));
for (const name of [...readdirSync(buildDir).filter((n) => /\.(html|js|css|wasm|data)$/.test(n)), ...audio].sort()) {
  const bytes = statSync(join(buildDir, name)).size, gz = gzipSync(readFileSync(join(buildDir, name))).length;
  total += bytes; totalGzip += gz;
  console.log(`  ${name}: ${(bytes / 1024).toFixed(1)} KiB (${(gz / 1024).toFixed(1)} KiB gzipped)`);
}
console.log(`downloaded files: ${(total / 1024).toFixed(1)} KiB (${(totalGzip / 1024).toFixed(1)} KiB gzipped)`);
if (!credit.length) console.log("credit for 2 h away: no native build to make the played saves (IDLE_NATIVE)");
for (const c of credit)
  console.log(`credit for 2 h away at launch, ${c.copies} ${c.copies > 1 ? "copies" : "copy"} after 20 min of play: first frame ${ms(c.away.ms)} ` +
    `(${c.away.offline.exactSeconds} s run frame by frame, ${c.away.offline.amount} crypto), without time away ${ms(c.notAway.ms)}`);
