/*
 * Exercises map objects through their Lua class and compares the outcome with the native object.
 * The fixture puts one object, cook, on a running map; tests add further objects or a layer when
 * they need a second party. Rows of a case table run in order on the same objects, so many of them
 * build on what earlier rows wrote, and the native checks after a table see the state left by its
 * last successful writes.
 */
#include <gtest/gtest.h>

#include "ludra/pather/Path.h"
#include "support/MapLua.h"
#include "tarvos/Variable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"

// The Lua class "tarvos.game.MapObject" on objects of a running map.
namespace tarvos::test
{
	namespace
	{
		class LuaMapObjectTest : public MapLuaTest
		{
		protected:
			game::MapObject* cook = nullptr;

			void SetUp() override
			{
				MapLuaTest::SetUp();
				this->cook = this->addObject("cook", "cook", ludra::Position2(100, 200));
			}
		};
	} // namespace

	// The map position is the middle of the object's bottom edge. With position 100,200 and size
	// 50,80 the top left is 100 - 25 = 75 and 200 - 80 = 120, and the centre is 100 and 200 - 40 =
	// 160.
	TEST_F(LuaMapObjectTest, PropertiesReadAndWriteTheObject)
	{
		// Progress is clamped to 0..1, so 2 reads back as 1 and -1 as 0. Whole-number properties
		// drop the fraction towards zero: -3.9 becomes -3 and 7.9 becomes 7. Numeric text is
		// accepted for numbers and numbers for text, but 1 isn't accepted as a boolean. A
		// direction that isn't a number gives the property error, while a number that is no
		// direction gives an error naming it. Writing map_position also moves position_center.
		expectCases({
		    {"cook.map_position", "<ludra.Position2 '100,200'>"},
		    {"cook.map_size", "<ludra.Position2 '50,80'>"},
		    {"cook.map_position_top_left", "<ludra.Position2 '75,120'>"},
		    {"cook.map_position_center", "<ludra.Position2 '100,160'>"},
		    {"cook.direction", "2"},
		    {"cook.offset_z", "0"},
		    {"cook.current_pose", "calm"},
		    {"cook.owner", "nil"},
		    {"cook.map_layer", "nil"},
		    {"cook.interpreter.running", "false"},
		    {"do cook.progress = 2; return cook.progress end", "1"},
		    {"do cook.progress = -1; return cook.progress end", "0"},
		    {"do cook.progress = 0.25; return cook.progress end", "0.25"},
		    {"do cook.map_position_x = -3.9; return cook.map_position_x end", "-3"},
		    {"cook.map_position_y", "200"},
		    {"do cook.map_position = ludra.Position2(7, 8); return cook.position_center end", "7.000000,8.000000"},
		    {"do local p = cook.map_position; p.x = 99; return cook.map_position_x end", "7"},
		    {"do cook.direction = '8'; return cook.direction end", "8"},
		    {"do cook.direction = 'x' end", "error: Cannot find property: "},
		    {"do cook.direction = 42 end", "error: 42"},
		    {"do cook.force_direction = 5.7; return cook.force_direction end", "5"},
		    {"do cook.pose = 12; return cook.pose end", "12"},
		    {"do cook.pose = true end", "error: Cannot find property: "},
		    {"do cook.use_border = true; return cook.use_border end", "true"},
		    {"do cook.use_border = 1 end", "error: Cannot find property: "},
		    {"do cook.border_color = vessa.Color('ff8000'); return cook.border_color end", "<vessa.Color 'FF8000FF'>"},
		    {"do cook.border_color = mvec2(1, 2) end", "error: Cannot find property: "},
		    {"do cook.offset_z = 7.9; return cook.offset_z end", "7"},
		    {"do cook.move_speed = '1.5'; return cook.move_speed end", "1.5"},
		    {"do cook.owner = cook end", "error: Cannot find property: "},
		    {"do cook.nothing = 1 end", "error: Cannot find property: "},
		    {"cook.nothing", "error: Cannot find property: "},
		    // The superclasses answer their own keys.
		    {"cook.data_name", "cook"},
		    {"cook.visible", "true"},
		});
		EXPECT_EQ(cook->progress, 0.25f);
		EXPECT_EQ(cook->mapPosition, ludra::Position2(7, 8));
		EXPECT_EQ(cook->pose, "12");
		EXPECT_EQ(cook->forceDirection, ludra::Direction::Neutral);
		// The refused writes of 'x' and 42 came after '8' and must have left it in place.
		EXPECT_EQ(cook->direction, ludra::Direction::Up);
		// A colour text without alpha digits is opaque: ff8000 gives 255, 128, 0 with alpha 255.
		EXPECT_EQ(cook->getBorderColor(), vessa::Color(255, 128, 0, 255));
		EXPECT_EQ(cook->offsetZ, 7);
	}

	TEST_F(LuaMapObjectTest, MapLayerTakesOnlyALayer)
	{
		auto* layer = new game::MapLayer();
		layer->dataName = "floor";
		map->mapLayers.add(layer);
		// The layer is entered in both the map's list and its index by name, so it can be found
		// either way.
		map->mapLayersByName["floor"] = layer;
		publish("floor", layer);
		game::MapObject* crate = addObject("crate", "crate", ludra::Position2(0, 0));
		// An object that isn't a layer raises no error but clears the property, while nil is
		// refused outright. The null layer checked afterwards therefore comes from the second row.
		expectCases({
		    {"do cook.map_layer = floor; return cook.map_layer end", "<tarvos.game.MapLayer 'floor'>"},
		    {"do cook.map_layer = crate; return cook.map_layer end", "nil"},
		    {"do cook.map_layer = nil end", "error: Cannot find property: "},
		});
		EXPECT_EQ(cook->mapLayer, nullptr);
		EXPECT_EQ(crate->mapLayer, nullptr);
	}

	TEST_F(LuaMapObjectTest, AwakeReadsTheTopOwnerAndWritesTheOwnFlag)
	{
		game::MapObject* tray = addObject("tray", "crate", ludra::Position2(0, 0));
		// Set natively, because the Lua key owner can be read but not written.
		tray->owner = cook;
		// Reading and writing use different objects here: the write clears the tray's own flag,
		// yet the read reports its owner, cook, who is still awake. Once cook's flag is cleared,
		// the tray reads false too.
		EXPECT_EQ(value("do tray.awake = false; return tray.awake end"), "true");
		EXPECT_FALSE(tray->awake);
		cook->awake = false;
		EXPECT_EQ(value("tray.awake"), "false");
		EXPECT_EQ(value("tray.owner"), "<tarvos.game.MapObject 'cook'>");
	}

	TEST_F(LuaMapObjectTest, PathPositionsAreNilUntilTheObjectWalks)
	{
		EXPECT_EQ(value("cook.path_positions"), "nil");
		ASSERT_EQ(value("cook:movePath({ludra.Position2(110, 200), ludra.Position2(110, 230)})"), "true");
		// The path keeps the order of the table passed in, and Lua counts from 1, so index 1 is
		// the next position to reach.
		expectCases({
		    {"#cook.path_positions", "2"},
		    {"cook.path_positions[1]", "<ludra.Position2 '110,200'>"},
		    {"cook.path_positions[2]", "<ludra.Position2 '110,230'>"},
		});
	}

	TEST_F(LuaMapObjectTest, AMethodNameReadsAsTheMethodAndAWriteToItDoesNothing)
	{
		// Writing to a method name raises no error, unlike writing to an unknown key. The rawget
		// row shows that the value wasn't stored in the object's table either, where it would hide
		// the method.
		expectCases({
		    {"type(cook.move)", "function"},
		    {"do cook.move = 1; return type(cook.move) end", "function"},
		    {"rawget(cook, 'move')", "nil"},
		});
	}

	TEST_F(LuaMapObjectTest, MovementMethodsReportMovingAndJumping)
	{
		// The result of a move tells whether the object is moving after the call, not whether the
		// call added anything: movePath({}) is false at rest and true during a walk. Moving to the
		// position it already has is false as well. A jump of height 0 returns false and doesn't
		// stop the walk. The path is cleared before jumpFor, so the remaining distance 0,30
		// belongs to that jump alone.
		expectCases({
		    {"cook:isMoving()", "false"},
		    {"cook:moveTo(100, 200)", "false"},
		    {"cook:movePath({})", "false"},
		    {"cook:move(6, 100)", "true"},
		    {"cook:isMoving()", "true"},
		    {"cook:movePath({})", "true"},
		    {"cook:jump(6, 100, 40)", "true"},
		    {"cook:isJumping()", "true"},
		    // A plain move during the jump ends the arc.
		    {"cook:move(4, 50)", "true"},
		    {"cook:isJumping()", "false"},
		    {"cook:jump(6, 100, 0)", "false"},
		    {"cook:isMoving()", "true"},
		    {"do cook:clearPath(); return cook:jumpFor(0, 30, 12, 8) end", "true"},
		    {"cook:calcRemainingPathDistance()", "<ludra.Position2 '0,30'>"},
		    {"do cook:clearPath(); return cook:isMoving() end", "false"},
		    {"cook:jumpTo(100, 150, 20)", "true"},
		    {"cook.path_positions[#cook.path_positions]", "<ludra.Position2 '100,150'>"},
		    {"cook:jumpToPosition(ludra.Position2(130, 200), 5, 4)", "true"},
		});
		EXPECT_EQ(cook->jumpMaxHeight, 5);
		// The last jump heads for x 130 from x 100, to the right, but its third argument 4 sets
		// the direction, so Left is expected.
		EXPECT_EQ(cook->pathDirection, ludra::Direction::Left);
	}

	TEST_F(LuaMapObjectTest, ArgumentsOfAnotherClassRaiseTheArgumentError)
	{
		// One wrong element spoils the whole table, even after a valid one. For directions, text
		// is rejected as an argument, while 42 passes as a number and is then refused by value.
		expectCases({
		    {"cook:moveToPosition(mvec2(1, 2))", "error: expected ludra.Position2"},
		    {"cook:jumpToPosition(vessa.Color('ff0000'), 10)", "error: expected ludra.Position2"},
		    {"cook:turnToward(ludra.Position2(1, 2))", "error: expected tarvos.game.MapObject"},
		    {"cook:turnToward(map)", "error: passed argument 1"},
		    {"cook:movePath({ludra.Position2(1, 2), mvec2(3, 4)})", "error: expected a table of ludra.Position2"},
		    {"cook:movePath({5})", "error: expected a table of ludra.Position2"},
		    {"cook:move('left', 3)", "error: passed argument 1"},
		    {"cook:move(6)", "error: "},
		    {"cook:move(42, 3)", "error: 42"},
		});
		// The failed calls, including the one whose first position was valid, must not leave a
		// partial path behind.
		EXPECT_EQ(cook->path, nullptr);
	}

	TEST_F(LuaMapObjectTest, TurnTowardFacesTheOtherObject)
	{
		// The crate has the same x and a larger y, which is further down on the map, so cook turns
		// to 2 (down) and the crate to 8 (up).
		addObject("crate", "crate", ludra::Position2(100, 300));
		EXPECT_EQ(value("do cook:turnToward(crate); return cook.direction end"), "2");
		EXPECT_EQ(value("do crate:turnToward(cook); return crate.direction end"), "8");
	}

	TEST_F(LuaMapObjectTest, VariablesAreCreatedOnceAndDestroyed)
	{
		// Creating a name that exists gives nil instead of the existing variable, so a script has
		// to call getVariable for that. An unknown type number raises an error and, as the final
		// size check shows, creates nothing.
		expectCases({
		    {"cook:createVariable('count', 101)", "<Variable (Int) count = '0'>"},
		    {"cook:createVariable('count', 101)", "nil"},
		    {"cook:getVariable('count')", "<Variable (Int) count = '0'>"},
		    {"cook:createVariable('odd', 7)", "error: 7"},
		    {"cook:destroyVariable('count')", "true"},
		    {"cook:destroyVariable('count')", "false"},
		    {"cook:getVariable('count')", "nil"},
		});
		EXPECT_EQ(cook->variables.size(), 0);
	}

	TEST_F(LuaMapObjectTest, AnimateWithAnUnknownFunctionLogsAndGivesNothing)
	{
		clearLog();
		// select('#') counts the returned values: 0 means nothing was returned, where a returned
		// nil would count as 1.
		EXPECT_EQ(value("select('#', cook:animateOffsetZ(0, 10, 2, 42))"), "0");
		EXPECT_EQ(countLogged("Cannot use animation_function '42', it does not exist!", "tarvos"), 1);
		EXPECT_EQ(cook->animators.size(), 0);
	}

	TEST_F(LuaMapObjectTest, AnimateWithThreeArgumentsRunsOneLinearPeriodInOneOverSpeedSeconds)
	{
		ASSERT_EQ(value("cook:animateOffsetZ(0, 10, 2) ~= nil"), "true");
		// Must be an ASSERT, since the next check indexes the first animator.
		ASSERT_EQ(cook->animators.size(), 1);
		EXPECT_EQ(cook->animators[0]->getAnimationFunction(), vessaui::Animator::AnimationFunction::Linear);
		// At speed 2 one period lasts 1 / 2 = 0.5 seconds. After 0.4 the animator is still there;
		// after 0.4 + 0.2 = 0.6 it has finished and is removed.
		cook->updateAnimators(0.4f);
		EXPECT_EQ(cook->animators.size(), 1);
		cook->updateAnimators(0.2f);
		EXPECT_EQ(cook->animators.size(), 0);
		// The stop methods remove only their own kind.
		ASSERT_EQ(run("cook:animatePositionCenterX(0, 1, 1, 0, 0, -1) cook:animateOffsetZ(0, 1, 1, 0, 0, -1)"), "");
		// Stopping one kind while both are present must leave one animator; a stop that cleared
		// everything would leave none.
		ASSERT_EQ(run("cook:animateStopOffsetZ()"), "");
		ASSERT_EQ(cook->animators.size(), 1);
		ASSERT_EQ(run("cook:animateStopPositionCenterX()"), "");
		EXPECT_EQ(cook->animators.size(), 0);
	}

	TEST_F(LuaMapObjectTest, ChangeDataObjectRebindsWithinTheObjectsOwnKind)
	{
		game::Interactable* door = addInteractable("door", "door", ludra::Position2(0, 0));
		clearLog();
		// A definition is looked up among those of the object's own kind, so cook can't take an
		// interactable's and door can't take a map object's. A refused change keeps the previous
		// binding: after two failures door still has the hatch size 50,50.
		expectCases({
		    {"cook:changeDataObject('crate')", "true"},
		    {"cook.map_size", "<ludra.Position2 '31,21'>"},
		    // An interactable definition is not a map object's.
		    {"cook:changeDataObject('door')", "false"},
		    {"door:changeDataObject('hatch')", "true"},
		    {"door.data_name", "hatch"},
		    {"door:changeDataObject('crate')", "false"},
		    {"door:changeDataObject('nothing')", "false"},
		    {"door.map_size", "<ludra.Position2 '50,50'>"},
		});
		EXPECT_EQ(cook->dataName, "crate");
		EXPECT_EQ(cook->mapObjectData, manager->findMapObject("crate"));
		EXPECT_EQ(door->dataName, "hatch");
		EXPECT_EQ(door->interactableData, manager->findInteractable("hatch"));
		// The pointers typed for the superclasses must follow the change too, or inherited code
		// would go on reading the old definition.
		EXPECT_EQ(door->mapObjectData, door->interactableData);
		EXPECT_EQ(door->data, door->interactableData);
		EXPECT_EQ(countLogged("Changing object 'cook' data-name from 'cook' to 'crate'...", "tarvos"), 1);
		EXPECT_EQ(countLogged("Changing object 'door' data-name from 'door' to 'hatch'...", "tarvos"), 1);
	}

	TEST_F(LuaMapObjectTest, FrameAnimationMethodsAnswerWithoutAnimations)
	{
		// Starting an animation that doesn't exist returns no value at all and raises no error,
		// and the row after it confirms that nothing began to run.
		expectCases({
		    {"cook:isAnyFrameAnimationRunning()", "false"},
		    {"cook:isAnyActiveParticleAnimationRunning()", "false"},
		    {"cook:isFrameAnimationRunning('wave')", "false"},
		    {"select('#', cook:startFrameAnimation('wave'))", "0"},
		    {"cook:isAnyFrameAnimationRunning()", "false"},
		    {"cook:isHovered()", "false"},
		    {"cook:getCurrentSpeed(6)", "230"},
		});
	}

	TEST_F(LuaMapObjectTest, AReceiverOfAnotherClassIsRefused)
	{
		// Called with a dot, the functions take any first argument as the receiver. A map is no
		// map object and cook is no interactable, so both calls must fail before using it.
		expectCases({
		    {"tarvos.game.MapObject.isMoving(map)", "error: Method self-object is NULL!"},
		    {"tarvos.game.Interactable.activate(cook)", "error: Method self-object is NULL!"},
		});
	}
} // namespace tarvos::test
