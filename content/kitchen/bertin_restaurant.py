"""Bertin's restaurant: the first restaurant's definitions, its map and its fifteen levels.

tools/content/build.py writes data/database/*.svx, data/maps/bertin_restaurant/map.svx and each level's
level.svx from these tables (its --write-datasets mode) and refuses to stage a tree whose files differ.
The level scripts (default.lua, init.lua), the texts and the art are committed files of their own.

The kitchen, top to bottom: the stations along the back wall (each with the node the cook works from),
the kitchen floor, the pass counter with the register, where guests stand to be served and pay, and the
dining room with two tables and the regular's seat by the window; guests come in and leave at the right.
"""

import functools
import re

import level_map as layout
import svx
from classes import make, objects, position, strings, floats, ints

MAP = "bertin_restaurant"
ART = MAP + "."


def image(name):
    return ART + name


# ---------------------------------------------------------------------------------------------------
# Items: (name, picture, categories, recipe). Orders name a category where the shop's product choice
# changes the item (a soup of the day, a sandwich on either bread), so every order stays servable.
ITEMS = [
    ("soup", "items/soup", ["soups"], []),
    ("pumpkin_soup", "items/pumpkin_soup", ["soups"], []),
    ("onion_soup", "items/onion_soup", ["soups"], []),
    ("bread", "items/bread", [], []),
    ("rye_bread", "items/rye_bread", [], []),
    ("cheese", "items/cheese", [], []),
    ("sandwich", "items/sandwich", ["sandwiches"], ["bread", "cheese"]),
    ("rye_sandwich", "items/rye_sandwich", ["sandwiches"], ["rye_bread", "cheese"]),
    ("tomato", "items/tomato", [], []),
    ("tomato_soup", "items/tomato_soup", [], []),
    ("croissant", "items/croissant", [], []),
    ("coffee", "items/coffee", [], []),
]


def item_sets():
    soups = make("kelda::data::ItemSet", name="soups", groups=objects(
        make("kelda::data::ItemSet::Group", name="soups_house", imageName=image("items/soup"), itemNames=strings("soup")),
        # Served soups unlock the next soup of the day (the first day's three bring pumpkin): pumpkin pays a
        # tip, onion keeps guests patient.
        make("kelda::data::ItemSet::Group", name="soups_pumpkin", requiredUses=3, boostBonusScore=5, imageName=image("items/pumpkin_soup"),
             itemNames=strings("pumpkin_soup")),
        make("kelda::data::ItemSet::Group", name="soups_onion", requiredUses=12, boostCustomerWaitingSpeed=0.85,
             imageName=image("items/onion_soup"), itemNames=strings("onion_soup"))))
    breads = make("kelda::data::ItemSet", name="breads", interchangeables=objects(
        make("kelda::data::ItemSet::Interchangeable", name="bread"),
        make("kelda::data::ItemSet::Interchangeable", name="rye_bread", requiredUses=5, boostBonusScore=4)))
    return [soups, breads]


# ---------------------------------------------------------------------------------------------------
# Stations. Every station stands at (x, STATION_Y) with its work node at (x, WORK_Y).
STATION_Y, WORK_Y, HALL_Y = 400, 470, 560
STATION_SIZE = (88, 88)
STATIONS = [
    # (map object id, definition, class, x)
    ("pot", "pot", "kelda::game::MapItem", 320),
    ("bread_box", "bread_box", "kelda::game::MapItem", 470),
    ("cheese_box", "cheese_box", "kelda::game::MapItem", 620),
    ("tomato_box", "tomato_box", "kelda::game::MapItem", 770),
    ("stove", "stove", "kelda::game::MapItemProcessor", 920),
    ("oven", "oven", "kelda::game::MapItemGenerator", 1070),
    ("pastry_shelf", "pastry_shelf", "kelda::game::MapItem", 1220),
    ("coffee_machine", "coffee_machine", "kelda::game::MapItem", 1370),
]


def station_data(cls, name, picture, art=image, **values):
    """A station's definition, its picture named by art (this restaurant's by default)."""
    return make(cls, name=name, imageName=art("stations/" + picture), size=position(*STATION_SIZE), **values)


def stock(name, picture, item, art=image, **values):
    """A station the cook takes an item from."""
    return station_data("kelda::data::MapItem", name, picture, art, itemName=item, executeSoundName="click", **values)


def processor(name, raw, cooked, seconds, burns, art=image, processing=None):
    """A station that cooks one item into another, which burns when left on it; flames under it while it
    cooks unless it shows pictures of its own (processing)."""
    flames = processing or ["game.flame/flame.%d" % i for i in range(10)]
    return station_data(
        "kelda::data::MapItemProcessor", name, name, art, processedSoundName="item_jump", overprocessedSoundName="day_end",
        processingImageName=art("stations/%s_on" % name), processedImageName=art("stations/%s_on" % name), itemDisplayOffset=(0, -40),
        processedItemDisplayOffset=(0, -40),
        definitions=objects(make("kelda::data::MapItemProcessor::Definition", name=raw, processingImageNames=strings(*flames),
                                 processedImageName=art("items/" + cooked), overprocessedImageNames=strings(art("items/%s_burnt" % cooked)),
                                 processedItemName=cooked, processTime=seconds, overprocessTime=burns)))


def map_items():
    brewing = [image("stations/coffee_machine_brewing_%d" % i) for i in range(4)]
    return [
        stock("pot", "pot", "soup"),
        stock("pumpkin_pot", "pumpkin_pot", "pumpkin_soup"),
        stock("onion_pot", "onion_pot", "onion_soup"),
        stock("bread_box", "bread_box", "bread"),
        stock("rye_box", "rye_box", "rye_bread"),
        stock("cheese_box", "cheese_box", "cheese"),
        stock("tomato_box", "tomato_box", "tomato"),
        # Filled by the oven; three croissants wait on it when the day starts.
        stock("pastry_shelf", "pastry_shelf", "croissant", maxStockCount=4, emptyStockImageName=image("stations/pastry_shelf_empty")),
        # A cup brews, waits, and goes cold when it waits too long.
        stock("coffee_machine", "coffee_machine", "coffee", processTime=3.0, overprocessTime=9.0, startProcessSoundName="item_jump",
              processedSoundName="coffee_ready", overprocessedSoundName="day_end", processingImageNames=strings(*brewing),
              overprocessedImageNames=strings(image("stations/coffee_machine_cold"))),
    ]


def map_item_processors():
    return [processor("stove", "tomato", "tomato_soup", 4.0, 6.0)]


def map_item_generators():
    # Standing at it, the cook bakes one croissant onto the shelf every cooldown until the shelf is full.
    oven = station_data("kelda::data::MapItemGenerator", "oven", "oven", workTime=1.0, cooldownTime=2.5,
                        cooldownImageName=image("stations/oven"), executeSoundName="item_jump",
                        items=objects(make("kelda::data::MapItemGenerator::Item", name="croissant", imageName=image("items/croissant"))))
    return [oven]


# ---------------------------------------------------------------------------------------------------
# Guests. Five wait times each, one a mood; a guest starts at mood 4 (5 on Easy), so the last segment
# is its patience after being served, while it waits to pay.
FIGURES = {
    # kind: (body colour, hat, animation frames: [(animation, frames, arms)])
    "cook": ("white", True, [("idle", 4, "down"), ("walk", 6, "down"), ("work", 4, "wide"), ("fail", 4, "up"),
                             ("inventory_full", 4, "wide")]),
    "guest": ("sky", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up"), ("angry", 4, "wide")]),
    "hurried": ("plum", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
    "elder": ("mint", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
    "kid": ("butter", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
    "regular": ("tomato", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
    # The visitors of a bonus day each: the food critic here, the harbour master at the fish house.
    "critic": ("grey_dark", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
    "harbour_master": ("sky", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
    # The trattoria's own guest.
    "nonna": ("grey_dark", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
    # The market's own guest.
    "farmer": ("sky", False, [("idle", 4, "down"), ("walk", 6, "down"), ("order", 2, "up"), ("happy", 4, "up")]),
}
ANIMATION_TIMES = {"idle": (1.2, -1), "walk": (0.6, -1), "work": (0.5, -1), "fail": (0.8, 1), "inventory_full": (0.8, 1),
                   "order": (0.6, -1), "happy": (0.8, -1), "angry": (0.8, -1)}

CUSTOMERS = [
    # (name, figure, move speed, scale, think, wait times, consume, checkout score)
    ("guest", "guest", 0.9, 1.0, 1.5, [12, 10, 8, 6, 4], 2.0, 40),
    # In a hurry: short patience, pays more.
    ("hurried", "hurried", 1.2, 1.0, 0.5, [7, 6, 5, 4, 3], 1.0, 60),
    # Takes time to choose and to eat, and waits long.
    ("elder", "elder", 0.7, 1.0, 3.0, [16, 14, 12, 10, 8], 4.0, 30),
    ("kid", "kid", 1.0, 0.8, 1.0, [12, 10, 8, 6, 4], 2.0, 20),
    # Stays the whole day at the window and orders again and again; pays nothing at the register.
    ("regular", "regular", 0.9, 1.0, 1.0, [8, 7, 6, 5, 4], 2.0, 0),
    # The food critic reads the menu at length, tastes slowly and pays well; the first wait is a fair
    # chance, after it his patience runs short.
    ("critic", "critic", 0.8, 1.0, 3.0, [20, 7, 6, 5, 4], 3.0, 80),
]


def frame_animations():
    result = []
    for who, (_, _, animations) in FIGURES.items():
        for animation, frames, _ in animations:
            duration, loops = ANIMATION_TIMES[animation]
            result.append(make("tarvos::data::FrameAnimation", name="%s_%s" % (who, animation), duration=duration, loops=loops,
                               imageBaseName="game.%s/%s_%s" % (who, who, animation), frames=frames))
    return result


def customers(table=None):
    """The guest kinds of a restaurant's table (this one's by default)."""
    result = []
    for name, figure, speed, scale, think, waits, consume, score in table or CUSTOMERS:
        def display(pose, animation, figure=figure):
            return objects(make("kelda::data::Customer::StateDisplay", pose=pose, frameAnimationName="%s_%s" % (figure, animation)))

        result.append(make("kelda::data::Customer", name=name, baseScale=scale, imageBaseName="game.%s/" % figure, size=position(48, 88),
                           moveSpeed=speed, idleFrameAnimationName=figure + "_idle", moveFrameAnimationName=figure + "_walk",
                           useShadow=True, thinkTime=think, waitTimes=floats(*waits), consumeTime=consume, serveTime=1.0,
                           checkoutScore=score, orderStateDisplays=display("order", "order"),
                           checkoutStateDisplays=display("happy", "happy")))
    return result


def checkouts():
    return [make("kelda::data::Checkout", name="register", imageName=image("stations/register"), size=position(88, 88), serveTime=1.0)]


# ---------------------------------------------------------------------------------------------------
# Upgradables: the stove cooks faster, a bigger tray carries more (the kitchen library sets the limit
# from its level), flowers keep guests patient, the tip jar adds a tip to every bill.
# The shop's hint line runs across the top of the map, above this line.
PRICE_TAG_TOP = 110
PRICE_TAG_HEIGHT = 40

UPGRADABLES = [
    # (definition, map object id, position, levels: (price, boosts, has a picture))
    ("stove", "stove_upgradable", (920, 250), (128, 128), [
        (0, {}, True),
        (40, {"boostItemProcessingSpeed": 1.25}, True),
        (90, {"boostItemProcessingSpeed": 1.5, "boostItemOverprocessingSpeed": 0.75}, True)]),
    ("tray", "tray_upgradable", (1520, 400), (96, 96), [
        (0, {}, True),
        (60, {}, True),
        (120, {}, True)]),
    ("flowers", "flowers_upgradable", (790, 680), (80, 96), [
        (0, {}, False),
        (50, {"boostCustomerWaitingSpeed": 0.9}, True),
        (100, {"boostCustomerWaitingSpeed": 0.8}, True)]),
    ("tip_jar", "tip_jar_upgradable", (1400, 680), (72, 88), [
        (0, {}, False),
        (30, {"boostBonusScore": 3}, True),
        (80, {"boostBonusScore": 6}, True)]),
]


# The map marks an upgrade's level on an object of its own where the improved object keeps its station
# picture: the stove's grade shows in the hood over it. The shop's offer pictures the improved object.
DECORATIONS = {"stove": "stove_hood"}


def decoration(name):
    """The name of the pictures an upgradable shows on the map."""
    return DECORATIONS.get(name, name)


def upgradables(table=None, picture=image):
    """The upgradables' definitions from a restaurant's table (this one's by default), its pictures named by picture."""
    result = []
    for name, _, _, size, levels in table or UPGRADABLES:
        entries = []
        for n, (price, boosts, pictured) in enumerate(levels):
            shown = []
            if pictured:
                shown = [make("kelda::data::Upgradable::Level::Object", name="%s_level_%d" % (name, n),
                              imageName=picture("upgradables/%s_level_%d" % (decoration(name), n)), offsetZ=1)]
            entries.append(make("kelda::data::Upgradable::Level", name="level_%d" % n, price=price, objects=objects(*shown), **boosts))
        result.append(make("kelda::data::Upgradable", name=name, size=position(*size), levels=objects(*entries)))
    return result


def map_objects():
    result = [make("tarvos::data::MapObject", name="cook", imageBaseName="game.cook/", size=position(48, 88), moveSpeed=1.3,
                   idleFrameAnimationName="cook_idle", moveFrameAnimationName="cook_walk", useShadow=True)]
    return result + upgrade_map_objects()


def upgrade_map_objects(table=None, picture=image):
    """The shop's decorations of each upgradable of a restaurant's table: its price tag, the preview of each
    level and each pictured level's object."""
    result = []
    for name, _, _, _, levels in table or UPGRADABLES:
        result.append(make("tarvos::data::MapObject", name=name + "_price_tag", imageName="gui.gui/price_tag"))
        for n in range(len(levels)):
            result.append(make("tarvos::data::MapObject", name="%s_border_hack_%d" % (name, n),
                               imageName=picture("%s_level_%d_tarvos_border_image" % (name, n))))
    for name, _, _, _, levels in table or UPGRADABLES:
        for n, (_, _, pictured) in enumerate(levels):
            if pictured:
                result.append(make("tarvos::data::MapObject", name="%s_level_%d" % (name, n),
                                   imageName=picture("upgradables/%s_level_%d" % (decoration(name), n))))
    return result


TABLES = [
    # (id, picture, position, seats: (x, y, facing))
    ("table_small", "table_small", (450, 800), [(400, 805, "Right"), (500, 805, "Left")]),
    ("table_large", "table_large", (660, 810), [(595, 775, "Right"), (725, 775, "Left"), (595, 855, "Right"), (725, 855, "Left")]),
]


def interactables():
    result = [make("tarvos::data::Interactable", name="mouse", imageName=image("mouse"), size=position(48, 32),
                   activationSoundName="mouse_squeak")]
    for name, picture, _, seats in TABLES:
        result.append(make("tarvos::data::Interactable", name=name, imageName=image("tables/" + picture),
                           size=position(120 if len(seats) <= 2 else 150, 80)))
    return result


# ---------------------------------------------------------------------------------------------------
# The map: its path graph, objects, queues and doors.
DIRECTIONS = {"None": 0, "Down": 2, "Left": 4, "Right": 6, "Up": 8}
COUNTER_SPOTS = [900, 1030, 1160]
SERVE_Y, SPOT_Y, WAIT_Y, WALK_Y = 630, 790, 850, 885
# Places in the line before the counter: a seated group's leader who has eaten joins this line to pay,
# and a guest who finds it full turns away.
WAITING_PLACES = 4
REGISTER_X = 1290


def graph_layout():
    """Nodes (id → position) and the edges between them."""
    nodes = {}
    edges = []

    def chain(ids):
        for a, b in zip(ids, ids[1:]):
            edges.append((a, b))

    hall = station_nodes(STATIONS, WORK_Y, HALL_Y, nodes, edges)
    nodes["work_tray"] = (1520, WORK_Y)
    nodes["hall_1520"] = (1520, HALL_Y)
    edges.append(("work_tray", "hall_1520"))
    hall.append("hall_1520")
    chain(hall)
    # The cook's side of the pass counter: one place per counter spot, then the register.
    serve = []
    for x in COUNTER_SPOTS:
        nodes["serve_%d" % x] = (x, SERVE_Y)
        serve.append("serve_%d" % x)
    nodes["register"] = (REGISTER_X, SERVE_Y)
    serve.append("register")
    chain(serve)
    edges += [("serve_900", "hall_920"), ("serve_1030", "hall_1070"), ("serve_1160", "hall_1220"), ("register", "hall_1370")]
    # The dining room: where the cook serves each table and the regular.
    nodes["serve_table_small"] = (450, 700)
    nodes["serve_table_large"] = (660, 700)
    nodes["serve_window"] = (330, 700)
    chain(["serve_window", "serve_table_small", "serve_table_large", "serve_900"])
    edges += [("serve_window", "hall_320"), ("serve_table_small", "hall_470"), ("serve_table_large", "hall_620")]
    # The guests' side: the counter spots, the waiting line, the door; a walk along the front to the tables.
    for i, x in enumerate(COUNTER_SPOTS):
        nodes["spot_%d" % i] = (x, SPOT_Y)
    for i in range(WAITING_PLACES):
        nodes["wait_%d" % i] = (1300 + 80 * i, WAIT_Y)
    nodes["entrance"] = (1640, WALK_Y)
    nodes["spawn"] = (1780, WALK_Y)
    nodes["exit"] = (1780, 960)
    chain(["spot_0", "spot_1", "spot_2"] + ["wait_%d" % i for i in range(WAITING_PLACES)] + ["entrance", "spawn"])
    edges.append(("entrance", "exit"))
    nodes["walk_1160"] = (1160, WALK_Y)
    nodes["walk_900"] = (900, WALK_Y)
    nodes["table_large_entrance"] = (660, WALK_Y)
    nodes["table_small_entrance"] = (450, WALK_Y)
    nodes["window_entrance"] = (290, WALK_Y)
    chain(["entrance", "walk_1160", "walk_900", "table_large_entrance", "table_small_entrance", "window_entrance"])
    edges += [("spot_0", "walk_900"), ("spot_2", "walk_1160")]
    for tid, _, _, seats in TABLES:
        for i, (x, y, _) in enumerate(seats):
            nodes["%s_seat_%d" % (tid, i)] = (x, y)
            edges.append(("%s_seat_%d" % (tid, i), tid + "_entrance"))
    nodes["window_seat"] = (290, 800)
    edges.append(("window_seat", "window_entrance"))
    # The mouse is found where it hides; its node only gives it a place on the graph.
    nodes["mouse"] = (470, 640)
    edges.append(("mouse", "hall_470"))
    return nodes, edges


# The order in which the graph's nodes are listed (and first written).
def build_graph(layout=None):
    """The path graph of a restaurant's layout function (this one's by default) and its nodes by id."""
    nodes, edges = (layout or graph_layout)()
    neighbours = {name: [] for name in nodes}
    for a, b in edges:
        if b not in neighbours[a]:
            neighbours[a].append(b)
        if a not in neighbours[b]:
            neighbours[b].append(a)
    objects_by_name = {}
    for name, (x, y) in nodes.items():
        objects_by_name[name] = make("ludra::pather::Graph::Node", position=position(x, y), id=name)
    for name, obj in objects_by_name.items():
        obj.members = [(m, t, svx.Array(svx.OBJECT, [svx.Ref(objects_by_name[n]) for n in neighbours[name]]) if m == "neighbors" else v)
                       for m, t, v in obj.members]
    graph = make("ludra::pather::Graph", nodes=objects(*[svx.Ref(objects_by_name[name]) for name in nodes]))
    return graph, objects_by_name


def layer(name, index, picture=""):
    return make("tarvos::game::MapLayer", dataName=name, imageName=picture, index=index)


def place(cls, oid, data, x, y, objects_layer, **values):
    obj = make(cls, dataName=data, positionCenter=(x, y), mapLayer=svx.Ref(objects_layer), id=oid, mapPosition=position(x, y), **values)
    interpreter = make("tarvos::Interpreter", owner=svx.Ref(obj))
    obj.members = [(m, t, interpreter if m == "interpreter" else v) for m, t, v in obj.members]
    return obj


def station_nodes(stations, work_y, hall_y, nodes, edges):
    """Each station's work node and the hall node below it, joined; the hall nodes in the stations' order."""
    hall = []
    for sid, _, _, x in stations:
        nodes["work_" + sid] = (x, work_y)
        nodes["hall_%d" % x] = (x, hall_y)
        edges.append(("work_" + sid, "hall_%d" % x))
        hall.append("hall_%d" % x)
    return hall


def placed_stations(stations, definitions, node, y, stage):
    """The stations of a restaurant's table on its map, each worked from its work node."""
    # A station read from the map keeps the timings the file gives it (binding a definition would set
    # them), so the file gives each the timings of its definition.
    timings = {}
    for definition in definitions:
        values = dict((name, value) for name, _, value in definition.members)
        timings[values["name"]] = values
    result = []
    for sid, data, cls, x in stations:
        values = {"currentCooldownTime": timings[data]["cooldownTime"]}
        if cls == "kelda::game::MapItem":
            values.update(currentProcessTime=timings[data]["processTime"], currentOverprocessTime=timings[data]["overprocessTime"])
        result.append(place(cls, sid, data, x, y, stage, activationNode=svx.Ref(node["work_" + sid]), **values))
    return result


def placed_tables(tables, node, stage):
    """The tables of a restaurant's table by id, each served from its serving node."""
    return {tid: place("tarvos::game::Interactable", tid, tid, x, y, stage, activationNode=svx.Ref(node["serve_" + tid]))
            for tid, _, (x, y), _ in tables}


def placed_upgradables(table, work_nodes, node, stage, art=image):
    """The upgradables of a restaurant's table, then each one's price tag and level previews for the shop."""
    result = []
    for name, oid, (x, y), size, levels in table:
        result.append(place("kelda::game::Upgradable", oid, name, x, y, stage, activationNode=svx.Ref(node[work_nodes[name]])))
    for name, oid, (x, y), size, levels in table:
        # A tag (its position is its bottom edge) goes above its upgradable, or below one hung so high that
        # the tag would reach the shop's hint line.
        tag_y = y - size[1] - 24
        if tag_y - PRICE_TAG_HEIGHT < PRICE_TAG_TOP:
            tag_y = y + 12 + PRICE_TAG_HEIGHT
        result.append(place("tarvos::game::MapObject", oid + "_price_tag", name + "_price_tag", x, tag_y, stage,
                            imageName="gui.gui/price_tag", visible=False, mapPositionLocked=True, offsetZ=2))
        for n in range(len(levels)):
            result.append(place("tarvos::game::MapObject", "%s_border_hack_%d" % (oid, n), "%s_border_hack_%d" % (name, n), x, y, stage,
                                imageName=art("%s_level_%d_tarvos_border_image" % (name, n)), visible=False, mapPositionLocked=True,
                                offsetZ=1))
    return result


def door_markers(node, stage):
    """The street door's markers: where guests come in, where they leave."""
    return [make("tarvos::game::MapMarker", mapLayer=svx.Ref(stage), node=svx.Ref(node[n])) for n in ("spawn", "exit")]


def spots(node):
    """The places of a line or a table on the map's graph: spot(node, the cook's node serving it, facing)."""
    def spot(node_name, activation, facing):
        return make("kelda::game::CustomerQueue::Position", node=svx.Ref(node[node_name]),
                    activationNode=svx.Ref(node[activation]) if activation else None, direction=DIRECTIONS[facing])
    return spot


def register_line(spot, counter_spots, waiting_places):
    """The line at the pass: the counter spots first (served and paid there), the waiting places nearest
    first, the door last."""
    fronts = [spot("spot_%d" % i, "serve_%d" % x, "Up") for i, x in enumerate(counter_spots)]
    waits = [spot("wait_%d" % i, None, "Left") for i in range(waiting_places)] + [spot("entrance", None, "Left")]
    return make("kelda::game::CustomerSingleQueue", dataName="register", positions=objects(*(fronts + waits)))


def window_line(spot):
    """The regular's seat by the window."""
    return make("kelda::game::CustomerSingleQueue", dataName="window",
                positions=objects(spot("window_seat", "serve_window", "Right"), spot("window_entrance", None, "Up")))


def table_lines(spot, tables, placed):
    """Each table's seats, its guests served at the table the player clicks."""
    seats = []
    for tid, _, _, places in tables:
        entries = [spot("%s_seat_%d" % (tid, i), "serve_" + tid, facing) for i, (_, _, facing) in enumerate(places)]
        entries.append(spot(tid + "_entrance", "serve_" + tid, "Up"))
        seats.append(make("kelda::game::CustomerMultiQueue", dataName=tid, positions=objects(*entries), hideShadows=True,
                          activationObject=svx.Ref(placed[tid])))
    return seats


def kitchen_map(name, graph, floor, stage, objects_list, markers, lines, seats):
    """A restaurant's map: the cook (the first object) and the guests coming in and leaving by the door's scripts."""
    # One script brings every restaurant's guests in: the others name this restaurant's (a map's scripts
    # are named from its own folder).
    spawn = SPAWN_SCRIPT if name == MAP else "../%s/%s" % (MAP, SPAWN_SCRIPT)
    return make(
        "kelda::game::Map", name=name, size=position(1820, 1024), pivot=(910, 512), graph=graph,
        mapLayers=objects(floor, stage), mapObjects=objects(*objects_list), mapMarkers=objects(*markers), player=svx.Ref(objects_list[0]),
        workFrameAnimationName="cook_work", failFrameAnimationName="cook_fail", inventoryFullFrameAnimationName="cook_inventory_full",
        customerSingleQueues=objects(*lines), customerMultiQueues=objects(*seats),
        customerSpawnScripts=objects(make("kelda::game::Map::MapMarkerScript", mapMarker=svx.Ref(markers[0]), script=spawn)),
        customerExitScripts=objects(make("kelda::game::Map::MapMarkerScript", mapMarker=svx.Ref(markers[1]), script="customer_exit.lua")))


# The later restaurants' dining room, left of the pass: the regular's seat by the window at the wall and
# two tables to its right, each served from a node in the pass's row and entered from the guests' walk.
WINDOW_X, DINING_SERVE_Y, DINING_DOOR_X = 75, 680, 500


def dining_serve_nodes(nodes, edges, tables, halls, pass_node):
    """The cook's side of the dining room: the window's and the tables' serve nodes left to right, then its
    door onto the pass (pass_node); halls: the hall node each serve node is reached from, in that order."""
    nodes["serve_window"] = (WINDOW_X, DINING_SERVE_Y)
    serve = ["serve_window"]
    for tid, _, (x, _), _ in sorted(tables, key=lambda t: t[2][0]):
        nodes["serve_" + tid] = (x, DINING_SERVE_Y)
        serve.append("serve_" + tid)
    nodes["dining_door"] = (DINING_DOOR_X, DINING_SERVE_Y)
    row = serve + ["dining_door", pass_node]
    edges.extend(zip(row, row[1:]))
    edges.extend(zip(serve, halls))


def dining_walk_nodes(nodes, edges, tables, walk_y, dining_y, mouse):
    """The guests' walk from the door's line to the tables' and the window's entrances, the seats, and the
    mouse's node (mouse: its position and the hall node it is reached from)."""
    nodes["walk_900"] = (900, walk_y + 20)
    # The dining room's walk runs below its tables and the regular's seat, each one's entrance on it.
    nodes["walk_560"] = (560, walk_y)
    entrances = []
    for tid, _, (x, _), _ in sorted(tables, key=lambda t: -t[2][0]):
        nodes[tid + "_entrance"] = (x, dining_y)
        entrances.append(tid + "_entrance")
    nodes["window_entrance"] = (WINDOW_X, dining_y)
    walk = ["wait_0", "walk_900", "walk_560"] + entrances + ["window_entrance"]
    edges.extend(zip(walk, walk[1:]))
    edges.append(("spot_0", "walk_560"))
    for tid, _, _, seats in tables:
        for i, (x, y, _) in enumerate(seats):
            nodes["%s_seat_%d" % (tid, i)] = (x, y)
            edges.append(("%s_seat_%d" % (tid, i), tid + "_entrance"))
    nodes["window_seat"] = (WINDOW_X, 790)
    edges.append(("window_seat", "window_entrance"))
    # The mouse is found where it hides; its node only gives it a place on the graph.
    (x, y), hall = mouse
    nodes["mouse"] = (x, y)
    edges.append(("mouse", hall))


def dining_room_map(name, layout, art, stations, definitions, rows, tables, mouse, checkout, work_nodes, upgradables, line,
                    extra_lines=lambda spot: []):
    """The map of a restaurant with the dining room above: rows, the stations' and the cook's hall's y;
    mouse, its map object's data and position; checkout, its data, x and node; line, the pass's spots and
    waiting places; extra_lines(spot), the guests' lines between the pass's and the window's."""
    graph, node = build_graph(layout)
    floor = layer("floor", 0, art("background_floor"))
    stage = layer("objects", 1)
    station_y, hall_y = rows
    objects_list = [place("tarvos::game::MapObject", "cook", "cook", 650, hall_y, stage)]
    objects_list += placed_stations(stations, definitions, node, station_y, stage)
    placed = placed_tables(tables, node, stage)
    objects_list += placed.values()
    # The mouse: each level's init script hides it somewhere of its own.
    data, (x, y) = mouse
    objects_list.append(place("tarvos::game::Interactable", "mouse", data, x, y, stage, visible=False,
                              activationNode=svx.Ref(node["mouse"]), activationScript="mouse.lua"))
    data, x, at = checkout
    objects_list.append(place("kelda::game::Checkout", "checkout", data, x, 700, stage, activationNode=svx.Ref(node[at]),
                              customerSingleQueueName="register"))
    objects_list += placed_upgradables(upgradables, work_nodes, node, stage, art)
    markers = door_markers(node, stage)
    spot = spots(node)
    extra = extra_lines(spot)
    return kitchen_map(name, graph, floor, stage, objects_list, markers, [register_line(spot, *line)] + extra + [window_line(spot)],
                       table_lines(spot, tables, placed))


def dining_room_definitions(art, items, map_items, processors, guests, checkouts, upgradable_table, mouse, tables):
    """The definitions of a restaurant with the dining room above, by the shared definition file they join:
    items, its item table; guests, its customer table; mouse, its mouse's definition name; map_items,
    processors and checkouts, its definitions made."""
    # The mouse has a definition of its own: a map draws only its own dataset's pictures.
    interactable = [make("tarvos::data::Interactable", name=mouse, imageName=art("mouse"), size=position(48, 32),
                         activationSoundName="mouse_squeak")]
    interactable += [make("tarvos::data::Interactable", name=name, imageName=art("tables/" + name), size=position(w, h - 20))
                     for name, (w, h), _, _ in tables]
    return {
        "data/database/items.svx": [make("kelda::data::Item", name=name, imageName=art(picture), categories=strings(*categories),
                                         recipe=strings(*recipe)) for name, picture, categories, recipe in items],
        "data/database/map_items.svx": map_items,
        "data/database/map_item_processors.svx": processors,
        "data/database/customers.svx": customers(guests),
        "data/database/checkouts.svx": checkouts,
        "data/database/upgradables.svx": upgradables(upgradable_table, art),
        "data/database/map_objects.svx": upgrade_map_objects(upgradable_table, art),
        "data/database/interactables.svx": interactable,
    }


def region_files(name, map_builder, levels, order_names):
    """The data files of a later restaurant alone (its definitions join the shared files): path → text."""
    result = {"data/maps/%s/map.svx" % name: svx.document(map_builder())}
    for row in levels:
        result["data/maps/%s/%s/level.svx" % (name, row[0])] = svx.document(level(*row, order_names=order_names))
    return result


def numbered_menu(name, page, base):
    """A later region's page's part of the menu, a regular level's button showing its number over the whole
    game (base + its number in the region)."""
    return re.sub(r'(<Label name="label_%s_(\d+)" [^>]*text=")(\d+)"' % name,
                  lambda match: '%s%d"' % (match.group(1), base + int(match.group(3))), page.menu)


def upgrade_images(add, name, table, art):
    """A later restaurant's upgradables' pictures: each pictured level's, and the shop's preview of the
    level a purchase brings, shown at the level before it (art: its art module's "module:" prefix)."""
    for upgradable, _, _, (w, h), levels in table:
        for n, (_, _, pictured) in enumerate(levels):
            if pictured:
                add(name, "upgradables/%s_level_%d" % (upgradable, n), w, h, art + "upgrade", which=upgradable, level=n)
            add(name, "%s_level_%d_tarvos_border_image" % (upgradable, n), w, h, art + "ghost", which=upgradable,
                level=min(n + 1, len(levels) - 1))


def page_images(add, page, open_trail, house, art):
    """A later region's pictures on the level map: the trails to its levels, grey and dashed until the level
    is open, then open_trail's (fill, stroke); and its house (house_open, house_locked)."""
    fill, stroke = open_trail
    for target, (_, _, width, height), curve in page.trails:
        for state, look in (("locked", {"fill": "grey", "stroke": "grey_dark", "dashed": True}),
                            ("unlocked", {"fill": fill, "stroke": stroke})):
            add("levels_map", "trail_%s_%s" % (state, target), width, height, "kitchen:trail", curve=curve, **look)
    add("levels_map", house + "_open", 240, 200, art + "restaurant")
    add("levels_map", house + "_locked", 240, 200, art + "restaurant", locked=True)


SPAWN_SCRIPT = "customer_spawn.lua"


def build_map():
    graph, node = build_graph()
    floor = layer("floor", 0, image("background_floor"))
    stage = layer("objects", 1)
    objects_list = [place("tarvos::game::MapObject", "cook", "cook", 620, HALL_Y, stage)]
    objects_list += placed_stations(STATIONS, map_items() + map_item_generators() + map_item_processors(), node, STATION_Y, stage)
    tables = placed_tables(TABLES, node, stage)
    objects_list += tables.values()
    # The mouse waits hidden: each level's init script puts it in its own hiding place every day (the shop
    # shows none), and it hides again once found.
    objects_list.append(place("tarvos::game::Interactable", "mouse", "mouse", 560, 860, stage, visible=False,
                              activationNode=svx.Ref(node["mouse"]), activationScript="mouse.lua"))
    objects_list.append(place("kelda::game::Checkout", "checkout", "register", REGISTER_X, 700, stage,
                              activationNode=svx.Ref(node["register"]), customerSingleQueueName="register"))
    work_nodes = {"stove": "work_stove", "tray": "work_tray", "flowers": "serve_900", "tip_jar": "register"}
    objects_list += placed_upgradables(UPGRADABLES, work_nodes, node, stage)
    markers = door_markers(node, stage)
    spot = spots(node)
    return kitchen_map(MAP, graph, floor, stage, objects_list, markers,
                       [register_line(spot, COUNTER_SPOTS, WAITING_PLACES), window_line(spot)], table_lines(spot, TABLES, tables))


# ---------------------------------------------------------------------------------------------------
# Levels. An order names an item or a category: S a soup of the day, W a sandwich, T tomato soup,
# C a croissant, K a coffee. A spawn is (time, guests, where, order): several guests make a group at a
# table (the first leads and orders for all); "regular" at "window" is the regular's next order.
ORDER_NAMES = {"S": "soups", "W": "sandwiches", "T": "tomato_soup", "C": "croissant", "K": "coffee"}


def spawns(*rows):
    return [(time, who, where, order) for time, who, where, order in rows]


def counter(time, order, who="guest"):
    return (time, who, "register", order)


def table(time, who, where, order):
    return (time, who, where, order)


def regular(time, order="K"):
    return (time, "regular", "window", order)


LEVELS = [
    # (name, seconds, inventory, spawns, thresholds, coin rewards, unlocks)
    # The thresholds follow the balance run's model players: a competent one reaches the third mark a little
    # above it, one with half the clicks the first.
    # From the sixth day on the parties come spaced and order light dishes through the whole day, the last
    # one close to closing time; each day still brings more parties than the one before.
    # The second mark pays the most: a good day everywhere buys the kitchen's upgrades and the fish house's
    # first ones by the end of the restaurant, one mark everywhere does not.
    # The first day's three guests come through its whole minute, the last one close to closing time.
    ("bertin_restaurant_1", 60, 3, [counter(0, "S"), counter(20, "S"), counter(38, "S")],
     [100, 200, 300], [15, 30, 15], ["bertin_restaurant_2", "bertin_restaurant_x1"]),
    ("bertin_restaurant_2", 80, 3, [counter(0, "W"), counter(9, "S"), counter(18, "W"), counter(28, "S"), counter(38, "W"), counter(50, "S")],
     [250, 400, 550], [15, 35, 20], ["bertin_restaurant_3"]),
    ("bertin_restaurant_3", 100, 3,
     [counter(0, "T"), counter(8, "S"), counter(16, "W"), counter(24, "T"), counter(33, "S"), counter(42, "T"), counter(52, "W"),
      counter(62, "T")],
     [300, 450, 600], [20, 40, 20], ["bertin_restaurant_4", "bertin_restaurant_x2"]),
    ("bertin_restaurant_4", 110, 3,
     [counter(0, "SW"), counter(4, "S"), counter(12, "T"), counter(20, "TS"), counter(26, "W"), counter(34, "WW"), counter(42, "S"),
      counter(50, "ST"), counter(58, "T"), counter(68, "WS")],
     [350, 600, 800], [20, 45, 20], ["bertin_restaurant_5"]),
    ("bertin_restaurant_5", 120, 3,
     [table(0, "guest guest", "table_small", "SW"), counter(6, "S"), counter(14, "T"), table(20, "guest kid kid", "table_large", "SWS"),
      counter(28, "W"), counter(36, "TS"), table(50, "guest guest", "table_small", "TW"), counter(58, "S"), counter(66, "W"),
      table(74, "guest guest kid", "table_large", "STW"), counter(84, "S"), counter(92, "T")],
     [300, 650, 880], [20, 50, 25], ["bertin_restaurant_6", "bertin_restaurant_x3"]),
    ("bertin_restaurant_6", 130, 3,
     [counter(0, "S", "hurried"), counter(9, "W"), counter(18, "T", "elder"), counter(27, "W", "hurried"),
      table(36, "guest guest", "table_small", "SS"), counter(45, "T"), counter(54, "S", "hurried"), counter(63, "W", "elder"),
      table(72, "elder guest kid", "table_large", "SWS"), counter(83, "S", "hurried"), counter(93, "W"), counter(103, "S", "hurried"),
      counter(113, "W")],
     [450, 800, 1150], [25, 55, 25], ["bertin_restaurant_7"]),
    ("bertin_restaurant_7", 140, 3,
     [counter(0, "C"), counter(6, "CS"), counter(12, "W"), counter(18, "C", "hurried"), table(24, "guest guest", "table_small", "CC"),
      counter(30, "T"), counter(36, "SC"), counter(44, "W", "elder"), table(50, "guest kid kid", "table_large", "CSW"),
      counter(58, "C", "hurried"), counter(64, "TC"), counter(72, "S"), counter(80, "W", "hurried"), table(88, "elder elder", "table_small", "CT"),
      counter(98, "WC")],
     [550, 850, 1120], [25, 60, 30], ["bertin_restaurant_8", "bertin_restaurant_x4"]),
    ("bertin_restaurant_8", 140, 3,
     [counter(0, "K"), counter(8, "C"), counter(16, "C"), counter(24, "C", "hurried"), table(32, "guest guest", "table_small", "KW"),
      counter(41, "C"), counter(49, "K", "elder"), counter(57, "C", "hurried"), counter(65, "S"), table(73, "guest kid", "table_large", "SC"),
      counter(82, "C"), counter(90, "K", "hurried"), counter(98, "C"), counter(106, "C", "elder"), table(114, "guest guest", "table_small", "CS"),
      counter(123, "K", "hurried")],
     [450, 820, 1200], [30, 70, 30], ["bertin_restaurant_9"]),
    ("bertin_restaurant_9", 160, 3,
     [regular(5), counter(0, "S"), counter(11, "KW"), counter(22, "C", "hurried"), table(33, "guest guest", "table_small", "ST"),
      counter(46, "K"), regular(55), counter(60, "W", "elder"), table(72, "guest kid kid", "table_large", "KSC"),
      counter(85, "T", "hurried"), counter(97, "SK"), regular(105), table(112, "guest guest", "table_small", "KC"),
      counter(125, "W", "hurried"), counter(137, "S"), counter(147, "C"), regular(155)],
     [350, 700, 950], [30, 75, 35], ["bertin_restaurant_10"]),
    # The restaurant's exam: every station, every kind of guest, both tables and the regular. Its task asks
    # for ten of fourteen paying parties happy, so its guests are mostly the patient kind, come about twelve
    # seconds apart and order light; the regular's visits fill the crowd without a bill. It opens the
    # next restaurant (first: the level map opens on its page) and the last bonus level, so its first win
    # also tells the level map that the recipe book has a new recipe.
    ("bertin_restaurant_10", 180, 3,
     [counter(0, "S"), regular(10), table(14, "guest guest", "table_small", "TC"), counter(24, "K", "elder"),
      table(36, "elder kid", "table_large", "SC"), counter(46, "C"), regular(58, "C"), counter(62, "W", "hurried"),
      table(74, "elder elder", "table_small", "SC"), counter(86, "T", "elder"), table(98, "elder guest kid", "table_large", "CW"),
      counter(110, "K", "elder"), regular(120, "C"), counter(124, "W", "elder"), table(136, "elder guest", "table_small", "WS"),
      counter(148, "C"), counter(158, "T", "elder")],
     [450, 850, 1250], [35, 90, 40], ["marisel_restaurant_1", "bertin_restaurant_x5"]),
    # Bonus levels: one mark, and the task must be done. Each day has a rule of its own.
    ("bertin_restaurant_x1", 60, 3, [counter(0, "S"), counter(8, "S"), counter(16, "S"), counter(26, "S"), counter(36, "S")],
     [200], [40], []),
    # A race against the clock: the tomato soups come first and two must be out in the first minute (of
    # six), plain soups keep the afternoon going.
    ("bertin_restaurant_x2", 90, 3,
     [counter(0, "T"), counter(6, "T"), counter(12, "T"), counter(20, "T"), counter(28, "T"), counter(38, "T"),
      counter(48, "S"), counter(58, "S"), counter(66, "TS"), counter(76, "S")],
     [320], [40], []),
    # Only tables: each family wants its whole order brought at once (three of five), never a dish at a time;
    # nothing that cooks long, so a tray can carry a whole order.
    ("bertin_restaurant_x3", 100, 3,
     [table(0, "guest guest", "table_small", "SW"), table(10, "guest kid kid", "table_large", "WSS"),
      table(36, "elder guest", "table_small", "SS"), table(52, "guest guest kid", "table_large", "SWS"),
      table(66, "guest guest", "table_small", "WW")],
     [220], [45], []),
    # A run of quick serves at the bakery counter: croissants wait on the shelf, and the guests come one at a
    # time with room between them, so a cook who keeps a croissant in hand serves each at once; a guest left
    # waiting long starts the run over.
    ("bertin_restaurant_x4", 100, 3,
     [counter(0, "C"), counter(18, "C"), counter(36, "C", "hurried"), counter(54, "C"), counter(72, "C", "hurried"), counter(88, "C")],
     [450], [45], []),
    # The food critic comes to lunch on a quiet day: he sits alone at the small table, orders two dishes
    # and must pay in a good mood.
    ("bertin_restaurant_x5", 120, 3,
     [regular(5), counter(0, "S"), counter(10, "W", "elder"), table(24, "critic", "table_small", "TW"), counter(44, "C"),
      counter(56, "SK", "elder"), counter(70, "K", "hurried"), table(82, "guest guest", "table_large", "ST"), counter(98, "C")],
     [260], [50], []),
]


# The exams whose first win closes with a story beat: their folders hold a finish.lua that says it.
CLOSING_WORDS = {"bertin_restaurant_10", "marisel_restaurant_10", "tomaso_restaurant_10", "farmer_market_10"}


def level(name, seconds, inventory, rows, scores, rewards, unlocks, order_names=None):
    """A level of a restaurant's table; its orders' letters read with the restaurant's names (this one's by default)."""
    entries = []
    for time, who, where, order in sorted(rows, key=lambda row: row[0]):
        names = [(order_names or ORDER_NAMES)[letter] for letter in order]
        if who == "regular":
            entries.append(make("kelda::data::Level::CustomerSpawn", name="regular", id="regular", time=time, order=strings(*names)))
        else:
            entries.append(make("kelda::data::Level::CustomerSpawn", name=who, queueName=where, time=time, order=strings(*names)))
    return make("kelda::data::Level", timeLimit=seconds, inventoryLimit=inventory, customerSpawns=objects(*entries),
                defaultScript="default.lua", initScript="init.lua", finishScript="finish.lua" if name in CLOSING_WORDS else "",
                playlistName="title", scores=ints(*scores),
                scoreRewards=ints(*rewards), unlocks=strings(*unlocks))


def items():
    return [make("kelda::data::Item", name=name, imageName=image(picture), categories=strings(*categories), recipe=strings(*recipe))
            for name, picture, categories, recipe in ITEMS]


def definitions():
    """This restaurant's definitions, by the shared definition file they open (build.py adds the other
    restaurants' after them)."""
    return {
        "data/database/items.svx": items(),
        "data/database/item_sets.svx": item_sets(),
        "data/database/map_items.svx": map_items(),
        "data/database/map_item_generators.svx": map_item_generators(),
        "data/database/map_item_processors.svx": map_item_processors(),
        "data/database/customers.svx": customers(),
        "data/database/checkouts.svx": checkouts(),
        "data/database/upgradables.svx": upgradables(),
        "data/database/map_objects.svx": map_objects(),
        "data/database/interactables.svx": interactables(),
        "data/database/frame_animations.svx": frame_animations(),
    }


def files():
    """The data files of this restaurant alone (its definitions go into the shared files): path → text."""
    result = {"data/maps/%s/map.svx" % MAP: svx.document(build_map())}
    for row in LEVELS:
        result["data/maps/%s/%s/level.svx" % (MAP, row[0])] = svx.document(level(*row))
    return result


# ---------------------------------------------------------------------------------------------------
# The restaurant's page of the level map, the first of the map (content/kitchen/level_map.py lays it out
# and checks it): each level's button (its top-left corner; buttons are 96 units square), the trails that
# lead to the levels a level unlocks, bent through the given points, and the trees painted on the page.
MAP_BUTTONS = {
    "bertin_restaurant_1": (300, 724), "bertin_restaurant_2": (140, 724), "bertin_restaurant_3": (70, 526),
    "bertin_restaurant_4": (232, 526), "bertin_restaurant_5": (380, 526), "bertin_restaurant_6": (545, 526),
    "bertin_restaurant_7": (690, 526), "bertin_restaurant_8": (852, 526), "bertin_restaurant_9": (1000, 526),
    "bertin_restaurant_10": (1150, 526),
    "bertin_restaurant_x1": (470, 724), "bertin_restaurant_x2": (185, 330), "bertin_restaurant_x3": (495, 330),
    "bertin_restaurant_x4": (805, 330), "bertin_restaurant_x5": (1170, 330),
}
# Bends of the trails: (from, to) → page points the trail passes through.
MAP_TRAIL_BENDS = {
    ("bertin_restaurant_2", "bertin_restaurant_3"): [(110, 790), (40, 700), (40, 610), (70, 576)],
    ("bertin_restaurant_3", "bertin_restaurant_x2"): [(200, 578), (220, 545), (221, 470)],
    ("bertin_restaurant_5", "bertin_restaurant_x3"): [(510, 578), (530, 545), (531, 470)],
    ("bertin_restaurant_7", "bertin_restaurant_x4"): [(820, 578), (840, 545), (841, 470)],
    ("bertin_restaurant_10", "bertin_restaurant_x5"): [(1280, 570), (1310, 480), (1290, 400)],
}
# Trees of the page's meadow, clear of the restaurant, the buttons and the trails; the way from the tenth
# level's right side to the page's edge stays free for the trail into the next restaurant.
MAP_TREES = [(420, 120, 40), (620, 200, 34), (900, 110, 44), (1140, 200, 38), (1290, 120, 36), (760, 780, 40), (1000, 760, 34)]


@functools.lru_cache(maxsize=None)
def level_map():
    """The restaurant's page of the level map (level_map.level_map_page), laid out and checked once."""
    buttons = [(name, x, y, len(next(row for row in LEVELS if row[0] == name)[4]) < 3) for name, (x, y) in MAP_BUTTONS.items()]
    # A trail into the next restaurant is drawn with that restaurant's page.
    return layout.level_map_page(MAP, buttons, trails(LEVELS, MAP_BUTTONS, MAP_TRAIL_BENDS), MAP_TREES, page=0)


def trails(rows, buttons, bends):
    """The trails from the levels of the rows to the levels they unlock that have buttons on a page, bent
    through the page's bends: (from, to, bends)."""
    return [(name, target, bends.get((name, target), [])) for name, _, _, _, _, _, unlocks in rows for target in unlocks if target in buttons]



# The band a window narrower than the kitchen shows below the smaller map: the dining room's floor
# colour at the map's bottom edge (the planks of content/art/kitchen.py's floor).
BACKDROP = "C78B55"


def backdrop(name=MAP, colour=BACKDROP):
    """A kitchen's backdrop in the level's scene (scene/game.gui), shown while its map runs."""
    return ('\t\t<FilledRect name="backdrop_%s" rect="0,0,1365,1024" anchors="all" color="%sFF" visible="0"/>\n' % (name, colour))


def spliced_parts(name, page, colour, menu=None):
    """A restaurant's parts of the hand-written scenes: its level map page (its menu part given, or the
    page's own) and its backdrop."""
    return {
        "data/gui/definitions/normal/scene/levels.gui": {name: page.scene},
        "data/gui/definitions/normal/scene/game.gui": {name: backdrop(name, colour)},
        "data/gui/definitions/normal/menu/levels.gui": {name: page.menu if menu is None else menu},
    }


def spliced():
    """Parts of hand-written files this module writes: path → {part name → text between its markers}."""
    return spliced_parts(MAP, level_map(), BACKDROP)
