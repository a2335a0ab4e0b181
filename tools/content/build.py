#!/usr/bin/env python3
"""Stages the game's run folder from the committed sources.

    build.py --source <repo> --run <build>/run [--stamp <file>]
    build.py --source <repo> --write-datasets

The run folder gets data/ and cfg/ copied, the images rendered from content/art (rsvg-convert),
the sounds synthesised from content/sound (sox, then oggenc), the cursor and the font links. Work
is cached by the hash of what makes each output, so a rebuild redoes only what changed, and files
that no source makes any more are removed. "--write-datasets" rewrites the image datasets
data/graphics/gui.dts, game.dts and the map datasets from the image table below, and the restaurants'
definitions, maps and levels from content/kitchen; a build fails while they are stale.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# A level task's icon by its kind, as data/lib/tasks.lua names the kinds.
TASK_ICONS = [
    ("served", {"fill": "tomato", "stroke": "tomato_dark", "glyph": "spoon"}),
    ("servedTo", {"fill": "plum", "stroke": "chocolate", "glyph": "bubble"}),
    ("quick", {"fill": "sky", "stroke": "chocolate", "glyph": "clock"}),
    ("happy", {"fill": "mint", "stroke": "mint_dark", "glyph": "heart"}),
    ("combos", {"fill": "butter", "stroke": "butter_dark", "glyph": "coin", "glyph_colour": "chocolate"}),
    ("tables", {"fill": "cream_dark", "stroke": "chocolate", "glyph": "plates", "glyph_colour": "chocolate"}),
    ("servedAt", {"fill": "cream", "stroke": "sky", "glyph": "bottle", "glyph_colour": "sky"}),
    ("keep", {"fill": "mint", "stroke": "mint_dark", "glyph": "thumb"}),
    ("burn", {"fill": "grey", "stroke": "grey_dark", "glyph": "flame", "corner": "cross"}),
    # The bonus days' kinds.
    ("servedWithin", {"fill": "tomato", "stroke": "tomato_dark", "glyph": "spoon", "corner": "clock"}),
    ("servedClean", {"fill": "grey", "stroke": "grey_dark", "glyph": "pan", "corner": "check"}),
    ("whole", {"fill": "cream_dark", "stroke": "chocolate", "glyph": "plates", "glyph_colour": "chocolate", "corner": "check"}),
    ("streak", {"fill": "sky", "stroke": "chocolate", "glyph": "clock", "corner": "plus"}),
    ("calm", {"fill": "sky", "stroke": "chocolate", "glyph": "heart"}),
    ("together", {"fill": "plum", "stroke": "chocolate", "glyph": "coin", "glyph_colour": "butter", "corner": "plus"}),
    ("visitor", {"fill": "butter", "stroke": "butter_dark", "glyph": "trophy", "glyph_colour": "chocolate"}),
    ("wait", {"fill": "mint", "stroke": "mint_dark", "glyph": "clock", "corner": "check"}),
    ("turn", {"fill": "cream", "stroke": "chocolate", "glyph": "dots", "glyph_colour": "chocolate", "corner": "check"}),
    ("eachDish", {"fill": "tomato", "stroke": "tomato_dark", "glyph": "menu", "corner": "check"}),
    ("crowd", {"fill": "sky", "stroke": "chocolate", "glyph": "bubble", "corner": "minus"}),
    ("till", {"fill": "butter", "stroke": "butter_dark", "glyph": "coin", "glyph_colour": "chocolate", "corner": "clock"}),
    ("tray", {"fill": "cream_dark", "stroke": "chocolate", "glyph": "cloche", "glyph_colour": "chocolate", "corner": "minus"}),
    ("lineFirst", {"fill": "mint", "stroke": "mint_dark", "glyph": "bottle", "corner": "star"}),
    ("fresh", {"fill": "mint", "stroke": "mint_dark", "glyph": "leaf", "corner": "clock"}),
]

# Nine-patch images: name -> skin rectangle (x, y, w, h) that the game sets after loading. Their
# sources are exactly the rectangle plus equal borders on both sides.
NINE_PATCHES = [
    ("gui/background_achievement_unlocked", (46, 0, 14, 136), "panel", {"fill": "butter", "inner": "cream"}),
    ("gui/background_bottom_diamonds", (26, 19, 4, 96), "panel", {"fill": "cream_dark"}),
    ("gui/background_item_choose_menu", (11, 12, 4, 4), "panel", {"fill": "cream"}),
    ("gui/background_label", (20, 20, 4, 4), "panel", {"fill": "cream_dark", "radius": 18}),
    ("gui/background_settings", (4, 4, 398, 16), "panel", {"fill": "cream", "radius": 4, "stroke_width": 2}),
    ("gui/background_shop_bottom", (34, 26, 57, 57), "panel", {"fill": "chocolate", "stroke": "butter_dark", "inner": "tomato_dark"}),
    ("gui/bottom_back", (120, 0, 16, 84), "panel", {"fill": "chocolate", "stroke": "tomato_dark", "radius": 30}),
    ("gui/bottom_progress", (9, 0, 3, 23), "bar", {"fill": "mint", "stroke": "mint_dark"}),
    ("gui/bottom_progress_back", (21, 0, 6, 23), "bar", {"fill": "grey", "stroke": "grey_dark"}),
    ("gui/bottom_progress_front", (17, 0, 22, 29), "bar", {"fill": "butter", "stroke": "butter_dark"}),
    ("gui/bottom_tray", (112, 0, 86, 110), "panel", {"fill": "cream_dark", "stroke": "chocolate", "radius": 40, "inner": "cream"}),
    ("gui/button_buy_gift", (188, 0, 4, 80), "button", {"fill": "mint", "dark": "mint_dark"}),
    ("gui/button_change_player", (26, 0, 8, 80), "button", {"fill": "butter", "dark": "butter_dark"}),
    ("gui/button_generic_disabled", (20, 18, 4, 32), "button", {"fill": "grey", "dark": "grey_dark", "radius": 18}),
    ("gui/button_generic_social", (20, 18, 4, 32), "button", {"fill": "social", "dark": "plum", "radius": 18}),
    ("gui/button_generic_yellow", (20, 18, 4, 32), "button", {"fill": "butter", "dark": "butter_dark", "radius": 18}),
    ("gui/button_invite", (58, 0, 4, 32), "button", {"fill": "social", "dark": "plum"}),
    ("gui/button_profile", (8, 6, 28, 20), "panel", {"fill": "cream", "radius": 8}),
    ("gui/button_profile_hover", (8, 6, 28, 20), "panel", {"fill": "cream", "stroke": "tomato", "radius": 8}),
    ("gui/button_profile_selected", (13, 13, 6, 6), "panel", {"fill": "butter", "radius": 10}),
    ("gui/dialog_buy", (4, 14, 4, 2), "panel", {"fill": "cream", "radius": 4, "stroke_width": 2}),
    ("gui/dialog_buy_stroke", (15, 15, 2, 2), "panel", {"fill": "cream", "stroke": "tomato", "radius": 12}),
    ("gui/dialog_choose_menu", (6, 6, 4, 4), "panel", {"fill": "cream", "radius": 5, "stroke_width": 2}),
    ("gui/dialog_score", (72, 156, 4, 4), "panel", {"fill": "cream", "radius": 60, "inner": "cream_dark"}),
    ("gui/dialog_score_tasks", (6, 6, 4, 4), "panel", {"fill": "cream_dark", "radius": 5, "stroke_width": 2}),
    ("gui/dialog_small", (72, 86, 4, 4), "panel", {"fill": "cream", "radius": 60, "inner": "cream_dark"}),
    ("gui/divider_settings", (9, 0, 12, 2), "panel", {"fill": "chocolate", "stroke": "chocolate", "radius": 0, "stroke_width": 1}),
    ("gui/order_cloud", (20, 20, 76, 54), "cloud", {}),
    ("gui/progress_achievements_empty", (14, 0, 462, 14), "bar", {"fill": "grey", "stroke": "grey_dark"}),
    ("gui/progress_achievements_full", (14, 0, 462, 14), "bar", {"fill": "mint", "stroke": "mint_dark"}),
    ("gui/selection_item_choose_menu", (11, 11, 13, 17), "panel", {"fill": "butter", "stroke": "tomato", "radius": 9}),
    ("gui/settings_tooltip_window", (24, 24, 44, 44), "panel", {"fill": "cream", "radius": 20, "inner": "white"}),
    ("gui/speech_bubble_rect", (22, 22, 22, 44), "panel", {"fill": "white", "radius": 20}),
    ("gui/task_background_label", (92, 0, 16, 132), "panel", {"fill": "cream_dark", "radius": 50, "inner": "cream"}),
]


def nine_patch_size(rect):
    x, y, w, h = rect
    return (2 * x + w, 2 * y + h)


# Where the first line of the recipe font's text sits under its box's top edge, ink on the line.
RECIPE_BASELINE = 33

ACHIEVEMENT_IDS = ["mill", "spoon", "pan", "oil", "knife_holder", "jar_spice", "trophy", "blender", "milk", "egg_timer",
                   "pot", "plates", "viola_flowers", "balsam_flowers", "roses", "mixer", "tea_box", "jam", "jar_mint",
                   "scale", "kettle"]

ACHIEVEMENT_GLYPHS = {
    "mill": "mill", "spoon": "spoon", "pan": "pan", "oil": "bottle", "knife_holder": "knife", "jar_spice": "jar",
    "trophy": "trophy", "blender": "blender", "milk": "bottle", "egg_timer": "clock", "pot": "pot", "plates": "plates",
    "viola_flowers": "flower", "balsam_flowers": "flower", "roses": "rose", "mixer": "whisk", "tea_box": "box", "jam": "jar",
    "jar_mint": "jar", "scale": "scale", "kettle": "kettle",
}

GIFT_IDS = ["smartphone", "lights", "shoes", "sunglasses", "trophy", "purse", "lamp", "mirror", "tv", "chest", "chair", "closet"]

STAR_BANNERS = {
    "en": ["1 Star reached!", "2 Stars reached!", "3 Stars reached!"],
    "de": ["1 Stern erreicht!", "2 Sterne erreicht!", "3 Sterne erreicht!"],
}


def image_table():
    """Every image of the pack: (dataset, name, width, height, shape, arguments, localized variants).

    A shape is a function of content/art/shapes.py, "screens:<function>" for one of content/art/screens.py,
    "kitchen:<function>" for one of content/art/kitchen.py (the first restaurant's kitchen, guests and map page),
    or "svg:<file>" for a hand-drawn file of content/art.
    """
    table = []

    def add(dataset, name, w, h, shape, localized=None, **kwargs):
        table.append((dataset, name, w, h, shape, kwargs, localized or {}))

    for name, rect, shape, kwargs in NINE_PATCHES:
        w, h = nine_patch_size(rect)
        add("gui", name, w, h, shape, **kwargs)
    # Buttons and backgrounds the shell rewrites.
    add("gui", "gui/button_generic", 44, 68, "button", fill="tomato", dark="tomato_dark", radius=18)
    add("gui", "gui/button_recipes", 96, 96, "badge", fill="butter", stroke="butter_dark", glyph="menu", glyph_colour="chocolate")
    add("gui", "gui/background_menu_main", 136, 136, "svg:tile_menu_main.svg")
    add("gui", "gui/glow_new_product_rect", 200, 200, "glow", form="rect")
    add("gui", "gui/glow_new_product_fan", 256, 256, "rays", count=8, spread=1.6)
    add("gui", "gui/glow_new_product_rays", 256, 256, "rays", count=16)
    for n in (1, 2, 3):
        add("gui", "texts/text_%d_stars_reached" % n, 512, 96, "banner",
            localized={lang: {"value": texts[n - 1]} for lang, texts in STAR_BANNERS.items() if lang != "en"},
            value=STAR_BANNERS["en"][n - 1])
        add("gui", "texts/text_%d_stars_reached_glow_add" % n, 512, 96, "glow")
    # In the level.
    add("gui", "gui/banner_restaurant_opened", 520, 176, "panel", fill="butter", stroke="chocolate", radius=44, stroke_width=4,
        inner="cream")
    add("gui", "gui/banner_restaurant_closed", 520, 176, "panel", fill="grey", stroke="chocolate", radius=44, stroke_width=4,
        inner="cream_dark")
    add("gui", "gui/progress_unlock", 64, 12, "bar", fill="mint", stroke="mint_dark")
    add("gui", "gui/progress_task_back_ci", 64, 12, "bar", fill="grey", stroke="grey_dark")
    for i in range(4):
        add("gui", "gui/thinking_%d" % i, 48, 40, "badge", fill="white", stroke="chocolate", glyph="dots" if i % 2 == 0 else "bubble",
            glyph_colour="grey_dark")
    for i, symbol in enumerate(["1", "2", "3", "$"]):
        add("gui", "gui/money_%d" % i, 40, 40, "coin", symbol=symbol)
        add("gui", "gui/money_%d_tarvos_border_image" % i, 40, 40, "badge", fill="white", stroke="butter")
    add("gui", "gui/heart_mood", 24, 24, "heart")
    add("gui", "gui/heart_mood_empty", 24, 24, "heart", fill="grey", stroke="grey_dark", opacity=0.4)
    add("gui", "gui/icon_item_count", 28, 28, "badge", fill="tomato", stroke="tomato_dark")
    add("gui", "gui/processor_gauge", 64, 40, "gauge", part="dial")
    add("gui", "gui/processor_gauge_ideal", 64, 40, "gauge", part="ideal")
    add("gui", "gui/processor_gauge_hand", 12, 36, "gauge", part="hand")
    add("gui", "gui/bottom_star_progress_on", 32, 32, "star")
    add("gui", "gui/bottom_star_progress_off", 32, 32, "star", fill="grey", stroke="grey_dark")
    add("gui", "gui/bottom_bar", 32, 120, "strip")
    add("gui", "gui/clock_face", 96, 96, "clock")
    add("gui", "gui/clock_face_passed", 96, 96, "clock", fill="butter")
    for i in range(10):
        add("gui", "gui/gui_animation_coin_%d" % i, 40, 40, "coin", turn=i / 10.0)
    add("gui", "gui/icon_item_delete", 40, 40, "badge", fill="tomato", stroke="tomato_dark", glyph="cross")
    add("gui", "gui/speech_bubble_tooth", 24, 20, "svg:speech_bubble_tooth.svg")
    for factor in (2, 4, 8, 16):
        add("gui", "gui/speech_bubble_tooth_%dx" % factor, 24, 20 * factor, "svg:speech_bubble_tooth.svg")
    add("gui", "gui/star_score_on", 64, 64, "star")
    add("gui", "gui/icon_diamond", 64, 64, "diamond")
    add("gui", "gui/icon_mouse", 72, 48, "mouse")
    # The empty slots of the start panel and the results: the mouse not found yet, the task by its kind
    # (data/lib/tasks.lua; "icon_task" for a task without a counted kind).
    add("gui", "gui/icon_mouse_missing", 72, 48, "mouse", missing=True)
    add("gui", "gui/icon_task", 64, 64, "badge", fill="butter", stroke="butter_dark", glyph="star", glyph_colour="chocolate")
    for kind, look in TASK_ICONS:
        add("gui", "gui/icon_task_%s" % kind, 64, 64, "badge", **look)
    add("gui", "gui/star_score_off", 64, 64, "star", fill="grey", stroke="grey_dark")
    for i in range(5):
        add("gui", "gui/olvena_star_%d" % i, 128, 128, "result_star", count=i)
    add("gui", "gui/olvena_star_failed", 128, 128, "star", fill="grey", stroke="grey_dark", scale=0.6)
    # Level map and shop.
    add("gui", "gui/star_level_on", 28, 28, "star")
    add("gui", "gui/star_level_off", 28, 28, "star", fill="grey", stroke="grey_dark")
    add("gui", "gui/star_level_selected", 28, 28, "star", glow="white")
    # A regular level's number is drawn over its badge; a bonus level has no number and carries its own mark,
    # the covered dish, in every state.
    for kind, fill, dark, glyph in (("level", "tomato", "tomato_dark", None), ("bonus", "plum", "chocolate", "cloche")):
        add("gui", "gui/button_%s" % kind, 72, 72, "badge", fill=fill, stroke=dark, glyph=glyph)
        add("gui", "gui/button_%s_selected" % kind, 72, 72, "badge", fill="butter", stroke=dark, glyph=glyph, glyph_colour="chocolate")
        # Finished: the middle keeps the number or the mark, the check sits at the corner.
        add("gui", "gui/button_%s_finished" % kind, 72, 72, "badge", fill="mint_dark", stroke="chocolate", glyph=glyph, corner="check")
    # The map highlights a finished level with its finished picture's "_selected" form.
    add("gui", "gui/button_level_finished_selected", 72, 72, "badge", fill="butter", stroke="chocolate", corner="check")
    for boost, glyph in (("quick", "clock"), ("slow_burn", "flame"), ("tip", "coin"), ("mood", "heart")):
        add("gui", "gui/icon_boost_%s" % boost, 64, 64, "badge", fill="sky", stroke="chocolate", glyph=glyph)
    add("gui", "gui/price_tag", 96, 40, "button", fill="butter", dark="butter_dark", radius=10)
    add("gui", "gui/price_tag_disabled", 96, 40, "button", fill="grey", dark="grey_dark", radius=10)
    add("gui", "gui/icon_store", 56, 56, "badge", fill="mint", stroke="mint_dark", glyph="cart")
    # The shop's bar puts the "_disabled" icons over the mode it is in: they show that mode as the chosen
    # one (a check on the icon), not as one that is off.
    add("gui", "gui/icon_store_disabled", 56, 56, "badge", fill="mint", stroke="mint_dark", glyph="cart", corner="check")
    add("gui", "gui/icon_menu", 56, 56, "badge", fill="tomato", stroke="tomato_dark", glyph="menu")
    add("gui", "gui/icon_menu_disabled", 56, 56, "badge", fill="tomato", stroke="tomato_dark", glyph="menu", corner="check")
    # Collections: each achievement shows its kitchen thing, in its own colour when won and muted before;
    # a frame stands behind the chosen one.
    won = [("tomato", "tomato_dark"), ("mint", "mint_dark"), ("sky", "social"), ("plum", "chocolate"), ("butter", "gold_dark")]
    for i, name in enumerate(ACHIEVEMENT_IDS):
        glyph = ACHIEVEMENT_GLYPHS[name]
        fill, stroke = won[i % len(won)]
        add("gui", "achievements/%s_on" % name, 96, 96, "badge", fill=fill, stroke=stroke, glyph=glyph,
            glyph_colour="chocolate" if fill == "butter" else "white", square=True)
        add("gui", "achievements/%s_off" % name, 96, 96, "badge", fill="cream_dark", stroke="grey", glyph=glyph, glyph_colour="grey",
            square=True)
    add("gui", "gui/achievement_selected", 120, 120, "panel", fill="butter", stroke="tomato", radius=22, stroke_width=5)
    add("gui", "gui/gift_selected", 188, 188, "panel", fill="butter", stroke="tomato", radius=30, stroke_width=5)
    add("gui", "gui/game_selected", 124, 96, "panel", fill="butter", stroke="tomato", radius=14, stroke_width=5)
    # The language picker's cards, one per drawing in content/art/flags: the flag (or sign) and the
    # language's own name, drawn here because the game's fonts cover one script family at a time.
    for drawing in sorted(os.listdir(os.path.join(HERE, "..", "..", "content", "art", "flags"))):
        if drawing.endswith(".svg"):
            add("gui", "flags/" + drawing[:-4], 176, 120, "svg:flags/" + drawing)
    # Behind the current language's card: a frame that shows around it.
    add("gui", "gui/flag_selected", 192, 136, "panel", fill="butter", stroke="tomato", radius=18, stroke_width=4)
    # Backgrounds, panels and buttons of the front end.
    add("gui", "gui/background_title", 1820, 1024, "kitchen_backdrop")
    add("gui", "gui/background_profile", 1820, 1024, "kitchen_backdrop", wall="cream_dark", floor="butter", accent="mint")
    add("gui", "gui/background_logos", 64, 64, "panel", fill="cream", stroke="cream", radius=0)
    add("gui", "gui/transition", 64, 64, "svg:transition.svg")
    add("gui", "gui/title_logo", 720, 240, "svg:title_logo.svg")
    add("gui", "gui/panel_menu", 480, 640, "panel", fill="cream", radius=36, inner="white")
    add("gui", "gui/panel_dialog", 640, 360, "panel", fill="cream", radius=36, inner="white")
    add("gui", "gui/panel_wide", 960, 680, "panel", fill="cream", radius=40, inner="white")
    add("gui", "gui/panel_overlay", 16, 16, "panel", fill="#000000", stroke="#000000", radius=0)
    add("gui", "gui/button_menu", 320, 76, "button", fill="tomato", dark="tomato_dark")
    add("gui", "gui/button_menu_hover", 320, 76, "button", fill="#EE6E48", dark="tomato_dark")
    add("gui", "gui/button_menu_pushed", 320, 76, "button", fill="tomato_dark", dark="chocolate")
    add("gui", "gui/button_menu_disabled", 320, 76, "button", fill="grey", dark="grey_dark")
    add("gui", "gui/button_yellow", 320, 76, "button", fill="butter", dark="butter_dark")
    # The shop's current mode: its button is off but reads as the chosen one, pressed in and ringed.
    add("gui", "gui/button_mode_chosen", 320, 76, "button", fill="tomato", dark="tomato_dark", ring="butter")
    add("gui", "gui/button_yellow_hover", 320, 76, "button", fill="#FFD57A", dark="butter_dark")
    add("gui", "gui/button_yellow_pushed", 320, 76, "button", fill="butter_dark", dark="chocolate")
    add("gui", "gui/button_social", 320, 76, "button", fill="social", dark="plum")
    for icon, glyph in (("close", "cross"), ("ok", "check"), ("back", "arrow_left"), ("next", "arrow_right"),
                        ("plus", "plus"), ("minus", "minus"), ("localization", "globe"), ("social_like", "thumb"),
                        ("more_games", "dots"), ("delete", "cross"), ("run", "arrow_right")):
        add("gui", "gui/button_icon_%s" % icon, 80, 80, "badge", fill="tomato", stroke="tomato_dark", glyph=glyph)
        add("gui", "gui/button_icon_%s_hover" % icon, 80, 80, "badge", fill="#EE6E48", stroke="tomato_dark", glyph=glyph)
    add("gui", "gui/option_off", 48, 48, "badge", fill="cream", stroke="chocolate")
    add("gui", "gui/option_on", 48, 48, "badge", fill="butter", stroke="chocolate", glyph="check", glyph_colour="chocolate")
    add("gui", "gui/toggle_off", 96, 48, "svg:toggle_off.svg")
    add("gui", "gui/toggle_on", 96, 48, "svg:toggle_on.svg")
    add("gui", "gui/checkmark", 48, 48, "badge", fill="mint", stroke="mint_dark", glyph="check")
    add("gui", "gui/slider", 40, 56, "badge", fill="butter", stroke="chocolate", square=True)
    add("gui", "gui/progress_volume_back", 400, 24, "bar", fill="grey", stroke="grey_dark")
    add("gui", "gui/progress_volume", 400, 24, "bar", fill="tomato", stroke="tomato_dark")
    add("gui", "gui/editbox", 400, 64, "panel", fill="white", radius=14)
    add("gui", "gui/divider", 400, 6, "panel", fill="cream_dark", stroke="cream_dark", radius=3, stroke_width=1)
    add("gui", "gui/balloon", 360, 120, "cloud", fill="white")
    add("gui", "gui/edition_collectors", 240, 64, "button", fill="plum", dark="chocolate", radius=12, label="Collector's Edition")
    add("gui", "gui/edition_premium", 240, 64, "button", fill="gold", dark="gold_dark", radius=12, label="Premium Edition")
    add("gui", "gui/scroll_back", 16, 64, "bar", fill="cream_dark", stroke="grey_dark", radius=8)
    add("gui", "gui/scroll_slider", 16, 64, "bar", fill="tomato", stroke="tomato_dark", radius=8)
    # The partner's eleven games, each with its own dish or place (the names are in more_games.txt).
    games = [("plum", "bread"), ("sky", "fish"), ("mint", "hut"), ("mint_dark", "tea"), ("butter", "taco"), ("social", "candy"),
             ("tomato", "pizza"), ("sky", "ice_cream"), ("butter_dark", "barn"), ("grey_dark", "sushi"), ("gold", "cake")]
    for i, (hue, motif) in enumerate(games):
        add("gui", "gui/game_thumbnail_%d" % i, 240, 180, "screens:game_thumbnail", fill=hue, motif=motif)
    # The game's graphics.
    add("game", "objects/shadow", 96, 32, "shadow")
    for i in range(10):
        add("game", "flame/flame.%d" % i, 48, 64, "flame", phase=i / 10.0)
    # Logos: the maker's as one whole image (the scene shows its top 1024x576), the game's split into a left
    # and a right half.
    # The texture definitions that the game includes into "gui" after loading it.
    add("additional", "sparkle", 64, 64, "star", glow="butter", fill="white", stroke="butter")
    add("logos", "a_korvanta", 1024, 1024, "svg:logo_korvanta.svg")
    add("logos", "b_olvena_l", 512, 576, "svg:logo_olvena_l.svg")
    add("logos", "b_olvena_r", 512, 576, "svg:logo_olvena_r.svg")
    # The cook's and the guests' frames (the frame animations of data/database/frame_animations.svx).
    kitchen = restaurant()
    for who, (body, hat, animations) in kitchen.FIGURES.items():
        for animation, frames, arms in animations:
            for i in range(frames):
                name = "%s/%s_%s.%d" % (who, who, animation, i)
                if who in ("cook", "guest"):
                    add("game", name, 64, 96, "figure", body=body, hat=hat, phase=i / float(frames), arms=arms)
                else:
                    add("game", name, 64, 96, "kitchen:person", kind=who, phase=i / float(frames), arms=arms)
    # The first restaurant's map dataset: its floor, stations, dishes, tables, upgrades and the mouse.
    add("bertin_restaurant", "background_floor", 1820, 1024, "kitchen:floor")
    for soup in ("soup", "pumpkin", "onion"):
        add("bertin_restaurant", "stations/%s" % ("pot" if soup == "soup" else soup + "_pot"), 96, 96, "kitchen:pot", soup=soup)
    for station, kind in (("bread_box", "bread"), ("rye_box", "rye"), ("cheese_box", "cheese"), ("tomato_box", "tomato")):
        add("bertin_restaurant", "stations/%s" % station, 96, 96, "kitchen:crate", kind=kind)
    add("bertin_restaurant", "stations/stove", 96, 96, "kitchen:stove")
    add("bertin_restaurant", "stations/stove_on", 96, 96, "kitchen:stove", on=True)
    add("bertin_restaurant", "stations/oven", 96, 96, "kitchen:oven")
    add("bertin_restaurant", "stations/pastry_shelf", 96, 96, "kitchen:pastry_shelf")
    add("bertin_restaurant", "stations/pastry_shelf_empty", 96, 96, "kitchen:pastry_shelf", empty=True)
    add("bertin_restaurant", "stations/coffee_machine", 96, 96, "kitchen:coffee_machine")
    for i in range(4):
        add("bertin_restaurant", "stations/coffee_machine_brewing_%d" % i, 96, 96, "kitchen:coffee_machine", state="brewing", frame=i)
    add("bertin_restaurant", "stations/coffee_machine_cold", 96, 96, "kitchen:coffee_machine", state="cold")
    add("bertin_restaurant", "stations/register", 96, 96, "kitchen:register")
    for item, soup in (("soup", "soup"), ("pumpkin_soup", "pumpkin"), ("onion_soup", "onion"), ("tomato_soup", "tomato"),
                       ("tomato_soup_burnt", "burnt")):
        add("bertin_restaurant", "items/%s" % item, 64, 64, "kitchen:bowl", soup=soup)
    add("bertin_restaurant", "items/bread", 64, 64, "kitchen:loaf", kind="bread")
    add("bertin_restaurant", "items/rye_bread", 64, 64, "kitchen:loaf", kind="rye")
    for item in ("cheese", "tomato", "croissant", "coffee"):
        add("bertin_restaurant", "items/%s" % item, 64, 64, "kitchen:%s" % item)
    # The halo behind a carried item in the level's tray (the HUD asks for "<item image>_tarvos_border_image").
    for item in ("soup", "pumpkin_soup", "onion_soup", "bread", "rye_bread", "cheese", "sandwich", "rye_sandwich", "tomato", "tomato_soup",
                 "tomato_soup_burnt", "croissant", "coffee"):
        add("bertin_restaurant", "items/%s_tarvos_border_image" % item, 64, 64, "badge", fill="white", stroke="butter")
    for table_name, w, h, seats in (("table_small", 120, 80, 2), ("table_large", 160, 110, 4)):
        add("bertin_restaurant", "tables/%s" % table_name, w, h, "kitchen:table", seats=seats)
    for name, _, _, (w, h), levels in kitchen.UPGRADABLES:
        shown = kitchen.decoration(name)
        for n, (_, _, pictured) in enumerate(levels):
            # The offer's picture (the object improved), and the map's where another object marks the level.
            if pictured:
                for picture in sorted({name, shown}):
                    add("bertin_restaurant", "upgradables/%s_level_%d" % (picture, n), w, h, "kitchen:upgrade", which=picture, level=n)
            # The shop's preview of the level a purchase brings, shown at the level before it.
            add("bertin_restaurant", "%s_level_%d_tarvos_border_image" % (name, n), w, h, "kitchen:ghost", which=shown,
                level=min(n + 1, len(levels) - 1))
    add("bertin_restaurant", "mouse", 48, 32, "mouse")
    # The two textures of the particle files (data/graphics/particles/*.particle name them).
    add("particles", "spark", 32, 32, "star", glow="butter", fill="white", stroke="butter")
    add("particles", "coin", 32, 32, "coin", symbol="$")
    # The screens between levels, each set in its own texture include (SCREEN_SETS): the level map's
    # pages, paths and restaurants; the level buttons' extras; the start bubble's teeth; the shop's lock
    # and glow; the recipe book; the gift room and its gifts; the achievements board.
    # A restaurant's page paints the trees its layout checked (clear of its buttons, marks, flags and
    # trails), its river low under the lower row; a page without a restaurant yet keeps the seed's trees.
    # The trattoria's page is hill country of its own (content/art/trattoria.py), the market's a patchwork of
    # fields (content/art/market.py).
    # The fifth page holds the houses of the regions still to come: its trees keep clear of them and their plates.
    laid_out = {module.level_map().page: module.level_map() for module in restaurants()}
    waiting = [(120, 170, 40), (470, 130, 40), (720, 380, 36), (1010, 150, 40), (1250, 250, 38), (1210, 680, 40), (330, 690, 36)]
    for n, (shape, field) in enumerate((("screens:map_page", "mint"), ("screens:map_page", "butter"), ("trattoria:map_page", "olive_light"),
                                        ("market:map_page", "meadow"), ("screens:map_page", "sky"))):
        page = {"trees": [list(tree) for tree in laid_out[n].trees], "shore": 0.9} if n in laid_out else {"trees": waiting}
        add("levels_map", "background_levels_%d" % n, 1366, 1024, shape, field=field, seed=n, **page)
    # The trails to the first restaurant's levels, a bonus level's too: grey and dashed until the level
    # is open, then a butter path.
    for target, (_, _, width, height), curve in kitchen.level_map().trails:
        for state, look in (("locked", {"fill": "grey", "stroke": "grey_dark", "dashed": True}),
                            ("unlocked", {"fill": "butter", "stroke": "chocolate"})):
            add("levels_map", "trail_%s_%s" % (state, target), width, height, "kitchen:trail", curve=curve, **look)
    # The other restaurants draw their own map datasets and pages (laid out after the first page).
    for module in restaurants()[1:]:
        module.images(add)
    add("levels_map", "restaurant_open", 240, 200, "screens:restaurant")
    add("levels_map", "restaurant_locked", 240, 200, "screens:restaurant", locked=True)
    add("levels_menu", "selector", 112, 112, "screens:ring")
    add("levels_menu", "button_locked", 96, 96, "badge", fill="grey", stroke="grey_dark")
    add("levels_menu", "button_bonus_locked", 96, 96, "badge", fill="grey", stroke="grey_dark", glyph="cloche", glyph_colour="cream")
    add("levels_menu", "button_achievements", 96, 96, "badge", fill="butter", stroke="gold_dark", glyph="trophy", glyph_colour="chocolate")
    add("levels_menu", "button_gifts", 96, 96, "badge", fill="plum", stroke="chocolate", glyph="box")
    add("levels_menu", "glow_recipes", 160, 160, "glow")
    add("levels_menu", "icon_mouse", 48, 32, "mouse")
    # A level's task done: the diamond it earned, as the start panel and the results show it.
    add("levels_menu", "icon_task", 40, 40, "diamond")
    add("play_level", "tooth_left", 128, 104, "screens:tooth", side="left")
    add("play_level", "tooth_right", 72, 104, "screens:tooth", side="right")
    add("shop", "lock", 48, 48, "screens:lock")
    add("shop", "glow_store", 120, 120, "glow")
    add("recipes_book", "table", 1366, 1024, "kitchen_backdrop", wall="cream_dark", floor="butter_dark", accent="tomato")
    add("recipes_book", "book", 1200, 820, "screens:book")
    # The ruling lies under the recipe text's baselines: its lines start where the text boxes of
    # menu/recipes.gui start (110 on the left page, 40 on the right), RECIPE_BASELINE below, and are the
    # "recipe" font's line height apart (System::recipeLineHeight).
    add("recipes_pages", "page_left", 560, 760, "screens:page", side="left", first=110 + RECIPE_BASELINE, spacing=42)
    add("recipes_pages", "page_right", 560, 760, "screens:page", side="right", first=40 + RECIPE_BASELINE, spacing=42)
    add("recipes_pages", "page_edge", 24, 760, "screens:page_edge")
    add("recipes_pages", "lock", 120, 120, "screens:lock", fill="chocolate")
    add("gifts_room", "room", 1366, 1024, "screens:room")
    for name in GIFT_IDS:
        add("gifts", "%s_locked" % name, 160, 160, "screens:gift", gift_id=name, locked=True)
        add("gifts", "%s_unlocked" % name, 160, 160, "screens:gift", gift_id=name)
    add("gifts", "shadow_locked", 160, 40, "screens:floor_shadow", opacity=0.2)
    add("gifts", "shadow_unlocked", 160, 40, "screens:floor_shadow")
    add("achievements_board", "board", 1366, 1024, "screens:board")
    # How to Play: one picture a section, composed from the images above (content/art/how_to_play.py).
    for n in range(10):
        add("how_to_play", "picture_%d" % n, 480, 270, "how_to_play:section", index=n)
    return table


# Images of a map dataset drawn from others of it: (dataset, name, width, height, [(part, "x,y,w,h")]).
COMPOSITES = [("bertin_restaurant", "items/sandwich", 64, 64, [("items/bread", "0,8,64,48"), ("items/cheese", "12,0,40,40")]),
              ("bertin_restaurant", "items/rye_sandwich", 64, 64, [("items/rye_bread", "0,8,64,48"), ("items/cheese", "12,0,40,40")])]


def composites():
    """The composed images of every restaurant."""
    return COMPOSITES + [entry for module in restaurants()[1:] for entry in module.COMPOSITES]

FOLDERS = {"gui": "data/graphics", "bertin_restaurant": "data/graphics/maps/bertin_restaurant",
           "marisel_restaurant": "data/graphics/maps/marisel_restaurant", "tomaso_restaurant": "data/graphics/maps/tomaso_restaurant",
           "farmer_market": "data/graphics/maps/farmer_market", "game": "data/graphics", "additional": "data/graphics/additional",
           "logos": "data/graphics/logos", "particles": "data/graphics/particles"}
CURSOR_SIZE = (32, 32)
CURSOR_HOTSPOT = (2, 2)


def image_path(dataset, name):
    return os.path.join(FOLDERS[dataset], name + ".png")


def localized_path(dataset, name, lang):
    folder, base = os.path.split(name)
    return os.path.join(FOLDERS[dataset], folder, lang, base + ".png")


MANAGED_BYTES = 1 << 20


def dataset_text(dataset, table):
    """The image dataset as XML: one texture per file, its one image named like the file."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Written by tools/content/build.py from its image table (its write-datasets mode): edit the table. -->",
             "<Dataset>"]
    textures = set()
    # The images' folder as seen from the dataset file's.
    folder = os.path.relpath(FOLDERS[dataset], os.path.dirname(DATASET_FILES[dataset]))
    for entry_dataset, name, w, h, _, _, _ in table:
        if entry_dataset != dataset:
            continue
        texture = os.path.basename(name)
        if texture in textures:
            raise SystemExit("content: two images of dataset '%s' share the texture name '%s'" % (dataset, texture))
        textures.add(texture)
        # A picture of a megabyte or more goes from memory once no screen has drawn it for a while.
        managed = ' managed="1"' if w * h * 4 >= MANAGED_BYTES else ""
        lines.append('\t<Texture filename="%s" prefix_images="0"%s>' % (name if folder == "." else folder + "/" + name, managed))
        lines.append('\t\t<Image name="%s" rect="0,0,%d,%d"/>' % (name, w, h))
        lines.append("\t</Texture>")
    for entry_dataset, name, w, h, parts in composites():
        if entry_dataset != dataset:
            continue
        lines.append('\t<CompositeImage name="%s" size="%d,%d">' % (name, w, h))
        for part, rect in parts:
            lines.append('\t\t<ImageRef name="%s" rect="%s"/>' % (part, rect))
        lines.append("\t</CompositeImage>")
    lines.append("</Dataset>")
    return "\n".join(lines) + "\n"


DATASET_FILES = {"gui": "data/graphics/gui.dts", "game": "data/graphics/game.dts",
                 "bertin_restaurant": "data/graphics/maps/bertin_restaurant.dts",
                 "marisel_restaurant": "data/graphics/maps/marisel_restaurant.dts",
                 "tomaso_restaurant": "data/graphics/maps/tomaso_restaurant.dts",
                 "farmer_market": "data/graphics/maps/farmer_market.dts"}

# Images that only one screen draws: one texture include per screen, which its definition includes.
SCREEN_SETS = ["levels_map", "levels_menu", "play_level", "shop", "recipes_book", "recipes_pages", "gifts_room", "gifts",
               "achievements_board", "how_to_play"]
for _name in SCREEN_SETS:
    FOLDERS[_name] = "data/graphics/screens/" + _name
    DATASET_FILES[_name] = "data/graphics/screens/" + _name + ".tex"


def load_shapes(source):
    # No byte-code caches in the source tree.
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(source, "content", "art"))
    import shapes  # noqa: E402

    return shapes


def svg_for(source, shapes, w, h, shape, kwargs):
    if shape.startswith("svg:"):
        with open(os.path.join(source, "content", "art", shape[4:]), encoding="utf-8") as handle:
            return handle.read()
    if shape.startswith("screens:"):
        import screens  # noqa: E402 (beside shapes.py, on the path load_shapes set)

        return getattr(screens, shape[len("screens:"):])(w, h, **kwargs)
    if shape.startswith("kitchen:"):
        import kitchen  # noqa: E402 (beside shapes.py)

        return getattr(kitchen, shape[len("kitchen:"):])(w, h, **kwargs)
    if shape.startswith("fish_house:"):
        import fish_house  # noqa: E402 (beside shapes.py)

        return getattr(fish_house, shape[len("fish_house:"):])(w, h, **kwargs)
    if shape.startswith("trattoria:"):
        import trattoria  # noqa: E402 (beside shapes.py)

        return getattr(trattoria, shape[len("trattoria:"):])(w, h, **kwargs)
    if shape.startswith("market:"):
        import market  # noqa: E402 (beside shapes.py)

        return getattr(market, shape[len("market:"):])(w, h, **kwargs)
    if shape.startswith("how_to_play:"):
        import how_to_play  # noqa: E402 (beside shapes.py, on the path load_shapes set)

        return getattr(how_to_play, shape[len("how_to_play:"):])(w, h, art=pack_art(source, shapes), **kwargs)
    return getattr(shapes, shape)(w, h, **kwargs)


def pack_art(source, shapes):
    """The SVG document of a pack image by "dataset:name" (the table's own, a composite's parts placed as
    the game places them) or "cursor": what pictures composed of the pack's art are made from."""
    entries = {"%s:%s" % (dataset, name): (w, h, shape, kwargs) for dataset, name, w, h, shape, kwargs, _ in image_table()}

    def art(name):
        if name == "cursor":
            return shapes.cursor(*CURSOR_SIZE)
        for dataset, composite, w, h, parts in composites():
            if name == "%s:%s" % (dataset, composite):
                body = ""
                for part, rect in parts:
                    x, y, pw, ph = rect.split(",")
                    inner = art("%s:%s" % (dataset, part)).replace("<svg ", '<svg x="%s" y="%s" ' % (x, y), 1)
                    body += inner.replace('width="%d" height="%d"' % entries["%s:%s" % (dataset, part)][:2],
                                          'width="%s" height="%s"' % (pw, ph), 1)
                return shapes.document(w, h, body)
        if name not in entries:
            raise SystemExit("content: a composed picture asks for '%s', which the image table does not have" % name)
        w, h, shape, kwargs = entries[name]
        return svg_for(source, shapes, w, h, shape, kwargs)

    return art


def shape_source(shape):
    """The committed file an image is drawn from."""
    if shape.startswith("svg:"):
        return "content/art/" + shape[4:]
    for module in ("screens", "kitchen", "fish_house", "trattoria", "market", "how_to_play"):
        if shape.startswith(module + ":"):
            return "content/art/%s.py" % module
    return "content/art/shapes.py"


def digest(*parts):
    h = hashlib.sha1()
    for part in parts:
        h.update(part if isinstance(part, bytes) else str(part).encode("utf-8"))
        h.update(b"\0")
    return h.hexdigest()


def tool_version(command):
    try:
        return subprocess.run(command, capture_output=True, text=True, check=False).stdout.strip()
    except FileNotFoundError:
        return ""


def require_tool(name, package):
    if shutil.which(name) is None:
        raise SystemExit("content: '%s' not found: install the Debian package %s (tools/packages.txt)" % (name, package))


def render_png(svg, w, h, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as handle:
        handle.write(svg)
        temp = handle.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", out + ".tmp", temp], check=True)
        os.replace(out + ".tmp", out)
    finally:
        os.unlink(temp)


def write_cursor(png_path, out):
    """A ".cur" with one PNG entry (the form Windows Vista introduced and SDL's loaders read)."""
    with open(png_path, "rb") as handle:
        png = handle.read()
    w, h = CURSOR_SIZE
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, CURSOR_HOTSPOT[0], CURSOR_HOTSPOT[1], len(png), 6 + 16)
    with open(out + ".tmp", "wb") as handle:
        handle.write(header + entry + png)
    os.replace(out + ".tmp", out)


def read_recipe(path):
    """A sound recipe: "quality <q>", "segment <sox synth arguments>" lines joined in order, then
    "post <sox effects>" on the whole. "#" starts a comment."""
    recipe = {"quality": "4", "segments": [], "post": []}
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            word, _, rest = line.partition(" ")
            if word == "quality":
                recipe["quality"] = rest.strip()
            elif word == "segment":
                recipe["segments"].append(rest.split())
            elif word == "post":
                recipe["post"] += rest.split()
            else:
                raise SystemExit("content: %s: unknown recipe line '%s'" % (path, line))
    if not recipe["segments"]:
        raise SystemExit("content: %s: a recipe needs at least one segment" % path)
    return recipe


def make_sound(recipe, name, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as temp:
        parts = []
        for index, segment in enumerate(recipe["segments"]):
            part = os.path.join(temp, "part%03d.wav" % index)
            # One channel per synth tone first, then mixed down: a segment may hold a chord.
            tones = os.path.join(temp, "tones%03d.wav" % index)
            subprocess.run(["sox", "-R", "-n", "-r", "44100", "-b", "16", tones] + segment, check=True)
            subprocess.run(["sox", "-R", tones, "-c", "1", part], check=True)
            parts.append(part)
        whole = os.path.join(temp, "whole.wav")
        subprocess.run(["sox", "-R"] + parts + [whole] + recipe["post"], check=True)
        serial = int(hashlib.sha1(name.encode("utf-8")).hexdigest()[:7], 16)
        subprocess.run(["oggenc", "-Q", "-q", recipe["quality"], "--serial", str(serial), "-o", out + ".tmp", whole], check=True)
        os.replace(out + ".tmp", out)


def read_fonts(source):
    rows = []
    with open(os.path.join(source, "content", "fonts.txt"), encoding="utf-8") as handle:
        for line in handle:
            line = line.split("#", 1)[0].strip()
            if line:
                name, package, filename, need = line.split()
                rows.append((name, package, filename, need == "required"))
    return rows


def find_package_file(package, filename):
    result = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        return None
    for path in result.stdout.splitlines():
        if os.path.basename(path).lower() == filename.lower() and os.path.isfile(path):
            return path
    return None


def committed_files(source, top):
    result = []
    for root, dirs, files in os.walk(os.path.join(source, top)):
        dirs.sort()
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(root, name), source)
            if rel == os.path.join("cfg", "local.cfg"):
                continue
            result.append(rel)
    return result


def copy_if_changed(src, dst):
    if os.path.isfile(dst) and not os.path.islink(dst):
        with open(src, "rb") as a, open(dst, "rb") as b:
            if a.read() == b.read():
                return False
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    if os.path.lexists(dst):
        os.unlink(dst)
    shutil.copyfile(src, dst)
    return True


# The restaurants' tables (content/kitchen/<name>.py), in map order.
RESTAURANTS = ["bertin_restaurant", "marisel_restaurant", "tomaso_restaurant", "farmer_market"]


def restaurants():
    """The restaurants' table modules (content/kitchen, beside this tree's tools), in map order."""
    sys.dont_write_bytecode = True
    for folder in (HERE, os.path.join(os.path.dirname(os.path.dirname(HERE)), "content", "kitchen")):
        if folder not in sys.path:
            sys.path.insert(0, folder)
    import importlib

    return [importlib.import_module(name) for name in RESTAURANTS]


def restaurant():
    """The first restaurant's tables: its figures and upgrades are drawn by the image table."""
    return restaurants()[0]


def kitchen_files(source):
    """The data files the restaurants' tables make (content/kitchen): path → text. The shared definition
    files hold every restaurant's definitions, in map order."""
    import svx

    result = {}
    shared = {}
    for module in restaurants():
        result.update(module.files())
        for path, definitions in module.definitions().items():
            shared.setdefault(path, []).extend(definitions)
    for path, definitions in shared.items():
        result[path] = svx.container(definitions)
    return result


def splice_markers(part):
    return ("<!-- %s: written by tools/content/build.py (its write-datasets mode) from content/kitchen: edit the tables there -->" % part,
            "<!-- end of %s -->" % part)


def spliced_text(source, path, parts):
    """The hand-written file with the parts between their markers written anew."""
    with open(os.path.join(source, path), encoding="utf-8") as handle:
        text = handle.read()
    for part, body in parts.items():
        begin, end = splice_markers(part)
        first = text.find(begin)
        last = text.find(end, first + 1)
        if first < 0 or last < 0:
            raise SystemExit("content: %s lacks the markers of its part '%s'" % (path, part))
        start = text.index("\n", first) + 1
        stop = text.rindex("\n", 0, last) + 1
        text = text[:start] + body + text[stop:]
    return text


def written_files(source, table):
    """Every committed file the write-datasets mode makes or writes parts of: path → text."""
    result = {path: dataset_text(dataset, table) for dataset, path in DATASET_FILES.items()}
    result.update(kitchen_files(source))
    parts_by_path = {}
    for module in restaurants():
        for path, parts in module.spliced().items():
            parts_by_path.setdefault(path, {}).update(parts)
    for path, parts in parts_by_path.items():
        result[path] = spliced_text(source, path, parts)
    return result


def check_datasets(source, table):
    stale = []
    for path, text in written_files(source, table).items():
        full = os.path.join(source, path)
        current = open(full, encoding="utf-8").read() if os.path.isfile(full) else None
        if current != text:
            stale.append(path)
    if stale:
        raise SystemExit("content: %s out of date with the image table or the kitchen tables: run tools/content/build.py --source . "
                         "--write-datasets" % ", ".join(stale))


def stage(source, run, jobs):
    table = image_table()
    check_datasets(source, table)
    for tool, package in (("rsvg-convert", "librsvg2-bin"), ("sox", "sox"), ("oggenc", "vorbis-tools")):
        require_tool(tool, package)
    fonts = []
    for name, package, filename, required in read_fonts(source):
        target = find_package_file(package, filename)
        if target is not None:
            fonts.append((name, (package, target)))
        elif required:
            raise SystemExit("content: the font '%s' needs the Debian package %s (file %s): install it" % (name, package, filename))
    shapes = load_shapes(source)
    cache_path = os.path.join(run, ".content-cache.json")
    try:
        with open(cache_path, encoding="utf-8") as handle:
            cache = json.load(handle)
    except (OSError, ValueError):
        cache = {}
    new_cache = {}
    expected = set()
    provenance = []

    # Committed text data, and the normal GUI definitions again as the mobile ones.
    for rel in committed_files(source, "data") + committed_files(source, "cfg"):
        copy_if_changed(os.path.join(source, rel), os.path.join(run, rel))
        expected.add(rel)
        provenance.append((rel, rel))
        normal = os.path.join("data", "gui", "definitions", "normal") + os.sep
        if rel.startswith(normal):
            mobile = os.path.join("data", "gui", "definitions", "mobile", rel[len(normal):])
            copy_if_changed(os.path.join(source, rel), os.path.join(run, mobile))
            expected.add(mobile)
            provenance.append((mobile, rel))

    # Images.
    rsvg = tool_version(["rsvg-convert", "--version"])
    work = []
    for dataset, name, w, h, shape, kwargs, localized in table:
        variants = [(image_path(dataset, name), kwargs)]
        for lang, overrides in sorted(localized.items()):
            variants.append((localized_path(dataset, name, lang), dict(kwargs, **overrides)))
        for rel, args in variants:
            svg = svg_for(source, shapes, w, h, shape, args)
            key = digest(rsvg, w, h, svg)
            expected.add(rel)
            provenance.append((rel, shape_source(shape)))
            new_cache[rel] = key
            if cache.get(rel) != key or not os.path.isfile(os.path.join(run, rel)):
                work.append((svg, w, h, os.path.join(run, rel)))
    cursor_rel = "data/cursor.cur"
    cursor_svg = shapes.cursor(*CURSOR_SIZE)
    cursor_key = digest(rsvg, cursor_svg, CURSOR_HOTSPOT)
    expected.add(cursor_rel)
    provenance.append((cursor_rel, "content/art/shapes.py"))
    new_cache[cursor_rel] = cursor_key
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(render_png, *item) for item in work]
        if cache.get(cursor_rel) != cursor_key or not os.path.isfile(os.path.join(run, cursor_rel)):
            cursor_png = os.path.join(run, ".cursor.png")
            render_png(cursor_svg, CURSOR_SIZE[0], CURSOR_SIZE[1], cursor_png)
            write_cursor(cursor_png, os.path.join(run, cursor_rel))
            os.unlink(cursor_png)
        # Sounds: content/sound/<category>/<name>.sound.
        sox = tool_version(["sox", "--version"]) + tool_version(["oggenc", "--version"])
        sound_root = os.path.join(source, "content", "sound")
        for category in sorted(os.listdir(sound_root)):
            folder = os.path.join(sound_root, category)
            if not os.path.isdir(folder):
                continue
            for filename in sorted(os.listdir(folder)):
                if not filename.endswith(".sound"):
                    continue
                name = filename[: -len(".sound")]
                recipe = read_recipe(os.path.join(folder, filename))
                rel = os.path.join("data", "audio", category, name + ".ogg")
                key = digest(sox, json.dumps(recipe, sort_keys=True))
                expected.add(rel)
                provenance.append((rel, "content/sound/%s/%s" % (category, filename)))
                new_cache[rel] = key
                if cache.get(rel) != key or not os.path.isfile(os.path.join(run, rel)):
                    futures.append(pool.submit(make_sound, recipe, name, os.path.join(run, rel)))
        for future in futures:
            future.result()

    # Fonts: links to the files of Debian's packages (found before any work starts).
    for name, target in fonts:
        rel = os.path.join("data", "gui", "fonts", name)
        path = os.path.join(run, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not (os.path.islink(path) and os.readlink(path) == target[1]):
            if os.path.lexists(path):
                os.unlink(path)
            os.symlink(target[1], path)
        expected.add(rel)
        provenance.append((rel, "debian:" + target[0]))

    # Whatever no source makes any more goes (a local configuration stays).
    for top in ("data", "cfg"):
        for root, dirs, files in os.walk(os.path.join(run, top), topdown=False):
            for filename in files:
                rel = os.path.relpath(os.path.join(root, filename), run)
                if rel not in expected and rel != os.path.join("cfg", "local.cfg"):
                    os.unlink(os.path.join(root, filename))
            if not os.listdir(root) and root != os.path.join(run, top):
                os.rmdir(root)

    with open(cache_path + ".tmp", "w", encoding="utf-8") as handle:
        json.dump(new_cache, handle, indent=0, sort_keys=True)
    os.replace(cache_path + ".tmp", cache_path)
    with open(os.path.join(run, "provenance.txt"), "w", encoding="utf-8") as handle:
        handle.write("# staged file\tmade from\n")
        for rel, origin in sorted(provenance):
            handle.write("%s\t%s\n" % (rel, origin))
    return len(work)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True)
    parser.add_argument("--run")
    parser.add_argument("--stamp")
    parser.add_argument("--write-datasets", action="store_true")
    parser.add_argument("--jobs", type=int, default=max(1, min(4, os.cpu_count() or 1)))
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    if args.write_datasets:
        for path, text in written_files(source, image_table()).items():
            os.makedirs(os.path.dirname(os.path.join(source, path)), exist_ok=True)
            with open(os.path.join(source, path), "w", encoding="utf-8") as handle:
                handle.write(text)
        return 0
    if not args.run:
        parser.error("--run is needed")
    run = os.path.abspath(args.run)
    os.makedirs(run, exist_ok=True)
    rendered = stage(source, run, args.jobs)
    print("content: staged %s (%d images rendered)" % (run, rendered))
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as handle:
            handle.write("staged\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
