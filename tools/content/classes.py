"""The serialised classes of the pack's data files: each class's members in its order, with defaults.

make("kelda::data::Item", name="soup", ...) gives an svx.Obj with every member of the class, the named
ones set; a name the class does not have is an error. A default that is a function is called for each
object (objects and arrays must not be shared).
"""

from svx import ARRAY, BOOL, BYTE, ENUM, FLOAT, INT, MAP, OBJECT, STRING, VALUE_OBJECT, VEC2, Array, Obj


def position(x, y):
    return Obj("ludra::Position2", [("x", INT, int(x)), ("y", INT, int(y))])


def strings(*values):
    return Array(STRING, values)


def floats(*values):
    return Array(FLOAT, values)


def ints(*values):
    return Array(INT, values)


def objects(*values):
    return Array(OBJECT, values)


def _empty(sub_type):
    return lambda: Array(sub_type, [])


# Data definitions.
BASE = [("name", STRING, "")]
VIEWABLE = BASE + [("imageName", STRING, ""), ("offset", VEC2, (0, 0)), ("baseScale", FLOAT, 1.0)]
MAP_OBJECT_DATA = VIEWABLE + [
    ("imageBaseName", STRING, ""), ("pose", STRING, ""), ("expression", STRING, ""), ("size", VALUE_OBJECT, lambda: position(0, 0)),
    ("direction", ENUM, 0), ("moveSpeed", FLOAT, 1.0), ("supportedDir8", BOOL, False), ("offsetZ", INT, 0),
    ("idleAnimationEnabled", BOOL, True), ("moveAnimationEnabled", BOOL, True), ("idleFrameAnimationName", STRING, ""),
    ("idleParticleAnimationName", STRING, ""), ("moveFrameAnimationName", STRING, ""), ("moveParticleAnimationName", STRING, ""),
    ("useBorder", BOOL, False), ("useShadow", BOOL, False), ("awake", BOOL, True)]
INTERACTABLE_DATA = MAP_OBJECT_DATA + [("activationSoundName", STRING, "")]
MAP_ITEM_BASE_DATA = INTERACTABLE_DATA + [
    ("workTime", FLOAT, 0.5), ("cooldownTime", FLOAT, 0.0), ("cooldownImageName", STRING, ""), ("executeSoundName", STRING, ""),
    ("processedSoundName", STRING, ""), ("overprocessedSoundName", STRING, "")]
BOOSTS = [("boostItemProcessingSpeed", FLOAT, 1.0), ("boostItemOverprocessingSpeed", FLOAT, 1.0), ("boostBonusScore", INT, 0),
          ("boostCustomerWaitingSpeed", FLOAT, 1.0)]
UPGRADE_BOOST = BASE + [("requiredUses", INT, 0)] + BOOSTS

# Map objects of a map file.
VIEWABLE_GAME = [
    ("dataName", STRING, ""), ("imageName", STRING, ""), ("visible", BOOL, True), ("positionCenter", VEC2, (0, 0)), ("size", VEC2, (0, 0)),
    ("scale", VEC2, (1, 1)), ("pivot", VEC2, (0, 0)), ("angle", FLOAT, 0.0), ("red", BYTE, 255), ("green", BYTE, 255), ("blue", BYTE, 255),
    ("alpha", BYTE, 255), ("animators", ARRAY, _empty(OBJECT))]
MAP_OBJECT_GAME = VIEWABLE_GAME + [
    ("mapLayer", OBJECT, None), ("owner", OBJECT, None), ("id", STRING, ""), ("imageBaseName", STRING, ""), ("pose", STRING, ""),
    ("expression", STRING, ""), ("mapPosition", VALUE_OBJECT, lambda: position(0, 0)), ("mapPositionLocked", BOOL, False),
    ("direction", ENUM, 0), ("forceDirection", ENUM, 0), ("moveSpeed", FLOAT, 1.0), ("forceMoveSpeed", FLOAT, 0.0), ("offsetZ", INT, 0),
    ("jumpMaxHeight", INT, 0), ("progress", FLOAT, 0.0), ("displayProgress", BOOL, False), ("progressOffsetY", INT, 0),
    ("destructionQueued", BOOL, False), ("forceIdleFrameAnimationName", STRING, ""), ("forceIdleParticleAnimationName", STRING, ""),
    ("forceMoveFrameAnimationName", STRING, ""), ("forceMoveParticleAnimationName", STRING, ""), ("idleAnimationEnabled", BOOL, True),
    ("moveAnimationEnabled", BOOL, True), ("useShadow", BOOL, False), ("useBorder", BOOL, False), ("awake", BOOL, True),
    ("borderRed", BYTE, 0), ("borderGreen", BYTE, 0), ("borderBlue", BYTE, 0), ("borderAlpha", BYTE, 255), ("frameAnimation", OBJECT, None),
    ("particleAnimation", OBJECT, None), ("interpreter", OBJECT, None), ("path", OBJECT, None), ("pathDirection", ENUM, 0),
    ("variables", ARRAY, _empty(OBJECT))]
INTERACTABLE_GAME = MAP_OBJECT_GAME + [("activationNode", OBJECT, None), ("activationScript", STRING, ""), ("activationLocks", INT, 0)]
MAP_ITEM_BASE_GAME = INTERACTABLE_GAME + [
    ("executing", BOOL, False), ("processingTime", FLOAT, 0.0), ("cooldownTimer", FLOAT, 0.0), ("currentCooldownTime", FLOAT, 0.0),
    ("displayItemAnimation", BOOL, True)]
QUEUE = [("dataName", STRING, ""), ("orderCategoryBlacklist", ARRAY, _empty(STRING)), ("positions", ARRAY, _empty(OBJECT)),
         ("customers", ARRAY, _empty(OBJECT)), ("locked", BOOL, False)]

CLASSES = {
    "kelda::data::Item": VIEWABLE + [("categories", ARRAY, _empty(STRING)), ("recipe", ARRAY, _empty(STRING))],
    "kelda::data::ItemSet": BASE + [("interchangeables", ARRAY, _empty(OBJECT)), ("groups", ARRAY, _empty(OBJECT))],
    "kelda::data::ItemSet::Interchangeable": UPGRADE_BOOST,
    "kelda::data::ItemSet::Group": UPGRADE_BOOST + [("imageName", STRING, ""), ("itemNames", ARRAY, _empty(STRING))],
    "tarvos::data::MapObject": MAP_OBJECT_DATA,
    "tarvos::data::Interactable": INTERACTABLE_DATA,
    "kelda::data::MapItem": MAP_ITEM_BASE_DATA + [
        ("itemName", STRING, ""), ("maxStockCount", INT, 0), ("emptyStockImageName", STRING, ""), ("processTime", FLOAT, 0.0),
        ("overprocessTime", FLOAT, 0.0), ("startProcessSoundName", STRING, ""), ("processingImageNames", ARRAY, _empty(STRING)),
        ("overprocessedImageNames", ARRAY, _empty(STRING))],
    "kelda::data::MapItemGenerator": MAP_ITEM_BASE_DATA + [("items", ARRAY, _empty(OBJECT))],
    "kelda::data::MapItemGenerator::Item": BASE + [("imageName", STRING, "")],
    "kelda::data::MapItemProcessor": MAP_ITEM_BASE_DATA + [
        ("processingImageName", STRING, ""), ("processedImageName", STRING, ""), ("itemDisplayOffset", VEC2, (0, 0)),
        ("processedItemDisplayOffset", VEC2, (0, 0)), ("definitions", ARRAY, _empty(OBJECT))],
    "kelda::data::MapItemProcessor::Definition": BASE + [
        ("processingImageNames", ARRAY, _empty(STRING)), ("processedImageName", STRING, ""), ("overprocessedImageNames", ARRAY, _empty(STRING)),
        ("processedItemName", STRING, ""), ("processTime", FLOAT, 5.0), ("overprocessTime", FLOAT, 5.0)],
    "kelda::data::Customer": INTERACTABLE_DATA + [
        ("thinkTime", FLOAT, 0.0), ("waitTimes", ARRAY, _empty(FLOAT)), ("consumeTime", FLOAT, 8.0), ("serveTime", FLOAT, 0.5),
        ("checkoutScore", INT, 0), ("orderCategoryBlacklist", ARRAY, _empty(STRING)), ("moodPoses", MAP, (INT, STRING)),
        ("moodExpressions", MAP, (INT, STRING)), ("neutralStateDisplays", ARRAY, _empty(OBJECT)), ("thinkStateDisplays", ARRAY, _empty(OBJECT)),
        ("orderStateDisplays", ARRAY, _empty(OBJECT)), ("consumeStateDisplays", ARRAY, _empty(OBJECT)),
        ("checkoutStateDisplays", ARRAY, _empty(OBJECT))],
    "kelda::data::Customer::StateDisplay": [("direction", ENUM, 0), ("pose", STRING, ""), ("frameAnimationName", STRING, ""),
                                            ("particleAnimationName", STRING, "")],
    "kelda::data::Checkout": INTERACTABLE_DATA + [("serveTime", FLOAT, 0.0)],
    "kelda::data::Upgradable": INTERACTABLE_DATA + [("levels", ARRAY, _empty(OBJECT))],
    "kelda::data::Upgradable::Level": BASE + [("price", INT, 100)] + BOOSTS + [("objects", ARRAY, _empty(OBJECT))],
    "kelda::data::Upgradable::Level::Object": BASE + [("imageName", STRING, ""), ("mapPositionOffset", VALUE_OBJECT, lambda: position(0, 0)),
                                                      ("offsetZ", INT, 0)],
    "tarvos::data::FrameAnimation": BASE + [
        ("duration", FLOAT, 1.0), ("minDelay", FLOAT, 0.0), ("maxDelay", FLOAT, 0.0), ("minLoopDelay", FLOAT, 0.0), ("maxLoopDelay", FLOAT, 0.0),
        ("speedVariance", FLOAT, 0.0), ("startVariance", FLOAT, 0.0), ("loops", INT, -1), ("imageBaseName", STRING, ""), ("frames", INT, 1),
        ("useDirection", BOOL, False), ("resetFramesOnLoop", BOOL, False)],
    "kelda::data::Level": BASE + [
        ("timeLimit", INT, 300), ("inventoryLimit", INT, 3), ("customerSpawns", ARRAY, _empty(OBJECT)), ("defaultScript", STRING, ""),
        ("initScript", STRING, ""), ("startScript", STRING, ""), ("finishScript", STRING, ""), ("startMapName", STRING, ""),
        ("playlistName", STRING, ""), ("startPlaylistName", STRING, ""), ("scores", ARRAY, _empty(INT)), ("scoreRewards", ARRAY, _empty(INT)),
        ("unlocks", ARRAY, _empty(STRING))],
    "kelda::data::Level::CustomerSpawn": BASE + [
        ("id", STRING, ""), ("queueName", STRING, ""), ("time", FLOAT, 0.0), ("order", ARRAY, _empty(STRING)),
        ("orderCategoryBlacklist", ARRAY, _empty(STRING))],
    # The map file.
    "kelda::game::Map": [
        ("name", STRING, ""), ("filepath", STRING, ""), ("size", VALUE_OBJECT, lambda: position(0, 0)), ("pivot", VEC2, (0, 0)),
        ("scale", FLOAT, 1.0), ("defaultScript", STRING, ""), ("initScript", STRING, ""), ("graph", OBJECT, None),
        ("variables", ARRAY, _empty(OBJECT)), ("mapLayers", ARRAY, _empty(OBJECT)), ("mapObjects", ARRAY, _empty(OBJECT)),
        ("mapObjectGroups", ARRAY, _empty(OBJECT)), ("mapMarkers", ARRAY, _empty(OBJECT)), ("player", OBJECT, None),
        ("workFrameAnimationName", STRING, ""), ("failFrameAnimationName", STRING, ""), ("inventoryFullFrameAnimationName", STRING, ""),
        ("customerSingleQueues", ARRAY, _empty(OBJECT)), ("customerMultiQueues", ARRAY, _empty(OBJECT)),
        ("customerSpawnScripts", ARRAY, _empty(OBJECT)), ("customerExitScripts", ARRAY, _empty(OBJECT)),
        ("currentItemSetLevels", MAP, (STRING, INT))],
    "ludra::pather::Graph": [("nodes", ARRAY, _empty(OBJECT))],
    "ludra::pather::Graph::Node": [("position", VALUE_OBJECT, lambda: position(0, 0)), ("id", STRING, ""), ("neighbors", ARRAY, _empty(OBJECT))],
    "tarvos::game::MapLayer": VIEWABLE_GAME + [("index", INT, 0)],
    "tarvos::game::MapMarker": [("mapLayer", OBJECT, None), ("node", OBJECT, None)],
    "tarvos::Interpreter": [
        ("owner", OBJECT, None), ("scripts", ARRAY, _empty(OBJECT)), ("index", INT, 0), ("looping", BOOL, False), ("executing", BOOL, False),
        ("resetQueued", INT, 0), ("paused", BOOL, False), ("waitingTime", FLOAT, 0.0)],
    "tarvos::game::MapObject": MAP_OBJECT_GAME,
    "tarvos::game::Interactable": INTERACTABLE_GAME,
    "kelda::game::MapItem": MAP_ITEM_BASE_GAME + [
        ("stockCount", INT, 0), ("processing", BOOL, False), ("currentProcessTime", FLOAT, 0.0), ("currentOverprocessTime", FLOAT, 0.0)],
    "kelda::game::MapItemGenerator": MAP_ITEM_BASE_GAME,
    "kelda::game::MapItemProcessor": MAP_ITEM_BASE_GAME + [
        ("item", OBJECT, None), ("processedItem", OBJECT, None), ("currentProcessTime", FLOAT, 0.0), ("currentOverprocessTime", FLOAT, 0.0)],
    "kelda::game::Upgradable": INTERACTABLE_GAME + [("levels", ARRAY, _empty(OBJECT)), ("level", INT, 0)],
    "kelda::game::Checkout": INTERACTABLE_GAME + [("customerSingleQueueName", STRING, "")],
    "kelda::game::CustomerSingleQueue": QUEUE,
    "kelda::game::CustomerMultiQueue": QUEUE + [("hideShadows", BOOL, False), ("followerDelayTime", FLOAT, 0.35),
                                                ("activationObject", OBJECT, None)],
    "kelda::game::CustomerQueue::Position": [("node", OBJECT, None), ("activationNode", OBJECT, None), ("customer", OBJECT, None),
                                             ("direction", ENUM, 2)],
    "kelda::game::Map::MapMarkerScript": [("mapMarker", OBJECT, None), ("script", STRING, "")],
}


def make(cls, **values):
    members = []
    names = set()
    for name, sub_type, default in CLASSES[cls]:
        names.add(name)
        value = values[name] if name in values else (default() if callable(default) else default)
        members.append((name, sub_type, value))
    unknown = set(values) - names
    if unknown:
        raise SystemExit("content: class '%s' has no member %s" % (cls, ", ".join(sorted(unknown))))
    return Obj(cls, members)
