#!/usr/bin/env python3
"""Writes the diner level maps (diner*.svx) of the line and group tests and the restaurant's map of the
whole-level tests (../restaurant/maps/kitchen); run from this folder.

Objects are numbered in document order, as the reader numbers them; references name an object by label.
"""


class Obj:
    def __init__(self, cls, members, label=None):
        self.cls, self.members, self.label = cls, members, label


class Ref:
    def __init__(self, label):
        self.label = label


def text(name, value):
    return f'<v name="{name}" type="81" value="{value}"/>'


def num(name, kind, value):
    return f'<v name="{name}" type="{kind}" value="{value}"/>'


def ptr(name, target):
    return (name, "62", target)


def lst(name, targets):
    return (name, "A1", targets)


def render(root):
    """One pass in document order: an object is written where it first appears (also as a reference)."""
    labelled, numbers, counter = {}, {}, [0]

    def collect(o):
        if o.label:
            labelled[o.label] = o
        for m in o.members:
            if isinstance(m, tuple):
                for t in (m[2] if isinstance(m[2], list) else [m[2]]):
                    if isinstance(t, Obj):
                        collect(t)

    collect(root)

    def out(o, indent):
        pad = "  " * indent
        if o.label and o.label in numbers:
            return [f'{pad}<Object id="{numbers[o.label]}"/>']
        counter[0] += 1
        if o.label:
            numbers[o.label] = counter[0]
        lines = [f'{pad}<Object name="{o.cls}">']
        for m in o.members:
            if isinstance(m, str):
                lines.append(pad + "  " + m)
                continue
            name, kind, targets = m
            head = f'{pad}  <v name="{name}" type="{kind}"' + (' sub_types="62">' if kind == "A1" else ">")
            lines.append(head)
            for t in (targets if isinstance(targets, list) else [targets]):
                lines.extend(out(labelled[t.label] if isinstance(t, Ref) else t, indent + 2))
            lines.append(f"{pad}  </v>")
        lines.append(f"{pad}</Object>")
        return lines

    return '<Strova version="3.0">\n' + "\n".join(out(root, 1)) + "\n</Strova>\n"


def pos(x, y):
    return Obj("ludra::Position2", [num("x", "5", x), num("y", "5", y)])


def node(label, x, y):
    return Obj("ludra::pather::Graph::Node", [("position", "61", pos(x, y)), text("id", label)], label)


def diner(name="Diner", player=True, checkouts=1, multi_name="table"):
    # Places: the line (4 places, front 0), the short line (2 places, front 0) and the table (3 places,
    # its activation node beside the entrance); every entrance and activation node meets at the hub.
    spots = {
        "hub": (500, 700), "cook": (0, 700),
        "line0": (100, 500), "line0a": (100, 600), "line1": (200, 500), "line2": (300, 500), "line3": (400, 500),
        "short0": (100, 800), "short0a": (100, 900), "short1": (200, 800),
        "table0": (600, 500), "table1": (700, 500), "table2": (800, 500), "table2a": (800, 600),
        "door": (500, 1000), "bell": (900, 600),
    }
    edges = [("line0a", "line0"), ("line0", "line1"), ("line1", "line2"), ("line2", "line3"), ("line3", "hub"),
             ("line0a", "hub"), ("short0a", "short0"), ("short0", "short1"), ("short1", "hub"), ("short0a", "hub"),
             ("table0", "table1"), ("table1", "table2"), ("table2", "hub"), ("table2a", "hub"), ("cook", "hub"),
             ("door", "hub"), ("bell", "hub")]
    nodes = {k: node("n:" + k, *v) for k, v in spots.items()}
    for k, n in nodes.items():
        n.members.append(lst("neighbors", [Ref("n:" + b) for a, b in edges if a == k] + [Ref("n:" + a) for a, b in edges if b == k]))

    def place(n, activation=None, direction=None):
        members = [ptr("node", Ref("n:" + n))]
        if activation:
            members.append(ptr("activationNode", Ref("n:" + activation)))
        return Obj("kelda::game::CustomerQueue::Position", members)

    def obj(cls, data, oid, at, more=(), label=None):
        return Obj(cls, [text("dataName", data), text("id", oid), ptr("mapLayer", Ref("floor")),
                         ("mapPosition", "61", pos(*spots[at]))] + list(more), label)

    objects = []
    if player:
        objects.append(obj("tarvos::game::MapObject", "oven_door", "cook", "cook", label="cook"))
    objects.append(obj("kelda::game::MapItem", "bread_crate", "bell", "bell", [ptr("activationNode", Ref("n:bell"))], "bell"))
    for i in range(checkouts):
        objects.append(obj("kelda::game::Checkout", "till", "till" if i == 0 else f"till{i + 1}", "hub",
                           [text("customerSingleQueueName", "line")]))
    root = Obj("kelda::game::Map", [
        text("name", name),
        ptr("graph", Obj("ludra::pather::Graph", [lst("nodes", list(nodes.values()))])),
        lst("mapLayers", [Obj("tarvos::game::MapLayer", [text("dataName", "floor"), num("index", "5", 1)], "floor")]),
        lst("mapObjects", objects),
        lst("mapMarkers", [Obj("tarvos::game::MapMarker", [ptr("mapLayer", Ref("floor")), ptr("node", Ref("n:door"))], "door_marker")]),
    ] + ([ptr("player", Ref("cook"))] if player else []) + [
        text("workFrameAnimationName", "work"),
        text("failFrameAnimationName", "shrug"),
        text("inventoryFullFrameAnimationName", "arms_full"),
        lst("customerSingleQueues", [
            Obj("kelda::game::CustomerSingleQueue", [text("dataName", "line"), lst("positions", [
                place("line0", "line0a"), place("line1"), place("line2"), place("line3")])]),
            Obj("kelda::game::CustomerSingleQueue", [text("dataName", "short"), lst("positions", [
                place("short0", "short0a"), place("short1")])]),
        ]),
        lst("customerMultiQueues", [
            Obj("kelda::game::CustomerMultiQueue", [text("dataName", multi_name), lst("positions", [
                place("table0"), place("table1"), place("table2", "table2a")]), ptr("activationObject", Ref("bell"))]),
        ]),
        lst("customerSpawnScripts", [Obj("kelda::game::Map::MapMarkerScript", [ptr("mapMarker", Ref("door_marker")), text("script", "arrive.lua")])]),
        lst("customerExitScripts", [Obj("kelda::game::Map::MapMarkerScript", [ptr("mapMarker", Ref("door_marker")), text("script", "leave.lua")])]),
    ])
    return render(root)


def kitchen_restaurant():
    # The whole-level restaurant: the cook, a bread box, a cheese board and a soup pot, the register bound
    # to a line of two front places, three waiting places and an entrance, and the door's marker where guests come and go.
    spots = {
        "hub": (500, 700), "cook": (300, 700),
        "front0": (100, 500), "front0a": (100, 600), "front1": (200, 500), "front1a": (200, 600),
        "wait0": (300, 500), "wait1": (400, 500), "wait2": (500, 500), "entry": (600, 500), "door": (500, 1000),
        "bread": (700, 600), "cheese": (800, 600), "pot": (900, 600),
    }
    edges = [("front0a", "front0"), ("front1a", "front1"), ("front0", "front1"), ("front1", "wait0"), ("wait0", "wait1"),
             ("wait1", "wait2"), ("wait2", "entry"), ("entry", "hub"),
             ("front0a", "hub"), ("front1a", "hub"), ("cook", "hub"), ("door", "hub"), ("bread", "hub"),
             ("cheese", "hub"), ("pot", "hub")]
    nodes = {k: node("n:" + k, *v) for k, v in spots.items()}
    for k, n in nodes.items():
        n.members.append(lst("neighbors", [Ref("n:" + b) for a, b in edges if a == k] + [Ref("n:" + a) for a, b in edges if b == k]))

    def place(n, activation=None):
        members = [ptr("node", Ref("n:" + n))]
        if activation:
            members.append(ptr("activationNode", Ref("n:" + activation)))
        return Obj("kelda::game::CustomerQueue::Position", members)

    def obj(cls, data, oid, at, more=(), label=None):
        return Obj(cls, [text("dataName", data), text("id", oid), ptr("mapLayer", Ref("floor")),
                         ("mapPosition", "61", pos(*spots[at]))] + list(more), label)

    def station(data, oid, at):
        return obj("kelda::game::MapItem", data, oid, at, [ptr("activationNode", Ref("n:" + at))])

    root = Obj("kelda::game::Map", [
        text("name", "Kitchen"),
        ptr("graph", Obj("ludra::pather::Graph", [lst("nodes", list(nodes.values()))])),
        lst("mapLayers", [Obj("tarvos::game::MapLayer", [text("dataName", "floor"), num("index", "5", 1)], "floor")]),
        lst("mapObjects", [obj("tarvos::game::MapObject", "cook", "cook", "cook", label="cook"),
                           station("bread_box", "bread_box", "bread"), station("cheese_board", "cheese_board", "cheese"),
                           station("soup_pot", "soup_pot", "pot"),
                           obj("kelda::game::Checkout", "register", "register", "hub", [text("customerSingleQueueName", "line")])]),
        lst("mapMarkers", [Obj("tarvos::game::MapMarker", [ptr("mapLayer", Ref("floor")), ptr("node", Ref("n:door"))], "door_marker")]),
        ptr("player", Ref("cook")),
        text("workFrameAnimationName", "work"),
        text("failFrameAnimationName", "shrug"),
        text("inventoryFullFrameAnimationName", "arms_full"),
        lst("customerSingleQueues", [
            Obj("kelda::game::CustomerSingleQueue", [text("dataName", "line"), lst("positions", [
                place("front0", "front0a"), place("front1", "front1a"), place("wait0"), place("wait1"), place("wait2"), place("entry")])]),
        ]),
        lst("customerSpawnScripts", [Obj("kelda::game::Map::MapMarkerScript", [ptr("mapMarker", Ref("door_marker")), text("script", "arrive.lua")])]),
        lst("customerExitScripts", [Obj("kelda::game::Map::MapMarkerScript", [ptr("mapMarker", Ref("door_marker")), text("script", "leave.lua")])]),
    ])
    return render(root)


variants = {
    "diner.svx": diner(),
    "diner_no_player.svx": diner(player=False),
    "diner_no_checkout.svx": diner(checkouts=0),
    "diner_three_checkouts.svx": diner(checkouts=3),
    "diner_same_names.svx": diner(multi_name="line"),
    "../restaurant/maps/kitchen/map.svx": kitchen_restaurant(),
}
for file, content in variants.items():
    with open(file, "w") as f:
        f.write(content)
