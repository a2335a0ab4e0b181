"""Shapes of the screens between levels: the level map's pages, paths and restaurants, the open book,
the gift room and its gifts, locks and speech-bubble teeth. Same conventions as shapes.py, whose
palette and helpers they use.
"""

import math

import shapes
from shapes import colour, document, text


def map_page(w, h, field="mint", water="sky", seed=0, trees=None, shore=0.78):
    """One page of the level map: a meadow with a river bend and round trees, at the given crown centres
    and radii (by default a few spread from the seed, all inside the page)."""
    body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, colour(field))
    body += '<rect width="%d" height="%d" fill="#FFFFFF" fill-opacity="0.25"/>' % (w, h * 0.18)
    y0 = h * (shore + 0.05 * math.sin(seed))
    body += ('<path d="M 0 %.1f C %.1f %.1f %.1f %.1f %d %.1f L %d %d L 0 %d Z" fill="%s" fill-opacity="0.8"/>' % (
        y0, w * 0.3, y0 - h * 0.12, w * 0.7, y0 + h * 0.12, w, y0, w, h, h, colour(water)))
    if trees is None:
        trees = []
        for i in range(9):
            r = h * (0.035 + 0.01 * ((i + seed) % 3))
            x = min(max((i * 0.117 + 0.05 + 0.03 * math.sin(seed + i * 1.7)) * w, r + 2), w - r - 2)
            trees.append((x, h * (0.2 + 0.08 * ((i * 7 + seed) % 5)), r))
    for x, y, r in trees:
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y, r, colour("mint_dark"))
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (x - r * 0.15, y + r * 0.8, r * 0.3, r * 0.8,
                                                                                  colour("chocolate"))
    return document(w, h, body)


def trail(w, h, fill="butter", stroke="chocolate", dashed=False):
    """A winding path from the left end to the right end of its box."""
    d = "M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f" % (h * 0.3, h * 0.5, w * 0.35, -h * 0.2, w * 0.65, h * 1.2, w - h * 0.3, h * 0.5)
    width = h * 0.28
    body = '<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (d, colour(stroke), width + 4)
    dash = ' stroke-dasharray="%.1f %.1f"' % (width, width * 0.8) if dashed else ""
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"%s/>' % (d, colour(fill), width, dash)
    return document(w, h, body)


def padlock(cx, cy, r, fill="grey_dark"):
    return ('<path d="M %.1f %.1f L %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f L %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (
        cx - r * 0.5, cy, cx - r * 0.5, cy - r * 0.4, r * 0.5, r * 0.5, cx + r * 0.5, cy - r * 0.4, cx + r * 0.5, cy,
        colour(fill), r * 0.22)
        + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (cx - r * 0.8, cy - r * 0.1, r * 1.6, r * 1.2, r * 0.2,
                                                                                       colour(fill))
        + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy + r * 0.45, r * 0.18, colour("white")))


def lock(w, h, fill="grey_dark"):
    return document(w, h, padlock(w / 2.0, h * 0.45, min(w, h) * 0.42, fill))


def restaurant(w, h, wall="cream", roof="tomato", locked=False):
    """A small restaurant building on the map; a locked one is grey with a padlock on its door."""
    if locked:
        wall, roof = "cream_dark", "grey"
    body = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" fill-opacity="0.15"/>' % (w / 2.0, h * 0.93, w * 0.45, h * 0.06)
    body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="%s" stroke-width="3"/>' % (
        w * 0.12, h * 0.4, w * 0.76, h * 0.52, colour(wall), colour("chocolate"))
    body += '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
        w * 0.04, h * 0.42, w / 2.0, h * 0.08, w * 0.96, h * 0.42, colour(roof), colour("chocolate"))
    for i in range(5):
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (
            w * (0.12 + i * 0.152), h * 0.4, w * 0.076, h * 0.08, colour("white" if not locked else "grey"))
    body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="%s"/>' % (w * 0.42, h * 0.62, w * 0.16, h * 0.3, colour("chocolate"))
    body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="%s" stroke="%s" stroke-width="2"/>' % (
        w * 0.18, h * 0.6, w * 0.16, h * 0.14, colour("sky" if not locked else "grey"), colour("chocolate"))
    body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="%s" stroke="%s" stroke-width="2"/>' % (
        w * 0.66, h * 0.6, w * 0.16, h * 0.14, colour("sky" if not locked else "grey"), colour("chocolate"))
    if locked:
        body += padlock(w / 2.0, h * 0.72, w * 0.12, "chocolate")
    return document(w, h, body)


def ring(w, h, fill="butter", width=6):
    """A selection ring around a round button."""
    r = min(w, h) / 2.0 - width
    return document(w, h, '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%d"/>' % (
        w / 2.0, h / 2.0, r, colour(fill), width) + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="2"/>' % (
        w / 2.0, h / 2.0, r + width / 2.0, colour("chocolate")))


def tooth(w, h, side="left", fill="cream", stroke="chocolate"):
    """The pointer of the level start bubble: its base on the bubble's side, its tip low on the other, where
    the middle of the level's button is (the map sets the pointer's top half a pointer above the button's)."""
    if side == "left":
        points = (2, h * 0.9, w, h * 0.15, w, h * 0.75)
    else:
        points = (w - 2, h * 0.9, 0, h * 0.15, 0, h * 0.75)
    return document(w, h, '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
        points + (colour(fill), colour(stroke))))


def book(w, h):
    """An open book lying on the table: a cover with two cream pages."""
    body = '<rect x="2" y="2" width="%d" height="%d" rx="24" fill="%s" stroke="%s" stroke-width="4"/>' % (
        w - 4, h - 4, colour("tomato_dark"), colour("chocolate"))
    body += '<rect x="%d" y="%d" width="%.1f" height="%d" rx="10" fill="%s"/>' % (24, 20, w / 2.0 - 26, h - 40, colour("cream"))
    body += '<rect x="%.1f" y="%d" width="%.1f" height="%d" rx="10" fill="%s"/>' % (w / 2.0 + 2, 20, w / 2.0 - 26, h - 40, colour("cream"))
    body += '<rect x="%.1f" y="16" width="8" height="%d" fill="%s" fill-opacity="0.4"/>' % (w / 2.0 - 4, h - 32, colour("chocolate"))
    return document(w, h, body)


def page(w, h, side="left", first=60.0, spacing=42.0):
    """One page of the book with faint ruled lines, the first at `first` and then every `spacing` (the
    text's baselines); the fold lies on the inner side."""
    shade = ('<linearGradient id="fold" x1="%d" x2="%d" y1="0" y2="0" gradientUnits="userSpaceOnUse">'
             '<stop offset="0" stop-color="#6B3B1F" stop-opacity="0.25"/><stop offset="1" stop-color="#6B3B1F" stop-opacity="0"/>'
             '</linearGradient>' % ((w, w - 60) if side == "left" else (0, 60)))
    body = '<rect width="%d" height="%d" rx="8" fill="%s"/>' % (w, h, colour("cream"))
    y = first
    while y < h - 24:
        body += '<rect x="%d" y="%.1f" width="%d" height="1.5" fill="%s" fill-opacity="0.35"/>' % (30, y, w - 60, colour("sky"))
        y += spacing
    body += '<rect width="%d" height="%d" fill="url(#fold)"/>' % (w, h)
    return document(w, h, body, shade)


def page_edge(w, h):
    """The stacked page edges at the side of the book."""
    body = "".join('<rect x="%.1f" y="4" width="2" height="%d" fill="%s"/>' % (i * w / 6.0 + 2, h - 8, colour("cream_dark" if i % 2 else "white"))
                   for i in range(6))
    return document(w, h, '<rect width="%d" height="%d" rx="4" fill="%s"/>' % (w, h, colour("grey")) + body)


def room(w, h):
    """The gift room: a striped wall, three shelves and a rug."""
    stripes = '<pattern id="wall" width="60" height="%d" patternUnits="userSpaceOnUse"><rect width="60" height="%d" fill="%s"/>' \
              '<rect width="30" height="%d" fill="%s"/></pattern>' % (h, h, colour("cream"), h, colour("cream_dark"))
    body = '<rect width="%d" height="%d" fill="url(#wall)"/>' % (w, h)
    body += '<rect y="%.1f" width="%d" height="%.1f" fill="%s"/>' % (h * 0.82, w, h * 0.18, colour("butter_dark"))
    for y in (0.3, 0.52, 0.74):
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="%s" stroke="%s" stroke-width="2"/>' % (
            w * 0.1, h * y, w * 0.8, h * 0.025, colour("chocolate"), colour("chocolate"))
    # The rug lies under the gifts' panel; the room stretches with a wide window and the panel does not,
    # so the rug keeps well inside the panel's width.
    body += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (w / 2.0, h * 0.92, w * 0.24, h * 0.05, colour("tomato"))
    return document(w, h, body, stripes)


def board(w, h):
    """The achievements board: a cork board with a wooden frame."""
    body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, colour("chocolate"))
    body += '<rect x="40" y="40" width="%d" height="%d" rx="12" fill="#C99A62"/>' % (w - 80, h - 80)
    for i in range(40):
        x = 60 + (i * 97) % (w - 120)
        y = 60 + (i * 53) % (h - 120)
        body += '<circle cx="%d" cy="%d" r="3" fill="%s" fill-opacity="0.35"/>' % (x, y, colour("chocolate"))
    return document(w, h, body)


# Gifts: a simple silhouette per gift, drawn inside a box of +-r around the centre.
def _gift_parts(gift, cx, cy, r, fill, dark):
    def rect(x, y, w, h, rx=0.0, f=None):
        return '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
            cx + x * r, cy + y * r, w * r, h * r, rx * r, f or fill, dark)

    def ellipse(x, y, rx, ry, f=None):
        return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
            cx + x * r, cy + y * r, rx * r, ry * r, f or fill, dark)

    light = colour("white")
    if gift == "smartphone":
        return rect(-0.4, -0.8, 0.8, 1.6, 0.15) + rect(-0.3, -0.6, 0.6, 1.1, 0.05, light)
    if gift == "lights":
        return "".join(ellipse(-0.7 + i * 0.35, -0.2 + 0.2 * math.sin(i), 0.14, 0.2) for i in range(5))
    if gift == "shoes":
        return rect(-0.9, 0.0, 0.8, 0.5, 0.2) + rect(0.1, 0.1, 0.8, 0.5, 0.2)
    if gift == "sunglasses":
        return ellipse(-0.45, 0.0, 0.35, 0.25) + ellipse(0.45, 0.0, 0.35, 0.25) + rect(-0.1, -0.05, 0.2, 0.08)
    if gift == "trophy":
        return rect(-0.5, -0.8, 1.0, 0.8, 0.3) + rect(-0.1, 0.0, 0.2, 0.5) + rect(-0.45, 0.5, 0.9, 0.3, 0.1)
    if gift == "purse":
        return rect(-0.7, -0.2, 1.4, 0.9, 0.25) + ellipse(0.0, -0.3, 0.4, 0.3, "none")
    if gift == "lamp":
        return '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
            cx - r * 0.3, cy - r * 0.8, cx + r * 0.3, cy - r * 0.8, cx + r * 0.6, cy - r * 0.2, cx - r * 0.6, cy - r * 0.2, fill, dark) \
            + rect(-0.06, -0.2, 0.12, 0.8) + rect(-0.4, 0.6, 0.8, 0.2, 0.1)
    if gift == "mirror":
        return ellipse(0.0, -0.15, 0.5, 0.7) + ellipse(0.0, -0.15, 0.38, 0.56, light) + rect(-0.3, 0.55, 0.6, 0.2, 0.1)
    if gift == "tv":
        return rect(-0.85, -0.6, 1.7, 1.1, 0.1) + rect(-0.7, -0.48, 1.4, 0.85, 0.05, light) + rect(-0.3, 0.5, 0.6, 0.2)
    if gift == "chest":
        return rect(-0.8, -0.4, 1.6, 1.0, 0.1) + rect(-0.8, -0.6, 1.6, 0.35, 0.2) + rect(-0.1, -0.3, 0.2, 0.3, 0.05, light)
    if gift == "chair":
        return rect(-0.5, -0.9, 0.2, 1.8) + rect(-0.5, 0.0, 1.0, 0.2) + rect(0.3, 0.0, 0.2, 0.9) + rect(-0.5, -0.9, 0.9, 0.25, 0.1)
    if gift == "closet":
        return rect(-0.6, -0.9, 1.2, 1.8, 0.08) + '<rect x="%.1f" y="%.1f" width="2" height="%.1f" fill="%s"/>' % (cx - 1, cy - r * 0.9, r * 1.8, dark)
    return text(cx, cy + r * 0.4, gift[:1].upper(), r * 1.2, fill)


GIFT_COLOURS = {"smartphone": "sky", "lights": "butter", "shoes": "tomato", "sunglasses": "plum", "trophy": "gold", "purse": "tomato_dark",
                "lamp": "butter", "mirror": "sky", "tv": "grey_dark", "chest": "butter_dark", "chair": "mint", "closet": "mint_dark"}


def gift(w, h, gift_id, locked=False):
    """A gift of the room: in its colours when bought, a flat grey silhouette before."""
    fill = colour("grey") if locked else colour(GIFT_COLOURS.get(gift_id, "tomato"))
    dark = colour("grey_dark") if locked else colour("chocolate")
    body = _gift_parts(gift_id, w / 2.0, h / 2.0, min(w, h) * 0.42, fill, dark)
    if locked:
        body += padlock(w * 0.78, h * 0.78, min(w, h) * 0.12, "chocolate")
    return document(w, h, body)


def floor_shadow(w, h, opacity=0.35):
    return shapes.shadow(w, h) if opacity >= 0.35 else document(
        w, h, '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" fill-opacity="%.2f"/>' % (w / 2.0, h / 2.0, w / 2.0, h / 2.0, opacity))


def game_thumbnail(w, h, fill="sky", motif="bread"):
    """A partner game's picture for the more-games panel: a framed sky of its colour over a counter, with
    the game's dish or place drawn on it."""
    s = min(w, h) / 90.0
    cx, cy = w / 2.0, h * 0.5
    body = '<rect x="2" y="2" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="3"/>' % (
        w - 4, h - 4, 10 * s, colour(fill), colour("chocolate"))
    body += '<rect x="3.5" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (h * 0.72, w - 7, h * 0.24, colour("cream_dark"))
    line = 'stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (colour("chocolate"), 2.5 * s)

    def circle(x, y, r, f):
        return '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" %s/>' % (x, y, r * s, colour(f), line)

    def poly(points, f):
        return '<polygon points="%s" fill="%s" %s/>' % (" ".join("%.1f,%.1f" % (cx + x * s, cy + y * s) for x, y in points), colour(f), line)

    def rect(x, y, rw, rh, f, r=3):
        return '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" %s/>' % (
            cx + x * s, cy + y * s, rw * s, rh * s, r * s, colour(f), line)

    if motif == "bread":
        body += circle(cx + 26 * s, cy - 22 * s, 9, "butter") + rect(-28, -4, 56, 26, "gold", 12)
    elif motif == "fish":
        body += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" %s/>' % (cx - 4 * s, cy + 4 * s, 24 * s, 13 * s, colour("sky"), line)
        body += poly([(18, 4), (34, -8), (34, 16)], "sky") + circle(cx - 16 * s, cy + 1 * s, 2.5, "chocolate")
    elif motif == "hut":
        body += poly([(-40, 22), (-14, -26), (12, 22)], "white") + rect(0, -2, 34, 24, "tomato_dark", 2)
        body += poly([(-4, -2), (17, -20), (38, -2)], "chocolate")
    elif motif == "tea":
        body += rect(-20, -8, 34, 28, "white", 8) + '<path d="M %.1f %.1f q %.1f 0 %.1f %.1f q 0 %.1f %.1f %.1f" fill="none" %s/>' % (
            cx + 14 * s, cy - 2 * s, 12 * s, 12 * s, 10 * s, 10 * s, -12 * s, 10 * s, line)
        body += circle(cx - 3 * s, cy - 22 * s, 5, "mint")
    elif motif == "taco":
        body += '<path d="M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f Z" fill="%s" %s/>' % (
            cx - 30 * s, cy + 18 * s, 30 * s, 30 * s, cx + 30 * s, cy + 18 * s, colour("gold"), line)
        body += circle(cx - 10 * s, cy - 2 * s, 5, "tomato") + circle(cx + 8 * s, cy - 4 * s, 5, "mint")
    elif motif == "candy":
        body += poly([(-34, -10), (-18, 2), (-34, 14)], "plum") + poly([(34, -10), (18, 2), (34, 14)], "plum")
        body += circle(cx, cy + 2 * s, 16, "tomato")
    elif motif == "pizza":
        body += poly([(-28, -20), (28, -20), (0, 26)], "gold") + circle(cx - 8 * s, cy - 8 * s, 4, "tomato")
        body += circle(cx + 8 * s, cy - 10 * s, 4, "tomato") + circle(cx, cy + 6 * s, 4, "tomato")
    elif motif == "ice_cream":
        body += poly([(-14, 0), (14, 0), (0, 30)], "gold") + circle(cx, cy - 8 * s, 14, "cream") + circle(cx - 2 * s, cy - 26 * s, 5, "tomato")
    elif motif == "barn":
        body += rect(-26, -8, 52, 30, "tomato", 1) + poly([(-32, -8), (0, -30), (32, -8)], "tomato_dark") + rect(-8, 6, 16, 16, "white", 1)
    elif motif == "sushi":
        for dx in (-22, 0, 22):
            body += circle(cx + dx * s, cy + 4 * s, 10, "white") + circle(cx + dx * s, cy + 4 * s, 4, "tomato")
    else:
        body += rect(-26, 0, 52, 22, "cream", 4) + rect(-18, -18, 36, 18, "tomato", 4) + circle(cx, cy - 24 * s, 4, "butter")
    return document(w, h, body)
