/*
 * Checks the level selection menu over a layout of three buttons: which buttons a profile unlocks,
 * what the menu copies from the profile, how a selected level is started and how a save is
 * resumed. The fixture writes the layout and registers the levels; a test then fills the profile
 * and calls make(), which builds the menu and runs setup(). That order matters, because the menu
 * works on its own copy of the profile's progress. Results are read from the buttons, the live
 * game state and the kelda log lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "dorvik/File.h"
#include "kelda/data/Level.h"
#include "kelda/menu/Levels.h"
#include "support/MenuWorld.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// The game's naming: one button per level.
		class TestLevels : public menu::Levels
		{
		public:
			// The base constructor has already run when the flag is set, so the unlocking has to
			// happen later, during setup().
			explicit TestLevels(bool unlockAll) : menu::Levels(nullptr, "levels") { this->unlockAllLevels = unlockAll; }
			using menu::Levels::_resumeLevel;

		protected:
			// Has to give the names written in levels.gui: "first" becomes "button_first".
			dstr _getLevelButtonName(const dstr& levelName) override { return "button_" + levelName; }
		};

		class LevelsTest : public MenuWorldTest
		{
		protected:
			// Owns the menu under test; a pointer returned by make() dies with the next make() or
			// in TearDown().
			std::unique_ptr<TestLevels> menu;

			void SetUp() override
			{
				MenuWorldTest::SetUp();
				writeFile("levels.gui", R"(<?xml version="1.0" encoding="utf-8"?>
<Levels>
	<Container name="root" rect="0,0,800,600">
		<ImageButton name="button_first" rect="10,10,100,40"/>
		<ImageButton name="button_second" rect="10,60,100,40"/>
		<ImageButton name="button_third" rect="10,110,100,40"/>
	</Container>
</Levels>
)");
				this->addLevels({"first", "second", "third"});
			}
			void TearDown() override
			{
				// The menu goes before the base fixture takes down the world it was built on.
				this->menu.reset();
				MenuWorldTest::TearDown();
			}
			// Replaces the previous menu with a fresh one. Whatever the menu should see in the
			// profile has to be stored before this call.
			TestLevels* make(bool unlockAll = false)
			{
				this->menu = std::make_unique<TestLevels>(unlockAll);
				this->menu->setup();
				return this->menu.get();
			}
			// The enabled flags of the three level buttons.
			std::vector<bool> enabled() const
			{
				std::vector<bool> result;
				for (const char* name : {"button_first", "button_second", "button_third"})
				{
					result.push_back(this->menu->getObject(name)->isEnabled());
				}
				return result;
			}
			// Counts the log lines equal to the whole text; a line that merely contains it does
			// not count.
			int warnings(const dstr& text) const
			{
				int count = 0;
				for (const dstr& line : this->keldaLines())
				{
					count += (line == text ? 1 : 0);
				}
				return count;
			}
		};

		TEST_F(LevelsTest, ALevelButtonIsEnabledExactlyWhenItsLevelIsUnlocked)
		{
			struct Case
			{
				darray<dstr> unlocked;
				bool unlockAll;
				std::vector<bool> expected;
			};
			// An unlocked name without a level is ignored, and case matters: "Second" does not
			// unlock "second". With unlockAll even an empty profile gives three enabled buttons.
			const Case cases[] = {
			    {{}, false, {false, false, false}},
			    {{"first"}, false, {true, false, false}},
			    {{"first", "third", "unknown"}, false, {true, false, true}},
			    {{"Second"}, false, {false, false, false}},
			    {{}, true, {true, true, true}},
			};
			for (const Case& c : cases)
			{
				this->profile->setArray("LevelsUnlocked", c.unlocked);
				this->make(c.unlockAll);
				EXPECT_EQ(this->enabled(), c.expected) << c.unlocked.size() << " " << c.unlockAll;
			}
		}

		TEST_F(LevelsTest, UnlockingAllLevelsWarnsOnceAndLeavesTheProfileAlone)
		{
			this->profile->setArray("LevelsUnlocked", {"first"});
			TestLevels* levels = this->make(true);

			EXPECT_EQ(this->warnings("WARNING: Unlocking all levels."), 1);
			// The menu's own list grows to three levels while the profile still holds just
			// "first", so the override is not stored as progress.
			EXPECT_EQ(levels->unlockedLevels, (darray<dstr>{"first", "second", "third"}));
			EXPECT_EQ(this->profile->getArray("LevelsUnlocked"), (darray<dstr>{"first"}));
			levels->refresh();
			EXPECT_EQ(this->warnings("WARNING: Unlocking all levels."), 1) << "a refresh does not unlock again";
		}

		TEST_F(LevelsTest, TheProgressIsASnapshotOfTheProfileAtConstruction)
		{
			this->profile->setArray("LevelsSolved", {"first", "second"});
			// The profile keeps the numbers as text; the menu turns "800" into 800.
			this->profile->setMap("LevelsScores", {{"first", "1200"}, {"second", "800"}});
			this->profile->setMap("LevelsStars", {{"first", "3"}});
			TestLevels* levels = this->make();
			// Changed after make(), so "third" must not show up among the menu's solved levels.
			this->profile->setArray("LevelsSolved", {"first", "second", "third"});

			EXPECT_EQ(levels->getSolvedLevels(), (darray<dstr>{"first", "second"}));
			EXPECT_EQ(levels->levelScores.size(), 2);
			EXPECT_EQ(levels->levelScores["second"], 800);
			EXPECT_EQ(levels->levelStars["first"], 3);
			EXPECT_EQ(levels->allLevelNames, (darray<dstr>{"first", "second", "third"}));
		}

		TEST_F(LevelsTest, PlayingWithoutASelectedLevelIsAnErrorThatTouchesNothing)
		{
			auto* recorded = this->useState<RecordingGameState>();
			TestLevels* levels = this->make();
			this->state->levelName = "earlier";
			this->state->score = 12;

			levels->playSelectedLevel(true);

			EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: No level has been selected!"));
			EXPECT_EQ(this->state->levelName, "earlier");
			EXPECT_EQ(this->state->score, 12);
			EXPECT_THAT(recorded->loads, IsEmpty());
		}

		TEST_F(LevelsTest, PlayingClearsTheStatesAndLoadsTheSelectedLevelWithTheShopFlagOnlyForTheShop)
		{
			struct Case
			{
				bool play;
				bool shopOnlyWhileLoading;
			};
			auto* recorded = this->useState<RecordingGameState>();
			// With play true the level itself is started; with play false it is loaded for the
			// shop, and shopOnly is up just during the load.
			for (const Case& c : {Case{true, false}, Case{false, true}})
			{
				TestLevels* levels = this->make();
				// One recorder serves both cases, so the first case's load has to go before the
				// size check.
				recorded->loads.clear();
				// Leftovers in both the game state and the temporary state, which the start of a
				// level has to clear.
				this->state->levelName = "earlier";
				this->state->score = 40;
				this->state->addMessage(nullptr, "hello", 0.0f, 0);
				this->temp->itemsOnlySelectable = true;

				levels->selectLevel("second");
				EXPECT_THAT(recorded->loads, IsEmpty()) << "selecting only remembers";
				levels->playSelectedLevel(c.play);

				ASSERT_EQ(recorded->loads.size(), 1);
				EXPECT_EQ(recorded->loads[0].levelName, "second");
				// The flag as it was at load time; the live one is already down again once
				// playSelectedLevel() has returned.
				EXPECT_EQ(recorded->loads[0].shopOnly, c.shopOnlyWhileLoading) << c.play;
				EXPECT_FALSE(this->temp->shopOnly) << "the flag is down once the load returned";
				EXPECT_FALSE(this->temp->itemsOnlySelectable) << "the temporary state was cleared";
				EXPECT_EQ(this->state->levelName, "second");
				EXPECT_EQ(this->state->score, 0);
				EXPECT_FALSE(this->state->hasMessageData());
			}
		}

		TEST_F(LevelsTest, ResumingLoadsTheProfilesSaveIntoTheLiveState)
		{
			TestLevels* levels = this->make();
			this->state->levelName = "second";
			this->state->score = 350;
			this->state->inventoryLimit = 5;
			this->state->addMessage(nullptr, "welcome_back", 0.0f, 8);
			ludra::SaveManager::saveGame(this->state.get());
			// The state is wiped and given other values, so that the ones expected below must come
			// from the save.
			this->state->_clear();
			this->state->levelName = "first";
			this->state->score = 3;

			ASSERT_TRUE(levels->_resumeLevel());

			EXPECT_EQ(ludra::gameState, this->state.get()) << "the live state stays in place";
			EXPECT_EQ(this->state->levelName, "second");
			EXPECT_EQ(this->state->score, 350);
			EXPECT_EQ(this->state->inventoryLimit, 5);
			// The test set just levelName; the level object was found by that name during the
			// resume.
			ASSERT_NE(this->state->level, nullptr);
			EXPECT_EQ(this->state->level->name, "second");
			ASSERT_EQ(this->state->messageQueue.size(), 1);
			EXPECT_EQ(this->state->messageQueue[0]->textKey, "welcome_back");
		}

		TEST_F(LevelsTest, ASaveThatCannotBeContinuedMakesResumingFail)
		{
			struct Case
			{
				const char* what;
				std::function<void(const dstr& file)> spoil;
			};
			const Case cases[] = {
			    {"no save at all", [](const dstr& file) { std::filesystem::remove(file.c_str()); }},
			    {"cut short",
			     [](const dstr& file)
			     {
				     // Read before the file is opened with trunc, which empties it.
				     const dstr whole = dorvik::File::readWhole(file);
				     // The stream is a temporary, closed and flushed at the end of the statement,
				     // before the resume reads the file.
				     std::ofstream(file.c_str(), std::ios::binary | std::ios::trunc) << whole.subString(0, whole.size() / 2);
			     }},
			    {"garbage",
			     [](const dstr& file) { std::ofstream(file.c_str(), std::ios::binary | std::ios::trunc) << "not a save at all"; }},
			};
			for (const Case& c : cases)
			{
				TestLevels* levels = this->make();
				this->state->_clear();
				this->state->levelName = "third";
				this->state->score = 70;
				// Each case starts from a complete save, so the failure comes from the spoiling
				// alone.
				ludra::SaveManager::saveGame(this->state.get());
				c.spoil(this->saves->_makeFilename());

				EXPECT_FALSE(levels->_resumeLevel()) << c.what;
			}
		}

		TEST_F(LevelsTest, ASaveOfALevelThatNoLongerExistsCannotBeResumed)
		{
			TestLevels* levels = this->make();
			// Not one of the three registered levels. The save itself is whole, so the resume
			// fails at the level lookup, with a single error line.
			this->state->levelName = "removed";
			ludra::SaveManager::saveGame(this->state.get());

			EXPECT_FALSE(levels->_resumeLevel());
			EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: Cannot reload GameState, level 'removed' does not exist!"));
		}
	} // namespace
} // namespace kelda::test
