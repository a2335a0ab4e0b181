"""The farmers' market: the fourth region's definitions, its map and its levels.

tools/content/build.py writes this region's definitions into the shared data/database/*.svx files (after
the trattoria's), data/maps/farmer_market/map.svx and each level's level.svx from these tables, and its
images from images(). The level scripts, the texts and the art (content/art/market.py) are committed
files of their own.

The square, top to bottom: the stalls along the back under their striped awnings (the apple basket, the
bread basket, the cheese board, the corn basket and its charcoal grill, the berries and the cream jug,
the orange crate and the juice press); the cook's walk behind the stall counter; the counter itself (the
pass) with the till, and at its right end the juice window with a line of its own (its guests pay at the
till); the square below with a trestle table for families, a picnic bench and the regular's seat by the
fountain; the guests come in from the lane at the right.

The region's page is the level map's fourth; the trattoria's exam opens its first level.
"""

import functools

import level_map as layout
from classes import make, objects, position, strings
import bertin_restaurant as first
import tomaso_restaurant as third

MAP = "farmer_market"
ART = MAP + "."


def image(name):
    return ART + name


# ---------------------------------------------------------------------------------------------------
# Items: (name, picture, categories, recipe). The other kitchens' bread, cheese and berries keep their
# names, so the market's carry names of their own (their pictures are the market's). Cheese bread is the
# loaf topped with cheese, berries and cream the berries topped with cream.
ITEMS = [
    ("apple", "items/apple", [], []),
    ("corn", "items/corn", [], []),
    ("grilled_corn", "items/grilled_corn", [], []),
    ("oranges", "items/oranges", [], []),
    ("orange_juice", "items/orange_juice", [], []),
    ("farm_bread", "items/bread", [], []),
    ("farm_cheese", "items/cheese", [], []),
    ("cheese_bread", "items/cheese_bread", [], ["farm_bread", "farm_cheese"]),
    ("wild_berries", "items/berries", [], []),
    ("cream", "items/cream", [], []),
    ("berries_cream", "items/berries_cream", [], ["wild_berries", "cream"]),
]

# ---------------------------------------------------------------------------------------------------
# Stations: (map object id, definition, class, x), the stalls along the back; each station's work node is
# below it. The orange crate and the press stand at the right, by the juice window.
STATION_Y, WORK_Y, HALL_Y = 380, 450, 530
STALLS = [("apple_basket", "kelda::game::MapItem", 260), ("bread_basket", "kelda::game::MapItem", 390),
          ("cheese_board", "kelda::game::MapItem", 520), ("corn_basket", "kelda::game::MapItem", 650),
          ("corn_grill", "kelda::game::MapItemProcessor", 780), ("berry_basket", "kelda::game::MapItem", 910),
          ("cream_jug", "kelda::game::MapItem", 1040), ("orange_crate", "kelda::game::MapItem", 1170),
          ("juice_press", "kelda::game::MapItemProcessor", 1300)]
STATIONS = [(sid, sid, cls, x) for sid, cls, x in STALLS]
TABLES_OPTIONAL = ["table_trestle", "table_picnic"]
# The stations a level may leave closed (the apple basket and the till are always open); the level
# scripts name the ones they open (data/lib/kitchen.lua keeps this list by map).
OPTIONAL = [sid for sid, _, _, _ in STATIONS if sid != "apple_basket"] + TABLES_OPTIONAL


def map_items():
    def stock(name, item, **values):
        return first.stock(name, name, item, image, **values)

    return [
        stock("apple_basket", "apple"),
        stock("bread_basket", "farm_bread"),
        stock("cheese_board", "farm_cheese"),
        stock("corn_basket", "corn"),
        stock("berry_basket", "wild_berries"),
        stock("cream_jug", "cream"),
        stock("orange_crate", "oranges"),
    ]


# The grill roasts a cob slowly and keeps it a while before it chars; the press is quick, and its juice
# goes flat soon after: it is pressed last.
CORN_GRILL = ("corn_grill", "corn", "grilled_corn", 4.5, 8.0)
JUICE_PRESS = ("juice_press", "oranges", "orange_juice", 2.0, 6.0)


def map_item_processors():
    # The press turns while it works, where the grill shows the shared flames.
    pressing = [image("stations/juice_press_pressing_%d" % i) for i in range(4)]
    return [first.processor(*CORN_GRILL, art=image), first.processor(*JUICE_PRESS, art=image, processing=pressing)]


def checkouts():
    # The fish house's till has the name: the market's is its own.
    return [make("kelda::data::Checkout", name="market_till", imageName=image("stations/till"), size=position(88, 88), serveTime=1.0)]


# ---------------------------------------------------------------------------------------------------
# Upgradables: a striped awning on the square, between the juice window and the fountain, keeps guests
# patient in the sun; a bigger wheel beside the press (and a hotter bed of coals under the grill) works
# faster.
UPGRADABLES = [
    # (definition, map object id, position, size, levels: (price, boosts, has a picture)). Prices after
    # the trattoria's: two stars a day buy every level by the exam, one star a day does not.
    ("press_wheel", "press_wheel_upgradable", (1410, 380), (96, 96), [
        (0, {}, True),
        (170, {"boostItemProcessingSpeed": 1.25}, True),
        (320, {"boostItemProcessingSpeed": 1.5, "boostItemOverprocessingSpeed": 0.75}, True)]),
    ("awning", "awning_upgradable", (1450, 700), (200, 100), [
        (0, {}, False),
        (130, {"boostCustomerWaitingSpeed": 0.9}, True),
        (260, {"boostCustomerWaitingSpeed": 0.8}, True)]),
]


TABLES = [
    # (id, picture size, position, seats: (x, y, facing)). The trestle table runs from the stalls towards
    # the guests' walk, three a side; the picnic bench seats four.
    ("table_picnic", (150, 110), (400, 800), [(325, 770, "Right"), (475, 770, "Left"), (325, 830, "Right"), (475, 830, "Left")]),
    ("table_trestle", (90, 180), (200, 870), [(140, 765, "Right"), (260, 765, "Left"), (140, 815, "Right"), (260, 815, "Left"),
                                               (140, 865, "Right"), (260, 865, "Left")]),
]

MOUSE = "market_mouse"
# Where the mouse's map object and its node stand; each level hides it elsewhere.
MOUSE_AT = (1480, 560)


# The market's own guest: the farmer in from the fields, straw hat on, chooses at once, asks for two
# dishes, tips well and has little time: a guest's fair first wait, then patience that runs out soon
# (bertin_restaurant.CUSTOMERS reads the columns).
CUSTOMERS = [("farmer", "farmer", 1.1, 1.0, 0.8, [12, 7, 5, 4, 3], 2.0, 70)]


def definitions():
    """This region's definitions, by the shared definition file they join."""
    return first.dining_room_definitions(image, ITEMS, map_items(), map_item_processors(), CUSTOMERS, checkouts(), UPGRADABLES,
                                         MOUSE, TABLES)


# ---------------------------------------------------------------------------------------------------
# The map: its path graph, objects, queues and doors.
PASS_SPOTS = [640, 770, 900]
SERVE_Y, SPOT_Y, WAIT_Y, WALK_Y, DINING_Y = 610, 790, 860, 880, 895
TILL_X = 1040
WAITING_PLACES = 4
# The juice window at the counter's right end, below the orange crate, and its guests' spot below it.
JUICE_X = 1196
# The regular's seat on the fountain's rim, and where the cook serves it from behind the counter.
FOUNTAIN_SEAT = (1600, 720)
FOUNTAIN_SERVE = (1600, SERVE_Y)
FOUNTAIN_ENTRANCE = (1690, 800)


def seat_regular_by_fountain(nodes, edges):
    """The shared dining room seats the regular at the left wall: the market's sits by the fountain."""
    moved = {"serve_window", "window_entrance", "window_seat"}
    edges[:] = [edge for edge in edges if not (set(edge) & moved)]
    nodes["serve_window"] = FOUNTAIN_SERVE
    nodes["window_seat"] = FOUNTAIN_SEAT
    nodes["window_entrance"] = FOUNTAIN_ENTRANCE
    edges += [("serve_window", "juice_window"), ("window_seat", "window_entrance"), ("window_entrance", "entrance")]


def graph_layout():
    """Nodes (id → position) and the edges between them."""
    nodes = {}
    edges = []

    def chain(ids):
        edges.extend(zip(ids, ids[1:]))

    chain(first.station_nodes(STATIONS, WORK_Y, HALL_Y, nodes, edges))
    # The cook's side of the counter: its spots, the till, the juice window.
    for x in PASS_SPOTS:
        nodes["serve_%d" % x] = (x, SERVE_Y)
    nodes["till"] = (TILL_X, SERVE_Y)
    nodes["juice_window"] = (JUICE_X, SERVE_Y)
    chain(["serve_%d" % x for x in PASS_SPOTS] + ["till", "juice_window"])
    edges += [("serve_640", "hall_650"), ("serve_900", "hall_910"), ("till", "hall_1040"), ("juice_window", "hall_1170")]
    # The square's tables: where the cook serves each one.
    first.dining_serve_nodes(nodes, edges, TABLES, ["hall_260", "hall_260", "hall_390"], "serve_640")
    # The guests' side: the counter's spots, the waiting places, the juice window's spot, the lane.
    for i, x in enumerate(PASS_SPOTS):
        nodes["spot_%d" % i] = (x, SPOT_Y)
    for i in range(WAITING_PLACES):
        nodes["wait_%d" % i] = (1000 + 90 * i, WAIT_Y)
    nodes["juice_spot"] = (JUICE_X, SPOT_Y)
    nodes["juice_wait"] = (1330, 830)
    nodes["entrance"] = (1600, WALK_Y)
    nodes["spawn"] = (1780, WALK_Y)
    nodes["exit"] = (1800, 890)
    chain(["spot_0", "spot_1", "spot_2"] + ["wait_%d" % i for i in range(WAITING_PLACES)] + ["entrance", "spawn"])
    chain(["juice_spot", "juice_wait", "entrance"])
    # A juice guest who has drunk walks straight over to the till's line to pay.
    edges.append(("juice_spot", "wait_%d" % (WAITING_PLACES - 1)))
    edges.append(("entrance", "exit"))
    first.dining_walk_nodes(nodes, edges, TABLES, WALK_Y, DINING_Y, (MOUSE_AT, "hall_1300"))
    seat_regular_by_fountain(nodes, edges)
    # The hand cart of pumpkins stands on the square's walk: the guests pass above it.
    nodes["walk_900"] = (900, 845)
    return nodes, edges


def juice_line(spot):
    """The juice window's line: its spot, a place to wait beside it, the lane last (a line lets a guest in
    only while the place before its door is free)."""
    return [make("kelda::game::CustomerSingleQueue", dataName="juice",
                 positions=objects(spot("juice_spot", "juice_window", "Up"), spot("juice_wait", None, "Left"), spot("entrance", None, "Left")))]


def build_map():
    return first.dining_room_map(MAP, graph_layout, image, STATIONS, map_items() + map_item_processors(), (STATION_Y, HALL_Y), TABLES,
                                 (MOUSE, MOUSE_AT), ("market_till", TILL_X, "till"), {"press_wheel": "work_juice_press", "awning": "till"},
                                 UPGRADABLES, (PASS_SPOTS, WAITING_PLACES), juice_line)


# ---------------------------------------------------------------------------------------------------
# Levels. An order names items: A apple, C grilled corn, J orange juice, B cheese bread, S berries and
# cream. A spawn is (time, guests, where, order): "register" the counter, "juice" the juice window's line,
# a table's id for a group (its first guest leads and orders for all), "window" the regular by the
# fountain.
ORDER_NAMES = {"A": "apple", "C": "grilled_corn", "J": "orange_juice", "B": "cheese_bread", "S": "berries_cream"}

counter, table = first.counter, first.table


def juice(time, order="J", who="guest"):
    return (time, who, "juice", order)


def regular(time, order="J"):
    return (time, "regular", "window", order)


def rush(start, step, orders, where=counter, who="guest"):
    """Guests one after the other, `step` seconds apart: a rush."""
    return [where(start + i * step, order, who) for i, order in enumerate(orders)]


REGULAR_DAYS = [
    # (name, seconds, inventory, spawns, thresholds, coin rewards, unlocks)
    # The marks follow the model cooks' first tries: the third about three quarters of a competent cook's
    # score, the second a quarter to a half below it, the first under what a slow cook (half the clicks) makes.
    # The first day: apples from the always-open basket, and cheese bread, new: the loaf first, the
    # cheese on top.
    ("farmer_market_1", 75, 3,
     [counter(0, "A"), counter(8, "B"), counter(18, "A"), counter(28, "B"), counter(40, "AB"), counter(52, "B")],
     [250, 380, 560], [45, 45, 50], ["farmer_market_2"]),
    # The corn grill is lit: a cob on the coals, grilled a while later, charred when it is left on. Nothing
    # may char today; the cobs are asked for far enough apart that one grill keeps up.
    ("farmer_market_2", 95, 3,
     [counter(0, "C"), counter(9, "B"), counter(18, "A"), counter(28, "C"), counter(40, "AB"), counter(52, "C"), counter(66, "BA")],
     [300, 400, 600], [45, 45, 50], ["farmer_market_3"]),
    # The juice press: oranges in, juice out in a moment, and flat soon after, so it is pressed last.
    ("farmer_market_3", 105, 3,
     [counter(0, "J"), counter(8, "B"), counter(16, "CJ"), counter(28, "A"), counter(36, "J"), counter(46, "BJ"), counter(58, "C"),
      counter(70, "AJ")],
     [300, 400, 580], [45, 45, 50], ["farmer_market_4"]),
    # The farmers come in from the fields at noon: two dishes each, little time to wait, a good tip. Three
    # of five paid in a good mood make the task; four of them ask for quick dishes, and the other guests
    # come between them with light orders.
    ("farmer_market_4", 115, 3,
     [counter(0, "A"), counter(8, "AB", "farmer"), counter(20, "J"), counter(30, "AJ", "farmer"), counter(42, "B"),
      counter(52, "BC", "farmer"), counter(66, "A"), counter(74, "JA", "farmer"), counter(88, "C"), counter(96, "BA", "farmer")],
     [340, 480, 740], [45, 45, 50], ["farmer_market_5"]),
    # Berries and cream: the berries first, the cream poured over them.
    ("farmer_market_5", 125, 3,
     [counter(0, "S"), counter(8, "A"), counter(16, "CS"), counter(28, "J"), counter(36, "SB", "farmer"), counter(50, "A"),
      counter(58, "S", "elder"), counter(70, "BJ"), counter(82, "SA"), counter(94, "C"), counter(104, "SJ", "farmer")],
     [380, 560, 860], [45, 45, 50], ["farmer_market_6"]),
    # The juice window opens at the counter's right end: its guests want juice (an apple with it now and
    # then), queue there on their own and pay at the till like everyone. Four of them served make the task.
    ("farmer_market_6", 135, 3,
     [counter(0, "B"), juice(6), counter(14, "C"), juice(22, "JA"), counter(30, "SA"), juice(40), counter(48, "CB", "farmer"),
      juice(60, "J", "kid"), counter(68, "S"), juice(80, "JA"), counter(90, "BJ"), juice(102), counter(112, "A", "elder"), juice(120, "J", "kid")],
     [370, 490, 750], [45, 45, 50], ["farmer_market_7"]),
    # The trestle table and the picnic bench: families sit down in the square and want their whole order
    # at the table; singles at the counter and the window between them. Three tables served make the task.
    ("farmer_market_7", 140, 3,
     [table(0, "guest kid", "table_picnic", "AB"), counter(10, "J"), juice(18), table(28, "guest guest kid", "table_trestle", "CAS"),
      counter(40, "B"), juice(50, "JA"), table(60, "elder kid", "table_picnic", "SA"), counter(66, "A", "kid"), counter(72, "CB", "farmer"), juice(84),
      table(94, "guest kid kid", "table_trestle", "BAA"), counter(108, "S"), juice(118, "J", "kid"), counter(128, "A")],
     [340, 560, 880], [45, 50, 50], ["farmer_market_8"]),
    # The noon bell: a quiet morning, then the square fills, first at the counter, then at the juice window,
    # and again; served quickly, the guests reach the till together and pay at once. Three combos make it.
    ("farmer_market_8", 150, 3,
     [counter(0, "A"), juice(10), counter(18, "CB"), table(30, "guest guest kid", "table_trestle", "BSA"), counter(44, "S")] +
     rush(58, 5, ["A", "B", "J"]) + rush(72, 5, ["J", "JA", "J"], where=juice) +
     [table(90, "guest kid", "table_picnic", "CA"), counter(100, "BS", "farmer")] +
     rush(112, 5, ["A", "S"]) + rush(126, 5, ["J", "J"], where=juice, who="kid"),
     [400, 640, 980], [45, 50, 50], ["farmer_market_9"]),
    # The regular has followed the cook down to the valley and sits on the fountain's rim all day: a juice,
    # berries and cream, another juice and cheese bread; four orders, three to serve for the task.
    ("farmer_market_9", 160, 3,
     [regular(5), counter(10, "B"), juice(18), counter(26, "CA", "farmer"), counter(32, "A", "kid"), table(36, "guest guest kid", "table_picnic", "SAB"),
      regular(48, "S"), counter(58, "J"), juice(68, "JA"), table(78, "guest kid guest", "table_trestle", "CAB"), regular(90),
      juice(96), counter(102, "S"), juice(112, "J", "kid"), counter(120, "BS", "farmer"), regular(130, "B"), counter(140, "A"), juice(148)],
     [330, 480, 740], [45, 50, 50], ["farmer_market_10"]),
    # The region's exam, the harvest festival: both tables by turns, the farmers, a rush at the counter and
    # one at the juice window, and the regular by the fountain; eight guests paid in a good mood make the task
    # (the day brings far more of them: a casual cook has room to lose some).
    ("farmer_market_10", 180, 3,
     [table(0, "guest guest kid", "table_picnic", "ABA"), counter(8, "J"), regular(15), counter(25, "CB", "farmer"), juice(33),
      table(43, "guest guest kid guest", "table_trestle", "SAAB"), counter(58, "A")] +
     rush(70, 8, ["B", "S", "A"]) +
     [juice(95, "JA"), table(105, "elder guest", "table_picnic", "SC"), counter(118, "BJ", "farmer"), regular(125, "S"),
      table(138, "guest kid guest", "table_trestle", "CAA")] +
     rush(155, 8, ["J", "J", "JA"], where=juice),
     [220, 640, 1060], [50, 50, 55], []),
]

# The bonus days' rows (one mark, the task must be done); a regular day opens its bonus day once that
# day's row is in the table. Each has a rule no other day of the pack has.
BONUS_DAYS = [
    # The early birds: apples and cheese bread only, the guests in twos, a while apart; never more than two
    # may wait for their orders at once, so a pair is served before the next comes (the pairs come far
    # enough apart that a slow cook has its pair served before the next).
    ("farmer_market_x1", 140, 3,
     [counter(0, "A"), counter(4, "B"), counter(32, "AB"), counter(38, "A"), counter(64, "B"), counter(70, "BA", "elder"),
      counter(96, "A", "kid"), counter(102, "B"), counter(126, "AB")],
     [230], [50], []),
    # Back to the fields: the grill and the press are lit, and no guest may wait at the till longer than
    # fifteen seconds. They come far enough apart that the cook can leave the stalls to take the money.
    ("farmer_market_x2", 110, 3,
     [counter(0, "C"), counter(10, "A"), counter(20, "BJ"), counter(32, "A"), counter(42, "CA"), counter(54, "J"),
      counter(64, "B", "elder"), counter(76, "AC"), counter(88, "J")],
     [260], [50], []),
    # Just two hands: the tray is lent to the flower stall, and the cook never holds more than two dishes.
    # Orders of two dishes, so each is served before the next is begun.
    ("farmer_market_x3", 120, 3,
     [counter(0, "SA"), counter(8, "B"), counter(18, "CS", "farmer"), counter(30, "J"), counter(40, "SB"), counter(52, "AJ", "farmer"),
      counter(64, "S", "elder"), counter(76, "BC"), counter(90, "SJ", "farmer"), counter(102, "A")],
     [260], [50], []),
    # The school trip: children at the juice window between the counter's guests, a juice each. While a
    # child there has had nothing, nobody else may be served: a juice pressed in a moment and carried
    # beside a counter's order of two keeps the window first.
    ("farmer_market_x4", 130, 3,
     [counter(0, "B"), juice(14, "J", "kid"), counter(22, "CA"), juice(36, "J", "kid"), counter(44, "S"), juice(58, "J", "kid"),
      counter(66, "AB", "farmer"), juice(80, "J", "kid"), counter(88, "SC"), juice(102, "J", "kid"), counter(110, "A", "elder"),
      juice(122, "J", "kid")],
     [280], [50], []),
    # Straight from the field: the whole square after the festival, and no dish in the cook's hands longer
    # than thirty-five seconds; a table's order is gathered quickly dish by dish, the slow cob first.
    ("farmer_market_x5", 150, 3,
     [table(0, "guest kid", "table_picnic", "AB"), counter(12, "J"), juice(22), counter(32, "CB", "farmer"),
      table(46, "guest guest kid", "table_trestle", "SAC"), counter(64, "A"), juice(74, "J", "kid"), counter(84, "SB"),
      table(98, "elder kid", "table_picnic", "CA"), juice(112), counter(122, "BS", "farmer"), counter(136, "C")],
     [400], [50], []),
]
BONUS_AFTER = {"farmer_market_1": "farmer_market_x1", "farmer_market_3": "farmer_market_x2", "farmer_market_5": "farmer_market_x3",
               "farmer_market_7": "farmer_market_x4", "farmer_market_10": "farmer_market_x5"}


def with_bonus_days(days, bonus):
    """The regular days, each opening its bonus day when the table has it, then the bonus days."""
    present = {row[0] for row in bonus}
    rows = []
    for name, seconds, inventory, spawns, scores, rewards, unlocks in days:
        extra = [BONUS_AFTER[name]] if BONUS_AFTER.get(name) in present else []
        rows.append((name, seconds, inventory, spawns, scores, rewards, unlocks + extra))
    return rows + list(bonus)


LEVELS = with_bonus_days(REGULAR_DAYS, BONUS_DAYS)


def files():
    """The data files of this region alone (its definitions join the shared files): path → text."""
    return first.region_files(MAP, build_map, LEVELS, ORDER_NAMES)


# The band a window narrower than the square shows below the smaller map: the cobbles' colour at the
# map's bottom edge (content/art/market.py's floor).
BACKDROP = "B9AD98"


def spliced():
    """Parts of hand-written files this module writes: path → {part name → text between its markers}."""
    return first.spliced_parts(MAP, level_map(), BACKDROP, level_map_menu())


# ---------------------------------------------------------------------------------------------------
# Images: build.py's image table calls this with its add(dataset, name, w, h, shape, **arguments).
def images(add):
    art = "market:"
    add(MAP, "background_floor", 1820, 1024, art + "floor")
    for station, kind in (("apple_basket", "apples"), ("corn_basket", "corn"), ("orange_crate", "oranges"), ("bread_basket", "bread"),
                          ("berry_basket", "berries")):
        add(MAP, "stations/" + station, 96, 96, art + "basket", kind=kind)
    add(MAP, "stations/cheese_board", 96, 96, art + "cheese_board")
    add(MAP, "stations/cream_jug", 96, 96, art + "cream_jug")
    add(MAP, "stations/till", 96, 96, art + "till")
    add(MAP, "stations/corn_grill", 96, 96, art + "corn_grill")
    add(MAP, "stations/corn_grill_on", 96, 96, art + "corn_grill", on=True)
    add(MAP, "stations/juice_press", 96, 96, art + "juice_press")
    add(MAP, "stations/juice_press_on", 96, 96, art + "juice_press", state="pressing", frame=0)
    for i in range(4):
        add(MAP, "stations/juice_press_pressing_%d" % i, 96, 96, art + "juice_press", state="pressing", frame=i)
    add(MAP, "mouse", 48, 32, "mouse")
    dishes = ["apple", "corn", "grilled_corn", "grilled_corn_burnt", "oranges", "orange_juice", "orange_juice_burnt", "bread", "cheese",
              "berries", "cream"]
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
COMPOSITES = [(MAP, "items/cheese_bread", 64, 64, [("items/bread", "0,8,64,56"), ("items/cheese", "14,4,36,36")]),
              (MAP, "items/berries_cream", 64, 64, [("items/berries", "0,8,64,56"), ("items/cream", "14,0,36,36")])]


# ---------------------------------------------------------------------------------------------------
# The region's page of the level map, the map's fourth (content/kitchen/level_map.py lays it out and
# checks it): each level's button (its top-left corner in page units), the trails to the levels a level
# unlocks, the first one's from the trattoria's tenth level on the page before, and the trees.
PAGE = 3
MAP_BUTTONS = {
    # The road comes over the trattoria's ninth into the page's top left corner and down to the first
    # level, runs along the middle of the page to the eighth, down the right side to the ninth and back
    # to the tenth on the lower row, right of the left arrow as the fifth page shows it at 16:9. The bonus
    # levels stand above their forks, the last one left of the tenth; the hall keeps the top right corner.
    "farmer_market_1": (70, 526), "farmer_market_2": (232, 526), "farmer_market_3": (380, 526),
    "farmer_market_4": (545, 526), "farmer_market_5": (690, 526), "farmer_market_6": (852, 526),
    "farmer_market_7": (1000, 526), "farmer_market_8": (1170, 526), "farmer_market_9": (1165, 724),
    "farmer_market_10": (1025, 724),
    "farmer_market_x1": (185, 330), "farmer_market_x2": (495, 330), "farmer_market_x3": (805, 330),
    "farmer_market_x4": (1115, 330), "farmer_market_x5": (760, 724),
}
# Bends of the trails: (from, to) → page points the trail passes through (this page's units).
MAP_TRAIL_BENDS = {
    # From the trattoria's tenth: up between its tenth and ninth, over the ninth's stars, over the page's
    # edge and down left of the first level's stars.
    ("tomaso_restaurant_10", "farmer_market_1"): [(-233, 360), (-233, 260), (-100, 250), (20, 300), (40, 500)],
    ("farmer_market_1", "farmer_market_x1"): [(200, 578), (220, 545), (221, 470)],
    ("farmer_market_3", "farmer_market_x2"): [(510, 578), (530, 545), (531, 470)],
    ("farmer_market_5", "farmer_market_x3"): [(820, 578), (840, 545), (841, 470)],
    ("farmer_market_7", "farmer_market_x4"): [(1130, 578), (1150, 545), (1151, 470)],
    # Round the eighth's marks on its right and down into the ninth.
    ("farmer_market_8", "farmer_market_9"): [(1300, 600), (1300, 700)],
}
# The orchards' trees: along the top left of the hall and low on the page, clear of the buttons and the
# trails.
MAP_TREES = [(420, 120, 40), (620, 200, 34), (860, 120, 44), (330, 760, 40), (520, 800, 34)]
# The numbers of this region's regular levels follow the first three regions' thirty.
NUMBER_BASE = 30


def _map_rows():
    """The rows of the levels that have a button: a level of the table without one waits for its page."""
    return [row for row in LEVELS if row[0] in MAP_BUTTONS]


@functools.lru_cache(maxsize=None)
def level_map():
    """The region's page of the level map (level_map.level_map_page), laid out and checked once."""
    rows = _map_rows()
    buttons = [(row[0], MAP_BUTTONS[row[0]][0], MAP_BUTTONS[row[0]][1], "_x" in row[0]) for row in rows]
    placed = {row[0]: MAP_BUTTONS[row[0]] for row in rows}
    paths = first.trails(third.LEVELS + rows, placed, MAP_TRAIL_BENDS)
    # The trail from the trattoria starts on its page and is checked against that page's pieces too.
    return layout.level_map_page(MAP, buttons, paths, MAP_TREES, page=PAGE, before=third.level_map())


def level_map_menu():
    """The page's part of the menu, a regular level's button showing its number over the whole game (31 to 40)."""
    return first.numbered_menu(MAP, level_map(), NUMBER_BASE)


OUTLINE_MAP = "#4E3A1E"


def map_images(add):
    """The level map's pictures of this page: the trails to its levels (grey and dashed until the level
    is open, then straw yellow) and the market hall, open and locked."""
    first.page_images(add, level_map(), ("#E8C75A", OUTLINE_MAP), "market", "market:")
