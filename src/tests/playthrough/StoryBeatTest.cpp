#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Play.h"
#include "System/CheatProfile.h"
#include "kelda/GameState.h"
#include "kelda/menu/game/Message.h"
#include "ludra/Profile.h"
#include "support/GameDriver.h"
#include "support/ModelPlayer.h"
#include "support/RestaurantRun.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessaui/Object.h"

// The story beat after an exam: the level's finish script has the owner say a line over the won day
// the first time it is won, and the results wait until the player has clicked it away. A replay, or a
// lost day, ends with the results alone.
namespace
{
	std::string joined(const std::string& prefix, std::initializer_list<const char*> suffixes)
	{
		std::string result;
		for (const char* suffix : suffixes)
		{
			result += (result.empty() ? "" : "\t") + prefix + suffix;
		}
		return result;
	}

	// The three restaurants open up to their exams, no exam solved; the cheat profile's pause menu ends a
	// day at once.
	std::map<std::string, std::string> beforeTheExams()
	{
		std::string solved;
		std::string unlocked;
		for (const char* restaurant : {"bertin_restaurant_", "marisel_restaurant_", "tomaso_restaurant_"})
		{
			const std::string days = joined(restaurant, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
			solved += (solved.empty() ? "" : "\t") + days;
			unlocked += (unlocked.empty() ? "" : "\t") + days + "\t" + restaurant + "10";
		}
		return {{"Currency", "0"}, {"Difficulty", "Normal"}, {"LevelsSolved", solved}, {"LevelsUnlocked", unlocked}};
	}

	kelda::menu::game::Message* messageMenu()
	{
		vantor::scene::Base* scene = vantor::sceneManager->getScene();
		return (scene != nullptr ? dynamic_cast<kelda::menu::game::Message*>(scene->getMenu("menu/game/message")) : nullptr);
	}

	// A window of the level's message menu holds the text key.
	bool saying(const std::string& key)
	{
		kelda::menu::game::Message* menu = messageMenu();
		for (int i = 0; menu != nullptr && i < menu->getWindows().size(); ++i)
		{
			if (menu->getWindows()[i].textKey == key.c_str())
			{
				return true;
			}
		}
		return false;
	}

	bool resultsShown(driver::GameDriver&)
	{
		return driver::ModelPlayer::resultsShown();
	}

	// Through the pause menu's cheats: won at the first star's score, or lost.
	bool endTheDay(driver::GameDriver& game, bool won)
	{
		return play::clickStep(game, "menu/game/gui", "bottom_button_pause") &&
		       play::clickStep(game, "menu/game/pause", won ? "button_cheat_win" : "button_cheat_lose");
	}

	// The day ends with the results; true when the line was said on the way. While it is up the results
	// wait; a player clicks it away once it is in full view.
	bool endsWithTheLine(driver::GameDriver& game, const std::string& key)
	{
		bool said = false;
		for (int frame = 0; frame < 3000; ++frame)
		{
			if (resultsShown(game))
			{
				return said;
			}
			vessaui::Object* window = game.findObject("menu/game/message", "container_message_0");
			if (!said && saying(key) && window != nullptr && window->getAlpha() == 255)
			{
				said = true;
				game.step(30);
				EXPECT_FALSE(resultsShown(game)) << "the results wait for the line";
				EXPECT_TRUE(saying(key)) << "the line waits for its click";
				EXPECT_TRUE(game.click("menu/game/message", "button_message"));
				continue;
			}
			game.step(1);
		}
		ADD_FAILURE() << "no results after the day";
		return said;
	}
} // namespace

TEST(StoryBeatTest, AnExamWonTheFirstTimeEndsWithItsOwnersLineAndNeitherALossNorAReplayDoes)
{
	struct Case
	{
		const char* level;
		const char* line;
	};
	const Case cases[] = {
	    {"bertin_restaurant_10", "texts.LevelEnd_bertin_restaurant_10"},
	    {"marisel_restaurant_10", "texts.LevelEnd_marisel_restaurant_10"},
	    {"tomaso_restaurant_10", "texts.LevelEnd_tomaso_restaurant_10"},
	};
	driver::Options options = driver::RestaurantRun::options();
	options.drawing = false;
	options.allowedLogLines.push_back({"[kelda] WARNING: Unlocking all levels.", "the cheat profile unlocks every level and says so"});
	driver::GameDriver game(options);
	play::plantProfile(game, System::defaultCheatProfileName.c_str(), beforeTheExams());
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::bannersPassed(game));
	driver::RestaurantRun run(game);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.level);
		// Lost: nothing is said.
		ASSERT_TRUE(run.enterLevel(c.level));
		ASSERT_TRUE(endTheDay(game, false));
		EXPECT_FALSE(endsWithTheLine(game, c.line));
		EXPECT_TRUE(kelda::currentGameState()->levelFailed);
		ASSERT_TRUE(run.leaveResults());
		EXPECT_FALSE(ludra::profile->getArray("LevelsSolved").has(c.level));
		// Won the first time: the line, and the results once it is clicked away.
		ASSERT_TRUE(run.enterLevel(c.level));
		ASSERT_TRUE(endTheDay(game, true));
		EXPECT_TRUE(endsWithTheLine(game, c.line));
		EXPECT_FALSE(kelda::currentGameState()->levelFailed);
		EXPECT_FALSE(saying(c.line)) << "the line is gone with the results";
		ASSERT_TRUE(run.leaveResults());
		EXPECT_TRUE(ludra::profile->getArray("LevelsSolved").has(c.level));
		// Won again: the results alone.
		ASSERT_TRUE(run.enterLevel(c.level));
		ASSERT_TRUE(endTheDay(game, true));
		EXPECT_FALSE(endsWithTheLine(game, c.line));
		EXPECT_FALSE(kelda::currentGameState()->levelFailed);
		ASSERT_TRUE(run.leaveResults());
	}
}
