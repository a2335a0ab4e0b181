"""The fourth region's art, Mira's farmers' market: its square, stalls, baskets, dishes, tables, upgrades and
its hall on the level map. The pack's flat, outlined style (kitchen.py's helpers) in an open-air palette:
cobble grey and meadow green, awning red on canvas white, wicker and weathered wood, the produce's own
colours, and a deep bark-brown outline in place of chocolate.

A station, a table or an upgrade stands on the bottom of its picture, as in kitchen.py.
"""

import math

import kitchen
from shapes import document

OUTLINE = "#43301F"
FIELDS = {
    "cobble": "#B9AE9C", "cobble_light": "#CFC5B3", "cobble_dark": "#8F8574", "grass": "#8DBF5A", "grass_dark": "#5E9440",
    "canvas": "#FBF3E0", "awning": "#D9453A", "awning_dark": "#A52E26", "wicker": "#D6A55A", "wicker_dark": "#A5752F",
    "wood": "#B07B45", "wood_dark": "#7A5230", "stone": "#C9C3B8", "stone_dark": "#938B7E", "water": "#8CCBE6",
    "water_dark": "#4F9CC0", "apple": "#D8342C", "apple_dark": "#9E2019", "corn": "#F4CC3A", "corn_dark": "#C99A1C",
    "husk": "#9CC25A", "orange": "#F28A1E", "orange_dark": "#C0630E", "bread": "#D99A4E", "bread_dark": "#A66A2C",
    "cheese": "#F6D36A", "cheese_dark": "#D4A93A", "rind": "#E0B64E", "berry": "#6A3C8E", "berry_dark": "#452360",
    "strawberry": "#E0364C", "cream": "#FFF9EC", "cream_dark": "#E9DEC6", "charcoal": "#3A3533", "ember": "#F2762E",
    "steel": "#C3C6C4", "steel_dark": "#858B88", "leaf": "#5FA24A", "leaf_dark": "#3B7330", "brass": "#E0B040",
    "brass_dark": "#A97E1E",
}


def fields(name):
    return FIELDS.get(name, name)


_rect, _ellipse, _poly, _path, _shadow = kitchen.palette_shapes(fields, OUTLINE)


def _leaf(cx, cy, s, angle, fill="leaf"):
    """A leaf, s its half length, pointing at the angle (degrees)."""
    a = math.radians(angle)
    dx, dy = math.cos(a) * s, math.sin(a) * s
    nx, ny = -dy * 0.45, dx * 0.45
    return _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
        cx - dx, cy - dy, cx + nx, cy + ny, cx + dx, cy + dy, cx - nx, cy - ny, cx - dx, cy - dy), fill=fill, width=1.2)


def _apple(cx, cy, r, fill="apple"):
    body = _ellipse(cx, cy, r, r * 0.92, fill, width=1.5)
    body += _ellipse(cx - r * 0.38, cy - r * 0.32, r * 0.22, r * 0.14, "white", stroke=None, opacity=0.55)
    body += _path("M %.1f %.1f l %.1f %.1f" % (cx, cy - r * 0.8, r * 0.1, -r * 0.4), stroke="wood_dark", width=1.5)
    return body + _leaf(cx + r * 0.35, cy - r * 1.0, r * 0.3, -20)


def _orange(cx, cy, r):
    body = _ellipse(cx, cy, r, r, "orange", width=1.5)
    body += _ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.16, "white", stroke=None, opacity=0.5)
    return body + _ellipse(cx + r * 0.1, cy - r * 0.82, r * 0.14, r * 0.1, "leaf_dark", stroke=None)


def _corn(cx, cy, s, angle=0, fill="corn", husk=True):
    """An ear of corn, s its half length, leaning by the angle (degrees) from upright."""
    body = ""
    if husk:
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
            cx, cy + s, cx - s * 0.6, cy + s * 0.2, cx - s * 0.2, cy - s * 0.5, cx - s * 0.1, cy + s * 0.3, cx, cy + s), fill="husk", width=1.2)
    body += _ellipse(cx, cy, s * 0.3, s, fill, width=1.5)
    for i in range(-2, 3):
        body += _path("M %.1f %.1f L %.1f %.1f" % (cx - s * 0.26, cy + i * s * 0.3, cx + s * 0.26, cy + i * s * 0.3), stroke="corn_dark"
                      if fill == "corn" else OUTLINE, width=0.8)
    body += _path("M %.1f %.1f L %.1f %.1f" % (cx, cy - s * 0.9, cx, cy + s * 0.9), stroke="corn_dark" if fill == "corn" else OUTLINE, width=0.8)
    if husk:
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
            cx, cy + s, cx + s * 0.6, cy + s * 0.2, cx + s * 0.25, cy - s * 0.4, cx + s * 0.1, cy + s * 0.3, cx, cy + s), fill="leaf", width=1.2)
    return '<g transform="rotate(%.1f %.1f %.1f)">%s</g>' % (angle, cx, cy, body)


def _loaf(cx, cy, s):
    body = _ellipse(cx, cy, s, s * 0.55, "bread", width=1.8)
    for i in (-1, 0, 1):
        body += _path("M %.1f %.1f q %.1f %.1f %.1f %.1f" % (cx + i * s * 0.4 - s * 0.12, cy - s * 0.25, s * 0.12, s * 0.12, s * 0.24, s * 0.3),
                      stroke="bread_dark", width=1.5)
    return body + _ellipse(cx - s * 0.3, cy - s * 0.3, s * 0.25, s * 0.08, "white", stroke=None, opacity=0.4)


def _berries(cx, cy, r, count=7):
    """A heap of blueberries and a strawberry or two."""
    body = ""
    for i in range(count):
        a = i * 2.4
        d = r * 1.2 * math.sqrt(i / float(count))
        body += _ellipse(cx + math.cos(a) * d * 1.4, cy + math.sin(a) * d * 0.7, r * 0.5, r * 0.5, "berry", width=1)
        body += _ellipse(cx + math.cos(a) * d * 1.4 - r * 0.15, cy + math.sin(a) * d * 0.7 - r * 0.15, r * 0.12, r * 0.12, "white", stroke=None,
                         opacity=0.5)
    return body


def _strawberry(cx, cy, s):
    body = _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (cx - s, cy - s * 0.4, cx - s * 0.7, cy + s * 0.9, cx, cy + s * 1.1,
                                                                            cx + s * 0.7, cy + s * 0.9, cx + s, cy - s * 0.4), fill="strawberry", width=1.2)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx - s, cy - s * 0.4, cx, cy - s * 0.8, cx + s, cy - s * 0.4), fill="strawberry", width=1.2)
    for dx, dy in ((-0.4, 0.1), (0.3, 0.2), (0, 0.55), (-0.2, 0.5), (0.45, 0.6)):
        body += _ellipse(cx + dx * s, cy + dy * s, s * 0.07, s * 0.1, "cheese", stroke=None)
    body += _leaf(cx - s * 0.35, cy - s * 0.55, s * 0.4, 200) + _leaf(cx + s * 0.35, cy - s * 0.55, s * 0.4, -20)
    return body


def _cheese_wheel(cx, cy, r, cut=True):
    """A round of cheese from the side, a wedge cut from its front."""
    body = _rect(cx - r, cy - r * 0.3, r * 2, r * 0.6, "rind", width=2)
    body += _ellipse(cx, cy + r * 0.3, r, r * 0.35, "rind", width=2)
    body += _rect(cx - r + 1, cy - r * 0.3, r * 2 - 2, r * 0.6, "rind", stroke=None)
    body += _ellipse(cx, cy - r * 0.3, r, r * 0.35, "cheese", width=2)
    if cut:
        body += _poly([(cx, cy - r * 0.3), (cx + r * 0.55, cy - r * 0.02), (cx + r * 0.55, cy + r * 0.58), (cx, cy + r * 0.28)], "cheese_dark",
                      width=1.5)
    for dx, dy, s in ((-0.5, -0.32, 0.1), (-0.1, -0.42, 0.07), (0.35, -0.4, 0.08)):
        body += _ellipse(cx + dx * r, cy + dy * r, r * s, r * s * 0.5, "cheese_dark", stroke=None)
    return body


def _stripes(x, y, w, h, count, first="awning", second="canvas", scallop=True):
    """An awning's front: stripes across it and, below, a scalloped valance."""
    body = ""
    step = w / float(count)
    for i in range(count):
        fill = first if i % 2 == 0 else second
        body += _rect(x + i * step, y, step, h, fill, stroke=None)
        if scallop:
            body += _path("M %.1f %.1f a %.1f %.1f 0 0 0 %.1f 0 Z" % (x + i * step, y + h, step / 2.0, h * 0.35, step), fill=fill, width=1.5)
    body += _rect(x, y, w, h, "none", width=2.5)
    return body


# ---------------------------------------------------------------------------------------------------
# The floor: the market square in the open.
def floor(w, h):
    """The square: the stalls along the back under striped awnings, their counter wood where the stations
    stand (feet at y 380), the cobbles the cook walks (450-530), the stall counter (the pass, 610-700) with
    a juice window at its right end (x 1130-1250), the guests' square below (700-1024) with grass at its
    edges: the left for the trestle table and the picnic bench, the right for the regular's fountain.

    The fountain's basin is centred at (1700, 690) with a stone seat on its rim at its front left, at
    (1600, 720): the regular (the "window" line) sits there."""
    defs = ('<pattern id="cobbles" width="72" height="48" patternUnits="userSpaceOnUse"><rect width="72" height="48" fill="%s"/>'
            '<rect x="2" y="2" width="32" height="20" rx="8" fill="%s"/><rect x="38" y="2" width="32" height="20" rx="8" fill="%s"/>'
            '<rect x="-16" y="26" width="32" height="20" rx="8" fill="%s"/><rect x="20" y="26" width="32" height="20" rx="8" fill="%s"/>'
            '<rect x="56" y="26" width="32" height="20" rx="8" fill="%s"/></pattern>' % (
                fields("cobble_dark"), fields("cobble"), fields("cobble_light"), fields("cobble_light"), fields("cobble"), fields("cobble_light")))
    defs += ('<pattern id="meadow" width="90" height="60" patternUnits="userSpaceOnUse"><rect width="90" height="60" fill="%s"/>'
             '<path d="M 12 40 l 3 -9 l 3 9 M 56 18 l 3 -9 l 3 9 M 70 52 l 2 -7 l 2 7" stroke="%s" stroke-width="2" fill="none"/>'
             '<circle cx="36" cy="14" r="3" fill="#FFF6C8"/><circle cx="78" cy="34" r="2.5" fill="#F7C7D6"/></pattern>' % (
                 fields("grass"), fields("grass_dark")))
    body = '<rect width="%d" height="%d" fill="url(#cobbles)"/>' % (w, h)
    # The sky and the far fields over the stalls' roofs.
    body += '<rect width="%d" height="200" fill="#BFE3F2"/>' % w
    body += _path("M 0 150 Q 300 90 620 140 Q 980 80 1320 130 Q 1600 96 %d 120 L %d 220 L 0 220 Z" % (w, w), fill="#A9CF6E", stroke=None)
    body += _path("M 0 180 Q 420 140 900 176 Q 1400 150 %d 170 L %d 240 L 0 240 Z" % (w, w), fill="grass", stroke=None)
    for x, y in ((120, 60), (860, 40), (1500, 70)):
        body += _ellipse(x, y, 60, 18, "white", stroke=None, opacity=0.85) + _ellipse(x + 30, y - 12, 36, 16, "white", stroke=None, opacity=0.85)
    body += _stalls(w)
    # The grass at the square's edges: the left corner for the families, the right for the fountain.
    body += _path("M 0 690 Q 260 700 520 760 Q 560 880 520 %d L 0 %d Z" % (h, h), fill="url(#meadow)", width=3)
    body += _path("M %d 640 Q 1560 640 1480 700 Q 1420 760 1500 790 Q 1640 820 %d 800 Z" % (w, w), fill="url(#meadow)", width=3)
    body += _pass()
    body += _fountain(1700, 690)
    body += _square_things()
    return document(w, h, body, defs)


def _stalls(w):
    """The stalls along the back: posts, striped awnings, crates of produce behind, the counter wood."""
    body = ""
    for x0, x1, first in ((40, 640, "awning"), (640, 1200, "leaf"), (1200, 1780, "awning")):
        # The back boards and the produce stacked on shelves behind the stall.
        body += _rect(x0 + 10, 150, x1 - x0 - 20, 160, "wood", width=3)
        for y in (200, 256):
            body += _rect(x0 + 10, y, x1 - x0 - 20, 10, "wood_dark", width=2)
        for i, x in enumerate(range(x0 + 50, x1 - 30, 70)):
            kind = i % 4
            if kind == 0:
                for k in range(3):
                    body += _apple(x - 14 + k * 14, 190, 8)
            elif kind == 1:
                for k in range(3):
                    body += _orange(x - 14 + k * 14, 190, 8)
            elif kind == 2:
                body += _loaf(x, 190, 18)
            else:
                body += _ellipse(x, 190, 22, 8, "wicker", width=1.5) + _berries(x, 184, 5, count=5)
            body += _rect(x - 24, 220, 48, 34, "wicker", rx=4, width=2)
            body += _path("M %d 232 L %d 232 M %d 244 L %d 244" % (x - 22, x + 22, x - 22, x + 22), stroke="wicker_dark", width=1.5)
        for x in (x0 + 14, x1 - 24):
            body += _rect(x, 70, 10, 250, "wood_dark", width=2)
        # The awning: a sloped canvas seen from below the front edge, stripes running down to a valance.
        body += _poly([(x0, 100), (x1, 100), (x1 - 20, 40), (x0 + 20, 40)], "canvas", width=3)
        step = (x1 - x0) / 12.0
        for i in range(0, 12, 2):
            body += _poly([(x0 + i * step, 100), (x0 + (i + 1) * step, 100), (x0 + 20 + (i + 1) * (step - 40 / 12.0), 40),
                           (x0 + 20 + i * (step - 40 / 12.0), 40)], first, stroke=None)
        body += _stripes(x0, 100, x1 - x0, 24, 12, first=first)
    # The counter wood along the back, where the stations stand.
    body += _rect(20, 300, w - 40, 34, "wood", rx=6, width=3) + _rect(20, 330, w - 40, 28, "wood_dark", rx=4, width=3)
    for x in range(40, w - 40, 60):
        body += _path("M %d 304 L %d 328" % (x, x + 6), stroke="wood_dark", width=1.5)
    return body


def _pass():
    """The stall counter the guests are served at, with a checked cloth, and the juice window at its right
    end: a hatch under an orange sign."""
    body = _rect(540, 640, 590, 44, "wood", rx=8, width=3) + _rect(540, 680, 590, 36, "wood_dark", rx=4, width=3)
    for x in range(548, 1120, 24):
        body += _rect(x, 684, 12, 12, "awning", stroke=None, opacity=0.85)
        body += _rect(x + 12, 696, 12, 12, "awning", stroke=None, opacity=0.85)
    # The juice window: a booth of its own with an orange on its sign.
    body += _rect(1136, 560, 120, 156, "orange", rx=6, width=3)
    body += _rect(1148, 580, 96, 60, "#FBE3C0", rx=4, width=2.5)
    body += _rect(1130, 636, 132, 16, "wood", rx=4, width=2.5)
    body += _rect(1154, 664, 84, 40, "orange_dark", rx=4, width=2)
    body += _orange(1196, 684, 12)
    body += _stripes(1126, 540, 140, 22, 6, first="orange", scallop=True)
    return body


def _fountain(cx, cy):
    """The fountain: a round stone basin, its column and spout, and a stone seat on its rim at the front
    left."""
    body = _shadow(cx, cy + 60, 150)
    body += _ellipse(cx, cy + 20, 140, 52, "stone", width=3)
    body += _rect(cx - 140, cy - 10, 280, 30, "stone", stroke=None)
    body += _path("M %d %d L %d %d M %d %d L %d %d" % (cx - 140, cy - 10, cx - 140, cy + 20, cx + 140, cy - 10, cx + 140, cy + 20), width=3)
    body += _ellipse(cx, cy - 10, 140, 48, "stone_dark", width=3)
    body += _ellipse(cx, cy - 10, 122, 38, "water", width=2)
    for dx, dy in ((-60, -4), (40, 8), (-10, -20)):
        body += _path("M %d %d q 12 -6 24 0" % (cx + dx, cy + dy), stroke="white", width=2)
    body += _rect(cx - 16, cy - 110, 32, 100, "stone", rx=6, width=3)
    body += _ellipse(cx, cy - 110, 44, 14, "stone_dark", width=3)
    body += _ellipse(cx, cy - 114, 36, 10, "water", width=2)
    for side in (-1, 1):
        body += _path("M %d %d Q %d %d %d %d" % (cx + side * 30, cy - 116, cx + side * 70, cy - 130, cx + side * 84, cy - 40), stroke="water_dark",
                      width=4)
    body += _ellipse(cx, cy - 132, 8, 12, "water", width=2)
    # The seat on the rim: a stone slab with a cushion, where the regular sits.
    body += _rect(1560, 704, 84, 22, "stone_dark", rx=6, width=3)
    body += _rect(1570, 696, 64, 12, "apple", rx=5, width=2)
    return body


def _square_things():
    """On the square's cobbles: a hand-cart of pumpkins, a milk can, flower tubs, bunting over the square."""
    body = _shadow(870, 960, 90)
    for x in (820, 930):
        body += _ellipse(x, 950, 20, 20, "wood_dark", width=3) + _ellipse(x, 950, 6, 6, "wood", width=2)
    body += _rect(790, 880, 170, 56, "wood", rx=5, width=3)
    for x, y in ((830, 876), (874, 870), (918, 878)):
        body += _ellipse(x, y, 22, 16, "orange", width=2) + _path("M %d %d l 2 -8" % (x, y - 15), stroke="leaf_dark", width=3)
    body += _path("M 960 900 L 1010 880", stroke="wood_dark", width=5)
    for x, fill in ((1430, "apple"), (60, "cheese")):
        body += _rect(x - 28, 940, 56, 50, "wood_dark", rx=4, width=3)
        for dx in (-14, 0, 14):
            body += _ellipse(x + dx, 932, 10, 10, fill, width=1.5)
        body += _leaf(x - 20, 940, 9, 30) + _leaf(x + 20, 940, 9, 150)
    # Bunting along the counter's edge, between the stalls' posts.
    body += _path("M 20 360 Q 910 420 1800 360", stroke="wood_dark", width=2)
    for i in range(30):
        t = (i + 0.5) / 30.0
        x = 20 + 1780 * t
        y = 360 + 60 * 4 * t * (1 - t) * 0.5 * 2 / 2
        fill = ("awning", "cheese", "leaf", "orange")[i % 4]
        body += _poly([(x - 10, y), (x + 10, y), (x, y + 18)], fill, width=1.2)
    return body


# ---------------------------------------------------------------------------------------------------
# Stations, 96 x 96.
def basket(w, h, kind="apples"):
    """A wicker basket of apples, corn, bread or berries; the oranges come in a wooden crate."""
    body = _shadow(w / 2.0, h * 0.95, w * 0.44)
    if kind == "oranges":
        body += _rect(w * 0.08, h * 0.5, w * 0.84, h * 0.44, "wood", rx=3, width=3)
        for y in (0.64, 0.78):
            body += _rect(w * 0.08, h * y, w * 0.84, h * 0.04, "wood_dark", stroke=None)
        for x, y in ((0.26, 0.46), (0.5, 0.44), (0.74, 0.46), (0.38, 0.34), (0.62, 0.34)):
            body += _orange(w * x, h * y, w * 0.12)
        body += _rect(w * 0.3, h * 0.66, w * 0.4, h * 0.16, "canvas", rx=2, width=1.5)
        body += _ellipse(w * 0.5, h * 0.74, w * 0.05, w * 0.05, "orange", width=1)
        return document(w, h, body)
    # The handle arching over the goods, then the goods, then the basket's front over them.
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.14, h * 0.58, w * 0.5, -h * 0.04, w * 0.86, h * 0.58), stroke="wicker_dark", width=6)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.14, h * 0.58, w * 0.5, -h * 0.04, w * 0.86, h * 0.58), stroke="wicker", width=3)
    if kind == "apples":
        for x, y in ((0.3, 0.5), (0.5, 0.46), (0.7, 0.5), (0.4, 0.38), (0.6, 0.38)):
            body += _apple(w * x, h * y, w * 0.11)
    elif kind == "corn":
        for x, a in ((0.32, -24), (0.5, 0), (0.68, 24)):
            body += _corn(w * x, h * 0.36, h * 0.2, angle=a)
    elif kind == "bread":
        body += _loaf(w * 0.36, h * 0.48, w * 0.18) + _loaf(w * 0.62, h * 0.46, w * 0.18)
        body += '<g transform="rotate(-30 %.1f %.1f)">%s</g>' % (w * 0.52, h * 0.34, _rect(w * 0.28, h * 0.3, w * 0.48, h * 0.1, "bread", rx=h * 0.05,
                                                                                               width=1.8))
    else:
        body += _ellipse(w * 0.5, h * 0.56, w * 0.36, h * 0.1, "berry_dark", width=1.5)
        body += _berries(w * 0.44, h * 0.48, w * 0.07, count=10)
        body += _strawberry(w * 0.66, h * 0.44, w * 0.09) + _strawberry(w * 0.3, h * 0.46, w * 0.08)
    body += _path("M %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Z" % (
        w * 0.08, h * 0.54, w * 0.92, h * 0.54, w * 0.88, h * 0.96, w * 0.5, h * 0.96, w * 0.12, h * 0.54), fill="wicker", width=3)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.12, h * 0.54, w * 0.5, h * 0.98, w * 0.88, h * 0.54), fill="wicker", width=3)
    for i in range(1, 4):
        y = h * (0.54 + i * 0.1)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * (0.1 + i * 0.02), y, w * (0.9 - i * 0.02), y), stroke="wicker_dark", width=1.5)
    for i in range(1, 8):
        x = w * (0.1 + i * 0.1)
        body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.55, w * 0.5 + (x - w * 0.5) * 0.8, h * 0.9), stroke="wicker_dark", width=1)
    body += _rect(w * 0.06, h * 0.5, w * 0.88, h * 0.08, "wicker_dark", rx=h * 0.04, width=2.5)
    return document(w, h, body)


def cheese_board(w, h):
    """A wooden board with a round of cheese, a wedge cut from it, and a knife."""
    body = _shadow(w / 2.0, h * 0.95, w * 0.44)
    body += _rect(w * 0.06, h * 0.76, w * 0.88, h * 0.16, "wood", rx=6, width=3)
    body += _rect(w * 0.06, h * 0.86, w * 0.88, h * 0.06, "wood_dark", rx=3, stroke=None)
    body += _ellipse(w * 0.93, h * 0.84, w * 0.04, w * 0.04, "wood_dark", width=1.5)
    body += _cheese_wheel(w * 0.42, h * 0.6, w * 0.3)
    body += _poly([(w * 0.72, h * 0.74), (w * 0.86, h * 0.74), (w * 0.8, h * 0.6)], "cheese", width=1.5)
    body += '<g transform="rotate(-50 %.1f %.1f)">%s%s</g>' % (
        w * 0.78, h * 0.4, _rect(w * 0.64, h * 0.37, w * 0.2, h * 0.06, "steel", rx=2, width=1.5),
        _rect(w * 0.84, h * 0.37, w * 0.14, h * 0.06, "wood_dark", rx=2, width=1.5))
    return document(w, h, body)


def cream_jug(w, h):
    """A stoneware jug of fresh cream, a blue band round its belly, in a dish of ice-cold water."""
    body = _shadow(w / 2.0, h * 0.95, w * 0.4)
    body += _ellipse(w * 0.5, h * 0.86, w * 0.4, h * 0.08, "water", width=2.5)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.7, h * 0.36, w * 0.94, h * 0.42, w * 0.7, h * 0.7), stroke=OUTLINE, width=7)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.7, h * 0.36, w * 0.94, h * 0.42, w * 0.7, h * 0.7), stroke="cream_dark", width=3)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
        w * 0.36, h * 0.2, w * 0.3, h * 0.4, w * 0.24, h * 0.6, w * 0.24, h * 0.88, w * 0.5, h * 0.88, w * 0.76, h * 0.88, w * 0.76, h * 0.6,
        w * 0.7, h * 0.4, w * 0.64, h * 0.2), fill="cream", width=3)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.28, h * 0.56, w * 0.5, h * 0.62, w * 0.74, h * 0.56), stroke="#3F6EA8", width=4)
    body += _poly([(w * 0.3, h * 0.22), (w * 0.18, h * 0.14), (w * 0.36, h * 0.16)], "cream", width=2)
    body += _ellipse(w * 0.5, h * 0.19, w * 0.15, h * 0.04, "white", width=2)
    body += _rect(w * 0.32, h * 0.3, w * 0.05, h * 0.42, "white", stroke=None, opacity=0.6)
    return document(w, h, body)


def till(w, h):
    """An old brass till on the stall counter: the keys, the drawer and a sale's flag up."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _rect(w * 0.08, h * 0.8, w * 0.84, h * 0.14, "wood", rx=3, width=3)
    body += _poly([(w * 0.14, h * 0.8), (w * 0.86, h * 0.8), (w * 0.8, h * 0.44), (w * 0.2, h * 0.44)], "brass", width=3)
    for row in range(2):
        for col in range(4):
            body += _ellipse(w * (0.3 + col * 0.13), h * (0.56 + row * 0.1), w * 0.045, w * 0.045, "cream", width=1.5)
    body += _rect(w * 0.26, h * 0.18, w * 0.48, h * 0.26, "brass", rx=5, width=3)
    body += _rect(w * 0.32, h * 0.23, w * 0.36, h * 0.12, "cream", rx=2, width=1.5)
    body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.4, h * 0.29, w * 0.6, h * 0.29), stroke="leaf_dark", width=2)
    body += _rect(w * 0.8, h * 0.04, w * 0.03, h * 0.26, "wood_dark", stroke=None)
    body += _poly([(w * 0.83, h * 0.04), (w * 0.96, h * 0.09), (w * 0.83, h * 0.14)], "awning", width=1.5)
    body += _rect(w * 0.18, h * 0.82, w * 0.64, h * 0.05, "brass_dark", rx=2, stroke=None)
    return document(w, h, body)


def corn_grill(w, h, on=False):
    """A charcoal grill on legs: the coals glow and the ears on it char when it is on."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    for x0, x1 in ((0.2, 0.14), (0.8, 0.86), (0.4, 0.36), (0.6, 0.64)):
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * x0, h * 0.6, w * x1, h * 0.94), stroke="charcoal", width=4)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.06, h * 0.46, w * 0.5, h * 0.86, w * 0.94, h * 0.46), fill="charcoal", width=3)
    body += _ellipse(w * 0.5, h * 0.46, w * 0.44, h * 0.1, "#5A524E", width=3)
    coal = "ember" if on else "#2A2624"
    for x in (0.26, 0.38, 0.5, 0.62, 0.74, 0.32, 0.56, 0.68, 0.44):
        body += _ellipse(w * x, h * 0.46 + (x * 37 % 1) * h * 0.04 - h * 0.02, w * 0.05, h * 0.025, coal, stroke="charcoal", width=1)
    if on:
        body += _ellipse(w * 0.5, h * 0.45, w * 0.36, h * 0.06, "#F6C04A", stroke=None, opacity=0.55)
    for i in range(7):
        x = w * (0.14 + i * 0.12)
        body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.38, x, h * 0.54), stroke="steel_dark", width=1.5)
    body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.08, h * 0.46, w * 0.92, h * 0.46), stroke="steel_dark", width=2)
    body += _rect(w * 0.02, h * 0.42, w * 0.08, h * 0.05, "wood", rx=2, width=1.5) + _rect(w * 0.9, h * 0.42, w * 0.08, h * 0.05, "wood", rx=2,
                                                                                            width=1.5)
    return document(w, h, body)


def juice_press(w, h, state="idle", frame=0):
    """A wooden screw press with a wheel on top: idle, pressing (frames 0-3 turn the wheel down and fill
    the glass) or the glass left standing flat."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _rect(w * 0.08, h * 0.84, w * 0.84, h * 0.12, "wood_dark", rx=3, width=3)
    for x in (0.12, 0.8):
        body += _rect(w * x, h * 0.2, w * 0.08, h * 0.66, "wood", width=2.5)
    body += _rect(w * 0.08, h * 0.16, w * 0.84, h * 0.1, "wood", rx=3, width=2.5)
    turn = frame / 4.0 if state == "pressing" else 0.0
    press_y = h * (0.42 + 0.1 * turn)
    body += _rect(w * 0.47, h * 0.04, w * 0.06, press_y - h * 0.04, "steel_dark", width=1.5)
    for i in range(4):
        y = h * 0.3 + i * h * 0.04
        if y < press_y:
            body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.47, y, w * 0.53, y + h * 0.02), stroke=OUTLINE, width=1)
    body += _ellipse(w * 0.5, h * 0.06, w * 0.18, h * 0.04, "none", stroke="wood_dark", width=3)
    angle = turn * 180.0
    for k in range(3):
        a = math.radians(angle + k * 60)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.5 - math.cos(a) * w * 0.18, h * 0.06 - math.sin(a) * h * 0.04, w * 0.5 + math.cos(a) * w * 0.18,
                                                   h * 0.06 + math.sin(a) * h * 0.04), stroke="wood_dark", width=2)
    # The plate, the basket of oranges under it and the spout into the glass.
    body += _rect(w * 0.3, press_y, w * 0.4, h * 0.06, "wood", rx=2, width=2)
    body += _rect(w * 0.28, h * 0.52, w * 0.44, h * 0.2, "wicker", rx=3, width=2.5)
    for x in (0.36, 0.5, 0.64):
        body += _ellipse(w * x, h * 0.6, w * 0.06, h * 0.05, "orange", width=1)
    body += _rect(w * 0.28, h * 0.7, w * 0.44, h * 0.06, "wood_dark", rx=2, width=2)
    body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.5, h * 0.76, w * 0.62, h * 0.72), stroke="steel_dark", width=3)
    glass = "orange" if state != "flat" else "#D9A05A"
    fill = {"pressing": (frame + 1) / 4.0, "flat": 0.8}.get(state, 0.0)
    body += _rect(w * 0.58, h * 0.7, w * 0.14, h * 0.14, "white", rx=2, width=1.5, opacity=0.7)
    if fill:
        body += _rect(w * 0.59, h * (0.835 - 0.13 * fill), w * 0.12, h * 0.13 * fill, glass, stroke=None)
    if state == "pressing":
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.63, h * 0.74, w * 0.63, h * 0.82), stroke="orange", width=2)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Dishes and ingredients, 64 x 64.
def _plate(w, h, fill="white"):
    return _ellipse(w / 2.0, h * 0.84, w * 0.42, h * 0.06, "#000000", stroke=None, opacity=0.15) + _ellipse(w / 2.0, h * 0.72, w * 0.44,
                                                                                                             h * 0.14, fill, width=2.5)


def _glass(w, h, juice, fizz=True):
    body = _ellipse(w / 2.0, h * 0.9, w * 0.26, h * 0.05, "#000000", stroke=None, opacity=0.15)
    body += _poly([(w * 0.28, h * 0.2), (w * 0.72, h * 0.2), (w * 0.66, h * 0.9), (w * 0.34, h * 0.9)], "#EAF6FA", width=2.5)
    body += _poly([(w * 0.3, h * 0.32), (w * 0.7, h * 0.32), (w * 0.655, h * 0.86), (w * 0.345, h * 0.86)], juice, stroke=None)
    body += _ellipse(w * 0.5, h * 0.32, w * 0.2, h * 0.04, "#FFD08A" if fizz else "#C99A62", stroke=None)
    body += _rect(w * 0.36, h * 0.36, w * 0.05, h * 0.44, "white", stroke=None, opacity=0.45)
    return body


def dish(w, h, kind="apple"):
    body = ""
    if kind == "apple":
        body += _ellipse(w / 2.0, h * 0.86, w * 0.3, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _apple(w / 2.0, h * 0.56, w * 0.3)
    elif kind in ("corn", "grilled_corn", "grilled_corn_burnt"):
        fill = {"corn": "corn", "grilled_corn": "#E8B02E", "grilled_corn_burnt": "#3E3430"}[kind]
        if kind != "corn":
            body += _plate(w, h)
        body += _corn(w / 2.0, h * 0.52, h * 0.34, angle=60, fill=fill, husk=kind == "corn")
        if kind == "grilled_corn":
            # The grill's marks across the kernels and a pat of butter.
            for dx in (-0.16, 0.0, 0.16):
                body += _path("M %.1f %.1f l %.1f %.1f" % (w * (0.5 + dx) - 4, h * 0.44, 6, 12), stroke="#8A5A1A", width=2.5)
            body += _rect(w * 0.44, h * 0.36, w * 0.12, h * 0.08, "cheese", rx=2, width=1.2)
        elif kind == "grilled_corn_burnt":
            body += kitchen._steam(w / 2.0, h * 0.4, h * 0.3)
    elif kind == "oranges":
        body += _ellipse(w / 2.0, h * 0.86, w * 0.34, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _orange(w * 0.36, h * 0.62, w * 0.2) + _orange(w * 0.64, h * 0.62, w * 0.2) + _orange(w * 0.5, h * 0.4, w * 0.2)
    elif kind == "orange_juice":
        body += _glass(w, h, "orange")
        body += _ellipse(w * 0.7, h * 0.24, w * 0.12, w * 0.12, "orange", width=1.5) + _ellipse(w * 0.7, h * 0.24, w * 0.08, w * 0.08, "#FFD08A",
                                                                                                stroke=None)
    elif kind == "orange_juice_burnt":
        # Gone flat: a dull, settled glass, the pulp sunk to the bottom.
        body += _glass(w, h, "#D9A05A", fizz=False)
        body += _poly([(w * 0.33, h * 0.74), (w * 0.67, h * 0.74), (w * 0.655, h * 0.86), (w * 0.345, h * 0.86)], "#B07A3A", stroke=None)
        body += _path("M %.1f %.1f q 4 4 8 0" % (w * 0.3, h * 0.14), stroke="#7A6A5A", width=2)
    elif kind == "bread":
        body += _ellipse(w / 2.0, h * 0.84, w * 0.36, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _loaf(w / 2.0, h * 0.6, w * 0.38)
    elif kind == "cheese":
        body += _ellipse(w / 2.0, h * 0.86, w * 0.36, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _poly([(w * 0.14, h * 0.56), (w * 0.86, h * 0.38), (w * 0.86, h * 0.7), (w * 0.14, h * 0.84)], "cheese", width=2.5)
        body += _poly([(w * 0.14, h * 0.56), (w * 0.86, h * 0.38), (w * 0.86, h * 0.46), (w * 0.14, h * 0.62)], "rind", width=2)
        for x, y, r in ((0.34, 0.66, 0.06), (0.6, 0.6, 0.05), (0.72, 0.68, 0.04)):
            body += _ellipse(w * x, h * y, w * r, w * r * 0.8, "cheese_dark", stroke=None)
    elif kind == "berries":
        body += _ellipse(w / 2.0, h * 0.86, w * 0.34, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.1, h * 0.56, w / 2.0, h * 1.1, w * 0.9, h * 0.56), fill="#3F6EA8", width=2.5)
        body += _ellipse(w / 2.0, h * 0.56, w * 0.4, h * 0.08, "#2E5788", width=2)
        body += _berries(w * 0.44, h * 0.48, w * 0.06, count=9) + _strawberry(w * 0.66, h * 0.42, w * 0.1)
    elif kind == "cream":
        # A dollop of whipped cream: the topping of berries and cream.
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
            w * 0.16, h * 0.7, w * 0.1, h * 0.5, w * 0.3, h * 0.48, w * 0.32, h * 0.26, w * 0.52, h * 0.2, w * 0.7, h * 0.3, w * 0.72, h * 0.46,
            w * 0.92, h * 0.5, w * 0.84, h * 0.7), fill="cream", width=2.5)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.3, h * 0.56, w * 0.5, h * 0.46, w * 0.7, h * 0.56), stroke="cream_dark", width=2)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.52, h * 0.2, w * 0.56, h * 0.12), stroke=OUTLINE, width=2.5)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Tables: the trestle table for families (six) and the picnic bench (four), bare wood on trestles with
# benches along their sides. A table taller than wide runs away from the viewer, its places in two columns.
def table(w, h, seats=6):
    body = _ellipse(w / 2.0, h * 0.9, w * 0.44, h * 0.08, "#000000", stroke=None, opacity=0.18)
    long_way = h > w
    if long_way:
        for x in (0.04, 0.8):
            body += _rect(w * x, h * 0.08, w * 0.16, h * 0.84, "wood_dark", rx=4, width=2.5)
        body += _rect(w * 0.22, h * 0.04, w * 0.56, h * 0.84, "wood", rx=6, width=3)
        for i in range(1, 4):
            body += _path("M %.1f %.1f L %.1f %.1f" % (w * (0.22 + 0.14 * i), h * 0.06, w * (0.22 + 0.14 * i), h * 0.86), stroke="wood_dark", width=1.5)
        per_column = (seats + 1) // 2
        for i in range(seats):
            x = w * (0.34 if i % 2 == 0 else 0.66)
            y = h * (0.04 + 0.84 * ((i // 2) + 0.5) / per_column)
            body += _ellipse(x, y, w * 0.08, h * 0.035, "white", width=1.5)
        return document(w, h, body)
    picnic = seats <= 4
    for y in (0.1, 0.72):
        body += _rect(w * 0.04, h * y, w * 0.92, h * 0.16, "wood_dark", rx=4, width=2.5)
    body += _rect(w * 0.08, h * 0.22, w * 0.84, h * 0.52, "wood", rx=6, width=3)
    for i in range(1, 4):
        y = h * (0.22 + 0.13 * i)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.1, y, w * 0.9, y), stroke="wood_dark", width=1.5)
    if picnic:
        body += _rect(w * 0.3, h * 0.28, w * 0.4, h * 0.4, "awning", rx=3, stroke=None, opacity=0.5)
        body += _rect(w * 0.44, h * 0.36, w * 0.12, h * 0.18, "wicker", rx=3, width=1.5)
    per_row = (seats + 1) // 2
    for i in range(seats):
        x = w * (0.22 + 0.56 * (i % per_row) / max(1, per_row - 1))
        y = h * (0.32 if i < per_row else 0.62)
        body += _ellipse(x, y, w * 0.05, h * 0.06, "white", width=1.5)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Upgrades: the awning over the stalls and the wheel of the juice press, each in three levels (0 plain,
# 1 better, 2 best).
def awning(w, h, level=0):
    body = ""
    for x in (0.06, 0.9):
        body += _rect(w * x, h * 0.3, w * 0.04, h * 0.68, "wood_dark", width=2)
    first = ("canvas", "awning", "awning")[level]
    body += _poly([(w * 0.02, h * 0.46), (w * 0.98, h * 0.46), (w * 0.9, h * 0.08), (w * 0.1, h * 0.08)], "canvas", width=3)
    if level:
        step = w * 0.96 / 8.0
        for i in range(0, 8, 2):
            body += _poly([(w * 0.02 + i * step, h * 0.46), (w * 0.02 + (i + 1) * step, h * 0.46), (w * 0.1 + (i + 1) * step * 0.833, h * 0.08),
                           (w * 0.1 + i * step * 0.833, h * 0.08)], first, stroke=None)
        body += _poly([(w * 0.02, h * 0.46), (w * 0.98, h * 0.46), (w * 0.9, h * 0.08), (w * 0.1, h * 0.08)], "none", width=3)
    body += _stripes(w * 0.02, h * 0.46, w * 0.96, h * 0.12, 8, first=first, scallop=level > 0)
    if level == 2:
        # Bunting and a brass finial on each post.
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.08, h * 0.66, w * 0.5, h * 0.8, w * 0.92, h * 0.66), stroke="wood_dark", width=1.5)
        for i in range(7):
            t = (i + 0.5) / 7.0
            x = w * (0.08 + 0.84 * t)
            y = h * (0.66 + 0.14 * 2 * t * (1 - t))
            body += _poly([(x - w * 0.035, y), (x + w * 0.035, y), (x, y + h * 0.08)], ("cheese", "leaf", "orange")[i % 3], width=1)
        for x in (0.08, 0.92):
            body += _ellipse(w * x, h * 0.06, w * 0.03, w * 0.03, "brass", width=1.5)
    return document(w, h, body)


def press_wheel(w, h, level=0):
    """The press's wheel: a small plank cross, a spoked wheel, a great brass-rimmed wheel."""
    cx, cy = w / 2.0, h * 0.5
    r = min(w, h) * (0.3, 0.38, 0.46)[level]
    body = _rect(cx - w * 0.04, cy, w * 0.08, h * 0.5, "steel_dark", width=2)
    if level == 0:
        body += _rect(cx - r, cy - r * 0.12, r * 2, r * 0.24, "wood", rx=3, width=2.5)
        body += _rect(cx - r * 0.12, cy - r, r * 0.24, r * 2, "wood", rx=3, width=2.5)
    else:
        rim = "wood" if level == 1 else "brass"
        body += _ellipse(cx, cy, r, r, rim, width=3)
        body += _ellipse(cx, cy, r * 0.8, r * 0.8, "#F3E6CC", width=2)
        spokes = 6 if level == 1 else 8
        for k in range(spokes):
            a = math.pi * 2 * k / spokes
            body += _path("M %.1f %.1f L %.1f %.1f" % (cx, cy, cx + math.cos(a) * r * 0.8, cy + math.sin(a) * r * 0.8), stroke="wood_dark", width=3)
        if level == 2:
            for k in range(8):
                a = math.pi * 2 * (k + 0.5) / 8
                body += _ellipse(cx + math.cos(a) * r * 0.9, cy + math.sin(a) * r * 0.9, r * 0.06, r * 0.06, "brass_dark", stroke=None)
    body += _ellipse(cx, cy, r * 0.16, r * 0.16, "brass" if level else "wood_dark", width=2)
    return document(w, h, body)


UPGRADE_PICTURES = {"awning": awning, "press_wheel": press_wheel}

upgrade, ghost = kitchen.upgrade_pictures(UPGRADE_PICTURES, "awning")


# ---------------------------------------------------------------------------------------------------
# The level map: the market hall, an open timber hall under a striped roof with crates before it, open or
# behind its lock (grey, as every locked house of the map).
def restaurant(w, h, locked=False):
    wood, roof, stripe, goods = ("wood", "canvas", "awning", True) if not locked else ("grey", "cream_dark", "grey", False)
    dark = "wood_dark" if not locked else "grey_dark"
    body = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" fill-opacity="0.15"/>' % (w / 2.0, h * 0.93, w * 0.45, h * 0.06)
    # Round trees either side: the orchards it stands among.
    for cx in (w * 0.07, w * 0.93):
        body += _rect(cx - 3, h * 0.6, 6, h * 0.3, dark, stroke=None)
        body += _ellipse(cx, h * 0.56, w * 0.06, h * 0.12, "leaf_dark" if not locked else "grey", width=2)
        if not locked:
            for dx, dy in ((-6, -6), (5, 2), (-2, 10)):
                body += _ellipse(cx + dx, h * 0.56 + dy, 3, 3, "apple", width=0.8)
    # The hall: a stone plinth, timber posts, the open front with its counter.
    body += _rect(w * 0.12, h * 0.84, w * 0.76, h * 0.08, "stone" if not locked else "grey", width=3)
    body += _rect(w * 0.16, h * 0.44, w * 0.68, h * 0.42, "#F2E4C4" if not locked else "cream_dark", width=3)
    for x in (0.16, 0.38, 0.6, 0.8):
        body += _rect(w * x, h * 0.44, w * 0.04, h * 0.42, wood, width=2)
    # The roof: a wide gable of striped canvas with a gable end of boards.
    body += _poly([(w * 0.06, h * 0.46), (w * 0.5, h * 0.08), (w * 0.94, h * 0.46)], roof, width=3)
    for i in range(8):
        t0, t1 = i / 8.0, (i + 0.5) / 8.0
        body += _poly([(w * 0.5, h * 0.08), (w * (0.06 + 0.88 * t0), h * 0.46), (w * (0.06 + 0.88 * t1), h * 0.46)], stripe, stroke=None)
    body += _poly([(w * 0.06, h * 0.46), (w * 0.5, h * 0.08), (w * 0.94, h * 0.46)], "none", width=3)
    body += _rect(w * 0.49, h * 0.0, w * 0.02, h * 0.1, dark, stroke=None)
    body += _poly([(w * 0.51, h * 0.0), (w * 0.6, h * 0.03), (w * 0.51, h * 0.06)], stripe, width=1.5)
    # The counter across the front, and the goods on it.
    body += _rect(w * 0.2, h * 0.66, w * 0.6, h * 0.08, wood, rx=2, width=2)
    if goods:
        for x, kind in ((0.28, "apple"), (0.42, "orange"), (0.58, "corn"), (0.72, "bread")):
            if kind == "apple":
                body += _apple(w * x, h * 0.62, w * 0.03)
            elif kind == "orange":
                body += _orange(w * x, h * 0.62, w * 0.03)
            elif kind == "corn":
                body += _corn(w * x, h * 0.6, h * 0.05, angle=70)
            else:
                body += _loaf(w * x, h * 0.62, w * 0.04)
        body += _rect(w * 0.3, h * 0.76, w * 0.14, h * 0.1, "wicker", rx=2, width=1.5) + _rect(w * 0.56, h * 0.76, w * 0.14, h * 0.1, "wicker",
                                                                                                 rx=2, width=1.5)
        body += _stripes(w * 0.16, h * 0.44, w * 0.68, h * 0.06, 10, first="awning")
    else:
        import screens

        body += screens.padlock(w / 2.0, h * 0.72, w * 0.12, OUTLINE)
    return document(w, h, body)


def map_page(w, h, field="meadow", seed=3, trees=None, shore=0.9):
    """The level map's fourth page: a patchwork of fields (wheat, furrows, meadow) under a wide sky, hedges
    between them, a brook low on the page and orchard trees at the crown centres and radii the page's
    layout checked."""
    ground = {"meadow": "#B8D67E"}.get(field, field)
    body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, fields(ground))
    # The patchwork: soft bands of crop across the page, each its own tone and furrows.
    tones = ("#E8D48A", "#C9DE8E", "#D6C08A", "#A9CF6E")
    for row in range(5):
        y0 = h * (0.12 + row * 0.16)
        for col in range(4):
            x0 = w * (col / 4.0) + (row * 97 + seed * 31) % 120 - 60
            tone = tones[(row + col + seed) % 4]
            body += _rect(x0, y0, w * 0.26, h * 0.15, tone, rx=18, stroke=None, opacity=0.55)
            for k in range(3):
                y = y0 + h * 0.15 * (k + 1) / 4.0
                body += _path("M %.1f %.1f L %.1f %.1f" % (x0 + 16, y, x0 + w * 0.26 - 16, y), stroke="grass_dark", width=2,
                              extra=' stroke-opacity="0.25"')
    body += '<rect width="%d" height="%d" fill="#FFFFFF" fill-opacity="0.2"/>' % (w, h * 0.12)
    y0 = h * shore
    body += ('<path d="M 0 %.1f C %.1f %.1f %.1f %.1f %d %.1f L %d %d L 0 %d Z" fill="#7FB7E6" fill-opacity="0.85"/>' % (
        y0, w * 0.3, y0 - h * 0.06, w * 0.7, y0 + h * 0.06, w, y0, w, h, h))
    for x, y, r in trees or []:
        body += _rect(x - r * 0.15, y + r * 0.6, r * 0.3, r * 0.9, "wood_dark", stroke=None)
        body += _ellipse(x, y, r, r * 0.9, "leaf_dark", stroke=None)
        body += _ellipse(x - r * 0.3, y - r * 0.3, r * 0.35, r * 0.3, "leaf", stroke=None, opacity=0.7)
        for k in range(3):
            a = seed + k * 2.1
            body += _ellipse(x + math.cos(a) * r * 0.55, y + math.sin(a) * r * 0.45, r * 0.1, r * 0.1, "apple", stroke=None)
    return document(w, h, body)
