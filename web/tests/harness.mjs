// Shared by the browser tests and the figures page: serves the built game, starts the system's
// Chromium (headless) and opens the game as a phone would show it.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync } from "node:fs";
import { delimiter, join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "./serve.mjs";

export const buildDir = resolve(process.env.IDLE_WEB_BUILD || new URL("../../build/web", import.meta.url).pathname);
export const shotDir = resolve(process.env.IDLE_WEB_SHOTS || join(buildDir, "shots"));

// Chromium from PATH, as Debian installs it.
export function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    for (const dir of (process.env.PATH || "").split(delimiter)) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no chromium on PATH (scripts/setup.sh installs the Debian package)");
}

export async function startBrowser() {
  if (!existsSync(join(buildDir, "idlegame.wasm")))
    throw new Error(`no web build in ${buildDir} (cmake --preset web && cmake --build --preset web)`);
  mkdirSync(shotDir, { recursive: true });
  const { server, url } = await startServer(buildDir);
  // The sandbox refuses to start as root, and only then is it switched off.
  const asRoot = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: asRoot ? ["--no-sandbox"] : [],
  });
  return { browser, server, url };
}

// A phone: 390 x 844 CSS pixels at three device pixels each, with touches. Each context is a fresh
// profile (its own local storage).
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
export const PHONE_LANDSCAPE = { ...PHONE, viewport: { width: 844, height: 390 } };

export async function openGame(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.errors = errors;
  await page.goto(url);
  await waitForFirstFrame(page);
  return page;
}

export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.Idle && Idle.firstFrameAt > 0, null, { timeout: 30000 });
}

export const status = (page) => page.evaluate(() => Idle.status());

// Waits until the game has stepped `frames` more frames.
export async function frames(page, count) {
  const start = (await status(page)).frame;
  await page.waitForFunction((until) => Idle.status().frame >= until, start + count, { timeout: 30000 });
}

// A player past the tutorial, so that its panels leave the screen to the finger; `strings` adds
// further saved records. The first page load of the context starts from them; reloads keep what
// the game saved since.
export const TUTORIAL_DONE = '{"isDefault":false,"firstPartStep":13,"secondPartStep":3}';
export async function seedSave(context, strings = {}) {
  await context.addInitScript((seeded) => {
    if (!localStorage.getItem("idlegame.preferences"))
      localStorage.setItem("idlegame.preferences", JSON.stringify({ strings: seeded, ints: {} }));
  }, { TUTORIAL_DATA: TUTORIAL_DONE, ...strings });
}

// Taps the centre of an object or control found by its path, then lets three frames pass.
export async function tapOn(page, path) {
  const at = await page.evaluate((p) => Idle.locate(p), path);
  assert.ok(at && at.active, `${path} is not on the screen`);
  await page.touchscreen.tap(at.x, at.y);
  await frames(page, 3);
}

export async function shot(page, name) {
  const file = join(shotDir, name + ".png");
  await page.screenshot({ path: file });
  return file;
}
