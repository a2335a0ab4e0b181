"""Parametric flat shapes of the pack, written as SVG text for rsvg-convert.

Every function takes the pixel size and returns a whole SVG document. The palette is a warm
kitchen one: cream panels, tomato and butter buttons, chocolate outlines.
"""

import math

PALETTE = {
    "cream": "#FFF4DC",
    "cream_dark": "#F1DDB0",
    "chocolate": "#6B3B1F",
    "tomato": "#E4572E",
    "tomato_dark": "#B23A1C",
    "butter": "#FFC857",
    "butter_dark": "#D99A1E",
    "mint": "#7BC8A4",
    "mint_dark": "#3F8F6C",
    "sky": "#7FB7E6",
    "plum": "#8E5572",
    "grey": "#B8B0A4",
    "grey_dark": "#7A7268",
    "white": "#FFFFFF",
    "gold": "#F7B32B",
    "gold_dark": "#B07A0E",
    "social": "#5B7BD5",
}


def colour(name):
    return PALETTE.get(name, name)


def document(w, h, body, defs=""):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        "<defs>%s</defs>%s</svg>\n" % (w, h, w, h, defs, body)
    )


def _radius(w, h, radius):
    return max(0.0, min(radius, w / 2.0 - 1, h / 2.0 - 1))


def panel(w, h, fill="cream", stroke="chocolate", radius=12, stroke_width=3, inner=None):
    """A rounded panel; `inner` draws a second, lighter face inside it."""
    sw = min(stroke_width, max(1, min(w, h) / 4.0))
    r = _radius(w, h, radius)
    body = '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
        sw / 2, sw / 2, w - sw, h - sw, r, colour(fill), colour(stroke), sw)
    if inner is not None and w > 4 * sw and h > 4 * sw:
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            2 * sw, 2 * sw, w - 4 * sw, h - 4 * sw, max(0.0, r - sw), colour(inner))
    return document(w, h, body)


def button(w, h, fill="tomato", dark="tomato_dark", radius=None, label=None, label_colour="white", ring=None):
    """A pill button with a darker lower lip and a light shine on top; `ring` draws it pressed in (no lip)
    inside a ring of that colour."""
    r = _radius(w, h, radius if radius is not None else h / 2.0)
    lip = max(2.0, h * 0.08)
    if ring is not None:
        inset = max(3.0, h * 0.07)
        body = '<rect x="1" y="1" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (w - 2, h - 2, r, colour(ring))
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            inset, inset, w - 2 * inset, h - 2 * inset, max(0.0, r - inset), colour(dark))
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            inset, inset + lip * 0.6, w - 2 * inset, h - 2 * inset - lip * 0.6, max(0.0, r - inset), colour(fill))
        return document(w, h, body)
    body = '<rect x="1" y="1" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (w - 2, h - 2, r, colour(dark))
    body += '<rect x="1" y="1" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (w - 2, h - 2 - lip, r, colour(fill))
    body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#FFFFFF" fill-opacity="0.25"/>' % (
        r * 0.5 + 2, 3, max(1.0, w - r - 4), max(1.0, (h - lip) * 0.3), max(0.0, r * 0.4))
    if label:
        body += text(w / 2.0, h / 2.0 + h * 0.12, label, h * 0.38, label_colour)
    return document(w, h, body)


def text(x, y, value, size, fill="chocolate", stroke=None, family="Comfortaa", weight="bold"):
    extra = ""
    if stroke is not None:
        extra = ' stroke="%s" stroke-width="%.1f" paint-order="stroke"' % (colour(stroke), max(1.0, size * 0.12))
    value = value.replace("&", "&amp;").replace("<", "&lt;")
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-weight="%s" font-size="%.1f" text-anchor="middle" '
            'fill="%s"%s>%s</text>' % (x, y, family, weight, size, colour(fill), extra, value))


def star_points(cx, cy, outer, inner, points=5, rotation=-90.0):
    result = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(rotation + i * 180.0 / points)
        result.append("%.2f,%.2f" % (cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return " ".join(result)


def star(w, h, fill="gold", stroke="gold_dark", glow=None, scale=1.0):
    cx, cy = w / 2.0, h / 2.0 + h * 0.03
    outer = min(w, h) * 0.46 * scale
    body = ""
    if glow is not None:
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" fill-opacity="0.35"/>' % (cx, cy, min(w, h) * 0.5, colour(glow))
    body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>' % (
        star_points(cx, cy, outer, outer * 0.45), colour(fill), colour(stroke), max(1.0, outer * 0.08))
    return document(w, h, body)


def result_star(w, h, count):
    """The results' big star for a count of stars won: it grows and warms from a pale outline (none yet) to
    bronze, gold, and gold with rays, and a ribbon under it carries that many small stars."""
    looks = {0: ("cream", "butter_dark", 0.62), 1: ("#D9894A", "#8A4B1E", 0.72), 2: ("gold", "gold_dark", 0.8),
             3: ("gold", "tomato", 0.86)}
    fill, stroke, scale = looks[min(count, 3)]
    cx, cy = w / 2.0, h * 0.42
    outer = min(w, h) * 0.42 * scale
    body = ""
    if count >= 3:
        for i in range(12):
            angle = math.radians(i * 30.0 + 15.0)
            body += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
                cx + math.cos(angle) * outer * 0.95, cy + math.sin(angle) * outer * 0.95, cx + math.cos(angle) * outer * 1.32,
                cy + math.sin(angle) * outer * 1.32, colour("butter_dark"), w * 0.025)
    if count >= 2:
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" fill-opacity="0.3"/>' % (cx, cy, outer * 1.05, colour("butter"))
    body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>' % (
        star_points(cx, cy, outer, outer * 0.47), colour(fill), colour(stroke), max(1.5, outer * 0.08))
    if count >= 1:
        ribbon_w, ribbon_h, ribbon_y = w * (0.34 + 0.16 * min(count, 3)), h * 0.2, h * 0.76
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
            cx - ribbon_w / 2.0, ribbon_y, ribbon_w, ribbon_h, ribbon_h / 2.0, colour("tomato"), colour("tomato_dark"), w * 0.02)
        pip = ribbon_h * 0.42
        for i in range(min(count, 3)):
            x = cx + (i - (min(count, 3) - 1) / 2.0) * pip * 2.3
            body += '<polygon points="%s" fill="%s"/>' % (star_points(x, ribbon_y + ribbon_h / 2.0 + pip * 0.08, pip, pip * 0.45),
                                                          colour("butter"))
    return document(w, h, body)


def coin(w, h, turn=0.0, symbol="$"):
    """A gold coin; `turn` (0..1) squeezes it horizontally for spin frames."""
    squeeze = abs(math.cos(turn * math.pi)) * 0.85 + 0.15
    rx, ry = w * 0.46 * squeeze, h * 0.46
    cx, cy = w / 2.0, h / 2.0
    body = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
        cx, cy, rx, ry, colour("gold"), colour("gold_dark"))
    body += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="1.5"/>' % (
        cx, cy, rx * 0.72, ry * 0.72, colour("gold_dark"))
    if squeeze > 0.5 and symbol:
        body += text(cx, cy + h * 0.15, symbol, h * 0.42, "gold_dark")
    return document(w, h, body)


def heart_path(cx, cy, size):
    s = size / 2.0
    return ("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        cx, cy + s * 0.9,
        cx - s * 1.4, cy, cx - s * 0.8, cy - s * 1.1, cx, cy - s * 0.4,
        cx + s * 0.8, cy - s * 1.1, cx + s * 1.4, cy, cx, cy + s * 0.9))


def heart(w, h, fill="tomato", stroke="tomato_dark", opacity=1.0):
    body = '<path d="%s" fill="%s" fill-opacity="%.2f" stroke="%s" stroke-width="2"/>' % (
        heart_path(w / 2.0, h / 2.0, min(w, h) * 0.9), colour(fill), opacity, colour(stroke))
    return document(w, h, body)


def badge(w, h, fill="mint", stroke="mint_dark", glyph=None, glyph_colour="white", square=False, corner=None):
    """A round (or rounded-square) badge with a simple glyph: an icon. `corner` puts a small second glyph
    on a disc at the lower right, leaving the middle free for a number drawn over the badge."""
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * (0.41 if corner else 0.45)
    if square:
        body = '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
            cx - r, cy - r, 2 * r, 2 * r, r * 0.3, colour(fill), colour(stroke))
    else:
        body = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
            cx, cy, r, colour(fill), colour(stroke))
    body += glyph_svg(glyph, cx, cy, r * 0.6, colour(glyph_colour))
    if corner:
        kx, ky, kr = cx + r * 0.78, cy + r * 0.78, r * 0.42
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
            kx, ky, kr, colour(stroke), colour("white"))
        body += glyph_svg(corner, kx, ky, kr * 0.6, colour("white"))
    return document(w, h, body)


def glyph_svg(glyph, cx, cy, r, fill):
    if glyph is None:
        return ""
    if glyph == "cross":
        return ('<path d="M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f" '
                'stroke-linecap="round"/>' % (cx - r, cy - r, cx + r, cy + r, cx + r, cy - r, cx - r, cy + r, fill, r * 0.4))
    if glyph == "check":
        return ('<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" '
                'stroke-linecap="round" stroke-linejoin="round"/>' % (cx - r, cy, cx - r * 0.3, cy + r * 0.7, cx + r, cy - r * 0.7, fill, r * 0.4))
    if glyph == "plus":
        return ('<path d="M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f" '
                'stroke-linecap="round"/>' % (cx - r, cy, cx + r, cy, cx, cy - r, cx, cy + r, fill, r * 0.4))
    if glyph == "minus":
        return '<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
            cx - r, cy, cx + r, cy, fill, r * 0.4)
    if glyph == "arrow_left":
        return '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s"/>' % (cx - r, cy, cx + r * 0.7, cy - r, cx + r * 0.7, cy + r, fill)
    if glyph == "arrow_right":
        return '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s"/>' % (cx + r, cy, cx - r * 0.7, cy - r, cx - r * 0.7, cy + r, fill)
    if glyph == "star":
        return '<polygon points="%s" fill="%s"/>' % (star_points(cx, cy, r, r * 0.45), fill)
    if glyph == "heart":
        return '<path d="%s" fill="%s"/>' % (heart_path(cx, cy, r * 1.6), fill)
    if glyph == "clock":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
                '<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
                    cx, cy, r, fill, r * 0.2, cx, cy - r * 0.6, cx, cy, cx + r * 0.5, cy, fill, r * 0.2))
    if glyph == "flame":
        return '<path d="M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" fill="%s"/>' % (
            cx, cy + r, cx - r * 1.1, cy + r, cx - r * 0.6, cy - r * 0.3, cx, cy - r,
            cx + r * 0.6, cy - r * 0.3, cx + r * 1.1, cy + r, cx, cy + r, fill)
    if glyph == "coin":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy, r, colour("gold"))
                + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (cx, cy, r * 0.65, colour("gold_dark"), r * 0.15))
    if glyph == "menu":
        lines = ""
        for dy in (-0.6, 0.0, 0.6):
            lines += '<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
                cx - r, cy + dy * r, cx + r, cy + dy * r, fill, r * 0.3)
        return lines
    if glyph == "cart":
        return ('<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" fill="%s"/>' % (
            cx - r, cy - r * 0.6, cx + r, cy - r * 0.6, cx + r * 0.7, cy + r * 0.4, cx - r * 0.7, cy + r * 0.4, fill)
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/><circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (
                cx - r * 0.5, cy + r * 0.8, r * 0.2, fill, cx + r * 0.5, cy + r * 0.8, r * 0.2, fill))
    if glyph == "globe":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
                '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
                '<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f"/>' % (
                    cx, cy, r, fill, r * 0.18, cx, cy, r * 0.45, r, fill, r * 0.18, cx - r, cy, cx + r, cy, fill, r * 0.18))
    if glyph == "thumb":
        return ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (cx - r * 0.3, cy - r * 0.2, r * 1.2, r * 1.1, r * 0.2, fill)
                + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (cx - r, cy - r * 0.1, r * 0.5, r, fill)
                + '<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
                    cx - r * 0.1, cy - r * 0.2, cx + r * 0.2, cy - r, fill, r * 0.4))
    if glyph == "dots":
        return "".join('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx + dx * r, cy, r * 0.25, fill) for dx in (-0.7, 0.0, 0.7))
    if glyph == "bubble":
        return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (cx, cy, r, r * 0.7, fill)
    kitchen = _kitchen_glyph(glyph, cx, cy, r, fill)
    if kitchen is not None:
        return kitchen
    # A name without a drawing is a typo in the image table, not a letter to print on the picture.
    raise ValueError("badge glyph '%s' is not drawn by the shapes" % glyph)


def bar(w, h, fill="mint", stroke="mint_dark", radius=None):
    r = _radius(w, h, radius if radius is not None else h / 2.0)
    body = '<rect x="1" y="1" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
        w - 2, h - 2, r, colour(fill), colour(stroke))
    body += '<rect x="%.1f" y="3" width="%.1f" height="%.1f" rx="%.1f" fill="#FFFFFF" fill-opacity="0.3"/>' % (
        r * 0.5 + 2, max(1.0, w - r - 4), max(1.0, h * 0.25), max(0.0, r * 0.3))
    return document(w, h, body)


def cloud(w, h, fill="white", stroke="chocolate", tail=True):
    """A thought/speech bubble that fills its box, with a small tail at the bottom left."""
    body = '<rect x="2" y="2" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="3"/>' % (
        w - 4, h - (14 if tail else 4), min(w, h) * 0.3, colour(fill), colour(stroke))
    if tail:
        body += '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
            w * 0.2, h - 16, w * 0.32, h - 16, w * 0.16, h - 2, colour(fill), colour(stroke))
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="4" fill="%s"/>' % (w * 0.2 + 2, h - 18.5, w * 0.12 - 4, colour(fill))
    return document(w, h, body)


def glow(w, h, fill="butter", form="ellipse"):
    defs = ('<radialGradient id="g"><stop offset="0" stop-color="%s" stop-opacity="1"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (colour(fill), colour(fill)))
    if form == "rect":
        body = '<rect width="%d" height="%d" rx="%.1f" fill="url(#g)"/>' % (w, h, min(w, h) * 0.2)
    else:
        body = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="url(#g)"/>' % (w / 2.0, h / 2.0, w / 2.0, h / 2.0)
    return document(w, h, body, defs)


def rays(w, h, count=12, fill="butter", spread=1.0):
    cx, cy, r = w / 2.0, h / 2.0, math.hypot(w, h) / 2.0
    body = ""
    step = 360.0 / count
    for i in range(count):
        a0 = math.radians(i * step - step * 0.25 * spread)
        a1 = math.radians(i * step + step * 0.25 * spread)
        body += '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" fill-opacity="0.55"/>' % (
            cx, cy, cx + r * math.cos(a0), cy + r * math.sin(a0), cx + r * math.cos(a1), cy + r * math.sin(a1), colour(fill))
    defs = ('<radialGradient id="fade"><stop offset="0.3" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>')
    return document(w, h, body, defs)


def banner(w, h, value, fill="butter", stroke="chocolate", glow_only=False):
    """A text set in the pack's font on a soft glow (the "stars reached" banners)."""
    if glow_only:
        return glow(w, h, fill)
    return document(w, h, text(w / 2.0, h * 0.66, value, h * 0.5, fill, stroke))


def gauge(w, h, part="dial"):
    cx, cy, r = w / 2.0, h * 0.9, min(w / 2.0, h * 0.85) - 2
    if part == "hand":
        body = '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s"/>' % (
            w / 2.0 - 3, h - 4, w / 2.0 + 3, h - 4, w / 2.0, 4, colour("chocolate"))
        body += '<circle cx="%.1f" cy="%.1f" r="4" fill="%s"/>' % (w / 2.0, h - 4, colour("chocolate"))
        return document(w, h, body)
    fill = "mint" if part == "ideal" else "cream"
    start, end = (math.radians(200), math.radians(340))
    if part == "ideal":
        start, end = math.radians(240), math.radians(300)
    x0, y0 = cx + r * math.cos(start), cy + r * math.sin(start)
    x1, y1 = cx + r * math.cos(end), cy + r * math.sin(end)
    body = '<path d="M %.1f %.1f L %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f Z" fill="%s" stroke="%s" stroke-width="2"/>' % (
        cx, cy, x0, y0, r, r, x1, y1, colour(fill), colour("chocolate"))
    return document(w, h, body)


def strip(w, h, fill="chocolate", edge="butter_dark", edge_height=6):
    """A flat band with a coloured top edge: it stretches sideways without distorting."""
    body = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, h, colour(fill))
    body += '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, edge_height, colour(edge))
    return document(w, h, body)


def clock(w, h, fill="cream", stroke="chocolate"):
    """A round clock face with twelve ticks; its hand is drawn apart and turns over it."""
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 2
    body = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="3"/>' % (cx, cy, r, colour(fill), colour(stroke))
    for i in range(12):
        angle = math.radians(i * 30.0)
        inner = r * (0.72 if i % 3 == 0 else 0.82)
        body += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
            cx + inner * math.sin(angle), cy - inner * math.cos(angle), cx + r * 0.92 * math.sin(angle), cy - r * 0.92 * math.cos(angle),
            colour(stroke), 3.0 if i % 3 == 0 else 1.5)
    return document(w, h, body)


def flame(w, h, phase):
    """One flame frame; the phase (0..1) sways and stretches it."""
    sway = math.sin(phase * 2 * math.pi) * w * 0.08
    tall = 0.85 + 0.15 * math.cos(phase * 2 * math.pi)
    cx, base, top = w / 2.0, h - 2, h - 2 - (h - 4) * tall
    outer = "M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        cx, base, cx - w * 0.5, base, cx - w * 0.2 + sway, top + h * 0.3, cx + sway, top,
        cx + w * 0.2 + sway, top + h * 0.3, cx + w * 0.5, base, cx, base)
    inner_top = base - (base - top) * 0.55
    inner = "M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        cx, base, cx - w * 0.25, base, cx - w * 0.1 + sway, inner_top + h * 0.1, cx + sway * 0.7, inner_top,
        cx + w * 0.1 + sway, inner_top + h * 0.1, cx + w * 0.25, base, cx, base)
    body = '<path d="%s" fill="#F46A1F"/><path d="%s" fill="#FFD23F"/>' % (outer, inner)
    return document(w, h, body)


def shadow(w, h):
    defs = ('<radialGradient id="s"><stop offset="0" stop-color="#000" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>')
    return document(w, h, '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="url(#s)"/>' % (w / 2.0, h / 2.0, w / 2.0, h / 2.0), defs)


def kitchen_backdrop(w, h, wall="cream", floor="cream_dark", accent="tomato"):
    """A wide background: a tiled wall and a counter with cupboard doors, and on the counter's two ends
    (beside the middle, where menus stand) a pot, a jar of spoons, plates, a loaf and a herb pot."""
    tile = max(16, h // 16)
    defs = ('<pattern id="tiles" width="%d" height="%d" patternUnits="userSpaceOnUse">'
            '<rect width="%d" height="%d" fill="%s"/><rect x="1" y="1" width="%d" height="%d" rx="3" fill="%s"/></pattern>' % (
                tile, tile, tile, tile, colour(floor), tile - 2, tile - 2, colour(wall)))
    counter = h * 0.68
    top = h * 0.06
    body = '<rect width="%d" height="%d" fill="url(#tiles)"/>' % (w, h)
    body += '<rect y="%.1f" width="%d" height="%.1f" fill="%s"/>' % (counter, w, top, colour(accent))
    body += '<rect y="%.1f" width="%d" height="%.1f" fill="%s"/>' % (counter + top, w, h - counter, colour("chocolate"))
    # Cupboard doors under the counter top, each with a knob.
    door_w = h * 0.22
    gap = h * 0.02
    door_y = counter + top + gap
    door_h = h - door_y - gap
    x = gap - (door_w + gap) * 0.5
    while x < w:
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" fill-opacity="0.45"/>' % (
            x, door_y, door_w, door_h, h * 0.012, colour("tomato_dark"))
        body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="none" stroke="%s" stroke-opacity="0.5" stroke-width="%.1f"/>' % (
            x + door_w * 0.12, door_y + door_h * 0.1, door_w * 0.76, door_h * 0.8, h * 0.008, colour("butter"), h * 0.004)
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x + door_w * 0.5, door_y + door_h * 0.18, h * 0.009, colour("butter"))
        x += door_w + gap
    u = h / 1024.0
    base = counter

    def pot(cx):
        b = '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            cx - 80 * u, base - 110 * u, 160 * u, 110 * u, 18 * u, colour("grey_dark"))
        b += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            cx - 92 * u, base - 124 * u, 184 * u, 22 * u, 11 * u, colour("grey"))
        b += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            cx - 14 * u, base - 144 * u, 28 * u, 22 * u, 8 * u, colour("grey_dark"))
        for side in (-1, 1):
            b += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
                cx + side * 100 * u - 14 * u, base - 96 * u, 28 * u, 16 * u, 8 * u, colour("grey_dark"))
        return b

    def jar(cx):
        b = ''
        for i, angle in enumerate((-14, 0, 12)):
            b += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" transform="rotate(%d %.1f %.1f)"/>' % (
                cx - 6 * u + (i - 1) * 14 * u, base - 170 * u, 12 * u, 110 * u, 6 * u, colour("butter_dark"), angle, cx, base - 60 * u)
        b += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            cx - 40 * u, base - 90 * u, 80 * u, 90 * u, 14 * u, colour("sky"))
        b += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" fill-opacity="0.35"/>' % (
            cx - 28 * u, base - 78 * u, 14 * u, 60 * u, 7 * u, colour("white"))
        return b

    def plates(cx):
        b = ''
        for i in range(4):
            b += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
                cx, base - 12 * u - i * 18 * u, 86 * u, 14 * u, colour("white"), colour("grey"), 3 * u)
        return b

    def loaf(cx):
        b = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (cx, base - 40 * u, 96 * u, 44 * u, colour("butter_dark"))
        for i in (-1, 0, 1):
            b += '<path d="M%.1f %.1f l%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
                cx + i * 36 * u - 10 * u, base - 66 * u, 22 * u, 30 * u, colour("cream"), 6 * u)
        b += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (cx - 110 * u, base - 6 * u, 220 * u, 6 * u, colour("chocolate"))
        return b

    def herbs(cx):
        b = ''
        for i, (dx, dy) in enumerate(((-30, -150), (0, -175), (30, -150), (-16, -125), (18, -128))):
            b += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (
                cx + dx * u, base + dy * u, 24 * u, 34 * u, colour("mint_dark" if i % 2 else "mint"))
        b += '<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s"/>' % (
            cx - 46 * u, base - 96 * u, cx + 46 * u, base - 96 * u, cx + 34 * u, base, cx - 34 * u, base, colour("tomato_dark"))
        return b

    # The layout's 1365 units stand in the middle of the picture; its middle third holds the menus.
    middle = w / 2.0
    for offset, draw in ((-630 * u, herbs), (-460 * u, pot), (-290 * u, jar), (300 * u, plates), (490 * u, loaf), (640 * u, jar)):
        body += draw(middle + offset)
    return document(w, h, body, defs)


def cursor(w, h):
    points = [(2, 2), (2, h * 0.8), (w * 0.22, h * 0.62), (w * 0.36, h * 0.92), (w * 0.5, h * 0.86),
              (w * 0.36, h * 0.58), (w * 0.6, h * 0.58)]
    body = '<polygon points="%s" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
        " ".join("%.1f,%.1f" % p for p in points), colour("butter"), colour("chocolate"))
    return document(w, h, body)


def _kitchen_glyph(glyph, cx, cy, r, fill):
    """Kitchen things for the achievement badges, drawn in one colour inside a box of +-r."""

    def rect(x, y, w, h, rx=0.0):
        return '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (
            cx + x * r, cy + y * r, w * r, h * r, rx * r, fill)

    def ellipse(x, y, rx, ry, stroke=None):
        if stroke is not None:
            return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (
                cx + x * r, cy + y * r, rx * r, ry * r, fill, stroke * r)
        return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (cx + x * r, cy + y * r, rx * r, ry * r, fill)

    def poly(*points):
        return '<polygon points="%s" fill="%s"/>' % (" ".join("%.1f,%.1f" % (cx + x * r, cy + y * r) for x, y in points), fill)

    def line(x0, y0, x1, y1, width):
        return '<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
            cx + x0 * r, cy + y0 * r, cx + x1 * r, cy + y1 * r, fill, width * r)

    if glyph == "loaf":
        return ellipse(0, -0.15, 0.85, 0.55) + rect(-0.85, -0.15, 1.7, 0.75, 0.15)
    if glyph == "wedge":
        return poly((-0.9, 0.65), (0.9, 0.65), (0.9, -0.55))
    if glyph == "leaf":
        return ellipse(-0.3, -0.75, 0.35, 0.16) + ellipse(0.3, -0.75, 0.35, 0.16) + rect(-0.07, -1.0, 0.14, 0.35, 0.05)
    if glyph == "mill":
        return ellipse(0, -0.75, 0.25, 0.2) + rect(-0.35, -0.6, 0.7, 1.55, 0.2)
    if glyph == "spoon":
        return ellipse(0, -0.5, 0.35, 0.45) + line(0, 0, 0, 1.0, 0.22)
    if glyph == "pan":
        return ellipse(-0.25, 0.1, 0.65, 0.65) + line(0.3, -0.2, 1.0, -0.9, 0.22)
    if glyph == "bottle":
        return rect(-0.15, -1.0, 0.3, 0.5, 0.05) + rect(-0.45, -0.55, 0.9, 1.55, 0.25)
    if glyph == "knife":
        return poly((-0.2, -1.0), (0.25, -0.2), (0.25, 0.1), (-0.2, 0.1)) + rect(-0.25, 0.1, 0.5, 0.9, 0.15)
    if glyph == "jar":
        return rect(-0.45, -0.95, 0.9, 0.3, 0.08) + rect(-0.6, -0.6, 1.2, 1.6, 0.3)
    if glyph == "trophy":
        return (poly((-0.7, -0.9), (0.7, -0.9), (0.45, 0.0), (-0.45, 0.0)) + ellipse(0, 0.0, 0.45, 0.25)
                + rect(-0.12, 0.1, 0.24, 0.5) + rect(-0.5, 0.6, 1.0, 0.35, 0.1)
                + ellipse(-0.75, -0.55, 0.25, 0.3, stroke=0.12) + ellipse(0.75, -0.55, 0.25, 0.3, stroke=0.12))
    if glyph == "blender":
        return poly((-0.55, -1.0), (0.55, -1.0), (0.35, 0.3), (-0.35, 0.3)) + rect(-0.6, 0.35, 1.2, 0.65, 0.15)
    if glyph == "pot":
        return rect(-0.8, -0.45, 1.6, 0.2, 0.1) + rect(-0.65, -0.3, 1.3, 1.2, 0.25) + rect(-0.2, -0.75, 0.4, 0.25, 0.1)
    if glyph == "plates":
        return ellipse(0, 0.55, 0.95, 0.3) + ellipse(0, 0.1, 0.95, 0.3) + ellipse(0, -0.35, 0.95, 0.3)
    if glyph == "flower":
        petals = "".join(ellipse(0.45 * math.cos(math.radians(a)), -0.2 + 0.45 * math.sin(math.radians(a)), 0.3, 0.3)
                         for a in range(0, 360, 72))
        return petals + line(0, 0.2, 0, 1.0, 0.14)
    if glyph == "rose":
        return ellipse(0, -0.3, 0.55, 0.5) + ellipse(0, -0.35, 0.3, 0.25, stroke=0.08) + line(0, 0.2, 0, 1.0, 0.14) + poly(
            (0, 0.55), (0.45, 0.3), (0.35, 0.65))
    if glyph == "whisk":
        return ellipse(0, -0.35, 0.4, 0.65, stroke=0.14) + ellipse(0, -0.35, 0.15, 0.65, stroke=0.1) + line(0, 0.3, 0, 1.0, 0.22)
    if glyph == "box":
        return rect(-0.8, -0.55, 1.6, 0.3, 0.05) + rect(-0.7, -0.2, 1.4, 1.1, 0.1)
    if glyph == "cloche":
        # The covered dish of a special day: a dome with its knob on a plate.
        dome = '<path d="M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f Z" fill="%s"/>' % (
            cx - 0.85 * r, cy + 0.35 * r, 0.85 * r, 0.85 * r, cx + 0.85 * r, cy + 0.35 * r, fill)
        return ellipse(0, -0.62, 0.17, 0.14) + dome + rect(-1.0, 0.45, 2.0, 0.24, 0.12)
    if glyph == "scale":
        return rect(-0.75, 0.35, 1.5, 0.6, 0.15) + ellipse(0, 0.65, 0.25, 0.2) + rect(-0.1, -0.3, 0.2, 0.7) + ellipse(0, -0.45, 0.85, 0.18)
    if glyph == "kettle":
        return (ellipse(0, 0.2, 0.7, 0.7) + poly((0.5, 0.0), (1.0, -0.45), (1.0, -0.3), (0.6, 0.3))
                + ellipse(0, -0.7, 0.45, 0.35, stroke=0.12))
    return None


def figure(w, h, body="tomato", skin="#F2C9A0", hat=False, phase=0.0, arms="down"):
    """A person seen from the front for the frame animations: a coat, a head, a chef's hat for the cook.

    The phase (0..1) bobs the figure and swings the arms, so the frames of one animation differ."""
    bob = math.sin(phase * 2 * math.pi) * h * 0.03
    cx = w / 2.0
    top = h * 0.12 + bob
    head_r = w * 0.16
    parts = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" fill-opacity="0.15"/>' % (cx, h * 0.95, w * 0.3, h * 0.03)
    parts += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
        cx - w * 0.26, top + head_r * 2.1, w * 0.52, h * 0.52, w * 0.12, colour(body), colour("chocolate"))
    swing = math.sin(phase * 2 * math.pi) * w * 0.08
    lift = {"down": 0.0, "up": -h * 0.25, "wide": -h * 0.1}[arms]
    for side in (-1, 1):
        parts += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>' % (
            cx + side * w * 0.26, top + head_r * 2.6, cx + side * (w * 0.36 + (swing if side > 0 else -swing)),
            top + head_r * 2.6 + h * 0.28 + lift, colour(body), w * 0.09)
    parts += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
        cx, top + head_r, head_r, skin, colour("chocolate"))
    if hat:
        parts += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="white" stroke="%s" stroke-width="2"/>' % (
            cx - head_r, top - head_r * 0.9, head_r * 2, head_r * 1.1, colour("chocolate"))
    return document(w, h, parts)


def diamond(w, h, fill="sky", stroke="chocolate"):
    """The gift currency: a cut gem with a light upper face."""
    top, girdle, bottom = h * 0.12, h * 0.38, h * 0.92
    left, right, cx = w * 0.08, w * 0.92, w / 2.0
    crown_l, crown_r = w * 0.3, w * 0.7
    outline = "%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" % (crown_l, top, crown_r, top, right, girdle, cx, bottom, left, girdle)
    body = '<polygon points="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>' % (outline, colour(fill), colour(stroke))
    body += '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#FFFFFF" fill-opacity="0.55"/>' % (
        crown_l, top, crown_r, top, right - w * 0.08, girdle, left + w * 0.08, girdle)
    body += '<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f" fill="none" stroke="%s" stroke-width="1.5"/>' % (
        left, girdle, cx, bottom, right, girdle, colour(stroke))
    return document(w, h, body)


def mouse(w, h, missing=False):
    """The kitchen mouse: a grey body, an ear and a curly tail; `missing`: its dashed outline on pale
    ground, the place of a mouse not found yet."""
    body, line = (("cream_dark", "grey") if missing else ("grey", "grey_dark"))
    dash = ' stroke-dasharray="4 3"' if missing else ""
    parts = '<path d="M%.1f %.1f q%.1f %.1f %.1f %.1f" stroke="%s" stroke-width="2" fill="none"%s/>' % (
        w * 0.15, h * 0.7, -w * 0.1, -h * 0.4, w * 0.1, -h * 0.5, colour(line), dash)
    parts += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="2"%s/>' % (
        w * 0.5, h * 0.65, w * 0.32, h * 0.28, colour(body), colour(line), dash)
    parts += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="2"%s/>' % (
        w * 0.72, h * 0.35, h * 0.16, colour(body), colour(line), dash)
    if not missing:
        parts += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (w * 0.86, h * 0.6, h * 0.05, colour("chocolate"))
    return document(w, h, parts)
