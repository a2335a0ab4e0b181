/*
 * Tests the level scene's rules directly on Scene::Game objects, with no scene manager running.
 * The fixture supplies a game state and a level, and publishes the state through
 * tarvos::gameState. The task test passes its input and reads its result through named script
 * variables in that state, which is how the scene learns whether a task was completed or failed.
 */
#include <gtest/gtest.h>

#include "Scene/Game.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "tarvos/Variable.h"
#include "tarvos/tarvos.h"

namespace
{
	// The scene's hooks reached without a running scene manager.
	class Probe : public Scene::Game
	{
	public:
		using Scene::Game::_applyTaskBonus;
	};

	class GameSceneTest : public ::testing::Test
	{
	protected:
		kelda::GameState state;
		kelda::data::Level level;

		void SetUp() override
		{
			level.scores = darray<int32_t>{100, 200, 300};
			state.level = &level;
			tarvos::gameState = &state;
		}
		void TearDown() override
		{
			// The global points at a fixture member, so it must not outlive the test.
			tarvos::gameState = nullptr;
			state.level = nullptr;
		}
		// Creates the variable on first use and overwrites it afterwards, so the rows of a table
		// can share one state.
		void setBool(const dstr& name, bool value)
		{
			tarvos::Variable* variable = state.getVariable(name);
			if (variable == nullptr)
			{
				variable = new tarvos::Variable(name, tarvos::Variable::Type::Bool);
				state.addVariable(variable);
			}
			variable->setBool(value);
		}
		// A missing variable, one that cannot be read as a bool and one holding false all give
		// false. The order of the conditions matters: value is filled by the call before it is
		// tested.
		bool getBool(const dstr& name)
		{
			bool value = false;
			tarvos::Variable* variable = state.getVariable(name);
			return variable != nullptr && variable->getBool(value, true) && value;
		}
	};
} // namespace

TEST(GameSceneValues, OnlyTheEasyDifficultyMakesCustomersHappier)
{
	EXPECT_EQ(5, Scene::Game::defaultMoodFor("Easy"));
	EXPECT_EQ(4, Scene::Game::defaultMoodFor("Normal"));
	EXPECT_EQ(4, Scene::Game::defaultMoodFor("Hard"));
	// The match is exact: lower-case "easy" and an empty name get the ordinary mood of 4.
	EXPECT_EQ(4, Scene::Game::defaultMoodFor("easy"));
	EXPECT_EQ(4, Scene::Game::defaultMoodFor(""));
}

TEST_F(GameSceneTest, TheSceneNamesItsMapObjectsAndSavesTheLevelInProgress)
{
	Scene::Game scene;
	EXPECT_EQ("scene/game", scene.getName());
	EXPECT_EQ("main", scene.mainObjectName);
	EXPECT_EQ("map_layers", scene.mapLayersObjectName);
	EXPECT_EQ("overlays", scene.overlaysObjectName);
	EXPECT_TRUE(scene.savingEnabled);
	EXPECT_EQ("kelda.scene.Game", scene.getLuaClassName());
}

TEST_F(GameSceneTest, TheTaskCompletesAtTheEndOfTheDayWhenTheLevelSaysSo)
{
	struct Case
	{
		const char* name;
		bool completed;
		bool failed;
		bool byDefault;
		bool levelFailed;
		bool expectCompleted;
	};
	// The columns are completed, failed, completed by default, level failed and the expected
	// completion. The default completes a task only if neither the task nor the level has failed;
	// a task completed earlier stays completed.
	const Case cases[] = {
	    {"completed on finish", false, false, true, false, true}, {"not by default", false, false, false, false, false},
	    {"already failed", false, true, true, false, false},      {"already completed", true, false, true, false, true},
	    {"level failed", false, false, true, true, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		state.score = 1000;
		state.levelFailed = c.levelFailed;
		setBool("task_completed", c.completed);
		setBool("task_failed", c.failed);
		setBool("task_default_completed_on_finish", c.byDefault);
		Probe scene;
		// Without a data manager the level is no regular level: the task completes without a bonus.
		scene._applyTaskBonus();
		EXPECT_EQ(c.expectCompleted, getBool("task_completed"));
		// The score stays at 1000 even in the rows where the task completes.
		EXPECT_EQ(1000, state.score);
	}
}
