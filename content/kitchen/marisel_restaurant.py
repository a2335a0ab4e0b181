"""Marisel's fish house: the second restaurant's definitions, its map, its fifteen levels and its page of
the level map.

tools/content/build.py writes this restaurant's definitions into the shared data/database/*.svx files
(after the first restaurant's), data/maps/marisel_restaurant/map.svx and each level's level.svx from
these tables, and its images from images(). The level scripts, the texts and the art
(content/art/fish_house.py) are committed files of their own.

The kitchen, top to bottom: the hot counter along the back wall (chowder, fish, grill, potatoes, fryer,
buns, fillets) and, past a gap, the drinks and desserts counter (lemonade, ice cream, berries); the
kitchen floor the cook walks; two counters where guests are served: the pass with the till on the
left, the bar on the right with a line of its own (its guests pay at the till); the dining room with a
round table for four, a long table for six and the regular's seat by the net; the door at the right.
"""

import functools

import level_map as layout
from classes import make, objects, position, strings
import bertin_restaurant as first

MAP = "marisel_restaurant"
ART = MAP + "."


def image(name):
    return ART + name


# ---------------------------------------------------------------------------------------------------
# Items: (name, picture, categories, recipe). A burger is a bun topped with a fillet, a sundae an ice
# cream topped with berries.
ITEMS = [
    ("chowder", "items/chowder", [], []),
    ("fish", "items/fish", [], []),
    ("grilled_fish", "items/grilled_fish", [], []),
    ("potato", "items/potato", [], []),
    ("fries", "items/fries", [], []),
    ("bun", "items/bun", [], []),
    ("fish_fillet", "items/fish_fillet", [], []),
    ("fish_burger", "items/fish_burger", [], ["bun", "fish_fillet"]),
    ("lemonade", "items/lemonade", [], []),
    ("ice_cream", "items/ice_cream", [], []),
    ("berries", "items/berries", [], []),
    ("sundae", "items/sundae", [], ["ice_cream", "berries"]),
]

# ---------------------------------------------------------------------------------------------------
# Stations: (map object id, definition, class, x, y). The hot counter and the drinks counter stand
# along the back wall; each station's work node is below it.
STATION_Y, WORK_Y, HALL_Y = 380, 450, 530
HOT = [("chowder_pot", "kelda::game::MapItem", 260), ("fish_crate", "kelda::game::MapItem", 390),
       ("grill", "kelda::game::MapItemProcessor", 520), ("potato_sack", "kelda::game::MapItem", 650),
       ("fryer", "kelda::game::MapItemProcessor", 780), ("bun_basket", "kelda::game::MapItem", 910),
       ("fillet_board", "kelda::game::MapItem", 1040)]
BAR = [("lemonade_tap", "kelda::game::MapItem", 1260), ("ice_cream_freezer", "kelda::game::MapItem", 1390),
       ("berry_bowl", "kelda::game::MapItem", 1520)]
STATIONS = [(sid, sid, cls, x) for sid, cls, x in HOT + BAR]
# The stations a level may leave closed (the chowder pot and the till are always open); the level
# scripts name the ones they open (data/lib/kitchen.lua keeps this list by map).
OPTIONAL = [sid for sid, _, _, _ in STATIONS if sid != "chowder_pot"] + ["table_round", "table_long"]


def map_items():
    def stock(name, item, **values):
        return first.stock(name, name, item, image, **values)

    pouring = [image("stations/lemonade_tap_pouring_%d" % i) for i in range(4)]
    return [
        stock("chowder_pot", "chowder"),
        stock("fish_crate", "fish"),
        stock("potato_sack", "potato"),
        stock("bun_basket", "bun"),
        stock("fillet_board", "fish_fillet"),
        # A glass is poured, waits, and goes flat when it waits too long.
        stock("lemonade_tap", "lemonade", processTime=2.5, overprocessTime=8.0, startProcessSoundName="item_jump",
              processedSoundName="coffee_ready", overprocessedSoundName="day_end", processingImageNames=strings(*pouring),
              overprocessedImageNames=strings(image("stations/lemonade_tap_flat"))),
        # Six scoops a day: an empty freezer is a lost dessert.
        stock("ice_cream_freezer", "ice_cream"),
        stock("berry_bowl", "berries"),
    ]


def map_item_processors():
    # The grill is slow and forgiving, the fryer quick and quick to burn.
    return [first.processor("grill", "fish", "grilled_fish", 4.5, 7.0, image), first.processor("fryer", "potato", "fries", 3.0, 4.5, image)]


def checkouts():
    return [make("kelda::data::Checkout", name="till", imageName=image("stations/till"), size=position(88, 88), serveTime=1.0)]


# ---------------------------------------------------------------------------------------------------
# Upgradables: a hood over the grill cooks and fries faster, an aquarium keeps guests patient.
UPGRADABLES = [
    # (definition, map object id, position, size, levels: (price, boosts, has a picture)). A player with two
    # stars on average has the 830 coins of all four levels by the ninth level.
    ("grill_hood", "grill_hood_upgradable", (520, 230), (128, 128), [
        (0, {}, True),
        (150, {"boostItemProcessingSpeed": 1.25}, True),
        (300, {"boostItemProcessingSpeed": 1.5, "boostItemOverprocessingSpeed": 0.75}, True)]),
    ("aquarium", "aquarium_upgradable", (1150, 640), (112, 104), [
        (0, {}, False),
        (120, {"boostCustomerWaitingSpeed": 0.9}, True),
        (260, {"boostCustomerWaitingSpeed": 0.8}, True)]),
]


TABLES = [
    # (id, picture size, position, seats: (x, y, facing)). The long table seats the larger groups. It runs
    # from the wall towards the guests' walk, three a side, so the dining room stays above the level's bar
    # in a wide window.
    ("table_round", (150, 110), (400, 800), [(325, 770, "Right"), (475, 770, "Left"), (325, 830, "Right"), (475, 830, "Left")]),
    ("table_long", (90, 180), (200, 870), [(140, 765, "Right"), (260, 765, "Left"), (140, 815, "Right"), (260, 815, "Left"), (140, 865, "Right"),
                                            (260, 865, "Left")]),
]


MOUSE = "marisel_mouse"
# Where the mouse's map object and its node stand; each level hides it elsewhere.
MOUSE_AT = (1150, 560)

# The fish house's own guest: the harbour master looks in between his rounds of the quay, knows what he
# wants and has no time to wait for it once his first twenty seconds are up (bertin_restaurant.CUSTOMERS
# reads the columns).
CUSTOMERS = [("harbour_master", "harbour_master", 1.1, 1.05, 0.6, [20, 8, 5, 4, 3], 1.5, 70)]


def definitions():
    """This restaurant's definitions, by the shared definition file they join."""
    return first.dining_room_definitions(image, ITEMS, map_items(), map_item_processors(), CUSTOMERS, checkouts(), UPGRADABLES,
                                         MOUSE, TABLES)


# ---------------------------------------------------------------------------------------------------
# The map: its path graph, objects, queues and doors.
PASS_SPOTS = [640, 770, 900]
BAR_SPOTS = [1320, 1460]
SERVE_Y, SPOT_Y, WAIT_Y, WALK_Y, DINING_Y = 610, 790, 860, 880, 895
TILL_X = 1040
WAITING_PLACES = 4


def graph_layout():
    """Nodes (id → position) and the edges between them."""
    nodes = {}
    edges = []

    def chain(ids):
        edges.extend(zip(ids, ids[1:]))

    chain(first.station_nodes(STATIONS, WORK_Y, HALL_Y, nodes, edges))
    # The cook's side of the pass (its spots, then the till) and of the bar.
    for x in PASS_SPOTS:
        nodes["serve_%d" % x] = (x, SERVE_Y)
    nodes["till"] = (TILL_X, SERVE_Y)
    for x in BAR_SPOTS:
        nodes["bar_%d" % x] = (x, SERVE_Y)
    chain(["serve_%d" % x for x in PASS_SPOTS] + ["till"])
    chain(["bar_%d" % x for x in BAR_SPOTS])
    edges += [("serve_640", "hall_650"), ("serve_900", "hall_910"), ("till", "hall_1040"), ("bar_1320", "hall_1260"), ("bar_1460", "hall_1520")]
    # The dining room: where the cook serves each table and the regular.
    first.dining_serve_nodes(nodes, edges, TABLES, ["hall_260", "hall_260", "hall_390"], "serve_640")
    # The guests' side: the pass spots, the bar spots, the waiting places, the door; a walk to the tables.
    for i, x in enumerate(PASS_SPOTS):
        nodes["spot_%d" % i] = (x, SPOT_Y)
    for i, x in enumerate(BAR_SPOTS):
        nodes["bar_spot_%d" % i] = (x, SPOT_Y)
    for i in range(WAITING_PLACES):
        nodes["wait_%d" % i] = (1000 + 90 * i, WAIT_Y)
    # The door's waiting places stand in from the right edge: with the regular's hearts by the net they
    # set how wide the kitchen is that a 4:3 window shows whole.
    nodes["bar_wait"] = (1540, WAIT_Y)
    nodes["entrance"] = (1600, WALK_Y)
    nodes["spawn"] = (1780, WALK_Y)
    nodes["exit"] = (1800, 890)
    chain(["spot_0", "spot_1", "spot_2"] + ["wait_%d" % i for i in range(WAITING_PLACES)] + ["entrance", "spawn"])
    chain(["bar_spot_0", "bar_spot_1", "bar_wait", "entrance"])
    # A bar guest who has drunk walks straight over to the till's line to pay.
    edges.append(("bar_spot_0", "wait_%d" % (WAITING_PLACES - 1)))
    edges.append(("entrance", "exit"))
    first.dining_walk_nodes(nodes, edges, TABLES, WALK_Y, DINING_Y, (MOUSE_AT, "hall_1040"))
    return nodes, edges


def build_map():
    def bar_line(spot):
        # The bar's line: its two spots, a place to wait by them, the door last. A line lets a guest in only
        # while the place before its door is free, so that place is the waiting one, not a spot at the bar.
        return [make("kelda::game::CustomerSingleQueue", dataName="bar",
                     positions=objects(*([spot("bar_spot_%d" % i, "bar_%d" % x, "Up") for i, x in enumerate(BAR_SPOTS)] +
                                         [spot("bar_wait", None, "Left"), spot("entrance", None, "Left")])))]
    return first.dining_room_map(MAP, graph_layout, image, STATIONS, map_items() + map_item_processors(), (STATION_Y, HALL_Y), TABLES,
                                 (MOUSE, MOUSE_AT), ("till", TILL_X, "till"), {"grill_hood": "work_grill", "aquarium": "till"}, UPGRADABLES,
                                 (PASS_SPOTS, WAITING_PLACES), bar_line)


# ---------------------------------------------------------------------------------------------------
# Levels. An order names items: C chowder, G grilled fish, F fries, B fish burger, L lemonade, I ice
# cream, S sundae. A spawn is (time, guests, where, order): "register" the pass, "bar" the bar's own
# line, a table's id for a group (its first guest leads and orders for all), "window" the regular.
ORDER_NAMES = {"C": "chowder", "G": "grilled_fish", "F": "fries", "B": "fish_burger", "L": "lemonade", "I": "ice_cream", "S": "sundae"}


counter, table = first.counter, first.table


def bar(time, order, who="guest"):
    return (time, who, "bar", order)


def regular(time, order="L"):
    return (time, "regular", "window", order)


def rush(start, step, orders, where=counter, who="guest"):
    """Guests one after the other, `step` seconds apart: a rush."""
    return [where(start + i * step, order, who) for i, order in enumerate(orders)]


LEVELS = [
    # (name, seconds, inventory, spawns, thresholds, coin rewards, unlocks)
    # The thresholds follow the balance run's model players: a competent one reaches the third mark a little
    # above it, one with half the clicks the first.
    # The first day starts from what the player knows (a pot, a processor) with the new grill.
    ("marisel_restaurant_1", 70, 3, [counter(0, "C"), counter(8, "G"), counter(16, "C"), counter(26, "G"), counter(36, "CG")],
     [180, 300, 420], [35, 35, 40], ["marisel_restaurant_2", "marisel_restaurant_x1"]),
    ("marisel_restaurant_2", 90, 3,
     [counter(0, "F"), counter(7, "G"), counter(14, "CF"), counter(24, "F"), counter(32, "GF"), counter(42, "C"), counter(52, "F")],
     [260, 360, 440], [35, 35, 40], ["marisel_restaurant_3"]),
    ("marisel_restaurant_3", 100, 3,
     [counter(0, "B"), counter(8, "F"), counter(16, "BC"), counter(26, "G"), counter(34, "B"), counter(44, "FB"), counter(54, "C"),
      counter(64, "BG")],
     [320, 560, 760], [35, 35, 40], ["marisel_restaurant_4", "marisel_restaurant_x2"]),
    # The bar opens with its own line: lemonade for the thirsty, the pass for the hungry. A second line to
    # watch is new, so the first star asks little.
    ("marisel_restaurant_4", 110, 3,
     [counter(0, "G"), bar(5, "L"), counter(14, "BF"), bar(22, "L"), counter(30, "C"), bar(38, "LC"), counter(48, "GF", "elder"),
      bar(58, "L"), counter(68, "B"), counter(80, "FC", "elder"), bar(88, "L")],
     [140, 520, 700], [35, 35, 40], ["marisel_restaurant_5"]),
    # Larger groups: four at the round table, four and two at the long one, single dishes at the pass and
    # the bar between them. Chowder from the pot is most of what the families want, so the day is thinner
    # than the exams, one level after the bar opens.
    ("marisel_restaurant_5", 125, 3,
     [table(0, "guest guest guest", "table_round", "CGC"), counter(10, "C"), table(22, "guest guest kid guest", "table_long", "CBCF"),
      bar(36, "L"), counter(46, "G", "elder"), table(58, "elder guest kid", "table_round", "CCL"), counter(72, "B"), bar(82, "L"),
      table(92, "guest kid", "table_long", "CF"), counter(104, "C"), counter(114, "G", "elder")],
     [200, 560, 800], [35, 35, 40], ["marisel_restaurant_6", "marisel_restaurant_x3"]),
    # The morning rush: the fishermen come in one after the other for the chowder a cook can have ready
    # before they ask; then the day calms down.
    ("marisel_restaurant_6", 130, 3,
     [counter(0, "C", "hurried"), counter(9, "C"), counter(18, "C", "hurried"), counter(27, "C"), counter(36, "C"), counter(45, "C", "hurried"),
      bar(50, "L"), counter(58, "G", "elder"), table(68, "guest guest kid", "table_round", "GFC"), counter(82, "B", "elder"), bar(90, "L"),
      counter(100, "C"), counter(110, "GB", "elder"), bar(118, "L")],
     [300, 640, 880], [40, 40, 40], ["marisel_restaurant_7"]),
    # Desserts: a sundae of ice cream from the freezer with berries on top (the ice cream alone goes into it,
    # so it is never ordered on its own).
    ("marisel_restaurant_7", 140, 3,
     [counter(0, "S"), counter(10, "GS"), counter(20, "S"), table(30, "guest kid kid guest", "table_round", "BSSF"), bar(36, "L"),
      counter(44, "C"), bar(50, "LS"), counter(58, "S", "hurried"), table(66, "guest guest kid kid guest guest", "table_long", "GSSCFL"),
      counter(76, "FB"), bar(86, "LS"), counter(96, "GC", "elder"), counter(108, "S"), counter(118, "B"), bar(128, "L")],
     [400, 520, 690], [40, 40, 45], ["marisel_restaurant_8", "marisel_restaurant_x4"]),
    # The evening rush: a calm afternoon, then the harbour comes for supper, the patient old fishermen
    # first in the line and the thirsty at the bar. Nine of the fifteen parties paying in a good mood make
    # the task.
    ("marisel_restaurant_8", 150, 3,
     [counter(0, "C"), counter(12, "G"), bar(22, "L"), counter(32, "B", "elder"), table(44, "guest guest kid", "table_round", "CCS"),
      counter(62, "F")] +
     rush(76, 8, ["G", "B", "C", "S", "F"], who="elder") + rush(84, 14, ["L", "L"], where=bar) +
     [table(116, "guest guest kid", "table_long", "CCL"), counter(130, "C")],
     [300, 680, 900], [40, 40, 45], ["marisel_restaurant_9"]),
    # The regular is back: at the net all day, ordering lemonade after lemonade; four orders, three to
    # serve for the task.
    ("marisel_restaurant_9", 160, 3,
     [regular(5), counter(10, "G"), bar(18, "L"), counter(28, "BF", "elder"), table(38, "guest guest kid", "table_round", "CSG"),
      regular(46, "S"), bar(60, "L"), counter(70, "S"), table(80, "guest kid guest guest", "table_long", "BFLC"), regular(88, "L"),
      counter(104, "C", "hurried"), bar(112, "LS"), counter(122, "G", "elder"), regular(130, "L"), counter(138, "F")],
     [180, 560, 720], [40, 45, 45], ["marisel_restaurant_10"]),
    # The fish house's exam: both rushes, both lines, both tables and the regular. Every rush guest who pays
    # while another does makes a combo, so the two lines meet at the till. It opens the last bonus level, so
    # its first win tells the level map that the recipe book has a new recipe.
    ("marisel_restaurant_10", 180, 3,
     rush(0, 6, ["C", "G", "B"], who="elder") + rush(3, 8, ["L", "LS"], where=bar) +
     [regular(14, "L"), table(24, "guest guest kid guest", "table_round", "GFCS"), counter(40, "B", "elder"), bar(50, "L"),
      table(60, "guest kid guest", "table_long", "CFC"), counter(76, "GF"), regular(86, "S"), counter(96, "S")] +
     rush(108, 6, ["C", "F", "G", "B"], who="elder") + rush(111, 8, ["L", "LS"], where=bar) +
     [table(130, "guest guest kid", "table_round", "BSF"), regular(140, "L"), counter(150, "C")],
     [300, 680, 880], [45, 45, 50], ["tomaso_restaurant_1", "marisel_restaurant_x5"]),
    # Bonus levels: one mark, and the task must be done. Each day has a rule of its own, none the diner's.
    # Calm waters: nobody may sink below two hearts, so every guest is served while still content; one dish
    # each, twelve seconds apart.
    ("marisel_restaurant_x1", 60, 3, [counter(0, "G"), counter(12, "C"), counter(24, "G"), counter(36, "C"), counter(46, "G")],
     [240], [45], []),
    # The hot counter: five grilled fish of six out before anything burns on the grill, one at a time for
    # guests most of them patient, a chowder from the pot between; the fryer stays cold all day.
    ("marisel_restaurant_x2", 100, 3,
     [counter(0, "G", "elder"), counter(12, "G"), counter(26, "C"), counter(36, "G", "elder"), counter(50, "G", "elder"),
      counter(64, "G"), counter(78, "G", "elder")],
     [300], [45], []),
    # Big tables only: five families of four and five, nobody at the pass; three tables served make the day.
    # Chowder from the pot is most of what they want.
    ("marisel_restaurant_x3", 120, 3,
     [table(0, "guest guest kid guest", "table_round", "GCCC"), table(14, "guest guest kid kid guest", "table_long", "CCGCC"),
      table(48, "elder guest kid guest", "table_round", "CCGC"), table(64, "guest guest kid guest guest", "table_long", "CGCCC"),
      table(92, "guest kid guest guest", "table_round", "CCFC")],
     [200], [50], []),
    # A hot day at the bar: patient elders come to the pass three at a time for lemonade and sundaes and pay
    # together, the thirsty at the bar between them; three or more paying together twice make the day.
    ("marisel_restaurant_x4", 100, 3,
     rush(0, 2, ["L", "S", "L"], who="elder") + rush(30, 2, ["S", "L", "L"], who="elder") + rush(60, 2, ["L", "L", "S"], who="elder") +
     [bar(16, "L"), bar(46, "L"), bar(76, "L")],
     # The mark counts the guests alone: the combos, like every bonus level's task, pay nothing.
     [360], [50], []),
    # The harbour master looks in three times between his rounds of the quay, each time at the pass (two
    # of them paid in a good mood make the day) for a dish quick to pour or ladle; an ordinary day goes on
    # around him and the regular sits at the net.
    ("marisel_restaurant_x5", 120, 3,
     [regular(5, "C"), counter(0, "C"), counter(6, "L", "harbour_master"), bar(20, "L"), counter(28, "F", "elder"),
      counter(44, "C", "harbour_master"), bar(56, "LS"), counter(64, "C"), counter(78, "L", "harbour_master"),
      counter(90, "G", "elder"), bar(100, "L")],
     [280], [55], []),
]


def files():
    """The data files of this restaurant alone (its definitions join the shared files): path → text."""
    return first.region_files(MAP, build_map, LEVELS, ORDER_NAMES)


# ---------------------------------------------------------------------------------------------------
# The restaurant's page of the level map, the map's second (content/kitchen/level_map.py lays it out and
# checks it): each level's button (its top-left corner in page units), the trails to the levels a level
# unlocks, the first one's from the first restaurant's tenth level on the page before, and the trees.
PAGE = 1
MAP_BUTTONS = {
    # The road comes in from the first restaurant at the height of its tenth level and runs along the page
    # to the eighth, turns back over the lower row to the ninth and ends at the tenth below the eighth,
    # close enough to the page's edge that the trail on into the trattoria shows whole beside the third
    # page at 16:9; the first bonus levels stand above their forks, the last one at the lower row's left
    # end. The lower row keeps left of the left arrow as the third page shows it at 16:9, the tenth's
    # marks above it.
    "marisel_restaurant_1": (70, 526), "marisel_restaurant_2": (232, 526), "marisel_restaurant_3": (380, 526),
    "marisel_restaurant_4": (545, 526), "marisel_restaurant_5": (690, 526), "marisel_restaurant_6": (852, 526),
    "marisel_restaurant_7": (1000, 526), "marisel_restaurant_8": (1170, 526), "marisel_restaurant_9": (850, 724),
    "marisel_restaurant_10": (1180, 694),
    "marisel_restaurant_x1": (185, 330), "marisel_restaurant_x2": (495, 330), "marisel_restaurant_x3": (805, 330),
    "marisel_restaurant_x4": (1115, 330), "marisel_restaurant_x5": (630, 724),
}
# Bends of the trails: (from, to) → page points the trail passes through.
MAP_TRAIL_BENDS = {
    ("marisel_restaurant_1", "marisel_restaurant_x1"): [(200, 578), (220, 545), (221, 470)],
    ("marisel_restaurant_3", "marisel_restaurant_x2"): [(510, 578), (530, 545), (531, 470)],
    ("marisel_restaurant_5", "marisel_restaurant_x3"): [(820, 578), (840, 545), (841, 470)],
    ("marisel_restaurant_7", "marisel_restaurant_x4"): [(1130, 578), (1150, 545), (1151, 470)],
    # Down between the seventh and the eighth, back over the tenth's stars and into the ninth.
    ("marisel_restaurant_8", "marisel_restaurant_9"): [(1140, 610), (1140, 676), (1010, 676), (975, 740)],
    ("marisel_restaurant_9", "marisel_restaurant_10"): [(1060, 762)],
    # The last bonus level's trail leaves the tenth below the ninth's marks.
    ("marisel_restaurant_10", "marisel_restaurant_x5"): [(1150, 790), (1110, 860), (980, 872), (800, 872), (640, 866), (620, 820)],
}
# Trees of the harbour's meadow, clear of the restaurant, the buttons and the trails.
MAP_TREES = [(420, 120, 40), (620, 200, 34), (900, 110, 44), (1140, 200, 38), (1290, 120, 36), (330, 760, 40), (520, 800, 34)]
# The numbers of this region's regular levels follow the first region's ten.
NUMBER_BASE = 10


@functools.lru_cache(maxsize=None)
def level_map():
    """The restaurant's page of the level map (level_map.level_map_page), laid out and checked once."""
    buttons = [(name, x, y, "_x" in name) for name, (x, y) in MAP_BUTTONS.items()]
    paths = first.trails(first.LEVELS + LEVELS, MAP_BUTTONS, MAP_TRAIL_BENDS)
    # The trail from the first restaurant starts on its page and is checked against that page's pieces too.
    return layout.level_map_page(MAP, buttons, paths, MAP_TREES, page=PAGE, before=first.level_map())


def level_map_menu():
    """The page's part of the menu, a regular level's button showing its number over the whole game (11 to 20)."""
    return first.numbered_menu(MAP, level_map(), NUMBER_BASE)



# The band a window narrower than the kitchen shows below the smaller map: the dining room's floor
# colour at the map's bottom edge (the whitewashed boards of content/art/fish_house.py's floor).
BACKDROP = "E8E2D4"


def spliced():
    """Parts of hand-written files this module writes: path → {part name → text between its markers}."""
    return first.spliced_parts(MAP, level_map(), BACKDROP, level_map_menu())


# ---------------------------------------------------------------------------------------------------
# Images: build.py's image table calls this with its add(dataset, name, w, h, shape, **arguments).
def images(add):
    art = "fish_house:"
    add(MAP, "background_floor", 1820, 1024, art + "floor")
    add(MAP, "stations/chowder_pot", 96, 96, art + "chowder_pot")
    for station, kind in (("fish_crate", "fish"), ("potato_sack", "potato"), ("bun_basket", "bun"), ("fillet_board", "fillet"),
                          ("berry_bowl", "berries")):
        add(MAP, "stations/" + station, 96, 96, art + "crate", kind=kind)
    for station in ("grill", "fryer"):
        add(MAP, "stations/" + station, 96, 96, art + station)
        add(MAP, "stations/%s_on" % station, 96, 96, art + station, on=True)
    add(MAP, "stations/lemonade_tap", 96, 96, art + "lemonade_tap")
    for i in range(4):
        add(MAP, "stations/lemonade_tap_pouring_%d" % i, 96, 96, art + "lemonade_tap", state="pouring", frame=i)
    add(MAP, "stations/lemonade_tap_flat", 96, 96, art + "lemonade_tap", state="flat")
    add(MAP, "stations/ice_cream_freezer", 96, 96, art + "freezer")
    add(MAP, "stations/till", 96, 96, art + "till")
    add(MAP, "mouse", 48, 32, "mouse")
    dishes = ["chowder", "fish", "grilled_fish", "grilled_fish_burnt", "potato", "fries", "fries_burnt", "bun", "fish_fillet", "lemonade",
              "ice_cream", "berries", "sundae"]
    for item in dishes:
        add(MAP, "items/" + item, 64, 64, art + "dish", kind=item)
    # The halo behind a carried item in the level's tray.
    for item in dishes + ["fish_burger"]:
        add(MAP, "items/%s_tarvos_border_image" % item, 64, 64, "badge", fill="white", stroke="sky")
    for name, (w, h), _, seats in TABLES:
        add(MAP, "tables/" + name, w, h, art + "table", seats=len(seats))
    first.upgrade_images(add, MAP, UPGRADABLES, art)
    # The level map: the trails to this restaurant's levels (grey and dashed until the level is open) and
    # its house, open and locked.
    first.page_images(add, level_map(), ("sky", OUTLINE_MAP), "fish_house", art)


# The composed dish: a bun topped with a fillet (drawn from the two, as the game places them).
COMPOSITES = [(MAP, "items/fish_burger", 64, 64, [("items/bun", "0,14,64,48"), ("items/fish_fillet", "8,0,48,40")])]
OUTLINE_MAP = "#2E4A5C"
