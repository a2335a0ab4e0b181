#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "Play.h"
#include "kelda/GameState.h"
#include "support/GameDriver.h"
#include "tarvos/Variable.h"

// A level's task counted the way the player reads it: the first level's "Serve three soups." is done by
// the third soup served and by nothing else, not even by finishing the day.
namespace
{
	struct TaskCase
	{
		int served;
		bool done;
	};

	void PrintTo(const TaskCase& each, std::ostream* out)
	{
		*out << each.served << " served, " << (each.done ? "done" : "open");
	}

	class LevelTaskTest : public ::testing::TestWithParam<TaskCase>
	{
	};

	bool taskCompleted()
	{
		tarvos::Variable* variable = kelda::currentGameState()->getVariable("task_completed");
		bool value = false;
		return (variable != nullptr && variable->getBool(value, true) && value);
	}
} // namespace

TEST_P(LevelTaskTest, TheFirstLevelsSoupTaskIsDoneByTheThirdSoupServed)
{
	const TaskCase& wanted = GetParam();
	driver::GameDriver game;
	ASSERT_TRUE(play::startFirstLevel(game));
	ASSERT_EQ("bertin_restaurant_1", std::string(kelda::currentGameState()->levelName.c_str()));
	// The level in progress is saved from its start on.
	EXPECT_FALSE(play::savedGame(game).empty());
	for (int guest = 0; guest < wanted.served; ++guest)
	{
		SCOPED_TRACE(guest);
		EXPECT_FALSE(taskCompleted()) << "before soup " << guest + 1;
		ASSERT_TRUE(play::serveNextGuest(game));
	}
	EXPECT_EQ(wanted.done, taskCompleted());
	// The guests left waiting go home; the day ends and the results are written.
	ASSERT_TRUE(game.waitUntil([&] { return play::countUpFinished(game); }, "the counted results", 60 * 120));
	EXPECT_EQ(wanted.done, taskCompleted());
	// A finished level leaves no save behind.
	EXPECT_TRUE(play::savedGame(game).empty());
	std::map<std::string, std::string> profile = play::profileValues(game.profileCfg(), "Mira");
	EXPECT_EQ("soup\t" + std::to_string(wanted.served), profile["ItemsServed"]);
	EXPECT_EQ(wanted.done ? "bertin_restaurant_1" : "", profile["LevelsTaskCompleted"]) << game.profileCfg();
}

INSTANTIATE_TEST_SUITE_P(Soups, LevelTaskTest, ::testing::Values(TaskCase{2, false}, TaskCase{3, true}),
                         [](const ::testing::TestParamInfo<TaskCase>& info) { return "served" + std::to_string(info.param.served); });
