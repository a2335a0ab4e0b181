/*
 * Runs the game state's set-up, start script and saving on real objects, with level data loaded
 * from a fixture folder. SetUp points the tarvos and ludra globals at the same state, so both
 * libraries see one object, and TearDown clears them before the members die. Tests choose a level
 * with enterLevel(), call the protected steps directly and read the fields that changed. The save
 * tests put a local state behind the ludra global, because loading writes into whatever object
 * that global names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "System/GameState.h"
#include "System/TempState.h"
#include "bindra/State.h"
#include "kelda/data/Level.h"
#include "ludra/GameState.h"
#include "ludra/SaveManager.h"
#include "strova/Factory.h"
#include "support/GameFixture.h"
#include "tarvos/Interpreter.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/TempState.h"
#include "tarvos/tarvos.h"

// The game's level state over the kitchen fixture: the difficulty applied at set-up, the first level's
// tutorial, and a save that loads back into the live object.
namespace olvena::test
{
	namespace
	{
		using ::testing::HasSubstr;

		class OpenGameState : public System::GameState
		{
		public:
			using System::GameState::_setup;
		};

		class GameStateTest : public GameTest
		{
		protected:
			OpenGameState state;
			System::TempState temp;

			void SetUp() override
			{
				GameTest::SetUp();
				this->copyFixture("kitchen");
				// The fixture is copied before the data is loaded from it. A failure here leaves
				// SetUp before the globals are set and skips the test body.
				ASSERT_TRUE(this->loadData());
				tarvos::gameState = &this->state;
				tarvos::tempState = &this->temp;
				ludra::gameState = &this->state;
			}

			void TearDown() override
			{
				ludra::gameState = nullptr;
				tarvos::gameState = nullptr;
				tarvos::tempState = nullptr;
				GameTest::TearDown();
			}

			// Sets the name and the level pointer together so that they agree; the data must be
			// loaded, since the level is looked up in the manager.
			void enterLevel(const dstr& name)
			{
				this->state.levelName = name;
				this->state.level = this->manager->findLevel(name);
			}
		};
	} // namespace

	TEST_F(GameStateTest, TheProfilesDifficultySetsTheCustomersPatience)
	{
		struct Case
		{
			const char* difficulty;
			const char* step;
			float expected;
		};
		// The expected speed is one divided by the difficulty's factor, so Easy at step 0 gives 1
		// / 1.8, about 0.56. Unusual steps are tolerated: "abc" and "-3" give Hard's 1.0, "7"
		// gives 1 / 0.9, and "1x" gives 1 / 1.1. Difficulty names are case-sensitive, so "hard"
		// and "Impossible" leave the speed alone.
		const Case cases[] = {
		    {"Hard", "7", 1.0f / 0.9f},  {"Hard", "-3", 1.0f},       {"Hard", "abc", 1.0f},       {"Hard", "1", 1.0f / 0.95f},
		    {"Easy", "0", 1.0f / 1.8f},  {"Easy", "2", 1.0f / 1.2f}, {"Normal", "", 1.0f / 1.4f}, {"Normal", "1x", 1.0f / 1.1f},
		    {"Impossible", "1", 0.625f}, {"hard", "2", 0.625f},
		};
		this->enterLevel("bertin_restaurant_2");
		for (const Case& each : cases)
		{
			// Reset for each row, to a value that none of the factors produces, so an untouched
			// speed can be told from a computed one.
			this->state.customerWaitingSpeed = 0.625f;
			this->setProfile("Difficulty", each.difficulty);
			this->setProfile("MetaDifficulty", each.step);
			this->state._setup();
			EXPECT_FLOAT_EQ(state.customerWaitingSpeed, each.expected) << each.difficulty << " " << each.step;
		}
	}

	TEST_F(GameStateTest, DifficultyNeedsALevelOrAMapAndAUsableFactor)
	{
		this->setProfile("Difficulty", "Easy");
		this->state.customerWaitingSpeed = 0.625f;
		// No level has been entered yet, so even a known difficulty changes nothing.
		this->state._setup();
		EXPECT_FLOAT_EQ(state.customerWaitingSpeed, 0.625f);

		this->enterLevel("bertin_restaurant_2");
		// An empty list offers no factor, zero would mean dividing by zero, and a negative factor
		// would make the speed negative; all three must leave 0.625 in place.
		for (const darray<float>& factors : {darray<float>(), darray<float>{0.0f}, darray<float>{-2.0f}})
		{
			this->manager->difficultyFactors["Easy"] = factors;
			this->state._setup();
			EXPECT_FLOAT_EQ(state.customerWaitingSpeed, 0.625f) << factors.size();
		}
	}

	TEST_F(GameStateTest, ThePendingTutorialStartsOnTheFirstLevel)
	{
		this->enterLevel("bertin_restaurant_1");
		this->temp.pendingTutorial = true;
		// Set to true beforehand, so that false afterwards shows the tutorial's start switched it
		// off.
		this->state.interpreterInputAllowed = true;

		this->state._runStartScript();

		EXPECT_FALSE(temp.pendingTutorial);
		EXPECT_FALSE(state.interpreterInputAllowed);
		ASSERT_NE(state.interpreter, nullptr);
		EXPECT_EQ(state.interpreter->owner, nullptr);
		ASSERT_EQ(state.interpreter->scripts.size(), 1);
		tarvos::SequenceScript* script = state.interpreter->scripts[0];
		EXPECT_EQ(std::string(script->filename), "data/maps/kitchen/bertin_restaurant_1/tutorial.lua");
		EXPECT_FALSE(script->looping);
		// The fixture's two steps, run by hand.
		ASSERT_TRUE(script->loadActions("tutorial"));
		EXPECT_EQ(script->actionCount, 2);
		// The action table is pushed and its second entry fetched on top of it. The call removes
		// the function, leaving the table for lua_pop, so the stack ends as it began.
		bindra::pushReference(script->actionsReference);
		lua_rawgeti(bindra::L, -1, 2);
		ASSERT_EQ(lua_pcall(bindra::L, 0, 0, 0), 0);
		lua_pop(bindra::L, 1);
		EXPECT_EQ(eval("tutorial_step"), "2");
	}

	TEST_F(GameStateTest, ThePendingTutorialIsConsumedWhereverItDoesNotStart)
	{
		struct Case
		{
			const char* level;
			bool startScriptRunning;
		};
		// The first two rows fail on the level; the third has the right level but an interpreter
		// already in place, which the tutorial must not replace.
		const Case cases[] = {{"bertin_restaurant_2", false}, {"bertin_restaurant_x1", false}, {"bertin_restaurant_1", true}};
		for (const Case& each : cases)
		{
			this->enterLevel(each.level);
			tarvos::Interpreter* startScript = each.startScriptRunning ? new tarvos::Interpreter() : nullptr;
			// Frees the interpreter of the previous row before its pointer is overwritten; the
			// first row deletes null.
			delete this->state.interpreter;
			this->state.interpreter = startScript;
			this->state.interpreterInputAllowed = true;
			this->temp.pendingTutorial = true;

			this->state._runStartScript();

			EXPECT_FALSE(temp.pendingTutorial) << each.level;
			EXPECT_EQ(state.interpreter, startScript) << each.level;
			EXPECT_TRUE(state.interpreterInputAllowed) << each.level;
		}
	}

	TEST_F(GameStateTest, WithoutAPendingTutorialNothingStarts)
	{
		this->enterLevel("bertin_restaurant_1");

		// The pending flag is left at its default here, so the right level alone must not start
		// the tutorial.
		this->state._runStartScript();

		EXPECT_EQ(state.interpreter, nullptr);
	}

	TEST_F(GameStateTest, SavesNameTheGamesClassAndLoadBackIntoTheLiveState)
	{
		EXPECT_EQ(state.getClassName(), "System::GameState");
		EXPECT_EQ(state.getLuaClassName(), "kelda.GameState");
		// The factory builds the object from its class name, the same name a save carries; the
		// unique_ptr frees it.
		std::unique_ptr<strova::Serializable> created(strova::Factory::create("System::GameState"));
		EXPECT_NE(dynamic_cast<System::GameState*>(created.get()), nullptr);

		// The live object is exactly the game's class, as start-up makes it.
		System::GameState live;
		ludra::gameState = &live;
		live.levelName = "bertin_restaurant_3";
		live.score = 120;
		live.customerWaitingSpeed = 0.75f;
		ludra::SaveManager saves;
		saves.path = "save/";
		saves.save(&live, "save/game.sav");
		// The fields are changed after saving, so the old values can only come back through the
		// load.
		live.levelName = "bertin_restaurant_4";
		live.score = 3;
		live.customerWaitingSpeed = 1.0f;

		ASSERT_TRUE(saves.load("save/game.sav"));

		// Loading fills the existing object and does not replace it, so pointers to the live state
		// stay valid.
		EXPECT_EQ(ludra::gameState, &live);
		EXPECT_EQ(live.levelName, "bertin_restaurant_3");
		EXPECT_EQ(live.score, 120);
		EXPECT_FLOAT_EQ(live.customerWaitingSpeed, 0.75f);
	}

	TEST_F(GameStateTest, ASaveOfTheRestaurantsOwnClassIsRefused)
	{
		System::GameState live;
		ludra::gameState = &live;
		live.score = 5;
		// A state of the base game's class is saved under its own class name, which differs from
		// that of the live object.
		kelda::GameState other;
		other.score = 77;
		ludra::SaveManager saves;
		saves.path = "save/";
		saves.save(&other, "save/other.sav");

		EXPECT_FALSE(saves.load("save/other.sav"));

		// The refusal comes before any field is copied: the score is still 5, not the 77 in the
		// file.
		EXPECT_EQ(live.score, 5);
		bool reported = false;
		for (const bindra::test::LogLine& line : this->logLines())
		{
			reported = reported || line.message.contains("Root object is a kelda::GameState, the game state a System::GameState");
		}
		EXPECT_TRUE(reported);
	}
} // namespace olvena::test
