"""The second restaurant's art, Marisel's fish house: its floor, stations, dishes, tables, upgrades and its
restaurant on the level map. The pack's flat, outlined style (kitchen.py's helpers) in a harbour palette:
whitewashed boards, sea blue and teal, sand and a deep sea-blue outline in place of chocolate.

A station, a table or an upgrade stands on the bottom of its picture, as in kitchen.py.
"""

import math

import kitchen
import shapes
from shapes import document

OUTLINE = "#2E4A5C"
SEA = {
    "sea": "#3E8FB0", "sea_dark": "#2B6A86", "foam": "#DDF1F4", "teal": "#4FB3A6", "teal_dark": "#2F7F76",
    "sand": "#F2DDB0", "sand_dark": "#D2B57A", "board": "#E8E2D4", "board_dark": "#B9B09C", "coral": "#F07C5A",
    "coral_dark": "#C0533A", "lemon": "#F6D64A", "steel": "#B9C4CC", "steel_dark": "#7D8C97", "navy": "#2E4A5C",
}


def sea(name):
    return SEA.get(name, name)


_rect, _ellipse, _poly, _path, _shadow = kitchen.palette_shapes(sea, OUTLINE)


def _fish(cx, cy, s, fill="sea", belly="foam", eye=True):
    """A fish seen from the side, facing left, s its half length."""
    body = _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
        cx - s, cy, cx - s * 0.2, cy - s * 0.75, cx + s * 0.6, cy, cx - s * 0.2, cy + s * 0.75, cx - s, cy), fill=fill, width=max(1.2, s * 0.08))
    body += _poly([(cx + s * 0.5, cy), (cx + s, cy - s * 0.45), (cx + s, cy + s * 0.45)], fill, width=max(1.2, s * 0.08))
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx - s * 0.8, cy + s * 0.12, cx - s * 0.2, cy + s * 0.45, cx + s * 0.4, cy + s * 0.08),
                  stroke=belly, width=max(1.0, s * 0.12))
    if eye:
        body += _ellipse(cx - s * 0.6, cy - s * 0.12, s * 0.09, s * 0.09, "white", width=1) + _ellipse(cx - s * 0.6, cy - s * 0.12, s * 0.04,
                                                                                                    s * 0.04, OUTLINE, stroke=None)
    return body


# ---------------------------------------------------------------------------------------------------
# The floor: the kitchen's blue-and-white tiles and its back counter, the bar on the right, the pass
# counter, the dining room's whitewashed boards with a net on the wall, a porthole and the harbour door.
def floor(w, h):
    tile = 56
    defs = ('<pattern id="tiles" width="%d" height="%d" patternUnits="userSpaceOnUse"><rect width="%d" height="%d" fill="%s"/>'
            '<rect x="2" y="2" width="%d" height="%d" rx="4" fill="%s"/><circle cx="%d" cy="%d" r="5" fill="%s"/></pattern>' % (
                tile, tile, tile, tile, "#9FCFDC", tile - 4, tile - 4, sea("foam"), tile // 2, tile // 2, "#B9DCE2"))
    tile = 40
    defs += ('<pattern id="checks" width="%d" height="%d" patternUnits="userSpaceOnUse"><rect width="%d" height="%d" fill="%s"/>'
             '<rect width="%d" height="%d" fill="%s"/><rect x="%d" y="%d" width="%d" height="%d" fill="%s"/></pattern>' % (
                 tile * 2, tile * 2, tile * 2, tile * 2, sea("foam"), tile, tile, "#C9E4E8", tile, tile, tile, tile, "#C9E4E8"))
    defs += ('<pattern id="boards" width="200" height="36" patternUnits="userSpaceOnUse"><rect width="200" height="36" fill="%s"/>'
             '<rect y="34" width="200" height="2" fill="%s"/><rect x="100" width="2" height="18" fill="%s"/>'
             '<rect x="30" y="18" width="2" height="18" fill="%s"/></pattern>' % (sea("board"), sea("board_dark"), sea("board_dark"),
                                                                                sea("board_dark")))
    body = '<rect width="%d" height="%d" fill="url(#boards)"/>' % (w, h)
    body += '<rect width="%d" height="320" fill="url(#tiles)"/>' % w
    body += '<rect y="310" width="%d" height="370" fill="url(#checks)"/>' % w
    # The hot counter and the drinks counter along the back wall, a gap between them.
    for x0, x1 in ((190, 1110), (1190, 1590)):
        body += _rect(x0, 300, x1 - x0, 32, "steel", rx=6, width=3) + _rect(x0, 328, x1 - x0, 26, "steel_dark", rx=4, width=3)
    # A porthole with the sea in it, a life ring and a row of hanging ladles.
    body += _ellipse(1700, 150, 70, 70, "steel", width=5) + _ellipse(1700, 150, 54, 54, "sea", width=3)
    body += _path("M 1650 165 q 25 -18 50 0 t 50 0", stroke="foam", width=5)
    body += _ellipse(100, 150, 52, 52, "coral", width=4) + _ellipse(100, 150, 28, 28, "foam", width=3)
    for angle in (45, 135, 225, 315):
        x, y = 100 + 40 * math.cos(math.radians(angle)), 150 + 40 * math.sin(math.radians(angle))
        body += _ellipse(x, y, 7, 7, "white", width=1.5)
    # The pass counter and the bar: where guests are served, each with a wooden top.
    body += _rect(540, 650, 580, 42, "sand", rx=8, width=3) + _rect(540, 688, 580, 34, "#8A6A48", rx=4, width=3)
    body += _rect(1210, 650, 380, 42, "teal", rx=8, width=3) + _rect(1210, 688, 380, 34, "teal_dark", rx=4, width=3)
    for x in range(1240, 1590, 60):
        body += _rect(x, 692, 8, 26, "foam", stroke=None, opacity=0.5)
    # The dining room: a net with floats on the wall, a rope along the floor, the harbour door.
    body += '<rect x="0" y="680" width="530" height="%d" fill="url(#boards)"/>' % (h - 680)
    net = ""
    for i in range(9):
        net += "M %d 690 L %d 760 " % (20 + i * 50, 45 + i * 50)
        net += "M %d 690 L %d 760 " % (70 + i * 50, 45 + i * 50)
    body += _path(net, stroke="sand_dark", width=2)
    for x in (60, 210, 360):
        body += _ellipse(x, 700, 12, 12, "coral", width=2)
    body += _rect(1600, 840, 170, 90, "teal_dark", rx=10, width=3) + _rect(1614, 852, 142, 66, "teal", rx=6, stroke=None)
    body += _rect(1770, 620, 50, 330, "sea_dark", rx=6, width=3)
    body += _dining_floor()
    body += _bar_shelf() + _catch_corner()
    return document(w, h, body, defs)


# What lies on the dining room's boards, which a 4:3 window shows down to the bar: a striped rag rug under
# the tables, a compass rose inlaid before the pass, a coil of rope and a lobster pot by the bar.
def _dining_floor():
    body = _rect(40, 742, 480, 250, "teal_dark", rx=28, width=3, opacity=0.9)
    for i, fill in enumerate(("sand", "coral", "foam", "sea", "sand", "coral", "foam")):
        body += _rect(62, 764 + i * 30, 436, 18, fill, rx=9, stroke=None, opacity=0.75)
    cx, cy = 850, 874
    body += _ellipse(cx, cy, 92, 62, "sand", width=3, opacity=0.9) + _ellipse(cx, cy, 70, 46, "board", stroke="sand_dark", width=2)
    for dx, dy, fill in ((0, -58, "coral"), (86, 0, "sea"), (0, 58, "sea"), (-86, 0, "sea")):
        body += _poly([(cx + dx, cy + dy), (cx + dy * 0.2, cy + dx * 0.12), (cx - dy * 0.2, cy - dx * 0.12)], fill, width=2)
    body += _ellipse(cx, cy, 9, 7, "navy", stroke=None)
    body += _ellipse(1310, 866, 58, 38, "sand_dark", width=3)
    for r in (46, 34, 22):
        body += _ellipse(1310, 866, r, r * 0.64, "none", stroke="#8A6A48", width=5)
    body += _shadow(1470, 922, 62)
    body += _rect(1412, 840, 116, 78, "#C9A26B", rx=30, width=3)
    for x in range(1428, 1520, 18):
        body += _path("M %d 846 L %d 912" % (x, x), stroke="#8A6A48", width=2.5)
    body += _path("M 1414 880 L 1526 880", stroke="#8A6A48", width=2.5)
    return body


# The bar's shelf on the wall over its counter: bottles and glasses, so the wall there belongs to the bar.
def _bar_shelf():
    body = _rect(1210, 236, 370, 14, "board_dark", rx=3, width=2.5)
    for x in (1240, 1550):
        body += _rect(x - 5, 250, 10, 22, "steel_dark", rx=2, width=2)
    for x, fill, height in ((1240, "teal_dark", 62), (1282, "lemon", 50), (1322, "coral", 58), (1362, "sea", 66), (1402, "teal", 48)):
        top = 236 - height
        body += _rect(x - 13, top + 18, 26, height - 18, fill, rx=6, width=2, opacity=0.9)
        body += _rect(x - 5, top, 10, 20, fill, rx=3, width=2, opacity=0.9)
    for x in (1450, 1494, 1538):
        body += _path("M %d 196 L %d 236 L %d 236 L %d 196 Z" % (x - 14, x - 10, x + 10, x + 14), fill="#EAF6F8", stroke="navy", width=2)
    return body


# The morning's catch waiting beyond the bar: a barrel and a crate of fish on ice.
def _catch_corner():
    body = _shadow(1706, 588, 96)
    body += _rect(1616, 500, 84, 86, "#B9895A", rx=14, width=3)
    for y in (520, 564):
        body += _rect(1612, y, 92, 8, "steel_dark", rx=3, width=2)
    body += _rect(1710, 526, 90, 60, "#C9A26B", rx=5, width=3)
    body += _rect(1716, 516, 78, 16, "foam", rx=6, width=2)
    for x in (1730, 1756, 1782):
        body += _ellipse(x, 518, 12, 6, "steel", width=1.5)
    return body


# ---------------------------------------------------------------------------------------------------
# Stations, 96 x 96.
def chowder_pot(w, h):
    body = _shadow(w / 2.0, h * 0.95, w * 0.4)
    body += _rect(w * 0.16, h * 0.4, w * 0.68, h * 0.52, "sea", rx=10, width=3)
    body += _rect(w * 0.06, h * 0.48, w * 0.14, h * 0.08, "sea", rx=4) + _rect(w * 0.8, h * 0.48, w * 0.14, h * 0.08, "sea", rx=4)
    body += _ellipse(w / 2.0, h * 0.4, w * 0.34, h * 0.08, "#F3E6C8", width=3)
    for x in (0.38, 0.56):
        body += _ellipse(w * x, h * 0.4, w * 0.05, h * 0.025, "coral", stroke=None)
    body += _rect(w * 0.24, h * 0.6, w * 0.52, h * 0.06, "foam", stroke=None, opacity=0.5)
    body += kitchen._steam(w / 2.0, h * 0.32, h * 0.26)
    return document(w, h, body)


def crate(w, h, kind="fish"):
    """A box of goods: fish on ice, a sack of potatoes, a basket of buns, a board of breaded fillets."""
    body = _shadow(w / 2.0, h * 0.95, w * 0.42)
    if kind == "potato":
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
            w * 0.16, h * 0.94, w * 0.06, h * 0.5, w * 0.3, h * 0.3, w * 0.7, h * 0.3, w * 0.94, h * 0.5, w * 0.84, h * 0.94), fill="sand_dark",
                      width=3)
        for x, y in ((0.36, 0.3), (0.54, 0.26), (0.66, 0.32)):
            body += _ellipse(w * x, h * y, w * 0.1, h * 0.07, "#C89A5A", width=2)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.26, h * 0.42, w * 0.74, h * 0.42), stroke="#8A6A48", width=3)
        return document(w, h, body)
    if kind == "bun":
        body += _path("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (w * 0.1, h * 0.5, w * 0.9, h * 0.5, w * 0.8, h * 0.93, w * 0.2,
                                                                                h * 0.93), fill="#D8A860", width=3)
        for i in range(4):
            body += _path("M %.1f %.1f L %.1f %.1f" % (w * (0.2 + i * 0.2), h * 0.52, w * (0.26 + i * 0.16), h * 0.92), stroke="#A87A3A",
                          width=2)
        for x, y in ((0.32, 0.44), (0.52, 0.4), (0.7, 0.45)):
            body += _ellipse(w * x, h * y, w * 0.13, h * 0.09, "#E8B060", width=2)
            body += _ellipse(w * x, h * (y - 0.02), w * 0.05, h * 0.02, "white", stroke=None, opacity=0.7)
        return document(w, h, body)
    if kind == "fillet":
        body += _rect(w * 0.08, h * 0.7, w * 0.84, h * 0.22, "#C8955A", rx=6, width=3)
        for x in (0.3, 0.55, 0.78):
            body += _ellipse(w * x, h * 0.64, w * 0.12, h * 0.08, "#E3A24A", width=2)
        body += _rect(w * 0.08, h * 0.7, w * 0.84, h * 0.05, "#A87A3A", stroke=None)
        return document(w, h, body)
    if kind == "berries":
        body += _ellipse(w / 2.0, h * 0.72, w * 0.4, h * 0.2, "white", width=3)
        for x, y in ((0.32, 0.6), (0.46, 0.54), (0.6, 0.58), (0.7, 0.64), (0.4, 0.66), (0.56, 0.66)):
            body += _ellipse(w * x, h * y, w * 0.07, h * 0.06, "#9C2E5A", width=1.5)
        body += _ellipse(w / 2.0, h * 0.78, w * 0.36, h * 0.08, "foam", stroke=None, opacity=0.5)
        return document(w, h, body)
    # Fish on crushed ice in a wooden crate.
    body += _rect(w * 0.1, h * 0.5, w * 0.8, h * 0.44, "#B98A5A", rx=4, width=3)
    body += _ellipse(w / 2.0, h * 0.5, w * 0.38, h * 0.08, "foam", width=2)
    for x, y, s in ((0.38, 0.4, 0.2), (0.62, 0.44, 0.18), (0.5, 0.32, 0.17)):
        body += _fish(w * x, h * y, w * s)
    for i in range(2):
        body += _rect(w * 0.1, h * (0.64 + i * 0.14), w * 0.8, h * 0.04, "#8A6A48", stroke=None)
    return document(w, h, body)


def grill(w, h, on=False):
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    body += _rect(w * 0.08, h * 0.46, w * 0.84, h * 0.48, "navy", rx=6, width=3)
    body += _rect(w * 0.14, h * 0.38, w * 0.72, h * 0.12, "#1E2A32", rx=3, width=2)
    for i in range(6):
        x = w * (0.18 + i * 0.13)
        body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.38, x, h * 0.5), stroke="steel", width=2.5)
    glow = "coral" if on else "#5A5A5A"
    for x in (0.26, 0.5, 0.74):
        body += _ellipse(w * x, h * 0.7, w * 0.08, h * 0.05, glow, stroke=None, opacity=0.9)
    if on:
        for i in range(4):
            x = w * (0.24 + i * 0.17)
            body += _path("M %.1f %.1f q -4 -10 0 -16 q 4 6 0 16 z" % (x, h * 0.4), fill="#F28C28", stroke="coral_dark", width=1.5)
    body += _rect(w * 0.4, h * 0.82, w * 0.2, h * 0.05, "steel", rx=2, width=1.5)
    return document(w, h, body)


def fryer(w, h, on=False):
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _rect(w * 0.12, h * 0.36, w * 0.76, h * 0.58, "steel", rx=6, width=3)
    body += _rect(w * 0.18, h * 0.3, w * 0.64, h * 0.14, "#E7C558" if on else "#C9B26A", rx=4, width=2.5)
    if on:
        for x, y in ((0.3, 0.34), (0.45, 0.31), (0.6, 0.35), (0.72, 0.32)):
            body += _ellipse(w * x, h * y, w * 0.035, h * 0.03, "white", width=1.2)
    body += _rect(w * 0.34, h * 0.12, w * 0.32, h * 0.18, "none", rx=3, stroke="steel_dark", width=3)
    body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.5, h * 0.12, w * 0.5, h * 0.04), stroke="navy", width=4)
    body += _rect(w * 0.24, h * 0.6, w * 0.52, h * 0.2, "steel_dark", rx=3, width=2)
    body += _ellipse(w * 0.36, h * 0.7, w * 0.04, h * 0.04, "coral" if on else "grey", width=1.5)
    return document(w, h, body)


def lemonade_tap(w, h, state="idle", frame=0):
    """A jug of lemonade with a tap: idle, pouring (frames 0-3 fill the glass) or gone flat."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.4)
    body += _rect(w * 0.18, h * 0.84, w * 0.64, h * 0.1, "teal_dark", rx=3, width=2)
    body += _rect(w * 0.22, h * 0.12, w * 0.56, h * 0.46, "foam", rx=10, width=3, opacity=0.9)
    body += _rect(w * 0.26, h * 0.26, w * 0.48, h * 0.3, "lemon", rx=6, stroke=None, opacity=0.85)
    for x in (0.36, 0.58):
        body += _ellipse(w * x, h * 0.36, w * 0.06, h * 0.06, "#FFF3A0", width=1.5)
    body += _rect(w * 0.44, h * 0.58, w * 0.12, h * 0.08, "steel_dark", rx=2, width=1.5)
    glass = "#F6F1D2" if state != "flat" else "#D8D8C8"
    body += _rect(w * 0.36, h * 0.66, w * 0.28, h * 0.18, glass, rx=3, width=2, opacity=0.9)
    if state == "pouring":
        level = (frame + 1) / 4.0
        body += _rect(w * 0.48, h * 0.64, w * 0.04, h * 0.04, "lemon", stroke=None)
        body += _rect(w * 0.38, h * (0.82 - 0.14 * level), w * 0.24, h * 0.14 * level, "lemon", stroke=None)
    elif state == "flat":
        body += _rect(w * 0.38, h * 0.74, w * 0.24, h * 0.08, "#C9C08A", stroke=None)
    return document(w, h, body)


def freezer(w, h, empty=False):
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    body += _rect(w * 0.08, h * 0.44, w * 0.84, h * 0.5, "white", rx=8, width=3)
    body += _rect(w * 0.14, h * 0.36, w * 0.72, h * 0.14, "#BFE4EE", rx=4, width=2, opacity=0.9)
    if not empty:
        for x, fill in ((0.28, "#F7D6E0"), (0.5, "#F6EBC8"), (0.72, "#C89A6A")):
            body += _ellipse(w * x, h * 0.38, w * 0.09, h * 0.07, fill, width=1.5)
    body += _rect(w * 0.2, h * 0.6, w * 0.6, h * 0.06, "teal", rx=2, stroke=None)
    body += shapes.text(w * 0.5, h * 0.86, "ICE", h * 0.14, fill=OUTLINE)
    return document(w, h, body)


def till(w, h):
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _poly([(w * 0.1, h * 0.94), (w * 0.9, h * 0.94), (w * 0.82, h * 0.5), (w * 0.18, h * 0.5)], "teal", width=3)
    for row in range(2):
        for col in range(4):
            body += _rect(w * (0.24 + col * 0.14), h * (0.62 + row * 0.12), w * 0.1, h * 0.08, "foam", rx=2, width=1.5)
    body += _rect(w * 0.26, h * 0.22, w * 0.48, h * 0.22, "navy", rx=4, width=3) + _rect(w * 0.32, h * 0.27, w * 0.36, h * 0.12, "lemon", rx=2,
                                                                                        stroke=None)
    body += _path("M %.1f %.1f q 6 -8 12 0 t 12 0" % (w * 0.36, h * 0.35), stroke="navy", width=2)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Dishes and ingredients, 64 x 64.
def _plate(w, h, fill="white"):
    return _ellipse(w / 2.0, h * 0.84, w * 0.42, h * 0.06, "#000000", stroke=None, opacity=0.15) + _ellipse(w / 2.0, h * 0.72, w * 0.44,
                                                                                                             h * 0.14, fill, width=2.5)


def dish(w, h, kind="fish"):
    body = ""
    if kind == "fish":
        body += _ellipse(w / 2.0, h * 0.84, w * 0.4, h * 0.05, "#000000", stroke=None, opacity=0.15) + _fish(w / 2.0, h * 0.55, w * 0.4)
    elif kind in ("grilled_fish", "grilled_fish_burnt"):
        burnt = kind.endswith("burnt")
        body += _plate(w, h) + _fish(w / 2.0, h * 0.6, w * 0.38, fill="#3A3230" if burnt else "#D89048", belly="#5A4A40" if burnt else "sand")
        for i in range(3):
            x = w * (0.36 + i * 0.12)
            body += _path("M %.1f %.1f l 6 -10" % (x, h * 0.66), stroke="#1E1A18" if burnt else "#7A4A20", width=2.5)
        if not burnt:
            body += _ellipse(w * 0.78, h * 0.72, w * 0.08, h * 0.05, "lemon", width=1.5)
        else:
            body += kitchen._steam(w / 2.0, h * 0.4, h * 0.3)
    elif kind == "potato":
        body += _ellipse(w / 2.0, h * 0.84, w * 0.34, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _ellipse(w / 2.0, h * 0.56, w * 0.34, h * 0.26, "#C89A5A", width=2.5)
        for x, y in ((0.38, 0.5), (0.6, 0.6), (0.52, 0.42)):
            body += _ellipse(w * x, h * y, w * 0.03, h * 0.02, "#8A6A48", stroke=None)
    elif kind in ("fries", "fries_burnt"):
        burnt = kind.endswith("burnt")
        stick = "#4A3A2A" if burnt else "#F2C84A"
        for i in range(6):
            x = w * (0.3 + i * 0.08)
            body += _rect(x, h * (0.18 + 0.04 * (i % 3)), w * 0.07, h * 0.5, stick, rx=2, width=1.5)
        body += _poly([(w * 0.22, h * 0.46), (w * 0.78, h * 0.46), (w * 0.7, h * 0.9), (w * 0.3, h * 0.9)], "coral", width=2.5)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.26, h * 0.58, w * 0.74, h * 0.58), stroke="white", width=3)
        if burnt:
            body += kitchen._steam(w / 2.0, h * 0.2, h * 0.24)
    elif kind == "bun":
        body += _ellipse(w / 2.0, h * 0.82, w * 0.4, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.1, h * 0.7, w * 0.5, h * 0.1, w * 0.9, h * 0.7), fill="#E8B060", width=2.5)
        for x, y in ((0.4, 0.44), (0.55, 0.38), (0.62, 0.5)):
            body += _ellipse(w * x, h * y, w * 0.02, h * 0.012, "white", stroke=None)
    elif kind == "fish_fillet":
        body += _plate(w, h) + _ellipse(w / 2.0, h * 0.6, w * 0.3, h * 0.14, "#E3A24A", width=2.5)
        for x in (0.38, 0.5, 0.62):
            body += _ellipse(w * x, h * 0.58, w * 0.02, h * 0.015, "#B07020", stroke=None)
    elif kind == "chowder":
        body += _ellipse(w / 2.0, h * 0.82, w * 0.36, h * 0.07, "#000000", stroke=None, opacity=0.15)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.08, h * 0.45, w / 2.0, h * 1.05, w * 0.92, h * 0.45), fill="sea", width=2.5)
        body += _ellipse(w / 2.0, h * 0.45, w * 0.42, h * 0.12, "#F3E6C8", width=2.5)
        body += _ellipse(w * 0.4, h * 0.44, w * 0.06, h * 0.03, "coral", stroke=None) + _ellipse(w * 0.6, h * 0.46, w * 0.05, h * 0.025, "teal",
                                                                                                stroke=None)
    elif kind == "lemonade":
        body += _ellipse(w / 2.0, h * 0.88, w * 0.26, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _poly([(w * 0.28, h * 0.2), (w * 0.72, h * 0.2), (w * 0.66, h * 0.88), (w * 0.34, h * 0.88)], "#F6F1D2", width=2.5)
        body += _poly([(w * 0.3, h * 0.36), (w * 0.7, h * 0.36), (w * 0.66, h * 0.86), (w * 0.34, h * 0.86)], "lemon", stroke=None)
        body += _ellipse(w * 0.7, h * 0.24, w * 0.12, h * 0.1, "lemon", width=2) + _path("M %.1f %.1f L %.1f %.1f" % (
            w * 0.44, h * 0.08, w * 0.52, h * 0.5), stroke="coral", width=3)
    elif kind in ("ice_cream", "sundae"):
        body += _ellipse(w / 2.0, h * 0.88, w * 0.3, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _poly([(w * 0.2, h * 0.5), (w * 0.8, h * 0.5), (w * 0.62, h * 0.86), (w * 0.38, h * 0.86)], "foam", width=2.5)
        body += _ellipse(w * 0.38, h * 0.42, w * 0.16, h * 0.14, "#F7D6E0", width=2) + _ellipse(w * 0.62, h * 0.42, w * 0.16, h * 0.14, "#F6EBC8",
                                                                                              width=2)
        if kind == "sundae":
            body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.26, h * 0.38, w * 0.5, h * 0.56, w * 0.74, h * 0.38), stroke="#9C2E5A",
                          width=4)
            for x, y in ((0.42, 0.26), (0.56, 0.24), (0.5, 0.18)):
                body += _ellipse(w * x, h * y, w * 0.06, h * 0.05, "#9C2E5A", width=1.5)
    elif kind == "berries":
        body += _ellipse(w / 2.0, h * 0.82, w * 0.34, h * 0.06, "#000000", stroke=None, opacity=0.15)
        for x, y in ((0.36, 0.6), (0.54, 0.56), (0.46, 0.42), (0.64, 0.66), (0.42, 0.72)):
            body += _ellipse(w * x, h * y, w * 0.1, h * 0.09, "#9C2E5A", width=1.5)
        body += _path("M %.1f %.1f l 6 -8 l 6 8" % (w * 0.42, h * 0.34), stroke="teal_dark", width=2.5)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Tables: a round table for four and a long table for six, scrubbed wood with a blue runner. A long
# table taller than wide runs away from the viewer, its places in two columns.
def table(w, h, seats=4):
    body = _ellipse(w / 2.0, h * 0.9, w * 0.44, h * 0.08, "#000000", stroke=None, opacity=0.18)
    if seats <= 4:
        body += _ellipse(w / 2.0, h * 0.48, w * 0.44, h * 0.4, "#A98458", width=3) + _ellipse(w / 2.0, h * 0.44, w * 0.4, h * 0.34, "board", width=2.5)
    elif h > w:
        body += _rect(w * 0.1, h * 0.06, w * 0.8, h * 0.84, "#A98458", rx=w * 0.12, width=3)
        body += _rect(w * 0.14, h * 0.03, w * 0.72, h * 0.8, "board", rx=w * 0.1, width=2.5)
        body += _rect(w * 0.42, h * 0.03, w * 0.16, h * 0.8, "sea", stroke=None, opacity=0.6)
        per_column = (seats + 1) // 2
        for i in range(seats):
            x = w * (0.28 if i % 2 == 0 else 0.72)
            y = h * (0.03 + 0.8 * ((i // 2) + 0.5) / per_column)
            body += _ellipse(x, y, w * 0.1, h * 0.04, "white", width=1.5) + _ellipse(x, y, w * 0.045, h * 0.02, "foam", stroke=None)
        return document(w, h, body)
    else:
        body += _rect(w * 0.04, h * 0.18, w * 0.92, h * 0.66, "#A98458", rx=h * 0.12, width=3)
        body += _rect(w * 0.07, h * 0.12, w * 0.86, h * 0.6, "board", rx=h * 0.1, width=2.5)
        body += _rect(w * 0.07, h * 0.36, w * 0.86, h * 0.12, "sea", stroke=None, opacity=0.6)
    per_row = (seats + 1) // 2
    for i in range(seats):
        x = w * ((i % per_row) + 0.5) / per_row
        y = h * (0.3 if i < per_row else 0.56)
        body += _ellipse(x, y, w * 0.045, h * 0.07, "white", width=1.5) + _ellipse(x, y, w * 0.02, h * 0.035, "foam", stroke=None)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Upgrades: the hood over the grill and the aquarium in the dining room, each in its levels.
def grill_hood(w, h, level=0):
    fill = ["#9FB0BA", "#C9D6DE", "#4FB3A6"][level]
    dark = ["#6E7F8A", "#8DA0AC", "#2F7F76"][level]
    body = _rect(w * 0.42, 0, w * 0.16, h * 0.3, dark, width=2.5)
    body += _poly([(w * 0.32, h * 0.3), (w * 0.68, h * 0.3), (w * 0.96, h * 0.84), (w * 0.04, h * 0.84)], fill, width=3)
    body += _rect(w * 0.02, h * 0.82, w * 0.96, h * 0.14, dark, rx=4, width=3)
    for i in range(1 + level * 2):
        x = w * (0.5 + (i - level) * 0.12)
        body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.42, x, h * 0.72), stroke=dark, width=3)
    if level >= 1:
        body += _ellipse(w * 0.82, h * 0.89, w * 0.04, h * 0.03, "lemon", width=1.5)
    if level == 2:
        body += _fish(w * 0.5, h * 0.58, w * 0.1, fill="coral") + _ellipse(w * 0.18, h * 0.89, w * 0.04, h * 0.03, "lemon", width=1.5)
    return document(w, h, body)


def aquarium(w, h, level=1):
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    if level == 1:
        body += _ellipse(w / 2.0, h * 0.62, w * 0.3, h * 0.3, "#BFE4EE", width=3, opacity=0.9)
        body += _ellipse(w / 2.0, h * 0.36, w * 0.2, h * 0.05, "foam", width=2)
        body += _fish(w * 0.5, h * 0.64, w * 0.1, fill="coral")
        body += _rect(w * 0.3, h * 0.88, w * 0.4, h * 0.08, "#A98458", rx=2, width=2)
        return document(w, h, body)
    body += _rect(w * 0.06, h * 0.2, w * 0.88, h * 0.62, "#BFE4EE", rx=6, width=3, opacity=0.9)
    body += _rect(w * 0.06, h * 0.7, w * 0.88, h * 0.12, "sand", stroke=None)
    for x, y, fill in ((0.3, 0.4, "coral"), (0.66, 0.5, "lemon"), (0.46, 0.62, "teal")):
        body += _fish(w * x, h * y, w * 0.1, fill=fill)
    for x in (0.16, 0.84):
        body += _path("M %.1f %.1f q 8 -12 0 -24 q -8 -12 0 -24" % (w * x, h * 0.8), stroke="teal_dark", width=3)
    body += _rect(w * 0.04, h * 0.82, w * 0.92, h * 0.14, "navy", rx=3, width=2)
    return document(w, h, body)


UPGRADE_PICTURES = {"grill_hood": grill_hood, "aquarium": aquarium}

upgrade, ghost = kitchen.upgrade_pictures(UPGRADE_PICTURES, "grill_hood")


# ---------------------------------------------------------------------------------------------------
# The level map: the fish house by the water, open or behind its lock.
def restaurant(w, h, locked=False):
    wall, roof, trim = ("foam", "sea", "teal") if not locked else ("cream_dark", "grey", "grey_dark")
    body = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" fill-opacity="0.15"/>' % (w / 2.0, h * 0.93, w * 0.45, h * 0.06)
    # A jetty into the water under the house.
    body += _rect(w * 0.02, h * 0.86, w * 0.96, h * 0.06, "#A98458" if not locked else "grey", width=2)
    body += _rect(w * 0.12, h * 0.42, w * 0.76, h * 0.46, wall, width=3)
    for i in range(6):
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * (0.12 + i * 0.127), h * 0.42, w * (0.12 + i * 0.127), h * 0.88), stroke=trim, width=2)
    body += _poly([(w * 0.04, h * 0.44), (w / 2.0, h * 0.1), (w * 0.96, h * 0.44)], roof, width=3)
    body += _ellipse(w / 2.0, h * 0.3, w * 0.07, w * 0.07, "white" if not locked else "grey", width=2)
    body += _rect(w * 0.42, h * 0.62, w * 0.16, h * 0.26, "navy" if not locked else "grey_dark", rx=4, width=2)
    body += _ellipse(w * 0.26, h * 0.58, w * 0.07, w * 0.07, "sea" if not locked else "grey", width=2)
    body += _ellipse(w * 0.74, h * 0.58, w * 0.07, w * 0.07, "sea" if not locked else "grey", width=2)
    if not locked:
        body += _fish(w * 0.5, h * 0.05 + w * 0.06, w * 0.08, fill="coral", eye=False)
    else:
        body += shapes_padlock(w / 2.0, h * 0.72, w * 0.12)
    return document(w, h, body)


def shapes_padlock(cx, cy, r):
    import screens

    return screens.padlock(cx, cy, r, OUTLINE)


def map_page(w, h, seed=1):
    """The second page of the level map: a harbour bay, sand and a few boats and buoys."""
    body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, sea("sand"))
    body += '<rect width="%d" height="%d" fill="#FFFFFF" fill-opacity="0.25"/>' % (w, h * 0.18)
    y0 = h * 0.8
    body += ('<path d="M 0 %.1f C %.1f %.1f %.1f %.1f %d %.1f L %d %d L 0 %d Z" fill="%s" fill-opacity="0.9"/>' % (
        y0, w * 0.3, y0 - h * 0.1, w * 0.7, y0 + h * 0.1, w, y0, w, h, h, sea("sea")))
    for i in range(6):
        x = w * (0.08 + 0.16 * i + 0.03 * math.sin(seed + i))
        body += _path("M %.1f %.1f q 20 -12 40 0 t 40 0" % (x, h * (0.88 + 0.03 * (i % 2))), stroke="foam", width=4)
    for i in range(7):
        x = (i * 0.14 + 0.06 + 0.03 * math.sin(seed + i * 1.3)) * w
        y = h * (0.22 + 0.07 * ((i * 5 + seed) % 4))
        body += _path("M %.1f %.1f q -12 -40 4 -70" % (x, y + 40), stroke="#8A6A48", width=6)
        for a in (-60, -20, 20, 60):
            rad = math.radians(a - 90)
            body += _path("M %.1f %.1f q %.1f %.1f %.1f %.1f" % (x + 4, y - 30, math.cos(rad) * 20, math.sin(rad) * 20 - 10, math.cos(rad) * 44,
                                                                 math.sin(rad) * 30 + 10), stroke="teal_dark", width=7)
    return document(w, h, body)
