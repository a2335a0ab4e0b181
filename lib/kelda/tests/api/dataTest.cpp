/*
 * Reads the fixture's definitions of items, item sets, customers, checkouts and map items from
 * Lua. SetUp publishes them as globals, so a row can name a definition directly, and the tests are
 * tables of expressions with the expected text or error. They cover three things: values found
 * through superclasses, lists and tables that are copied on each read, and members that scripts
 * must not see. An expected error stops before the property's name, so it fixes only how the
 * message begins.
 */
#include <gtest/gtest.h>

#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "support/KeldaLua.h"

namespace kelda::test
{
	namespace
	{
		// The fixture definitions published as globals under their names.
		class LuaDefinitionsTest : public KeldaLuaTest
		{
		protected:
			// A customer and a generator without data, used to show that unset lists reach Lua as
			// empty tables and not as nil.
			data::Customer blank;
			data::MapItemGenerator emptyGenerator;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				for (data::Item* item : data.items)
				{
					// The name becomes a Lua global, so a new item in the fixture data needs a
					// name that is a valid Lua identifier before a row can use it, and one that no
					// other definition here takes.
					publish(item->name.c_str(), item);
				}
				for (data::ItemSet* itemSet : data.itemSets)
				{
					publish(itemSet->name.c_str(), itemSet);
				}
				// These globals are shorter than some of the data names: shelf stands for
				// cheese_shelf and deli for deli_counter.
				publish("stove", data.findMapItem("stove"));
				publish("shelf", data.findMapItem("cheese_shelf"));
				publish("deli", data.findMapItemGenerator("deli_counter"));
				publish("pot", data.findMapItemProcessor("pot"));
				publish("regular", data.findCustomer("regular"));
				publish("till", data.findCheckout("till"));
				publish("oven", data.findUpgradable("oven"));
				publish("blank", &blank);
				publish("empty_generator", &emptyGenerator);
			}
		};
	} // namespace

	TEST_F(LuaDefinitionsTest, ItemsAndItemSets)
	{
		// The expanded recipe of club keeps repeats: bread and cheese appear twice because each
		// use counts. Upgrade boosts depend on the set: sandwiches answers with its groups, while
		// soups, which has none, answers with its interchangeables. The two tomatoes of mixed show
		// that duplicates stay there too.
		expectCases({
		    {"table.concat(bread.categories, ',')", "bakery,staple"},
		    {"table.concat(sandwich.recipe, ',')", "bread,cheese"},
		    {"#tomato.recipe", "0"},
		    {"table.concat(club.expanded_recipe, ',')", "bread,cheese,bread,cheese,tomato_soup"},
		    {"table.concat(tomato_soup.complete_combo_sequence, ',')", "tomato"},
		    {"table.concat(mystery_pie.complete_combo_sequence, ',')", "bread,unicorn"},
		    // Arrays are new on each read.
		    {"sandwich.recipe ~= sandwich.recipe", "true"},
		    {"do local r = sandwich.recipe; r[1] = 'x'; return sandwich.recipe[1] end", "bread"},
		    // Through the superclasses.
		    {"sandwich.name", "sandwich"},
		    {"sandwich.image_name", "sandwich.png"},
		    {"sandwich.base_scale", "0.75"},
		    {"sandwich.flavour", "error: Cannot find property: "},
		    {"sandwich.expandedRecipe", "error: Cannot find property: "},
		    {"do sandwich.recipe = {} end", "error: Cannot find property: "},
		    {"table.concat(soups.interchangeables, ',')", "bread,cheese,tomato_soup"},
		    {"#soups.groups", "0"},
		    {"table.concat(soups.upgrade_boosts, ',')", "bread,cheese,tomato_soup"},
		    {"table.concat(sandwiches.groups, ',')", "basic,deluxe"},
		    {"table.concat(sandwiches.upgrade_boosts, ',')", "basic,deluxe"},
		    {"table.concat(mixed.upgrade_boosts, ',')", "tomato,tomato"},
		    {"#empty.upgrade_boosts", "0"},
		    {"soups.name", "soups"},
		    {"soups.image_name", "error: Cannot find property: "},
		});
	}

	TEST_F(LuaDefinitionsTest, CustomersAndCheckouts)
	{
		// Poses are keyed by mood number, and Lua keeps 2 and '2' apart, so the text key finds
		// nil. The keys add up to 6, which is 2 + 4, so no further pose slipped in. next() tests
		// the blank table for emptiness, because the length operator says little about a table
		// with gaps.
		expectCases({
		    {"regular.think_time", "3"},
		    {"table.concat(regular.wait_times, ',')", "10,8,6,4,2.5"},
		    {"regular.consume_time", "8"},
		    {"regular.serve_time", "0.5"},
		    {"regular.checkout_score", "15"},
		    {"table.concat(regular.order_category_blacklist, ',')", "soup"},
		    // Number keys, a new table each read.
		    {"do local t = regular.mood_poses; return t[2] .. ',' .. t[4] .. ',' .. tostring(t['2']) end", "sulk,smile,nil"},
		    {"do local n = 0; for k, v in pairs(regular.mood_poses) do n = n + k end; return n end", "6"},
		    {"regular.mood_poses ~= regular.mood_poses", "true"},
		    {"regular.mood_expressions[1]", "tears"},
		    {"next(blank.mood_poses) == nil", "true"},
		    {"#blank.wait_times", "0"},
		    // Not visible to scripts.
		    {"regular.order_state_displays", "error: Cannot find property: "},
		    {"regular.image_base_name", "guest_"},
		    {"regular.activation_sound_name", "error: Cannot find property: "},
		    {"till.serve_time", "1.25"},
		    {"till.image_name", "till.png"},
		    {"till.think_time", "error: Cannot find property: "},
		});
	}

	TEST_F(LuaDefinitionsTest, MapItemsAndUpgradables)
	{
		// Each kind answers only for its own properties: stove has a single item_name, while deli
		// has a list of item_names and refuses the singular. The offset is copied on each read, so
		// setting v.x to 99 changes the copy and the pot still answers 3.
		expectCases({
		    {"stove.work_time", "1.5"},
		    {"stove.cooldown_time", "2"},
		    {"stove.cooldown_image_name", "stove_cool.png"},
		    {"stove.execute_sound_name", "clank"},
		    {"stove.processed_sound_name", "ding"},
		    {"stove.overprocessed_sound_name", "smoke"},
		    {"stove.item_name", "fried_egg"},
		    {"stove.max_stock_count", "0"},
		    {"shelf.max_stock_count", "3"},
		    {"shelf.empty_stock_image_name", "shelf_empty.png"},
		    {"stove.process_time", "4"},
		    {"stove.overprocess_time", "6"},
		    {"table.concat(stove.processing_image_names, ',')", "stove_1.png,stove_2.png"},
		    {"table.concat(stove.overprocessed_image_names, ',')", "stove_burnt.png"},
		    {"stove.start_process_sound_name", "error: Cannot find property: "},
		    {"stove.size.x .. ',' .. stove.size.y", "80,60"},
		    // A generator's work time through "kelda.data.MapItemBase".
		    {"deli.work_time", "0.75"},
		    {"table.concat(deli.item_names, ',')", "cheese,tomato"},
		    {"#empty_generator.item_names", "0"},
		    {"deli.item_name", "error: Cannot find property: "},
		    {"pot.processing_image_name", "pot_busy.png"},
		    {"pot.item_display_offset.x .. ',' .. pot.item_display_offset.y", "3,-12"},
		    {"pot.processed_item_display_offset.y", "-20"},
		    {"do local v = pot.item_display_offset; v.x = 99; return pot.item_display_offset.x end", "3"},
		    {"pot.processed_image_name", "error: Cannot find property: "},
		    {"pot.definitions", "error: Cannot find property: "},
		    {"pot.work_time", "0.5"},
		    // No property of its own: the interactable's answer.
		    {"oven.name", "oven"},
		    {"oven.image_name", "oven.png"},
		    {"oven.levels", "error: Cannot find property: "},
		    {"tostring(oven)", "<kelda.data.Upgradable 'oven'>"},
		});
	}
} // namespace kelda::test
