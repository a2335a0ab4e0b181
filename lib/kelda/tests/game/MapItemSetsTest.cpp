/*
 * Checks how the map rebinds stations to other definitions when an item set moves to another step.
 * In a set of interchangeables the stations hold different variants and trade them; in a set of
 * groups an item is replaced by the one at the same position of the chosen group. A refused
 * request logs an error and must leave the bindings and recorded levels as they were, which the
 * tests prove by comparing snapshots from bindings(). The load and save functions are static and
 * carry the choices through text values in the profile.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/data/ItemSet.h"
#include "kelda/game/Upgradable.h"
#include "support/Kitchen.h"

// The level map's item-set steps: the interchangeable swap, index lists, group steps, and the profile
// entries that remember them (outside input: every stored value is checked).
namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::HasSubstr;
		using ::testing::IsEmpty;

		class ItemSetStateTest : public KitchenTest
		{
		protected:
			data::ItemSet* pots = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->addMapItemData("pot_a", "soup_a");
				this->addMapItemData("pot_b", "soup_b");
				this->addMapItemData("pot_c", "soup_c");
				// Hands out soup_a too, but is none of the set's variants.
				this->addMapItemData("pot_a_old", "soup_a");
				this->pots = new data::ItemSet();
				this->pots->name = "pots";
				// The order fixes the indices used throughout: 0 is soup_a, 1 is soup_b, 2 is
				// soup_c. A step is named after the item it stands for, which is how a station is
				// matched to it.
				for (const char* name : {"soup_a", "soup_b", "soup_c"})
				{
					auto* step = new data::ItemSet::Interchangeable();
					step->name = name;
					this->pots->interchangeables.add(step);
				}
				this->data.itemSets.add(this->pots);
			}

			// Gives one "id=dataName/itemName" text per station in map order; generators are no
			// MapItems and do not appear. The item name is read through the definition, so a
			// station whose dataName changed without being bound again would show up.
			darray<dstr> bindings() const
			{
				darray<dstr> names;
				for (game::MapItem* mapItem : this->map->getMapItems())
				{
					names.add(mapItem->id + "=" + mapItem->dataName + "/" + mapItem->getItemName());
				}
				return names;
			}

			data::ItemSet* set(const char* name) { return this->data.findItemSet(name); }
		};

		TEST_F(ItemSetStateTest, TheChosenVariantSwapsWithTheItemThatHeldIt)
		{
			this->addMapItem("first", "pot_a");
			this->addMapItem("second", "pot_b");

			// First asks for index 1, which second holds, so second receives first's old index 0
			// and the indices go from 0, 1 to 1, 0.
			this->map->setItemSetInterchangeableIndex(this->pots, 1, this->map->getMapObject("first"));

			// Rebinding reaches the definition: the item name follows the new dataName.
			EXPECT_THAT(this->bindings(), ElementsAre("first=pot_b/soup_b", "second=pot_a/soup_a"));
			EXPECT_EQ(this->map->getCurrentItemSetLevel(this->pots), 1);
			EXPECT_THAT(this->map->findItemSetInterchangeableIndices(this->pots), ElementsAre(1, 0));
			EXPECT_THAT(this->keldaLines(), IsEmpty());
		}

		TEST_F(ItemSetStateTest, FurtherClashesTakeTheNextFreeVariants)
		{
			this->addMapItem("first", "pot_a");
			this->addMapItem("second", "pot_b");
			// Second and third both hold soup_b. First takes index 1, second gets the freed 0, and
			// third finds both in use and moves on to 2.
			this->addMapItem("third", "pot_b");

			this->map->setItemSetInterchangeableIndex(this->pots, 1, this->map->getMapObject("first"));

			EXPECT_THAT(this->bindings(), ElementsAre("first=pot_b/soup_b", "second=pot_a/soup_a", "third=pot_c/soup_c"));
		}

		TEST_F(ItemSetStateTest, ChoosingTheHeldVariantChangesNothingButTheLevel)
		{
			this->addMapItem("first", "pot_a");
			this->addMapItem("second", "pot_b");

			this->map->setItemSetInterchangeableIndex(this->pots, 0, this->map->getMapObject("first"));

			EXPECT_THAT(this->bindings(), ElementsAre("first=pot_a/soup_a", "second=pot_b/soup_b"));
			// Even with nothing to swap, the chosen index is recorded as the set's level.
			EXPECT_EQ(this->map->currentItemSetLevels.at("pots"), 0);
		}

		TEST_F(ItemSetStateTest, RefusedSwapsAreLoggedAndChangeNothing)
		{
			struct Case
			{
				int index;
				const char* object;
				const char* message;
			};
			// Three variants allow the indices 0 to 2, so 3 is the first one too many. The crate
			// fails because bread is no step of the set, and the counter because a generator is
			// not a MapItem.
			const Case cases[] = {
			    {3, "first", "Cannot set interchangeable index to 3, there are only 3 interchangeables in ItemSet 'pots'!"},
			    {-1, "first", "Cannot set interchangeable index to -1 in ItemSet 'pots', indices start at 0!"},
			    {1, "crate", "Cannot set interchangeable index, MapItem 'crate' does not belong to ItemSet 'pots'!"},
			    {1, "counter", "Cannot set interchangeable index, MapObject 'counter' is not a MapItem!"},
			    // An item holding a variant outside the set cannot give it back: refused, not thrown.
			    {1, "old", "Cannot set interchangeable index, 'pot_a_old' of MapObject 'old' is held twice in ItemSet 'pots'!"},
			};
			this->addMapItem("first", "pot_a");
			this->addMapItem("second", "pot_b");
			this->addMapItem("old", "pot_a_old");
			this->addMapItem("crate", "bread_crate");
			this->addGenerator("counter", "deli_counter");
			// One snapshot serves all cases, since a refused call must leave nothing behind for
			// the next one.
			const darray<dstr> before = this->bindings();
			for (const Case& each : cases)
			{
				// The log grows from case to case, so the check counts from here and demands
				// exactly one new line.
				const size_t logged = this->keldaLines().size();
				EXPECT_NO_THROW(this->map->setItemSetInterchangeableIndex(this->pots, each.index, this->map->getMapObject(each.object)));
				ASSERT_EQ(this->keldaLines().size(), logged + 1) << each.message;
				EXPECT_EQ(this->keldaLines().back(), dstr("ERROR: ") + each.message);
				EXPECT_EQ(this->bindings(), before) << each.message;
				// The key itself must be absent; a recorded 0 would mean that index 0 had been
				// chosen.
				EXPECT_FALSE(this->map->currentItemSetLevels.hasKey("pots")) << each.message;
			}
		}

		TEST_F(ItemSetStateTest, IndexListsAreAppliedInObjectOrderOrPaddedWhenTheyDoNotFit)
		{
			this->addMapItem("first", "pot_a");
			this->addMapItem("second", "pot_b");

			// Entry n of the list belongs to the nth station of the set: first gets index 2,
			// soup_c, and second gets index 0, soup_a.
			this->map->setItemSetInterchangeableIndices(this->pots, {2, 0});
			EXPECT_THAT(this->bindings(), ElementsAre("first=pot_c/soup_c", "second=pot_a/soup_a"));

			this->addMapItem("third", "pot_a");
			// Two indices do not fit three stations, so the missing 0 is filled in and the
			// stations end up with 0, 1, 2. First therefore gets soup_a and not the listed 1.
			this->map->setItemSetInterchangeableIndices(this->pots, {1, 2});
			EXPECT_THAT(this->bindings(), ElementsAre("first=pot_a/soup_a", "second=pot_b/soup_b", "third=pot_c/soup_c"));
			// The list leaves the recorded level alone and logs nothing.
			EXPECT_FALSE(this->map->currentItemSetLevels.hasKey("pots"));
			EXPECT_THAT(this->keldaLines(), IsEmpty());
		}

		TEST_F(ItemSetStateTest, HostileIndexListsAreRefusedWhole)
		{
			struct Case
			{
				darray<int> indices;
				const char* message;
			};
			// Two stations may not share a variant, so {0, 0} is refused although 0 is a valid
			// index. In {1, 3} the valid 1 must not be applied either.
			const Case cases[] = {
			    {{0, 0}, "Cannot set interchangeables indices in ItemSet 'pots', there are duplicates: 0,0"},
			    {{1, 3}, "Cannot set interchangeables indices in ItemSet 'pots', index 3 is outside its 3 definitions: 1,3"},
			    {{-1, 0}, "Cannot set interchangeables indices in ItemSet 'pots', index -1 is outside its 3 definitions: -1,0"},
			};
			this->addMapItem("first", "pot_a");
			this->addMapItem("second", "pot_b");
			for (const Case& each : cases)
			{
				EXPECT_NO_THROW(this->map->setItemSetInterchangeableIndices(this->pots, each.indices));
				ASSERT_FALSE(this->keldaLines().empty());
				EXPECT_EQ(this->keldaLines().back(), dstr("ERROR: ") + each.message);
				EXPECT_THAT(this->bindings(), ElementsAre("first=pot_a/soup_a", "second=pot_b/soup_b")) << each.message;
			}
		}

		TEST_F(ItemSetStateTest, SetsAreFoundByTheItemsOnTheMap)
		{
			game::MapItem* first = this->addMapItem("first", "pot_a");
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			game::MapItemGenerator* counter = this->addGenerator("counter", "deli_counter");

			game::Map::ItemSetMapItems mapItems;
			game::Map::ItemSetGenerators generators;
			// Fills two maps keyed by set, one with stations and one with generators. A station is
			// listed under each set that uses its item, so the crate appears twice, and a set
			// without a match gets no key instead of an empty list.
			this->map->findItemSets(mapItems, generators);

			EXPECT_THAT(mapItems.at(this->pots), ElementsAre(first));
			// Bread: the soups' first step and a sandwich ingredient.
			EXPECT_THAT(mapItems.at(this->set("soups")), ElementsAre(crate));
			EXPECT_THAT(mapItems.at(this->set("sandwiches")), ElementsAre(crate));
			EXPECT_FALSE(mapItems.hasKey(this->set("empty")));
			// The counter hands out cheese and tomato.
			EXPECT_THAT(generators.at(this->set("sandwiches")), ElementsAre(counter));
			EXPECT_THAT(generators.at(this->set("mixed")), ElementsAre(counter));
			EXPECT_FALSE(generators.hasKey(this->pots));
		}

		TEST_F(ItemSetStateTest, AGroupStepRebindsEachItemToTheSamePlaceInTheChosenGroup)
		{
			// The chosen group needs station definitions that hand out sandwich and tomato, so
			// these are added before the step.
			this->addMapItemData("sandwich_board", "sandwich");
			this->addMapItemData("tomato_box", "tomato");
			this->addMapItem("crate", "bread_crate");
			this->addMapItem("shelf", "cheese_shelf");

			// basic: bread, cheese, tomato; deluxe: sandwich, tomato.
			this->map->setItemSetGroupIndex(this->set("sandwiches"), 1);
			// Bread is at position 0 and becomes sandwich; cheese is at position 1 and becomes
			// tomato.
			EXPECT_THAT(this->bindings(), ElementsAre("crate=sandwich_board/sandwich", "shelf=tomato_box/tomato"));
			EXPECT_EQ(this->map->getCurrentItemSetLevel(this->set("sandwiches")), 1);

			this->map->setItemSetGroupIndex(this->set("sandwiches"), 0);
			// The way back is not a mirror image: tomato counts with its place in basic, position
			// 2, so the shelf keeps tomato and does not return to cheese.
			EXPECT_THAT(this->bindings(), ElementsAre("crate=bread_crate/bread", "shelf=tomato_box/tomato"));
			EXPECT_EQ(this->map->getCurrentItemSetLevel(this->set("sandwiches")), 0);
			EXPECT_THAT(this->keldaLines(), IsEmpty());
		}

		TEST_F(ItemSetStateTest, RefusedGroupStepsAreLoggedAndChangeNothing)
		{
			struct Case
			{
				const char* set;
				int index;
				const char* message;
			};
			// Two groups allow the indices 0 and 1. The set of pots is refused even with index 0,
			// because it has interchangeables and no groups to choose from.
			const Case cases[] = {
			    {"sandwiches", 2, "Cannot set group index to 2, there are only 2 groups in ItemSet 'sandwiches'!"},
			    // A negative index must not count from the end.
			    {"sandwiches", -1, "Cannot set group index to -1 in ItemSet 'sandwiches', indices start at 0!"},
			    {"pots", 0, "Cannot set group index, interchangeables are defined in ItemSet 'pots'!"},
			    // Tomato is third of the basic group; deluxe has two places.
			    {"sandwiches", 1, "Cannot set group index to 1 in ItemSet 'sandwiches', MapItem 'box' holds position 2 of only 2!"},
			};
			this->addMapItemData("tomato_box", "tomato");
			this->addMapItem("crate", "bread_crate");
			// Bread at position 0 has a counterpart in deluxe, but tomato at position 2 has none.
			// One station without a place refuses the step for the whole set, so the crate must
			// keep its binding too.
			this->addMapItem("box", "tomato_box");
			this->addMapItem("first", "pot_a");
			const darray<dstr> before = this->bindings();
			for (const Case& each : cases)
			{
				// The name is wrapped in dstr to compare text; two const char pointers would be
				// compared by address.
				data::ItemSet* itemSet = dstr(each.set) == "pots" ? this->pots : this->set(each.set);
				EXPECT_NO_THROW(this->map->setItemSetGroupIndex(itemSet, each.index));
				ASSERT_FALSE(this->keldaLines().empty());
				EXPECT_EQ(this->keldaLines().back(), dstr("ERROR: ") + each.message);
				EXPECT_EQ(this->bindings(), before) << each.message;
				EXPECT_TRUE(this->map->currentItemSetLevels.empty()) << each.message;
			}
		}

		TEST_F(ItemSetStateTest, InterchangeableIndicesRoundTripThroughTheProfile)
		{
			game::Map::saveItemSetInterchangeableIndices(this->pots, {2, 0, 1});
			// Saving one set must keep the entries of the others: names and values alternate,
			// separated by tabs, and pots stays in front of soups.
			game::Map::saveItemSetInterchangeableIndices(this->set("soups"), {1});
			EXPECT_EQ(this->profile->get("ItemSetInterchangeables"), "pots\t2,0,1\tsoups\t1");
			EXPECT_THAT(game::Map::loadItemSetInterchangeableIndices(this->pots), ElementsAre(2, 0, 1));
			// A set without an entry loads as an empty list.
			EXPECT_THAT(game::Map::loadItemSetInterchangeableIndices(this->set("mixed")), IsEmpty());
		}

		TEST_F(ItemSetStateTest, StoredInterchangeableIndicesAreReadStrictly)
		{
			struct Case
			{
				const char* stored;
				darray<int> expected;
				bool logged;
			};
			// Empty parts are skipped, so "2,,0" reads as 2, 0. One bad part discards the whole
			// list, so "1,x" gives nothing and not 1; the same goes for 99999999999, which is too
			// large for a 32-bit int.
			const Case cases[] = {
			    {"2,,0", {2, 0}, false}, {",1,", {1}, false}, {"", {}, false},
			    {"1,x", {}, true},       {"1.5", {}, true},   {"99999999999", {}, true},
			};
			for (const Case& each : cases)
			{
				// Written straight into the stored values, because the save function takes
				// integers and could not produce such text.
				this->profile->values["ItemSetInterchangeables"] = dstr("pots\t") + each.stored;
				const size_t logged = this->keldaLines().size();
				EXPECT_EQ(game::Map::loadItemSetInterchangeableIndices(this->pots), each.expected) << each.stored;
				EXPECT_EQ(this->keldaLines().size(), logged + (each.logged ? 1 : 0)) << each.stored;
			}
		}

		TEST_F(ItemSetStateTest, GroupIndicesAreHeldWithinTheGroupsOnLoadAndSave)
		{
			data::ItemSet* sandwiches = this->set("sandwiches");
			struct Case
			{
				const char* stored;
				int loaded;
			};
			// Unlike the index lists, a group index out of range is pulled to the nearest valid
			// one: with two groups 5 becomes 1 and -3 becomes 0. Text that is no number loads as
			// 0.
			for (const Case& each : {Case{"5", 1}, Case{"1", 1}, Case{"-3", 0}, Case{"zz", 0}})
			{
				this->profile->values["ItemSetGroups"] = dstr("sandwiches\t") + each.stored;
				EXPECT_EQ(game::Map::loadItemSetGroupIndex(sandwiches), each.loaded) << each.stored;
			}
			// Saving applies the same limits, so -1 is stored as 0 and 7 as 1, and the profile
			// text itself stays in range.
			for (const auto& [saved, stored] : {std::pair{-1, "0"}, std::pair{7, "1"}, std::pair{1, "1"}})
			{
				game::Map::saveItemSetGroupIndex(sandwiches, saved);
				EXPECT_EQ(this->profile->getMap("ItemSetGroups").at("sandwiches"), stored) << saved;
			}
		}

		TEST_F(ItemSetStateTest, UpgradableLevelsAreStoredPerMapAndObjectWithinTheirLevels)
		{
			auto* oven = new game::Upgradable();
			oven->id = "oven";
			// Three Level entries allow the levels 0 to 3, since 0 stands for not upgraded yet;
			// the upper limit is the count itself, not the count minus one.
			for (int i = 0; i < 3; ++i)
			{
				oven->levels.add(new game::Upgradable::Level());
			}
			this->map->addMapObject(oven);
			// With nothing stored for the oven the level is 0.
			EXPECT_EQ(this->map->loadUpgradableLevel(oven), 0);
			// Saving limits the value, so 9 comes back as 3 and -2 as 0. The last pair leaves 1
			// behind, the value expected in the profile text below.
			for (const auto& [level, stored] : {std::pair{3, 3}, std::pair{9, 3}, std::pair{-2, 0}, std::pair{1, 1}})
			{
				oven->level = level;
				this->map->saveUpgradableLevel(oven);
				EXPECT_EQ(this->map->loadUpgradableLevel(oven), stored) << level;
			}
			// The key joins map name and object id, so ovens of the same id on different maps keep
			// separate levels; four saves leave a single entry.
			EXPECT_EQ(this->profile->get("UpgradableLevels"), "Kitchen|oven\t1");
		}

		TEST_F(ItemSetStateTest, BoostUsesCountTheServedItemsOfTheStep)
		{
			data::ItemSet* soups = this->set("soups");
			this->profile->setMap("ItemsServed", {{"cheese", "4"}, {"bread", "2"}, {"tomato_soup", "7"}});
			data::ItemSet::UpgradeBoostBase* cheese = soups->findUpgradeBoost("cheese");
			ASSERT_NE(cheese, nullptr);
			// The expected sum is built from the items the step reports, with the counts stored
			// above. Cheese and bread together, for example, would give 4 + 2 = 6.
			int expected = 0;
			for (data::Item* item : soups->getUpgradeBoostItems(cheese))
			{
				expected += item->name == "cheese" ? 4 : item->name == "bread" ? 2 : item->name == "tomato_soup" ? 7 : 0;
			}
			// Guards against a step that reports no counted items, where both sides would be 0 and
			// the comparison would prove nothing.
			EXPECT_GT(expected, 0);
			EXPECT_EQ(game::Map::getUpgradeBoostBaseUses(soups, cheese), expected);
			// A step of another set.
			EXPECT_EQ(game::Map::getUpgradeBoostBaseUses(soups, this->pots->interchangeables[0]), 0);
			// A null step is accepted and counts no uses.
			EXPECT_EQ(game::Map::getUpgradeBoostBaseUses(soups, nullptr), 0);
		}
	} // namespace
} // namespace kelda::test
