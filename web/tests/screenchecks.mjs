// Checks of what one screen shows, read from the game's draw list (Idle.drawList): texts inside
// their rectangles and the screen and clear of each other, touch areas a finger hits, and nothing
// of the tutorial over an open popup. Each check answers a list of faults in words.

// The common minimum of phone interface guidelines, in CSS pixels.
export const MIN_TOUCH = 48;
// Rounding of the draw list's floats and of the measured boxes.
const SLACK = 1;

const inside = (a, b, slack = SLACK) =>
  a.x >= b.x - slack && a.y >= b.y - slack && a.x + a.w <= b.x + b.w + slack && a.y + a.h <= b.y + b.h + slack;
const overlapArea = (a, b) =>
  Math.max(0, Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x)) *
  Math.max(0, Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y));
const onScreen = (r, screen) => r.x + r.w > 0 && r.y + r.h > 0 && r.x < screen.w && r.y < screen.h;
const show = (r) => `${Math.round(r.x)},${Math.round(r.y)} ${Math.round(r.w)}x${Math.round(r.h)}`;

// A text mostly hidden under an opaque shape drawn after it (a marker under a parked loader) is
// not read on the screen. A picture's line (an open path) covers no more than its stroke, not the
// rectangle around it.
const covers = (o) => o.shape !== "text" && !(o.shape === "path" && !o.closed) && o.alpha >= 0.95;
function visibleTexts(list) {
  const { items } = list;
  const texts = [];
  items.forEach((item, i) => {
    if (item.shape !== "text" || !item.text.trim()) return;
    const area = item.box.w * item.box.h;
    const covered = items
      .slice(i + 1)
      .some((o) => covers(o) && overlapArea(item.box, o.rect) >= 0.5 * area);
    if (!covered) texts.push(item);
  });
  return texts;
}

// `world: false` leaves the map's labels out (a screen checked for its interface alone).
export function textFaults(list, { world = true } = {}) {
  const faults = [];
  const texts = visibleTexts(list).filter((t) => world || t.pass === "interface");
  for (const t of texts) {
    const what = JSON.stringify(t.text);
    if (!inside(t.box, t.rect)) faults.push(`${what} (${show(t.box)}) runs out of its rectangle ${show(t.rect)}`);
    if (t.pass === "interface" && !inside(t.box, { x: 0, y: 0, ...list.screen }))
      faults.push(`${what} (${show(t.box)}) runs off the screen`);
  }
  // Texts of one layer (the map's labels, or the interface) that share more than a sliver.
  for (let i = 0; i < texts.length; ++i)
    for (let j = i + 1; j < texts.length; ++j) {
      const a = texts[i], b = texts[j];
      // What the tutorial highlights is drawn over the interface: it must not land on its words.
      const highlightOverInterface = (a.pass === "interface" && b.pass === "after") || (a.pass === "after" && b.pass === "interface");
      if ((a.pass === "interface") !== (b.pass === "interface") && !highlightOverInterface) continue;
      if (!onScreen(a.box, list.screen) || !onScreen(b.box, list.screen)) continue;
      const shared = overlapArea(a.box, b.box);
      if (shared > 4 && shared > 0.02 * Math.min(a.box.w * a.box.h, b.box.w * b.box.h))
        faults.push(`${JSON.stringify(a.text)} (${show(a.box)}) overlaps ${JSON.stringify(b.text)} (${show(b.box)})`);
    }
  return faults;
}

// Controls everywhere; world objects only where the camera shows them at its default zoom in
// portrait (the caller says so), since zooming out makes anything small.
export function touchFaults(list, { world = true } = {}) {
  const faults = [];
  for (const area of list.touchAreas) {
    if (!area.control && !world) continue;
    if (!onScreen(area.rect, list.screen)) continue;
    if (area.rect.w < MIN_TOUCH - SLACK || area.rect.h < MIN_TOUCH - SLACK)
      faults.push(`a ${area.control ? "control" : "world object"} at ${show(area.rect)} takes touches over less than ${MIN_TOUCH} px`);
  }
  return faults;
}

export function coverFaults(status) {
  return status.tutorialCoversPopup ? ["a hint or an overlay shows over an open popup"] : [];
}
