/*
 * Checks how Lua reads and writes an upgradable: level values are converted and clamped, and other
 * keys are passed on to the superclass. The fixture publishes two C++ objects to Lua as oven and
 * plant, and expectCases runs Lua snippets against them and compares the text of the result or
 * error.
 */
#include <gtest/gtest.h>

#include "kelda/game/Upgradable.h"
#include "support/FakeLevelMap.h"
#include "support/KeldaLua.h"
#include "support/ObservableStandIn.h"

namespace kelda::test
{
	namespace
	{
		class LuaUpgradableTest : public KeldaLuaTest
		{
		protected:
			FakeLevelMap map;
			game::Upgradable oven;
			game::Upgradable plant;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				declareObservableStandIn();
				declareInteractableStandIn();
				game::Upgradable::_registerLuaMethods();
				oven._setMap(&map);
				plant._setMap(&map);
				oven.id = "oven_1";
				oven.setDataObject(data.findUpgradable("oven"));
				// Called for the oven and not for the plant, whose level reads -1 both before and
				// after a write.
				oven._updateReferences();
				plant.id = "plant_1";
				plant.setDataObject(data.findUpgradable("plant"));
				publish("oven", &oven);
				publish("plant", &plant);
			}
		};
	} // namespace

	TEST_F(LuaUpgradableTest, LevelReadAndWritten)
	{
		// Rows share the published objects, so their order matters: ' 2 ' stores 2, the two
		// refused writes leave it alone, and the plain read after them still gets 2.
		expectCases({
		    {"oven.level", "0"},
		    // Truncated toward zero, then clamped to the records.
		    {"do oven.level = 1.9; return oven.level end", "1"},
		    {"do oven.level = '2'; return oven.level end", "2"},
		    {"do oven.level = 7; return oven.level end", "2"},
		    {"do oven.level = -0.5; return oven.level end", "0"},
		    {"do oven.level = -3; return oven.level end", "0"},
		    {"do oven.level = ' 2 '; return oven.level end", "2"},
		    // Anything else is the superclass's to refuse.
		    {"do oven.level = 'two' end", "error: Cannot find property: "},
		    {"do oven.level = true end", "error: Cannot find property: "},
		    {"oven.level", "2"},
		    {"plant.level", "-1"},
		    {"do plant.level = 1; return plant.level end", "-1"},
		});
	}

	TEST_F(LuaUpgradableTest, OtherKeysGoToTheSuperclass)
	{
		expectCases({
		    {"oven.id", "oven_1"},
		    {"oven.data_name", "oven"},
		    {"oven.visible", "true"},
		    {"oven.levels", "error: Cannot find property: "},
		    {"do oven.visible = false; return oven.visible end", "false"},
		    {"do oven.price = 3 end", "error: Cannot find property: "},
		});
		// The Lua write has to reach the C++ object, not a value kept on the Lua side.
		EXPECT_FALSE(oven.visible);
	}
} // namespace kelda::test
