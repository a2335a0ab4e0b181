/*
 * Drives an interactable on a running map from Lua and checks the native object behind it. The
 * fixture replaces the map's graph with one that holds two nodes on the same position, then adds a
 * door whose activation locks, activation position and script the tests change. The last tests
 * leave Lua aside and check natively that a definition is accepted by its class and that the
 * factories build the right kind of object from it.
 */
#include <gtest/gtest.h>

#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "support/MapLua.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/Interactable.h"

// The Lua class "tarvos.game.Interactable" and the interactables' typed definition lookup.
namespace tarvos::test
{
	namespace
	{
		// A read graph may hold two nodes on one position; creating nodes never makes one.
		class OpenGraph : public ludra::pather::Graph
		{
		public:
			using Graph::_addNode;
		};

		class LuaInteractableTest : public MapLuaTest
		{
		protected:
			game::Interactable* door = nullptr;
			ludra::pather::Graph::Node* first = nullptr;
			ludra::pather::Graph::Node* second = nullptr;

			void SetUp() override
			{
				MapLuaTest::SetUp();
				// Built by hand because the tests need duplicate positions, which createNode
				// refuses to produce; OpenGraph makes _addNode callable for that.
				auto* graph = new OpenGraph();
				// A node on another position goes in ahead of the pair, so a lookup that merely
				// took the graph's first node would fail the test.
				graph->createNode(ludra::Position2(0, 0), "corner");
				this->first = new ludra::pather::Graph::Node(ludra::Position2(40, 90), "front");
				this->second = new ludra::pather::Graph::Node(ludra::Position2(40, 90), "twin");
				graph->_addNode(this->first);
				graph->_addNode(this->second);
				// The map's old graph is freed before its pointer is overwritten, otherwise it
				// would leak.
				delete map->graph;
				map->graph = graph;
				// The door stands at 40,60, away from the nodes at 40,90, so its own position and
				// an activation node's position can be told apart.
				this->door = this->addInteractable("door", "door", ludra::Position2(40, 60));
			}
		};
	} // namespace

	TEST_F(LuaInteractableTest, ActivationLocksHaveNoLowerBound)
	{
		// Calls made before an error still count. The first row releases to -1 and then fails on
		// the unreadable key; the second captures back to 0, where the door can activate. Two more
		// releases give -2, and three captures then give 1, so negative counts are carried along
		// and not cut off at 0.
		expectCases({
		    {"do door:releaseActivationLock(); return door.activation_locks end", "error: Cannot find property: "},
		    {"do door:captureActivationLock(); return door:canActivate() end", "true"},
		});
		EXPECT_EQ(door->activationLocks, 0);
		ASSERT_EQ(run("door:releaseActivationLock() door:releaseActivationLock()"), "");
		EXPECT_EQ(door->activationLocks, -2);
		ASSERT_EQ(run("door:captureActivationLock() door:captureActivationLock() door:captureActivationLock()"), "");
		EXPECT_EQ(door->activationLocks, 1);
		ASSERT_EQ(run("door:releaseAllActivationLocks()"), "");
		EXPECT_EQ(door->activationLocks, 0);
	}

	TEST_F(LuaInteractableTest, ActivationPositionTakesTheFirstNodeOnThePosition)
	{
		// Without an activation node the property falls back to the door's own position. The match
		// must be exact: 41,90 is refused, and the refusal keeps the node chosen earlier.
		expectCases({
		    {"door.activation_map_position", "<ludra.Position2 '40,60'>"},
		    {"door:trySetActivationMapPosition(map, ludra.Position2(40, 90))", "true"},
		    {"door.activation_map_position", "<ludra.Position2 '40,90'>"},
		    {"door:trySetActivationMapPosition(map, ludra.Position2(41, 90))", "false"},
		    {"door.activation_map_position", "<ludra.Position2 '40,90'>"},
		});
		// Both nodes print the same position in Lua, so the pointer has to show which of them was
		// taken.
		EXPECT_EQ(door->activationNode, first);
		ASSERT_EQ(run("door:removeActivationMapPosition()"), "");
		EXPECT_EQ(door->activationNode, nullptr);
		EXPECT_EQ(value("door.activation_map_position"), "<ludra.Position2 '40,60'>");
	}

	TEST_F(LuaInteractableTest, ActivationPositionOnlyOnTheRunningMap)
	{
		game::Map other;
		other.name = "Other";
		// The other map gets a node on the requested position, so the refusal can't be put down to
		// a missing node.
		other.graph->createNode(ludra::Position2(40, 90), "front");
		publish("other", &other);
		clearLog();
		EXPECT_EQ(value("door:trySetActivationMapPosition(other, ludra.Position2(40, 90))"), "false");
		EXPECT_EQ(door->activationNode, nullptr);
		EXPECT_EQ(countLogged("it is not the running map!", "tarvos"), 1);
		// Arguments of the wrong class or number raise an error, while a well-formed call that
		// can't be met returns false.
		expectCases({
		    {"door:trySetActivationMapPosition(door, ludra.Position2(40, 90))", "error: expected tarvos.game.Map"},
		    {"door:trySetActivationMapPosition(map, mvec2(40, 90))", "error: expected ludra.Position2"},
		    {"door:trySetActivationMapPosition(map)", "error: "},
		});
		EXPECT_EQ(door->activationNode, nullptr);
	}

	TEST_F(LuaInteractableTest, ActivationScriptTakesTextAndNumbers)
	{
		// A number is stored as its text, so 12 ends up as the native string "12"; a table is
		// refused.
		expectCases({
		    {"do door.activation_script = 12; return door.activation_script end", "12"},
		    {"do door.activation_script = {} end", "error: Cannot find property: "},
		    // The map object's keys answer through the superclass.
		    {"door.map_position", "<ludra.Position2 '40,60'>"},
		    {"door.data_name", "door"},
		    {"type(door.move)", "function"},
		});
		EXPECT_EQ(door->activationScript, "12");
	}

	TEST_F(LuaInteractableTest, ActivateWithoutScriptIsRefusedAndTakesNoLock)
	{
		EXPECT_EQ(value("door:activate()"), "false");
		EXPECT_EQ(door->activationLocks, 0);
		addObject("crate", "crate", ludra::Position2(0, 0));
		// A plain map object lacks the method, and the error names vantor.IObservable, where the
		// search up the class chain ended. Taking the function from the class table gets past that
		// search, but the receiver is still checked.
		expectCases({
		    {"crate:activate()", "error: Cannot find property: vantor.IObservable.activate"},
		    {"tarvos.game.Interactable.activate(crate)", "error: Method self-object is NULL!"},
		});
	}

	TEST_F(LuaInteractableTest, FindDataObjectRefusesADefinitionOfAnotherClass)
	{
		clearLog();
		EXPECT_EQ(door->_findDataObject("fake"), nullptr);
		EXPECT_EQ(countLogged("Found Interactable 'fake', but type cast is wrong!", "tarvos"), 1);
		EXPECT_EQ(door->_findDataObject("hatch"), manager->findInteractable("hatch"));
		// A name with no definition also gives null but adds no cast message, so the count stays
		// at 1.
		EXPECT_EQ(door->_findDataObject("nothing"), nullptr);
		EXPECT_EQ(countLogged("type cast is wrong", "tarvos"), 1);
	}

	TEST_F(LuaInteractableTest, FactoryBindsTheDefinitionAndAppliesItsDefaults)
	{
		data::Interactable* hatch = manager->findInteractable("hatch");
		// The definition is changed before the factory runs. Shadow and awake are set against
		// their usual defaults of false and true, so the object can't match by accident.
		hatch->direction = ludra::Direction::Left;
		hatch->useShadow = true;
		hatch->awake = false;
		std::unique_ptr<game::MapObject> created(game::Interactable::_createFromData(hatch));
		auto* interactable = dynamic_cast<game::Interactable*>(created.get());
		ASSERT_NE(interactable, nullptr);
		EXPECT_EQ(interactable->dataName, "hatch");
		// The same definition is held in four pointers, and a factory that missed one would leave
		// that pointer out of step with the others.
		EXPECT_EQ(interactable->data, hatch);
		EXPECT_EQ(interactable->viewableData, hatch);
		EXPECT_EQ(interactable->mapObjectData, hatch);
		EXPECT_EQ(interactable->interactableData, hatch);
		EXPECT_EQ(interactable->direction, ludra::Direction::Left);
		EXPECT_TRUE(interactable->useShadow);
		EXPECT_FALSE(interactable->awake);
		std::unique_ptr<game::MapObject> plain(game::MapObject::_createFromData(manager->findMapObject("cook")));
		EXPECT_EQ(dynamic_cast<game::Interactable*>(plain.get()), nullptr);
		EXPECT_EQ(plain->dataName, "cook");
		EXPECT_EQ(plain->direction, ludra::Direction::Down);
	}
} // namespace tarvos::test
