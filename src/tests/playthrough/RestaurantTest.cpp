#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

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

// The first restaurant played to its end by the model's players through the real screens: every level
// in map order with its results written to the profile, the shop's purchases between levels, the gifts,
// then what the end of the restaurant opens.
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
} // namespace

TEST(Restaurant, TheCompetentPlayerSolvesEveryLevelWithEveryStarAndTheEndOpensWhatTheDataPromises)
{
	const Clock::time_point began = Clock::now();
	driver::GameDriver game(driver::RestaurantRun::options());
	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.playAll()) << lastDecisions(run);
	report(run, game, began);

	// Every level of the data lies on the way and was solved, every threshold reached on the first try.
	EXPECT_TRUE(run.unreachable().empty()) << "no unlock leads to " << run.unreachable().front();
	ASSERT_FALSE(run.order().empty());
	for (const std::string& level : run.order())
	{
		SCOPED_TRACE(level);
		EXPECT_TRUE(solved(run, level));
		const driver::LevelPlay* play = firstTry(run, level);
		ASSERT_NE(nullptr, play);
		EXPECT_EQ((int)play->facts.thresholds.size(), play->stars) << "score " << play->score;
	}

	// The level-end writes: every level solved in the profile.
	const darray<dstr> solvedLevels = ludra::profile->getArray("LevelsSolved");
	for (const std::string& level : run.order())
	{
		EXPECT_TRUE(solvedLevels.has(level.c_str())) << level;
	}

	// Every upgrade level the coins reached was bought: one not bought costs more than is left.
	const std::string region = regionOf(run.order().front());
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
			if (level + 1 < definition->levels.size())
			{
				EXPECT_GT(definition->levels[level + 1]->price, coinsLeft) << "level " << level + 1 << " was within reach";
			}
		}
	}
	EXPECT_GT(upgradables, 0);

	// The gifts the diamonds reached were bought, the cheapest first.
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

	// The region's achievement for solving all its levels, and the mouse found on every regular level
	// that hides one.
	EXPECT_FLOAT_EQ(1.0f, achievement("mill"));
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
	EXPECT_NEAR((float)withMouse / (float)System::DataManager::getRegularLevels().size(), achievement("milk"), 1e-4f);

	// The recipe book opens with the restaurant's tenth level, when the data has one.
	ASSERT_TRUE(game.click("menu/levels", "button_recipes", 60 * 30));
	ASSERT_TRUE(game.waitForScene("Scene::Recipes", 60 * 30));
	vessaui::Object* lock = game.findObject("menu/recipes", "lock_left_static");
	ASSERT_NE(nullptr, lock);
	const std::string tenth = region + "_10";
	const bool opened = levelExists(tenth) && solved(run, tenth);
	EXPECT_EQ(!opened, lock->isVisible()) << tenth << (levelExists(tenth) ? " is in the data" : " is not in the data");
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
