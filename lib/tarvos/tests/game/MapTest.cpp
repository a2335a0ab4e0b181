/*
 * Runs a map through the life of its parts: objects, variables, groups and layers are added,
 * looked up and taken away, points are transformed, and paths are searched. The simple tests work
 * on the map and manager of the level fixture, with a recording owner attached that supplies the
 * screen offset and notes what the map releases. The file tests build XML from small string
 * helpers in which objects refer to each other by number. They read it into a new map and then
 * call _afterLoad themselves, because reading alone leaves stale links and indexes as they were
 * written. Graphs and saved maps are compared as text or bytes, so one comparison covers a whole
 * structure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"
#include "strova/strova.h"
#include "support/LevelFixture.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/game/MapObjectGroup.h"
#include "tarvos/game/MapOwner.h"
#include "vessaui/Exception.h"

// The map model: its operations, its geometry and path search, and a hand-written map file repaired on load.
namespace tarvos::test
{
	namespace
	{
		using game::Map;
		using game::MapLayer;
		using game::MapObject;
		using game::MapObjectGroup;
		using ludra::Position2;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;
		using Node = ludra::pather::Graph::Node;

		// Returns a raw pointer because addMapObject takes the object over. A test that expects
		// the map to refuse the object has to hold it in a unique_ptr instead.
		MapObject* objectWithId(const dstr& id)
		{
			auto* mapObject = new MapObject();
			mapObject->id = id;
			return mapObject;
		}

		// Turns a thrown message into a value, so a table of calls can be checked in one loop. A
		// call that returns normally gives a placeholder, which then shows up as a mismatch.
		// Exceptions outside the dorvik::_Exception family pass through and fail the test.
		template <class F> dstr messageOf(F&& body)
		{
			try
			{
				body();
			}
			catch (const dorvik::_Exception& e)
			{
				return e.getMessage();
			}
			return "(no exception)";
		}

		// Keeps the order of the list, so a comparison with ElementsAre checks the order of the
		// objects as well as which ones are there.
		darray<dstr> idsOf(const darray<MapObject*>& objects)
		{
			darray<dstr> ids;
			for (MapObject* mapObject : objects)
			{
				ids.add(mapObject->id);
			}
			return ids;
		}

		// Every node with its neighbours' positions, so a changed graph shows.
		darray<dstr> graphShape(ludra::pather::Graph* graph)
		{
			// One line per node in list order, such as "100,0: 0,0 100,100" for a node at 100,0
			// with two neighbours. A link is written under the node that lists it, so a one-sided
			// link appears once and a two-sided link twice.
			darray<dstr> shape;
			for (Node* node : graph->getNodes())
			{
				dstr line = node->position.toString() + ":";
				for (Node* neighbor : node->neighbors)
				{
					line += " " + neighbor->position.toString();
				}
				shape.add(line);
			}
			return shape;
		}

		// Gathers the serialized form by the stream's size and not up to a terminator, so zero
		// bytes within binary data do not end the loop early.
		dstr bytesOf(strova::Serializable* object)
		{
			dorvik::Stream stream;
			strova::serialize(stream, object);
			std::string bytes;
			for (int i = 0; i < stream.size(); ++i)
			{
				bytes.push_back((char)stream[i]);
			}
			return bytes;
		}

		// Name and value go into the attributes unescaped: a quote or an angle bracket in them
		// would break the XML.
		dstr member(const dstr& name, const dstr& typeCode, const dstr& value)
		{
			return "<v name=\"" + name + "\" type=\"" + typeCode + "\" value=\"" + value + "\"/>";
		}

		dstr text(const dstr& name, const dstr& value)
		{
			return member(name, "81", value);
		}

		// An object element of that class with the members; its number is its place among all object elements.
		dstr object(const dstr& className, const dstr& members)
		{
			return "<Object name=\"" + className + "\">" + members + "</Object>";
		}

		// An element with an id in place of a name stands for an object that has its own element
		// elsewhere. Counting starts at 1 with the outermost object: in the kitchen map that is
		// the map itself, its graph is 2 and the first node is 3.
		dstr reference(int number)
		{
			return "<Object id=\"" + std::to_string(number) + "\"/>";
		}

		// The content is either a whole object element, which defines the target in place, or a
		// reference to one by number.
		dstr pointer(const dstr& name, const dstr& content)
		{
			return "<v name=\"" + name + "\" type=\"62\">" + content + "</v>";
		}

		// The elements are simply joined strings, and definitions and references may be mixed, as
		// in the node list of the kitchen map.
		dstr list(const dstr& name, const dstr& elements)
		{
			return "<v name=\"" + name + "\" type=\"A1\" sub_types=\"62\">" + elements + "</v>";
		}

		// The position is an object element of its own and so uses up a number. This is why each
		// node moves the count on by two: n1 is 3 and its position 4, n2 is 5 and its position 6.
		dstr position(int x, int y)
		{
			return "<v name=\"position\" type=\"61\">" +
			       object("ludra::Position2", member("x", "5", std::to_string(x)) + member("y", "5", std::to_string(y))) + "</v>";
		}

		// The neighbours come after the position, so a node defined inside this list is numbered
		// after both. Moving the members around would shift the numbers that the references rely
		// on.
		dstr node(const dstr& id, int x, int y, const dstr& neighbors)
		{
			return object("ludra::pather::Graph::Node", position(x, y) + text("id", id) + list("neighbors", neighbors));
		}

		// The extra members are appended after dataName and id. An object element among them would
		// take the next number, while a reference takes none.
		dstr mapObject(const dstr& className, const dstr& dataName, const dstr& id, const dstr& more)
		{
			return object(className, text("dataName", dataName) + text("id", id) + more);
		}

		// The numbers in the comments are the object numbers the references use.
		const dstr kitchenMap =
		    "<Strova version=\"3.0\">" +
		    object("tarvos::game::Map",
		           text("name", "Kitchen") + text("filepath", "stale") + text("defaultScript", "default.lua") +
		               pointer("graph", object("ludra::pather::Graph",                                                     // 2
		                                       list("nodes", node("n1", 0, 0,                                              // 3, 4
		                                                          node("n2", 100, 0,                                       // 5, 6
		                                                               reference(3) + node("n3", 100, 100, reference(5)))) // 7, 8
		                                                         + reference(5) + reference(7) +
		                                                         // One-sided: n4 lists n1, n1 does not list n4.
		                                                         node("n4", 0, 100, reference(3))))) +                    // 9, 10
		               list("variables", object("tarvos::Variable", text("name", "count") + member("type", "83", "101") + // 11
		                                                                member("valueInt", "5", "3")) +
		                                     object("tarvos::Variable", text("name", "names") + member("type", "83", "1201") + // 12
		                                                                    "<v name=\"valueStringArray\" type=\"A1\" sub_types=\"81\">"
		                                                                    "<e value=\"salt\"/><e value=\"pepper\"/></v>")) +
		               list("mapLayers", object("tarvos::game::MapLayer", text("dataName", "floor") + member("index", "5", "5")) +    // 13
		                                     object("tarvos::game::MapLayer", text("dataName", "top") + member("index", "5", "9"))) + // 14
		               list("mapObjects",
		                    mapObject("tarvos::game::Interactable", "door_def", "door", // 15
		                              pointer("mapLayer", reference(13)) + pointer("activationNode", reference(9)) +
		                                  text("activationScript", "door.lua")) +
		                        mapObject("tarvos::game::MapObject", "walker", "cook", pointer("mapLayer", reference(14))) + // 16
		                        mapObject("tarvos::game::MapObject", "walker", "pan", pointer("owner", reference(16))) +     // 17
		                        mapObject("tarvos::game::MapObject", "missing", "ghost", "") +                               // 18
		                        mapObject("tarvos::game::MapObject", "walker", "spoon", pointer("owner", reference(18)))) +  // 19
		               list("mapObjectGroups",
		                    object("tarvos::game::MapObjectGroup", list("mapObjects", reference(16) + reference(17))) + // 20
		                        object("tarvos::game::MapObjectGroup", list("mapObjects", reference(18)))) +            // 21
		               list("mapMarkers",
		                    object("tarvos::game::MapMarker", pointer("mapLayer", reference(13)) + pointer("node", reference(9))))) + // 22
		    "</Strova>";

		// Holds the map in the tests: shows it at offset and records what the map says is going.
		class RecordingOwner : public game::MapOwner
		{
		public:
			mvec2 offset;
			// One entry per call, in order of arrival. The object is null when the map reports a
			// reset and not the loss of a single object.
			darray<std::pair<game::Map*, game::MapObject*>> released;

			mvec2 getMapOffset() const override { return this->offset; }
			game::MapObject* getHoveredObject() const override { return nullptr; }
			game::MapObject* getSelectedObject() const override { return nullptr; }
			// The pointers are stored for comparison. The object may be destroyed right after this
			// call, so a test must not follow the recorded pointer.
			void _releasing(game::Map* map, game::MapObject* object) override { this->released.add({map, object}); }
		};

		// Fixture for maps that belong to a level: attaches the recording owner to the map that
		// LevelTest provides.
		class MapTest : public LevelTest
		{
		protected:
			// A member and not a local of SetUp, because the map is given its address and calls it
			// during the test.
			RecordingOwner owner;

			void SetUp() override
			{
				// The base has to run first, since it provides the map used in the next lines.
				LevelTest::SetUp();
				this->map->setOwner(&this->owner);
				// The short name appears in the expected exception texts, as in "x in m".
				this->map->name = "m";
			}

			darray<std::pair<game::Map*, game::MapObject*>>& releasedCalls() { return this->owner.released; }
		};
	} // namespace

	TEST_F(MapTest, NewMapHasTheDefaultsAndOneEmptyGraph)
	{
		Map fresh;
		EXPECT_EQ(fresh.size, Position2(1820, 1024));
		// The pivot is the middle of the default size: 1820 / 2 = 910 and 1024 / 2 = 512.
		EXPECT_EQ(fresh.pivot, mvec2(910.0f, 512.0f));
		EXPECT_EQ(fresh.scale, 1.0f);
		// A new map already has its graph, so tests can create nodes on it right away. It is
		// empty, not null.
		ASSERT_NE(fresh.graph, nullptr);
		EXPECT_THAT(fresh.graph->getNodes(), IsEmpty());
		EXPECT_EQ(fresh.getClassName(), "tarvos::game::Map");
		EXPECT_EQ(fresh.getLuaClassName(), "tarvos.game.Map");
		EXPECT_EQ(fresh.getLuaMetatableName(), "tarvos.game.Map.__class_metatable");
	}

	TEST_F(MapTest, AddAndRemoveRefuseWithTheirExactTextsAndChangeNothing)
	{
		MapObject* x = objectWithId("x");
		this->map->addMapObject(x);
		// Objects and variables that the map refuses stay with the caller, so these are held in
		// unique_ptrs. The ones that are accepted are handed over as raw pointers.
		std::unique_ptr<MapObject> twin(objectWithId("x"));
		std::unique_ptr<MapObject> stranger(objectWithId("y"));
		auto variable = std::make_unique<Variable>("v", Variable::Type::Int);
		auto unknown = std::make_unique<Variable>("w", Variable::Type::Int);
		this->map->addVariable(new Variable("v", Variable::Type::Int));
		const struct
		{
			std::function<void()> call;
			// Compared as a whole, including the bracketed prefix and its number, so a change to
			// either in the map code has to be made here too.
			dstr message;
		} cases[] = {
		    {[&]() { this->map->addMapObject(twin.get()); }, "[GameMap:360] MapObject already exists: x in m"},
		    {[&]() { this->map->removeMapObject(stranger.get()); }, "[GameMap:376] MapObject doesn't exist: y in m"},
		    // Another object under a taken id is not the one in the map.
		    {[&]() { this->map->removeMapObject(twin.get()); }, "[GameMap:376] MapObject doesn't exist: x in m"},
		    {[&]() { this->map->addVariable(variable.get()); }, "[GameMap:316] Variable already exists: v in m"},
		    {[&]() { this->map->removeVariable(unknown.get()); }, "[GameMap:327] Variable doesn't exist: w in m"},
		};
		for (const auto& c : cases)
		{
			EXPECT_EQ(messageOf(c.call), c.message);
		}
		// Checked after all five refusals: the list and the lookup by id still lead to the first x
		// and not to its twin, and the second v has not joined the variables.
		EXPECT_EQ(idsOf(this->map->mapObjects), darray<dstr>({"x"}));
		EXPECT_EQ(this->map->getMapObject("x"), x);
		EXPECT_EQ(this->map->variables.size(), 1);
	}

	TEST_F(MapTest, RemovedObjectStaysAliveAndLeavesEveryListAndItsGroup)
	{
		auto* door = new game::Interactable();
		door->id = "door";
		MapObject* other = objectWithId("other");
		this->map->addMapObject(door);
		this->map->addMapObject(other);
		// Adding an Interactable also puts it in a list for its type, while the plain object stays
		// out. Removal has to clean both lists.
		EXPECT_THAT(idsOf(this->map->getInteractables()), ElementsAre("door"));
		ASSERT_TRUE(this->map->addMapObjectToGroup(door, nullptr));

		this->map->removeMapObject(door);

		// Taken over only after the removal, because until then the object belongs to the map. Two
		// owners would delete it twice.
		std::unique_ptr<MapObject> owned(door);
		EXPECT_EQ(this->map->getMapObject("door"), nullptr);
		EXPECT_THAT(idsOf(this->map->mapObjects), ElementsAre("other"));
		EXPECT_THAT(this->map->getInteractables(), IsEmpty());
		// The door was the only member, so its group goes with it.
		EXPECT_THAT(this->map->getMapObjectGroups(), IsEmpty());
		EXPECT_EQ(door->id, "door");
	}

	TEST_F(MapTest, GroupsAreMadeMovedBetweenAndDroppedWhenEmpty)
	{
		MapObject* a = objectWithId("a");
		MapObject* b = objectWithId("b");
		this->map->addMapObject(a);
		this->map->addMapObject(b);

		// Passing null asks the map for a new group with this object in it.
		ASSERT_TRUE(this->map->addMapObjectToGroup(a, nullptr));
		MapObjectGroup* first = this->map->getMapObjectGroup(a);
		// Joining the group the object is already in changes nothing and answers false.
		EXPECT_FALSE(this->map->addMapObjectToGroup(a, first));
		// Null always makes a new group, even for an object that has one: the old one goes when emptied.
		ASSERT_TRUE(this->map->addMapObjectToGroup(a, nullptr));
		// Still one group: the new one was added, and the first was dropped as its only member
		// moved out. The pointer in first is therefore not used from here on.
		EXPECT_EQ(this->map->getMapObjectGroups().size(), 1);
		MapObjectGroup* second = this->map->getMapObjectGroup(a);
		EXPECT_NE(second, nullptr);
		ASSERT_TRUE(this->map->addMapObjectToGroup(b, second));
		EXPECT_THAT(idsOf(second->getMapObjects()), ElementsAre("a", "b"));

		// Taking out a leaves b behind, so the group stays. The second call finds a in no group
		// and answers false. Only the removal of b empties the group and drops it.
		EXPECT_TRUE(this->map->removeMapObjectFromGroup(a));
		EXPECT_FALSE(this->map->removeMapObjectFromGroup(a));
		EXPECT_EQ(this->map->getMapObjectGroups().size(), 1);
		EXPECT_TRUE(this->map->removeMapObjectFromGroup(b));
		EXPECT_THAT(this->map->getMapObjectGroups(), IsEmpty());
	}

	TEST_F(MapTest, DestroyingQueuedObjectsClearsOwnerLinksAndTellsTheListeners)
	{
		MapObject* carrier = objectWithId("carrier");
		MapObject* tray = objectWithId("tray");
		MapObject* cup = objectWithId("cup");
		for (MapObject* mapObject : {carrier, tray, cup})
		{
			this->map->addMapObject(mapObject);
		}
		// Builds a chain in which the carrier holds the tray and the tray holds the cup, so that a
		// link to the destroyed object can be told from a link to a survivor.
		tray->owner = carrier;
		cup->owner = tray;
		this->map->addMapObjectToGroup(carrier, nullptr);
		this->map->addMapObjectToGroup(tray, this->map->getMapObjectGroup(carrier));
		// Queuing is just a flag: the object remains on the map until destroyQueuedMapObjects is
		// called.
		carrier->destructionQueued = true;

		this->map->destroyQueuedMapObjects();

		EXPECT_THAT(idsOf(this->map->mapObjects), ElementsAre("tray", "cup"));
		// Only the direct link to the carrier is cut. The cup keeps the tray as its owner, so
		// destroying an owner does not destroy or detach the rest of the chain.
		EXPECT_EQ(tray->owner, nullptr);
		EXPECT_EQ(cup->owner, tray);
		EXPECT_TRUE(tray->isAwake());
		// The group outlives the carrier because the tray is still in it.
		EXPECT_THAT(idsOf(this->map->getMapObjectGroups()[0]->getMapObjects()), ElementsAre("tray"));
		ASSERT_EQ(releasedCalls().size(), 1);
		EXPECT_EQ(releasedCalls()[0].first, this->map);
		// The carrier is gone by now. Its pointer serves as an identity here and is not followed.
		EXPECT_EQ(releasedCalls()[0].second, carrier);
	}

	TEST_F(MapTest, ObjectsAndLayersKnowTheirMapWhileTheyAreOnIt)
	{
		auto* pan = new game::MapObject();
		pan->id = "pan";
		// _afterLoad deletes objects whose dataName matches no definition. Without a known name
		// the pan would be missing from the copy further down.
		pan->dataName = "walker";
		EXPECT_EQ(pan->map(), nullptr);
		this->map->addMapObject(pan);
		EXPECT_EQ(pan->map(), this->map);
		this->map->removeMapObject(pan);
		EXPECT_EQ(pan->map(), nullptr);
		// A removed object can be added again, and with that the map owns it once more.
		this->map->addMapObject(pan);
		auto* floor = new MapLayer();
		floor->dataName = "floor";
		// The layer is put straight into the list, so no map call has bound it here. Its link to a
		// map is checked on the copy, after _afterLoad.
		this->map->mapLayers.add(floor);

		// A copy (as a level is started from its definition) points its own objects and layers at itself.
		std::unique_ptr<game::Map> copy(dynamic_cast<game::Map*>(this->map->clone()));
		ASSERT_NE(copy, nullptr);
		// Cloning needs the same finishing step as loading, and the links back to the map are
		// checked only after it.
		copy->_afterLoad();
		ASSERT_EQ(copy->mapObjects.size(), 1);
		ASSERT_EQ(copy->mapLayers.size(), 1);
		EXPECT_EQ(copy->mapObjects[0]->map(), copy.get());
		EXPECT_EQ(copy->mapLayers[0]->map(), copy.get());
		// Binding the copy must leave the original's objects pointing at the original.
		EXPECT_EQ(pan->map(), this->map);
	}

	TEST_F(MapTest, LuaNameReplacesBlanksAndFullStops)
	{
		const struct
		{
			dstr name;
			// Each blank or full stop becomes one underscore, so "Level 1.a" gives "Level_1_a".
			// Different names can end up the same, as "a b" and "a.b" do, and an empty name stays
			// empty.
			dstr luaName;
		} cases[] = {{"Level 1.a", "Level_1_a"}, {"kitchen", "kitchen"}, {"a b", "a_b"}, {"a.b", "a_b"}, {"", ""}};
		for (const auto& c : cases)
		{
			this->map->name = c.name;
			EXPECT_EQ(this->map->getLuaName(), c.luaName) << c.name;
		}
	}

	TEST_F(MapTest, TransformsWithScaleAndPivotGoBothWaysWithTheMapOffset)
	{
		this->owner.offset = mvec2(5.0f, -7.0f);
		this->map->scale = 2.0f;
		// Scaling happens around the pivot (910, 512) and the offset is added afterwards: (1010 -
		// 910) * 2 + 910 + 5 = 1115, and (512 - 512) * 2 + 512 - 7 = 505. The way back undoes
		// these steps in reverse order.
		EXPECT_EQ(this->map->getDerivedPoint(mvec2(1010.0f, 512.0f)), mvec2(1115.0f, 505.0f));
		EXPECT_EQ(this->map->transformToLocalSpace(mvec2(1115.0f, 505.0f)), mvec2(1010.0f, 512.0f));
		this->map->scale = 1.0f;
		// At scale 1 the pivot cancels out and just the offset is left: 1010 + 5 = 1015.
		EXPECT_EQ(this->map->getDerivedPoint(mvec2(1010.0f, 512.0f)), mvec2(1015.0f, 505.0f));
		EXPECT_EQ(this->map->transformToLocalSpace(mvec2(1015.0f, 505.0f)), mvec2(1010.0f, 512.0f));

		// A layer of the map: shown at the map's offset.
		MapLayer layer;
		// The layer reaches the offset through its map. It is bound by hand here and does not join
		// mapLayers.
		layer._setMap(this->map);
		layer.positionCenter = mvec2(100.0f, 50.0f);
		layer.pivot = mvec2(10.0f, 20.0f);
		layer.scale = mvec2(2.0f, 4.0f);
		const mvec2 screen = layer.getDerivedPoint(mvec2(15.0f, 25.0f));
		// Each axis has its own scale around the layer's pivot: (15 - 10) * 2 + 10 = 20 and (25 -
		// 20) * 4 + 20 = 40. The layer's position and the map's offset are then added, which gives
		// (125, 83).
		EXPECT_EQ(screen, mvec2(20.0f + 100.0f + 5.0f, 40.0f + 50.0f - 7.0f));
		EXPECT_EQ(layer.transformToLocalSpace(screen), mvec2(15.0f, 25.0f));
	}

	TEST_F(MapTest, LayersAnswerAsLayers)
	{
		MapLayer layer;
		layer.dataName = "floor";
		layer.index = 3;
		layer.positionCenter = mvec2(12.0f, 34.0f);
		layer.size = mvec2(100.0f, 50.0f);
		layer.imageName = "floor.png";
		// The z-order of a layer is its index and a layer stays enabled, so this call and the next
		// have no effect on what is read below.
		layer.setZOrder(9);
		layer.setEnabled(false);
		layer.setId("ground");
		EXPECT_EQ(layer.getName(), "ground");
		EXPECT_EQ(layer.getId(), "ground");
		// The position is the centre itself: the size of 100 by 50 does not shift it to a corner.
		// setX accordingly writes the centre and leaves y alone.
		EXPECT_EQ(layer.getX(), 12.0f);
		EXPECT_EQ(layer.getY(), 34.0f);
		EXPECT_EQ(layer.getZOrder(), 3);
		EXPECT_TRUE(layer.isEnabled());
		EXPECT_EQ(layer.getBaseScale(), 1.0f);
		EXPECT_EQ(layer.getImageName(), "floor.png");
		layer.setX(7.0f);
		EXPECT_EQ(layer.positionCenter, mvec2(7.0f, 34.0f));
	}

	TEST_F(MapTest, FindPathBetweenOffGraphPositionsLeavesTheGraphAsItWas)
	{
		ludra::pather::Graph* graph = this->map->graph;
		Node* a = graph->createNode(Position2(0, 0), "a");
		Node* b = graph->createNode(Position2(100, 0), "b");
		Node* c = graph->createNode(Position2(100, 100), "c");
		// The only way from a to c leads through b, so the expected path has to turn the corner at
		// 100,0.
		a->connect(b);
		b->connect(c);
		const darray<dstr> before = graphShape(graph);

		// Neither end lies on a node. The caller owns the path that is returned.
		std::unique_ptr<ludra::pather::Path> path(this->map->findPath(Position2(-10, 2), Position2(110, 95)));

		ASSERT_NE(path, nullptr);
		darray<dstr> walked;
		for (Position2* position : path->positions)
		{
			walked.add(position->toString());
		}
		// The path begins at the node near the start and leaves out the start position itself, but
		// it ends with the exact target after the last node.
		EXPECT_THAT(walked, ElementsAre("0,0", "100,0", "100,100", "110,95"));
		EXPECT_EQ(graphShape(graph), before);

		// From a node to a position off the graph, and from anywhere to itself.
		std::unique_ptr<ludra::pather::Path> toOff(this->map->findPath(Position2(0, 0), Position2(100, 130)));
		ASSERT_NE(toOff, nullptr);
		// Index -1 reads the last entry.
		EXPECT_EQ(toOff->positions[-1]->toString(), "100,130");
		// No path is made when start and target are the same, whether on a node or off the graph.
		// Callers have to be ready for null.
		EXPECT_EQ(this->map->findPath(Position2(3, 3), Position2(3, 3)), nullptr);
		EXPECT_EQ(this->map->findPath(Position2(100, 0), Position2(100, 0)), nullptr);
		EXPECT_EQ(graphShape(graph), before);
	}

	TEST_F(MapTest, TypedLookupRaisesForAnObjectOfAnotherClass)
	{
		this->map->addMapObject(objectWithId("x"));
		auto* door = new game::Interactable();
		door->id = "door";
		this->map->addMapObject(door);
		EXPECT_EQ(this->map->getTypedMapObject<game::Interactable>("door"), door);
		// An unknown id gives null without an exception, so only an object that exists with the
		// wrong class raises.
		EXPECT_EQ(this->map->getTypedMapObject<game::Interactable>("none"), nullptr);
		try
		{
			this->map->getTypedMapObject<game::Interactable>("x");
			// Reached only when the lookup returns normally. Without it, a lookup that failed to
			// throw would pass unnoticed.
			ADD_FAILURE() << "no exception";
		}
		catch (const _InvalidMapObjectTypeCast& e)
		{
			EXPECT_EQ(e.getMessage(), "[GameMap:592] tarvos::game::MapObject 'x' found in map 'm', but dynamic cast failed.");
			EXPECT_EQ(e.getType(), "InvalidMapObjectTypeCast");
		}
	}

	TEST_F(MapTest, LayerObjectsAndResetKeepTheNames)
	{
		auto* floor = new MapLayer();
		floor->dataName = "floor";
		this->map->mapLayers.add(floor);
		MapObject* onFloor = objectWithId("on");
		onFloor->mapLayer = floor;
		this->map->addMapObject(onFloor);
		this->map->addMapObject(objectWithId("off"));
		this->map->defaultScript = "default.lua";
		this->map->scale = 3.0f;
		EXPECT_THAT(idsOf(this->map->findMapLayerMapObjects(floor)), ElementsAre("on"));
		// Null is a valid argument and selects the objects that have no layer.
		EXPECT_THAT(idsOf(this->map->findMapLayerMapObjects(nullptr)), ElementsAre("off"));

		// From here on floor and onFloor must not be followed, as the map has let go of its
		// objects and layers.
		this->map->reset();

		EXPECT_THAT(this->map->mapObjects, IsEmpty());
		EXPECT_THAT(this->map->mapLayers, IsEmpty());
		// The lookup by id has to be emptied along with the list, or it would still lead to
		// objects that are gone.
		EXPECT_EQ(this->map->getMapObject("on"), nullptr);
		EXPECT_EQ(this->map->scale, 1.0f);
		EXPECT_EQ(this->map->name, "m");
		EXPECT_EQ(this->map->defaultScript, "default.lua");
		ASSERT_EQ(releasedCalls().size(), 1);
		// A reset is announced once with a null object, meaning everything on the map, and not
		// once per object.
		EXPECT_EQ(releasedCalls()[0].second, nullptr);
	}

	namespace
	{
		// Adds what is needed to read maps from text or bytes: a definition for the door and a
		// reader that stops short of the repair.
		class MapFileTest : public MapTest
		{
		protected:
			void SetUp() override
			{
				MapTest::SetUp();
				auto* door = new data::Interactable();
				door->name = "door_def";
				this->manager->interactables.add(door);
				// Comes after the new definition is added, so that the index covers it. The
				// kitchen's door refers to "door_def" and would otherwise count as an object
				// without a definition.
				this->manager->indexMapObjects();
			}

			// Returns the map as it was read, without calling _afterLoad, so a test can clear the
			// log or alter links before the repair runs.
			static std::unique_ptr<Map> read(const dstr& bytes, bool xml)
			{
				dorvik::Stream stream(bytes.data(), (int)bytes.size());
				strova::Serializable* loaded = nullptr;
				// EXPECT and not ASSERT, since the fatal checks of GoogleTest return without a
				// value and so need a void function.
				EXPECT_TRUE(xml ? strova::deserializeFromXml(stream, loaded) : strova::deserialize(stream, loaded));
				auto* map = dynamic_cast<Map*>(loaded);
				EXPECT_NE(map, nullptr);
				return std::unique_ptr<Map>(map);
			}
		};
	} // namespace

	TEST_F(MapFileTest, HandWrittenMapLoadsAndIsRepaired)
	{
		std::unique_ptr<Map> kitchen = read(kitchenMap, true);
		// Drops what was logged so far, so the lines checked below come from the repair alone.
		this->clearLog();

		kitchen->_afterLoad();

		EXPECT_THAT(
		    this->tarvosLines("references non-existent data object"),
		    ElementsAre("WARNING: tarvos::game::MapObject 'ghost' references non-existent data object 'missing'! It will be deleted."));
		EXPECT_THAT(idsOf(kitchen->mapObjects), ElementsAre("door", "cook", "pan", "spoon"));
		EXPECT_EQ(kitchen->getMapObject("ghost"), nullptr);
		// The spoon was held by the ghost. It survives with its owner link cleared, while the
		// valid link from pan to cook is kept.
		EXPECT_EQ(kitchen->getMapObject("spoon")->owner, nullptr);
		EXPECT_EQ(kitchen->getMapObject("pan")->owner, kitchen->getMapObject("cook"));
		// The second group held nothing but the ghost and is dropped with it.
		ASSERT_EQ(kitchen->getMapObjectGroups().size(), 1);
		EXPECT_THAT(idsOf(kitchen->getMapObjectGroups()[0]->getMapObjects()), ElementsAre("cook", "pan"));
		EXPECT_EQ(kitchen->getMapObjectGroup(kitchen->getMapObject("pan")), kitchen->getMapObjectGroups()[0]);
		ASSERT_EQ(kitchen->mapLayers.size(), 2);
		// The file says 5 and 9. The repair numbers the layers by their place in the list, giving
		// 0 and 1.
		EXPECT_EQ(kitchen->mapLayers[0]->index, 0);
		EXPECT_EQ(kitchen->mapLayers[1]->index, 1);
		EXPECT_EQ(kitchen->getMapLayer("top"), kitchen->mapLayers[1]);
		EXPECT_EQ(kitchen->getMapObject("cook")->mapLayer, kitchen->mapLayers[1]);
		EXPECT_THAT(idsOf(kitchen->getInteractables()), ElementsAre("door"));
		auto* door = kitchen->getTypedMapObject<game::Interactable>("door");
		ASSERT_NE(door->activationNode, nullptr);
		// The file points to object 9, which is n4, and the loaded door must hold that very node
		// of the graph and not an equal one.
		EXPECT_EQ(door->activationNode, kitchen->graph->getNode("n4"));
		EXPECT_EQ(door->activationScript, "door.lua");
		EXPECT_EQ(door->interpreter->owner, door);
		ASSERT_NE(kitchen->getVariable("count"), nullptr);
		EXPECT_EQ(kitchen->getVariable("count")->valueInt, 3);
		EXPECT_EQ(kitchen->getVariable("names")->valueStringArray, darray<dstr>({"salt", "pepper"}));
		// The one-sided link is kept as written: the node at 0,100 lists 0,0, but 0,0 does not
		// list it in return.
		EXPECT_THAT(graphShape(kitchen->graph), ElementsAre("0,0: 100,0", "100,0: 0,0 100,100", "100,100: 100,0", "0,100: 0,0"));
		ASSERT_EQ(kitchen->getMapMarkers().size(), 1);
		EXPECT_EQ(kitchen->getMapMarkers()[0]->mapLayer, kitchen->mapLayers[0]);
		EXPECT_EQ(kitchen->getMapMarkers()[0]->node, kitchen->graph->getNode("n4"));
	}

	TEST_F(MapFileTest, BinaryRoundTripKeepsEveryMemberAndCloneKeepsSharedReferences)
	{
		std::unique_ptr<Map> kitchen = read(kitchenMap, true);
		kitchen->_afterLoad();
		// Written after the repair, so these bytes describe a map that a further _afterLoad has no
		// reason to change.
		const dstr written = bytesOf(kitchen.get());

		std::unique_ptr<Map> again = read(written, false);
		again->_afterLoad();
		// Reading, repairing and writing again must give the same bytes, which covers members that
		// have no check of their own.
		EXPECT_EQ(bytesOf(again.get()), written);
		EXPECT_THAT(idsOf(again->mapObjects), ElementsAre("door", "cook", "pan", "spoon"));

		std::unique_ptr<Map> copy(dynamic_cast<Map*>(kitchen->clone()));
		ASSERT_NE(copy, nullptr);
		copy->_afterLoad();
		auto* door = copy->getTypedMapObject<game::Interactable>("door");
		EXPECT_EQ(door->activationNode, copy->graph->getNode("n4"));
		// The clone has a graph of its own, and its door must point into that one. A pointer into
		// the original would dangle once the original is deleted.
		EXPECT_NE(door->activationNode, kitchen->graph->getNode("n4"));
		// The marker and the door share one node in the original, and they must still share one in
		// the copy.
		EXPECT_EQ(copy->getMapMarkers()[0]->node, door->activationNode);
		EXPECT_EQ(copy->getMapObject("pan")->owner, copy->getMapObject("cook"));
		EXPECT_EQ(copy->getMapObject("cook")->mapLayer, copy->getMapLayer("top"));
		EXPECT_THAT(idsOf(copy->getMapObjectGroups()[0]->getMapObjects()), ElementsAre("cook", "pan"));
		EXPECT_EQ(bytesOf(copy.get()), written);
	}

	TEST_F(MapFileTest, OwnerCyclesOfAFileAreBrokenAndARepeatedEntryIsRefused)
	{
		const dstr looped = "<Strova version=\"3.0\">" +
		                    object("tarvos::game::Map",
		                           text("name", "Loop") + list("mapObjects", mapObject("tarvos::game::MapObject", "walker", "a", "") + // 2
		                                                                         mapObject("tarvos::game::MapObject", "walker", "b",   // 3
		                                                                                   pointer("owner", reference(2))))) +
		                    "</Strova>";
		std::unique_ptr<Map> loop = read(looped, true);
		// In the file b is owned by a. This line closes the loop by making b the owner of a, and
		// it has to run before _afterLoad, which breaks the loop.
		loop->mapObjects[0]->owner = loop->mapObjects[1];

		loop->_afterLoad();

		EXPECT_THAT(idsOf(loop->mapObjects), ElementsAre("a", "b"));
		EXPECT_EQ(this->tarvosLines("is its own owner").size(), 1);
		// One link is enough to break the loop: a, first in the list, loses its owner, and b keeps
		// a. That is why there is one warning and not two.
		EXPECT_EQ(loop->mapObjects[0]->owner, nullptr);
		EXPECT_EQ(loop->mapObjects[1]->owner, loop->mapObjects[0]);
		EXPECT_TRUE(loop->mapObjects[1]->isAwake());

		// The map owns its objects: one named twice in its list would be deleted twice.
		const dstr repeated = "<Strova version=\"3.0\">" +
		                      object("tarvos::game::Map", text("name", "Twice") + list("mapObjects", mapObject("tarvos::game::MapObject",
		                                                                                                      "walker", "a", "") +
		                                                                                            reference(2))) +
		                      "</Strova>";
		dorvik::Stream stream(repeated.data(), (int)repeated.size());
		strova::Serializable* refused = nullptr;
		try
		{
			strova::deserializeFromXml(stream, refused);
			ADD_FAILURE() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			// Looks for part of the message, so any text before or after it is left open.
			EXPECT_NE(std::string(e.getMessage()).find("Object 2 of class 'tarvos::game::MapObject' is owned twice: 'mapObjects' cannot "
			                                           "own it too"),
			          std::string::npos)
			    << e.getMessage();
		}
		// A refused file leaves the result null, so the caller has nothing to delete.
		EXPECT_EQ(refused, nullptr);
	}
} // namespace tarvos::test
