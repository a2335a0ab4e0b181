/*
 * Loads a System::DataManager from files the tests write and checks what it then holds. Level
 * files have to be on disk before loadData runs; afterwards the static level queries answer from
 * the game's data manager, and without one they return empty lists. The number of thresholds
 * decides whether a level is regular or special, and the region lists draw on the regular ones
 * alone. Other tests compare the difficulty, gift, achievement and level number tables with fixed
 * values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "System/DataManager.h"
#include "kelda/data/Level.h"
#include "support/GameFixture.h"

// The game's data manager over a written data tree: its built-in tables after loading and the split of
// the levels into regular, special and region levels.
namespace olvena::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// Keeps the order of the levels, so a match on the names checks the sorting as well as the
		// content.
		darray<dstr> names(const darray<kelda::data::Level*>& levels)
		{
			darray<dstr> result;
			for (const kelda::data::Level* level : levels)
			{
				result.add(level->name);
			}
			return result;
		}

		class DataManagerTest : public GameTest
		{
		protected:
			// Writes a single map and one level folder per pair. The folder name is the name the
			// loaded level is expected to carry, and the scores become its thresholds. Call it
			// before loadData.
			void writeLevels(const darray<std::pair<dstr, darray<int>>>& levels)
			{
				this->write("data/maps/diner/map.svx", xmlFile(xmlObject("tarvos::game::Map", xmlMember("name", "81", "diner"))));
				for (const auto& [name, scores] : levels)
				{
					this->write("data/maps/diner/" + name + "/level.svx", xmlLevel("", scores));
				}
			}
		};
	} // namespace

	TEST_F(DataManagerTest, TablesAreEmptyUntilLoaded)
	{
		// Built directly and never loaded, so this shows what construction alone leaves in the
		// tables.
		System::DataManager data("data", "database");

		EXPECT_THAT(data.difficultyFactors, IsEmpty());
		EXPECT_THAT(data.giftPrices, IsEmpty());
		EXPECT_THAT(data.achievementIds, IsEmpty());
		EXPECT_THAT(data.levelNumbers, IsEmpty());
		EXPECT_EQ(data.getLuaClassName(), "kelda.DataManager");
	}

	TEST_F(DataManagerTest, LoadingFillsTheDifficultyFactorsAndGiftPrices)
	{
		this->write("data/database/.keep", "");
		ASSERT_TRUE(this->loadData());

		EXPECT_THAT(manager->difficultyFactors["Easy"], ElementsAre(1.8f, 1.4f, 1.2f));
		EXPECT_THAT(manager->difficultyFactors["Normal"], ElementsAre(1.4f, 1.1f, 1.0f));
		EXPECT_THAT(manager->difficultyFactors["Hard"], ElementsAre(1.0f, 0.95f, 0.9f));
		EXPECT_EQ(manager->difficultyFactors.size(), 3);

		const dmap<dstr, int> prices = {{"smartphone", 2}, {"lights", 2}, {"shoes", 2}, {"sunglasses", 2}, {"trophy", 2}, {"purse", 3},
		                                {"lamp", 3},       {"mirror", 3}, {"tv", 3},    {"chest", 3},      {"chair", 30}, {"closet", 35}};
		// The whole map is compared, so a missing, extra or repriced gift fails here.
		EXPECT_EQ(manager->giftPrices, prices);
		// One diamond per level whose task was completed: the six cheapest gifts take thirteen of the fifteen
		// diamonds of the first restaurant, the cheapest two come after its first two levels, the next four
		// those two and ten of the second restaurant's fifteen, all twelve take the 90 levels.
		int total = 0;
		darray<int> ascending;
		for (const auto& [name, price] : manager->giftPrices)
		{
			total += price;
			ascending.add(price);
		}
		// Sorting by price lets the sums below pick the cheapest gifts by position, whatever order
		// the map yields.
		std::sort(ascending.begin(), ascending.end());
		// Five gifts at 2, five at 3, then 30 and 35: 10 + 15 + 65 = 90.
		EXPECT_EQ(total, 90);
		EXPECT_EQ(ascending[0], 2);
		// The five gifts at 2 and the first at 3 give 10 + 3 = 13.
		EXPECT_EQ(ascending[0] + ascending[1] + ascending[2] + ascending[3] + ascending[4] + ascending[5], 13);
		// Positions 6 to 9 hold the remaining four gifts at 3, so 4 × 3 = 12.
		EXPECT_EQ(ascending[6] + ascending[7] + ascending[8] + ascending[9], 12);
		EXPECT_THAT(manager->achievementTranslationIds, IsEmpty());
	}

	TEST_F(DataManagerTest, AchievementIdsComeInDisplayOrder)
	{
		ASSERT_TRUE(this->loadData());

		// The match covers order and count, so adding or moving an achievement means changing this
		// list, and adding one also changes the count of 21 in the next test.
		EXPECT_THAT(manager->achievementIds, ElementsAre("mill", "spoon", "pan", "oil", "knife_holder", "jar_spice", "trophy", "blender",
		                                                 "milk", "egg_timer", "pot", "plates", "viola_flowers", "balsam_flowers", "roses",
		                                                 "mixer", "tea_box", "jam", "jar_mint", "scale", "kettle"));
	}

	TEST_F(DataManagerTest, ASecondLoadKeepsOneOfEachAchievement)
	{
		ASSERT_TRUE(this->loadData());
		// Loads again into the same object. The id list is the one that could grow, to 42 if load
		// appended without clearing; the two maps hold each key once.
		ASSERT_TRUE(manager->load());

		EXPECT_EQ(manager->achievementIds.size(), 21);
		EXPECT_EQ(manager->levelNumbers.size(), 90);
		EXPECT_EQ(manager->giftPrices.size(), 12);
	}

	TEST_F(DataManagerTest, LevelNumbersCoverSixtyRegularAndThirtyBonusLevels)
	{
		ASSERT_TRUE(this->loadData());

		EXPECT_EQ(manager->levelNumbers.size(), 90);
		// Regular levels are numbered on through the regions in tens, bonus levels separately in
		// fives. The fourth region, farmer_market, thus has 30 + 10 = 40 for its tenth level and
		// 15 + 2 = 17 for its second bonus level. A number alone does not identify a level:
		// bertin_restaurant_1 and bertin_restaurant_x1 both have 1.
		const std::pair<const char*, int> cases[] = {
		    {"bertin_restaurant_1", 1},    {"bertin_restaurant_10", 10}, {"marisel_restaurant_1", 11}, {"tomaso_restaurant_5", 25},
		    {"farmer_market_10", 40},      {"dunrow_restaurant_3", 43},  {"barbecue_10", 60},          {"bertin_restaurant_x1", 1},
		    {"marisel_restaurant_x5", 10}, {"farmer_market_x2", 17},     {"dunrow_restaurant_x4", 24}, {"barbecue_x5", 30},
		};
		for (const auto& [id, number] : cases)
		{
			// The fallback of -1 matches no expected number, so a missing id fails with its name
			// printed.
			EXPECT_EQ(manager->levelNumbers.tryGet(id, -1), number) << id;
		}
		// No leading zeros and nothing past ten or five.
		for (const char* id : {"bertin_restaurant_01", "bertin_restaurant_11", "barbecue_x6", "barbecue_x0", "barbecue_0"})
		{
			EXPECT_FALSE(manager->levelNumbers.hasKey(id)) << id;
		}
	}

	TEST_F(DataManagerTest, LevelsWithMoreThanTwoThresholdsAreRegularTheOthersSpecial)
	{
		// Three thresholds are the fewest that make a level regular. The name has no say:
		// marisel_restaurant_1 is named like a regular level but has one threshold and counts as
		// special.
		this->writeLevels({{"bertin_restaurant_1", {100, 200, 300}},
		                   {"bertin_restaurant_x1", {100, 200}},
		                   {"bonus_empty", {}},
		                   {"barbecue_1", {10, 20, 30, 40}},
		                   {"bertin_restaurant_2", {5, 6, 7}},
		                   {"marisel_restaurant_1", {1}}});
		ASSERT_TRUE(this->loadData());
		// A level without thresholds is loaded too, so all six must be there before the split is
		// checked.
		ASSERT_EQ(manager->levels.size(), 6);

		// The result is ordered by name, not in the order the levels were written.
		EXPECT_THAT(names(System::DataManager::getRegularLevels()),
		            ElementsAre("barbecue_1", "bertin_restaurant_1", "bertin_restaurant_2"));
		EXPECT_THAT(names(System::DataManager::getSpecialLevels()),
		            ElementsAre("bertin_restaurant_x1", "bonus_empty", "marisel_restaurant_1"));
		// bertin_restaurant_x1 has the prefix too, but is left out because it is special.
		EXPECT_THAT(names(System::DataManager::getRegionLevels("bertin_restaurant")),
		            ElementsAre("bertin_restaurant_1", "bertin_restaurant_2"));
		EXPECT_THAT(names(System::DataManager::getRegionLevels("barbecue")), ElementsAre("barbecue_1"));
		// The region's one level is special, so its list is empty although the name matches.
		EXPECT_THAT(names(System::DataManager::getRegionLevels("marisel_restaurant")), IsEmpty());
		// The prefix is compared over its own length only.
		EXPECT_THAT(names(System::DataManager::getRegionLevels("")),
		            ElementsAre("barbecue_1", "bertin_restaurant_1", "bertin_restaurant_2"));
		// A prefix longer than the level name does not match, even though it begins with the whole
		// of bertin_restaurant_1.
		EXPECT_THAT(names(System::DataManager::getRegionLevels("bertin_restaurant_1_and_more")), IsEmpty());
	}

	TEST_F(DataManagerTest, WithoutTheGamesDataManagerTheLevelListsAreEmpty)
	{
		// No loadData call comes before these queries, so there is no manager to ask, and they
		// must return empty lists rather than fail.
		EXPECT_THAT(System::DataManager::getRegularLevels(), IsEmpty());
		EXPECT_THAT(System::DataManager::getSpecialLevels(), IsEmpty());
		EXPECT_THAT(System::DataManager::getRegionLevels("bertin_restaurant"), IsEmpty());
		EXPECT_EQ(System::getDataManager(), nullptr);
	}
} // namespace olvena::test
