/*
 * Drives map items from Lua on a small level and checks how property writes are limited and what
 * the methods return. The fixture registers the classes, builds a game state with a map, then adds
 * objects that are reachable by the same id from the map and from Lua. C++ code can therefore
 * prepare a value that a snippet reads a moment later. Cases in one table share these objects and
 * run in order, so an earlier write or call decides what a later case expects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "kelda/GameState.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "support/KeldaLua.h"
#include "tarvos/game/Viewable.h"
#include "tarvos/tarvos.h"

// The Lua classes of the map items: their properties with the write rules, methods and class fields.
namespace kelda::test
{
	namespace
	{
		class LuaMapItemTest : public KeldaLuaTest
		{
		protected:
			std::unique_ptr<GameState> state;
			game::Map* map = nullptr;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				tarvos::game::Viewable::_registerLuaMethods();
				game::Item::_registerLuaMethods();
				// These two names are declared by hand as classes without members, ahead of the
				// map item classes registered below. The test needs no more of them than that they
				// exist.
				for (const char* name : {"tarvos.game.MapObject", "tarvos.game.Interactable"})
				{
					bindra::declareClass(name, bindra::_classBaseName(), "");
					bindra::endTable();
				}
				game::MapItemBase::_registerLuaMethods();
				game::MapItem::_registerLuaMethods();
				game::MapItemProcessor::_registerLuaMethods();
				game::MapItemGenerator::_registerLuaMethods();
				this->state = std::make_unique<GameState>();
				this->map = new game::Map();
				this->state->map = this->map;
				this->map->setOwner(this->state.get());
				// The global holds a plain pointer into the fixture's state, so it is valid only
				// until TearDown resets that state.
				tarvos::gameState = this->state.get();
				this->add<game::MapItem>("crate", this->data.findMapItem("bread_crate"));
				this->add<game::MapItem>("shelf", this->data.findMapItem("cheese_shelf"));
				this->add<game::MapItem>("stove", this->data.findMapItem("stove"));
				this->add<game::MapItemProcessor>("pot", this->data.findMapItemProcessor("pot"));
				this->add<game::MapItemGenerator>("counter", this->data.findMapItemGenerator("deli_counter"));
				this->state->finalItems = {this->data.findItem("bread")};
			}

			void TearDown() override
			{
				// Cleared before the state is destroyed, so the global does not point at a dead
				// object in between or in the next test.
				tarvos::gameState = nullptr;
				this->state.reset();
				KeldaLuaTest::TearDown();
			}

			// Creates an object of class T, gives it its definition and id, and only then hands it
			// to the map. The id doubles as the name of the Lua global, so it must be a valid Lua
			// identifier and differ from the other ids.
			template <class T, class D> T* add(const char* id, D* definition)
			{
				auto* mapItem = new T();
				mapItem->_setDataObject(definition);
				mapItem->id = id;
				this->map->addMapObject(mapItem);
				publish(id, mapItem);
				return mapItem;
			}
		};

		TEST_F(LuaMapItemTest, PropertiesAndTheirWriteRules)
		{
			// Makes the effect of the time budget visible: writing 1 to display_delay_time reads
			// back as 1 + 0.25 = 1.25, while current_cooldown_time on the same crate reads back
			// the plain 3.
			this->map->getTypedMapObject<game::MapItem>("crate")->timeBudget = 0.25f;
			// Written stock is held between 0 and max_stock_count: on the shelf with its maximum
			// of 3, 7.9 becomes 3 and -2 becomes 0, and on the crate with a maximum of 0, 4
			// becomes 0. The animation flag takes a boolean but not the number 1, and the case
			// after the refused write shows that false was kept.
			this->expectCases({
			    {"crate.item_name", "bread"},
			    {"crate.max_stock_count", "0"},
			    {"shelf.max_stock_count", "3"},
			    {"do shelf.stock_count = 7.9 return shelf.stock_count end", "3"},
			    {"do shelf.stock_count = -2 return shelf.stock_count end", "0"},
			    {"do crate.stock_count = 4 return crate.stock_count end", "0"},
			    {"crate.work_time", "0.5"},
			    {"stove.work_time", "1.5"},
			    {"crate.used_item_names[1]", "bread"},
			    {"do stove.current_process_time = 2 return stove.current_process_time end", "2"},
			    {"do crate.display_delay_time = 1 return crate.display_delay_time end", "1.25"},
			    {"do crate.current_cooldown_time = 3 return crate.current_cooldown_time end", "3"},
			    {"do crate.display_item_animation = false return crate.display_item_animation end", "false"},
			    {"crate.display_item_animation = 1", "error: "},
			    {"crate.display_item_animation", "false"},
			    {"pot.processable_item_names[1]", "tomato"},
			    {"pot.item", "nil"},
			    {"pot.item_display_offset.x", "3"},
			    {"pot.processed_item_display_offset.y", "-20"},
			    {"do pot.current_overprocess_time = 9 return pot.current_overprocess_time end", "9"},
			    {"counter.used_item_names[2]", "tomato"},
			});
		}

		TEST_F(LuaMapItemTest, MethodsAndClassFields)
		{
			// One of three places is taken, which leaves room for counter:collectItem() to raise
			// the shelf's stock to 2.
			this->map->getTypedMapObject<game::MapItem>("shelf")->stockCount = 1;
			// The order matters here: crate:execute() fails until prepareExecute() has run, and
			// the stove's second startProcessing() is refused because the first is still in
			// progress.
			this->expectCases({
			    {"kelda.game.MapItemBase.ExecuteResult.Ok", "0"},
			    {"kelda.game.MapItemBase.ExecuteResult.StockFull", "5"},
			    {"crate:checkExecute() == kelda.game.MapItemBase.ExecuteResult.Ok", "true"},
			    {"crate:execute()", "false"},
			    {"do crate:prepareExecute() return crate:execute() end", "true"},
			    {"stove:startProcessing()", "true"},
			    {"stove:startProcessing()", "false"},
			    {"stove:isProcessing()", "true"},
			    {"stove:isProcessed()", "false"},
			    {"stove:canProcess()", "false"},
			    {"counter:isContinuous()", "false"},
			    {"do counter:collectItem() return shelf.stock_count end", "2"},
			    {"kelda.game.MapItemProcessor.start_display_delay_time", "0.5"},
			    {"kelda.game.MapItemProcessor.combine_display_delay_time", "0.5"},
			    {"kelda.game.MapItemGenerator.start_display_delay_time", "0.5"},
			});
			// All the calls above together leave one item in the state, so the refused
			// crate:execute() must not add another.
			EXPECT_EQ(this->state->items.size(), 1);
		}
	} // namespace
} // namespace kelda::test
