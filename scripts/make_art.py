#!/usr/bin/env python3
"""Writes the plant's pictures as VectorArt assets: assets/art/*.json.

Every picture is a list of generic parts (rectangles, ellipses, polygons, lines, texts) in a box
from -0.5 to 0.5 across its renderer (y up); moving parts follow the animator of the thing drawn.
Run it after changing a picture here; the written files are committed, so building needs no Python.
  python3 scripts/make_art.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "art")

INK = [0.16, 0.15, 0.2]
SHADOW = [0.1, 0.12, 0.08, 0.22]
WHITE = [1, 1, 1]
GLASS = [0.7, 0.87, 0.95]
STEEL = [0.55, 0.58, 0.64]
DARK = [0.25, 0.26, 0.3]


def shade(colour, k):
    return [round(min(1.0, c * k), 3) for c in colour[:3]]


def rect(at, size, fill, radius=0.0, stroke=None, width=0.0, motion=None):
    p = {"shape": "rect", "at": at, "size": size, "fill": fill}
    if radius:
        p["radius"] = radius
    if stroke is not None and width:
        p["stroke"], p["strokeWidth"] = stroke, width
    if motion:
        p["motion"] = motion
    return p


def ellipse(at, size, fill, stroke=None, width=0.0, motion=None):
    p = {"shape": "ellipse", "at": at, "size": size, "fill": fill}
    if stroke is not None and width:
        p["stroke"], p["strokeWidth"] = stroke, width
    if motion:
        p["motion"] = motion
    return p


def poly(points, fill, stroke=None, width=0.0, motion=None):
    p = {"shape": "polygon", "points": points, "fill": fill}
    if stroke is not None and width:
        p["stroke"], p["strokeWidth"] = stroke, width
    if motion:
        p["motion"] = motion
    return p


def line(points, stroke, width, motion=None):
    p = {"shape": "line", "points": points, "stroke": stroke, "strokeWidth": width}
    if motion:
        p["motion"] = motion
    return p


def text(at, size, words, font, fill):
    return {"shape": "text", "at": at, "size": size, "text": words, "fontSize": font, "fill": fill}


def moved(part, dx, dy, sx=1.0, sy=1.0):
    """A copy of a part moved by (dx, dy) and scaled about the origin (icons placed on a plate)."""
    q = json.loads(json.dumps(part))
    if "points" in q:
        q["points"] = [[round(x * sx + dx, 4), round(y * sy + dy, 4)] for x, y in q["points"]]
    if "at" in q:
        q["at"] = [round(q["at"][0] * sx + dx, 4), round(q["at"][1] * sy + dy, 4)]
    if "size" in q:
        q["size"] = [round(q["size"][0] * sx, 4), round(q["size"][1] * sy, 4)]
    if "motion" in q and "pivot" in q["motion"]:
        px, py = q["motion"]["pivot"]
        q["motion"]["pivot"] = [round(px * sx + dx, 4), round(py * sy + dy, 4)]
    return q


# ---- Icons of what a workshop makes, in a unit box (-0.5..0.5), placed later on a plate.
def icon(kind):
    if kind == "crate":
        return [rect([0, 0], [0.7, 0.7], [0.86, 0.62, 0.3], 0.05, INK, 0.06),
                line([[-0.33, -0.33], [0.33, 0.33]], [0.55, 0.36, 0.15], 0.08),
                line([[-0.33, 0.33], [0.33, -0.33]], [0.55, 0.36, 0.15], 0.08)]
    if kind == "parcel":
        return [rect([0, 0], [0.72, 0.62], [0.55, 0.68, 0.92], 0.06, INK, 0.06),
                rect([0, 0], [0.14, 0.62], [0.95, 0.85, 0.45])]
    if kind == "arrows":
        return [poly([[-0.4, 0.1], [0.1, 0.1], [0.1, 0.3], [0.42, 0.0], [0.1, -0.3], [0.1, -0.1], [-0.4, -0.1]],
                     [0.35, 0.75, 0.45], INK, 0.05)]
    if kind == "block":
        return [poly([[-0.35, -0.3], [0.2, -0.3], [0.38, -0.1], [0.38, 0.32], [-0.15, 0.32], [-0.35, 0.12]],
                     [0.6, 0.6, 0.66], INK, 0.05),
                line([[-0.35, 0.12], [0.2, 0.12], [0.38, 0.32]], INK, 0.04),
                line([[0.2, 0.12], [0.2, -0.3]], INK, 0.04)]
    if kind == "robot":
        return [rect([0, -0.05], [0.62, 0.5], [0.75, 0.8, 0.9], 0.12, INK, 0.05),
                ellipse([-0.14, -0.03], [0.14, 0.14], [0.2, 0.7, 0.95]),
                ellipse([0.14, -0.03], [0.14, 0.14], [0.2, 0.7, 0.95]),
                line([[0, 0.2], [0, 0.38]], INK, 0.05), ellipse([0, 0.4], [0.12, 0.12], [0.95, 0.3, 0.3])]
    if kind == "recycle":
        return [poly([[0, 0.4], [0.38, -0.28], [-0.38, -0.28]], [0.3, 0.72, 0.4], INK, 0.05),
                poly([[0, 0.16], [0.17, -0.15], [-0.17, -0.15]], WHITE)]
    if kind == "flame":
        return [poly([[0, 0.45], [0.28, 0.05], [0.22, -0.3], [0, -0.42], [-0.22, -0.3], [-0.28, 0.05]],
                     [0.98, 0.5, 0.15], INK, 0.04),
                poly([[0, 0.15], [0.12, -0.1], [0, -0.3], [-0.12, -0.1]], [1.0, 0.85, 0.3])]
    if kind == "ingot":
        return [poly([[-0.42, -0.22], [0.42, -0.22], [0.28, 0.2], [-0.28, 0.2]], [0.98, 0.78, 0.25], INK, 0.05),
                line([[-0.15, 0.08], [0.12, 0.08]], [1, 0.95, 0.7], 0.05)]
    if kind == "drop":
        return [poly([[0, 0.45], [0.26, 0.02], [0.25, -0.22], [0, -0.38], [-0.25, -0.22], [-0.26, 0.02]],
                     [0.25, 0.3, 0.38], INK, 0.04),
                ellipse([-0.09, -0.1], [0.1, 0.14], [0.6, 0.65, 0.75])]
    if kind == "gear":
        import math
        rim = []
        for i in range(16):
            a = i * math.pi / 8
            r = 0.42 if i % 2 == 0 else 0.3
            rim.append([round(r * math.cos(a), 3), round(r * math.sin(a), 3)])
        return [poly(rim, [0.62, 0.66, 0.72], INK, 0.04), ellipse([0, 0], [0.2, 0.2], WHITE, INK, 0.04)]
    if kind == "atom":
        return [ellipse([0, 0], [0.86, 0.32], [0, 0, 0, 0], [0.3, 0.8, 0.45], 0.05),
                ellipse([0, 0], [0.32, 0.86], [0, 0, 0, 0], [0.3, 0.8, 0.45], 0.05),
                ellipse([0, 0], [0.2, 0.2], [0.95, 0.9, 0.3], INK, 0.03)]
    raise KeyError(kind)


def plate(kind, at, size, aspect):
    """A round white plate with an icon, `size` of the box's height; `aspect` is width / height."""
    sx, sy = size / aspect, size
    parts = [ellipse(at, [sx * 1.05, sy * 1.05], WHITE, INK, 0.025)]
    for part in icon(kind):
        parts.append(moved(part, at[0], at[1], sx * 0.72, sy * 0.72))
    return parts


# ---- Buildings: a shadow, a front wall, a roof of its kind's colour and shape, and a machine that
# works while the workshop's animator is in its Work state.
def building(colour, roof, product, aspect, work):
    wall, dark = shade(colour, 0.72), shade(colour, 0.5)
    parts = [
        rect([0.04, -0.06], [0.98, 0.9], SHADOW, 0.08),
        rect([0, -0.22], [0.92, 0.46], wall, 0.04, INK, 0.03),
        rect([0.25, -0.3], [0.2, 0.28], dark, 0.02, INK, 0.02),
        rect([-0.3, -0.22], [0.14, 0.14], GLASS, 0.02, INK, 0.02),
        rect([-0.1, -0.22], [0.14, 0.14], GLASS, 0.02, INK, 0.02),
    ]
    if roof == "flat":
        parts += [rect([0, 0.16], [0.96, 0.6], colour, 0.06, INK, 0.035),
                  rect([0, 0.16], [0.8, 0.42], shade(colour, 1.12), 0.05)]
    elif roof == "gable":
        parts += [poly([[-0.48, -0.1], [0.48, -0.1], [0.44, 0.46], [-0.44, 0.46]], colour, INK, 0.035),
                  line([[-0.44, 0.18], [0.44, 0.18]], shade(colour, 0.7), 0.03)]
    elif roof == "saw":
        parts += [rect([0, 0.12], [0.96, 0.5], colour, 0.04, INK, 0.035)]
        for i in range(4):
            x0 = -0.46 + i * 0.23
            parts.append(poly([[x0, 0.2], [x0 + 0.23, 0.2], [x0 + 0.23, 0.46]], shade(colour, 1.15), INK, 0.025))
    elif roof == "dome":
        parts += [rect([0, 0.1], [0.96, 0.44], colour, 0.06, INK, 0.035),
                  ellipse([-0.12, 0.2], [0.5, 0.58], shade(colour, 1.15), INK, 0.035)]
    elif roof == "tanks":
        parts += [rect([0.1, 0.12], [0.76, 0.5], colour, 0.06, INK, 0.035),
                  ellipse([-0.36, 0.18], [0.26, 0.48], STEEL, INK, 0.03),
                  ellipse([-0.36, 0.3], [0.2, 0.14], shade(STEEL, 1.2))]
    elif roof == "tower":
        parts += [rect([0.1, 0.12], [0.76, 0.5], colour, 0.06, INK, 0.035),
                  rect([-0.36, 0.2], [0.22, 0.72], shade(colour, 0.85), 0.03, INK, 0.03),
                  ellipse([-0.36, 0.5], [0.16, 0.12], [1, 0.85, 0.3],
                          motion={"kind": "blink", "period": 1.2})]
    elif roof == "cooling":
        parts += [rect([0.14, 0.12], [0.7, 0.5], colour, 0.06, INK, 0.035),
                  poly([[-0.48, -0.05], [-0.16, -0.05], [-0.2, 0.2], [-0.14, 0.48], [-0.5, 0.48], [-0.44, 0.2]],
                       shade(STEEL, 1.1), INK, 0.03),
                  ellipse([-0.32, 0.48], [0.34, 0.1], DARK)]
    # The machine: a chimney's smoke and a press head going up and down while working.
    if work == "press":
        parts += [rect([0.3, 0.36], [0.05, 0.2], STEEL, 0, INK, 0.02),
                  rect([0.3, 0.22], [0.2, 0.1], DARK, 0.02, INK, 0.02,
                       motion={"kind": "press", "clock": "state", "state": "Work", "period": 0.25,
                               "offset": [0, -0.12]})]
    else:
        parts += [rect([0.3, 0.42], [0.09, 0.2], DARK, 0.01, INK, 0.02)]
    for i, phase in enumerate([0.0, 0.5]):
        parts.append(ellipse([0.3 + 0.03 * i, 0.58], [0.1, 0.18], [0.92, 0.92, 0.95, 0.85],
                             motion={"kind": "slide", "clock": "state", "state": "Work", "period": 0.35,
                                     "phase": phase, "offset": [0.05, 0.3], "showAtRest": False}))
    # A belt along the front that runs while working.
    parts.append(rect([0, -0.47], [0.9, 0.07], DARK, 0.02))
    for i in range(4):
        parts.append(rect([-0.38 + i * 0.22, -0.47], [0.03, 0.05], STEEL,
                          motion={"kind": "slide", "clock": "state", "state": "Work", "period": 0.3,
                                  "offset": [0.22, 0]}))
    parts += plate(product, [-0.34, 0.22], 0.36, aspect)
    return {"parts": parts, "aspect": round(aspect, 4)}


BUILDINGS = {
    # name: colour, roof, product, aspect (renderer width / height), machine
    "ArtPress": ([0.86, 0.45, 0.22], "flat", "crate", 2.8 / 1.3, "press"),
    "ArtSorter": ([0.95, 0.68, 0.2], "gable", "parcel", 1.4 / 1.3, "smoke"),
    "ArtSortingPrototype": ([0.36, 0.62, 0.86], "saw", "arrows", 2.4 / 1.3, "press"),
    "ArtCompactor": ([0.5, 0.52, 0.6], "flat", "block", 2.4 / 1.3, "press"),
    "ArtRobotAssembly": ([0.55, 0.4, 0.8], "dome", "robot", 2.4 / 1.3, "smoke"),
    "ArtRecycler": ([0.3, 0.66, 0.42], "saw", "recycle", 2.4 / 1.3, "press"),
    "ArtSmelter": ([0.78, 0.3, 0.26], "tower", "flame", 2.4 / 1.3, "smoke"),
    "ArtFoundry": ([0.62, 0.44, 0.3], "tanks", "ingot", 2.4 / 1.3, "press"),
    "ArtRefinery": ([0.3, 0.5, 0.56], "tanks", "drop", 2.4 / 1.3, "smoke"),
    "ArtAssembler": ([0.26, 0.44, 0.72], "gable", "gear", 2.4 / 1.3, "press"),
    "ArtReactor": ([0.85, 0.82, 0.78], "cooling", "atom", 2.4 / 1.3, "smoke"),
}


def site():
    """A plot waiting for its building: dug ground, stakes, a rope and a sign."""
    parts = [rect([0, 0], [0.96, 0.92], [0.62, 0.5, 0.34, 0.85], 0.08),
             rect([0, 0], [0.84, 0.78], [0.7, 0.58, 0.4, 0.9], 0.06)]
    corners = [[-0.44, -0.4], [0.44, -0.4], [0.44, 0.4], [-0.44, 0.4]]
    parts.append(line(corners + [corners[0]], [0.95, 0.85, 0.4], 0.025))
    for c in corners:
        parts.append(rect(c, [0.04, 0.08], [0.45, 0.3, 0.15], 0, INK, 0.015))
    for x, y in [[-0.2, 0.15], [0.1, -0.12], [0.28, 0.2], [-0.3, -0.18]]:
        parts.append(ellipse([x, y], [0.06, 0.08], [0.5, 0.4, 0.28]))
    return {"parts": parts}


def scaffold():
    """A building going up: its base, a scaffold, a crane whose arm swings, hazard stripes."""
    parts = [rect([0, -0.05], [0.9, 0.8], [0.62, 0.5, 0.34, 0.9], 0.06),
             rect([0, -0.12], [0.7, 0.45], [0.78, 0.74, 0.68], 0.03, INK, 0.03)]
    for x in [-0.35, -0.12, 0.12, 0.35]:
        parts.append(line([[x, -0.38], [x, 0.18]], [0.85, 0.6, 0.2], 0.03))
    for y in [-0.3, -0.05, 0.15]:
        parts.append(line([[-0.38, y], [0.38, y]], [0.85, 0.6, 0.2], 0.025))
    parts.append(line([[-0.35, -0.3], [-0.12, -0.05], [0.12, -0.3], [0.35, -0.05]], [0.85, 0.6, 0.2], 0.02))
    # The crane: a mast and an arm turning about its top.
    parts.append(rect([0.3, 0.1], [0.05, 0.6], [0.95, 0.75, 0.15], 0, INK, 0.015))
    parts.append(rect([0.15, 0.4], [0.5, 0.04], [0.95, 0.75, 0.15], 0, INK, 0.015,
                      motion={"kind": "swing", "angle": 14, "period": 3.0, "pivot": [0.3, 0.4]}))
    parts.append(rect([-0.05, 0.3], [0.06, 0.08], DARK,
                      motion={"kind": "bob", "offset": [0, 0.06], "period": 1.5}))
    for i in range(5):
        parts.append(rect([-0.36 + i * 0.18, -0.44], [0.09, 0.05],
                          [0.95, 0.8, 0.1] if i % 2 == 0 else [0.15, 0.15, 0.15]))
    return {"parts": parts}


def hauler():
    """A small hauler seen from the front: a bed, a cab, wheels whose spokes turn and a body that bobs
    while it walks (state 1), a blinking light when it stands."""
    walk = {"param": "state", "values": [1]}
    bob = dict({"kind": "bob", "offset": [0, 0.04], "period": 0.3}, **walk)
    parts = [ellipse([0, -0.4], [0.9, 0.2], SHADOW),
             rect([0, 0.0], [0.86, 0.46], [0.96, 0.76, 0.18], 0.1, INK, 0.05, bob),
             rect([0, 0.28], [0.5, 0.26], [0.98, 0.86, 0.4], 0.08, INK, 0.05, bob),
             rect([0, 0.29], [0.34, 0.13], GLASS, 0.04, INK, 0.03, bob),
             rect([0, -0.02], [0.62, 0.08], [0.2, 0.2, 0.22], 0.02, None, 0, bob),
             ellipse([0, 0.46], [0.1, 0.08], [0.95, 0.3, 0.2],
                     motion={"kind": "blink", "period": 1.0, "param": "state", "values": [0]})]
    for x in [-0.3, 0.3]:
        parts.append(ellipse([x, -0.28], [0.3, 0.3], [0.18, 0.18, 0.2], INK, 0.03))
        parts.append(ellipse([x, -0.28], [0.12, 0.12], STEEL))
        for spoke in [[[x - 0.12, -0.28], [x + 0.12, -0.28]], [[x, -0.4], [x, -0.16]]]:
            parts.append(line(spoke, STEEL, 0.035,
                              dict({"kind": "spin", "period": 0.4, "pivot": [x, -0.28]}, **walk)))
    return {"parts": parts, "aspect": 1}


ROBOT_LOOKS = [
    # body colour, eye colour, head shape, extra
    ([0.78, 0.82, 0.88], [0.25, 0.7, 0.95], "round", None),
    ([0.45, 0.78, 0.5], [0.98, 0.95, 0.4], "square", "antenna"),
    ([0.35, 0.55, 0.92], [1.0, 0.55, 0.2], "round", "ears"),
    ([0.72, 0.42, 0.85], [0.4, 1.0, 0.8], "square", "horns"),
    ([0.98, 0.76, 0.2], [0.95, 0.2, 0.25], "crown", "crown"),
]


def robot(level):
    """A robot of one level: its own body colour and head shape, arms that swing while it cleans
    (state 2), a bob while it idles or walks (state 1), and a badge with its level."""
    body, eye, head, extra = ROBOT_LOOKS[level - 1]
    work = {"param": "state", "values": [2]}
    idle = {"kind": "bob", "offset": [0, 0.03], "period": 1.1, "param": "state", "values": [1]}
    dim = [0.35, 0.38, 0.42]
    parts = [ellipse([0, -0.4], [0.7, 0.16], SHADOW)]
    # Arms first, so that the body covers their shoulders.
    for side in [-1, 1]:
        parts.append(rect([side * 0.36, -0.06], [0.12, 0.36], shade(body, 0.8), 0.05, INK, 0.04,
                          dict({"kind": "swing", "angle": 35 * side, "period": 0.5, "pivot": [side * 0.34, 0.1]},
                               **work)))
    parts.append(rect([0, -0.12], [0.56, 0.42], body, 0.1, INK, 0.05, idle))
    parts.append(rect([0, -0.16], [0.26, 0.16], shade(body, 0.8), 0.04, None, 0, idle))
    if head == "round":
        parts.append(ellipse([0, 0.2], [0.5, 0.4], body, INK, 0.05, idle))
    elif head == "square":
        parts.append(rect([0, 0.2], [0.5, 0.36], body, 0.06, INK, 0.05, idle))
    else:
        parts.append(rect([0, 0.2], [0.52, 0.36], body, 0.14, INK, 0.05, idle))
    if extra == "antenna":
        parts.append(line([[0, 0.38], [0, 0.48]], INK, 0.04, idle))
        parts.append(ellipse([0, 0.48], [0.1, 0.1], [0.95, 0.3, 0.3], None, 0, idle))
    elif extra == "ears":
        for side in [-1, 1]:
            parts.append(ellipse([side * 0.27, 0.2], [0.1, 0.18], shade(body, 0.75), INK, 0.03, idle))
    elif extra == "horns":
        for side in [-1, 1]:
            parts.append(poly([[side * 0.12, 0.36], [side * 0.26, 0.36], [side * 0.24, 0.5]], shade(body, 0.7),
                              INK, 0.03, idle))
    elif extra == "crown":
        parts.append(poly([[-0.2, 0.36], [0.2, 0.36], [0.24, 0.5], [0.1, 0.42], [0, 0.52], [-0.1, 0.42], [-0.24, 0.5]],
                          [1.0, 0.88, 0.3], INK, 0.03, idle))
    for side in [-1, 1]:
        # Eyes: dim while it waits in the storage or is held (state 0), lit otherwise.
        parts.append(ellipse([side * 0.11, 0.21], [0.12, 0.12], dim, None, 0, idle))
        parts.append(ellipse([side * 0.11, 0.21], [0.12, 0.12], eye, None, 0,
                             {"kind": "bob", "offset": [0, 0.03], "period": 1.1, "param": "state", "values": [1, 2]}))
    # The level badge.
    parts.append(ellipse([0.34, 0.34], [0.3, 0.3], [0.98, 0.86, 0.3], INK, 0.04))
    parts.append(text([0.34, 0.33], [0.3, 0.3], str(level), 0.24, INK))
    return {"parts": parts}


def rubbish(big):
    """A heap of rubbish: bags, a can and scraps; its renderer shrinks as it is cleaned."""
    brown, bag, can = [0.5, 0.4, 0.28], [0.28, 0.3, 0.32], [0.75, 0.3, 0.28]
    parts = [ellipse([0, -0.05], [0.95, 0.8], SHADOW),
             poly([[-0.45, -0.2], [-0.3, 0.15], [-0.05, 0.32], [0.22, 0.28], [0.44, 0.02], [0.4, -0.28],
                   [-0.1, -0.36]], brown, INK, 0.03),
             ellipse([-0.16, 0.02], [0.36, 0.3], bag, INK, 0.025),
             ellipse([0.16, 0.08], [0.3, 0.26], shade(bag, 1.3), INK, 0.025),
             rect([0.1, -0.18], [0.12, 0.16], can, 0.02, INK, 0.02),
             poly([[-0.3, -0.2], [-0.14, -0.16], [-0.2, -0.28]], [0.85, 0.82, 0.7], INK, 0.015),
             line([[-0.05, 0.2], [0.1, 0.3]], [0.9, 0.85, 0.5], 0.03)]
    if big:
        parts += [ellipse([0.0, 0.22], [0.26, 0.2], shade(bag, 0.9), INK, 0.025),
                  rect([-0.3, 0.1], [0.1, 0.14], [0.35, 0.6, 0.8], 0.02, INK, 0.02)]
    return {"parts": parts}


def parking():
    """A parking bay: asphalt with painted lines and a P."""
    return {"parts": [rect([0, 0], [0.92, 0.92], [0.3, 0.31, 0.34, 0.9], 0.1),
                      line([[-0.38, 0.4], [-0.38, -0.38], [0.38, -0.38], [0.38, 0.4]], [0.95, 0.95, 0.9], 0.04),
                      text([0, 0.02], [0.6, 0.6], "P", 0.42, [0.95, 0.95, 0.9, 0.9])]}


def zone(kind):
    """Where cargo is put down: a pallet (in) or a loading bay with an arrow (out)."""
    parts = [rect([0, 0], [0.92, 0.92], [0.5, 0.52, 0.56, 0.9], 0.1),
             rect([0, 0], [0.78, 0.78], [0.6, 0.62, 0.66, 0.9], 0.06)]
    if kind == "source":
        parts = [rect([0, 0], [0.92, 0.92], [0.55, 0.42, 0.3, 0.95], 0.1, INK, 0.03)]
        for y in [-0.25, 0, 0.25]:
            parts.append(rect([0, y], [0.8, 0.12], [0.72, 0.56, 0.36], 0.02, INK, 0.02))
        return {"parts": parts}
    for y in [-0.2, 0.2]:
        parts.append(rect([0, y], [0.7, 0.1], [0.72, 0.58, 0.38], 0.02))
    for i in range(4):
        parts.append(rect([-0.3 + i * 0.2, 0.42], [0.1, 0.05], [0.95, 0.8, 0.1] if i % 2 == 0 else INK))
    return {"parts": parts}


def storage():
    """The robots' storage: a hangar with a roll-up door and a robot sign."""
    parts = [rect([0.03, -0.03], [0.98, 0.98], SHADOW, 0.06),
             rect([0, 0], [0.96, 0.96], [0.38, 0.42, 0.55], 0.06, INK, 0.02),
             rect([0, 0.05], [0.84, 0.84], [0.45, 0.5, 0.64], 0.04)]
    for y in [-0.35, -0.25, -0.15]:
        parts.append(line([[-0.3, y], [0.3, y]], [0.32, 0.35, 0.45], 0.02))
    parts += plate("robot", [0, 0.22], 0.3, 1.0)
    return {"parts": parts}


def yard():
    """A long store yard: asphalt, a kerb and painted bays."""
    parts = [rect([0, 0], [0.98, 0.99], [0.36, 0.37, 0.4, 0.95], 0.04, INK, 0.02)]
    for i in range(1, 8):
        y = -0.5 + i / 8
        parts.append(line([[-0.4, y], [0.4, y]], [0.9, 0.9, 0.85, 0.7], 0.02))
    return {"parts": parts}


def crate():
    return {"parts": [rect([0, 0], [0.9, 0.9], [0.86, 0.62, 0.3], 0.08, INK, 0.08),
                      line([[-0.4, -0.4], [0.4, 0.4]], [0.58, 0.38, 0.16], 0.1),
                      line([[-0.4, 0.4], [0.4, -0.4]], [0.58, 0.38, 0.16], 0.1)]}


def parcel():
    return {"parts": [rect([0, 0], [0.92, 0.82], [0.55, 0.68, 0.92], 0.08, INK, 0.08),
                      rect([0, 0], [0.18, 0.82], [0.95, 0.85, 0.45])]}


def figure():
    return {"parts": icon("robot")}


def path_tile():
    return {"parts": [rect([0, 0], [0.9, 0.9], [0.86, 0.78, 0.56, 0.8], 0.3)]}


def ground():
    """The plant's ground: a lighter field with a darker edge, a fence line and tufts of grass."""
    parts = [rect([0, 0], [1.0, 1.0], [0.4, 0.55, 0.33], 0.02),
             rect([0, 0], [0.985, 0.98], [0.6, 0.73, 0.46], 0.015),
             rect([0, 0], [0.97, 0.96], [0.0, 0.0, 0.0, 0.0], 0.012, [0.5, 0.4, 0.28], 0.004)]
    import random
    rng = random.Random(7)
    for _ in range(40):
        x, y = rng.uniform(-0.47, 0.47), rng.uniform(-0.46, 0.46)
        parts.append(ellipse([round(x, 3), round(y, 3)], [0.012, 0.01], [0.5, 0.65, 0.38]))
    return {"parts": parts}


def effect(kind):
    """One-off effects, played from when they are shown."""
    once = {"clock": "enabled"}
    if kind == "merge":
        parts = [ellipse([0, 0], [1, 1], [1, 0.95, 0.5, 0.9], motion=dict({"kind": "burst", "period": 0.7, "scale": 0.2}, **once)),
                 ellipse([0, 0], [0.7, 0.7], [1, 1, 1, 0.9], motion=dict({"kind": "burst", "period": 0.45, "scale": 0.1}, **once))]
        import math
        for i in range(8):
            a = i * math.pi / 4
            parts.append(poly([[0, 0.06], [0.04, 0], [0, -0.06], [-0.04, 0]], [1, 0.85, 0.3],
                              motion=dict({"kind": "burst", "period": 0.8, "scale": 0.2}, **once)))
            parts[-1]["points"] = [[round(px + 0.4 * math.cos(a), 3), round(py + 0.4 * math.sin(a), 3)]
                                   for px, py in parts[-1]["points"]]
        return {"parts": parts}
    if kind == "levelup":
        return {"parts": [ellipse([0, 0], [1, 1], [0.4, 0.95, 0.5, 0.8],
                                  motion=dict({"kind": "burst", "period": 0.8, "scale": 0.3}, **once)),
                          poly([[0, 0.3], [0.2, 0.05], [0.08, 0.05], [0.08, -0.25], [-0.08, -0.25], [-0.08, 0.05], [-0.2, 0.05]],
                               [0.3, 0.9, 0.4], INK, 0.02,
                               motion=dict({"kind": "burst", "period": 1.0, "scale": 0.6}, **once))]}
    if kind == "build":
        parts = [ellipse([0, 0], [1, 1], [1, 0.9, 0.4, 0.85],
                         motion=dict({"kind": "burst", "period": 0.9, "scale": 0.2}, **once)),
                 ellipse([0, 0], [0.6, 0.6], [1, 1, 1, 0.8],
                         motion=dict({"kind": "burst", "period": 0.5, "scale": 0.1}, **once))]
        import math
        for i in range(10):
            a = i * math.pi / 5 + 0.3
            r = 0.36 + 0.08 * (i % 2)
            star = [[0, 0.05], [0.015, 0.015], [0.05, 0], [0.015, -0.015], [0, -0.05], [-0.015, -0.015],
                    [-0.05, 0], [-0.015, 0.015]]
            parts.append(poly([[round(x + r * math.cos(a), 3), round(y + r * math.sin(a), 3)] for x, y in star],
                              [1, 0.85, 0.2] if i % 2 else [1, 1, 1],
                              motion=dict({"kind": "burst", "period": 0.9, "scale": 0.3}, **once)))
        return {"parts": parts}
    if kind == "release":
        return {"parts": [ellipse([0, 0], [1, 1], [0.5, 0.8, 1.0, 0.85],
                                  motion=dict({"kind": "burst", "period": 0.6, "scale": 0.2}, **once))]}
    raise KeyError(kind)


def crypto():
    """The crypto coin: a gold disc with a rim and a circuit mark."""
    return {"parts": [ellipse([0.03, -0.04], [0.9, 0.9], [0.55, 0.38, 0.05]),
                      ellipse([0, 0], [0.9, 0.9], [1.0, 0.8, 0.2], INK, 0.05),
                      ellipse([0, 0], [0.66, 0.66], [0.98, 0.68, 0.12]),
                      line([[0.16, 0.16], [-0.04, 0.2], [-0.18, 0.06], [-0.18, -0.06], [-0.04, -0.2], [0.16, -0.16]],
                           [1.0, 0.95, 0.7], 0.08),
                      line([[0.02, 0.3], [0.02, -0.3]], [1.0, 0.95, 0.7], 0.06)]}


def silicon():
    """Silicon: a blue chip with pins on its sides."""
    parts = [rect([0, 0], [0.62, 0.62], [0.25, 0.55, 0.85], 0.08, INK, 0.05),
             rect([0, 0], [0.34, 0.34], [0.6, 0.85, 1.0], 0.04)]
    for i in range(3):
        d = -0.2 + i * 0.2
        for at, size in [([d, 0.4], [0.07, 0.16]), ([d, -0.4], [0.07, 0.16]), ([0.4, d], [0.16, 0.07]),
                         ([-0.4, d], [0.16, 0.07])]:
            parts.insert(0, rect(at, size, [0.8, 0.82, 0.86], 0.01, INK, 0.02))
    return {"parts": parts}


def speed():
    """Speed: a lightning bolt on a round badge."""
    return {"parts": [ellipse([0, 0], [0.92, 0.92], [0.3, 0.5, 0.85], INK, 0.05),
                      poly([[0.08, 0.38], [-0.2, -0.02], [0.0, -0.02], [-0.1, -0.38], [0.22, 0.06], [0.02, 0.06]],
                           [1.0, 0.85, 0.2], INK, 0.04)]}


def capacity():
    """Capacity: three crates stacked."""
    parts = []
    for at in ([-0.2, -0.2], [0.2, -0.2], [0, 0.18]):
        parts += [moved(p, at[0], at[1], 0.42, 0.42) for p in crate()["parts"]]
    return {"parts": parts}


def write(name, arts):
    os.makedirs(ROOT, exist_ok=True)
    path = os.path.join(ROOT, name + ".json")
    with open(path, "w") as out:
        out.write('{"assets": [\n')
        out.write(",\n".join('  {"id": "%s", "type": "VectorArt", "fields": %s}' % (art_id, json.dumps(art, separators=(", ", ": ")))
                             for art_id, art in arts.items()))
        out.write("\n]}\n")


write("buildings", dict({name: building(*parts) for name, parts in BUILDINGS.items()},
                        ArtSite=site(), ArtScaffold=scaffold(), ArtStorage=storage()))
write("movers", dict({"ArtHauler": hauler(), "ArtCrate": crate(), "ArtParcel": parcel(), "ArtFigure": figure()},
                     **{"ArtRobot%d" % level: robot(level) for level in range(1, 6)}))
write("ground", {"ArtRubbish": rubbish(False), "ArtRubbishBig": rubbish(True), "ArtParking": parking(),
                 "ArtZoneIn": zone("in"), "ArtZoneOut": zone("out"), "ArtSource": zone("source"),
                 "ArtPathTile": path_tile(), "ArtYard": yard(), "ArtGround": ground()})
write("interface", {"ArtCrypto": crypto(), "ArtSilicon": silicon(), "ArtSpeed": speed(),
                    "ArtCapacity": capacity()})
write("effects", {"ArtMergeBurst": effect("merge"), "ArtLevelUp": effect("levelup"),
                  "ArtBuildDone": effect("build"), "ArtRelease": effect("release")})
