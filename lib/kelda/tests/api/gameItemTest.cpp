/*
 * Checks what scripts can see and change on an inventory item. The fixture prepares items in C++
 * and publishes their addresses as Lua globals, so the tests run short Lua snippets against the
 * same objects they can inspect directly. One test compares what reading gives with expected text;
 * the other writes from Lua and then looks at the C++ members to see what arrived.
 */
#include <gtest/gtest.h>

#include "kelda/data/Item.h"
#include "kelda/game/Item.h"
#include "support/KeldaLua.h"
#include "support/ObservableStandIn.h"

namespace kelda::test
{
	namespace
	{
		class LuaInventoryItemTest : public KeldaLuaTest
		{
		protected:
			game::Item sandwich;
			game::Item bread;
			game::Item orphan;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				declareObservableStandIn();
				game::Item::_registerLuaMethods();
				sandwich.setDataObject(data.findItem("sandwich"));
				// The steps add up to 0.5 + 0.25 = 0.75. These values are exact in binary, so the
				// tests can compare the time without a tolerance.
				sandwich.update(0.5f);
				sandwich.update(0.25f);
				bread.setDataObject(data.findItem("bread"));
				// As read from a save whose definition is gone.
				orphan.dataName = "unicorn";
				orphan._resolveDataObject();
				publish("sandwich", &sandwich);
				publish("bread", &bread);
				publish("orphan", &orphan);
			}
		};
	} // namespace

	TEST_F(LuaInventoryItemTest, PropertiesThenTheViewables)
	{
		// Two reads of categories compare unequal because each read builds a new table, so scripts
		// cannot compare these lists by identity.
		expectCases({
		    {"table.concat(sandwich.categories, ',')", "snack"},
		    {"table.concat(bread.categories, ',')", "bakery,staple"},
		    {"table.concat(sandwich.recipe, ',')", "bread,cheese"},
		    {"table.concat(sandwich.expanded_recipe, ',')", "bread,cheese"},
		    {"table.concat(sandwich.complete_combo_sequence, ',')", "bread,cheese"},
		    {"sandwich.time", "0.75"},
		    {"#bread.recipe .. ',' .. #bread.expanded_recipe", "0,0"},
		    {"sandwich.categories ~= sandwich.categories", "true"},
		    // Any other key as on a plain Viewable.
		    {"sandwich.data_name", "sandwich"},
		    {"sandwich.image_name", ""},
		    {"sandwich.visible", "true"},
		    {"sandwich.flavour", "error: Cannot find property: "},
		    // A vanished definition answers empty.
		    {"#orphan.categories + #orphan.recipe + #orphan.expanded_recipe + #orphan.complete_combo_sequence", "0"},
		    {"orphan.data_name", "unicorn"},
		});
	}

	TEST_F(LuaInventoryItemTest, WritesGoToTheViewable)
	{
		expectCases({
		    {"do sandwich.time = 5 end", "error: Cannot find property: "},
		    {"do sandwich.image_name = 'plate.png'; return sandwich.image_name end", "plate.png"},
		    {"do sandwich.visible = false; return sandwich.visible end", "false"},
		    {"do sandwich.recipe = {} end", "error: Cannot find property: "},
		});
		// The refused write of 5 must leave the time as the set-up made it.
		EXPECT_EQ(sandwich.time, 0.75);
		EXPECT_EQ(sandwich.imageName, "plate.png");
		EXPECT_FALSE(sandwich.visible);
	}
} // namespace kelda::test
