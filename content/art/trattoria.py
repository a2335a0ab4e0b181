"""The third restaurant's art, Tomaso's trattoria: its floor, stations, dishes, tables and upgrades. The
pack's flat, outlined style (kitchen.py's helpers) in a hill-country palette: terracotta and cream,
olive and basil green, tomato red, brick, and a deep wine-brown outline in place of chocolate.

A station, a table or an upgrade stands on the bottom of its picture, as in kitchen.py.
"""

import math

import kitchen
from shapes import document

OUTLINE = "#4A2A22"
HILLS = {
    "terracotta": "#C8643C", "terracotta_dark": "#9A4528", "cream": "#F6EBD3", "cream_dark": "#E2CFA8", "olive": "#7E8C3A",
    "olive_dark": "#56632A", "basil": "#4E9A45", "basil_dark": "#2F6A2E", "tomato": "#D9432E", "tomato_dark": "#A32A1C",
    "brick": "#B5533A", "brick_dark": "#7E3526", "wood": "#A8743F", "wood_dark": "#70492A", "steel": "#C3C6C4",
    "steel_dark": "#858B88", "wine": "#6E2438", "pasta": "#F2CF6A", "pasta_dark": "#C99B33", "crust": "#E0A458",
    "mozzarella": "#FFF8E8", "coffee": "#5A3424", "crema": "#C8905A",
}


def hills(name):
    return HILLS.get(name, name)


_rect, _ellipse, _poly, _path, _shadow = kitchen.palette_shapes(hills, OUTLINE)


def _leaf(cx, cy, s, angle, fill="basil"):
    """A leaf of basil or olive, s its half length, pointing at the angle (degrees)."""
    a = math.radians(angle)
    dx, dy = math.cos(a) * s, math.sin(a) * s
    nx, ny = -dy * 0.45, dx * 0.45
    return _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
        cx - dx, cy - dy, cx + nx, cy + ny, cx + dx, cy + dy, cx - nx, cy - ny, cx - dx, cy - dy), fill=fill, width=1.2)


def _tomato(cx, cy, r):
    return _ellipse(cx, cy, r, r * 0.9, "tomato", width=1.5) + _ellipse(cx - r * 0.35, cy - r * 0.3, r * 0.22, r * 0.14, "white", stroke=None,
                                                                       opacity=0.6) + _path(
        "M %.1f %.1f l %.1f %.1f M %.1f %.1f l %.1f %.1f" % (cx, cy - r * 0.9, -r * 0.4, -r * 0.3, cx, cy - r * 0.9, r * 0.4, -r * 0.3),
        stroke="basil_dark", width=1.5)


# ---------------------------------------------------------------------------------------------------
# The floor: the kitchen's terracotta tiles, a back wall of cream plaster with a brick arch over the oven,
# the stove counter and the cold counter, the pass of dark wood, the dining room's terracotta under a
# vine pergola with a window onto the hills, and the street door.
def floor(w, h):
    tile = 64
    defs = ('<pattern id="cotto" width="%d" height="%d" patternUnits="userSpaceOnUse"><rect width="%d" height="%d" fill="%s"/>'
            '<rect x="2" y="2" width="%d" height="%d" rx="3" fill="%s"/><rect x="%d" y="2" width="2" height="%d" fill="%s"/></pattern>' % (
                tile, tile, tile, tile, "#B9703F", tile - 4, tile - 4, "#D48A56", tile // 2, tile - 4, "#C77C4A"))
    defs += ('<pattern id="plaster" width="160" height="120" patternUnits="userSpaceOnUse"><rect width="160" height="120" fill="%s"/>'
             '<ellipse cx="40" cy="30" rx="26" ry="10" fill="%s" opacity="0.5"/><ellipse cx="120" cy="90" rx="30" ry="9" fill="%s" '
             'opacity="0.5"/></pattern>' % (hills("cream"), hills("cream_dark"), hills("cream_dark")))
    defs += ('<pattern id="diamonds" width="80" height="80" patternUnits="userSpaceOnUse"><rect width="80" height="80" fill="%s"/>'
             '<path d="M 40 4 L 76 40 L 40 76 L 4 40 Z" fill="%s"/><circle cx="40" cy="40" r="6" fill="%s"/></pattern>' % (
                 "#D9A47E", "#E7BC94", hills("olive")))
    body = '<rect width="%d" height="%d" fill="url(#diamonds)"/>' % (w, h)
    body += '<rect width="%d" height="320" fill="url(#plaster)"/>' % w
    body += '<rect y="310" width="%d" height="370" fill="url(#cotto)"/>' % w
    # The brick arch the wood-fired oven sits in, and a string of garlic and peppers by it.
    body += _path("M 836 330 L 836 200 Q 910 110 984 200 L 984 330 Z", fill="brick", width=3)
    for y in (240, 280):
        body += _path("M 836 %d L 984 %d" % (y, y), stroke="brick_dark", width=2)
    body += _path("M 1010 120 L 1010 250", stroke="wood_dark", width=2)
    for i, fill in enumerate(("cream", "tomato", "cream", "tomato", "cream")):
        body += _ellipse(1010, 140 + i * 24, 9, 11, fill, width=1.5)
    # The stove counter and the cold counter along the back wall, the oven's brick between them.
    for x0, x1 in ((190, 836), (984, 1590)):
        body += _rect(x0, 300, x1 - x0, 32, "cream_dark", rx=6, width=3) + _rect(x0, 328, x1 - x0, 26, "terracotta_dark", rx=4, width=3)
    for x in range(210, 820, 44):
        body += _rect(x, 332, 22, 20, "cream", stroke=None, opacity=0.35)
    # Copper pans on the wall, a shelf of oil and wine, a window onto the hills.
    for x, r in ((300, 34), (390, 28), (470, 24)):
        body += _path("M %d 120 L %d %d" % (x, x, 190 - r), stroke="wood_dark", width=2)
        body += _ellipse(x, 190, r, r, "#C97A3E", width=3) + _ellipse(x, 190, r * 0.7, r * 0.7, "#E09A5A", stroke=None)
        body += _rect(x - 4, 190 + r, 8, 40, "wood_dark", rx=3, width=1.5)
    body += _rect(1150, 226, 300, 14, "wood", rx=3, width=2.5)
    for x, fill, height in ((1175, "olive", 70), (1215, "wine", 62), (1255, "olive_dark", 56), (1300, "wine", 66)):
        top = 226 - height
        body += _rect(x - 13, top + 20, 26, height - 20, fill, rx=6, width=2, opacity=0.95)
        body += _rect(x - 5, top, 10, 22, fill, rx=3, width=2, opacity=0.95)
    for x in (1350, 1400):
        body += _ellipse(x, 206, 18, 20, "cream", width=2) + _rect(x - 16, 196, 32, 6, "tomato", stroke=None)
    body += _hills_window(1700, 150)
    body += _ellipse(100, 150, 56, 56, "cream_dark", width=3)
    body += _ellipse(100, 150, 44, 44, "#F2D38A", width=2)
    for i in range(12):
        a = math.radians(i * 30)
        body += _path("M %.1f %.1f L %.1f %.1f" % (100 + 10 * math.cos(a), 150 + 10 * math.sin(a), 100 + 40 * math.cos(a), 150 + 40 * math.sin(a)),
                      stroke="terracotta", width=2)
    body += _ellipse(100, 150, 10, 10, "tomato", width=1.5)
    # The pass: where guests are served, dark wood with a checked cloth along its front.
    body += _rect(540, 650, 580, 42, "wood", rx=8, width=3) + _rect(540, 688, 580, 34, "wood_dark", rx=4, width=3)
    for x in range(548, 1112, 24):
        body += _rect(x, 692, 12, 12, "tomato", stroke=None, opacity=0.8)
        body += _rect(x + 12, 704, 12, 12, "tomato", stroke=None, opacity=0.8)
    # The dining room's terracotta under the pergola, the street door and a bench by it.
    body += '<rect x="0" y="680" width="530" height="%d" fill="url(#cotto)"/>' % (h - 680)
    body += _pergola()
    body += _rect(1600, 840, 170, 90, "olive_dark", rx=10, width=3) + _rect(1614, 852, 142, 66, "olive", rx=6, stroke=None)
    body += _rect(1770, 620, 50, 330, "wood_dark", rx=6, width=3)
    body += _dining_floor()
    body += _cellar_corner()
    return document(w, h, body, defs)


def _hills_window(cx, cy):
    body = _rect(cx - 80, cy - 70, 160, 140, "cream_dark", rx=70, width=4)
    body += _rect(cx - 66, cy - 56, 132, 118, "#A9D4E8", rx=60, stroke=None)
    body += _path("M %d %d Q %d %d %d %d Q %d %d %d %d L %d %d L %d %d Z" % (cx - 66, cy + 30, cx - 30, cy - 10, cx, cy + 12, cx + 30, cy - 20,
                                                                            cx + 66, cy + 14, cx + 66, cy + 62, cx - 66, cy + 62), fill="olive",
                  stroke=None)
    for x in (-36, 0, 36):
        body += _ellipse(cx + x, cy + 22 + abs(x) * 0.2, 6, 14, "olive_dark", stroke=None)
    body += _path("M %d %d L %d %d M %d %d L %d %d" % (cx, cy - 56, cx, cy + 62, cx - 66, cy + 8, cx + 66, cy + 8), stroke="cream_dark", width=5)
    return body


def _pergola():
    """A vine over the dining room: a beam along the wall with leaves and grapes hanging from it."""
    body = _rect(0, 684, 530, 14, "wood", width=2)
    for i in range(11):
        x = 20 + i * 48
        body += _leaf(x, 712, 12, 60 + (i % 3) * 30, fill="basil" if i % 2 else "olive")
        if i % 3 == 1:
            for j in range(3):
                body += _ellipse(x + 10 + (j % 2) * 6, 720 + j * 8, 5, 5, "wine", width=1)
    return body


# What lies on the dining room's floor, which a 4:3 window shows down to the pass: a woven rug under the
# tables, a basket of lemons before the pass, sacks of flour and a wine barrel by the door.
def _dining_floor():
    body = _rect(40, 742, 480, 250, "olive_dark", rx=28, width=3, opacity=0.9)
    for i, fill in enumerate(("cream", "terracotta", "cream", "olive", "cream", "terracotta", "cream")):
        body += _rect(62, 764 + i * 30, 436, 18, fill, rx=9, stroke=None, opacity=0.7)
    body += _shadow(850, 904, 60)
    body += _path("M 796 860 Q 850 930 904 860 Z", fill="wood", width=3)
    for x, y in ((820, 860), (846, 852), (872, 858), (834, 872), (862, 870)):
        body += _ellipse(x, y, 14, 11, "#F2D94A", width=1.5)
    body += _leaf(884, 846, 10, -30, fill="olive")
    body += _shadow(1380, 930, 70)
    for x in (1340, 1420):
        body += _path("M %d 928 Q %d 860 %d 856 Q %d 860 %d 928 Z" % (x - 34, x - 34, x, x + 34, x + 34), fill="cream", width=3)
        body += _path("M %d 870 L %d 870" % (x - 20, x + 20), stroke="terracotta", width=3)
    return body


# Beyond the cold counter: a wine barrel and crates of tomatoes from the hills.
def _cellar_corner():
    body = _shadow(1706, 588, 96)
    body += _rect(1616, 500, 84, 86, "wood", rx=14, width=3)
    for y in (520, 564):
        body += _rect(1612, y, 92, 8, "steel_dark", rx=3, width=2)
    body += _rect(1710, 526, 90, 60, "wood", rx=5, width=3)
    for x in (1728, 1752, 1776):
        body += _tomato(x, 522, 11)
    return body


# ---------------------------------------------------------------------------------------------------
# Stations, 96 x 96.
def soup_pot(w, h, soup="minestrone"):
    body = _shadow(w / 2.0, h * 0.95, w * 0.4)
    body += _rect(w * 0.16, h * 0.4, w * 0.68, h * 0.52, "#C97A3E", rx=10, width=3)
    body += _rect(w * 0.06, h * 0.48, w * 0.14, h * 0.08, "#C97A3E", rx=4) + _rect(w * 0.8, h * 0.48, w * 0.14, h * 0.08, "#C97A3E", rx=4)
    top = "#D98A4A" if soup == "minestrone" else "tomato"
    body += _ellipse(w / 2.0, h * 0.4, w * 0.34, h * 0.08, top, width=3)
    if soup == "minestrone":
        for x, fill in ((0.36, "basil"), (0.5, "pasta"), (0.62, "tomato")):
            body += _ellipse(w * x, h * 0.4, w * 0.04, h * 0.02, fill, stroke=None)
    else:
        body += _leaf(w * 0.56, h * 0.4, w * 0.06, 20)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.3, h * 0.42, w * 0.14, h * 0.1), stroke="wood_dark", width=4)
    body += _rect(w * 0.24, h * 0.6, w * 0.52, h * 0.06, "#E09A5A", stroke=None, opacity=0.6)
    body += kitchen._steam(w / 2.0, h * 0.32, h * 0.26)
    return document(w, h, body)


def crate(w, h, kind="pasta"):
    """Goods to take: a box of dry spaghetti, a floured tray of dough balls, a crate of lettuce, a bowl of
    cherry tomatoes."""
    body = _shadow(w / 2.0, h * 0.95, w * 0.42)
    if kind == "pasta":
        body += _rect(w * 0.2, h * 0.22, w * 0.6, h * 0.72, "#3B6EA8", rx=4, width=3)
        body += _rect(w * 0.26, h * 0.44, w * 0.48, h * 0.24, "cream", rx=3, width=2)
        for i in range(7):
            x = w * (0.3 + i * 0.065)
            body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.08, x + 2, h * 0.3), stroke="pasta_dark", width=3)
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.32, h * 0.56, w * 0.68, h * 0.56), stroke="tomato", width=3)
        return document(w, h, body)
    if kind == "dough":
        body += _rect(w * 0.06, h * 0.62, w * 0.88, h * 0.3, "wood", rx=6, width=3)
        body += _rect(w * 0.06, h * 0.62, w * 0.88, h * 0.06, "#F4EFE4", stroke=None, opacity=0.8)
        for x, y in ((0.28, 0.58), (0.5, 0.54), (0.72, 0.58)):
            body += _ellipse(w * x, h * y, w * 0.13, h * 0.1, "#F3E2C0", width=2)
            body += _ellipse(w * (x - 0.03), h * (y - 0.04), w * 0.04, h * 0.02, "white", stroke=None, opacity=0.8)
        return document(w, h, body)
    if kind == "lettuce":
        body += _rect(w * 0.1, h * 0.56, w * 0.8, h * 0.38, "wood", rx=4, width=3)
        for x, y in ((0.32, 0.48), (0.68, 0.48), (0.5, 0.4)):
            body += _ellipse(w * x, h * y, w * 0.17, h * 0.14, "#8CC152", width=2)
            body += _path("M %.1f %.1f q %.1f %.1f %.1f %.1f" % (w * (x - 0.1), h * y, w * 0.1, -h * 0.1, w * 0.2, 0), stroke="basil_dark", width=1.5)
        for i in range(2):
            body += _rect(w * 0.1, h * (0.7 + i * 0.12), w * 0.8, h * 0.04, "wood_dark", stroke=None)
        return document(w, h, body)
    # Cherry tomatoes in a glazed bowl.
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.1, h * 0.6, w * 0.5, h * 1.12, w * 0.9, h * 0.6), fill="#3B6EA8", width=3)
    body += _ellipse(w * 0.5, h * 0.6, w * 0.4, h * 0.08, "#2E5788", width=2.5)
    for x, y in ((0.32, 0.54), (0.46, 0.5), (0.6, 0.53), (0.7, 0.57), (0.4, 0.42), (0.56, 0.4)):
        body += _tomato(w * x, h * y, w * 0.07)
    return document(w, h, body)


def pasta_pot(w, h, state="idle"):
    """The tall pot of salted water: quiet, or at a rolling boil with spaghetti in it."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _rect(w * 0.14, h * 0.82, w * 0.72, h * 0.12, "#3A3A3A", rx=3, width=2)
    body += _rect(w * 0.2, h * 0.3, w * 0.6, h * 0.54, "steel", rx=6, width=3)
    body += _rect(w * 0.08, h * 0.38, w * 0.14, h * 0.07, "steel_dark", rx=3) + _rect(w * 0.78, h * 0.38, w * 0.14, h * 0.07, "steel_dark", rx=3)
    body += _ellipse(w / 2.0, h * 0.3, w * 0.3, h * 0.07, "#CFE6EE", width=3)
    body += _rect(w * 0.26, h * 0.5, w * 0.06, h * 0.28, "white", stroke=None, opacity=0.5)
    if state == "boiling":
        for x in (0.36, 0.5, 0.62):
            body += _path("M %.1f %.1f L %.1f %.1f" % (w * x, h * 0.3, w * (x + 0.06), h * 0.08), stroke="pasta_dark", width=2.5)
        for x in (0.34, 0.46, 0.58, 0.66):
            body += _ellipse(w * x, h * 0.29, w * 0.035, h * 0.025, "white", width=1.2)
        for x in (0.3, 0.5, 0.7):
            body += _path("M %.1f %.1f q -4 -10 0 -14 q 4 4 0 14 z" % (w * x, h * 0.92), fill="#F28C28", stroke="tomato_dark", width=1.2)
    return document(w, h, body)


def bubbles(w, h, frame=0):
    """Over the pasta pot while it cooks: bubbles rising and a plume of steam, frame 0-3."""
    body = ""
    for i in range(5):
        t = ((frame / 4.0) + i / 5.0) % 1.0
        x = w * (0.34 + 0.08 * i + 0.03 * math.sin((t + i) * 6.28))
        y = h * (0.7 - 0.5 * t)
        body += _ellipse(x, y, w * (0.03 + 0.02 * t), w * (0.03 + 0.02 * t), "white", stroke="#8FB8C8", width=1.2, opacity=1.0 - 0.6 * t)
    body += kitchen._steam(w / 2.0, h * 0.5, h * 0.36, phase=frame / 4.0)
    return document(w, h, body)


def pizza_oven(w, h, on=False):
    """The wood-fired dome on its brick base, the fire inside when it bakes."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.46)
    body += _rect(w * 0.06, h * 0.7, w * 0.88, h * 0.26, "brick", rx=4, width=3)
    for y in (0.78, 0.87):
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.06, h * y, w * 0.94, h * y), stroke="brick_dark", width=1.5)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.08, h * 0.72, w * 0.5, -h * 0.12, w * 0.92, h * 0.72), fill="terracotta", width=3)
    body += _rect(w * 0.44, h * 0.02, w * 0.12, h * 0.16, "steel_dark", rx=2, width=2)
    mouth = "#2A1A14" if not on else "#5A2A14"
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.28, h * 0.72, w * 0.5, h * 0.3, w * 0.72, h * 0.72), fill=mouth, width=2.5)
    if on:
        for x, s in ((0.42, 1.0), (0.5, 1.3), (0.58, 1.0)):
            body += _path("M %.1f %.1f q -5 -%.1f 0 -%.1f q 5 %.1f 0 %.1f z" % (w * x, h * 0.72, 10 * s, 18 * s, 6 * s, 18 * s), fill="#F28C28",
                          stroke="tomato_dark", width=1.2)
        body += _ellipse(w / 2.0, h * 0.7, w * 0.16, h * 0.03, "#F6C04A", stroke=None, opacity=0.8)
    else:
        for x in (0.42, 0.56):
            body += _rect(w * x, h * 0.64, w * 0.08, h * 0.06, "wood", rx=2, width=1.2)
    return document(w, h, body)


def espresso_machine(w, h, state="idle", frame=0):
    """The chrome machine with its group head: idle, pulling a shot (frames 0-3 fill the cup) or the cup
    gone cold."""
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _rect(w * 0.12, h * 0.22, w * 0.76, h * 0.72, "steel", rx=8, width=3)
    body += _rect(w * 0.12, h * 0.14, w * 0.76, h * 0.12, "tomato", rx=5, width=2.5)
    body += _ellipse(w * 0.72, h * 0.38, w * 0.08, w * 0.08, "white", width=2) + _path("M %.1f %.1f l %.1f %.1f" % (
        w * 0.72, h * 0.38, w * 0.04, -h * 0.03), stroke=OUTLINE, width=1.5)
    body += _rect(w * 0.34, h * 0.42, w * 0.24, h * 0.08, "steel_dark", rx=3, width=2)
    body += _rect(w * 0.56, h * 0.44, w * 0.14, h * 0.04, "#2A2A2A", rx=2, width=1)
    body += _rect(w * 0.2, h * 0.84, w * 0.6, h * 0.06, "steel_dark", rx=2, width=1.5)
    cup = "white" if state != "cold" else "#E4E0D8"
    body += _rect(w * 0.36, h * 0.68, w * 0.2, h * 0.16, cup, rx=4, width=2)
    body += _path("M %.1f %.1f q %.1f 0 0 %.1f" % (w * 0.56, h * 0.71, w * 0.08, h * 0.08), stroke=OUTLINE, width=2)
    if state == "pulling":
        fill = (frame + 1) / 4.0
        body += _rect(w * 0.44, h * 0.5, w * 0.04, h * 0.18, "coffee", stroke=None)
        body += _rect(w * 0.38, h * (0.82 - 0.12 * fill), w * 0.16, h * 0.12 * fill, "coffee", stroke=None)
    elif state == "cold":
        body += _rect(w * 0.38, h * 0.72, w * 0.16, h * 0.04, "#7A6A5A", stroke=None)
    return document(w, h, body)


def gelato_cart(w, h):
    body = _shadow(w / 2.0, h * 0.96, w * 0.44)
    for x in (0.24, 0.76):
        body += _ellipse(w * x, h * 0.88, w * 0.08, w * 0.08, "wood_dark", width=2)
    body += _rect(w * 0.08, h * 0.46, w * 0.84, h * 0.4, "cream", rx=8, width=3)
    body += _rect(w * 0.08, h * 0.62, w * 0.84, h * 0.06, "basil", stroke=None)
    body += _rect(w * 0.08, h * 0.68, w * 0.84, h * 0.06, "tomato", stroke=None)
    body += _rect(w * 0.14, h * 0.38, w * 0.72, h * 0.12, "#CFE6EE", rx=4, width=2, opacity=0.9)
    for x, fill in ((0.28, "#F7D6E0"), (0.5, "#C9E59A"), (0.72, "#F6EBC8")):
        body += _ellipse(w * x, h * 0.38, w * 0.09, h * 0.07, fill, width=1.5)
    body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.5, h * 0.36, w * 0.5, h * 0.04), stroke="wood_dark", width=2.5)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.18, h * 0.18, w * 0.5, -h * 0.06, w * 0.82, h * 0.18), fill="tomato", width=2)
    for x in (0.34, 0.5, 0.66):
        body += _path("M %.1f %.1f L %.1f %.1f" % (w * 0.5, h * 0.06, w * x, h * 0.16), stroke="white", width=2)
    return document(w, h, body)


def cash_desk(w, h):
    body = _shadow(w / 2.0, h * 0.96, w * 0.42)
    body += _poly([(w * 0.1, h * 0.94), (w * 0.9, h * 0.94), (w * 0.84, h * 0.52), (w * 0.16, h * 0.52)], "wood", width=3)
    body += _rect(w * 0.2, h * 0.58, w * 0.6, h * 0.08, "#D9B25A", rx=2, width=1.5)
    for row in range(2):
        for col in range(4):
            body += _rect(w * (0.24 + col * 0.14), h * (0.7 + row * 0.1), w * 0.1, h * 0.07, "cream", rx=2, width=1.5)
    body += _rect(w * 0.28, h * 0.24, w * 0.44, h * 0.24, "#D9B25A", rx=4, width=3)
    body += _rect(w * 0.34, h * 0.29, w * 0.32, h * 0.1, "cream", rx=2, stroke=None)
    body += _leaf(w * 0.78, h * 0.46, w * 0.06, -40, fill="olive")
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Dishes and ingredients, 64 x 64.
def _plate(w, h, fill="white"):
    return _ellipse(w / 2.0, h * 0.84, w * 0.42, h * 0.06, "#000000", stroke=None, opacity=0.15) + _ellipse(w / 2.0, h * 0.72, w * 0.44,
                                                                                                             h * 0.14, fill, width=2.5)


def _noodles(w, h, colour, strands="pasta_dark"):
    """A nest of spaghetti on a plate: a mound and the loops of its strands."""
    body = _ellipse(w / 2.0, h * 0.62, w * 0.32, h * 0.17, colour, width=2)
    for i in range(5):
        y = h * (0.52 + i * 0.045)
        body += _path("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f" % (w * (0.24 + (i % 2) * 0.04), y, w * 0.36, y - h * 0.1, w * 0.62, y + h * 0.08,
                                                                      w * (0.76 - (i % 2) * 0.04), y - h * 0.02), stroke=strands, width=1.6)
    for x in (0.34, 0.5, 0.64):
        body += _ellipse(w * x, h * 0.6, w * 0.07, h * 0.05, "none", stroke=strands, width=1.4)
    return body


def dish(w, h, kind="pizza"):
    body = ""
    if kind == "minestrone":
        body += _ellipse(w / 2.0, h * 0.82, w * 0.36, h * 0.07, "#000000", stroke=None, opacity=0.15)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.08, h * 0.45, w / 2.0, h * 1.05, w * 0.92, h * 0.45), fill="cream", width=2.5)
        body += _ellipse(w / 2.0, h * 0.45, w * 0.42, h * 0.12, "#D98A4A", width=2.5)
        for x, y, fill in ((0.36, 0.44, "basil"), (0.5, 0.42, "pasta"), (0.62, 0.46, "tomato"), (0.44, 0.48, "#E07A2A")):
            body += _ellipse(w * x, h * y, w * 0.05, h * 0.025, fill, stroke=None)
    elif kind == "pasta":
        body += _ellipse(w / 2.0, h * 0.84, w * 0.36, h * 0.05, "#000000", stroke=None, opacity=0.15)
        for i in range(6):
            x = w * (0.3 + i * 0.08)
            body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.14, x + w * 0.06, h * 0.82), stroke="pasta_dark", width=3)
        body += _rect(w * 0.28, h * 0.44, w * 0.5, h * 0.1, "#3B6EA8", rx=3, width=1.5)
    elif kind == "spaghetti":
        body += _plate(w, h) + _noodles(w, h, "pasta")
    elif kind == "spaghetti_burnt":
        # Boiled over: a sodden heap, the water's foam over the plate's rim.
        body += _plate(w, h, fill="#EDE6D6") + _noodles(w, h, "#D8C08A")
        for x in (0.22, 0.4, 0.62, 0.78):
            body += _ellipse(w * x, h * 0.72, w * 0.08, h * 0.05, "white", stroke="#B8B0A0", width=1.2)
        body += kitchen._steam(w / 2.0, h * 0.4, h * 0.3)
    elif kind == "tomato_sauce":
        # A ladleful of sauce with a basil leaf: the top of spaghetti al pomodoro.
        body += _path("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" % (
            w * 0.14, h * 0.62, w * 0.08, h * 0.3, w * 0.4, h * 0.2, w * 0.56, h * 0.28, w * 0.92, h * 0.3, w * 0.92, h * 0.7, w * 0.14, h * 0.62),
            fill="tomato", width=2)
        body += _ellipse(w * 0.4, h * 0.4, w * 0.1, h * 0.05, "white", stroke=None, opacity=0.45)
        body += _leaf(w * 0.6, h * 0.44, w * 0.13, -25) + _leaf(w * 0.72, h * 0.5, w * 0.1, 30)
    elif kind == "dough":
        body += _ellipse(w / 2.0, h * 0.84, w * 0.36, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _ellipse(w / 2.0, h * 0.6, w * 0.36, h * 0.24, "#F3E2C0", width=2.5)
        body += _ellipse(w * 0.4, h * 0.52, w * 0.1, h * 0.04, "white", stroke=None, opacity=0.8)
    elif kind in ("pizza", "pizza_burnt"):
        burnt = kind.endswith("burnt")
        body += _ellipse(w / 2.0, h * 0.86, w * 0.44, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _ellipse(w / 2.0, h * 0.58, w * 0.46, h * 0.3, "#3A2A22" if burnt else "crust", width=2.5)
        body += _ellipse(w / 2.0, h * 0.56, w * 0.38, h * 0.23, "#5A2A1A" if burnt else "tomato", width=1.5)
        if burnt:
            body += kitchen._steam(w / 2.0, h * 0.36, h * 0.3)
        else:
            for x, y in ((0.36, 0.52), (0.6, 0.5), (0.48, 0.64), (0.66, 0.62)):
                body += _ellipse(w * x, h * y, w * 0.07, h * 0.05, "mozzarella", width=1.2)
            for x, y, a in ((0.44, 0.48, 20), (0.56, 0.6, -30), (0.32, 0.62, 60)):
                body += _leaf(w * x, h * y, w * 0.06, a)
    elif kind == "lettuce":
        body += _plate(w, h)
        for x, y, r in ((0.36, 0.62, 0.16), (0.62, 0.62, 0.16), (0.5, 0.54, 0.18)):
            body += _ellipse(w * x, h * y, w * r, h * r * 0.7, "#8CC152", width=1.5)
            body += _path("M %.1f %.1f q %.1f %.1f %.1f 0" % (w * (x - r * 0.6), h * y, w * r * 0.6, -h * r * 0.5, w * r * 1.2), stroke="basil_dark",
                          width=1.2)
    elif kind == "cherry_tomatoes":
        for x, y in ((0.36, 0.6), (0.58, 0.58), (0.46, 0.42), (0.66, 0.4), (0.3, 0.4)):
            body += _tomato(w * x, h * y, w * 0.11)
    elif kind == "espresso":
        body += _ellipse(w / 2.0, h * 0.86, w * 0.3, h * 0.06, "cream", width=2)
        body += _rect(w * 0.3, h * 0.46, w * 0.36, h * 0.38, "white", rx=6, width=2.5)
        body += _path("M %.1f %.1f q %.1f 0 0 %.1f" % (w * 0.66, h * 0.54, w * 0.14, h * 0.18), stroke=OUTLINE, width=2.5)
        body += _ellipse(w * 0.48, h * 0.48, w * 0.16, h * 0.05, "crema", width=1.5)
        body += kitchen._steam(w * 0.48, h * 0.34, h * 0.26)
    elif kind == "gelato":
        body += _ellipse(w / 2.0, h * 0.88, w * 0.3, h * 0.05, "#000000", stroke=None, opacity=0.15)
        body += _poly([(w * 0.2, h * 0.5), (w * 0.8, h * 0.5), (w * 0.64, h * 0.86), (w * 0.36, h * 0.86)], "#CFE6EE", width=2.5)
        body += _ellipse(w * 0.4, h * 0.42, w * 0.17, h * 0.14, "#C9E59A", width=2) + _ellipse(w * 0.6, h * 0.42, w * 0.17, h * 0.14, "#F6EBC8",
                                                                                               width=2)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Tables: a round terrace table for four and a long family table for six, checked cloths on wood. A long
# table taller than wide runs away from the viewer, its places in two columns.
def table(w, h, seats=4):
    body = _ellipse(w / 2.0, h * 0.9, w * 0.44, h * 0.08, "#000000", stroke=None, opacity=0.18)
    if h > w:
        body += _rect(w * 0.1, h * 0.06, w * 0.8, h * 0.84, "wood", rx=w * 0.12, width=3)
        body += _rect(w * 0.14, h * 0.03, w * 0.72, h * 0.8, "cream", rx=w * 0.1, width=2.5)
        for i in range(8):
            body += _rect(w * 0.42, h * (0.05 + i * 0.1), w * 0.16, h * 0.05, "tomato", stroke=None, opacity=0.8)
        per_column = (seats + 1) // 2
        for i in range(seats):
            x = w * (0.28 if i % 2 == 0 else 0.72)
            y = h * (0.03 + 0.8 * ((i // 2) + 0.5) / per_column)
            body += _ellipse(x, y, w * 0.1, h * 0.04, "white", width=1.5)
        return document(w, h, body)
    body += _ellipse(w / 2.0, h * 0.48, w * 0.44, h * 0.4, "wood", width=3) + _ellipse(w / 2.0, h * 0.44, w * 0.4, h * 0.34, "cream", width=2.5)
    for i in range(-2, 3):
        body += _rect(w * (0.46 + i * 0.12), h * 0.24, w * 0.06, h * 0.4, "tomato", stroke=None, opacity=0.5)
    body += _ellipse(w / 2.0, h * 0.42, w * 0.05, h * 0.08, "olive", width=1.5)
    per_row = (seats + 1) // 2
    for i in range(seats):
        x = w * (0.25 + 0.5 * (i % per_row) / max(1, per_row - 1))
        y = h * (0.3 if i < per_row else 0.56)
        body += _ellipse(x, y, w * 0.05, h * 0.07, "white", width=1.5)
    return document(w, h, body)


# ---------------------------------------------------------------------------------------------------
# Upgrades: the tiled dome over the pizza oven and the olive tree in the dining room, each in its levels.
def oven_dome(w, h, level=0):
    tiles = ["terracotta", "#D9A047", "#3B6EA8"][level]
    body = _rect(w * 0.42, 0, w * 0.16, h * 0.34, "brick_dark", width=2.5)
    body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w * 0.04, h * 0.86, w * 0.5, h * 0.0, w * 0.96, h * 0.86), fill=tiles, width=3)
    for i in range(1 + level * 2):
        y = h * (0.74 - i * 0.1)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * (0.1 + i * 0.05), y, w * 0.5, y - h * 0.14, w * (0.9 - i * 0.05), y),
                      stroke="cream", width=2.5)
    body += _rect(w * 0.02, h * 0.84, w * 0.96, h * 0.12, "brick", rx=4, width=3)
    if level == 2:
        body += _ellipse(w * 0.5, h * 0.5, w * 0.07, w * 0.07, "#F2D94A", width=2)
    return document(w, h, body)


def olive_tree(w, h, level=1):
    body = _shadow(w / 2.0, h * 0.96, w * 0.4)
    body += _poly([(w * 0.3, h * 0.72), (w * 0.7, h * 0.72), (w * 0.64, h * 0.96), (w * 0.36, h * 0.96)], "terracotta", width=3)
    body += _rect(w * 0.28, h * 0.7, w * 0.44, h * 0.06, "terracotta_dark", rx=2, width=2)
    trunk = "M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.5, h * 0.7, w * 0.42, h * 0.5, w * 0.52, h * (0.4 if level == 1 else 0.28))
    body += _path(trunk, stroke="wood_dark", width=6 if level == 1 else 8)
    crown = [(0.5, 0.3, 0.22)] if level == 1 else [(0.36, 0.26, 0.2), (0.62, 0.22, 0.22), (0.5, 0.12, 0.18)]
    for x, y, r in crown:
        body += _ellipse(w * x, h * y + h * 0.06, w * r, h * r * 0.8, "olive", width=2.5)
        for a in range(0, 360, 72):
            body += _leaf(w * x + math.cos(math.radians(a)) * w * r * 0.6, h * y + h * 0.06 + math.sin(math.radians(a)) * h * r * 0.4, w * 0.05, a,
                          fill="olive_dark")
    if level == 2:
        for x, y in ((0.3, 0.3), (0.56, 0.22), (0.7, 0.32), (0.46, 0.16)):
            body += _ellipse(w * x, h * y, w * 0.03, h * 0.025, "wine", width=1)
    return document(w, h, body)


UPGRADE_PICTURES = {"oven_dome": oven_dome, "olive_tree": olive_tree}

upgrade, ghost = kitchen.upgrade_pictures(UPGRADE_PICTURES, "oven_dome")


# ---------------------------------------------------------------------------------------------------
# The level map: the trattoria on its hill, a vine over the door and a tomato-red awning, open or behind
# its lock (grey, as every locked house of the map).
def restaurant(w, h, locked=False):
    wall, roof, awning, shutters = ("cream", "terracotta", "tomato", "basil") if not locked else ("cream_dark", "grey", "grey", "grey")
    body = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" fill-opacity="0.15"/>' % (w / 2.0, h * 0.93, w * 0.45, h * 0.06)
    # A cypress on each side of the house: the hills it stands in.
    for cx in (w * 0.06, w * 0.94):
        body += _ellipse(cx, h * 0.6, w * 0.045, h * 0.3, "basil_dark" if not locked else "grey", width=2)
    body += _rect(w * 0.12, h * 0.4, w * 0.76, h * 0.52, wall, width=3)
    # The roof's tiles: a low hip of terracotta with its ridge of curved tiles.
    body += _poly([(w * 0.06, h * 0.42), (w * 0.24, h * 0.16), (w * 0.76, h * 0.16), (w * 0.94, h * 0.42)], roof, width=3)
    for i in range(1, 8):
        x = w * (0.06 + i * 0.11)
        body += _path("M %.1f %.1f L %.1f %.1f" % (x, h * 0.42, w / 2.0 + (x - w / 2.0) * 0.6, h * 0.17),
                      stroke="terracotta_dark" if not locked else "grey_dark", width=1.5)
    body += _rect(w * 0.7, h * 0.04, w * 0.08, h * 0.14, "brick" if not locked else "grey", width=2)
    # The awning over the door, scalloped, and the door under it.
    body += _rect(w * 0.3, h * 0.5, w * 0.4, h * 0.08, awning, width=2)
    for i in range(5):
        body += _path("M %.1f %.1f a %.1f %.1f 0 0 0 %.1f 0" % (w * (0.3 + i * 0.08), h * 0.58, w * 0.04, h * 0.03, w * 0.08),
                      fill=awning, width=1.5)
    body += _rect(w * 0.42, h * 0.62, w * 0.16, h * 0.3, "wood_dark" if not locked else "grey_dark", rx=4, width=2)
    for cx in (w * 0.22, w * 0.78):
        body += _rect(cx - w * 0.06, h * 0.58, w * 0.12, h * 0.16, "steel" if locked else "#BFE3F2", width=2)
        body += _rect(cx - w * 0.1, h * 0.58, w * 0.04, h * 0.16, shutters, width=1.5)
        body += _rect(cx + w * 0.06, h * 0.58, w * 0.04, h * 0.16, shutters, width=1.5)
    if not locked:
        # The vine over the door: leaves along a bough, a few grapes of the house's wine.
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.14, h * 0.46, w / 2.0, h * 0.38, w * 0.86, h * 0.46), stroke="wood_dark",
                      width=3)
        for i in range(9):
            t = (i + 0.5) / 9.0
            x = w * (0.14 + 0.72 * t)
            y = h * (0.46 - 0.16 * t * (1 - t) * 2)
            body += _leaf(x, y - 4, w * 0.03, -30 + 60 * (i % 2), "basil")
        for dx, dy in ((0, 0), (-5, 5), (5, 5), (0, 10)):
            body += _ellipse(w * 0.33 + dx, h * 0.47 + dy, 3.5, 3.5, "wine", width=1)
        body += _tomato(w * 0.5, h * 0.3, w * 0.05)
    else:
        import screens

        body += screens.padlock(w / 2.0, h * 0.72, w * 0.12, OUTLINE)
    return document(w, h, body)


def map_page(w, h, field="olive_light", seed=2, trees=None, shore=0.9):
    """The level map's third page: hills under a hazy sky, rows of vines on their slopes, a stream low on
    the page and cypresses at the crown centres and radii the page's layout checked."""
    ground = {"olive_light": "#C5C77A"}.get(field, field)
    body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, hills(ground))
    # Far hills along the top, paler the farther they lie.
    for i, (top, tone, opacity) in enumerate(((0.1, "olive", 0.35), (0.2, "olive_dark", 0.25))):
        y = h * top
        d = "M 0 %.1f" % (y + h * 0.04)
        for k in range(6):
            x0 = w * k / 6.0
            d += " Q %.1f %.1f %.1f %.1f" % (x0 + w / 12.0, y - h * (0.05 + 0.02 * ((k + i + seed) % 3)), x0 + w / 6.0, y + h * 0.04)
        d += " L %d %d L 0 %d Z" % (w, h, h)
        body += '<path d="%s" fill="%s" fill-opacity="%.2f"/>' % (d, hills(tone), opacity)
    body += '<rect width="%d" height="%d" fill="#FFFFFF" fill-opacity="0.2"/>' % (w, h * 0.14)
    # Rows of vines across the slopes: short dotted strokes that the buttons stand on.
    for row in range(9):
        y = h * (0.3 + row * 0.06)
        body += _path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (w * 0.02, y, w * 0.5, y - h * 0.03 * (1 if row % 2 else -1), w * 0.98, y),
                      stroke="olive_dark", width=3, extra=' stroke-dasharray="10 14" stroke-opacity="0.35"')
    # The stream.
    y0 = h * shore
    body += ('<path d="M 0 %.1f C %.1f %.1f %.1f %.1f %d %.1f L %d %d L 0 %d Z" fill="#7FB7E6" fill-opacity="0.85"/>' % (
        y0, w * 0.3, y0 - h * 0.06, w * 0.7, y0 + h * 0.06, w, y0, w, h, h))
    for x, y, r in trees or []:
        body += _ellipse(x, y, r * 0.8, r, "basil_dark", stroke=None)
        body += _ellipse(x - r * 0.25, y - r * 0.3, r * 0.25, r * 0.4, "basil", stroke=None, opacity=0.6)
        body += _rect(x - r * 0.15, y + r * 0.8, r * 0.3, r * 0.8, "wood_dark", stroke=None)
    return document(w, h, body)
