"""The first restaurant's art: its floor, stations, dishes, tables, upgrades, guests and its page on the level
map. Same conventions as shapes.py (a function of the pixel size returning a whole SVG document; the warm
palette with chocolate outlines), whose helpers it uses.

A station, a table or an upgrade stands on the bottom of its picture: the map places an object by its
feet, so the object's base is drawn at the picture's lower edge.
"""

import math

import shapes
from shapes import colour, document

OUTLINE = "chocolate"
SOUPS = {"soup": "#F4C04E", "pumpkin": "#F08A24", "onion": "#C9923A", "tomato": "#D8402A", "burnt": "#3E3430"}


def _rect(x, y, w, h, fill, rx=0.0, stroke=OUTLINE, width=2.0, opacity=None):
    extra = ' fill-opacity="%.2f"' % opacity if opacity is not None else ""
    stroke_text = ' stroke="%s" stroke-width="%.1f"' % (colour(stroke), width) if stroke else ""
    return '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"%s%s/>' % (x, y, w, h, rx, colour(fill), stroke_text, extra)


def _ellipse(cx, cy, rx, ry, fill, stroke=OUTLINE, width=2.0, opacity=None):
    extra = ' fill-opacity="%.2f"' % opacity if opacity is not None else ""
    stroke_text = ' stroke="%s" stroke-width="%.1f"' % (colour(stroke), width) if stroke else ""
    return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"%s%s/>' % (cx, cy, rx, ry, colour(fill), stroke_text, extra)


def _poly(points, fill, stroke=OUTLINE, width=2.0):
    stroke_text = ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (colour(stroke), width) if stroke else ""
    return '<polygon points="%s" fill="%s"%s/>' % (" ".join("%.1f,%.1f" % p for p in points), colour(fill), stroke_text)


def _path(d, fill="none", stroke=OUTLINE, width=2.0, extra=""):
    stroke_text = ' stroke="%s" stroke-width="%.1f" stroke-linecap="round" stroke-linejoin="round"' % (colour(stroke), width) if stroke else ""
    return '<path d="%s" fill="%s"%s%s/>' % (d, colour(fill) if fill != "none" else "none", stroke_text, extra)


def _steam(cx, top, height, count=3, phase=0.0):
    parts = ""
    for i in range(count):
        x = cx + (i - (count - 1) / 2.0) * height * 0.45
        sway = math.sin(phase * 2 * math.pi + i) * height * 0.12
        parts += _path("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f" % (
            x, top, x - height * 0.25 + sway, top - height * 0.35, x + height * 0.25 + sway, top - height * 0.65, x + sway, top - height),
            stroke="#FFFFFF", width=height * 0.12, extra=' stroke-opacity="0.8"')
    return parts


def _shadow(cx, y, rx):
    return _ellipse(cx, y, rx, rx * 0.18, "#000000", stroke=None, opacity=0.18)


def palette_shapes(lookup, outline):
    """The shape helpers above for a restaurant with its own palette: colour names go through lookup
    (a name it does not know passes on to shapes.colour) and the outline is its own.
    Returns _rect, _ellipse, _poly, _path, _shadow."""
    def pen(stroke):
        return lookup(stroke) if stroke else None

    def rect(x, y, w, h, fill, rx=0.0, stroke=outline, width=2.0, opacity=None):
        return _rect(x, y, w, h, lookup(fill), rx=rx, stroke=pen(stroke), width=width, opacity=opacity)

    def ellipse(cx, cy, rx, ry, fill, stroke=outline, width=2.0, opacity=None):
        return _ellipse(cx, cy, rx, ry, lookup(fill), stroke=pen(stroke), width=width, opacity=opacity)

    def poly(points, fill, stroke=outline, width=2.0):
        return _poly(points, lookup(fill), stroke=pen(stroke), width=width)

    def path(d, fill="none", stroke=outline, width=2.0, extra=""):
        return _path(d, lookup(fill) if fill != "none" else "none", stroke=pen(stroke), width=width, extra=extra)

    return rect, ellipse, poly, path, _shadow


# ---------------------------------------------------------------------------------------------------
# The floor of the map: the kitchen's tiled wall and work counter, its floor, the pass counter and the
# dining room's wooden floor with the regular's little table and the door.
def floor(w, h):
    tile = 48
    defs = ('<pattern id="wall" width="%d" height="%d" patternUnits="userSpaceOnUse"><rect width="%d" height="%d" fill="%s"/>'
            '<rect x="2" y="2" width="%d" height="%d" rx="4" fill="%s"/></pattern>' % (tile, tile, tile, tile, colour("cream_dark"),
                                                                                     tile - 4, tile - 4, colour("cream")))
    defs += ('<pattern id="kitchen" width="%d" height="%d" patternUnits="userSpaceOnUse"><rect width="%d" height="%d" fill="#E9E3D6"/>'
             '<rect width="%d" height="%d" fill="#D9D1C0"/><rect x="%d" y="%d" width="%d" height="%d" fill="#D9D1C0"/></pattern>' % (
                 tile * 2, tile * 2, tile * 2, tile * 2, tile, tile, tile, tile, tile, tile))
    defs += ('<pattern id="planks" width="240" height="40" patternUnits="userSpaceOnUse"><rect width="240" height="40" fill="#C78B55"/>'
             '<rect y="38" width="240" height="2" fill="#9C6638"/><rect x="120" y="0" width="2" height="20" fill="#9C6638"/>'
             '<rect x="40" y="20" width="2" height="20" fill="#9C6638"/><rect x="200" y="20" width="2" height="20" fill="#9C6638"/></pattern>')
    body = '<rect width="%d" height="%d" fill="url(#planks)"/>' % (w, h)
    # The kitchen: its wall down to the work counter, its floor down to the pass.
    body += '<rect width="%d" height="340" fill="url(#wall)"/>' % w
    body += '<rect y="330" width="%d" height="330" fill="url(#kitchen)"/>' % w
    body += _rect(200, 318, 1440, 34, "#B9B6B0", rx=6, width=3) + _rect(200, 348, 1440, 26, "#8E8A84", rx=4, width=3)
    # A window on the wall and a clock between the stations' places.
    body += _rect(1660, 60, 120, 150, "sky", rx=8, width=4) + _path("M 1720 60 L 1720 210 M 1660 135 L 1780 135", width=4)
    body += _ellipse(120, 140, 46, 46, "white", width=4) + _path("M 120 140 L 120 108 M 120 140 L 142 150", width=4)
    body += _wall_shelves()
    body += _storeroom_corner()
    # The dining room starts left of the pass; the pass counter with its wooden top.
    body += '<rect x="0" y="655" width="760" height="%d" fill="url(#planks)"/>' % (h - 655)
    body += _rect(750, 650, 740, 44, "butter_dark", rx=8, width=3) + _rect(750, 690, 740, 36, "#8A5530", rx=4, width=3)
    # A rug under the tables and the regular's little round table by the window seat.
    body += _rect(360, 720, 410, 180, "plum", rx=26, width=3, opacity=0.85) + _rect(378, 738, 374, 144, "tomato", rx=18, stroke=None,
                                                                                         opacity=0.35)
    body += _shadow(345, 812, 34) + _ellipse(345, 780, 32, 20, "cream", width=3) + _rect(340, 780, 10, 30, "chocolate", stroke=None)
    # The door mat and the street door at the right.
    body += _rect(1600, 840, 170, 90, "mint_dark", rx=10, width=3) + _rect(1614, 852, 142, 66, "mint", rx=6, stroke=None)
    body += _rect(1770, 620, 50, 330, "#8A5530", rx=6, width=3)
    return document(w, h, body, defs)


# Two shelves over the right part of the counter, jars and crockery on them, so the wall there is the
# kitchen's too; low enough that a window cut at the top still shows them, left of the tray's price tag.
def _wall_shelves():
    body = ""
    for y in (170, 262):
        body += _rect(1190, y, 270, 14, "#A8703F", rx=3, width=2.5)
        for x in (1214, 1436):
            body += _poly([(x - 8, y + 14), (x + 8, y + 14), (x, y + 32)], "#8A5530", width=2)
    # Upper shelf: plates on edge and cups.
    for i, x in enumerate(range(1218, 1340, 30)):
        body += _ellipse(x, 170 - 26, 14, 26, "white" if i % 2 == 0 else "sky", width=2)
    for x in (1370, 1420):
        body += _rect(x - 16, 142, 32, 28, "tomato", rx=5, width=2) + _path("M %d 150 q 12 6 0 14" % (x + 16), width=2.5)
    # Lower shelf: jars of flour, beans, tomatoes and herbs.
    for x, fill, height in ((1226, "cream", 54), (1286, "butter_dark", 44), (1346, "tomato", 50), (1406, "mint_dark", 40)):
        top = 262 - height
        body += _rect(x - 22, top, 44, height, fill, rx=8, width=2, opacity=0.9)
        body += _rect(x - 24, top - 8, 48, 10, "grey_dark", rx=3, width=2)
        body += _rect(x - 12, top + height * 0.4, 24, height * 0.3, "white", rx=3, width=1.5, opacity=0.8)
    return body


# Sacks and a crate in the corner beyond the counter's end, where the kitchen floor meets the wall.
def _storeroom_corner():
    body = _shadow(1690, 648, 100)
    body += _rect(1664, 560, 96, 84, "#C9A26B", rx=6, width=3) + _path("M 1664 602 L 1760 602 M 1712 560 L 1712 644", width=2.5)
    # One sack on the crate, one on the floor beside it.
    for cx, cy in ((1712, 522), (1630, 610)):
        body += _path("M %d %d q -34 4 -32 46 q 2 30 32 30 q 30 0 32 -30 q 2 -42 -32 -46 z" % (cx, cy - 38), fill=colour("cream"))
        body += _path("M %d %d l -12 -14 M %d %d l 12 -14" % (cx, cy - 38, cx, cy - 38), width=2.5)
        body += _rect(cx - 14, cy - 4, 28, 16, "butter_dark", rx=3, stroke=None, opacity=0.6)
    return body


# ---------------------------------------------------------------------------------------------------
# Stations, 96 x 96, standing on the work counter.
def pot(w, h, soup="soup", steam=True):
    cx = w / 2.0
    body = _rect(w * 0.14, h * 0.86, w * 0.72, h * 0.1, "grey_dark", rx=3)
    body += _rect(w * 0.18, h * 0.38, w * 0.64, h * 0.5, "#C9C6C0", rx=8, width=3)
    body += _rect(w * 0.06, h * 0.46, w * 0.14, h * 0.08, "#C9C6C0", rx=4) + _rect(w * 0.8, h * 0.46, w * 0.14, h * 0.08, "#C9C6C0", rx=4)
    body += _ellipse(cx, h * 0.38, w * 0.32, h * 0.08, SOUPS[soup], width=3)
    body += _rect(w * 0.26, h * 0.58, w * 0.2, h * 0.16, "#FFFFFF", rx=3, stroke=None, opacity=0.35)
    if steam:
        body += _steam(cx, h * 0.3, h * 0.26)
    return document(w, h, body)


CRATES = {
    "bread": ("#E2A85A", "#B0702C"),
    "rye": ("#8C5A34", "#5C3A20"),
    "cheese": ("#F7CF4A", "#C99A18"),
    "tomato": ("#E4472A", "#A32A16"),
}


def crate(w, h, kind="bread"):
    """A wooden crate, its goods heaped on top."""
    fill, dark = CRATES[kind]
    body = _shadow(w / 2.0, h * 0.95, w * 0.42)
    heaps = [(0.3, 0.44), (0.5, 0.4), (0.7, 0.44), (0.4, 0.34), (0.6, 0.34)]
    for x, y in heaps:
        if kind == "cheese":
            body += _poly([(w * (x - 0.13), h * (y + 0.08)), (w * (x + 0.13), h * (y + 0.08)), (w * (x + 0.1), h * (y - 0.07))], fill)
            body += _ellipse(w * (x + 0.02), h * (y + 0.03), w * 0.025, h * 0.02, dark, stroke=None)
        elif kind == "tomato":
            body += _ellipse(w * x, h * y, w * 0.11, h * 0.09, fill) + _path("M %.1f %.1f l 3 -4 l 3 4" % (w * x - 3, h * y - h * 0.08),
                                                                            stroke="mint_dark", width=2.5)
        else:
            body += _ellipse(w * x, h * y, w * 0.13, h * 0.08, fill) + _path("M %.1f %.1f l 6 -4 M %.1f %.1f l 6 -4" % (
                w * x - 8, h * y, w * x, h * y + 2), stroke=dark, width=2)
    body += _rect(w * 0.1, h * 0.45, w * 0.8, h * 0.48, "#C68A4E", rx=4, width=3)
    for i in range(3):
        body += _rect(w * 0.1, h * (0.5 + i * 0.14), w * 0.8, h * 0.04, "#9C6638", stroke=None)
    return document(w, h, body)


def stove(w, h, on=False, level=0):
    """The stove station; level draws it as its upgrade makes it (0 the old stove as it stands, 1 the good
    stove with a steel rail and a fourth knob, 2 the chef's stove in brass). The body keeps its colour, so
    every grade reads as this stove."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    body += _rect(w * 0.08, h * 0.42, w * 0.84, h * 0.52, "#5E5A56", rx=6, width=3)
    body += _rect(w * 0.16, h * 0.62, w * 0.68, h * 0.22, "#3E3A36", rx=4, width=2)
    knobs = (0.28, 0.5, 0.72) if level == 0 else (0.22, 0.41, 0.59, 0.78)
    for x in knobs:
        body += _ellipse(w * x, h * 0.52, w * 0.035, h * 0.03, ["grey", "#D9DDE2", "tomato"][level], width=1.5)
    if level >= 1:
        # The oven door's handle and window: steel on the good stove, brass on the chef's.
        trim = "#C9CDD2" if level == 1 else "gold"
        body += _rect(w * 0.2, h * 0.58, w * 0.6, h * 0.035, trim, rx=2, width=1.5)
        body += _rect(w * 0.3, h * 0.66, w * 0.4, h * 0.12, "#F28C28", rx=3, stroke=None, opacity=0.35)
        body += _rect(w * 0.06, h * 0.88, w * 0.88, h * 0.06, trim, rx=3, width=2)
    if level == 2:
        body += _ellipse(w * 0.86, h * 0.72, w * 0.05, h * 0.05, "gold", stroke="gold_dark", width=1.5)
    body += _ellipse(w * 0.5, h * 0.42, w * 0.36, h * 0.07, "#2E2A28", width=2)
    if on:
        for i in range(5):
            x = w * (0.3 + i * 0.1)
            body += _path("M %.1f %.1f q -4 -10 0 -16 q 4 6 0 16 z" % (x, h * 0.44), fill="#F28C28", stroke="#E4472A", width=1.5)
    body += _rect(w * 0.2, h * 0.3, w * 0.6, h * 0.1, "#7A7268", rx=4, width=2.5) + _rect(w * 0.78, h * 0.32, w * 0.18, h * 0.04, "#7A7268", rx=2)
    return document(w, h, body)


def oven(w, h):
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    body += _path("M %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.08, h * 0.94, w * 0.08, h * 0.4, w * 0.5, h * 0.02, w * 0.92, h * 0.4),
                  fill="#B8573A") + _rect(w * 0.08, h * 0.4, w * 0.84, h * 0.54, "#B8573A", width=3)
    for row in range(3):
        y = h * (0.46 + row * 0.16)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.1, y, w * 0.9, y), stroke="#8E3C24", width=2)
    body += _path("M %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.26, h * 0.9, w * 0.26, h * 0.6, w * 0.5, h * 0.4, w * 0.74, h * 0.6),
                  fill="#3E2A20", width=3) + _rect(w * 0.26, h * 0.6, w * 0.48, h * 0.3, "#3E2A20", stroke=None)
    body += _ellipse(w * 0.5, h * 0.76, w * 0.16, h * 0.08, "#F28C28", stroke=None, opacity=0.9)
    body += _rect(w * 0.66, h * 0.1, w * 0.12, h * 0.2, "#8E3C24", width=2)
    return document(w, h, body)


def _croissant(cx, cy, s):
    parts = ""
    for i, (dx, r) in enumerate(((-0.62, 0.2), (-0.32, 0.3), (0.0, 0.36), (0.32, 0.3), (0.62, 0.2))):
        parts += _ellipse(cx + dx * s, cy + abs(dx) * s * 0.35, r * s, r * s * 0.8, "#E8A848", width=max(1.0, s * 0.06))
    return parts


def pastry_shelf(w, h, empty=False):
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    body += _rect(w * 0.08, h * 0.3, w * 0.84, h * 0.64, "#C68A4E", rx=6, width=3)
    body += _rect(w * 0.14, h * 0.36, w * 0.72, h * 0.24, "#DDEFF6", rx=3, width=2) + _rect(w * 0.14, h * 0.64, w * 0.72, h * 0.24, "#DDEFF6", rx=3,
                                                                                           width=2)
    if not empty:
        for x, y in ((0.32, 0.5), (0.66, 0.5), (0.32, 0.78), (0.66, 0.78)):
            body += _croissant(w * x, h * y, w * 0.13)
    body += _rect(w * 0.14, h * 0.36, w * 0.2, h * 0.52, "#FFFFFF", stroke=None, opacity=0.25)
    return document(w, h, body)


def coffee_machine(w, h, state="idle", frame=0):
    """The espresso machine: idle, brewing (frames 0-3 fill the cup), ready, or cold (the cup gone blue)."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _rect(w * 0.14, h * 0.22, w * 0.72, h * 0.72, "#B23A1C" if state != "cold" else "#7A7268", rx=8, width=3)
    body += _rect(w * 0.2, h * 0.28, w * 0.6, h * 0.14, "#E9E3D6", rx=4, width=2)
    body += _ellipse(w * 0.34, h * 0.35, w * 0.04, h * 0.035, "mint" if state in ("brewing", "ready") else "grey", width=1.5)
    body += _rect(w * 0.38, h * 0.44, w * 0.24, h * 0.08, "#3E3A36", rx=2, width=2)
    body += _rect(w * 0.24, h * 0.84, w * 0.52, h * 0.06, "#5E5A56", rx=2, width=2)
    cup = "white" if state != "cold" else "#BFD9F0"
    body += _rect(w * 0.38, h * 0.66, w * 0.24, h * 0.18, cup, rx=4, width=2) + _path("M %.1f %.1f q 8 0 0 10" % (w * 0.62, h * 0.7), width=2.5)
    if state == "brewing":
        level = (frame + 1) / 4.0
        body += _rect(w * 0.485, h * 0.52, w * 0.03, h * 0.14, "#6B3B1F", stroke=None)
        body += _rect(w * 0.4, h * (0.82 - 0.14 * level), w * 0.2, h * 0.14 * level, "#6B3B1F", stroke=None)
    elif state == "ready":
        body += _rect(w * 0.4, h * 0.68, w * 0.2, h * 0.14, "#6B3B1F", stroke=None) + _steam(w * 0.5, h * 0.62, h * 0.18, count=2)
    elif state == "cold":
        body += _rect(w * 0.4, h * 0.68, w * 0.2, h * 0.14, "#7E98B0", stroke=None)
        body += _path("M %.1f %.1f l 0 -14 M %.1f %.1f l 10 6 M %.1f %.1f l -10 6" % (w * 0.5, h * 0.6, w * 0.5, h * 0.54, w * 0.5, h * 0.54),
                      stroke="sky", width=2.5)
    return document(w, h, body)


def register(w, h):
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _poly([(w * 0.1, h * 0.94), (w * 0.9, h * 0.94), (w * 0.82, h * 0.5), (w * 0.18, h * 0.5)], "mint_dark", width=3)
    for row in range(2):
        for col in range(4):
            body += _rect(w * (0.24 + col * 0.14), h * (0.62 + row * 0.12), w * 0.1, h * 0.08, "cream", rx=2, width=1.5)
    body += _rect(w * 0.26, h * 0.22, w * 0.48, h * 0.22, "#2E3A33", rx=4, width=3) + _rect(w * 0.32, h * 0.27, w * 0.36, h * 0.12, "#7BE0A8",
                                                                                           rx=2, stroke=None)
    body += shapes.text(w * 0.5, h * 0.37, "$", h * 0.12, fill="#2E3A33")
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Dishes and ingredients, 64 x 64.
def bowl(w, h, soup="soup"):
    cx = w / 2.0
    body = _ellipse(cx, h * 0.82, w * 0.36, h * 0.07, "#000000", stroke=None, opacity=0.15)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.08, h * 0.45, cx, h * 1.05, w * 0.92, h * 0.45), fill="white", width=2.5)
    body += _ellipse(cx, h * 0.45, w * 0.42, h * 0.12, SOUPS[soup], width=2.5)
    if soup == "burnt":
        body += _steam(cx, h * 0.32, h * 0.3)
    elif soup == "pumpkin":
        body += _ellipse(cx + w * 0.1, h * 0.44, w * 0.06, h * 0.03, "mint_dark", stroke=None)
    elif soup == "onion":
        body += _ellipse(cx - w * 0.08, h * 0.45, w * 0.14, h * 0.05, "#E9C48A", width=1.5)
    else:
        body += _ellipse(cx - w * 0.1, h * 0.44, w * 0.05, h * 0.025, "#FFFFFF", stroke=None, opacity=0.7)
    return document(w, h, body)


def loaf(w, h, kind="bread"):
    fill, dark = CRATES[kind]
    body = _ellipse(w / 2.0, h * 0.82, w * 0.4, h * 0.06, "#000000", stroke=None, opacity=0.15)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Z" % (w * 0.08, h * 0.74, w * 0.5, h * 0.05, w * 0.92, h * 0.74, w * 0.08, h * 0.74),
                  fill=fill, width=2.5)
    for i in range(3):
        x = w * (0.32 + i * 0.18)
        body += _path("M %.1f %.1f l %.1f %.1f" % (x, h * 0.5, w * 0.08, -h * 0.1), stroke=dark, width=2.5)
    return document(w, h, body)


def cheese(w, h):
    body = _ellipse(w / 2.0, h * 0.84, w * 0.4, h * 0.06, "#000000", stroke=None, opacity=0.15)
    body += _poly([(w * 0.1, h * 0.8), (w * 0.9, h * 0.8), (w * 0.9, h * 0.5), (w * 0.3, h * 0.22)], "#F7CF4A", width=2.5)
    body += _poly([(w * 0.9, h * 0.5), (w * 0.3, h * 0.22), (w * 0.1, h * 0.8)], "#FBE08A", stroke=None)
    for x, y, r in ((0.4, 0.62, 0.06), (0.66, 0.66, 0.05), (0.56, 0.5, 0.04)):
        body += _ellipse(w * x, h * y, w * r, h * r, "#C99A18", stroke=None)
    return document(w, h, body)


def tomato(w, h):
    body = _ellipse(w / 2.0, h * 0.86, w * 0.34, h * 0.05, "#000000", stroke=None, opacity=0.15)
    body += _ellipse(w / 2.0, h * 0.56, w * 0.36, h * 0.3, "#E4472A", width=2.5)
    body += _ellipse(w * 0.38, h * 0.48, w * 0.08, h * 0.06, "#FFFFFF", stroke=None, opacity=0.45)
    body += _poly([(w * 0.5, h * 0.2), (w * 0.38, h * 0.3), (w * 0.5, h * 0.28), (w * 0.62, h * 0.3)], "mint_dark", width=1.5)
    return document(w, h, body)


def croissant(w, h):
    body = _ellipse(w / 2.0, h * 0.8, w * 0.4, h * 0.06, "#000000", stroke=None, opacity=0.15)
    body += _croissant(w / 2.0, h * 0.55, w * 0.45)
    return document(w, h, body)


def coffee(w, h):
    body = _ellipse(w / 2.0, h * 0.86, w * 0.4, h * 0.06, "#000000", stroke=None, opacity=0.15)
    body += _ellipse(w / 2.0, h * 0.82, w * 0.4, h * 0.08, "white", width=2)
    body += _path("M %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Z" % (
        w * 0.22, h * 0.4, w * 0.26, h * 0.76, w * 0.5, h * 0.86, w * 0.74, h * 0.76, w * 0.78, h * 0.4), fill="white", width=2.5)
    body += _ellipse(w / 2.0, h * 0.4, w * 0.28, h * 0.07, "#6B3B1F", width=2)
    body += _path("M %.1f %.1f q 14 2 2 18" % (w * 0.78, h * 0.46), width=3)
    body += _steam(w / 2.0, h * 0.3, h * 0.22, count=2)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Tables of the dining room: a cloth-covered top seen from above, the seats around it.
def table(w, h, seats=2):
    body = _ellipse(w / 2.0, h * 0.9, w * 0.44, h * 0.08, "#000000", stroke=None, opacity=0.18)
    body += _rect(w * 0.06, h * 0.18, w * 0.88, h * 0.66, "#8A5530", rx=h * 0.2, width=3)
    body += _rect(w * 0.1, h * 0.12, w * 0.8, h * 0.6, "white", rx=h * 0.18, width=2.5)
    body += _rect(w * 0.14, h * 0.16, w * 0.72, h * 0.52, "tomato", rx=h * 0.14, stroke=None, opacity=0.18)
    for i in range(seats):
        x = w * (0.25 + 0.5 * (i % 2)) if seats > 1 else w * 0.5
        y = h * (0.42 if seats <= 2 else (0.3 + 0.26 * (i // 2)))
        body += _ellipse(x, y, w * 0.07, h * 0.09, "cream", width=1.5) + _ellipse(x, y, w * 0.035, h * 0.045, "butter", stroke=None)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Upgrades: the stove (drawn by stove above) with its hood, the tray, the flowers and the tip jar, each in its levels.
def hood(w, h, level=0):
    fill = ["#A9A49C", "#C9CDD2", "#D98C4A"][level]
    dark = ["#7A7268", "#8D959E", "#A35A24"][level]
    body = _rect(w * 0.4, 0, w * 0.2, h * 0.3, dark, width=2.5)
    body += _poly([(w * 0.3, h * 0.3), (w * 0.7, h * 0.3), (w * 0.96, h * 0.86), (w * 0.04, h * 0.86)], fill, width=3)
    body += _rect(w * 0.02, h * 0.84, w * 0.96, h * 0.14, dark, rx=4, width=3)
    for i in range(1 + level * 2):
        x = w * (0.5 + (i - level) * 0.12)
        body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.42, x, h * 0.74), stroke=dark, width=3)
    if level == 2:
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.36, h * 0.36, w * 0.2, h * 0.78), stroke="#FFFFFF", width=5,
                      extra=' stroke-opacity="0.5"')
        body += _ellipse(w * 0.82, h * 0.91, w * 0.04, h * 0.03, "butter", width=1.5)
    return document(w, h, body)


def tray(w, h, level=0):
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    if level == 2:
        body += _rect(w * 0.12, h * 0.38, w * 0.76, h * 0.08, "grey", rx=3, width=2.5) + _rect(w * 0.12, h * 0.66, w * 0.76, h * 0.08, "grey",
                                                                                             rx=3, width=2.5)
        body += _rect(w * 0.14, h * 0.4, w * 0.05, h * 0.46, "grey_dark", width=2) + _rect(w * 0.81, h * 0.4, w * 0.05, h * 0.46, "grey_dark",
                                                                                        width=2)
        body += _ellipse(w * 0.2, h * 0.9, w * 0.07, h * 0.06, "#3E3A36", width=2) + _ellipse(w * 0.8, h * 0.9, w * 0.07, h * 0.06, "#3E3A36",
                                                                                           width=2)
        body += _rect(w * 0.86, h * 0.24, w * 0.05, h * 0.2, "grey_dark", width=2)
        top = h * 0.36
    else:
        body += _rect(w * 0.3, h * 0.56, w * 0.4, h * 0.38, "#C68A4E", rx=4, width=3)
        top = h * 0.54
    rx = w * (0.3 + 0.08 * level)
    body += _ellipse(w / 2.0, top, rx, h * 0.08, "#D9D1C0", width=3) + _ellipse(w / 2.0, top - 2, rx * 0.8, h * 0.05, "#F2EEE6", stroke=None)
    if level >= 1:
        body += _rect(w / 2.0 - rx - 6, top - 6, 10, 10, "#D9D1C0", rx=3, width=2) + _rect(w / 2.0 + rx - 4, top - 6, 10, 10, "#D9D1C0", rx=3,
                                                                                         width=2)
    return document(w, h, body)


def flowers(w, h, level=1):
    body = _shadow(w / 2.0, h * 0.96, w * 0.36)
    vase_w = w * (0.3 + 0.1 * level)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
        w / 2.0 - vase_w / 2, h * 0.6, w / 2.0 - vase_w * 0.8, h * 0.8, w / 2.0 - vase_w / 3, h * 0.95, w / 2.0 + vase_w / 3, h * 0.95,
        w / 2.0 + vase_w * 0.8, h * 0.8, w / 2.0 + vase_w / 2, h * 0.6), fill="sky", width=2.5)
    blooms = [(0.5, 0.3, "tomato"), (0.3, 0.4, "butter"), (0.7, 0.4, "plum")]
    if level == 2:
        blooms += [(0.2, 0.22, "tomato"), (0.8, 0.24, "butter"), (0.42, 0.14, "plum"), (0.62, 0.16, "white")]
    for x, y, fill in blooms:
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * x, h * y, w * 0.5, h * 0.62), stroke="mint_dark", width=2.5)
    for x, y, fill in blooms:
        for a in range(0, 360, 72):
            body += _ellipse(w * x + math.cos(math.radians(a)) * w * 0.06, h * y + math.sin(math.radians(a)) * w * 0.06, w * 0.05, w * 0.05,
                             fill, width=1.2)
        body += _ellipse(w * x, h * y, w * 0.035, w * 0.035, "gold", stroke=None)
    return document(w, h, body)


def tip_jar(w, h, level=1):
    body = _shadow(w / 2.0, h * 0.96, w * 0.4)
    body += _rect(w * 0.16, h * 0.3, w * 0.68, h * 0.64, "#DDEFF6", rx=w * 0.14, width=2.5, opacity=0.85)
    coins = 3 if level == 1 else 9
    for i in range(coins):
        x = w * (0.32 + 0.18 * (i % 3))
        y = h * (0.84 - 0.1 * (i // 3))
        body += _ellipse(x, y, w * 0.1, h * 0.04, "gold", stroke="gold_dark", width=1.5)
    body += _rect(w * 0.22, h * 0.22, w * 0.56, h * 0.1, "grey", rx=3, width=2)
    body += _rect(w * 0.2, h * 0.4, w * 0.12, h * 0.4, "#FFFFFF", stroke=None, opacity=0.5)
    if level == 2:
        body += _rect(w * 0.08, h * 0.5, w * 0.3, h * 0.14, "butter", rx=3, width=1.5) + shapes.text(w * 0.23, h * 0.61, "TIPS", h * 0.08)
    return document(w, h, body)


# Each upgrade is pictured as the object it improves; the stove's hood marks the stove's grade on the map.
UPGRADE_PICTURES = {"stove": lambda w, h, level: stove(w, h, level=level), "stove_hood": hood, "tray": tray, "flowers": flowers,
                    "tip_jar": tip_jar}


def upgrade(w, h, which="stove", level=0):
    return UPGRADE_PICTURES[which](w, h, level=level)


def ghost(w, h, which="stove", level=1, picture=None):
    """The shop's preview of an upgrade level: its picture in white (the shop tints it), with a dashed
    frame around it. picture draws the upgrade (this restaurant's upgrade by default)."""
    inner = (picture or upgrade)(w, h, which=which, level=level)
    body = inner[inner.index("</defs>") + len("</defs>"):inner.rindex("</svg>")]
    defs = ('<filter id="white"><feColorMatrix type="matrix" values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0 0 0 0.6 0"/></filter>')
    frame = _rect(3, 3, w - 6, h - 6, "white", rx=14, stroke="white", width=3, opacity=0.12)
    frame = frame.replace("/>", ' stroke-dasharray="10 6"/>')
    return document(w, h, frame + '<g filter="url(#white)">%s</g>' % body, defs)


def upgrade_pictures(pictures, default):
    """A restaurant's upgrade(w, h, which, level) drawing its own upgradables (pictures: name → drawing)
    and ghost(w, h, which, level), the shop's preview of a level of one (as ghost above)."""
    def restaurant_upgrade(w, h, which=default, level=0):
        return pictures[which](w, h, level=level)

    def restaurant_ghost(w, h, which=default, level=1):
        return ghost(w, h, which=which, level=level, picture=restaurant_upgrade)

    return restaurant_upgrade, restaurant_ghost


# ---------------------------------------------------------------------------------------------------
# Guests: the figure of shapes.py with a few things of their own.
PEOPLE = {
    "hurried": {"body": "plum", "extra": "tie"},
    "elder": {"body": "mint", "extra": "grey_hair"},
    "kid": {"body": "butter", "extra": "cap"},
    "regular": {"body": "tomato", "extra": "beret"},
    # The bonus days' visitors: the food critic in a dark suit with round glasses and a bow tie, the
    # harbour master in a navy coat with brass buttons, a peaked cap and a white beard.
    "critic": {"body": "grey_dark", "extra": "glasses"},
    "harbour_master": {"body": "#34506E", "extra": "captain"},
    # The trattoria's nonna: a black dress, a flowered headscarf knotted under the chin, a string of pearls.
    "nonna": {"body": "#3A3036", "extra": "headscarf"},
    # The market's farmer, in from the fields: blue dungarees over a red check shirt, a wide straw hat.
    "farmer": {"body": "#3E5F8A", "extra": "straw_hat"},
}


def person(w, h, kind="hurried", phase=0.0, arms="down"):
    whole = shapes.figure(w, h, body=PEOPLE[kind]["body"], phase=phase, arms=arms)
    body = whole[whole.index("</defs>") + len("</defs>"):whole.rindex("</svg>")]
    bob = math.sin(phase * 2 * math.pi) * h * 0.03
    cx = w / 2.0
    top = h * 0.12 + bob
    head_r = w * 0.16
    extra = PEOPLE[kind]["extra"]
    if extra == "tie":
        body += _poly([(cx - 3, top + head_r * 2.15), (cx + 3, top + head_r * 2.15), (cx + 4, top + head_r * 2.15 + h * 0.2),
                       (cx, top + head_r * 2.15 + h * 0.24), (cx - 4, top + head_r * 2.15 + h * 0.2)], "#2E2A28", width=1)
    elif extra == "grey_hair":
        body += _path("M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f" % (cx - head_r, top + head_r, head_r, head_r, cx + head_r, top + head_r),
                      fill="#E6E6E6", width=1.5)
        body += _ellipse(cx, top - head_r * 0.05, head_r * 0.45, head_r * 0.35, "#E6E6E6", width=1.5)
    elif extra == "cap":
        body += _path("M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f Z" % (cx - head_r, top + head_r * 0.7, head_r, head_r * 0.9, cx + head_r,
                                                                   top + head_r * 0.7), fill="sky", width=1.5)
        body += _rect(cx, top + head_r * 0.55, head_r * 1.3, head_r * 0.3, "sky", rx=2, width=1.5)
    elif extra == "beret":
        body += _ellipse(cx + head_r * 0.2, top + head_r * 0.2, head_r * 1.1, head_r * 0.45, "#2E2A28", width=1.5)
        body += _path("M %.1f %.1f L %.1f %.1f" % (cx - w * 0.22, top + head_r * 2.3, cx + w * 0.22, top + head_r * 2.3), stroke="butter", width=5)
    elif extra == "glasses":
        # A black bowler hat, round glasses over the eyes and a red bow tie at the collar.
        body += _path("M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f Z" % (cx - head_r * 0.8, top + head_r * 0.35, head_r * 0.8, head_r * 0.85,
                                                                   cx + head_r * 0.8, top + head_r * 0.35), fill="#2E2A28", width=1.5)
        body += _ellipse(cx, top + head_r * 0.35, head_r * 1.3, head_r * 0.2, "#2E2A28", width=1.5)
        for side in (-1, 1):
            body += _ellipse(cx + side * head_r * 0.45, top + head_r * 1.1, head_r * 0.36, head_r * 0.36, "#FFFFFF", width=1.5, opacity=0.6)
        body += _path("M %.1f %.1f L %.1f %.1f" % (cx - head_r * 0.1, top + head_r * 1.1, cx + head_r * 0.1, top + head_r * 1.1), width=1.5)
        knot = top + head_r * 2.25
        body += _poly([(cx, knot), (cx - 7, knot - 4), (cx - 7, knot + 4)], "tomato", width=1.2)
        body += _poly([(cx, knot), (cx + 7, knot - 4), (cx + 7, knot + 4)], "tomato", width=1.2)
        body += _ellipse(cx, knot, 2, 2, "tomato_dark", width=1)
    elif extra == "captain":
        # A full white beard below the moustache, brass buttons down the coat and a white cap with a black peak.
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
            cx - head_r * 0.98, top + head_r * 1.05, cx - head_r * 0.9, top + head_r * 2.3, cx, top + head_r * 2.45, cx + head_r * 0.9,
            top + head_r * 2.3, cx + head_r * 0.98, top + head_r * 1.05, cx, top + head_r * 1.35, cx - head_r * 0.98, top + head_r * 1.05),
            fill="#E6E6E6", width=1.5)
        body += _ellipse(cx, top + head_r * 1.4, head_r * 0.5, head_r * 0.16, "#D0D0CC", width=1.2)
        for step in range(3):
            body += _ellipse(cx, top + head_r * 2.7 + step * h * 0.1, 2.2, 2.2, "gold", stroke="gold_dark", width=1)
        body += _rect(cx - head_r * 1.05, top - head_r * 0.35, head_r * 2.1, head_r * 0.75, "#FFFFFF", rx=3, width=1.5)
        body += _rect(cx - head_r * 0.85, top + head_r * 0.35, head_r * 1.7, head_r * 0.3, "#2E2A28", rx=2, width=1)
        body += _ellipse(cx, top + head_r * 0.05, 2.6, 2.6, "gold", stroke="gold_dark", width=1)
    elif extra == "headscarf":
        body += _path("M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (
            cx - head_r * 1.1, top + head_r * 1.2, head_r * 1.1, head_r * 1.15, cx + head_r * 1.1, top + head_r * 1.2, cx + head_r * 0.9,
            top + head_r * 1.9, cx - head_r * 0.9, top + head_r * 1.9), fill="#B5533A", width=1.5)
        body += _ellipse(cx, top + head_r * 1.3, head_r * 0.78, head_r * 0.72, "#F2C9A0", width=1.2)
        for side in (-1, 1):
            body += _ellipse(cx + side * head_r * 0.3, top + head_r * 1.2, 1.6, 1.6, "#2E2A28", stroke=None)
        body += _poly([(cx, top + head_r * 2.0), (cx - 6, top + head_r * 2.35), (cx + 6, top + head_r * 2.35)], "#B5533A", width=1.2)
        for dx, dy in ((-0.6, 0.3), (0.0, 0.05), (0.6, 0.3)):
            body += _ellipse(cx + dx * head_r, top + head_r * dy + head_r * 0.2, 2.2, 2.2, "#F6D64A", width=0.8)
        for step in range(5):
            body += _ellipse(cx - head_r * 0.6 + step * head_r * 0.3, top + head_r * 2.55 + abs(step - 2) * -1.5, 1.8, 1.8, "#FFFFFF", width=0.6)
    elif extra == "straw_hat":
        # The shirt's red collar and the dungarees' two straps, then the hat's wide brim and low crown.
        collar = top + head_r * 2.2
        body += _poly([(cx - 7, collar), (cx, collar + 6), (cx + 7, collar)], "#B8433A", width=1.2)
        for side in (-1, 1):
            body += _path("M %.1f %.1f L %.1f %.1f" % (cx + side * w * 0.12, collar + 2, cx + side * w * 0.1, collar + h * 0.16),
                          stroke="#2C4566", width=3)
        body += _ellipse(cx, top + head_r * 0.45, head_r * 1.75, head_r * 0.38, "#E8C96A", stroke="#9C7A2E", width=1.5)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (cx - head_r * 0.8, top + head_r * 0.4, cx, top - head_r * 0.9,
                                                             cx + head_r * 0.8, top + head_r * 0.4), fill="#E8C96A", stroke="#9C7A2E", width=1.5)
        body += _path("M %.1f %.1f L %.1f %.1f" % (cx - head_r * 0.72, top + head_r * 0.18, cx + head_r * 0.72, top + head_r * 0.18),
                      stroke="#B8433A", width=2.5)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# The restaurant's page on the level map: trails between the level buttons.
def trail(w, h, curve=(((0, 0), (0.3, 0.4), (0.6, 0.7), (1, 1)),), fill="butter", stroke="chocolate", dashed=False):
    """A trail along cubic bends (start, two controls, end) given as fractions of the box."""
    d = "M %.1f %.1f" % (curve[0][0][0] * w, curve[0][0][1] * h)
    for _, c1, c2, end in curve:
        d += " C %.1f %.1f %.1f %.1f %.1f %.1f" % (c1[0] * w, c1[1] * h, c2[0] * w, c2[1] * h, end[0] * w, end[1] * h)
    width = 14.0
    body = '<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (d, colour(stroke), width + 5)
    dash = ' stroke-dasharray="%.1f %.1f"' % (width * 0.9, width * 0.8) if dashed else ""
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"%s/>' % (d, colour(fill), width, dash)
    return document(w, h, body)
