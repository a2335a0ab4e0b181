#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "System/AchievementDelegate.h"
#include "System/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/game/Item.h"
#include "kelda/game/Upgradable.h"
#include "support/GameFixture.h"
#include "tarvos/GameState.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"
#include "trofel/Achievement.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"

// The game's achievements against the kitchen fixture (one region of ten regular levels and one bonus
// level, a bakery item set of three steps, an oven of three levels, four basic items and a task item),
// loaded by the real data manager, with a real achievements manager and profile.
namespace olvena::test
{
	namespace
	{
		using ::testing::ElementsAre;

		dstr join(const darray<dstr>& values)
		{
			dstr result;
			for (const dstr& value : values)
			{
				result += (result == "" ? "" : ",") + value;
			}
			return result;
		}

		darray<dstr> firstLevels(int count)
		{
			darray<dstr> result;
			for (int i = 1; i <= count; ++i)
			{
				result.add(dorvik::format("bertin_restaurant_%d", i));
			}
			return result;
		}

		class AchievementDelegateTest : public GameTest
		{
		protected:
			System::AchievementDelegate delegate;
			kelda::GameState gameState;

			void SetUp() override
			{
				GameTest::SetUp();
				this->copyFixture("kitchen");
				ASSERT_TRUE(this->loadData());
				trofel::platformInit();
				trofel::init("achievements", &this->delegate);
				trofel::Manager* achievements = trofel::getManager();
				ASSERT_TRUE(achievements->registerAchievements(this->manager->achievementIds));
				ASSERT_TRUE(achievements->createProfile("Tester"));
				ASSERT_TRUE(achievements->selectProfile("Tester"));
				tarvos::gameState = &this->gameState;
			}

			void TearDown() override
			{
				tarvos::gameState = nullptr;
				trofel::destroy();
				GameTest::TearDown();
			}

			void prepare()
			{
				this->delegate.prepare();
				this->delegate.refreshProfileValues();
			}

			// What the library keeps after asking the delegate.
			float stored(const dstr& id)
			{
				this->delegate.refreshProfileValues();
				trofel::getManager()->updateAchievement(id);
				return trofel::getManager()->getAchievement(id)->progress;
			}

			// The player's hands, as the level fills them: known items bound to their definitions.
			void holdItems(const darray<dstr>& names)
			{
				for (kelda::game::Item* item : this->gameState.items)
				{
					delete item;
				}
				this->gameState.items.clear();
				for (const dstr& name : names)
				{
					auto* item = new kelda::game::Item();
					kelda::data::Item* definition = this->manager->findItem(name);
					if (definition != nullptr)
					{
						item->setDataObject(definition);
					}
					else
					{
						item->dataName = name;
					}
					this->gameState.items.add(item);
				}
			}

			void startLevel(bool goldenEgg)
			{
				this->gameState.running = true;
				if (goldenEgg)
				{
					this->gameState.addVariable(new tarvos::Variable("golden_egg", tarvos::Variable::Type::Bool));
				}
			}
		};
	} // namespace

	TEST_F(AchievementDelegateTest, PrepareBuildsTheLookupTablesFromTheDefinitions)
	{
		this->delegate.prepare();

		EXPECT_TRUE(delegate.prepared);
		EXPECT_EQ(delegate.levelNames.size(), 11);
		EXPECT_EQ(delegate.regularLevelNames.size(), 10);
		EXPECT_FALSE(delegate.regularLevelNames.has("bertin_restaurant_x1"));
		EXPECT_EQ(delegate.regionLevelNames["bertin_restaurant"].size(), 10);
		EXPECT_EQ(delegate.regionLevelNames["barbecue"].size(), 0);
		EXPECT_EQ(delegate.regionLevelNames.size(), 6);
		EXPECT_THAT(delegate.regionFinalLevelNames, ElementsAre("bertin_restaurant_10", "marisel_restaurant_10", "tomaso_restaurant_10",
		                                                        "farmer_market_10", "dunrow_restaurant_10", "barbecue_10"));
		EXPECT_THAT(delegate.basicItemNames, ElementsAre("bread", "cheese", "tomato", "salt"));
		ASSERT_EQ(delegate.mapUpgradables.size(), 1);
		const auto& [map, upgradables] = *delegate.mapUpgradables.begin();
		EXPECT_EQ(map->name, "kitchen");
		ASSERT_EQ(upgradables.size(), 1);
		EXPECT_EQ(upgradables[0]->id, "oven_1");
	}

	TEST_F(AchievementDelegateTest, ProgressFromTheProfileAndTheDefinitions)
	{
		struct Case
		{
			const char* id;
			const char* key;
			darray<dstr> values;
			float expected;
		};
		const Case cases[] = {
		    {"mill", "LevelsSolved", firstLevels(10), 1.0f},
		    {"mill", "LevelsSolved", firstLevels(5), 0.5f},
		    // A bonus level or an unknown level does not count; a repeated one counts each time.
		    {"mill", "LevelsSolved", {"bertin_restaurant_x1", "nowhere_1", "bertin_restaurant_2", "bertin_restaurant_2"}, 0.2f},
		    // The starter data has no level of the other regions.
		    {"spoon", "LevelsSolved", firstLevels(10), 0.0f},
		    {"jar_spice", "LevelsSolved", firstLevels(10), 0.0f},
		    {"milk", "LevelsMouseFound", {"bertin_restaurant_1", "bertin_restaurant_x1"}, 0.1f},
		    {"plates", "LevelsTaskCompleted", {"bertin_restaurant_x1", "bertin_restaurant_2"}, 2.0f / 11.0f},
		    // Basic items are those without ingredients that are no tasks.
		    {"viola_flowers", "ItemsUsed", {"bread", "salt", "sandwich", "order_note", "unknown"}, 0.5f},
		    {"roses", "UnlockedGifts", {"lamp", "smartphone", "no_price"}, 5.0f / 11.0f},
		    {"kettle", "LevelsCompletedNoUpgrades", {"bertin_restaurant_10", "bertin_restaurant_9"}, 1.0f / 6.0f},
		    {"kettle", "LevelsCompletedNoUpgrades", {}, 0.0f},
		};
		this->prepare();
		for (const Case& each : cases)
		{
			this->profile.values.clear();
			this->setProfileArray(each.key, each.values);
			this->delegate.refreshProfileValues();
			EXPECT_FLOAT_EQ(delegate.getProgress(each.id), each.expected) << each.id << " " << join(each.values);
		}
	}

	TEST_F(AchievementDelegateTest, StatisticsScaleToTheirTargets)
	{
		struct Case
		{
			const char* id;
			const char* key;
			const char* value;
			float expected;
		};
		const Case cases[] = {
		    {"tea_box", "StatQuickOrders", "100", 0.25f},      {"tea_box", "StatQuickOrders", "800", 2.0f},
		    {"tea_box", "StatQuickOrders", "", 0.0f},          {"jam", "StatBonusTips", "50", 0.25f},
		    {"jar_mint", "StatHappyCustomers", "125", 0.25f},  {"mixer", "StatWalkedTime", "300", 0.46f},
		    {"mixer", "StatWalkedTime", "150.5", 0.23076667f}, {"jar_mint", "StatHappyCustomers", "many", 0.0f},
		};
		this->prepare();
		for (const Case& each : cases)
		{
			this->profile.values.clear();
			this->setProfile(each.key, each.value);
			EXPECT_FLOAT_EQ(delegate.getProgress(each.id), each.expected) << each.id << " " << each.value;
		}
	}

	TEST_F(AchievementDelegateTest, TheLibraryKeepsTheClampedHighestValue)
	{
		this->prepare();
		this->setProfile("StatQuickOrders", "100");
		EXPECT_FLOAT_EQ(this->stored("tea_box"), 0.25f);
		this->setProfile("StatQuickOrders", "800");
		EXPECT_FLOAT_EQ(this->stored("tea_box"), 1.0f);
		// Earned once: a statistic reset does not take it back, and the delegate answers 1 from the record.
		this->setProfile("StatQuickOrders", "0");
		EXPECT_FLOAT_EQ(this->stored("tea_box"), 1.0f);
		EXPECT_FLOAT_EQ(delegate.getProgress("tea_box"), 1.0f);
	}

	TEST_F(AchievementDelegateTest, BeforePrepareTheStoredProgressIsReported)
	{
		this->setProfile("StatQuickOrders", "400");
		trofel::getManager()->getAchievement("tea_box")->setProgress(0.3f);

		EXPECT_FLOAT_EQ(delegate.getProgress("tea_box"), 0.3f);
		EXPECT_FLOAT_EQ(delegate.getProgress("mill"), 0.0f);
		this->prepare();
		EXPECT_FLOAT_EQ(delegate.getProgress("tea_box"), 1.0f);
	}

	TEST_F(AchievementDelegateTest, UnknownIdsGiveNothing)
	{
		this->prepare();

		EXPECT_FLOAT_EQ(delegate.getProgress("unicorn"), 0.0f);
		EXPECT_FLOAT_EQ(delegate.getProgress(""), 0.0f);
	}

	TEST_F(AchievementDelegateTest, WithoutAProfileOrTheLibraryNothingIsReported)
	{
		this->prepare();
		this->setProfile("StatQuickOrders", "400");
		ASSERT_TRUE(trofel::getManager()->deleteProfile("Tester", ""));
		EXPECT_FLOAT_EQ(delegate.getProgress("tea_box"), 0.0f);

		trofel::destroy();
		EXPECT_FLOAT_EQ(delegate.getProgress("tea_box"), 0.0f);
	}

	TEST_F(AchievementDelegateTest, PotCountsRegularLevelsWithThreeStars)
	{
		dmap<dstr, dstr> stars;
		for (const dstr& name : firstLevels(10))
		{
			stars[name] = "3";
		}
		stars["bertin_restaurant_x1"] = "3";
		this->setProfile("LevelsStars", ludra::Profile::_joinMap(stars));
		this->prepare();
		EXPECT_FLOAT_EQ(delegate.getProgress("pot"), 1.0f);

		stars["bertin_restaurant_1"] = "2";
		stars["bertin_restaurant_2"] = "5";
		this->setProfile("LevelsStars", ludra::Profile::_joinMap(stars));
		this->delegate.refreshProfileValues();
		EXPECT_FLOAT_EQ(delegate.getProgress("pot"), 0.9f);
	}

	TEST_F(AchievementDelegateTest, ItemSetsUpgradablesAndStarsMakeOverallCompletion)
	{
		// Ten breads served unlock the bakery's second step of three.
		this->setProfile("ItemsServed", ludra::Profile::_joinMap({{"bread", "10"}}));
		// Past the oven's last level: limited to it for the completion, not for its own count.
		this->setProfile("UpgradableLevels", ludra::Profile::_joinMap({{"kitchen|oven_1", "5"}}));
		this->setProfile("LevelsStars", ludra::Profile::_joinMap({{"bertin_restaurant_1", "3"}, {"bertin_restaurant_x1", "7"}}));
		this->prepare();

		// Item set 1 of 2, oven 2 of 2, stars 3 + 2 of 10 × 3 + 2.
		EXPECT_FLOAT_EQ(delegate.getProgress("trophy"), 8.0f / 36.0f);
		EXPECT_FLOAT_EQ(delegate.getProgress("blender"), 0.5f);
		EXPECT_FLOAT_EQ(delegate.getProgress("balsam_flowers"), 2.5f);

		this->setProfile("ItemsServed", ludra::Profile::_joinMap({{"bread", "10"}, {"cheese", "20"}}));
		this->setProfile("UpgradableLevels", ludra::Profile::_joinMap({{"kitchen|oven_1", "1"}, {"elsewhere|oven_1", "2"}}));
		EXPECT_FLOAT_EQ(delegate.getProgress("blender"), 1.0f);
		EXPECT_FLOAT_EQ(delegate.getProgress("balsam_flowers"), 0.5f);
		EXPECT_FLOAT_EQ(delegate.getProgress("trophy"), 8.0f / 36.0f);
	}

	TEST_F(AchievementDelegateTest, EggTimerNeedsARunningLevelWithTheGoldenEgg)
	{
		this->prepare();
		EXPECT_FLOAT_EQ(delegate.getProgress("egg_timer"), 0.0f);
		this->startLevel(false);
		EXPECT_FLOAT_EQ(delegate.getProgress("egg_timer"), 0.0f);
		this->startLevel(true);
		EXPECT_FLOAT_EQ(this->stored("egg_timer"), 1.0f);
		// Earned at one check, kept once the level is over.
		this->gameState.running = false;
		EXPECT_FLOAT_EQ(this->stored("egg_timer"), 1.0f);
	}

	TEST_F(AchievementDelegateTest, ScaleNeedsThreeKindsWhoseRecipesShareAnIngredient)
	{
		struct Case
		{
			darray<dstr> inventory;
			float expected;
		};
		const Case cases[] = {
		    // Four items of three kinds, all with bread.
		    {{"sandwich", "toast", "sandwich", "bread_soup"}, 1.0f},
		    // Three items, two distinct names.
		    {{"sandwich", "sandwich", "toast"}, 0.0f},
		    // Bread twice and cheese twice, no ingredient three times.
		    {{"sandwich", "toast", "salad"}, 0.0f},
		    // Tomato in the soup and the salad, cheese in the salad and the sandwich: still no three.
		    {{"bread_soup", "salad", "sandwich"}, 0.0f},
		    // An unknown item has no recipe to count.
		    {{"sandwich", "toast", "mystery"}, 0.0f},
		    {{}, 0.0f},
		};
		this->prepare();
		for (const Case& each : cases)
		{
			this->holdItems(each.inventory);
			this->gameState.running = false;
			EXPECT_FLOAT_EQ(delegate.getProgress("scale"), 0.0f) << join(each.inventory);
			this->gameState.running = true;
			EXPECT_FLOAT_EQ(delegate.getProgress("scale"), each.expected) << join(each.inventory);
		}
	}

	TEST_F(AchievementDelegateTest, EmptyTablesGiveNoProgressRatherThanNaN)
	{
		// Only an empty data tree: no levels, items, item sets or upgradables.
		std::filesystem::remove_all("data");
		this->write("data/database/.keep", "");
		ASSERT_TRUE(this->loadData());
		this->setProfileArray("LevelsSolved", firstLevels(3));
		this->setProfileArray("UnlockedGifts", {"tv"});
		this->setProfileArray("ItemsUsed", {"bread"});
		this->prepare();

		for (const dstr& id : manager->achievementIds)
		{
			const float progress = delegate.getProgress(id);
			EXPECT_FALSE(std::isnan(progress)) << id;
			EXPECT_EQ(progress, 0.0f) << id;
		}
	}
} // namespace olvena::test
