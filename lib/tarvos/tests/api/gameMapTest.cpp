/*
 * Tests the map and its layers as scripts see them: properties, variables, object creation and
 * removal, node lookup and point transforms. The fixture names the map, gives it one layer and
 * registers the factories that creation by class name depends on; TearDown takes those factories
 * out again. Most tests run a table of Lua calls in order and then look at the native map, while
 * the removal test steps through the hover state and the delayed destruction by hand.
 */
#include <gtest/gtest.h>

#include "ludra/pather/Graph.h"
#include "support/HoverFixture.h"
#include "support/MapLua.h"
#include "tarvos/Variable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"

// The Lua classes "tarvos.game.Map" and "tarvos.game.MapLayer" on the running map.
namespace tarvos::test
{
	namespace
	{
		class LuaMapTest : public MapLuaTest
		{
		protected:
			game::MapLayer* floor = nullptr;

			void SetUp() override
			{
				MapLuaTest::SetUp();
				map->name = "kitchen";
				this->floor = new game::MapLayer();
				this->floor->dataName = "floor";
				// List and name index are filled together, as the layer must be known to the map
				// in both.
				map->mapLayers.add(this->floor);
				map->mapLayersByName["floor"] = this->floor;
				publish("floor", this->floor);
				registerMapObjectFactory("MapObject", &game::MapObject::_createFromData);
				registerMapObjectFactory("Interactable", &game::Interactable::_createFromData);
			}

			void TearDown() override
			{
				// Undoes the registrations from SetUp before the inherited teardown runs.
				unregisterMapObjectFactory("MapObject");
				unregisterMapObjectFactory("Interactable");
				MapLuaTest::TearDown();
			}
		};
	} // namespace

	TEST_F(LuaMapTest, PropertiesReadTheMapAndWriteOnlyPivotAndScale)
	{
		// Each read of size builds a new value, so changing it leaves the map alone and two reads
		// are never the same Lua object. Writing pivot_x replaces one coordinate: 100,50 becomes
		// 12.5,50. The pivot takes an mvec2 and refuses both a number and a ludra.Position2,
		// although the latter has x and y as well.
		expectCases({
		    {"map.name", "kitchen"},
		    {"tostring(map)", "<tarvos.game.Map 'kitchen'>"},
		    {"map.size", "<ludra.Position2 '1820,1024'>"},
		    {"do local s = map.size; s.x = 1; return map.size end", "<ludra.Position2 '1820,1024'>"},
		    {"rawequal(map.size, map.size)", "false"},
		    {"do map.pivot = mvec2(100, 50); return map.pivot end", "100.000000,50.000000"},
		    {"do map.pivot_x = '12.5'; return map.pivot_x end", "12.5"},
		    {"map.pivot_y", "50"},
		    {"do map.scale = 2; return map.scale end", "2"},
		    {"do map.scale = 'abc' end", "error: Cannot find property: tarvos.game.Map.scale"},
		    {"do map.pivot = 5 end", "error: Cannot find property: tarvos.game.Map.pivot"},
		    {"do map.pivot = ludra.Position2(1, 2) end", "error: Cannot find property: tarvos.game.Map.pivot"},
		    {"do map.name = 'x' end", "error: Cannot find property: tarvos.game.Map.name"},
		    {"map.nothing", "error: Cannot find property: tarvos.game.Map.nothing"},
		    {"map.default_script", ""},
		    {"#map.map_layers", "1"},
		    {"map.map_layers[1]", "<tarvos.game.MapLayer 'floor'>"},
		    {"#map.map_objects", "0"},
		    {"#map.variables", "0"},
		    {"type(map.getMapObject)", "function"},
		    {"do map.getMapObject = 1; return type(map.getMapObject) end", "function"},
		});
		EXPECT_EQ(map->pivot, mvec2(12.5f, 50.0f));
		EXPECT_EQ(map->scale, 2.0f);
		EXPECT_EQ(map->name, "kitchen");
	}

	TEST_F(LuaMapTest, VariablesAreCreatedOnceAndDestroyed)
	{
		// A name is unique whatever the type: asking for 'score' again with type 201 gives nil,
		// and the variable remains an Int.
		expectCases({
		    {"map:createVariable('score', 101)", "<Variable (Int) score = '0'>"},
		    {"map:createVariable('score', 201)", "nil"},
		    {"map:getVariable('score')", "<Variable (Int) score = '0'>"},
		    {"#map.variables", "1"},
		    {"map:createVariable('odd', 5)", "error: 5"},
		    {"map:destroyVariable('score')", "true"},
		    {"map:destroyVariable('score')", "false"},
		    {"map:getVariable('score')", "nil"},
		});
		EXPECT_EQ(map->variables.size(), 0);
	}

	TEST_F(LuaMapTest, CreateMapObjectLogsEachRefusalAndCreatesNothing)
	{
		addObject("cook", "cook", ludra::Position2(10, 10));
		// The definition 'door' exists, so with the factory gone the missing factory is the one
		// reason left for that refusal.
		unregisterMapObjectFactory("Interactable");
		clearLog();
		expectCases({
		    {"map:createMapObject('MapObject', 'nothing', 'crate', floor)", "nil"},
		    {"map:createMapObject('MapObject', 'crate', 'cook', floor)", "nil"},
		    {"map:createMapObject('MapObject', 'crate', 'crate', cook)", "nil"},
		    {"map:createMapObject('Interactable', 'door', 'door', floor)", "nil"},
		    {"map:createMapObject('MapObject', 'crate', 'crate', 5)", "error: passed argument 4"},
		});
		// Five calls leave four lines. Passing cook as the layer is an object of another class and
		// counts as a NULL layer, which is logged; passing 5 is no object, so it raises the
		// argument error and logs nothing.
		EXPECT_EQ(tarvosLines("Cannot create"), (darray<dstr>{"Cannot create MapObject 'MapObject', cannot find: nothing",
		                                                      "Cannot create MapObject 'MapObject' with ID 'cook', it already exists!",
		                                                      "Cannot create MapObject 'MapObject', MapLayer is NULL!",
		                                                      "Cannot create MapObject 'Interactable', no factory registered!"}));
		// The one object is the cook added at the start, so no refused call left anything on the
		// map.
		EXPECT_EQ(map->mapObjects.size(), 1);
		// Restores the registration, so that TearDown finds both factories in place.
		registerMapObjectFactory("Interactable", &game::Interactable::_createFromData);
	}

	TEST_F(LuaMapTest, CreateMapObjectAddsTheBoundObjectOnTheLayer)
	{
		// The later rows look up the object made by the first, which shows that creation also
		// entered it under its ID, among the interactables and on the layer.
		expectCases({
		    {"map:createMapObject('Interactable', 'door', 'front_door', floor)", "<tarvos.game.Interactable 'front_door'>"},
		    {"map:getMapObject('front_door').data_name", "door"},
		    {"map:getMapObject('front_door').map_layer", "<tarvos.game.MapLayer 'floor'>"},
		    {"#map.interactables", "1"},
		    {"#map:findMapLayerMapObjects(floor)", "1"},
		    {"map:findMapLayerMapObjects(map)", "error: expected tarvos.game.MapLayer"},
		});
		auto* door = dynamic_cast<game::Interactable*>(map->getMapObject("front_door"));
		ASSERT_NE(door, nullptr);
		EXPECT_EQ(door->interactableData, manager->findInteractable("door"));
		EXPECT_EQ(door->mapLayer, floor);
	}

	TEST_F(LuaMapTest, QueueDestroyMapObjectForgetsThePointersHidesTheObjectAndKeepsItUntilTheDisplayPhase)
	{
		struct Case
		{
			const char* what;
			const char* hovered;
			const char* pushed;
			const char* selected;
			// What is left hovered, pushed, selected.
			const char* left;
		};
		// The cook is the object removed in every round. If it is hovered, all three pointers go;
		// if it is only pushed or selected, those two go together and the hovered crate stays.
		const Case cases[] = {
		    {"hovered clears all three", "cook", "crate", "crate", "--,--,--"},
		    {"selected clears pushed and selected", "crate", "crate", "cook", "crate,--,--"},
		    {"pushed clears pushed and selected", "crate", "cook", "crate", "crate,--,--"},
		    {"untouched elsewhere", "crate", "crate", "crate", "crate,crate,crate"},
		};
		HoverState temp;
		// Points at a local variable, so it is reset to null before the test ends.
		tempState = &temp;
		auto name = [](game::MapObject* mapObject) { return mapObject != nullptr ? mapObject->id : dstr("--"); };
		for (const Case& c : cases)
		{
			game::MapObject* cook = addObject("cook", "cook", ludra::Position2(10, 10));
			game::MapObject* crate = addObject("crate", "crate", ludra::Position2(40, 10));
			// Defined inside the loop because each round creates both objects anew.
			auto pick = [&](const char* id) { return dstr(id) == "cook" ? cook : crate; };
			temp.hovered = pick(c.hovered);
			temp.pushed = pick(c.pushed);
			temp.selected = pick(c.selected);
			ASSERT_EQ(run("map:queueDestroyMapObject(cook)"), "") << c.what;
			EXPECT_EQ(name(temp.hovered) + "," + name(temp.pushed) + "," + name(temp.selected), c.left) << c.what;
			// Queueing marks and hides the object but doesn't delete it: it can still be found by
			// ID, and this pointer remains valid until destroyQueuedMapObjects() runs.
			EXPECT_TRUE(cook->destructionQueued) << c.what;
			EXPECT_FALSE(cook->visible) << c.what;
			EXPECT_TRUE(crate->visible) << c.what;
			EXPECT_EQ(value("map:getMapObject('cook')"), "<tarvos.game.MapObject 'cook'>") << c.what;
			// Cleared before the objects go, as the crate may still be referenced and is deleted
			// below.
			temp.hovered = temp.pushed = temp.selected = nullptr;
			map->destroyQueuedMapObjects();
			EXPECT_EQ(map->getMapObject("cook"), nullptr) << c.what;
			// The crate was never queued, so it is taken off the map and then deleted by hand.
			// Both IDs are then free for the next round.
			map->removeMapObject(crate);
			delete crate;
		}
		tempState = nullptr;
		expectCases({
		    {"map:queueDestroyMapObject(floor)", "error: expected tarvos.game.MapObject"},
		    {"map:queueDestroyMapObject(nil)", "error: "},
		});
	}

	TEST_F(LuaMapTest, FindNodePositionByName)
	{
		map->graph->createNode(ludra::Position2(30, 40), "door");
		expectCases({
		    {"map:findNodePosition('door')", "<ludra.Position2 '30,40'>"},
		    {"map:findNodePosition('window')", "nil"},
		});
	}

	TEST_F(LuaMapTest, PointsTransformAsTheNativeMapAndLayerDo)
	{
		// Pivot, scale and layer position are all moved away from neutral values, so a transform
		// that ignored one of them could not pass as a plain copy of the point.
		map->pivot = mvec2(100.0f, 50.0f);
		map->scale = 2.0f;
		floor->positionCenter = mvec2(10.0f, 20.0f);
		floor->scale = mvec2(0.5f, 0.5f);
		floor->pivot = mvec2(4.0f, 4.0f);
		const mvec2 point(30.0f, 60.0f);
		// Six decimals, matching how an mvec2 prints in Lua, for example 30.000000,60.000000.
		auto text = [](const mvec2& vector) { return dorvik::format("%f,%f", vector.x, vector.y); };
		// The expected texts come from the native calls, so these rows prove agreement with them
		// and not the formula itself. The round trip adds an independent check: transforming 30,60
		// and then going back to local space must give 30,60 again.
		expectCases({
		    {"map:getDerivedPoint(mvec2(30, 60))", text(map->getDerivedPoint(point))},
		    {"map:transformToLocalSpace(mvec2(30, 60))", text(map->transformToLocalSpace(point))},
		    {"floor:getDerivedPoint(mvec2(30, 60))", text(floor->getDerivedPoint(point))},
		    {"floor:transformToLocalSpace(mvec2(30, 60))", text(floor->transformToLocalSpace(point))},
		    {"do local p = map:getDerivedPoint(mvec2(30, 60)); local q = map:transformToLocalSpace(p); return q end",
		     "30.000000,60.000000"},
		    {"map:getDerivedPoint(ludra.Position2(30, 60))", "error: expected mvec2"},
		    {"floor:transformToLocalSpace(vessa.Color('ff0000'))", "error: expected mvec2"},
		    {"floor.data_name", "floor"},
		});
	}
} // namespace tarvos::test
