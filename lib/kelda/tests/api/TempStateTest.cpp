/*
 * Checks how Lua reaches the temporary state: which properties take which values, and what the
 * queue methods store from their arguments. The fixture registers the Lua classes by hand, points
 * the global game and temporary states at its own objects and publishes a map item and an item as
 * arguments. The tests then call the methods from Lua and read the queued records in C++. Those
 * records only point at the objects, so the fixture must clear its globals and delete what it owns
 * itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/MapItem.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "ludra/TempState.h"
#include "support/KeldaLua.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Viewable.h"
#include "tarvos/tarvos.h"
#include "vantor/TempState.h"

// The Lua class "kelda.TempState": its properties, its queue methods and their argument checks.
namespace kelda::test
{
	namespace
	{
		class LuaTempStateTest : public KeldaLuaTest
		{
		protected:
			std::unique_ptr<GameState> state;
			std::unique_ptr<TempState> temp;
			// Handed to the map in SetUp and not deleted here, unlike the bread, which no
			// container takes and TearDown deletes.
			game::MapItem* crate = nullptr;
			game::Item* bread = nullptr;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				// The other TempState classes come before kelda's own, whose lookups fall back on
				// them: the first test still reads temp.all_objects_selectable.
				ludra::TempState::_registerLuaMethods();
				vantor::TempState::_registerLuaMethods();
				tarvos::TempState::_registerLuaMethods();
				TempState::_registerLuaMethods();
				tarvos::game::Viewable::_registerLuaMethods();
				game::Item::_registerLuaMethods();
				// Map objects only need to be told apart from items here.
				for (const char* name :
				     {"tarvos.game.MapObject", "tarvos.game.Interactable", "kelda.game.MapItemBase", "kelda.game.MapItem"})
				{
					// An empty class is enough for an argument check, which asks for the kind of
					// object and not for its members. Each declaration is closed by its own
					// endTable().
					bindra::declareClass(name, bindra::_classBaseName(), "");
					bindra::endTable();
				}
				this->state = std::make_unique<GameState>();
				this->state->map = new game::Map();
				this->state->map->setOwner(this->state.get());
				// The starting score matters for the queue test: an animation worth 7 must record
				// 30 - 7 = 23 as the previous score.
				this->state->score = 30;
				tarvos::gameState = this->state.get();
				this->temp = std::make_unique<TempState>();
				tarvos::tempState = this->temp.get();
				this->crate = new game::MapItem();
				this->crate->_setDataObject(this->data.findMapItem("bread_crate"));
				this->crate->id = "crate";
				this->state->map->addMapObject(this->crate);
				this->bread = new game::Item();
				this->bread->setDataObject(this->data.findItem("bread"));
				publish("temp", this->temp.get());
				publish("crate", this->crate);
				publish("bread", this->bread);
			}

			void TearDown() override
			{
				// Item records in the temporary state may still point at the bread, but they do
				// not own it, so this is its only delete.
				delete this->bread;
				// The globals are cleared before their objects are destroyed, so that nothing
				// finds a dead state through them.
				tarvos::tempState = nullptr;
				tarvos::gameState = nullptr;
				this->temp.reset();
				this->state.reset();
				KeldaLuaTest::TearDown();
			}
		};

		TEST_F(LuaTempStateTest, PropertiesTakeOnlyTheirKindOfValue)
		{
			this->expectCases({
			    {"temp.skip_level_start_script", "false"},
			    {"do temp.skip_level_start_script = true return temp.skip_level_start_script end", "true"},
			    {"do temp.next_map_playlist_name = 12 return temp.next_map_playlist_name end", "12"},
			    {"do temp.items_only_selectable = true return temp.items_only_selectable end", "true"},
			    {"do temp.upgradables_only_selectable = true return temp.upgradables_only_selectable end", "true"},
			    {"temp.shop_only", "false"},
			});
			// The results of these two writes are ignored on purpose; the members below tell
			// whether anything changed. shop_only can be read but not set, and 0 is not taken as a
			// bool, so the earlier true stays.
			this->value("do temp.shop_only = true return 0 end");
			this->value("do temp.items_only_selectable = 0 return 0 end");
			EXPECT_FALSE(this->temp->shopOnly);
			EXPECT_TRUE(this->temp->itemsOnlySelectable);
			// The number 12 was accepted for a text property and stored as its text.
			EXPECT_EQ(this->temp->nextMapPlaylistName, "12");
			// The framework's properties still answer.
			EXPECT_EQ(this->value("temp.all_objects_selectable"), "false");
		}

		TEST_F(LuaTempStateTest, QueueMethodsBuildTheirRecords)
		{
			// The first argument of addItemAnimation() is either an item or a name, followed by an
			// optional source and target. A number counts as a name, and nil skips the source when
			// only a target is wanted.
			this->expectCases({
			    {"temp:hasScoreAnimations()", "false"},
			    {"do temp:addScoreAnimation(crate, 7.9) return temp:hasScoreAnimations() end", "true"},
			    {"do temp:addItemAnimation('bread') return temp:hasItemAnimations() end", "true"},
			    {"do temp:addItemAnimation(bread, crate) return 0 end", "0"},
			    {"do temp:addItemAnimation(7, nil, crate) return 0 end", "0"},
			});
			ASSERT_EQ(this->temp->scoreAnimations.size(), 1);
			EXPECT_EQ(this->temp->scoreAnimations[0].value, 7);
			EXPECT_EQ(this->temp->scoreAnimations[0].name, "");
			// 7.9 is cut to 7, and the state's score of 30 is taken to include it already: 30 - 7
			// = 23.
			EXPECT_EQ(this->temp->scoreAnimations[0].previousScore, 23);
			ASSERT_EQ(this->temp->itemAnimations.size(), 3);
			const TempState::ItemAnimation& named = this->temp->itemAnimations[0];
			// A record made from a name has no item pointer, so a reader has to look at itemName
			// in that case.
			EXPECT_TRUE(named.item == nullptr && named.source == nullptr && named.target == nullptr);
			EXPECT_EQ(named.itemName, "bread");
			EXPECT_EQ(this->temp->itemAnimations[1].item, this->bread);
			EXPECT_EQ(this->temp->itemAnimations[1].source, this->crate);
			EXPECT_EQ(this->temp->itemAnimations[1].target, nullptr);
			EXPECT_EQ(this->temp->itemAnimations[2].itemName, "7");
			EXPECT_EQ(this->temp->itemAnimations[2].target, this->crate);
			this->expectCases({
			    {"do temp:clearScoreAnimations() temp:clearItemAnimations() return temp:hasItemAnimations() end", "false"},
			});
			EXPECT_TRUE(this->temp->scoreAnimations.empty());
		}

		TEST_F(LuaTempStateTest, ObjectsOfTheWrongKindRaiseTheArgumentError)
		{
			// Bread is no map object, and crate is neither an item nor a name. The number in the
			// message tells which argument was wrong; the last row fails because the value is
			// missing.
			this->expectCases({
			    {"temp:addScoreAnimation(bread, 3)", "error: passed argument 1"},
			    {"temp:addItemAnimation(crate)", "error: passed argument 1"},
			    {"temp:addItemAnimation('bread', bread)", "error: passed argument 2"},
			    {"temp:addScoreAnimation(crate)", "error: "},
			});
			// The arguments are checked before anything is queued, so a failed call leaves no
			// half-filled record.
			EXPECT_TRUE(this->temp->scoreAnimations.empty());
			EXPECT_TRUE(this->temp->itemAnimations.empty());
		}
	} // namespace
} // namespace kelda::test
