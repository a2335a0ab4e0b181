/*
 * Pins down the life cycle of a game state: which of setup(), start(), finish() and resume() is
 * taken from which stage, what each leaves in the flags loaded, running and finished, and which
 * warning a refused call logs. The table test brings a new KitchenState to a stage with reach(),
 * makes one call and compares the flags and the captured log. Other tests cover the list of saved
 * variables, update(), deletion, the time text and a round trip through a stream. Where a state is
 * prepared first, the log capture is created after that, so that the preparing calls add no lines
 * to the comparison.
 */
#include "ludra/GameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/LogCapture.h"
#include "support/TestStates.h"

namespace ludra::test
{
	namespace
	{
		struct Flags
		{
			bool loaded;
			bool running;
			bool finished;
		};

		// Uses EXPECT rather than ASSERT, so one wrong flag does not hide the other two.
		void expectFlags(const GameState& state, Flags flags)
		{
			EXPECT_EQ(state.loaded, flags.loaded);
			EXPECT_EQ(state.running, flags.running);
			EXPECT_EQ(state.finished, flags.finished);
		}

		// Brings a new state to one of the four states of the life cycle.
		enum class Stage
		{
			// reach() compares stages with >=, so the order here must stay the order in which the
			// calls lead from one to the next.
			Cleared,
			SetUp,
			Running,
			Finished
		};

		// Replays the calls from the beginning: Stage::Running makes setup() and then start(),
		// Stage::Cleared makes none. The state must be new and its setup must succeed, otherwise
		// the later calls are refused and the stage is not reached.
		void reach(KitchenState& state, Stage stage)
		{
			if (stage >= Stage::SetUp)
			{
				state.setup();
			}
			if (stage >= Stage::Running)
			{
				state.start();
			}
			if (stage >= Stage::Finished)
			{
				state.finish();
			}
		}
	} // namespace

	TEST(GameStateTest, NewStateIsClearedAndNamesItself)
	{
		KitchenState state;
		expectFlags(state, {false, false, false});
		EXPECT_EQ(state.time, 0.0);
		EXPECT_FALSE(state.tutorialActive);
		EXPECT_EQ(state.tutorialStepIndex, 0);
		// Both Lua names are those of the base class, although the object is a KitchenState.
		EXPECT_EQ(state.getLuaClassName(), "ludra.GameState");
		EXPECT_EQ(state.getLuaMetatableName(), "ludra.GameState.__class_metatable");
	}

	TEST(GameStateTest, SavedMembersInOrderBeforeTheSubclasses)
	{
		KitchenState state;
		darray<strova::Variable*> variables = state.getVariables();
		std::vector<std::string> names;
		for (strova::Variable* variable : variables)
		{
			names.push_back(variable->name);
			// The list hands its variables over to the caller, so each is deleted once its name
			// has been copied.
			delete variable;
		}
		// The order is part of the check: the six members of the base come first, then those that
		// KitchenState adds.
		std::vector<std::string> expected = {"loaded", "running", "finished", "time", "tutorialActive", "tutorialStepIndex",
		                                     "score",  "chef",    "dishes"};
		EXPECT_EQ(names, expected);
	}

	TEST(GameStateTest, TransitionsFromEachStage)
	{
		enum class Call
		{
			Start,
			Finish,
			Resume
		};
		struct Case
		{
			Stage from;
			Call call;
			Flags after;
			const char* warning; // "" when the step is taken
		};
		// Four stages times three calls give twelve rows, of which three are steps that are taken.
		// A finished state keeps running set, which is why start() from Finished is refused as
		// already running, and why resume() has nothing to do but take finished back.
		const Case cases[] = {
		    {Stage::Cleared, Call::Start, {false, false, false}, "WARNING: Cannot start GameState, not set up!"},
		    {Stage::SetUp, Call::Start, {true, true, false}, ""},
		    {Stage::Running, Call::Start, {true, true, false}, "WARNING: Cannot start GameState, already running!"},
		    {Stage::Finished, Call::Start, {true, true, true}, "WARNING: Cannot start GameState, already running!"},
		    {Stage::Cleared, Call::Finish, {false, false, false}, "WARNING: Cannot finish GameState, not running!"},
		    {Stage::SetUp, Call::Finish, {true, false, false}, "WARNING: Cannot finish GameState, not running!"},
		    {Stage::Running, Call::Finish, {true, true, true}, ""},
		    {Stage::Finished, Call::Finish, {true, true, true}, "WARNING: Cannot finish GameState, already finished!"},
		    {Stage::Cleared, Call::Resume, {false, false, false}, "WARNING: Cannot resume GameState, not running!"},
		    {Stage::SetUp, Call::Resume, {true, false, false}, "WARNING: Cannot resume GameState, not running!"},
		    {Stage::Running, Call::Resume, {true, true, false}, "WARNING: Cannot resume GameState, not finished!"},
		    {Stage::Finished, Call::Resume, {true, true, false}, ""},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "from " << (int)c.from << " call " << (int)c.call);
			KitchenState state;
			reach(state, c.from);
			// Created after reach(), so that only the one call below can add lines.
			support::DebugLogCapture log;
			switch (c.call)
			{
			case Call::Start:
				state.start();
				break;
			case Call::Finish:
				state.finish();
				break;
			case Call::Resume:
				state.resume();
				break;
			}
			expectFlags(state, c.after);
			// A step that is taken must log nothing at all; a refused one must log exactly its one
			// warning and leave the flags of its stage.
			if (std::string(c.warning).empty())
			{
				EXPECT_TRUE(log.lines("ludra").empty());
			}
			else
			{
				EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{c.warning});
			}
		}
	}

	// A second setup() is not refused: it warns, clears what the earlier run left and sets up
	// again, so a finished state ends as loaded but not running.
	TEST(GameStateTest, SetupTwiceWarnsClearsAndSetsUpAgain)
	{
		KitchenState state;
		reach(state, Stage::Finished);
		state.time = 12.5;
		state.tutorialActive = true;
		state.tutorialStepIndex = 3;
		support::DebugLogCapture log;
		state.setup();
		EXPECT_EQ(log.lines("ludra"),
		          std::vector<dstr>{"WARNING: GameState not cleared before setting up, calling GameState::_clear() now!"});
		expectFlags(state, {true, false, false});
		EXPECT_EQ(state.time, 0.0);
		EXPECT_FALSE(state.tutorialActive);
		EXPECT_EQ(state.tutorialStepIndex, 0);
		// One refresh comes from the setup() in reach(), the other from the repeated one.
		EXPECT_EQ(state.refreshes, 2);
	}

	TEST(GameStateTest, FailedSetupWarnsAndClearsWithoutRefresh)
	{
		KitchenState state;
		state.setupSucceeds = false;
		// A value other than the initial one, so that the 0.0 expected below proves that the
		// failed setup cleared the state.
		state.time = 4.0;
		support::DebugLogCapture log;
		state.setup();
		EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{"WARNING: GameState::_setup() not successful, calling GameState::_clear() now!"});
		expectFlags(state, {false, false, false});
		EXPECT_EQ(state.time, 0.0);
		EXPECT_EQ(state.refreshes, 0);
	}

	TEST(GameStateTest, UpdateWorksOnlyWhileRunning)
	{
		KitchenState state;
		state.update();
		state.setup();
		state.update();
		EXPECT_EQ(state.updates, 0);
		state.start();
		state.update();
		EXPECT_EQ(state.updates, 1);
		state.finish();
		state.update();
		// running is still true after finish(), so the unchanged count shows that finished alone
		// is enough to stop the updates.
		EXPECT_EQ(state.updates, 1);
		state.resume();
		state.update();
		EXPECT_EQ(state.updates, 2);
	}

	TEST(GameStateTest, DeletingAStateStillSetUpWarns)
	{
		// The capture must outlive the inner blocks, because the warning comes from the destructor
		// that runs at their closing brace.
		support::DebugLogCapture log;
		{
			ForgetfulState cleared;
		}
		EXPECT_TRUE(log.lines("ludra").empty());
		{
			ForgetfulState state;
			state.setup();
		}
		EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{"WARNING: GameState not cleared before deleting!"});
	}

	TEST(GameStateTest, TimeString)
	{
		struct Case
		{
			double time;
			const char* withHours;
			const char* withoutHours;
		};
		// The fraction is dropped: 3725.9 is 3725 = 1 * 3600 + 2 * 60 + 5, and without hours the
		// minutes run on to 62. Negative times keep the sign in each part, as -61 gives -1 minute
		// and -1 second. NaN counts as 0, and 1e300 is held at 2147483647 seconds, which is 596523
		// hours, 14 minutes and 7 seconds.
		const Case cases[] = {
		    {0.0, "00:00:00", "00:00"},          {3725.9, "01:02:05", "62:05"},          {59.99, "00:00:59", "00:59"},
		    {60.0, "00:01:00", "01:00"},         {360000.0, "100:00:00", "6000:00"},     {-61.5, "00:-1:-1", "-1:-1"},
		    {std::nan(""), "00:00:00", "00:00"}, {1e300, "596523:14:07", "35791394:07"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.time);
			KitchenState state;
			state.time = c.time;
			EXPECT_EQ(state.getTimeString(true), c.withHours);
			EXPECT_EQ(state.getTimeString(false), c.withoutHours);
		}
	}

	TEST(GameStateTest, SerialisedGraphRoundTripsEveryMember)
	{
		KitchenState state;
		state.setup();
		state.start();
		state.time = 81.25;
		state.tutorialActive = true;
		state.tutorialStepIndex = 4;
		state.score = 1200;
		state.chef = "Mara";
		state.dishes.add("soup");
		dorvik::Stream stream;
		strova::serialize(stream, &state);
		// Reading has to begin at the first byte written, not at the end where serialize()
		// stopped.
		stream.rewind();
		strova::Serializable* read = nullptr;
		strova::deserialize(stream, read);
		// The stream yields a pointer to the base, so the cast checks that an object of the saved
		// class was created. ASSERT stops the test before a null pointer is used.
		KitchenState* copy = dynamic_cast<KitchenState*>(read);
		ASSERT_NE(copy, nullptr);
		expectFlags(*copy, {true, true, false});
		EXPECT_EQ(copy->time, 81.25);
		EXPECT_TRUE(copy->tutorialActive);
		EXPECT_EQ(copy->tutorialStepIndex, 4);
		EXPECT_EQ(copy->score, 1200);
		EXPECT_EQ(copy->chef, "Mara");
		EXPECT_EQ(copy->dishes.size(), 1);
		// The test owns the object that was read; copy points to the same one and must not be
		// deleted as well.
		delete read;
	}
} // namespace ludra::test
