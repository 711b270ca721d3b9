// The page's half of the browser build: draws the game's draw list on the canvas, turns touches,
// the mouse and the wheel into the game's input, pauses the game with the tab, plays its sounds
// and offers the save as text; paint.js and sound.js draw the shapes and play the clips. The
// program (idlegame.js) does everything else.
"use strict";

var pageLoadedAt = performance.now();
var canvas = document.getElementById("game");
var context2d = canvas.getContext("2d", { alpha: false });

// What tests and the figures page read (window.Idle).
var Idle = {
  firstFrameAt: 0, // milliseconds from the page's start to the first frame drawn
  frames: 0,
  stats: { logic: [], draw: [], interval: [] }, // milliseconds of the latest frames
  status: function () { return JSON.parse(callText("_idle_status")); },
  exportSave: function () { return callText("_idle_export"); },
  importSave: function (text) { return callText("_idle_import", text); },
  // Where a scene object is, in the page's CSS pixels: { x, y } of its centre, and whether it is active.
  locate: function (path) {
    var at = JSON.parse(callText("_idle_locate", path));
    if (!at) return null;
    var ratio = canvas.width / canvas.getBoundingClientRect().width;
    return { x: (at.x + at.width / 2) / ratio, y: (canvas.height - at.y - at.height / 2) / ratio, active: at.active };
  },
};
// The frame's draw list in CSS pixels from the top left, for checks of what the screen shows:
// every item with a text's measured box, and every place a touch lands (touchAreas).
Idle.drawList = function () {
  var buffer = Module._idle_draw_buffer();
  if (!buffer) return null;
  var f = HEAPF32, at = buffer >> 2;
  var ratio = canvas.width / canvas.getBoundingClientRect().width;
  var screenHeight = f[at + 5];
  var count = f[at + 6], touches = f[at + 7];
  var textBase = Module._idle_draw_text();
  function box(x, y, w, h) { return { x: x / ratio, y: (screenHeight - y - h) / ratio, w: w / ratio, h: h / ratio }; }
  var items = [], areas = [];
  at += HEADER;
  for (var i = 0; i < count; ++i, at += PER_ITEM) {
    var item = { shape: ["rect", "ellipse", "sprite", "text", "path"][f[at]], pass: ["world", "interface", "after"][f[at + 1]],
      rect: box(f[at + 2], f[at + 3], f[at + 4], f[at + 5]), alpha: f[at + 9],
      text: f[at + 12] ? UTF8ToString(textBase + f[at + 11], f[at + 12]) : "", fontSize: f[at + 10] / ratio };
    if (item.shape === "path") item.closed = f[at + IdlePaint.CLOSED] > 0;
    if (item.shape === "text") item.box = box(f[at + TEXT_BOX], f[at + TEXT_BOX + 1], f[at + TEXT_BOX + 2], f[at + TEXT_BOX + 3]);
    items.push(item);
  }
  for (var t = 0; t < touches; ++t, at += PER_TOUCH_AREA)
    areas.push({ rect: box(f[at], f[at + 1], f[at + 2], f[at + 3]), control: f[at + 4] > 0 });
  return { screen: { w: f[(buffer >> 2) + 4] / ratio, h: screenHeight / ratio }, items: items, touchAreas: areas };
};
window.Idle = Idle;

var Module = {
  canvas: canvas,
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  postRun: [startFrames],
};

// Calls an exported function that answers with text, passing at most one string.
function callText(name, argument) {
  if (!Module[name]) return "";
  if (argument === undefined) return UTF8ToString(Module[name]());
  var size = lengthBytesUTF8(argument) + 1;
  var pointer = Module._malloc(size);
  stringToUTF8(argument, pointer, size);
  try {
    return UTF8ToString(Module[name](pointer));
  } finally {
    Module._free(pointer);
  }
}

// ---- The canvas: device pixels, so that it stays crisp on dense screens, and the window's size.
function fitCanvas() {
  var ratio = window.devicePixelRatio || 1;
  var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  Module._idle_resize(width, height);
}

function colour(r, g, b, a) {
  return "rgba(" + Math.round(clamp01(r) * 255) + "," + Math.round(clamp01(g) * 255) + "," +
    Math.round(clamp01(b) * 255) + "," + clamp01(a) + ")";
}
function clamp01(v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

var SHAPE_RECT = 0, SHAPE_ELLIPSE = 1, SHAPE_SPRITE = 2, SHAPE_TEXT = 3, SHAPE_PATH = 4;
// An item's row: shape, pass, rect, colour, font size, text range (13), then paint.js's outline,
// corner radius and path (9), then a text's measured box (4); WebGame::Pack writes the same.
var HEADER = 8, PER_ITEM = 26, PER_TOUCH_AREA = 5, TEXT_BOX = 22;

function draw() {
  var buffer = Module._idle_draw_buffer();
  if (!buffer) return false;
  var f = HEAPF32, at = buffer >> 2;
  var count = f[at + 6];
  var height = canvas.height;
  var ctx = context2d;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = colour(f[at], f[at + 1], f[at + 2], 1);
  ctx.fillRect(0, 0, canvas.width, height);
  var text = Module._idle_draw_text();
  var pointsAt = Module._idle_draw_points ? Module._idle_draw_points() : 0;
  var points = pointsAt ? HEAPF32.subarray(pointsAt >> 2) : null;
  // The list's screen can lag the canvas by a frame after a resize; draw it at the canvas's scale.
  var sx = f[at + 4] > 0 ? canvas.width / f[at + 4] : 1, sy = f[at + 5] > 0 ? height / f[at + 5] : 1;
  at += HEADER;
  var fr = -1, fg = -1, fb = -1, fa = -1;
  for (var i = 0; i < count; ++i, at += PER_ITEM) {
    var w = Math.max(f[at + 4], 0) * sx, h = Math.max(f[at + 5], 0) * sy;
    // The game's screen has its origin at the bottom left; the canvas's at the top left.
    var x = f[at + 2] * sx, y = height - (f[at + 3] * sy + h);
    // Neighbouring parts often share a colour; a colour string costs more than the comparison.
    if (f[at + 6] !== fr || f[at + 7] !== fg || f[at + 8] !== fb || f[at + 9] !== fa) {
      fr = f[at + 6]; fg = f[at + 7]; fb = f[at + 8]; fa = f[at + 9];
      ctx.fillStyle = colour(fr, fg, fb, fa);
    }
    switch (f[at]) {
      case SHAPE_RECT:
        IdlePaint.rect(ctx, f, at, x, y, w, h, sy);
        break;
      case SHAPE_ELLIPSE:
        IdlePaint.ellipse(ctx, f, at, x, y, w, h, sy);
        break;
      case SHAPE_PATH:
        IdlePaint.path(ctx, f, at, points, sx, sy, height);
        break;
      case SHAPE_SPRITE:
        IdlePaint.roundedRect(ctx, x, y, w, h, Math.min(w, h) * 0.2);
        ctx.fill();
        ctx.lineWidth = 1.5 * sy;
        ctx.strokeStyle = "rgb(40,40,40)";
        ctx.stroke();
        break;
      case SHAPE_TEXT: {
        var length = f[at + 12];
        if (!length) break;
        var lines = UTF8ToString(text + f[at + 11], length).split("\n");
        var size = f[at + 10] * sy;
        ctx.font = size + "px sans-serif";
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        var lineHeight = size * 1.2;
        var first = y + h / 2 - lineHeight * (lines.length - 1) / 2;
        // The game measured each line into the box; no line is drawn wider than it.
        var widest = Math.max(f[at + TEXT_BOX + 2] * sx, 1);
        for (var l = 0; l < lines.length; ++l) ctx.fillText(lines[l], x + w / 2, first + lineHeight * l, widest);
        break;
      }
    }
  }
  return count > 0;
}

// ---- Frames
var KEEP = 600; // frames of figures kept
function keep(list, value) { list.push(value); if (list.length > KEEP) list.shift(); }
var lastFrameStart = 0;

function frame(now) {
  fitCanvas();
  var start = performance.now();
  Module._idle_frame(now);
  var stepped = performance.now();
  var drew = draw();
  var drawn = performance.now();
  Idle.frames++;
  keep(Idle.stats.logic, stepped - start);
  keep(Idle.stats.draw, drawn - stepped);
  if (lastFrameStart) keep(Idle.stats.interval, start - lastFrameStart);
  lastFrameStart = start;
  if (drew && !Idle.firstFrameAt) {
    Idle.firstFrameAt = drawn - pageLoadedAt;
    document.getElementById("loading").remove();
    document.body.dataset.firstFrame = "drawn";
  }
  requestAnimationFrame(frame);
}

function startFrames() {
  fitCanvas();
  window.addEventListener("resize", fitCanvas);
  listenToInput();
  listenToVisibility();
  requestAnimationFrame(frame);
}

// ---- Input: kinds as the game's input source numbers them.
var FINGER_DOWN = 0, FINGER_MOVE = 1, FINGER_UP = 2, FINGER_CANCEL = 3,
    MOUSE_DOWN = 4, MOUSE_MOVE = 5, MOUSE_UP = 6, PINCH = 7;
var WHEEL_STEP_PIXELS = 40;
// Browsers make up mouse events after touches; none that come this soon after a touch count.
var MOUSE_AFTER_TOUCH_MS = 800;
var lastTouchAt = -1e9;

function send(kind, id, clientX, clientY, amount) {
  var box = canvas.getBoundingClientRect();
  var x = (clientX - box.left) * (canvas.width / box.width);
  var y = canvas.height - (clientY - box.top) * (canvas.height / box.height);
  Module._idle_pointer(kind, id, x, y, amount || 0);
}

function listenToInput() {
  var options = { passive: false };
  function touches(kind) {
    return function (event) {
      event.preventDefault();
      lastTouchAt = performance.now();
      unlockAudio();
      for (var i = 0; i < event.changedTouches.length; ++i) {
        var t = event.changedTouches[i];
        // Finger ids start above the mouse's 0.
        send(kind, t.identifier + 1, t.clientX, t.clientY);
      }
    };
  }
  canvas.addEventListener("touchstart", touches(FINGER_DOWN), options);
  canvas.addEventListener("touchmove", touches(FINGER_MOVE), options);
  canvas.addEventListener("touchend", touches(FINGER_UP), options);
  canvas.addEventListener("touchcancel", function (event) {
    event.preventDefault();
    lastTouchAt = performance.now();
    for (var i = 0; i < event.changedTouches.length; ++i)
      Module._idle_pointer(FINGER_CANCEL, event.changedTouches[i].identifier + 1, 0, 0, 0);
  }, options);

  function madeUpFromTouch(event) {
    return (event.sourceCapabilities && event.sourceCapabilities.firesTouchEvents) ||
      performance.now() - lastTouchAt < MOUSE_AFTER_TOUCH_MS;
  }
  var mouseDown = false;
  canvas.addEventListener("mousedown", function (event) {
    if (event.button !== 0 || madeUpFromTouch(event)) return;
    event.preventDefault();
    unlockAudio();
    mouseDown = true;
    send(MOUSE_DOWN, 0, event.clientX, event.clientY);
  });
  window.addEventListener("mousemove", function (event) {
    if (madeUpFromTouch(event)) return;
    send(MOUSE_MOVE, 0, event.clientX, event.clientY);
  });
  window.addEventListener("mouseup", function (event) {
    if (event.button !== 0 || !mouseDown || madeUpFromTouch(event)) return;
    mouseDown = false;
    send(MOUSE_UP, 0, event.clientX, event.clientY);
  });
  canvas.addEventListener("wheel", function (event) {
    event.preventDefault();
    var pixels = event.deltaMode === 1 ? event.deltaY * 33 : event.deltaMode === 2 ? event.deltaY * 800 : event.deltaY;
    // A trackpad pinch arrives as a wheel with the control key; its delta is the spread itself.
    var spread = event.ctrlKey ? -pixels * 2 : -pixels / 100 * WHEEL_STEP_PIXELS;
    var ratio = canvas.width / canvas.getBoundingClientRect().width;
    send(PINCH, 0, event.clientX, event.clientY, spread * ratio);
  }, options);
  ["gesturestart", "gesturechange", "gestureend", "dblclick", "contextmenu"].forEach(function (name) {
    canvas.addEventListener(name, function (event) { event.preventDefault(); }, options);
  });
}

// ---- The tab in the background pauses the game (and saves it); back in front, it plays on.
function listenToVisibility() {
  function update() { Module._idle_hidden(document.hidden ? 1 : 0); }
  document.addEventListener("visibilitychange", update);
  window.addEventListener("pagehide", function () { Module._idle_hidden(1); });
  window.addEventListener("pageshow", update);
  update();
}

// ---- Sound: sound.js plays the game's clips (IdleAudio, unlockAudio).

// ---- The save as text: copy or download it, paste or load one back.
(function saveDialog() {
  var dialog = document.getElementById("save-dialog");
  var area = document.getElementById("save-text");
  var message = document.getElementById("save-message");
  function say(text, isError) { message.textContent = text; message.className = isError ? "error" : ""; }
  var summary = document.getElementById("save-summary");
  // What the save holds, in words; the text below stays exactly what Import takes back.
  function summarise(text) {
    summary.textContent = "";
    var add = function (term, value) {
      var dt = document.createElement("dt"), dd = document.createElement("dd");
      dt.textContent = term; dd.textContent = value;
      summary.append(dt, dd);
    };
    try {
      var save = JSON.parse(text);
      add("Play time", Math.round(save.playTimeMinutes || 0) + " min");
      var records = save.records || {};
      var workshops = records.WORKSHOPS_DATA ? JSON.parse(records.WORKSHOPS_DATA) : null;
      var built = workshops && workshops.statesMap ? workshops.statesMap.filter(function (w) { return w.isBuilt; }).length : 0;
      add("Workshops built", String(built));
      var robots = records.ROBOTS_DATA ? JSON.parse(records.ROBOTS_DATA) : null;
      add("Robots", String(robots && robots.statesMap ? robots.statesMap.length : 0));
      add("Saved records", Object.keys(records).length + " (the text below)");
    } catch (e) {
      add("Save", "unreadable");
    }
  }
  Idle.openSaveDialog = function () {
    area.value = Idle.exportSave();
    summarise(area.value);
    say("", false);
    if (!dialog.open) dialog.showModal();
  };
  document.getElementById("save-copy").addEventListener("click", function () {
    area.select();
    var done = function () { say("Copied.", false); };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(area.value).then(done, function () { document.execCommand("copy"); done(); });
    else { document.execCommand("copy"); done(); }
  });
  document.getElementById("save-download").addEventListener("click", function () {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([Idle.exportSave()], { type: "application/json" }));
    link.download = "idlegame-save.json";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  });
  document.getElementById("save-upload").addEventListener("change", function (event) {
    var file = event.target.files[0];
    if (!file) return;
    file.text().then(function (text) { area.value = text; say("Loaded " + file.name + "; press Import to play from it.", false); });
    event.target.value = "";
  });
  document.getElementById("save-import").addEventListener("click", function () {
    var refusal = Idle.importSave(area.value);
    if (refusal) say("Not imported: " + refusal + ". Nothing was changed.", true);
    else say("Imported: the game started again from this save.", false);
  });
})();
