"""Tomaso's trattoria: the third restaurant's definitions, its map and its levels.

tools/content/build.py writes this restaurant's definitions into the shared data/database/*.svx files
(after the fish house's), data/maps/tomaso_restaurant/map.svx and each level's level.svx from these
tables, and its images from images(). The level scripts, the texts and the art (content/art/trattoria.py)
are committed files of their own.

The kitchen, top to bottom: the stove counter along the back wall (minestrone, pasta, the pasta pot, the
tomato sauce, the dough, the wood-fired pizza oven) and, past the oven's brick, the cold counter (lettuce,
cherry tomatoes, the espresso machine, the gelato cart); the kitchen's terracotta floor the cook walks;
the pass with the cash desk where guests are served; the dining room with a terrace table for four, a
family table for six and the regular's seat under the vine; the door at the right.

The region's page is the level map's third; the fish house's exam opens its first level.
"""

import functools

import level_map as layout
from classes import make, position, strings
import bertin_restaurant as first
import marisel_restaurant as second

MAP = "tomaso_restaurant"
ART = MAP + "."


def image(name):
    return ART + name


# ---------------------------------------------------------------------------------------------------
# Items: (name, picture, categories, recipe). Spaghetti al pomodoro is spaghetti topped with the sauce,
# an insalata lettuce topped with cherry tomatoes, an affogato a gelato drowned in espresso.
ITEMS = [
    ("minestrone", "items/minestrone", [], []),
    ("pasta", "items/pasta", [], []),
    ("spaghetti", "items/spaghetti", [], []),
    ("tomato_sauce", "items/tomato_sauce", [], []),
    ("spaghetti_pomodoro", "items/spaghetti_pomodoro", [], ["spaghetti", "tomato_sauce"]),
    ("dough", "items/dough", [], []),
    ("pizza", "items/pizza", [], []),
    ("lettuce", "items/lettuce", [], []),
    ("cherry_tomatoes", "items/cherry_tomatoes", [], []),
    ("insalata", "items/insalata", [], ["lettuce", "cherry_tomatoes"]),
    ("espresso", "items/espresso", [], []),
    ("gelato", "items/gelato", [], []),
    ("affogato", "items/affogato", [], ["gelato", "espresso"]),
]

# ---------------------------------------------------------------------------------------------------
# Stations: (map object id, definition, class, x). The stove counter and the cold counter stand along
# the back wall; each station's work node is below it.
STATION_Y, WORK_Y, HALL_Y = 380, 450, 530
STOVE = [("minestrone_pot", "kelda::game::MapItem", 260), ("pasta_box", "kelda::game::MapItem", 390),
         ("pasta_pot", "kelda::game::MapItemProcessor", 520), ("sauce_pot", "kelda::game::MapItem", 650),
         ("dough_tray", "kelda::game::MapItem", 780), ("pizza_oven", "kelda::game::MapItemProcessor", 910)]
COLD = [("lettuce_crate", "kelda::game::MapItem", 1040), ("tomato_bowl", "kelda::game::MapItem", 1260),
        ("espresso_machine", "kelda::game::MapItem", 1390), ("gelato_cart", "kelda::game::MapItem", 1520)]
STATIONS = [(sid, sid, cls, x) for sid, cls, x in STOVE + COLD]
# The stations a level may leave closed (the minestrone pot and the cash desk are always open); the level
# scripts name the ones they open (data/lib/kitchen.lua keeps this list by map).
OPTIONAL = [sid for sid, _, _, _ in STATIONS if sid != "minestrone_pot"] + ["table_terrace", "table_family"]


def map_items():
    def stock(name, item, **values):
        return first.stock(name, name, item, image, **values)

    pulling = [image("stations/espresso_machine_pulling_%d" % i) for i in range(4)]
    return [
        stock("minestrone_pot", "minestrone"),
        stock("pasta_box", "pasta"),
        stock("sauce_pot", "tomato_sauce"),
        stock("dough_tray", "dough"),
        stock("lettuce_crate", "lettuce"),
        stock("tomato_bowl", "cherry_tomatoes"),
        # A shot is pulled in a moment and goes cold soon: espresso waits for nobody.
        stock("espresso_machine", "espresso", processTime=1.5, overprocessTime=6.0, startProcessSoundName="item_jump",
              processedSoundName="coffee_ready", overprocessedSoundName="day_end", processingImageNames=strings(*pulling),
              overprocessedImageNames=strings(image("stations/espresso_machine_cold"))),
        stock("gelato_cart", "gelato"),
    ]


# The pasta pot is quick and boils over soon after the pasta is done; the wood-fired oven bakes slowly and
# keeps a pizza well a while before it chars.
PASTA_POT = ("pasta_pot", "pasta", "spaghetti", 3.5, 3.0)
PIZZA_OVEN = ("pizza_oven", "dough", "pizza", 5.0, 7.0)


def map_item_processors():
    # The pot bubbles while the pasta cooks, where the oven and the other restaurants' stoves show flames.
    bubbling = [image("stations/pasta_pot_bubbling_%d" % i) for i in range(4)]
    return [first.processor(*PASTA_POT, art=image, processing=bubbling), first.processor(*PIZZA_OVEN, art=image)]


def checkouts():
    return [make("kelda::data::Checkout", name="cash_desk", imageName=image("stations/cash_desk"), size=position(88, 88), serveTime=1.0)]


# ---------------------------------------------------------------------------------------------------
# Upgradables: a tiled dome over the pizza oven bakes and boils faster, an olive tree in a pot keeps
# guests patient.
UPGRADABLES = [
    # (definition, map object id, position, size, levels: (price, boosts, has a picture)). Prices after
    # the fish house's: two stars a day buy every level by the exam, one star a day does not.
    ("oven_dome", "oven_dome_upgradable", (910, 230), (128, 128), [
        (0, {}, True),
        (180, {"boostItemProcessingSpeed": 1.25}, True),
        (340, {"boostItemProcessingSpeed": 1.5, "boostItemOverprocessingSpeed": 0.75}, True)]),
    ("olive_tree", "olive_tree_upgradable", (1190, 720), (104, 120), [
        (0, {}, False),
        (140, {"boostCustomerWaitingSpeed": 0.9}, True),
        (280, {"boostCustomerWaitingSpeed": 0.8}, True)]),
]


TABLES = [
    # (id, picture size, position, seats: (x, y, facing)). The family table runs from the wall towards the
    # guests' walk, three a side, as the fish house's long table does.
    ("table_terrace", (150, 110), (400, 800), [(325, 770, "Right"), (475, 770, "Left"), (325, 830, "Right"), (475, 830, "Left")]),
    ("table_family", (90, 180), (200, 870), [(140, 765, "Right"), (260, 765, "Left"), (140, 815, "Right"), (260, 815, "Left"),
                                              (140, 865, "Right"), (260, 865, "Left")]),
]

MOUSE = "tomaso_mouse"
# Where the mouse's map object and its node stand; each level hides it elsewhere.
MOUSE_AT = (1260, 560)


# The trattoria's own guest: the nonna from up the street chooses at length, asks for two dishes, waits
# like a saint and pays with a blessing and a good tip (bertin_restaurant.CUSTOMERS reads the columns).
CUSTOMERS = [("nonna", "nonna", 0.6, 0.95, 3.5, [22, 16, 12, 10, 8], 4.0, 55)]


def definitions():
    """This restaurant's definitions, by the shared definition file they join."""
    return first.dining_room_definitions(image, ITEMS, map_items(), map_item_processors(), CUSTOMERS, checkouts(), UPGRADABLES,
                                         MOUSE, TABLES)


# ---------------------------------------------------------------------------------------------------
# The map: its path graph, objects, queues and doors.
PASS_SPOTS = [640, 770, 900]
SERVE_Y, SPOT_Y, WAIT_Y, WALK_Y, DINING_Y = 610, 790, 860, 880, 895
DESK_X = 1040
WAITING_PLACES = 5


def graph_layout():
    """Nodes (id → position) and the edges between them."""
    nodes = {}
    edges = []

    def chain(ids):
        edges.extend(zip(ids, ids[1:]))

    chain(first.station_nodes(STATIONS, WORK_Y, HALL_Y, nodes, edges))
    # The cook's side of the pass: its spots, then the cash desk.
    for x in PASS_SPOTS:
        nodes["serve_%d" % x] = (x, SERVE_Y)
    nodes["cash_desk"] = (DESK_X, SERVE_Y)
    chain(["serve_%d" % x for x in PASS_SPOTS] + ["cash_desk"])
    edges += [("serve_640", "hall_650"), ("serve_900", "hall_910"), ("cash_desk", "hall_1040")]
    # The dining room: where the cook serves each table and the regular.
    first.dining_serve_nodes(nodes, edges, TABLES, ["hall_260", "hall_260", "hall_390"], "serve_640")
    # The guests' side: the pass spots, the waiting places, the door; a walk to the tables.
    for i, x in enumerate(PASS_SPOTS):
        nodes["spot_%d" % i] = (x, SPOT_Y)
    for i in range(WAITING_PLACES):
        nodes["wait_%d" % i] = (1000 + 110 * i, WAIT_Y)
    nodes["entrance"] = (1640, WALK_Y)
    nodes["spawn"] = (1780, WALK_Y)
    nodes["exit"] = (1800, 890)
    chain(["spot_0", "spot_1", "spot_2"] + ["wait_%d" % i for i in range(WAITING_PLACES)] + ["entrance", "spawn"])
    edges.append(("entrance", "exit"))
    first.dining_walk_nodes(nodes, edges, TABLES, WALK_Y, DINING_Y, (MOUSE_AT, "hall_1260"))
    return nodes, edges


def build_map():
    return first.dining_room_map(MAP, graph_layout, image, STATIONS, map_items() + map_item_processors(), (STATION_Y, HALL_Y), TABLES,
                                 (MOUSE, MOUSE_AT), ("cash_desk", DESK_X, "cash_desk"),
                                 {"oven_dome": "work_pizza_oven", "olive_tree": "cash_desk"}, UPGRADABLES, (PASS_SPOTS, WAITING_PLACES))


# ---------------------------------------------------------------------------------------------------
# Levels. An order names items: M minestrone, S spaghetti al pomodoro, P pizza, I insalata, E espresso,
# A affogato. A spawn is (time, guests, where, order): "register" the pass, a table's id for a group (its
# first guest leads and orders for all), "window" the regular.
ORDER_NAMES = {"M": "minestrone", "S": "spaghetti_pomodoro", "P": "pizza", "I": "insalata", "E": "espresso", "A": "affogato"}

counter, table = first.counter, first.table


def regular(time, order="A"):
    return (time, "regular", "window", order)


def rush(start, step, orders, who="guest"):
    """Guests one after the other at the pass, `step` seconds apart: a rush."""
    return [counter(start + i * step, order, who) for i, order in enumerate(orders)]


LEVELS = [
    # (name, seconds, inventory, spawns, thresholds, coin rewards, unlocks)
    # The marks follow the model cooks' first tries: the third about three quarters of a competent cook's
    # score, the second a quarter to a half below it, the first under what a slow cook (half the clicks) makes.
    # The first day: the minestrone the cook knows from any pot, and the pasta pot, new: pasta from the box
    # boils into spaghetti, which boils over when it waits; the sauce goes on top.
    ("tomaso_restaurant_1", 75, 3,
     [counter(0, "M"), counter(8, "S"), counter(18, "M"), counter(28, "S"), counter(40, "MS"), counter(52, "S")],
     [180, 300, 420], [40, 40, 45], ["tomaso_restaurant_2", "tomaso_restaurant_x1"]),
    # The wood-fired oven opens: dough in, a pizza out a while later, charred when it is left in. The nonna
    # comes down the street for the first time and asks for two dishes. One spaghetti only, early: nothing
    # may burn today, and the pot boils over sooner than the oven chars.
    ("tomaso_restaurant_2", 95, 3,
     [counter(0, "P"), counter(9, "S"), counter(18, "PM", "nonna"), counter(30, "P"), counter(40, "M"), counter(52, "MP"),
      counter(64, "P")],
     [260, 420, 560], [40, 40, 45], ["tomaso_restaurant_3"]),
    # Salads from the cold counter: lettuce first, cherry tomatoes on top.
    ("tomaso_restaurant_3", 105, 3,
     [counter(0, "I"), counter(8, "P"), counter(16, "IS"), counter(26, "M"), counter(34, "I"), counter(44, "PI", "nonna"),
      counter(56, "S"), counter(68, "IM")],
     [320, 480, 640], [40, 40, 45], ["tomaso_restaurant_4", "tomaso_restaurant_x2"]),
    # The espresso machine opens: a shot is pulled in a moment and goes cold soon, so it is made last.
    # Five orders served before their guest waited long make the task: the morning's soup guests come
    # first, one after the other, and a minestrone ready in hand is served as it is asked for.
    ("tomaso_restaurant_4", 115, 3,
     [counter(0, "M"), counter(9, "M", "hurried"), counter(18, "M"), counter(27, "M", "hurried"), counter(36, "M"), counter(45, "E"),
      counter(54, "SE"), counter(64, "PM", "nonna"), counter(76, "E", "hurried"), counter(84, "IE"), counter(94, "M"), counter(104, "SE")],
     [380, 640, 890], [40, 40, 45], ["tomaso_restaurant_5"]),
    # The dining room opens: the terrace table and the family one, single dishes at the pass between
    # them. The first tables are small and want what one tray carries, minestrone from the pot most of it.
    ("tomaso_restaurant_5", 125, 3,
     [table(0, "guest guest kid", "table_terrace", "MSM"), counter(12, "E"), table(24, "guest kid", "table_family", "MM"), counter(30, "M"),
      counter(36, "I"), table(48, "elder guest kid", "table_terrace", "MIM"), counter(60, "P", "elder"), counter(70, "E"),
      table(80, "guest guest", "table_family", "SM"), counter(92, "S"), table(102, "guest kid", "table_terrace", "MM"), counter(114, "E", "elder")],
     [360, 580, 780], [40, 40, 45], ["tomaso_restaurant_6", "tomaso_restaurant_x3"]),
    # The gelato cart opens: a gelato with a shot poured over it is an affogato. From this day on the gelato
    # and the espresso both go into it, so neither is ordered on its own; the shot comes last, or it is cold.
    ("tomaso_restaurant_6", 135, 3,
     [counter(0, "A"), counter(10, "S"), counter(20, "PA"), table(34, "guest kid", "table_terrace", "MA"), counter(44, "I"),
      counter(52, "IA"), counter(62, "A", "elder"), table(70, "guest kid guest", "table_family", "MAM"), counter(84, "PI"),
      counter(96, "A", "elder"), counter(108, "MI"), counter(120, "A")],
     [280, 520, 700], [40, 45, 45], ["tomaso_restaurant_7"]),
    # Sunday: the nonnas of the street come down one after the other, each for two dishes; three of them
    # paid in a good mood make the task. They wait long, so the others come first when the pass is full.
    ("tomaso_restaurant_7", 140, 3,
     [counter(0, "SM", "nonna"), counter(10, "I"), counter(24, "IA", "nonna"), table(36, "guest kid", "table_terrace", "SM"),
      counter(48, "A"), counter(56, "PM", "nonna"), table(72, "guest kid guest", "table_family", "MMI"), counter(86, "AS", "nonna"),
      counter(94, "M"), counter(100, "S"), counter(110, "I", "elder"), counter(122, "MA", "nonna")],
     [360, 600, 820], [40, 45, 45], ["tomaso_restaurant_8", "tomaso_restaurant_x4"]),
    # The evening rush: a quiet afternoon, then the village comes for supper one after the other; served
    # quickly, guests reach the cash desk together and pay at once. Three such combos make the task.
    ("tomaso_restaurant_8", 150, 3,
     [counter(0, "M"), counter(12, "S"), counter(22, "A"), counter(32, "PI", "nonna"), table(44, "guest guest kid", "table_terrace", "MSA"),
      counter(60, "I")] +
     rush(74, 5, ["S", "M", "P", "A", "I"]) + rush(104, 5, ["A", "M", "S"], who="elder") +
     [table(120, "guest guest kid", "table_family", "MPM"), counter(134, "A")],
     [340, 700, 960], [40, 45, 45], ["tomaso_restaurant_9"]),
    # The regular has come up to the hills and sits under the vine all day, ordering an affogato, a salad,
    # another affogato and a minestrone; four orders, three to serve for the task.
    ("tomaso_restaurant_9", 160, 3,
     [regular(5), counter(10, "S"), counter(18, "P"), counter(28, "IM", "nonna"), table(38, "guest guest kid", "table_terrace", "SAM"),
      regular(48, "I"), counter(60, "A"), counter(70, "S", "elder"), table(80, "guest kid guest", "table_family", "MIM"),
      regular(90), counter(104, "A"), counter(114, "I"), counter(124, "MA", "nonna"), regular(132, "M"), counter(142, "I"),
      counter(150, "M")],
     [280, 590, 800], [40, 45, 45], ["tomaso_restaurant_10"]),
    # The trattoria's exam, the village feast: five tables one after the other, the nonnas, two rushes at the
    # pass and the regular under the vine; four tables served make the task.
    ("tomaso_restaurant_10", 180, 3,
     [table(0, "guest guest kid", "table_terrace", "MSM"), counter(6, "I"), regular(12, "A"), counter(20, "SA", "nonna"),
      table(30, "guest guest kid guest", "table_family", "MMIM"), counter(44, "P")] +
     rush(56, 6, ["A", "S", "M"]) +
     [table(78, "elder guest", "table_terrace", "AM"), counter(90, "PM", "nonna"), regular(98, "I"),
      table(108, "guest kid guest", "table_family", "SMM")] +
     rush(124, 6, ["M", "A", "S"], who="elder") +
     [table(144, "guest kid", "table_terrace", "MI"), regular(150, "M"), counter(158, "PA", "nonna"), counter(166, "A")],
     [380, 700, 960], [45, 45, 50], ["farmer_market_1", "tomaso_restaurant_x5"]),
    # Bonus days: one mark, and the task must be done. Each has a rule no other day of the pack has.
    # The builders' lunch break: hurried guests from the square for pasta and minestrone; not one may leave
    # without paying. Only the first day's pot and pasta are open.
    ("tomaso_restaurant_x1", 90, 3,
     [counter(0, "S", "hurried"), counter(16, "M"), counter(30, "M", "hurried"), counter(46, "S"), counter(62, "M", "hurried"),
      counter(76, "S")],
     [340], [45], []),
    # Pizza night: the wood-fired oven alone is lit, and six pizzas of eight served make the day. The oven
    # bakes one at a time, so the next dough goes in as a pizza comes out.
    ("tomaso_restaurant_x2", 120, 3,
     [counter(0, "P"), counter(14, "P", "elder"), counter(28, "PM"), counter(42, "P", "elder"), counter(56, "P"), counter(70, "MP", "elder"),
      counter(86, "P"), counter(100, "P", "elder")],
     [340], [45], []),
    # Before the siesta: the shops close at one and the village eats in a hurry. No guest may wait longer
    # than thirty seconds for the whole order (no hurried guest comes: theirs runs out sooner); the oven
    # is cold, so everything comes from the pots and the counters, and the espresso ends the meal on its own.
    ("tomaso_restaurant_x3", 120, 3,
     [counter(0, "S"), counter(17, "E"), counter(34, "I", "elder"), counter(52, "S", "kid"), counter(72, "M"), counter(90, "EI"),
      counter(108, "M", "elder")],
     [400], [45], []),
    # The nonnas' card club: they keep count of who came first. Nobody gets a dish before everyone who
    # ordered earlier has had one of theirs, so a pizza ordered first is begun with the quick dish beside it.
    ("tomaso_restaurant_x4", 120, 3,
     [counter(0, "SM", "nonna"), counter(6, "I"), counter(14, "PA", "nonna"), counter(24, "M"), counter(32, "IS", "nonna"),
      counter(44, "A", "elder"), counter(54, "PM", "nonna"), counter(66, "S"), counter(76, "AI", "nonna"), counter(88, "M", "elder"),
      counter(98, "SP", "nonna")],
     [440], [45], []),
    # A taste of everything: after the feast Marisel sends word that the village wants the whole menu. Each
    # of the five dishes served twice makes the day; each is asked for three times (the pizza, the slowest,
    # four times), mostly by the old folk of the village, who wait long, and they come far apart: the rule
    # asks for every dish, not for speed.
    ("tomaso_restaurant_x5", 180, 3,
     [table(0, "elder kid", "table_terrace", "MM"), counter(18, "P"), counter(38, "SA", "nonna"), table(58, "elder kid", "table_family", "IP"),
      counter(81, "S", "elder"), counter(101, "IA", "nonna"), counter(112, "P", "elder"),
      table(124, "elder guest", "table_terrace", "MS"), counter(144, "PA", "nonna"), counter(162, "I", "elder")],
     [440], [45], []),
]


def files():
    """The data files of this restaurant alone (its definitions join the shared files): path → text."""
    return first.region_files(MAP, build_map, LEVELS, ORDER_NAMES)


# The band a window narrower than the kitchen shows below the smaller map: the dining room's floor colour
# at the map's bottom edge (the terracotta of content/art/trattoria.py's dining room).
BACKDROP = "D9A47E"


def spliced():
    """Parts of hand-written files this module writes: path → {part name → text between its markers}."""
    return first.spliced_parts(MAP, level_map(), BACKDROP, level_map_menu())


# ---------------------------------------------------------------------------------------------------
# Images: build.py's image table calls this with its add(dataset, name, w, h, shape, **arguments).
def images(add):
    art = "trattoria:"
    add(MAP, "background_floor", 1820, 1024, art + "floor")
    add(MAP, "stations/minestrone_pot", 96, 96, art + "soup_pot", soup="minestrone")
    add(MAP, "stations/sauce_pot", 96, 96, art + "soup_pot", soup="sauce")
    for station, kind in (("pasta_box", "pasta"), ("dough_tray", "dough"), ("lettuce_crate", "lettuce"), ("tomato_bowl", "tomatoes")):
        add(MAP, "stations/" + station, 96, 96, art + "crate", kind=kind)
    add(MAP, "stations/pasta_pot", 96, 96, art + "pasta_pot")
    add(MAP, "stations/pasta_pot_on", 96, 96, art + "pasta_pot", state="boiling")
    for i in range(4):
        add(MAP, "stations/pasta_pot_bubbling_%d" % i, 96, 96, art + "bubbles", frame=i)
    add(MAP, "stations/pizza_oven", 96, 96, art + "pizza_oven")
    add(MAP, "stations/pizza_oven_on", 96, 96, art + "pizza_oven", on=True)
    add(MAP, "stations/espresso_machine", 96, 96, art + "espresso_machine")
    for i in range(4):
        add(MAP, "stations/espresso_machine_pulling_%d" % i, 96, 96, art + "espresso_machine", state="pulling", frame=i)
    add(MAP, "stations/espresso_machine_cold", 96, 96, art + "espresso_machine", state="cold")
    add(MAP, "stations/gelato_cart", 96, 96, art + "gelato_cart")
    add(MAP, "stations/cash_desk", 96, 96, art + "cash_desk")
    add(MAP, "mouse", 48, 32, "mouse")
    dishes = ["minestrone", "pasta", "spaghetti", "spaghetti_burnt", "tomato_sauce", "dough", "pizza", "pizza_burnt", "lettuce",
              "cherry_tomatoes", "espresso", "gelato"]
    for item in dishes:
        add(MAP, "items/" + item, 64, 64, art + "dish", kind=item)
    # The halo behind a carried item in the level's tray.
    for item in dishes + [name for name, _, _, recipe in ITEMS if recipe]:
        add(MAP, "items/%s_tarvos_border_image" % item, 64, 64, "badge", fill="white", stroke="butter")
    for name, (w, h), _, seats in TABLES:
        add(MAP, "tables/" + name, w, h, art + "table", seats=len(seats))
    first.upgrade_images(add, MAP, UPGRADABLES, art)
    map_images(add)


# The composed dishes: each base with its topping over it (drawn from the two, as the game places them).
COMPOSITES = [(MAP, "items/spaghetti_pomodoro", 64, 64, [("items/spaghetti", "0,8,64,56"), ("items/tomato_sauce", "14,18,36,30")]),
              (MAP, "items/insalata", 64, 64, [("items/lettuce", "0,8,64,56"), ("items/cherry_tomatoes", "12,6,40,40")]),
              (MAP, "items/affogato", 64, 64, [("items/gelato", "0,8,64,56"), ("items/espresso", "30,0,34,34")])]


# ---------------------------------------------------------------------------------------------------
# The restaurant's page of the level map, the map's third (content/kitchen/level_map.py lays it out and
# checks it): each level's button (its top-left corner in page units), the trails to the levels a level
# unlocks, the first one's from the fish house's tenth level on the page before, and the trees.
PAGE = 2
MAP_BUTTONS = {
    # The road comes up from the fish house's tenth level below the harbour's eighth and runs along the
    # middle of the page to the eighth, climbs the right side to the ninth and turns back to the tenth,
    # which leaves the top right corner free for the road on to the market. The first two bonus levels
    # stand above their forks, the next two below theirs (left of the left arrow as the fourth page shows
    # it at 16:9), the last one beside the tenth.
    "tomaso_restaurant_1": (70, 526), "tomaso_restaurant_2": (232, 526), "tomaso_restaurant_3": (380, 526),
    "tomaso_restaurant_4": (545, 526), "tomaso_restaurant_5": (690, 526), "tomaso_restaurant_6": (852, 526),
    "tomaso_restaurant_7": (1000, 526), "tomaso_restaurant_8": (1170, 526), "tomaso_restaurant_9": (1170, 330),
    "tomaso_restaurant_10": (1000, 330),
    "tomaso_restaurant_x1": (185, 330), "tomaso_restaurant_x2": (495, 330), "tomaso_restaurant_x3": (640, 724),
    "tomaso_restaurant_x4": (800, 724), "tomaso_restaurant_x5": (805, 330),
}
# Bends of the trails: (from, to) → page points the trail passes through (this page's units).
MAP_TRAIL_BENDS = {
    # From the fish house's tenth, right under the harbour's eighth and up over the page's edge.
    ("marisel_restaurant_10", "tomaso_restaurant_1"): [(-60, 700), (30, 610)],
    ("tomaso_restaurant_1", "tomaso_restaurant_x1"): [(200, 578), (220, 545), (221, 470)],
    ("tomaso_restaurant_3", "tomaso_restaurant_x2"): [(510, 578), (530, 545), (531, 470)],
    ("tomaso_restaurant_5", "tomaso_restaurant_x3"): [(680, 600), (668, 660), (680, 720)],
    ("tomaso_restaurant_7", "tomaso_restaurant_x4"): [(990, 600), (976, 660), (930, 730)],
    ("tomaso_restaurant_8", "tomaso_restaurant_9"): [(1290, 550), (1300, 450), (1270, 400)],
}
# Trees of the hills: cypresses' round crowns along the top and by the lower bonus levels, clear of the
# house, the buttons and the trails (the top right corner kept for the road on).
MAP_TREES = [(430, 130, 40), (640, 226, 34), (860, 120, 44), (1060, 200, 36), (330, 770, 40), (480, 810, 34)]
# The numbers of this region's regular levels follow the first two regions' twenty.
NUMBER_BASE = 20


def _map_rows():
    """The rows of the levels that have a button: a level of the table without one waits for its page."""
    return [row for row in LEVELS if row[0] in MAP_BUTTONS]


@functools.lru_cache(maxsize=None)
def level_map():
    """The restaurant's page of the level map (level_map.level_map_page), laid out and checked once."""
    rows = _map_rows()
    buttons = [(row[0], MAP_BUTTONS[row[0]][0], MAP_BUTTONS[row[0]][1], "_x" in row[0]) for row in rows]
    placed = {row[0]: MAP_BUTTONS[row[0]] for row in rows}
    paths = first.trails(second.LEVELS + rows, placed, MAP_TRAIL_BENDS)
    # The trail from the fish house starts on its page and is checked against that page's pieces too.
    return layout.level_map_page(MAP, buttons, paths, MAP_TREES, page=PAGE, before=second.level_map())


def level_map_menu():
    """The page's part of the menu, a regular level's button showing its number over the whole game (21 to 30)."""
    return first.numbered_menu(MAP, level_map(), NUMBER_BASE)


OUTLINE_MAP = "#4A2A22"


def map_images(add):
    """The level map's pictures of this page: the trails to its levels (grey and dashed until the level
    is open, then terracotta) and the trattoria, open and locked."""
    art = "trattoria:"
    first.page_images(add, level_map(), ("#E0A458", OUTLINE_MAP), "trattoria", art)
