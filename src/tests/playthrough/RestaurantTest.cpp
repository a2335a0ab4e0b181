#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Play.h"
#include "System/DataManager.h"
#include "kelda/DataManager.h"
#include "kelda/data/Level.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/GameDriver.h"
#include "support/KnownFaults.h"
#include "support/RestaurantRun.h"
#include "trofel/Achievement.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vessaui/Object.h"

// Each restaurant played to its end by the model's players through the real screens: every level in map
// order with its results written to the profile, the shop's purchases between levels, the gifts, then
// what the end of the restaurant opens. The first restaurant from a first start, each one after it from a
// profile that has finished the one before.
namespace
{
	using Clock = std::chrono::steady_clock;

	std::string lastDecisions(const driver::RestaurantRun& run)
	{
		std::string text;
		const std::vector<std::string>& log = run.log();
		for (size_t i = (log.size() > 40 ? log.size() - 40 : 0); i < log.size(); ++i)
		{
			text += log[i] + "\n";
		}
		return text;
	}

	bool solved(const driver::RestaurantRun& run, const std::string& level)
	{
		const std::vector<driver::LevelPlay>& plays = run.plays();
		return std::any_of(plays.begin(), plays.end(),
		                   [&](const driver::LevelPlay& play) { return play.facts.name == level && !play.failed; });
	}

	const driver::LevelPlay* firstTry(const driver::RestaurantRun& run, const std::string& level)
	{
		for (const driver::LevelPlay& play : run.plays())
		{
			if (play.facts.name == level && play.attempt == 1)
			{
				return &play;
			}
		}
		return nullptr;
	}

	// The restaurant's name: its levels are "<region>_<n>" and "<region>_x<n>".
	std::string regionOf(const std::string& level)
	{
		return level.substr(0, level.rfind('_'));
	}

	bool levelExists(const std::string& name)
	{
		for (kelda::data::Level* level : kelda::dataManager->levels)
		{
			if (level->name == name.c_str())
			{
				return true;
			}
		}
		return false;
	}

	float achievement(const char* id)
	{
		trofel::Manager* manager = trofel::getManager();
		trofel::Achievement* record = (manager != nullptr ? manager->getAchievement(id) : nullptr);
		return (record != nullptr ? record->progress : -1.0f);
	}

	void report(const driver::RestaurantRun& run, driver::GameDriver& game, Clock::time_point began)
	{
		for (const driver::LevelPlay& play : run.plays())
		{
			std::printf("%-24s try %d: score %4d, %d stars, %3d coins, %d diamonds, %2d clicks (%d refused)\n", play.facts.name.c_str(),
			            play.attempt, play.score, play.stars, play.coins, play.diamonds, play.clicks, play.refused);
		}
		const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
		std::printf("restaurant played in %d frames, %.1f s\n", game.frameCount(), seconds);
	}
	bool hasTask(const driver::LevelFacts& facts)
	{
		return std::any_of(facts.mechanics.begin(), facts.mechanics.end(), [](const std::string& m) { return m.rfind("task: ", 0) == 0; });
	}

	// Every level of the run solved, every threshold reached and every task done on the first try.
	void expectEveryStarOnTheFirstTry(const driver::RestaurantRun& run)
	{
		EXPECT_TRUE(run.unreachable().empty()) << "no unlock leads to " << run.unreachable().front();
		ASSERT_FALSE(run.order().empty());
		const darray<dstr> solvedLevels = ludra::profile->getArray("LevelsSolved");
		for (const std::string& level : run.order())
		{
			SCOPED_TRACE(level);
			EXPECT_TRUE(solved(run, level));
			const driver::LevelPlay* play = firstTry(run, level);
			ASSERT_NE(nullptr, play);
			if (const driver::KnownFault* known = driver::findKnownFault("restaurant-competent", level))
			{
				std::printf("known fault, skipped: %s: %s\n", level.c_str(), known->fault);
				EXPECT_LT(play->stars, (int)play->facts.thresholds.size()) << "the known fault no longer occurs: remove its entry";
				continue;
			}
			EXPECT_EQ((int)play->facts.thresholds.size(), play->stars) << "score " << play->score;
			// The level-end writes it to the profile.
			EXPECT_TRUE(solvedLevels.has(level.c_str()));
			if (!hasTask(play->facts))
			{
				continue;
			}
			if (const driver::KnownFault* known = driver::findKnownFault("restaurant-task", level))
			{
				std::printf("known fault, skipped: %s: %s\n", level.c_str(), known->fault);
				continue;
			}
			EXPECT_TRUE(play->taskDone) << "the task on the first try";
		}
	}

	// Every upgrade level of the region's kitchen that the coins reached was bought: one not bought costs
	// more than is left. With all, every level is bought.
	void expectTheUpgradesBought(const std::string& region, bool all)
	{
		const int coinsLeft = ludra::Profile::getInt("Currency");
		const dmap<dstr, int> bought = ludra::Profile::getIntMap("UpgradableLevels");
		int upgradables = 0;
		for (tarvos::game::Map* map : kelda::dataManager->maps)
		{
			for (tarvos::game::MapObject* object : (map->name == region.c_str() ? map->mapObjects : darray<tarvos::game::MapObject*>()))
			{
				auto* upgradable = dynamic_cast<kelda::game::Upgradable*>(object);
				kelda::data::Upgradable* definition =
				    (upgradable != nullptr ? kelda::dataManager->findUpgradable(upgradable->dataName) : nullptr);
				if (definition == nullptr)
				{
					continue;
				}
				++upgradables;
				const int level = bought.tryGet(map->name + "|" + upgradable->id, 0);
				SCOPED_TRACE(upgradable->id.c_str());
				if (all)
				{
					EXPECT_EQ(definition->levels.size() - 1, level);
				}
				else if (level + 1 < definition->levels.size())
				{
					EXPECT_GT(definition->levels[level + 1]->price, coinsLeft) << "level " << level + 1 << " was within reach";
				}
			}
		}
		EXPECT_GT(upgradables, 0);
	}

	// The gifts the diamonds reached were bought, the cheapest first.
	void expectTheGiftsBought()
	{
		System::DataManager* data = System::getDataManager();
		const darray<dstr> gifts = ludra::profile->getArray("UnlockedGifts");
		int diamonds = ludra::profile->getArray("LevelsTaskCompleted").size();
		for (const dstr& gift : gifts)
		{
			diamonds -= data->giftPrices.tryGet(gift, 0);
		}
		for (const auto& [gift, price] : data->giftPrices)
		{
			EXPECT_TRUE(gifts.has(gift) || price > diamonds) << gift.c_str() << " was within reach";
		}
	}

	// The regular levels of the run whose mouse was found.
	int levelsWithTheMouseFound(const driver::RestaurantRun& run)
	{
		int withMouse = 0;
		for (const std::string& level : run.order())
		{
			const driver::LevelPlay* play = firstTry(run, level);
			if (play != nullptr && !play->facts.bonus)
			{
				const std::vector<std::string>& mechanics = play->facts.mechanics;
				withMouse += (std::find(mechanics.begin(), mechanics.end(), "mouse") != mechanics.end() ? 1 : 0);
			}
		}
		return withMouse;
	}

	// The recipe book opens the restaurant's recipe (its tenth level's, the book's page'th) when the run
	// solved that level and the data has it.
	void expectTheRecipe(driver::GameDriver& game, const driver::RestaurantRun& run, const std::string& region, int page)
	{
		ASSERT_TRUE(game.click("menu/levels", "button_recipes", 60 * 30));
		ASSERT_TRUE(game.waitForScene("Scene::Recipes", 60 * 30));
		for (int turned = 0; turned < page; ++turned)
		{
			ASSERT_TRUE(play::clickStep(game, "menu/recipes", "button_page_next"));
		}
		// The leaf turns over, then the page shows the recipe or its lock.
		game.step(game.framesIn(3.0f));
		vessaui::Object* lock = game.findObject("menu/recipes", "lock_left_static");
		ASSERT_NE(nullptr, lock);
		const std::string tenth = region + "_10";
		const bool opened = levelExists(tenth) && solved(run, tenth);
		EXPECT_EQ(!opened, lock->isVisible()) << tenth << (levelExists(tenth) ? " is in the data" : " is not in the data");
	}

	// Every level of the run earns at least one star on its first try, known faults aside.
	void expectAStarOnEveryLevel(const driver::RestaurantRun& run)
	{
		ASSERT_FALSE(run.order().empty());
		for (const std::string& level : run.order())
		{
			SCOPED_TRACE(level);
			const driver::LevelPlay* play = firstTry(run, level);
			ASSERT_NE(nullptr, play);
			if (const driver::KnownFault* known = driver::findKnownFault("restaurant", level))
			{
				std::printf("known fault, skipped: %s: %s\n", level.c_str(), known->fault);
				EXPECT_EQ(0, play->stars) << "the known fault no longer occurs: remove its entry";
				continue;
			}
			EXPECT_GE(play->stars, 1) << "score " << play->score;
		}
	}

	const char* const firstRestaurantLevels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"};

	// A player who has finished the first restaurant: every level solved with every star, every task
	// done and every mouse found, its kitchen upgraded to the top, the six cheapest gifts bought with
	// thirteen of its fifteen diamonds (the cheapest first, by name among equals), no coins left; the fish
	// house's first level open.
	std::map<std::string, std::string> firstRestaurantDone()
	{
		return play::restaurantsDone(1);
	}

	// A player who has finished the fish house too, as its own run ends: every level of both with every
	// star, task and mouse, both kitchens at the top, the ten gifts its thirty diamonds reach bought; the
	// trattoria's first level open.
	std::map<std::string, std::string> fishHouseDone()
	{
		return play::restaurantsDone(2);
	}

	// A player who has finished the trattoria too: every level of the three with every star, task and
	// mouse, the three kitchens at the top, the same ten gifts (the next costs more than the twenty
	// diamonds left); the market's first level open.
	std::map<std::string, std::string> trattoriaDone()
	{
		return play::restaurantsDone(3);
	}

	// A region's run from the level map of a player planted as the region before it left them.
	bool playFrom(driver::GameDriver& game, driver::RestaurantRun& run, const std::map<std::string, std::string>& profile)
	{
		play::plantProfile(game, "Mira", profile);
		return play::reachLevelMap(game) && play::bannersPassed(game) && run.playFromLevelMap();
	}

	driver::RestaurantRun::Rules regionRules(const char* region, driver::Pace pace)
	{
		driver::RestaurantRun::Rules rules;
		rules.pace = pace;
		rules.region = region;
		return rules;
	}

	// The share of every kitchen's upgrade levels that the regions' kitchens hold: what "balsam_flowers"
	// shows once those kitchens are at the top and the others untouched.
	float upgradeShareOf(const std::vector<std::string>& regions)
	{
		int all = 0;
		int theirs = 0;
		for (tarvos::game::Map* map : kelda::dataManager->maps)
		{
			const bool counted = std::find(regions.begin(), regions.end(), map->name.c_str()) != regions.end();
			for (tarvos::game::MapObject* object : map->mapObjects)
			{
				auto* upgradable = dynamic_cast<kelda::game::Upgradable*>(object);
				kelda::data::Upgradable* definition =
				    (upgradable != nullptr ? kelda::dataManager->findUpgradable(upgradable->dataName) : nullptr);
				const int steps = (definition != nullptr ? definition->levels.size() - 1 : 0);
				all += steps;
				theirs += (counted ? steps : 0);
			}
		}
		return all > 0 ? (float)theirs / (float)all : 0.0f;
	}
} // namespace
TEST(Restaurant, TheCompetentPlayerSolvesEveryLevelWithEveryStarAndTheEndOpensWhatTheDataPromises)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.playAll()) << lastDecisions(run);
	report(run, game, began);

	expectEveryStarOnTheFirstTry(run);
	const std::string region = regionOf(run.order().front());
	expectTheUpgradesBought(region, false);
	expectTheGiftsBought();

	// The region's achievement for solving all its levels, and the mouse found on every regular level
	// that hides one.
	EXPECT_FLOAT_EQ(1.0f, achievement("mill"));
	EXPECT_NEAR((float)levelsWithTheMouseFound(run) / (float)System::DataManager::getRegularLevels().size(), achievement("milk"), 1e-4f);

	// The recipe book opens with the restaurant's tenth level, when the data has one.
	expectTheRecipe(game, run, region, 0);
}

TEST(Restaurant, TheSlowPlayerWithHalfTheClicksStillEarnsAStarOnEveryLevel)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun::Rules rules;
	rules.pace = driver::ModelPlayer::Pace::Slow;
	driver::RestaurantRun run(game, rules);
	ASSERT_TRUE(run.playAll()) << lastDecisions(run);
	report(run, game, began);
	expectAStarOnEveryLevel(run);
}

TEST(Restaurant, TheFishHouseAfterTheFirstRestaurantEveryLevelWithEveryStarAndItsEndOpensWhatTheDataPromises)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game, regionRules("marisel_restaurant", driver::Pace::Competent));
	ASSERT_TRUE(playFrom(game, run, firstRestaurantDone())) << lastDecisions(run);
	report(run, game, began);

	expectEveryStarOnTheFirstTry(run);
	EXPECT_EQ("marisel_restaurant_1", run.order().front());
	// The fish house's own coins buy every level of its kitchen's upgrades: nothing was left over from
	// the first restaurant.
	expectTheUpgradesBought("marisel_restaurant", true);
	expectTheGiftsBought();
	// The region's achievement, both restaurants' mice on the regular levels, every upgrade of both
	// kitchens, and the share of the tenth levels finished without a new product.
	EXPECT_FLOAT_EQ(1.0f, achievement("spoon"));
	const int firstMice = (int)std::count_if(std::begin(firstRestaurantLevels), std::end(firstRestaurantLevels),
	                                         [](const char* level) { return level[0] != 'x'; });
	EXPECT_NEAR((float)(firstMice + levelsWithTheMouseFound(run)) / (float)System::DataManager::getRegularLevels().size(),
	            achievement("milk"), 1e-4f);
	EXPECT_NEAR(upgradeShareOf({"bertin_restaurant", "marisel_restaurant"}), achievement("balsam_flowers"), 1e-4f);
	EXPECT_GT(achievement("kettle"), 0.0f);

	// The recipe book's second recipe opens with the fish house's tenth level.
	expectTheRecipe(game, run, "marisel_restaurant", 1);
}

TEST(Restaurant, TheSlowPlayerWithHalfTheClicksStillEarnsAStarOnEveryLevelOfTheFishHouse)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game, regionRules("marisel_restaurant", driver::Pace::Slow));
	ASSERT_TRUE(playFrom(game, run, firstRestaurantDone())) << lastDecisions(run);
	report(run, game, began);
	expectAStarOnEveryLevel(run);
}

TEST(Restaurant, TheTrattoriaAfterTheFishHouseEveryLevelWithEveryStarAndItsEndOpensWhatTheDataPromises)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game, regionRules("tomaso_restaurant", driver::Pace::Competent));
	ASSERT_TRUE(playFrom(game, run, fishHouseDone())) << lastDecisions(run);
	report(run, game, began);

	expectEveryStarOnTheFirstTry(run);
	EXPECT_EQ("tomaso_restaurant_1", run.order().front());
	expectTheUpgradesBought("tomaso_restaurant", true);
	expectTheGiftsBought();
	EXPECT_FLOAT_EQ(1.0f, achievement("pan"));
	EXPECT_NEAR(upgradeShareOf({"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant"}), achievement("balsam_flowers"), 1e-4f);
	// The recipe book's third recipe opens with the trattoria's tenth level.
	expectTheRecipe(game, run, "tomaso_restaurant", 2);
}

TEST(Restaurant, TheSlowPlayerWithHalfTheClicksStillEarnsAStarOnEveryLevelOfTheTrattoria)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game, regionRules("tomaso_restaurant", driver::Pace::Slow));
	ASSERT_TRUE(playFrom(game, run, fishHouseDone())) << lastDecisions(run);
	report(run, game, began);
	expectAStarOnEveryLevel(run);
}

TEST(Restaurant, TheMarketAfterTheTrattoriaEveryLevelWithEveryStarAndItsEndOpensWhatTheDataPromises)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game, regionRules("farmer_market", driver::Pace::Competent));
	ASSERT_TRUE(playFrom(game, run, trattoriaDone())) << lastDecisions(run);
	report(run, game, began);

	expectEveryStarOnTheFirstTry(run);
	EXPECT_EQ("farmer_market_1", run.order().front());
	expectTheUpgradesBought("farmer_market", true);
	// The market's diamonds with the twenty left from the trattoria reach the chair.
	expectTheGiftsBought();
	EXPECT_TRUE(ludra::profile->getArray("UnlockedGifts").has("chair"));
	EXPECT_FLOAT_EQ(1.0f, achievement("oil"));
	const std::vector<std::string> kitchens = {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant", "farmer_market"};
	EXPECT_NEAR(upgradeShareOf(kitchens), achievement("balsam_flowers"), 1e-4f);
	EXPECT_GT(achievement("balsam_flowers"), upgradeShareOf({"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant"}));
	EXPECT_GT(achievement("trophy"), 0.0f);
	// The gifts' share of every level's diamond.
	int giftsBought = 0;
	for (const dstr& gift : ludra::profile->getArray("UnlockedGifts"))
	{
		giftsBought += System::getDataManager()->giftPrices.tryGet(gift, 0);
	}
	EXPECT_NEAR((float)giftsBought / (float)kelda::dataManager->levels.size(), achievement("roses"), 1e-4f);
	// The recipe book's fourth recipe opens with the market's tenth level.
	expectTheRecipe(game, run, "farmer_market", 3);
}

TEST(Restaurant, TheSlowPlayerWithHalfTheClicksStillEarnsAStarOnEveryLevelOfTheMarket)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game, regionRules("farmer_market", driver::Pace::Slow));
	ASSERT_TRUE(playFrom(game, run, trattoriaDone())) << lastDecisions(run);
	report(run, game, began);
	expectAStarOnEveryLevel(run);
}

namespace
{
	// A level whose task is of the kind, played once by the competent player from a profile that has
	// finished the first restaurant (its kitchen upgraded to the top, every level open; the fish house's
	// levels open too, its kitchen at the top; for a trattoria's day the fish house finished and the
	// trattoria open the same way).
	struct TaskKind
	{
		const char* kind;
		const char* level;
	};

	void PrintTo(const TaskKind& each, std::ostream* out)
	{
		*out << each.kind << " on " << each.level;
	}

	class RestaurantTask : public ::testing::TestWithParam<TaskKind>
	{
	};

	const TaskKind taskKinds[] = {
	    {"count_a_dish", "bertin_restaurant_7"},   {"the_regular", "bertin_restaurant_9"}, {"quick_serves", "bertin_restaurant_8"},
	    {"happy_guests", "bertin_restaurant_10"},  {"combos", "bertin_restaurant_4"},      {"tables", "bertin_restaurant_5"},
	    {"keep_every_guest", "bertin_restaurant_6"}, {"burn_nothing", "bertin_restaurant_3"},
	    // The diner's bonus days, each a kind of its own.
	    {"a_dish_in_time", "bertin_restaurant_x2"}, {"whole_orders", "bertin_restaurant_x3"}, {"quick_serves_in_a_row", "bertin_restaurant_x4"},
	    {"the_visitor", "bertin_restaurant_x5"},
	    // The fish house's bonus days.
	    {"calm_waters", "marisel_restaurant_x1"}, {"a_dish_before_anything_burns", "marisel_restaurant_x2"},
	    {"big_tables", "marisel_restaurant_x3"}, {"paying_together", "marisel_restaurant_x4"},
	    {"the_harbour_master", "marisel_restaurant_x5"},
	    // The trattoria's bonus days of kinds of their own.
	    {"waits_under_a_limit", "tomaso_restaurant_x3"}, {"served_in_turn", "tomaso_restaurant_x4"},
	    {"each_dish_of_a_list", "tomaso_restaurant_x5"},
	    // The market's bonus days.
	    {"small_crowd", "farmer_market_x1"}, {"quick_till", "farmer_market_x2"}, {"two_hands", "farmer_market_x3"},
	    {"juice_window_first", "farmer_market_x4"}, {"fresh_from_the_stall", "farmer_market_x5"},
	};

	// A player who has finished the first restaurant and opened every level of the fish house, its kitchen
	// upgraded to the top too.
	std::map<std::string, std::string> fishHouseOpen()
	{
		std::map<std::string, std::string> profile = firstRestaurantDone();
		// Its first level is open already.
		for (const char* level : firstRestaurantLevels)
		{
			profile["LevelsUnlocked"] += (std::string(level) == "1" ? std::string() : std::string("\tmarisel_restaurant_") + level);
		}
		profile["UpgradableLevels"] += "\tmarisel_restaurant|grill_hood_upgradable\t2\tmarisel_restaurant|aquarium_upgradable\t2";
		return profile;
	}

	// The same with the fish house finished too and every level of the trattoria open, its kitchen upgraded
	// to the top.
	std::map<std::string, std::string> trattoriaOpen()
	{
		std::map<std::string, std::string> profile = fishHouseOpen();
		for (const char* level : firstRestaurantLevels)
		{
			const std::string fish = std::string("marisel_restaurant_") + level;
			profile["LevelsSolved"] += "\t" + fish;
			profile["LevelsStars"] += "\t" + fish + "\t" + (level[0] == 'x' ? "1" : "3");
			profile["LevelsUnlocked"] += std::string("\ttomaso_restaurant_") + level;
		}
		profile["UpgradableLevels"] += "\ttomaso_restaurant|oven_dome_upgradable\t2\ttomaso_restaurant|olive_tree_upgradable\t2";
		return profile;
	}

	// The same with the trattoria finished too and every level of the market open, its kitchen upgraded to
	// the top.
	std::map<std::string, std::string> marketOpen()
	{
		std::map<std::string, std::string> profile = trattoriaOpen();
		for (const char* level : firstRestaurantLevels)
		{
			const std::string trattoria = std::string("tomaso_restaurant_") + level;
			profile["LevelsSolved"] += "\t" + trattoria;
			profile["LevelsStars"] += "\t" + trattoria + "\t" + (level[0] == 'x' ? "1" : "3");
			profile["LevelsUnlocked"] += std::string("\tfarmer_market_") + level;
		}
		profile["UpgradableLevels"] += "\tfarmer_market|press_wheel_upgradable\t2\tfarmer_market|awning_upgradable\t2";
		return profile;
	}
} // namespace

TEST_P(RestaurantTask, TheCompetentPlayerDoesTheTaskOfItsKind)
{
	const TaskKind& each = GetParam();
	driver::Options options = driver::RestaurantRun::options();
	options.drawing = false;
	driver::GameDriver game(options);
	// A diner's day with the fish house still closed: the level map opens on the first restaurant's page.
	std::map<std::string, std::string> profile = firstRestaurantDone();
	if (regionOf(each.level) == "marisel_restaurant")
	{
		profile = fishHouseOpen();
	}
	else if (regionOf(each.level) == "tomaso_restaurant")
	{
		profile = trattoriaOpen();
	}
	else if (regionOf(each.level) == "farmer_market")
	{
		profile = marketOpen();
	}
	else
	{
		profile["LevelsUnlocked"] = profile["LevelsSolved"];
	}
	play::plantProfile(game, "Mira", profile);
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::bannersPassed(game));
	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.enterLevel(each.level));
	ASSERT_TRUE(hasTask(driver::levelFacts(each.level))) << each.level << " has a task";
	ASSERT_TRUE(run.playLevel()) << lastDecisions(run);
	const driver::LevelPlay& played = run.plays().back();
	// A bonus day whose rule is broken is a day lost too.
	if (const driver::KnownFault* known = driver::findKnownFault("restaurant-task", each.level))
	{
		std::printf("known fault, skipped: %s: %s\n", each.level, known->fault);
		EXPECT_FALSE(played.taskDone) << "the known fault no longer occurs: remove its entry";
		return;
	}
	EXPECT_FALSE(played.failed);
	EXPECT_TRUE(played.taskDone) << "score " << played.score << "\n" << lastDecisions(run);
}

INSTANTIATE_TEST_SUITE_P(Restaurant, RestaurantTask, ::testing::ValuesIn(taskKinds),
                         [](const ::testing::TestParamInfo<TaskKind>& info) { return std::string(info.param.kind); });
