"""The pictures of How to Play: one small kitchen scene per section, composed from the pack's own images
(the stations, the figures, the items, the tray, coins, hearts and stars of the image table), so the help
shows what the level shows. No words in them: the sections' texts say it in each language.

`art(name)` gives the SVG document of a pack image named "dataset:image" (build.py's image table);
each function takes the picture's pixel size and returns a whole SVG document.
"""

import re

from shapes import colour, document

BACKDROP = "bertin_restaurant:background_floor"


class Scene:
    """A picture being composed: pack images placed in boxes, over the restaurant's own backdrop."""

    def __init__(self, w, h, art):
        self.w, self.h, self.art = w, h, art
        self.parts = []
        # Each placed image's ids get their own prefix: two gradients called "g" must not meet.
        self.count = 0
        self.put(BACKDROP, -w * 0.25, -h * 0.35, w * 1.5, h * 1.5)

    def put(self, name, x, y, w, h, opacity=1.0, stretch=False):
        """The image in the box: scaled whole into it, or stretched to fill it (bars, the tray)."""
        svg = self.art(name)
        self.count += 1
        prefix = "p%d_" % self.count
        svg = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), svg)
        svg = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s%s)" % (prefix, m.group(1)), svg)
        # The document's own size gives way to the box; its view box scales it in.
        svg = re.sub(r'<svg([^>]*?) width="[^"]*" height="[^"]*"',
                     lambda m: '<svg%s x="%.1f" y="%.1f" width="%.1f" height="%.1f"%s' % (
                         m.group(1), x, y, w, h, ' preserveAspectRatio="none"' if stretch else ""), svg, count=1)
        if opacity < 1.0:
            svg = '<g opacity="%.2f">%s</g>' % (opacity, svg)
        self.parts.append(svg)

    def arrow(self, x0, y0, x1, y1, fill="tomato"):
        """A dashed path with a head at its end: where the cook goes, what changes into what."""
        self.parts.append('<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="6" stroke-dasharray="12 8" '
                          'stroke-linecap="round" fill="none"/>' % (x0, y0, x1, y1, colour(fill)))
        dx, dy = x1 - x0, y1 - y0
        length = max(1.0, (dx * dx + dy * dy) ** 0.5)
        ux, uy = dx / length, dy / length
        size = 16.0
        points = (x1 + ux * size * 0.5, y1 + uy * size * 0.5, x1 - ux * size - uy * size * 0.7, y1 - uy * size + ux * size * 0.7,
                  x1 - ux * size + uy * size * 0.7, y1 - uy * size - ux * size * 0.7)
        self.parts.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s"/>' % (points + (colour(fill),)))

    def document(self):
        w, h = self.w, self.h
        defs = '<clipPath id="frame"><rect width="%d" height="%d" rx="24"/></clipPath>' % (w, h)
        body = '<g clip-path="url(#frame)">%s</g>' % "".join(self.parts)
        body += '<rect x="2" y="2" width="%d" height="%d" rx="22" fill="none" stroke="%s" stroke-width="4"/>' % (
            w - 4, h - 4, colour("chocolate"))
        return document(w, h, body, defs)


def guest(scene, x, y, size=1.0, animation="idle.0"):
    scene.put("game:guest/guest_%s" % animation, x, y, 64 * size, 96 * size)


def cook(scene, x, y, size=1.0, animation="idle.0"):
    scene.put("game:cook/cook_%s" % animation, x, y, 64 * size, 96 * size)


def station(scene, name, x, y, size=72):
    scene.put("bertin_restaurant:stations/%s" % name, x, y, size, size)


def item(scene, name, x, y, size=48):
    scene.put("bertin_restaurant:items/%s" % name, x, y, size, size)


def order(scene, x, y, dish, size=64):
    """A guest's order: the cloud with the dish in it."""
    scene.put("gui:gui/order_cloud", x, y, size * 1.3, size * 1.05)
    item(scene, dish, x + size * 0.3, y + size * 0.1, size * 0.7)


def hearts(scene, x, y, full, size=22):
    for i in range(5):
        scene.put("gui:gui/heart_mood" if i < full else "gui:gui/heart_mood_empty", x + i * size, y, size, size)


def guests_line_up(w, h, art):
    """Section 0: guests come in and wait in line at the register; the first shows its order."""
    s = Scene(w, h, art)
    station(s, "register", 370, 118, 80)
    for i, x in enumerate((290, 200, 110)):
        guest(s, x, 158, 1.0, "idle.%d" % i)
    order(s, 290, 78, "soup")
    s.arrow(24, 240, 84, 240, "grey_dark")
    return s.document()


def fetch_at_stations(w, h, art):
    """Section 1: a click on a station sends the cook there to fetch its food."""
    s = Scene(w, h, art)
    for i, name in enumerate(("pot", "bread_box", "cheese_box", "tomato_box")):
        station(s, name, 40 + i * 110, 30, 72)
    cook(s, 260, 140, 1.1, "walk.2")
    s.arrow(250, 180, 100, 120)
    item(s, "soup", 50, 110, 44)
    s.put("cursor", 80, 60, 36, 36)
    return s.document()


def the_tray(w, h, art):
    """Section 2: the tray shows what the cook carries; a click throws a thing away."""
    s = Scene(w, h, art)
    cook(s, 200, 10, 1.0, "idle.1")
    s.put("gui:gui/bottom_tray", 40, 130, 400, 110, stretch=True)
    for i, name in enumerate(("soup", "bread", "tomato_soup_burnt")):
        item(s, name, 110 + i * 100, 150, 72)
    s.put("gui:gui/icon_item_delete", 350, 190, 36, 36)
    s.put("cursor", 380, 200, 36, 36)
    return s.document()


def serve_the_guest(w, h, art):
    """Section 3: a click on the waiting guest: the cook brings the dish."""
    s = Scene(w, h, art)
    cook(s, 80, 90, 1.2, "work.1")
    item(s, "soup", 150, 130, 48)
    s.arrow(200, 160, 300, 160)
    guest(s, 320, 130, 1.2, "order.0")
    order(s, 380, 50, "soup", 60)
    s.put("cursor", 350, 200, 36, 36)
    return s.document()


def take_the_payment(w, h, art):
    """Section 4: once the guest has eaten, a click on the register takes the payment."""
    s = Scene(w, h, art)
    station(s, "register", 200, 118, 80)
    guest(s, 310, 140, 1.1, "happy.1")
    cook(s, 90, 60, 1.1, "idle.0")
    for i, (x, y) in enumerate(((210, 70), (250, 40), (290, 20), (330, 15))):
        s.put("gui:gui/gui_animation_coin_%d" % (i * 2), x, y, 36, 36)
    s.put("cursor", 250, 150, 36, 36)
    return s.document()


def moods(w, h, art):
    """Section 5: hearts show the mood; a happy guest tips, a guest kept waiting too long goes."""
    s = Scene(w, h, art)
    guest(s, 90, 90, 1.3, "happy.0")
    hearts(s, 60, 50, 5, 26)
    s.put("gui:gui/money_3", 190, 110, 44, 44)
    guest(s, 310, 90, 1.3, "angry.1")
    hearts(s, 280, 50, 1, 26)
    s.put("gui:gui/thinking_1", 390, 100, 48, 40)
    return s.document()


def cook_on_the_stove(w, h, art):
    """Section 6: the stove cooks a tomato into soup; left too long, the soup burns."""
    s = Scene(w, h, art)
    item(s, "tomato", 20, 120, 64)
    s.arrow(90, 152, 130, 152)
    station(s, "stove_on", 150, 110, 96)
    s.put("game:flame/flame.3", 178, 62, 40, 54)
    s.put("gui:gui/processor_gauge", 150, 20, 96, 60)
    s.put("gui:gui/processor_gauge_ideal", 150, 20, 96, 60)
    s.put("gui:gui/processor_gauge_hand", 190, 26, 16, 48)
    s.arrow(260, 130, 300, 100)
    item(s, "tomato_soup", 310, 60, 64)
    s.arrow(260, 175, 300, 205, "grey_dark")
    item(s, "tomato_soup_burnt", 310, 180, 64)
    s.put("gui:gui/icon_item_delete", 360, 220, 30, 30)
    return s.document()


def make_a_sandwich(w, h, art):
    """Section 7: bread and cheese fetched one after the other make a sandwich."""
    s = Scene(w, h, art)
    station(s, "bread_box", 40, 20, 64)
    station(s, "cheese_box", 150, 20, 64)
    item(s, "bread", 40, 130, 80)
    s.put("gui:gui/button_icon_plus", 130, 150, 44, 44)
    item(s, "cheese", 180, 130, 80)
    s.put("gui:gui/button_icon_next", 270, 150, 44, 44)
    item(s, "sandwich", 330, 110, 110)
    return s.document()


def stars_and_task(w, h, art):
    """Section 8: the score fills the bar; its marks give the stars; the day's task is a bonus."""
    s = Scene(w, h, art)
    s.put("gui:gui/bottom_progress_back", 40, 160, 400, 36, stretch=True)
    s.put("gui:gui/bottom_progress_front", 40, 156, 290, 44, stretch=True)
    for i, x in enumerate((150, 260, 370)):
        s.put("gui:gui/star_score_on" if i < 2 else "gui:gui/star_score_off", x, 90, 64, 64)
    s.put("levels_menu:icon_task", 60, 40, 56, 56)
    s.put("gui:gui/money_3", 90, 210, 40, 40)
    return s.document()


def shop_and_more(w, h, art):
    """Section 9: coins buy better stoves in the shop; a bonus day hides a mouse; the menu button pauses."""
    s = Scene(w, h, art)
    for i in range(3):
        s.put("bertin_restaurant:upgradables/stove_level_%d" % i, 30 + i * 110, 30, 96, 96)
    s.put("gui:gui/price_tag", 150, 130, 80, 34, stretch=True)
    s.put("gui:gui/money_3", 236, 128, 36, 36)
    s.put("bertin_restaurant:mouse", 330, 190, 72, 48)
    s.put("gui:gui/icon_menu", 40, 180, 64, 64)
    return s.document()


SECTIONS = [guests_line_up, fetch_at_stations, the_tray, serve_the_guest, take_the_payment, moods, cook_on_the_stove,
            make_a_sandwich, stars_and_task, shop_and_more]


def section(w, h, index, art):
    return SECTIONS[index](w, h, art)
