"""One restaurant's page of the level map, laid out from a page table and checked before anything is written.

    page = level_map_page(region, buttons, paths, decorations, page=0, elsewhere=None, before=None)

- region: the restaurant's name ("bertin_restaurant"); the page's parts are written between its markers.
- buttons: [(level id, x, y, bonus)], x and y the top-left corner of the 96-unit button in page units.
- paths: [(from id, to id, [(x, y), ...])]: a trail from the centre of one button to the centre of the next,
  bent through the given page points (none: a gentle curve).
- decorations: [(x, y, r)]: the round trees painted on the page's background (crown centre and radius).
- page: the page's number on the map (each page is PAGE units wide).
- before: the page before's result: its buttons are places a trail of this page may start from (the trail
  into a restaurant's first level is drawn with the restaurant's page), and such a trail keeps clear of
  that page's pieces and trails as well.
- elsewhere: {level id: (x, y)}: more such places, in this page's units (x below 0 lies on the page before),
  checked on this page only.

The result has `scene` and `menu` (the texts of the region's parts of scene/levels.gui and menu/levels.gui),
`trails` ([(level id, box, cubic bends as fractions of the box)], the art of each trail), `trees` (for the
page's background) and what the next page checks against (`page`, `buttons`, `pieces`, `paths`). Around each
button: three stars above it (regular levels), the mouse and task marks below it, a selector ring around a
bonus level's button. A finished level says so on its button alone (its finished picture): no flag beside it.

The layout is checked where a player would see it, at both window shapes (4:3 shows 1365 units of the map,
16:9 1820): every piece inside the page; buttons, marks, trees and the hand-written objects of both
GUI files (restaurant, name plates, arrows, navigation buttons) clear of each other; each trail clear of all
of them but its two buttons and of the other trails; the pieces and trails clear of the arrows and the
navigation buttons with each page of the map in view as the map opens it (at 16:9 a neighbouring page shows
at the window's side); and the level start bubble opened by each button (placed as the level map places it)
inside the window, clear of its own button, the arrows and the navigation buttons, with its pointer on the
bubble's edge. Any fault stops the build with the list of faults.
"""

import math
import os
import re
import types
import xml.etree.ElementTree as ElementTree

PAGE = 1366
HEIGHT = 1024
BUTTON = 96
# The logical window widths: 4:3 and 16:9 windows are 1024 units high.
VIEWS = {"4:3": 1365, "16:9": 1820}
# The level start bubble (menu/play_level.gui): its panel and pointers, and the level map's placement rule.
BUBBLE_WIDTH = 560
BUBBLE_PANEL = (212, 600)
BUBBLE_CORNER = 36
TOOTH_LEFT = (-124, 128)
TOOTH_RIGHT = (556, 72)
TOOTH_HEIGHT = 104
TRAIL_HALF_WIDTH = 10.0
# How far from their button two trails of one level may run together before they fork.
SHARED_STRETCH = 1.25 * BUTTON
CLEARANCE = 2.0

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENE_GUI = "data/gui/definitions/normal/scene/levels.gui"
MENU_GUI = "data/gui/definitions/normal/menu/levels.gui"


# ---------------------------------------------------------------------------------------------------
# Shapes: ("rect", x, y, w, h) or ("circle", cx, cy, r), each with the name a fault report gives.

def rect(name, x, y, w, h):
    return (name, ("rect", float(x), float(y), float(w), float(h)))


def circle(name, cx, cy, r):
    return (name, ("circle", float(cx), float(cy), float(r)))


def _bounds(shape):
    if shape[0] == "rect":
        return shape[1:]
    _, cx, cy, r = shape
    return (cx - r, cy - r, 2 * r, 2 * r)


def _shifted(shape, dx):
    return (shape[0], shape[1] + dx) + tuple(shape[2:])


def _distance(shape, px, py):
    """Distance from a point to a shape (0 inside)."""
    if shape[0] == "circle":
        return max(0.0, math.hypot(px - shape[1], py - shape[2]) - shape[3])
    _, x, y, w, h = shape
    dx = max(x - px, 0.0, px - (x + w))
    dy = max(y - py, 0.0, py - (y + h))
    return math.hypot(dx, dy)


def _overlap(a, b, margin=CLEARANCE):
    if a[0] == "rect" and b[0] == "rect":
        _, ax, ay, aw, ah = a
        _, bx, by, bw, bh = b
        return ax < bx + bw + margin and bx < ax + aw + margin and ay < by + bh + margin and by < ay + ah + margin
    if a[0] == "circle":
        return _distance(b, a[1], a[2]) < a[3] + margin
    return _distance(a, b[1], b[2]) < b[3] + margin


def _inside(shape, x, y, w, h):
    bx, by, bw, bh = _bounds(shape)
    return bx >= x and by >= y and bx + bw <= x + w and by + bh <= y + h


# ---------------------------------------------------------------------------------------------------
# What each button brings with it (page units, the button's top-left corner at x, y).

def stars(x, y):
    return [(x + 4 + 30 * i, y - 32, 28, 28) for i in range(3)]


def mouse_mark(x, y):
    return (x + 50, y + 100, 48, 32)


def task_mark(x, y, bonus=False):
    """Below the button: at its left beside the mouse; a bonus level's at its right, where a trail
    from below leaves room."""
    return (x + 58 if bonus else x + 6, y + 96, 38, 38)


def _level_shapes(level, x, y, bonus):
    """The solid pieces a level's button brings, each a shape with its name."""
    cx, cy = x + BUTTON / 2.0, y + BUTTON / 2.0
    result = [circle("button_" + level, cx, cy, 56 if bonus else BUTTON / 2.0 - 4)]
    if not bonus:
        sx, sy, _, _ = stars(x, y)[0]
        result.append(rect("stars of " + level, sx, sy, 88, 28))
        result.append(rect("checkmark_mouse_" + level, *mouse_mark(x, y)))
    tx, ty, tw, _ = task_mark(x, y, bonus)
    result.append(circle("checkmark_task_" + level, tx + tw / 2.0, ty + tw / 2.0, tw / 2.0))
    return result


def tree_shapes(index, cx, cy, r):
    """A round crown on a trunk, as screens.map_page paints it."""
    return [circle("tree %d" % index, cx, cy, r), rect("trunk of tree %d" % index, cx - r * 0.15, cy + r * 0.8, r * 0.3, r * 0.8)]


# ---------------------------------------------------------------------------------------------------
# Trails: quadratic bends between the points, as kitchen.trail draws them.

def trail_curve(points):
    """Cubic bends through the points: [(start, control, control, end)]. Two points make a gentle arc,
    more a smooth line through each of them."""
    if len(points) == 2:
        (x0, y0), (x1, y1) = points
        nx, ny = -(y1 - y0) * 0.12, (x1 - x0) * 0.12
        return [((x0, y0), (x0 + (x1 - x0) / 3.0 + nx, y0 + (y1 - y0) / 3.0 + ny),
                 (x0 + 2 * (x1 - x0) / 3.0 + nx, y0 + 2 * (y1 - y0) / 3.0 + ny), (x1, y1))]
    result = []
    padded = [points[0]] + list(points) + [points[-1]]
    for i in range(1, len(padded) - 2):
        p0, p1, p2, p3 = padded[i - 1], padded[i], padded[i + 1], padded[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        result.append((p1, c1, c2, p2))
    return result


def trail_samples(points, step=4.0):
    result = []
    for (x0, y0), (ax, ay), (bx, by), (x1, y1) in trail_curve(points):
        n = max(2, int(math.hypot(x1 - x0, y1 - y0) / step))
        for i in range(n + 1):
            t = i / float(n)
            u = 1 - t
            result.append((u * u * u * x0 + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * x1,
                           u * u * u * y0 + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * y1))
    return result


def _trail_box(samples):
    pad = TRAIL_HALF_WIDTH + 6
    x0 = math.floor(min(p[0] for p in samples) - pad)
    y0 = math.floor(min(p[1] for p in samples) - pad)
    x1 = math.ceil(max(p[0] for p in samples) + pad)
    y1 = math.ceil(max(p[1] for p in samples) + pad)
    return (int(x0), int(y0), int(x1 - x0), int(y1 - y0))


# ---------------------------------------------------------------------------------------------------
# The hand-written objects of both GUI files (outside every region's generated part).

def _without_generated(text):
    return re.sub(r"<!-- ([a-z_]+): written by .*?<!-- end of \1 -->", "", text, flags=re.S)


def _rect_of(element):
    return [float(v) for v in element.get("rect").split(",")]


def hand_written(root=ROOT):
    """(scene objects on the map: [(name, rect)], fixed menu objects: [(name, rect, anchored right)], map width)."""
    with open(os.path.join(root, SCENE_GUI), encoding="utf-8") as handle:
        scene = ElementTree.fromstring(_without_generated(handle.read()).encode("utf-8"))
    with open(os.path.join(root, MENU_GUI), encoding="utf-8") as handle:
        menu = ElementTree.fromstring(_without_generated(handle.read()).encode("utf-8"))
    area = scene.find("./Container/ScrollArea")
    on_map = [(child.get("name"), _rect_of(child)) for child in area.iter()
              if child is not area and child.get("rect") and not child.get("name", "").startswith("background_levels_")]
    fixed = [(child.get("name"), _rect_of(child), "right" in (child.get("anchors") or ""))
             for child in menu.find("./Container") if child.tag != "ScrollArea" and child.get("rect")]
    return on_map, fixed, _rect_of(area)[2]


# ---------------------------------------------------------------------------------------------------
# The level start bubble where the level map opens it (the map's scroll offset, its side rule).

def _scroll_offset(page, view, map_width):
    """The scroll offset the level map opens a page with (its page rule, clamped to the map)."""
    offset = page * PAGE - int((view - PAGE) * 0.5)
    return max(0, min(offset, map_width - view))


def bubble_shapes(x, y, bonus, page, view, map_width):
    """The bubble's panel and pointer (window units) for the button at page point x, y, and its side."""
    bx = page * PAGE + x - _scroll_offset(page, view, map_width)
    right = bx + BUBBLE_WIDTH + 120 + 132 < view
    dialog = bx if right else bx - (BUBBLE_WIDTH + 120 + 132 + 18)
    left = dialog + 200
    tooth_x, tooth_w = TOOTH_LEFT if right else TOOTH_RIGHT
    tooth_y = y - (74 if bonus else 52)
    panel = ("rect", left, float(BUBBLE_PANEL[0]), float(BUBBLE_WIDTH), float(BUBBLE_PANEL[1]))
    tooth = ("rect", left + tooth_x, float(tooth_y), float(tooth_w), float(TOOTH_HEIGHT))
    return panel, tooth, bx, right


def _fixed_in_view(fixed, view):
    return [(name, ("rect", x + (view - VIEWS["4:3"] if right else 0), y, w, h)) for name, (x, y, w, h), right in fixed]


# ---------------------------------------------------------------------------------------------------
# The checks: each returns its faults as text.

def _solids(page, buttons, trees, on_map):
    """Every solid piece on the page: (name, shape), and the level or tree each piece belongs to."""
    origin = page * PAGE
    solids = []
    owner = {}
    for level, x, y, bonus in buttons:
        for name, shape in _level_shapes(level, x, y, bonus):
            solids.append((name, shape))
            owner[name] = level
    for i, (cx, cy, r) in enumerate(trees):
        for name, shape in tree_shapes(i, cx, cy, r):
            solids.append((name, shape))
            owner[name] = "tree %d" % i
    for name, (x, y, w, h) in on_map:
        if origin - w < x < origin + PAGE:
            solids.append((name, ("rect", x - origin, y, w, h)))
    return solids, owner


def _piece_faults(buttons, solids, owner, drawn_by_hand):
    faults = []
    # At 4:3 the window shows 1365 units of the map: the page's last column is never seen.
    for name, shape in solids:
        if not _inside(shape, 0, 0, VIEWS["4:3"], HEIGHT):
            faults.append("%s lies outside the page" % name)
    for i, (a, sa) in enumerate(solids):
        for b, sb in solids[i + 1:]:
            if a in drawn_by_hand and b in drawn_by_hand:
                continue
            if owner.get(a) is not None and owner.get(a) == owner.get(b):
                continue
            if _overlap(sa, sb):
                faults.append("%s overlaps %s" % (a, b))
    # A level's own pieces stay clear of each other but for the button they stand around.
    for level, x, y, bonus in buttons:
        pieces = [(n, s) for n, s in _level_shapes(level, x, y, bonus) if not n.startswith("button_")]
        for i, (a, sa) in enumerate(pieces):
            for b, sb in pieces[i + 1:]:
                if _overlap(sa, sb):
                    faults.append("%s overlaps %s" % (a, b))
    return faults


def _trail_faults(buttons, trails, solids, foreign=None):
    """Each trail clear of the pieces but its two buttons and of the other trails; a trail coming in from
    the page before also clear of that page's pieces and trails (foreign: its pieces, sampled trails and
    button centres in this page's units)."""
    faults = []
    sampled = []
    centres = {level: (x + BUTTON / 2.0, y + BUTTON / 2.0) for level, x, y, bonus in buttons}
    foreign_pieces, foreign_trails, foreign_centres = foreign or ([], [], {})
    for level, source, points in trails:
        samples = trail_samples(points)
        sampled.append((level, source, samples))
        ends = ("button_" + level, "button_" + source)
        for name, shape in solids + (foreign_pieces if source not in centres else []):
            if name not in ends and any(_distance(shape, px, py) < TRAIL_HALF_WIDTH + CLEARANCE for px, py in samples):
                faults.append("the trail to %s crosses %s" % (level, name))
        # A trail from another page comes in over the page's left edge.
        left = TRAIL_HALF_WIDTH if source in centres else -math.inf
        if any(not (left <= px <= VIEWS["4:3"] - TRAIL_HALF_WIDTH and TRAIL_HALF_WIDTH <= py <= HEIGHT - TRAIL_HALF_WIDTH)
               for px, py in samples):
            faults.append("the trail to %s leaves the page" % level)
    # Trails from one level open together, so they may share their first stretch and fork; elsewhere
    # trails keep a trail's width apart.
    everywhere = dict(foreign_centres, **centres)
    pairs = [(a, b) for i, a in enumerate(sampled) for b in sampled[i + 1:]]
    pairs += [(a, b) for a in sampled if a[1] not in centres for b in foreign_trails]
    for (a, a_from, a_points), (b, b_from, b_points) in pairs:
        shared = [everywhere[n] for n in {a, a_from} & {b, b_from} if n in everywhere]
        for px, py in a_points:
            if any(math.hypot(px - sx, py - sy) < SHARED_STRETCH for sx, sy in shared):
                continue
            if any(math.hypot(px - qx, py - qy) < 2 * TRAIL_HALF_WIDTH + CLEARANCE for qx, qy in b_points):
                faults.append("the trails to %s and %s cross" % (a, b))
                break
    return faults


def _window_faults(page, buttons, trails, fixed, map_width):
    """At each window shape, with each page of the map in view (as the map opens it): the page's pieces and
    trails clear of the menu's fixed buttons; with this page in view each start bubble placed well."""
    faults = []
    sampled = [(level, trail_samples(points)) for level, _, points in trails]
    for shape_name, view in VIEWS.items():
        in_view = _fixed_in_view(fixed, view)
        for shown in range(max(1, int(math.ceil(map_width / float(PAGE))))):
            # This page's units in the window: window x = page x - offset.
            offset = _scroll_offset(shown, view, map_width) - page * PAGE
            where = "at %s" % shape_name if shown == page else "at %s with page %d in view" % (shape_name, shown)
            for name, shape in in_view:
                for level, x, y, bonus in buttons:
                    for piece, (kind, first, *rest) in _level_shapes(level, x, y, bonus):
                        if _overlap((kind, first - offset, *rest), shape):
                            faults.append("%s %s lies under %s" % (where, piece, name))
                for level, samples in sampled:
                    if any(0 <= px - offset <= view and _distance(shape, px - offset, py) < TRAIL_HALF_WIDTH + CLEARANCE
                           for px, py in samples):
                        faults.append("%s the trail to %s runs under %s" % (where, level, name))
        for level, x, y, bonus in buttons:
            panel, tooth, bx, right = bubble_shapes(x, y, bonus, page, view, map_width)
            where = "at %s the start bubble of %s" % (shape_name, level)
            if not _inside(panel, 0, 0, view, HEIGHT) or not _inside(tooth, 0, 0, view, HEIGHT):
                faults.append("%s leaves the window" % where)
            if _overlap(panel, ("rect", bx, float(y), float(BUTTON), float(BUTTON)), 0):
                faults.append("%s covers its button" % where)
            if not (BUBBLE_PANEL[0] + BUBBLE_CORNER <= tooth[2] and tooth[2] + tooth[4] <= sum(BUBBLE_PANEL) - BUBBLE_CORNER):
                faults.append("%s has its pointer off the panel's side" % where)
            for name, shape in in_view:
                if _overlap(panel, shape, 0) or _overlap(tooth, shape, 0):
                    faults.append("%s covers %s" % (where, name))
    return faults


def check_page(page, buttons, trails, trees, on_map, fixed, map_width, foreign=None):
    """Every fault of the page's layout, as text."""
    solids, owner = _solids(page, buttons, trees, on_map)
    return (_piece_faults(buttons, solids, owner, {name for name, _ in on_map}) + _trail_faults(buttons, trails, solids, foreign)
            + _window_faults(page, buttons, trails, fixed, map_width))


def level_map_page(region, buttons, paths, decorations, page=0, elsewhere=None, before=None, root=ROOT):
    """The page laid out and checked, as the module's head describes; SystemExit naming every fault."""
    on_map, fixed, map_width = hand_written(root)
    places = {}
    foreign = None
    if before is not None:
        shift = (before.page - page) * PAGE
        places.update({level: (x + shift, y) for level, x, y, _ in before.buttons})
        foreign = ([(name, _shifted(shape, shift)) for name, shape in before.pieces],
                   [(level, source, [(px + shift, py) for px, py in samples]) for level, source, samples in before.paths],
                   {level: (x + shift + BUTTON / 2.0, y + BUTTON / 2.0) for level, x, y, _ in before.buttons})
    places.update(elsewhere or {})
    places.update({level: (x, y) for level, x, y, _ in buttons})
    trails = []
    for source, level, via in paths:
        if source not in places or level not in [b[0] for b in buttons]:
            raise SystemExit("content: the level map's trail %s -> %s names a level without a button (its end must be on the page)" % (
                source, level))
        a = places[source]
        b = places[level]
        points = [(a[0] + BUTTON / 2.0, a[1] + BUTTON / 2.0)] + [tuple(map(float, p)) for p in via] + [(b[0] + BUTTON / 2.0, b[1] + BUTTON / 2.0)]
        trails.append((level, source, points))
    faults = check_page(page, buttons, trails, decorations, on_map, fixed, map_width, foreign)
    if faults:
        raise SystemExit("content: the level map's page of %s is unsound:\n  %s" % (region, "\n  ".join(sorted(set(faults)))))
    result = types.SimpleNamespace()
    result.page = page
    result.buttons = list(buttons)
    # What the next page checks its trails from this one against (page units).
    result.pieces, _ = _solids(page, buttons, decorations, on_map)
    result.paths = [(level, source, trail_samples(points)) for level, source, points in trails]
    result.trees = list(decorations)
    result.trails = []
    for level, _, points in trails:
        x, y, w, h = _trail_box(trail_samples(points))
        curve = [tuple((round((px - x) / w, 4), round((py - y) / h, 4)) for px, py in bend) for bend in trail_curve(points)]
        result.trails.append((level, (x, y, w, h), curve))
    result.scene = _scene_part(region, buttons, result.trails, page)
    result.menu = _menu_part(region, buttons, page)
    return result


def _scene_part(region, buttons, trails, page):
    lines = ['\t\t\t<Container name="container_paths_%s" rect="%d,0,%d,%d">' % (region, page * PAGE, PAGE, HEIGHT)]
    for level, (x, y, w, h), _ in trails:
        lines.append('\t\t\t\t<ImageBox name="path_%s" rect="%d,%d,%d,%d" image="trail_locked_%s" hit_test="disabled"/>' % (
            level, x, y, w, h, level))
    lines.append("\t\t\t</Container>")
    return "\n".join(lines) + "\n"


def _menu_part(region, buttons, page):
    origin = page * PAGE
    lines = ['\t\t\t<Container name="container_levels_%s" rect="%d,0,%d,%d">' % (region, origin, PAGE, HEIGHT)]
    for level, x, y, bonus in buttons:
        kind = "bonus" if bonus else "level"
        if bonus:
            lines.append('\t\t\t\t<ImageBox name="selector_%s" rect="%d,%d,112,112" image="selector" visible="0" hit_test="disabled"/>' % (
                level, x - 8, y - 8))
        # The halo of a just unlocked level, centred on its button.
        lines.append('\t\t\t\t<vessauiparticle.Particle name="particle_unlocked_%s" rect="%d,%d,160,160" filename="unlocked.particle" '
                     'pivot="80,80" enabled="0"/>' % (level, x - 32, y - 32))
        # No hover picture: the map swaps a finished level's picture, and hovering brightens whichever it shows.
        lines.append('\t\t\t\t<ImageButton name="button_%s" rect="%d,%d,96,96" image="gui.gui/button_%s" '
                     'pushed_image="gui.gui/button_%s_selected" disabled_image="%s"/>' % (
                         level, x, y, kind, kind, "button_bonus_locked" if bonus else "button_locked"))
        if not bonus:
            number = level[level.rindex("_") + 1:]
            lines.append('\t\t\t\t<Label name="label_%s" rect="%d,%d,96,96" font="levels" text_color="FFF4DC" text="%s" horz_formatting="center" '
                         'hit_test="disabled"/>' % (level, x, y, number))
            for i, (sx, sy, sw, sh) in enumerate(stars(x, y)):
                lines.append('\t\t\t\t<ImageBox name="star_%d_%s" rect="%d,%d,%d,%d" image="gui.gui/star_level_off" hit_test="disabled"/>' % (
                    i, level, sx, sy, sw, sh))
                lines.append('\t\t\t\t<vessauiparticle.Particle name="particle_star_%d_%s" rect="%d,%d,%d,%d" filename="stars.particle" '
                             'enabled="0"/>' % (i, level, sx, sy, sw, sh))
            lines.append('\t\t\t\t<ImageBox name="checkmark_mouse_%s" rect="%d,%d,%d,%d" image="icon_mouse" visible="0" hit_test="disabled"/>' % (
                (level,) + mouse_mark(x, y)))
        lines.append('\t\t\t\t<ImageBox name="checkmark_task_%s" rect="%d,%d,%d,%d" image="icon_task" visible="0" hit_test="disabled"/>' % (
            (level,) + task_mark(x, y, bonus)))
    lines.append("\t\t\t</Container>")
    return "\n".join(lines) + "\n"
