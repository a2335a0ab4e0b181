#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Menu/TaskIcons.h"
#include "Scene/Game.h"
#include "bindra/State.h"
#include "dorvik/Stream.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"
#include "strova/strova.h"
#include "support/DataFiles.h"
#include "support/GameFixture.h"
#include "tarvos/GameState.h"
#include "tarvos/Variable.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/tarvos.h"
#include "vantor/GameState.h"

// The starter restaurant's definitions, map and levels read by the game's data manager from the staged
// run folder, a binary copy of them read back, and the script library's task table in a real Lua state.
namespace olvena::test
{
	namespace
	{
		namespace fs = std::filesystem;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		const char* const levelNames[] = {"bertin_restaurant_1",  "bertin_restaurant_2",  "bertin_restaurant_3",  "bertin_restaurant_4",
		                                  "bertin_restaurant_5",  "bertin_restaurant_6",  "bertin_restaurant_7",  "bertin_restaurant_8",
		                                  "bertin_restaurant_9",  "bertin_restaurant_10", "bertin_restaurant_x1", "bertin_restaurant_x2",
		                                  "bertin_restaurant_x3", "bertin_restaurant_x4", "bertin_restaurant_x5"};
		const char* const secondLevelNames[] = {
		    "marisel_restaurant_1",  "marisel_restaurant_2",  "marisel_restaurant_3",  "marisel_restaurant_4",  "marisel_restaurant_5",
		    "marisel_restaurant_6",  "marisel_restaurant_7",  "marisel_restaurant_8",  "marisel_restaurant_9",  "marisel_restaurant_10",
		    "marisel_restaurant_x1", "marisel_restaurant_x2", "marisel_restaurant_x3", "marisel_restaurant_x4", "marisel_restaurant_x5"};
		// The trattoria's days built so far (its region is not on the map yet).
		const char* const thirdLevelNames[] = {"tomaso_restaurant_1",  "tomaso_restaurant_2",  "tomaso_restaurant_3",
		                                       "tomaso_restaurant_4",  "tomaso_restaurant_5",  "tomaso_restaurant_6",
		                                       "tomaso_restaurant_7",  "tomaso_restaurant_8",  "tomaso_restaurant_9",
		                                       "tomaso_restaurant_10", "tomaso_restaurant_x1", "tomaso_restaurant_x2",
		                                       "tomaso_restaurant_x3", "tomaso_restaurant_x4", "tomaso_restaurant_x5"};
		// The market's days built so far (its region is not on the map yet).
		const char* const fourthLevelNames[] = {"farmer_market_1",  "farmer_market_2",  "farmer_market_3",  "farmer_market_4",
		                                        "farmer_market_5",  "farmer_market_6",  "farmer_market_7",  "farmer_market_8",
		                                        "farmer_market_9",  "farmer_market_10", "farmer_market_x1", "farmer_market_x2",
		                                        "farmer_market_x3", "farmer_market_x4", "farmer_market_x5"};

		// The staged data the level reads, copied into the scratch folder (the working folder).
		void copyStaged(const char* relative)
		{
			const fs::path target = fs::path("data") / relative;
			fs::create_directories(target);
			fs::copy(fs::path(OLVENA_RUN_DIR) / "data" / relative, target, fs::copy_options::recursive);
		}

		dstr binary(strova::Serializable* object)
		{
			return ludra::test::binaryObjectFile(object);
		}

		void writeFile(const fs::path& path, const dstr& bytes)
		{
			fs::create_directories(path.parent_path());
			std::ofstream stream(path, std::ios::binary);
			stream.write(bytes.c_str(), (std::streamsize)bytes.size());
		}

		template <class T> darray<dstr> namesOf(const darray<T*>& definitions)
		{
			darray<dstr> result;
			for (const T* definition : definitions)
			{
				result.add(definition->name);
			}
			return result;
		}

		// Every definition table of both managers, by folder name.
		darray<std::pair<dstr, darray<strova::Serializable*>>> tables(System::DataManager* manager)
		{
			auto as = [](const auto& definitions)
			{
				darray<strova::Serializable*> result;
				for (auto* definition : definitions)
				{
					result.add(definition);
				}
				return result;
			};
			return {{"frame_animations", as(manager->frameAnimations)},
			        {"particle_animations", as(manager->particleAnimations)},
			        {"map_objects", as(manager->mapObjects)},
			        {"interactables", as(manager->interactables)},
			        {"items", as(manager->items)},
			        {"item_sets", as(manager->itemSets)},
			        {"map_items", as(manager->mapItems)},
			        {"map_item_generators", as(manager->mapItemGenerators)},
			        {"map_item_processors", as(manager->mapItemProcessors)},
			        {"customers", as(manager->customers)},
			        {"checkouts", as(manager->checkouts)},
			        {"upgradables", as(manager->upgradables)}};
		}

		class LevelDataTest : public GameTest
		{
		protected:
			void SetUp() override
			{
				GameTest::SetUp();
				copyStaged("database");
				copyStaged("maps");
			}

			// Captured lines other than the loader's "Loading:" lines: warnings and errors of the load.
			std::string complaints()
			{
				std::string result;
				for (const bindra::test::LogLine& line : this->logLines())
				{
					if (!line.message.startsWith("Loading: "))
					{
						result += (line.tag + ": " + line.message + "\n").c_str();
					}
				}
				return result;
			}
		};
	} // namespace

	TEST_F(LevelDataTest, EveryDefinitionBothMapsAndTheirFifteenLevelsEachLoadWithoutAComplaint)
	{
		ASSERT_TRUE(this->loadData());
		EXPECT_EQ(this->complaints(), "");
		System::DataManager* data = this->manager.get();
		// The first restaurant's items, then the fish house's, then the trattoria's, then the market's.
		EXPECT_THAT(namesOf(data->items),
		            ElementsAre("soup", "pumpkin_soup", "onion_soup", "bread", "rye_bread", "cheese", "sandwich", "rye_sandwich", "tomato",
		                        "tomato_soup", "croissant", "coffee", "chowder", "fish", "grilled_fish", "potato", "fries", "bun",
		                        "fish_fillet", "fish_burger", "lemonade", "ice_cream", "berries", "sundae", "minestrone", "pasta",
		                        "spaghetti", "tomato_sauce", "spaghetti_pomodoro", "dough", "pizza", "lettuce", "cherry_tomatoes",
		                        "insalata", "espresso", "gelato", "affogato", "apple", "corn", "grilled_corn", "oranges", "orange_juice",
		                        "farm_bread", "farm_cheese", "cheese_bread", "wild_berries", "cream", "berries_cream"));
		darray<dstr> levels = namesOf(data->levels);
		EXPECT_EQ(levels.size(), 60);
		for (const char* name : levelNames)
		{
			EXPECT_TRUE(levels.has(name)) << name;
		}
		for (const char* name : secondLevelNames)
		{
			EXPECT_TRUE(levels.has(name)) << name;
		}
		for (const char* name : thirdLevelNames)
		{
			EXPECT_TRUE(levels.has(name)) << name;
		}
		for (const char* name : fourthLevelNames)
		{
			EXPECT_TRUE(levels.has(name)) << name;
		}
		// Five kinds of guest, a bonus day's visitor in each of the first two restaurants, the trattoria's nonna
		// and the market's farmer, each with a mood's wait time for each of the five moods.
		EXPECT_THAT(namesOf(data->customers),
		            ElementsAre("guest", "hurried", "elder", "kid", "regular", "critic", "harbour_master", "nonna", "farmer"));
		for (const kelda::data::Customer* customer : data->customers)
		{
			EXPECT_EQ(customer->waitTimes.size(), 5) << customer->name.c_str();
			EXPECT_NE(data->findFrameAnimation(customer->idleFrameAnimationName), nullptr) << customer->name.c_str();
			EXPECT_NE(data->findFrameAnimation(customer->moveFrameAnimationName), nullptr) << customer->name.c_str();
		}
		// Four upgrades of the first restaurant and two of each of the others, each of three levels, the first
		// free; the stove's, the grill hood's and the oven dome's speed up every station's cooking.
		EXPECT_THAT(namesOf(data->upgradables),
		            ElementsAre("stove", "tray", "flowers", "tip_jar", "grill_hood", "aquarium", "oven_dome", "olive_tree", "press_wheel", "awning"));
		for (const kelda::data::Upgradable* upgrade : data->upgradables)
		{
			ASSERT_EQ(upgrade->levels.size(), 3) << upgrade->name.c_str();
			EXPECT_EQ(upgrade->levels[0]->price, 0);
			EXPECT_GT(upgrade->levels[1]->price, 0);
			EXPECT_GT(upgrade->levels[2]->price, upgrade->levels[1]->price);
		}
		EXPECT_GT(data->findUpgradable("stove")->levels[1]->boostItemProcessingSpeed, 1.0f);
		EXPECT_LT(data->findUpgradable("flowers")->levels[2]->boostCustomerWaitingSpeed, 1.0f);
		EXPECT_GT(data->findUpgradable("tip_jar")->levels[1]->boostBonusScore, 0);
		EXPECT_GT(data->findUpgradable("grill_hood")->levels[1]->boostItemProcessingSpeed, 1.0f);
		EXPECT_LT(data->findUpgradable("aquarium")->levels[2]->boostCustomerWaitingSpeed, 1.0f);
		EXPECT_GT(data->findUpgradable("oven_dome")->levels[1]->boostItemProcessingSpeed, 1.0f);
		EXPECT_LT(data->findUpgradable("olive_tree")->levels[2]->boostCustomerWaitingSpeed, 1.0f);
		EXPECT_GT(data->findUpgradable("press_wheel")->levels[1]->boostItemProcessingSpeed, 1.0f);
		EXPECT_LT(data->findUpgradable("awning")->levels[2]->boostCustomerWaitingSpeed, 1.0f);
		// The soups of the day in three groups, the breads as two interchangeables.
		ASSERT_EQ(data->itemSets.size(), 2);
		kelda::data::ItemSet* soups = data->findItemSet("soups");
		kelda::data::ItemSet* breads = data->findItemSet("breads");
		ASSERT_NE(soups, nullptr);
		ASSERT_NE(breads, nullptr);
		EXPECT_EQ(soups->groups.size(), 3);
		EXPECT_EQ(soups->interchangeables.size(), 0);
		EXPECT_EQ(data->findItemSetByItemName("onion_soup"), soups);
		EXPECT_EQ(breads->groups.size(), 0);
		EXPECT_EQ(breads->interchangeables.size(), 2);
		EXPECT_EQ(data->findItemSetByItemName("rye_bread"), breads);
		EXPECT_THAT(data->findItem("sandwich")->recipe, ElementsAre("bread", "cheese"));
		EXPECT_THAT(data->findItem("rye_sandwich")->recipe, ElementsAre("rye_bread", "cheese"));
		// The fish house's two combinations, and its grill and fryer that each cook one thing.
		EXPECT_THAT(data->findItem("fish_burger")->recipe, ElementsAre("bun", "fish_fillet"));
		EXPECT_THAT(data->findItem("sundae")->recipe, ElementsAre("ice_cream", "berries"));
		// The trattoria's three: spaghetti with its sauce, lettuce with cherry tomatoes, gelato drowned in espresso;
		// its pasta pot and its pizza oven.
		EXPECT_THAT(data->findItem("spaghetti_pomodoro")->recipe, ElementsAre("spaghetti", "tomato_sauce"));
		EXPECT_THAT(data->findItem("insalata")->recipe, ElementsAre("lettuce", "cherry_tomatoes"));
		EXPECT_THAT(data->findItem("affogato")->recipe, ElementsAre("gelato", "espresso"));
		// The market's two: the loaf topped with cheese, berries with cream poured over; its corn grill and its
		// juice press.
		EXPECT_THAT(data->findItem("cheese_bread")->recipe, ElementsAre("farm_bread", "farm_cheese"));
		EXPECT_THAT(data->findItem("berries_cream")->recipe, ElementsAre("wild_berries", "cream"));
		for (const auto& [processor, raw, cooked] : {std::tuple{"grill", "fish", "grilled_fish"}, std::tuple{"fryer", "potato", "fries"},
		                                             std::tuple{"pasta_pot", "pasta", "spaghetti"}, std::tuple{"pizza_oven", "dough", "pizza"},
		                                             std::tuple{"corn_grill", "corn", "grilled_corn"},
		                                             std::tuple{"juice_press", "oranges", "orange_juice"}})
		{
			const kelda::data::MapItemProcessor* definition = data->findMapItemProcessor(processor);
			ASSERT_NE(definition, nullptr) << processor;
			ASSERT_EQ(definition->definitions.size(), 1) << processor;
			EXPECT_EQ(definition->definitions[0]->name, raw);
			EXPECT_EQ(definition->definitions[0]->processedItemName, cooked);
		}
		EXPECT_GT(data->findMapItem("lemonade_tap")->processTime, 0.0f);
		ASSERT_NE(data->findCheckout("till"), nullptr);
		EXPECT_GT(data->findMapItem("espresso_machine")->processTime, 0.0f);
		ASSERT_NE(data->findCheckout("cash_desk"), nullptr);
		ASSERT_NE(data->findMapItemProcessor("stove"), nullptr);
		EXPECT_EQ(data->findMapItemProcessor("stove")->definitions.size(), 1);
		ASSERT_NE(data->findMapItemGenerator("oven"), nullptr);
		EXPECT_THAT(data->findMapItemGenerator("oven")->getItemNames(), ElementsAre("croissant"));
		EXPECT_GT(data->findMapItem("coffee_machine")->processTime, 0.0f);
		EXPECT_GT(data->findMapItem("pastry_shelf")->maxStockCount, 0);
		ASSERT_NE(data->findCheckout("register"), nullptr);
		ASSERT_NE(data->findCheckout("market_till"), nullptr);
		for (const char* interactable : {"mouse", "table_small", "table_large", "table_round", "table_long", "tomaso_mouse", "table_terrace",
		                                 "table_family", "market_mouse", "table_trestle", "table_picnic"})
		{
			EXPECT_NE(data->findInteractable(interactable), nullptr) << interactable;
		}
		ASSERT_NE(data->findMapObject("cook"), nullptr);
		EXPECT_TRUE(data->findMapObject("cook")->useShadow);

		// Each level has its time, its guests, its marks (three, or one for a bonus level) with a reward for
		// each, and unlocks the next ones; the regular levels' days grow longer, the tenth is the longest.
		struct LevelCase
		{
			const char* name;
			int marks;
			darray<dstr> unlocks;
		};
		const LevelCase cases[] = {
		    {"bertin_restaurant_1", 3, {"bertin_restaurant_2", "bertin_restaurant_x1"}},
		    {"bertin_restaurant_2", 3, {"bertin_restaurant_3"}},
		    {"bertin_restaurant_3", 3, {"bertin_restaurant_4", "bertin_restaurant_x2"}},
		    {"bertin_restaurant_4", 3, {"bertin_restaurant_5"}},
		    {"bertin_restaurant_5", 3, {"bertin_restaurant_6", "bertin_restaurant_x3"}},
		    {"bertin_restaurant_6", 3, {"bertin_restaurant_7"}},
		    {"bertin_restaurant_7", 3, {"bertin_restaurant_8", "bertin_restaurant_x4"}},
		    {"bertin_restaurant_8", 3, {"bertin_restaurant_9"}},
		    {"bertin_restaurant_9", 3, {"bertin_restaurant_10"}},
		    // The tenth unlocks the next restaurant and a level on its first win (the level map's hint at the
		    // recipe book).
		    {"bertin_restaurant_10", 3, {"marisel_restaurant_1", "bertin_restaurant_x5"}},
		    {"bertin_restaurant_x1", 1, {}},
		    {"bertin_restaurant_x2", 1, {}},
		    {"bertin_restaurant_x3", 1, {}},
		    {"bertin_restaurant_x4", 1, {}},
		    {"bertin_restaurant_x5", 1, {}},
		    // The fish house: the same curve again from its first level.
		    {"marisel_restaurant_1", 3, {"marisel_restaurant_2", "marisel_restaurant_x1"}},
		    {"marisel_restaurant_2", 3, {"marisel_restaurant_3"}},
		    {"marisel_restaurant_3", 3, {"marisel_restaurant_4", "marisel_restaurant_x2"}},
		    {"marisel_restaurant_4", 3, {"marisel_restaurant_5"}},
		    {"marisel_restaurant_5", 3, {"marisel_restaurant_6", "marisel_restaurant_x3"}},
		    {"marisel_restaurant_6", 3, {"marisel_restaurant_7"}},
		    {"marisel_restaurant_7", 3, {"marisel_restaurant_8", "marisel_restaurant_x4"}},
		    {"marisel_restaurant_8", 3, {"marisel_restaurant_9"}},
		    {"marisel_restaurant_9", 3, {"marisel_restaurant_10"}},
		    {"marisel_restaurant_10", 3, {"tomaso_restaurant_1", "marisel_restaurant_x5"}},
		    {"marisel_restaurant_x1", 1, {}},
		    {"marisel_restaurant_x2", 1, {}},
		    {"marisel_restaurant_x3", 1, {}},
		    {"marisel_restaurant_x4", 1, {}},
		    {"marisel_restaurant_x5", 1, {}},
		    // The trattoria's regular days, each opening the next; the fish house's exam opens its first.
		    {"tomaso_restaurant_1", 3, {"tomaso_restaurant_2", "tomaso_restaurant_x1"}},
		    {"tomaso_restaurant_2", 3, {"tomaso_restaurant_3"}},
		    {"tomaso_restaurant_3", 3, {"tomaso_restaurant_4", "tomaso_restaurant_x2"}},
		    {"tomaso_restaurant_4", 3, {"tomaso_restaurant_5"}},
		    {"tomaso_restaurant_5", 3, {"tomaso_restaurant_6", "tomaso_restaurant_x3"}},
		    {"tomaso_restaurant_6", 3, {"tomaso_restaurant_7"}},
		    {"tomaso_restaurant_7", 3, {"tomaso_restaurant_8", "tomaso_restaurant_x4"}},
		    {"tomaso_restaurant_8", 3, {"tomaso_restaurant_9"}},
		    {"tomaso_restaurant_9", 3, {"tomaso_restaurant_10"}},
		    {"tomaso_restaurant_10", 3, {"farmer_market_1", "tomaso_restaurant_x5"}},
		    {"tomaso_restaurant_x1", 1, {}},
		    {"tomaso_restaurant_x2", 1, {}},
		    {"tomaso_restaurant_x3", 1, {}},
		    {"tomaso_restaurant_x4", 1, {}},
		    {"tomaso_restaurant_x5", 1, {}},
		    // The market's regular days, each opening the next, the first, third, fifth, seventh and tenth a bonus day.
		    {"farmer_market_1", 3, {"farmer_market_2", "farmer_market_x1"}},
		    {"farmer_market_2", 3, {"farmer_market_3"}},
		    {"farmer_market_3", 3, {"farmer_market_4", "farmer_market_x2"}},
		    {"farmer_market_4", 3, {"farmer_market_5"}},
		    {"farmer_market_5", 3, {"farmer_market_6", "farmer_market_x3"}},
		    {"farmer_market_6", 3, {"farmer_market_7"}},
		    {"farmer_market_7", 3, {"farmer_market_8", "farmer_market_x4"}},
		    {"farmer_market_8", 3, {"farmer_market_9"}},
		    {"farmer_market_9", 3, {"farmer_market_10"}},
		    {"farmer_market_10", 3, {"farmer_market_x5"}},
		    {"farmer_market_x1", 1, {}},
		    {"farmer_market_x2", 1, {}},
		    {"farmer_market_x3", 1, {}},
		    {"farmer_market_x4", 1, {}},
		    {"farmer_market_x5", 1, {}},
		};
		int previousTime = 0;
		int previousParties = 0;
		dstr previousMap;
		for (const LevelCase& each : cases)
		{
			SCOPED_TRACE(each.name);
			kelda::data::Level* level = data->findLevel(each.name);
			ASSERT_NE(level, nullptr);
			EXPECT_TRUE(dstr(each.name).startsWith(level->mapName + "_"));
			if (level->mapName != previousMap)
			{
				previousMap = level->mapName;
				previousTime = 0;
				previousParties = 0;
			}
			EXPECT_GE(level->timeLimit, 60);
			EXPECT_LE(level->timeLimit, 180);
			EXPECT_EQ(level->inventoryLimit, 3);
			ASSERT_EQ(level->scores.size(), each.marks);
			EXPECT_EQ(level->scoreRewards.size(), level->scores.size());
			for (int i = 1; i < level->scores.size(); ++i)
			{
				EXPECT_GT(level->scores[i], level->scores[i - 1]);
			}
			EXPECT_EQ(level->unlocks, each.unlocks);
			const int parties = level->customerSpawns.size();
			EXPECT_GE(parties, 3);
			EXPECT_LE(parties, 25);
			if (each.marks == 3)
			{
				EXPECT_GE(level->timeLimit, previousTime);
				// A regular day is never thinner than the one before; a day that brings a new thing may keep the
				// crowd of the day before rather than grow it.
				EXPECT_GE(parties, previousParties);
				previousTime = level->timeLimit;
				previousParties = parties;
			}
			// The scripts are the level's own; no start script: the day starts at once.
			EXPECT_EQ(level->startScript, "");
			EXPECT_TRUE(fs::is_regular_file(fs::path("data") / level->filepath.c_str() / level->initScript.c_str()));
			EXPECT_TRUE(fs::is_regular_file(fs::path("data") / level->filepath.c_str() / level->defaultScript.c_str()));
			for (const kelda::data::Level::CustomerSpawn* spawn : level->customerSpawns)
			{
				for (const dstr& name : spawn->name.split(" "))
				{
					EXPECT_NE(data->findCustomer(name), nullptr) << name.c_str();
				}
				EXPECT_FALSE(spawn->order.empty());
				for (const dstr& order : spawn->order)
				{
					// An item, or a category of one: what the product choice changes is ordered by its category.
					bool named = data->findItem(order) != nullptr;
					for (const kelda::data::Item* item : data->items)
					{
						named = named || item->categories.has(order);
					}
					EXPECT_TRUE(named) << order.c_str();
				}
			}
		}
		EXPECT_EQ(data->findLevel("bertin_restaurant_1")->customerSpawns.size(), 3);
		for (const char* exam : {"bertin_restaurant_10", "marisel_restaurant_10", "tomaso_restaurant_10", "farmer_market_10"})
		{
			EXPECT_EQ(data->findLevel(exam)->timeLimit, 180) << exam << ": the tenth level is the longest";
		}
	}

	TEST_F(LevelDataTest, EachRestaurantsCoinsBuyItsUpgradesAtTwoStarsAndItsDiamondsAboutHalfOfTheGiftsLeft)
	{
		ASSERT_TRUE(this->loadData());
		System::DataManager* data = this->manager.get();
		// The coins a restaurant's levels pay for their marks reached at their thresholds, each bonus level won
		// with its one mark: two stars everywhere buy every upgrade level on its map, one star everywhere does not.
		for (const char* region : {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant", "farmer_market"})
		{
			SCOPED_TRACE(region);
			auto* map = dynamic_cast<kelda::game::Map*>(data->findMap(region));
			ASSERT_NE(map, nullptr);
			int upgrades = 0;
			for (const tarvos::game::MapObject* object : map->mapObjects)
			{
				const auto* placed = dynamic_cast<const kelda::game::Upgradable*>(object);
				if (placed == nullptr)
				{
					continue;
				}
				const kelda::data::Upgradable* upgrade = data->findUpgradable(placed->dataName);
				ASSERT_NE(upgrade, nullptr);
				for (const kelda::data::Upgradable::Level* step : upgrade->levels)
				{
					upgrades += step->price;
				}
			}
			EXPECT_GT(upgrades, 0);
			const auto coins = [&](int stars)
			{
				int total = 0;
				for (const kelda::data::Level* level : data->levels)
				{
					if (level->mapName == region)
					{
						const int marks = std::min<int>(level->scores.size() == 1 ? 1 : stars, level->scores.size());
						total += level->getScoreReward(level->scores[marks - 1]);
					}
				}
				return total;
			};
			EXPECT_GE(coins(2), upgrades);
			EXPECT_LT(coins(1), upgrades);
		}
		// A diamond for each level's task, the cheapest gifts first: none after the first level, the first
		// after the second, six of the twelve (about half) once every task of the restaurant is done, four
		// more with ten of the second restaurant's tasks.
		std::vector<int> prices;
		for (const auto& [name, price] : data->giftPrices)
		{
			prices.push_back(price);
		}
		std::sort(prices.begin(), prices.end());
		ASSERT_EQ(prices.size(), 12);
		const auto giftsFor = [&](int diamonds)
		{
			int bought = 0;
			for (int price : prices)
			{
				if (price > diamonds)
				{
					break;
				}
				diamonds -= price;
				++bought;
			}
			return bought;
		};
		struct DiamondCase
		{
			int tasksDone;
			int gifts;
		};
		// Both restaurants' tasks: most of the other six.
		const DiamondCase cases[] = {{1, 0}, {2, 1}, {15, 6}, {24, 9}, {25, 10}, {30, 10}};
		for (const DiamondCase& each : cases)
		{
			EXPECT_EQ(giftsFor(each.tasksDone), each.gifts) << each.tasksDone << " tasks done";
		}
		EXPECT_EQ(data->levels.size(), 60);
	}

	TEST_F(LevelDataTest, EverySoundTheDefinitionsNameIsASoundOfThePack)
	{
		ASSERT_TRUE(this->loadData());
		darray<dstr> sounds;
		darray<tarvos::data::Interactable*> interactables;
		for (tarvos::data::Interactable* definition : this->manager->interactables)
		{
			interactables.add(definition);
		}
		for (kelda::data::Checkout* definition : this->manager->checkouts)
		{
			interactables.add(definition);
		}
		for (kelda::data::Upgradable* definition : this->manager->upgradables)
		{
			interactables.add(definition);
		}
		darray<kelda::data::MapItemBase*> stations;
		for (kelda::data::MapItem* definition : this->manager->mapItems)
		{
			stations.add(definition);
			sounds.add(definition->startProcessSoundName);
		}
		for (kelda::data::MapItemProcessor* definition : this->manager->mapItemProcessors)
		{
			stations.add(definition);
		}
		for (kelda::data::MapItemBase* station : stations)
		{
			interactables.add(station);
			sounds.add(station->executeSoundName);
			sounds.add(station->processedSoundName);
			sounds.add(station->overprocessedSoundName);
		}
		for (tarvos::data::Interactable* definition : interactables)
		{
			sounds.add(definition->activationSoundName);
		}
		int named = 0;
		for (const dstr& sound : sounds)
		{
			if (sound != "")
			{
				++named;
				EXPECT_TRUE(fs::is_regular_file(fs::path(OLVENA_RUN_DIR) / "data/audio/sound" / (sound + ".ogg").c_str())) << sound.c_str();
			}
		}
		EXPECT_GE(named, 5);
	}

	TEST_F(LevelDataTest, TheMapsObjectsStandOnItsGraphAndNameDefinitionsThatExist)
	{
		ASSERT_TRUE(this->loadData());
		auto* map = dynamic_cast<kelda::game::Map*>(this->manager->findMap("bertin_restaurant"));
		ASSERT_NE(map, nullptr);
		ASSERT_NE(map->player, nullptr);
		EXPECT_EQ(map->player->dataName, "cook");
		EXPECT_EQ(map->workFrameAnimationName, "cook_work");
		for (const dstr& animation : {map->workFrameAnimationName, map->failFrameAnimationName, map->inventoryFullFrameAnimationName})
		{
			EXPECT_NE(this->manager->findFrameAnimation(animation), nullptr) << animation.c_str();
		}
		ASSERT_EQ(map->mapLayers.size(), 2);
		ASSERT_EQ(map->mapMarkers.size(), 2);
		for (const tarvos::game::MapMarker* marker : map->mapMarkers)
		{
			EXPECT_EQ(marker->mapLayer, map->mapLayers[1]);
			ASSERT_NE(marker->node, nullptr);
			EXPECT_TRUE(map->graph->getNodes().has(marker->node));
		}
		// Every edge goes both ways. The graph has two sides that never meet: the cook's, reachable from
		// where the cook starts (the kitchen and the places behind the counter and beside the tables the
		// cook serves from), and the guests', reachable from the street door (the line, the walk along the
		// front, the seats).
		const darray<ludra::pather::Graph::Node*> nodes = map->graph->getNodes();
		ludra::pather::Graph::Node* start = map->graph->getNode("hall_620");
		ludra::pather::Graph::Node* door = map->graph->getNode("spawn");
		ASSERT_NE(start, nullptr);
		ASSERT_NE(door, nullptr);
		EXPECT_EQ(map->player->getMapPosition(), start->position);
		auto reaches = [&](ludra::pather::Graph::Node* from, ludra::pather::Graph::Node* to)
		{
			if (from == to)
			{
				return true;
			}
			ludra::pather::Path* path = map->graph->findPath(from, to);
			delete path;
			return path != nullptr;
		};
		darray<dstr> guestSide;
		for (ludra::pather::Graph::Node* node : nodes)
		{
			for (ludra::pather::Graph::Node* neighbor : node->neighbors)
			{
				EXPECT_TRUE(neighbor->neighbors.has(node)) << node->id.c_str() << " - " << neighbor->id.c_str();
			}
			const bool cook = reaches(start, node);
			EXPECT_NE(cook, reaches(door, node)) << node->id.c_str();
			if (!cook)
			{
				guestSide.add(node->id);
			}
		}
		for (const char* id : {"spot_0", "wait_3", "entrance", "exit", "table_small_seat_1", "table_large_entrance", "window_seat"})
		{
			EXPECT_TRUE(guestSide.has(id)) << id;
		}
		for (const char* id : {"serve_900", "register", "serve_table_small", "serve_window", "work_coffee_machine", "mouse"})
		{
			EXPECT_FALSE(guestSide.has(id)) << id;
		}
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			SCOPED_TRACE(object->id.c_str());
			EXPECT_EQ(object->mapLayer, map->mapLayers[1]);
			if (auto* interactable = dynamic_cast<tarvos::game::Interactable*>(object))
			{
				ASSERT_NE(interactable->activationNode, nullptr);
				EXPECT_TRUE(nodes.has(interactable->activationNode));
			}
		}
		const char* const typed[][2] = {{"pot", "MapItem"},
		                                {"bread_box", "MapItem"},
		                                {"cheese_box", "MapItem"},
		                                {"tomato_box", "MapItem"},
		                                {"stove", "MapItemProcessor"},
		                                {"oven", "MapItemGenerator"},
		                                {"pastry_shelf", "MapItem"},
		                                {"coffee_machine", "MapItem"},
		                                {"stove_upgradable", "Upgradable"},
		                                {"tray_upgradable", "Upgradable"},
		                                {"flowers_upgradable", "Upgradable"},
		                                {"tip_jar_upgradable", "Upgradable"},
		                                {"table_small", "Interactable"},
		                                {"table_large", "Interactable"},
		                                {"mouse", "Interactable"}};
		for (const auto& each : typed)
		{
			tarvos::game::MapObject* object = nullptr;
			for (tarvos::game::MapObject* candidate : map->mapObjects)
			{
				object = (candidate->id == each[0] ? candidate : object);
			}
			ASSERT_NE(object, nullptr) << each[0];
			EXPECT_NE(this->manager->findTypedMapObject(each[1], object->dataName), nullptr) << each[0];
		}
		// A station read from the map keeps its timings: those of its definition.
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			if (auto* station = dynamic_cast<kelda::game::MapItem*>(object))
			{
				const kelda::data::MapItem* definition = this->manager->findMapItem(station->dataName);
				ASSERT_NE(definition, nullptr) << station->id.c_str();
				EXPECT_EQ(station->currentProcessTime, definition->processTime) << station->id.c_str();
				EXPECT_EQ(station->currentOverprocessTime, definition->overprocessTime) << station->id.c_str();
				EXPECT_EQ(station->currentCooldownTime, definition->cooldownTime) << station->id.c_str();
			}
		}
		int generators = 0;
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			if (auto* generator = dynamic_cast<kelda::game::MapItemGenerator*>(object))
			{
				++generators;
				EXPECT_EQ(generator->currentCooldownTime, this->manager->findMapItemGenerator(generator->dataName)->cooldownTime);
			}
		}
		EXPECT_EQ(generators, 1);
		// The upgrades' decorations are definitions of their own.
		for (const kelda::data::Upgradable* upgrade : this->manager->upgradables)
		{
			for (const kelda::data::Upgradable::Level* level : upgrade->levels)
			{
				for (const kelda::data::Upgradable::Level::Object* entry : level->objects)
				{
					EXPECT_NE(this->manager->findMapObject(entry->name), nullptr) << entry->name.c_str();
				}
			}
		}
		EXPECT_TRUE(fs::is_regular_file(fs::path("data") / map->filepath.c_str() / "mouse.lua"));

		// One checkout, naming the line at the counter every guest pays in (the level's game state binds it).
		darray<kelda::game::Checkout*> checkouts;
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			if (auto* each = dynamic_cast<kelda::game::Checkout*>(object))
			{
				checkouts.add(each);
			}
		}
		ASSERT_EQ(checkouts.size(), 1);
		kelda::game::Checkout* checkout = checkouts[0];
		EXPECT_EQ(checkout->id, "checkout");
		EXPECT_EQ(checkout->dataName, "register");
		EXPECT_EQ(checkout->customerSingleQueueName, "register");
		EXPECT_EQ(checkout->activationNode->id, "register");
		// The lines: the counter's (three places served and paid at, four to wait in, the door) and the
		// regular's seat at the window; the places served from the cook's side come first.
		struct Line
		{
			const char* name;
			darray<std::pair<dstr, dstr>> places;
		};
		const Line lines[] = {
		    {"register",
		     {{"spot_0", "serve_900"},
		      {"spot_1", "serve_1030"},
		      {"spot_2", "serve_1160"},
		      {"wait_0", ""},
		      {"wait_1", ""},
		      {"wait_2", ""},
		      {"wait_3", ""},
		      {"entrance", ""}}},
		    {"window", {{"window_seat", "serve_window"}, {"window_entrance", ""}}},
		};
		ASSERT_EQ(map->customerSingleQueues.size(), 2);
		for (const Line& line : lines)
		{
			SCOPED_TRACE(line.name);
			kelda::game::CustomerSingleQueue* queue = map->findCustomerSingleQueue(line.name);
			ASSERT_NE(queue, nullptr);
			ASSERT_EQ(queue->positions.size(), line.places.size());
			for (int i = 0; i < queue->positions.size(); ++i)
			{
				SCOPED_TRACE(i);
				const kelda::game::CustomerQueue::Position* place = queue->positions[i];
				ASSERT_NE(place->node, nullptr);
				EXPECT_EQ(place->node->id, line.places[i].first);
				EXPECT_EQ(place->activationNode != nullptr ? place->activationNode->id : dstr(), line.places[i].second);
				EXPECT_EQ(place->customer, nullptr);
			}
		}
		EXPECT_EQ(map->findCustomerSingleQueue("register")->getFrontSize(), 3);
		// The tables: seats, then the place the group comes to; the table is what the cook is clicked to.
		const std::pair<const char*, int> tables[] = {{"table_small", 2}, {"table_large", 4}};
		ASSERT_EQ(map->customerMultiQueues.size(), 2);
		for (const auto& [name, seats] : tables)
		{
			SCOPED_TRACE(name);
			kelda::game::CustomerMultiQueue* table = map->findCustomerMultiQueue(name);
			ASSERT_NE(table, nullptr);
			ASSERT_NE(table->activationObject, nullptr);
			EXPECT_EQ(table->activationObject->id, name);
			EXPECT_TRUE(map->mapObjects.has(table->activationObject));
			EXPECT_TRUE(table->hideShadows);
			ASSERT_EQ(table->positions.size(), seats + 1);
			for (int i = 0; i < table->positions.size(); ++i)
			{
				const kelda::game::CustomerQueue::Position* place = table->positions[i];
				EXPECT_EQ(place->node->id, i < seats ? dstr(name) + "_seat_" + dstr(i) : dstr(name) + "_entrance");
				ASSERT_NE(place->activationNode, nullptr);
				EXPECT_EQ(place->activationNode->id, dstr("serve_") + name);
			}
		}
		// Every spawn names a line or a table of the map, or the regular who sits at the window.
		for (const char* name : levelNames)
		{
			for (const kelda::data::Level::CustomerSpawn* spawn : this->manager->findLevel(name)->customerSpawns)
			{
				if (spawn->id != "")
				{
					EXPECT_EQ(spawn->id, "regular") << name;
					continue;
				}
				kelda::game::CustomerQueue* queue = map->findCustomerQueue(spawn->queueName);
				ASSERT_NE(queue, nullptr) << name << ": " << spawn->queueName.c_str();
				EXPECT_NE(spawn->queueName, "window") << name;
				// A group fits its table's seats.
				EXPECT_LT(spawn->name.split(" ").size(), queue->positions.size()) << name;
			}
		}
		// Guests come in at the door marker and leave by the exit marker, each with a script of the map's folder.
		ASSERT_EQ(map->customerSpawnScripts.size(), 1);
		ASSERT_EQ(map->customerExitScripts.size(), 1);
		const struct
		{
			kelda::game::Map::MapMarkerScript* entry;
			const char* node;
			const char* script;
		} doors[] = {{map->customerSpawnScripts[0], "spawn", "customer_spawn.lua"},
		             {map->customerExitScripts[0], "exit", "customer_exit.lua"}};
		for (const auto& door : doors)
		{
			SCOPED_TRACE(door.script);
			ASSERT_NE(door.entry->mapMarker, nullptr);
			EXPECT_TRUE(map->mapMarkers.has(door.entry->mapMarker));
			EXPECT_EQ(door.entry->mapMarker->node->id, door.node);
			EXPECT_EQ(door.entry->script, door.script);
			EXPECT_TRUE(fs::is_regular_file(fs::path("data") / map->filepath.c_str() / door.script));
		}
	}

	// A running map draws from its own dataset and the shared ones: another restaurant's pictures are not
	// loaded while it runs.
	TEST_F(LevelDataTest, EachMapsObjectsAndDishesUsePicturesOfItsOwnDatasetOrTheSharedOnes)
	{
		ASSERT_TRUE(this->loadData());
		for (const char* name : {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant", "farmer_market"})
		{
			SCOPED_TRACE(name);
			auto* map = dynamic_cast<kelda::game::Map*>(this->manager->findMap(name));
			ASSERT_NE(map, nullptr);
			const auto allowed = [&](const dstr& image)
			{ return image == "" || image.startsWith(dstr(name) + ".") || image.startsWith("gui.") || image.startsWith("game."); };
			int checked = 0;
			for (tarvos::game::MapObject* object : map->mapObjects)
			{
				EXPECT_TRUE(allowed(object->getImageName())) << object->id.c_str() << ": " << object->getImageName().c_str();
				if (tarvos::data::MapObject* definition = object->_findDataObject(object->dataName))
				{
					++checked;
					EXPECT_TRUE(allowed(definition->imageName)) << object->id.c_str() << ": " << definition->imageName.c_str();
				}
			}
			EXPECT_GT(checked, 10);
			for (const kelda::data::Level* level : this->manager->levels)
			{
				for (const kelda::data::Level::CustomerSpawn* spawn : level->mapName == name ? level->customerSpawns
				                                                                               : darray<kelda::data::Level::CustomerSpawn*>())
				{
					for (const dstr& order : spawn->order)
					{
						const kelda::data::Item* item = this->manager->findItem(order);
						EXPECT_TRUE(item == nullptr || allowed(item->imageName)) << level->name.c_str() << ": " << order.c_str();
					}
				}
			}
		}
	}

	TEST_F(LevelDataTest, EveryStepOfTheItemSetsNamesAnItemAStationOfTheMapCanBeTurnedInto)
	{
		ASSERT_TRUE(this->loadData());
		auto* map = dynamic_cast<kelda::game::Map*>(this->manager->findMap("bertin_restaurant"));
		ASSERT_NE(map, nullptr);
		// What the map's stations hand out, and what their definitions could hand out once rebound.
		darray<dstr> onTheMap;
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			if (auto* station = dynamic_cast<kelda::game::MapItem*>(object))
			{
				const kelda::data::MapItem* definition = this->manager->findMapItem(station->dataName);
				ASSERT_NE(definition, nullptr) << station->id.c_str();
				onTheMap.add(definition->itemName);
			}
		}
		darray<dstr> madeBySomeStation;
		for (const kelda::data::MapItem* definition : this->manager->getMapItems())
		{
			madeBySomeStation.add(definition->itemName);
		}
		for (kelda::data::ItemSet* itemSet : this->manager->itemSets)
		{
			SCOPED_TRACE(itemSet->name.c_str());
			darray<dstr> steps;
			for (const kelda::data::ItemSet::Group* group : itemSet->groups)
			{
				// Groups line up by position: a station's item and its counterpart in the other group.
				EXPECT_EQ(group->itemNames.size(), itemSet->groups[0]->itemNames.size()) << group->name.c_str();
				for (const dstr& item : group->itemNames)
				{
					steps.add(item);
				}
			}
			for (const kelda::data::ItemSet::Interchangeable* interchangeable : itemSet->interchangeables)
			{
				steps.add(interchangeable->name);
			}
			ASSERT_GE(steps.size(), 2);
			// A step change rebinds a station of the map to a definition making the step's item: the map
			// holds a station of the set, and every step has a definition to rebind to.
			bool held = false;
			for (const dstr& item : steps)
			{
				EXPECT_TRUE(madeBySomeStation.has(item)) << item.c_str();
				held = held || onTheMap.has(item);
			}
			EXPECT_TRUE(held);
		}
	}

	TEST_F(LevelDataTest, ACopyWrittenWithTheBinaryWriterReadsBackEqual)
	{
		ASSERT_TRUE(this->loadData());
		std::unique_ptr<System::DataManager> text = std::move(this->manager);
		// The binary tree: one array file per definition (the folder form), the map and each level.
		for (const auto& [kind, definitions] : tables(text.get()))
		{
			fs::create_directories(fs::path("binary/database") / kind.c_str());
			for (int i = 0; i < definitions.size(); ++i)
			{
				writeFile(fs::path("binary/database") / kind.c_str() / dorvik::format("%02d.sv3", i).c_str(),
				          ludra::test::binaryArrayFile(definitions[i]));
			}
		}
		tarvos::game::Map* map = text->findMap("bertin_restaurant");
		ASSERT_NE(map, nullptr);
		writeFile("binary/maps/bertin_restaurant/map.sv3", binary(map));
		for (const char* name : levelNames)
		{
			writeFile(fs::path("binary/maps/bertin_restaurant") / name / "level.sv3", binary(text->findLevel(name)));
		}
		// The copy's map makes its own Lua table, which the first load made already.
		ASSERT_EQ(this->run("bertin_restaurant = nil"), "");
		this->clearLog();
		auto copy = std::make_unique<System::DataManager>("binary", "database");
		tarvos::dataManager = copy.get();
		ASSERT_TRUE(copy->load());
		EXPECT_EQ(this->complaints(), "");
		const auto textTables = tables(text.get());
		const auto copyTables = tables(copy.get());
		for (int t = 0; t < textTables.size(); ++t)
		{
			SCOPED_TRACE(textTables[t].first.c_str());
			ASSERT_EQ(copyTables[t].second.size(), textTables[t].second.size());
			for (int i = 0; i < textTables[t].second.size(); ++i)
			{
				EXPECT_EQ(binary(copyTables[t].second[i]), binary(textTables[t].second[i]));
			}
		}
		ASSERT_NE(copy->findMap("bertin_restaurant"), nullptr);
		EXPECT_EQ(binary(copy->findMap("bertin_restaurant")), binary(map));
		for (const char* name : levelNames)
		{
			ASSERT_NE(copy->findLevel(name), nullptr) << name;
			EXPECT_EQ(binary(copy->findLevel(name)), binary(text->findLevel(name))) << name;
		}
		tarvos::dataManager = nullptr;
		copy.reset();
		text.reset();
	}

	namespace
	{
		// The script library and the level scripts from the staged folder, against a real game state
		// reachable as tarvos.gameState.
		class TasksLuaTest : public GameTest
		{
		protected:
			tarvos::GameState state;

			void SetUp() override
			{
				GameTest::SetUp();
				vantor::GameState::_registerLuaMethods();
				tarvos::GameState::_registerLuaMethods();
				bindra::pushObject(bindra::L, &this->state);
				lua_setglobal(bindra::L, "probe_state");
				ASSERT_EQ(this->run("tarvos.gameState = probe_state"), "");
				// The script library, as the game loads it before any level.
				for (const char* library : {"tasks.lua", "level_tasks.lua", "mouse.lua", "tutorial.lua", "kitchen.lua"})
				{
					ASSERT_EQ(this->runFile(dstr("data/lib/") + library), "");
				}
			}

			dstr runFile(const dstr& relative) { return this->run("dofile('" + dstr(OLVENA_RUN_DIR) + "/" + relative + "')"); }

			// The variable's value, "missing" without one.
			dstr flag(const char* name)
			{
				tarvos::Variable* variable = this->state.getVariable(name);
				if (variable == nullptr)
				{
					return "missing";
				}
				bool value = false;
				EXPECT_TRUE(variable->getBool(value));
				return value ? "true" : "false";
			}
		};
	} // namespace

	TEST_F(TasksLuaTest, TheManifestListsTheLibrary)
	{
		std::ifstream manifest(fs::path(OLVENA_RUN_DIR) / "data/lib/manifest.cfg");
		std::string line;
		std::vector<std::string> listed;
		while (std::getline(manifest, line))
		{
			listed.push_back(line);
		}
		EXPECT_EQ(listed, (std::vector<std::string>{"tasks.lua", "level_tasks.lua", "mouse.lua", "tutorial.lua", "kitchen.lua"}));
	}

	TEST_F(TasksLuaTest, CompleteAndFailSetTheGameStatesBoolVariablesAndTheFirstAnswerStays)
	{
		EXPECT_EQ(this->eval("tasks.isCompleted()"), "false");
		EXPECT_EQ(this->eval("tasks.isFailed()"), "false");
		EXPECT_EQ(this->flag("task_completed"), "missing");
		EXPECT_EQ(this->eval("tasks.complete()"), "true");
		EXPECT_EQ(this->flag("task_completed"), "true");
		EXPECT_EQ(this->eval("tasks.isCompleted()"), "true");
		// A completed task cannot fail any more.
		EXPECT_EQ(this->eval("tasks.fail()"), "false");
		EXPECT_EQ(this->eval("tasks.isFailed()"), "false");
		EXPECT_EQ(this->flag("task_failed"), "missing");

		EXPECT_EQ(this->run("tasks.begin(false)"), "");
		EXPECT_EQ(this->flag("task_completed"), "false");
		EXPECT_EQ(this->eval("tasks.fail()"), "true");
		EXPECT_EQ(this->eval("tasks.complete()"), "false");
		EXPECT_EQ(this->flag("task_failed"), "true");
		EXPECT_EQ(this->flag("task_completed"), "false");
	}

	TEST_F(TasksLuaTest, WithoutAGameStateTheTasksAnswerNoAndChangeNothing)
	{
		ASSERT_EQ(this->run("tarvos.gameState = nil"), "");
		EXPECT_EQ(this->eval("tasks.complete()"), "false");
		EXPECT_EQ(this->eval("tasks.isCompleted()"), "false");
		EXPECT_EQ(this->eval("tasks.fail()"), "false");
	}

	TEST_F(TasksLuaTest, ACountedTaskCompletesWithTheLastServingOfItsItemPaysOnceAndCountsNothingElse)
	{
		// The game calls the listener on the customer class for every item served; a stand-in game state
		// takes the reward.
		ASSERT_EQ(
		    this->run(
		        "kelda = {game = {Customer = {}}, gameState = {score = 0, addScore = function(self, n) self.score = self.score + n end}}"),
		    "");
		ASSERT_EQ(this->run("tasks.begin(true)"), "");
		EXPECT_EQ(this->eval("kelda.game.Customer.on_item_served == tasks.onItemServed"), "true");
		// Nothing counted before the level asks for it.
		ASSERT_EQ(this->run("kelda.game.Customer.on_item_served(nil, 'soup')"), "");
		EXPECT_EQ(this->eval("tasks.servedCount()"), "0");

		ASSERT_EQ(this->run("tasks.countServed('soup', 3, 200)"), "");
		const struct
		{
			const char* item;
			const char* count;
			const char* completed;
			const char* score;
		} servings[] = {{"soup", "1", "false", "0"},
		                {"bread", "1", "false", "0"},
		                {"soup", "2", "false", "0"},
		                {"soup", "3", "true", "200"},
		                {"soup", "4", "true", "200"}};
		for (const auto& each : servings)
		{
			SCOPED_TRACE(each.count);
			ASSERT_EQ(this->run(dstr("kelda.game.Customer.on_item_served(nil, '") + each.item + "')"), "");
			EXPECT_EQ(this->eval("tasks.servedCount()"), each.count);
			EXPECT_EQ(this->flag("task_completed"), each.completed);
			EXPECT_EQ(this->eval("kelda.gameState.score"), each.score);
		}

		// A new level starts counting from nothing; a task already completed (the pause menu's cheat) or
		// failed is neither paid nor changed by the count.
		const struct
		{
			const char* settle;
			const char* completed;
			const char* failed;
		} settled[] = {{"tasks.complete()", "true", "false"}, {"tasks.fail()", "false", "true"}};
		for (const auto& each : settled)
		{
			SCOPED_TRACE(each.settle);
			ASSERT_EQ(this->run(dstr("tasks.begin(true) tasks.countServed('soup', 1, 200) ") + each.settle), "");
			EXPECT_EQ(this->eval("tasks.servedCount()"), "0");
			ASSERT_EQ(this->run("kelda.game.Customer.on_item_served(nil, 'soup')"), "");
			EXPECT_EQ(this->eval("tasks.servedCount()"), "1");
			EXPECT_EQ(this->flag("task_completed"), each.completed);
			EXPECT_EQ(this->flag("task_failed"), each.failed);
			EXPECT_EQ(this->eval("kelda.gameState.score"), "200");
		}
	}

	TEST_F(TasksLuaTest, ACountedTaskOfACategoryCountsEveryItemOfItAndOneGuestsTaskOnlyThatGuests)
	{
		ASSERT_EQ(
		    this->run(
		        "kelda = {game = {Customer = {}}, gameState = {score = 0, addScore = function(self, n) self.score = self.score + n end},"
		        " dataManager = {findItem = function(self, name) local soups = {soup = true, pumpkin_soup = true}"
		        " if soups[name] then return {categories = {'soups'}} end return {categories = {}} end}}"),
		    "");
		ASSERT_EQ(this->run("tasks.begin(false) tasks.countServed('soups', 2, 100)"), "");
		for (const char* item : {"pumpkin_soup", "bread", "soup"})
		{
			ASSERT_EQ(this->run(dstr("kelda.game.Customer.on_item_served(nil, '") + item + "')"), "");
		}
		EXPECT_EQ(this->eval("tasks.count()"), "2");
		EXPECT_EQ(this->flag("task_completed"), "true");
		EXPECT_EQ(this->eval("kelda.gameState.score"), "100");

		ASSERT_EQ(this->run("tasks.begin(false) tasks.countServedTo('regular', 2, 0)"), "");
		for (const char* guest : {"regular", "someone", "regular"})
		{
			ASSERT_EQ(this->run(dstr("kelda.game.Customer.on_item_served({id = '") + guest + "'}, 'coffee')"), "");
		}
		EXPECT_EQ(this->eval("tasks.count()"), "2");
		EXPECT_EQ(this->flag("task_completed"), "true");
		EXPECT_EQ(this->eval("kelda.gameState.score"), "100") << "no reward, no points";
	}

	TEST_F(TasksLuaTest, ATaskTakenUpFromASaveCountsOnWithoutItsInitScriptAndPaysOnceAtItsGoal)
	{
		// What the task counts lives in the game state: a level resumed from a save loads the library afresh
		// and runs no init script, and its count goes on to the goal.
		struct Case
		{
			const char* setUp;
			const char* serving;
			const char* name;
		};
		const Case cases[] = {
		    {"tasks.begin(false, 'serve_soups') tasks.countServed('soup', 3, 200)", "kelda.game.Customer.on_item_served(nil, 'soup')",
		     "serve_soups"},
		    {"tasks.begin(false, 'serve_regular') tasks.countServedTo('regular', 3, 200)",
		     "kelda.game.Customer.on_item_served({id = 'regular'}, 'coffee')", "serve_regular"},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.name);
			ASSERT_EQ(this->run("kelda = {game = {Customer = {}}, gameState = {time = 0, score = 0,"
			                    " addScore = function(self, n) self.score = self.score + n end}}"),
			          "");
			ASSERT_EQ(this->run(each.setUp), "");
			for (int served = 0; served < 2; ++served)
			{
				ASSERT_EQ(this->run(each.serving), "");
			}
			EXPECT_EQ(this->eval("tasks.count()"), "2");
			// Taken up again: a fresh library, the day already running, no init script.
			ASSERT_EQ(this->run("kelda.game.Customer.on_item_served = nil kelda.gameState.time = 30"), "");
			ASSERT_EQ(this->runFile("data/lib/tasks.lua"), "");
			EXPECT_EQ(this->eval("tasks.name()"), each.name);
			const struct
			{
				const char* count;
				const char* completed;
				const char* score;
			} steps[] = {{"3", "true", "200"}, {"4", "true", "200"}};
			for (const auto& step : steps)
			{
				SCOPED_TRACE(step.count);
				ASSERT_EQ(this->run(each.serving), "");
				EXPECT_EQ(this->eval("tasks.count()"), step.count);
				EXPECT_EQ(this->flag("task_completed"), step.completed);
				EXPECT_EQ(this->eval("kelda.gameState.score"), step.score);
			}
		}
	}

	TEST_F(TasksLuaTest, TheWatchingKindsCountWhatTheGuestsAndStationsOfTheDayShowEachOnce)
	{
		// A day of stand-in guests and stations, each frame the task's update looking at them.
		ASSERT_EQ(this->run(R"(
			State = {WaitingNeutral = 1, WaitingThinking = 2, WaitingForServe = 3, Consuming = 4, WaitingForCheckout = 5, Leaving = 6}
			function guest(values)
				local g = {vars = {}, permanent = false, follower = false, leader = false, served = false, quick = false, paid = false,
				           mood = 4, state = State.WaitingForServe}
				for k, v in pairs(values) do g[k] = v end
				g.getCurrentState = function(self) return self.state end
				g.isFollower = function(self) return self.follower end
				g.isLeader = function(self) return self.leader end
				g.isOrderServed = function(self) return self.served end
				g.isOrderServedQuick = function(self) return self.quick end
				g.isCheckedOut = function(self) return self.paid end
				g.getVariable = function(self, name) return self.vars[name] end
				g.createVariable = function(self, name) local v = {value = false}; self.vars[name] = v; return v end
				return g
			end
			function station(values)
				local s = {visible = true, burnt = false}
				for k, v in pairs(values) do s[k] = v end
				s.isOverprocessed = function(self) return self.burnt end
				return s
			end
			day = {customers = {}, map_item_processors = {}, map_items = {}}
			kelda = {game = {Customer = {State = State}},
			         gameState = {map = day, time = 0, score = 0, addScore = function(self, n) self.score = self.score + n end,
			                      isLevelStarted = function(self) return true end, isLevelCompleted = function(self) return false end}}
		)"),
		          "");
		struct Frame
		{
			// Lua run before the frame's update.
			const char* change;
			const char* count;
			const char* failed;
		};
		struct Case
		{
			const char* kind;
			std::vector<Frame> frames;
		};
		const Case cases[] = {
		    {"tasks.countQuick(2, 0)",
		     {{"a = guest{} day.customers = {a}", "0", "false"},
		      {"a.served = true a.quick = true a.state = State.Consuming", "1", "false"},
		      {"b = guest{served = true, state = State.Consuming} table.insert(day.customers, b)", "1", "false"},
		      {"a.state = State.WaitingForCheckout", "1", "false"},
		      // A guest who stays is looked at again with each order.
		      {"r = guest{permanent = true, served = true, quick = true, state = State.Consuming} table.insert(day.customers, r)", "2",
		       "false"}}},
		    {"tasks.countHappy(9, 0)",
		     {{"a = guest{paid = true, mood = 5, state = State.Leaving} day.customers = {a}", "1", "false"},
		      {"b = guest{paid = true, mood = 3, state = State.Leaving} table.insert(day.customers, b)", "1", "false"},
		      {"c = guest{paid = true, mood = 5, follower = true, state = State.Leaving} table.insert(day.customers, c)", "1", "false"},
		      {"", "1", "false"}}},
		    {"tasks.countCombos(9, 0)",
		     {{"a = guest{paid = true, state = State.Leaving} day.customers = {a}", "0", "false"},
		      {"b = guest{paid = true, state = State.Leaving} c = guest{paid = true, state = State.Leaving}"
		       " table.insert(day.customers, b) table.insert(day.customers, c)",
		       "1", "false"},
		      {"", "1", "false"},
		      {"for i = 1, 3 do table.insert(day.customers, guest{paid = true, state = State.Leaving}) end", "2", "false"}}},
		    {"tasks.countTables(9, 0)",
		     {{"a = guest{leader = true} b = guest{} day.customers = {a, b}", "0", "false"},
		      {"a.served = true a.state = State.Consuming b.served = true b.state = State.Consuming", "1", "false"},
		      {"a.state = State.WaitingForCheckout", "1", "false"}}},
		    // The bar's guests count once their whole order is served, and once only when they walk on to the till's
		    // line; the pass's guests and a guest who has not ordered yet do not.
		    {"tasks.countServedAt('bar', 9, 0)",
		     {{"a = guest{order_names = {'lemonade'}, queue = {data_name = 'bar'}} p = guest{order_names = {'chowder'},"
		       " queue = {data_name = 'register'}} day.customers = {a, p}",
		       "0", "false"},
		      {"a.served = true a.state = State.Consuming p.served = true p.state = State.Consuming", "1", "false"},
		      {"a.queue = {data_name = 'register'} a.previous_queue_names = {'bar'} a.state = State.WaitingForCheckout", "1", "false"},
		      {"w = guest{served = true, order_names = {}, queue = {data_name = 'bar'}, state = State.WaitingNeutral}"
		       " table.insert(day.customers, w)",
		       "1", "false"},
		      {"w.order_names = {'lemonade', 'sundae'} w.served = false w.state = State.WaitingForServe", "1", "false"},
		      {"w.served = true w.state = State.Consuming", "2", "false"}}},
		    {"tasks.keepEveryGuest()",
		     {{"a = guest{paid = true, state = State.Leaving} r = guest{permanent = true, state = State.WaitingNeutral} day.customers = "
		       "{a, r}",
		       "0", "false"},
		      {"b = guest{state = State.Leaving} table.insert(day.customers, b)", "0", "true"}}},
		    {"tasks.burnNothing()",
		     {{"day.map_item_processors = {station{}} day.map_items = {station{visible = false, burnt = true}}", "0", "false"},
		      {"day.map_item_processors[1].burnt = true", "0", "true"}}},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.kind);
			ASSERT_EQ(this->run(dstr("day.customers = {} day.map_item_processors = {} day.map_items = {} tasks.begin(false) ") + each.kind),
			          "");
			int frame = 0;
			for (const Frame& step : each.frames)
			{
				SCOPED_TRACE(frame++);
				ASSERT_EQ(this->run(dstr(step.change) + " tasks.update()"), "");
				EXPECT_EQ(this->eval("tasks.count()"), step.count);
				EXPECT_EQ(this->flag("task_failed"), step.failed);
			}
		}
		// Nothing is looked at before the day has started; after closing time the guests still inside count.
		ASSERT_EQ(this->run("tasks.begin(false) tasks.countHappy(9, 0) kelda.gameState.isLevelStarted = function() return false end"
		                    " day.customers = {guest{paid = true, mood = 5, state = State.Leaving}} tasks.update()"),
		          "");
		EXPECT_EQ(this->eval("tasks.count()"), "0");
		ASSERT_EQ(this->run("kelda.gameState.isLevelCompleted = function() return true end tasks.update()"
		                    " kelda.gameState.isLevelCompleted = function() return false end"),
		          "");
		EXPECT_EQ(this->eval("tasks.count()"), "1");
		// A day resumed from a save keeps what its task counted and settled.
		ASSERT_EQ(this->run("kelda.gameState.isLevelStarted = function() return true end tasks.update() kelda.gameState.time = 30"
		                    " tasks.begin(false) tasks.countHappy(9, 0)"),
		          "");
		EXPECT_EQ(this->eval("tasks.count()"), "1");
	}

	TEST_F(TasksLuaTest, TheBonusDaysKindsEachKeepTheirOwnRule)
	{
		// Stand-in guests and stations as the watching kinds' test has them, with what the bonus kinds read
		// besides: the order, whether it was served whole, the guest's kind, the day's clock.
		ASSERT_EQ(this->run(R"(
			State = {WaitingNeutral = 1, WaitingThinking = 2, WaitingForServe = 3, Consuming = 4, WaitingForCheckout = 5, Leaving = 6}
			function guest(values)
				local g = {vars = {}, permanent = false, follower = false, leader = false, served = false, quick = false, paid = false,
				           mood = 4, state = State.WaitingForServe, order_names = {"a"}, current_order_names = {"a"}, data_name = "guest"}
				for k, v in pairs(values) do g[k] = v end
				g.getCurrentState = function(self) return self.state end
				g.isFollower = function(self) return self.follower end
				g.isLeader = function(self) return self.leader end
				g.isOrderServed = function(self) return self.served end
				g.isOrderServedQuick = function(self) return self.quick end
				g.isCheckedOut = function(self) return self.paid end
				g.getVariable = function(self, name) return self.vars[name] end
				g.createVariable = function(self, name) local v = {value = false}; self.vars[name] = v; return v end
				return g
			end
			function station(values)
				local s = {visible = true, burnt = false}
				for k, v in pairs(values) do s[k] = v end
				s.isOverprocessed = function(self) return self.burnt end
				return s
			end
			function served(values)
				values.served = true
				values.state = State.Consuming
				table.insert(day.customers, guest(values))
			end
			function serve(item) kelda.game.Customer.on_item_served(nil, item) end
			day = {customers = {}, map_item_processors = {}, map_items = {}}
			kelda = {game = {Customer = {State = State}},
			         dataManager = {findItem = function(self, name) return {categories = {}} end},
			         gameState = {map = day, time = 0, score = 0, addScore = function(self, n) self.score = self.score + n end,
			                      isLevelStarted = function(self) return true end, isLevelCompleted = function(self) return false end}}
		)"),
		          "");
		struct Frame
		{
			// Lua run before the frame's update.
			const char* change;
			const char* count;
			const char* completed;
			const char* failed;
		};
		struct Case
		{
			const char* kind;
			std::vector<Frame> frames;
		};
		const Case cases[] = {
		    // Servings count until the deadline; the clock past it with the goal not reached fails the day.
		    {"tasks.countServedWithin('soup', 2, 60, 0)",
		     {{"serve('soup') serve('bread')", "1", "false", "false"},
		      {"kelda.gameState.time = 61 serve('soup')", "1", "false", "true"}}},
		    {"tasks.countServedWithin('soup', 2, 60, 0)",
		     {{"serve('soup') kelda.gameState.time = 59 serve('soup')", "2", "true", "false"},
		      {"kelda.gameState.time = 90", "2", "true", "false"}}},
		    // A burn before the goal fails the day; once the goal is reached a burn changes nothing.
		    {"tasks.countServedClean('fish', 2, 0)",
		     {{"serve('fish') day.map_item_processors = {station{}}", "1", "false", "false"},
		      {"day.map_item_processors[1].burnt = true", "1", "false", "true"}}},
		    {"tasks.countServedClean('fish', 1, 0)",
		     {{"serve('fish')", "1", "true", "false"},
		      {"day.map_item_processors = {station{burnt = true}}", "1", "true", "false"}}},
		    // Only orders of two or more dishes brought at once count: one seen waiting for the rest of its order
		    // was brought a dish at a time.
		    {"tasks.countWholeOrders(2, 0)",
		     {{"served{order_names = {'a', 'b'}, leader = true}", "1", "false", "false"},
		      {"served{order_names = {'a'}} p = guest{order_names = {'a', 'b'}, current_order_names = {'b'}} table.insert(day.customers, p)",
		       "1", "false", "false"},
		      {"p.served = true p.state = State.Consuming", "1", "false", "false"},
		      {"served{order_names = {'a', 'b', 'c'}}", "2", "true", "false"}}},
		    // A slow serve or a guest gone unserved starts the run over.
		    {"tasks.countQuickStreak(3, 0)",
		     {{"served{quick = true} served{quick = true}", "2", "false", "false"},
		      {"served{}", "0", "false", "false"},
		      {"served{quick = true} table.insert(day.customers, guest{state = State.Leaving})", "0", "false", "false"},
		      {"for i = 1, 3 do served{quick = true} end", "3", "true", "false"}}},
		    // Calm: a waiting guest below two hearts fails; the regular and a leaving guest are not looked at.
		    {"tasks.keepCalm()",
		     {{"day.customers = {guest{mood = 2}, guest{permanent = true, mood = 0}, guest{paid = true, mood = 1, state = State.Leaving}}", "0",
		       "false", "false"},
		      {"day.customers[1].mood = 1", "0", "false", "true"}}},
		    // Payments together count from the size up.
		    {"tasks.countPaidTogether(3, 2, 0)",
		     {{"for i = 1, 2 do table.insert(day.customers, guest{paid = true, state = State.Leaving}) end", "0", "false", "false"},
		      {"for i = 1, 3 do table.insert(day.customers, guest{paid = true, state = State.Leaving}) end", "1", "false", "false"},
		      {"for i = 1, 4 do table.insert(day.customers, guest{paid = true, state = State.Leaving}) end", "2", "true", "false"}}},
		    // The visitor counts each visit paid in a good mood, and only those; any other guest is not looked at.
		    {"tasks.pleaseVisitor('critic', 2, 0)",
		     {{"table.insert(day.customers, guest{data_name = 'critic', paid = true, mood = 4, state = State.Leaving})", "1", "false",
		       "false"},
		      {"table.insert(day.customers, guest{paid = true, mood = 1, state = State.Leaving})", "1", "false", "false"},
		      {"table.insert(day.customers, guest{data_name = 'critic', paid = true, mood = 5, state = State.Leaving})", "2", "true",
		       "false"}}},
		    {"tasks.pleaseVisitor('critic', 1, 0)",
		     {{"table.insert(day.customers, guest{data_name = 'critic', paid = true, mood = 3, state = State.Leaving})", "0", "false",
		       "false"},
		      {"table.insert(day.customers, guest{data_name = 'critic', state = State.Leaving})", "0", "false", "false"}}},
		    // A guest waiting for its order longer than the limit fails the day; one served in time, the regular and a
		    // guest still to order do not.
		    {"tasks.keepWaitsUnder(20)",
		     {{"a = guest{} r = guest{permanent = true} n = guest{state = State.WaitingThinking} day.customers = {a, r, n}", "0", "false",
		       "false"},
		      {"kelda.gameState.time = 15 c = guest{} table.insert(day.customers, c)", "0", "false", "false"},
		      {"kelda.gameState.time = 19 a.served = true a.state = State.Consuming", "0", "false", "false"},
		      {"kelda.gameState.time = 35", "0", "false", "false"},
		      {"kelda.gameState.time = 36", "0", "false", "true"}}},
		    // A guest whose patience runs out before the limit leaves unserved: it waited too long too.
		    {"tasks.keepWaitsUnder(20)",
		     {{"a = guest{} day.customers = {a}", "0", "false", "false"},
		      {"kelda.gameState.time = 10 a.state = State.Leaving", "0", "false", "true"}}},
		    // In turn: a guest gets a dish only when everyone who ordered earlier has had one of theirs; a group counts
		    // by its leader's order, a dish to a follower as a dish to the group.
		    {"tasks.serveInTurn()",
		     {{"a = guest{order_names = {'x', 'y'}, current_order_names = {'x', 'y'}} r = guest{permanent = true} day.customers = {a, r}",
		       "0", "false", "false"},
		      {"kelda.gameState.time = 5 b = guest{} table.insert(day.customers, b) kelda.game.Customer.on_item_served(a, 'x')"
		       " a.current_order_names = {'y'}",
		       "0", "false", "false"},
		      {"kelda.gameState.time = 8 kelda.game.Customer.on_item_served(b, 'a') b.current_order_names = {} b.served = true"
		       " b.state = State.Consuming",
		       "0", "false", "false"},
		      {"kelda.gameState.time = 10 f = guest{follower = true} g = guest{leader = true, followers = {f}} f.leader = g"
		       " table.insert(day.customers, g) table.insert(day.customers, f)",
		       "0", "false", "false"},
		      {"kelda.gameState.time = 12 d = guest{} table.insert(day.customers, d)", "0", "false", "false"},
		      {"kelda.game.Customer.on_item_served(f, 'a') f.current_order_names = {}", "0", "false", "false"},
		      {"kelda.gameState.time = 14 e = guest{} table.insert(day.customers, e)", "0", "false", "false"},
		      {"kelda.gameState.time = 15 kelda.game.Customer.on_item_served(d, 'a') d.current_order_names = {}", "0", "false", "false"},
		      {"kelda.gameState.time = 16 h = guest{} table.insert(day.customers, h)", "0", "false", "false"},
		      {"kelda.game.Customer.on_item_served(h, 'a')", "0", "false", "true"}}},
		    // Every dish of the list served its number of times: each counts once, when it gets there; a dish not on
		    // the list counts nothing.
		    {"tasks.countEachDish({'soup', 'pie'}, 2, 0)",
		     {{"serve('soup') serve('bread') serve('bread')", "0", "false", "false"},
		      {"serve('soup') serve('soup')", "1", "false", "false"},
		      {"serve('pie')", "1", "false", "false"},
		      {"serve('pie')", "2", "true", "false"}}},
		    // The crowd: up to the limit of guests waiting for their orders at once; the regular, a group's
		    // followers and a guest still choosing are not counted.
		    {"tasks.keepCrowdAtMost(2)",
		     {{"day.customers = {guest{}, guest{leader = true}, guest{follower = true}, guest{permanent = true}, guest{state = State.WaitingThinking},"
		       " guest{state = State.Consuming}}",
		       "0", "false", "false"},
		      {"table.insert(day.customers, guest{})", "0", "false", "true"}}},
		    // The till: a guest paying within the limit, exactly at it too, fails nothing; one waiting past it does,
		    // and so does one gone from the till unpaid.
		    {"tasks.keepTillUnder(15)",
		     {{"a = guest{state = State.WaitingForCheckout} r = guest{permanent = true, state = State.WaitingForCheckout} day.customers = {a, r}",
		       "0", "false", "false"},
		      {"kelda.gameState.time = 15", "0", "false", "false"},
		      {"a.paid = true a.state = State.Leaving kelda.gameState.time = 16 b = guest{state = State.WaitingForCheckout}"
		       " table.insert(day.customers, b)",
		       "0", "false", "false"},
		      {"kelda.gameState.time = 31.1", "0", "false", "true"}}},
		    {"tasks.keepTillUnder(15)",
		     {{"a = guest{state = State.WaitingForCheckout} day.customers = {a}", "0", "false", "false"},
		      {"kelda.gameState.time = 5 a.state = State.Leaving", "0", "false", "true"}}},
		    // The tray: as many dishes in hand as the limit, not one more.
		    {"tasks.carryAtMost(2)",
		     {{"kelda.gameState.items = {{time = 1}, {time = 1}}", "0", "false", "false"},
		      {"kelda.gameState.items = {{time = 1}, {time = 1}, {time = 0}}", "0", "false", "true"}}},
		    // Fresh: no dish older in hand than the limit.
		    {"tasks.keepDishesFresh(20)",
		     {{"kelda.gameState.items = {{time = 3}, {time = 20}}", "0", "false", "false"},
		      {"kelda.gameState.items = {{time = 4}, {time = 20.1}}", "0", "false", "true"}}},
		    // The line first: a guest of another line served while one of the line has had nothing of its order
		    // fails; the line's own guests, and others once the line's guest has had a dish, do not.
		    {"tasks.serveLineFirst('juice')",
		     {{"j = guest{queue = {data_name = 'juice'}, order_names = {'o', 'p'}, current_order_names = {'o', 'p'}}"
		       " k = guest{queue = {data_name = 'juice'}} c = guest{queue = {data_name = 'counter'}} day.customers = {j, k, c}"
		       " kelda.game.Customer.on_item_served(k, 'o') k.current_order_names = {}",
		       "0", "false", "false"},
		      {"kelda.game.Customer.on_item_served(j, 'o') j.current_order_names = {'p'}", "0", "false", "false"},
		      {"kelda.game.Customer.on_item_served(c, 'a')", "0", "false", "false"},
		      {"n = guest{queue = {data_name = 'juice'}} table.insert(day.customers, n) kelda.game.Customer.on_item_served(c, 'a')", "0",
		       "false", "true"}}},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.kind);
			ASSERT_EQ(this->run(dstr("kelda.gameState.time = 0 kelda.gameState.items = {} day.customers = {} day.map_item_processors = {}"
			                         " day.map_items = {} tasks.begin(false) ") +
			                    each.kind),
			          "");
			int frame = 0;
			for (const Frame& step : each.frames)
			{
				SCOPED_TRACE(frame++);
				ASSERT_EQ(this->run(dstr(step.change) + " tasks.update()"), "");
				EXPECT_EQ(this->eval("tasks.count()"), step.count);
				EXPECT_EQ(this->flag("task_completed"), step.completed);
				EXPECT_EQ(this->flag("task_failed"), step.failed);
			}
		}
	}

	TEST_F(TasksLuaTest, TheLevelScriptsSetUpTheirTaskAndTheMouseCompletesOnlyTheBonusLevels)
	{
		struct Case
		{
			const char* level;
			const char* completedOnFinish;
			const char* completedByMouse;
		};
		const Case cases[] = {
		    {"bertin_restaurant_1", "false", "false"},  {"bertin_restaurant_2", "false", "false"},
		    {"bertin_restaurant_3", "true", "false"},   {"bertin_restaurant_4", "false", "false"},
		    {"bertin_restaurant_5", "false", "false"},  {"bertin_restaurant_6", "true", "false"},
		    {"bertin_restaurant_7", "false", "false"},  {"bertin_restaurant_8", "false", "false"},
		    {"bertin_restaurant_9", "false", "false"},  {"bertin_restaurant_10", "false", "false"},
		    {"bertin_restaurant_x1", "false", "true"},  {"bertin_restaurant_x2", "false", "false"},
		    {"bertin_restaurant_x3", "false", "false"}, {"bertin_restaurant_x4", "false", "false"},
		    {"bertin_restaurant_x5", "false", "false"},
		    {"marisel_restaurant_1", "false", "false"}, {"marisel_restaurant_2", "true", "false"},
		    {"marisel_restaurant_3", "false", "false"}, {"marisel_restaurant_4", "false", "false"},
		    {"marisel_restaurant_5", "false", "false"}, {"marisel_restaurant_6", "false", "false"},
		    {"marisel_restaurant_7", "false", "false"}, {"marisel_restaurant_8", "false", "false"},
		    {"marisel_restaurant_9", "false", "false"}, {"marisel_restaurant_10", "false", "false"},
		    {"marisel_restaurant_x1", "true", "false"}, {"marisel_restaurant_x2", "false", "false"},
		    {"marisel_restaurant_x3", "false", "false"}, {"marisel_restaurant_x4", "false", "false"},
		    {"marisel_restaurant_x5", "false", "false"},
		    {"tomaso_restaurant_1", "false", "false"},  {"tomaso_restaurant_2", "true", "false"},
		    {"tomaso_restaurant_3", "false", "false"},  {"tomaso_restaurant_4", "false", "false"},
		    {"tomaso_restaurant_5", "false", "false"},  {"tomaso_restaurant_6", "false", "false"},
		    {"tomaso_restaurant_7", "false", "false"},  {"tomaso_restaurant_8", "false", "false"},
		    {"tomaso_restaurant_9", "false", "false"},  {"tomaso_restaurant_10", "false", "false"},
		    {"tomaso_restaurant_x1", "true", "false"},  {"tomaso_restaurant_x2", "false", "false"},
		    {"tomaso_restaurant_x3", "true", "false"},  {"tomaso_restaurant_x4", "true", "false"},
		    {"tomaso_restaurant_x5", "false", "false"},
		    {"farmer_market_1", "false", "false"},      {"farmer_market_2", "true", "false"},
		    {"farmer_market_3", "false", "false"},      {"farmer_market_4", "false", "false"},
		    {"farmer_market_5", "false", "false"},      {"farmer_market_6", "false", "false"},
		    {"farmer_market_7", "false", "false"},      {"farmer_market_8", "false", "false"},
		    {"farmer_market_9", "false", "false"},      {"farmer_market_10", "false", "false"},
		    {"farmer_market_x1", "true", "false"},      {"farmer_market_x2", "true", "false"},
		    {"farmer_market_x3", "true", "false"},      {"farmer_market_x4", "true", "false"},
		    {"farmer_market_x5", "true", "false"},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.level);
			const std::string level = each.level;
			const dstr map = level.substr(0, level.rfind('_'));
			ASSERT_EQ(this->runFile("data/maps/" + map + "/" + each.level + "/init.lua"), "");
			EXPECT_EQ(this->flag("task_default_completed_on_finish"), each.completedOnFinish);
			// The start panel knows the task's kind before the level runs: the kind the script starts, and
			// the pack has its icon.
			dstr kind;
			tarvos::Variable* started = this->state.getVariable("task_kind");
			if (started != nullptr)
			{
				EXPECT_TRUE(started->getString(kind));
			}
			EXPECT_EQ(Menu::levelTaskKind(each.level), kind);
			// One rule for what a task pays: a regular level's counted task what the day's end pays a watching
			// one, a bonus level's task nothing (doing it is the day's condition).
			const bool bonus = (level.find("_x") != std::string::npos);
			const bool counted = (!kind.empty() && kind != "keep" && kind != "burn" && kind != "calm" && kind != "wait" &&
			                     kind != "turn" && kind != "crowd" && kind != "till" && kind != "tray" && kind != "lineFirst" &&
			                     kind != "fresh");
			if (!kind.empty())
			{
				EXPECT_EQ(this->eval("probe_state:getVariable('task_reward').value"),
				          counted && !bonus ? std::to_string(::Scene::Game::taskBonus) : "0");
			}
			const dstr icon = Menu::taskIconName(kind).replace("gui.gui/", "data/graphics/gui/") + ".png";
			EXPECT_TRUE(fs::exists(fs::path(OLVENA_RUN_DIR) / icon.c_str())) << icon.c_str();
			EXPECT_EQ(this->flag("task_completed"), "false");
			EXPECT_EQ(this->flag("task_failed"), "false");
			ASSERT_EQ(this->runFile("data/maps/" + map + "/mouse.lua"), "");
			EXPECT_EQ(this->flag("mouse_found"), "true");
			EXPECT_EQ(this->flag("task_completed"), each.completedByMouse);
		}
	}
} // namespace olvena::test
