// Paints the draw list's shapes on the canvas: rectangles (rounded when the item has a radius),
// ellipses, sprites' stand-ins, paths and outlines. The same list the native runner writes as SVG.
"use strict";

var IdlePaint = {
  // Item layout (floats from `at`): shape, pass, x, y, w, h, r, g, b, a, fontSize, textAt, textLength,
  // stroke r, g, b, a, strokeWidth, radius, firstPoint, pointCount, closed (then game.js's text box).
  STROKE: 13, STROKE_WIDTH: 17, RADIUS: 18, FIRST_POINT: 19, POINT_COUNT: 20, CLOSED: 21,

  roundedRect: function (ctx, x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  },

  // Strokes the current path when the item has an outline.
  outline: function (ctx, f, at, scale) {
    var width = f[at + this.STROKE_WIDTH];
    if (!(width > 0) || !(f[at + this.STROKE + 3] > 0)) return;
    ctx.lineWidth = width * scale;
    ctx.lineJoin = "round";
    ctx.lineCap = "round";
    ctx.strokeStyle = colour(f[at + this.STROKE], f[at + this.STROKE + 1], f[at + this.STROKE + 2], f[at + this.STROKE + 3]);
    ctx.stroke();
  },

  rect: function (ctx, f, at, x, y, w, h, scale) {
    var radius = f[at + this.RADIUS] * scale;
    if (radius > 0 || f[at + this.STROKE_WIDTH] > 0) {
      if (radius > 0) this.roundedRect(ctx, x, y, w, h, radius);
      else { ctx.beginPath(); ctx.rect(x, y, w, h); }
      ctx.fill();
      this.outline(ctx, f, at, scale);
    } else {
      ctx.fillRect(x, y, w, h);
    }
  },

  ellipse: function (ctx, f, at, x, y, w, h, scale) {
    ctx.beginPath();
    ctx.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
    ctx.fill();
    this.outline(ctx, f, at, scale);
  },

  // `points` is the list's point buffer (x, y in turn, y up); `height` the canvas's.
  path: function (ctx, f, at, points, sx, sy, height) {
    var count = f[at + this.POINT_COUNT];
    if (!points || count < 2) return;
    var p = f[at + this.FIRST_POINT] * 2;
    ctx.beginPath();
    ctx.moveTo(points[p] * sx, height - points[p + 1] * sy);
    for (var i = 1; i < count; ++i) ctx.lineTo(points[p + 2 * i] * sx, height - points[p + 2 * i + 1] * sy);
    if (f[at + this.CLOSED]) {
      ctx.closePath();
      ctx.fill();
    }
    this.outline(ctx, f, at, sy);
  },
};
window.IdlePaint = IdlePaint;
