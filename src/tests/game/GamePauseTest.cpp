/*
 * Drives the pause menu through its button clicks, dialog answers and the loss of window focus,
 * and reads the effects from the menu and from a game state owned by the fixture. The menu finds
 * that state through the global tarvos::gameState, which SetUp points at the fixture and TearDown
 * clears. Most fixture tests call open() first, which creates the menu and runs it until it is
 * shown. The focus test instead switches to a small scene that owns its own pause menu. The static
 * helpers are tested without any fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Menu/Dialog/YesNo.h"
#include "Menu/Game/Pause.h"
#include "Scene/Game.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "support/Screens.h"
#include "tarvos/Interpreter.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaui/LabelBase.h"

namespace
{
	// The scene framework's click dispatch, reached directly: the menu is not a child of a running scene.
	class PausePanel : public Menu::Game::Pause
	{
	public:
		using Menu::Game::Pause::_onButtonClick;
		using Menu::Game::Pause::Pause;
	};

	class GamePauseTest : public game::ScreensTest
	{
	protected:
		kelda::GameState state;
		kelda::data::Level level;
		// Owned by the fixture; it stays null in tests that never call open(), and deleting null
		// does nothing.
		PausePanel* pause = nullptr;

		void SetUp() override
		{
			ScreensTest::SetUp();
			manager()->registerDialog(new Menu::Dialog::YesNo());
			start();
			level.scores = darray<int32_t>{100, 200, 300};
			state.level = &level;
			tarvos::gameState = &state;
		}
		// The menu is deleted while the state it works on is still reachable. The two pointers are
		// cleared next because they refer to fixture members, which die with the fixture.
		void TearDown() override
		{
			delete pause;
			tarvos::gameState = nullptr;
			state.level = nullptr;
			ScreensTest::TearDown();
		}
		// A framework exception is rethrown as std::runtime_error, because GoogleTest prints the
		// what() text of a standard exception in the failure report.
		void open()
		{
			pause = new PausePanel(caller);
			try
			{
				pause->setup();
				pause->show();
				run(60);
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}
		// No scene updates this menu, so each step advances the framework by a frame and then the
		// menu by hand.
		void run(int count)
		{
			for (int i = 0; i < count; ++i)
			{
				frame();
				pause->update();
			}
		}
	};
} // namespace

TEST(GamePauseValues, TheScoreMinusCheatStopsAtZero)
{
	// Each row is a score and the expected result. The cheat takes 100, so 250 gives 150 and 101
	// gives 1, while 60 gives 0 and not -40.
	const int cases[][2] = {{60, 0}, {100, 0}, {101, 1}, {0, 0}, {250, 150}};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c[1], Menu::Game::Pause::lowerScore(c[0])) << c[0];
	}
}

TEST(GamePauseValues, LevelsWithFewerThanThreeMarksShowTheBonusNumber)
{
	// The first argument is the number shown and the second the count of marks. Three is the
	// lowest count that still reads as a normal level.
	EXPECT_EQ("{%f} texts.LevelNum {7}", Menu::Game::Pause::levelNumberKey(7, 3));
	EXPECT_EQ("{%f} texts.LevelNum {7}", Menu::Game::Pause::levelNumberKey(7, 4));
	EXPECT_EQ("{%f} texts.BonusNum {2}", Menu::Game::Pause::levelNumberKey(2, 2));
	EXPECT_EQ("{%f} texts.BonusNum {0}", Menu::Game::Pause::levelNumberKey(0, 0));
}

TEST_F(GamePauseTest, TheMenuShowsTheLevelNumberAndHidesTheCheatsFromOtherProfiles)
{
	open();
	EXPECT_TRUE(pause->always_modal);
	// Without a number in the data the level shows 0.
	EXPECT_EQ("{%f} texts.LevelNum {0}", textKey(pause, "label_level_number"));
	EXPECT_FALSE(pause->getDataset()->getObject("cheats")->isVisible());
	ASSERT_NE(nullptr, pause->getHowToPlay());
	ASSERT_NE(nullptr, pause->getMoreGames());
	ASSERT_NE(nullptr, pause->getSettings());
	EXPECT_EQ(3, pause->getMenus().size());
}

TEST_F(GamePauseTest, ContinueClosesTheMenu)
{
	open();
	ASSERT_TRUE(pause->isVisible());
	pause->_onButtonClick(pause->getDataset()->getObject("button_continue"));
	// The click only starts the closing, so the menu gets frames to finish it before its
	// visibility is read.
	run(90);
	EXPECT_FALSE(pause->isVisible());
}

TEST_F(GamePauseTest, TheScoreCheatsChangeTheScore)
{
	open();
	// Starting from 150, the plus cheat gives 250. Three minus clicks then go 150, 50 and 0, so
	// the last one reaches the floor instead of -50.
	state.score = 150;
	pause->_onButtonClick(pause->getDataset()->getObject("button_cheat_score_plus"));
	EXPECT_EQ(250, state.score);
	pause->_onButtonClick(pause->getDataset()->getObject("button_cheat_score_minus"));
	pause->_onButtonClick(pause->getDataset()->getObject("button_cheat_score_minus"));
	pause->_onButtonClick(pause->getDataset()->getObject("button_cheat_score_minus"));
	EXPECT_EQ(0, state.score);
	pause->_onButtonClick(pause->getDataset()->getObject("button_cheat_lose"));
	EXPECT_TRUE(state.levelFailed);
}

TEST_F(GamePauseTest, AnsweringNoKeepsTheMenuOpenAndTheLevelRunning)
{
	open();
	for (const char* context : {"Menu:RestartLevel", "Menu:ExitLevel"})
	{
		// Result 1 is the "no" answer and 0 is "yes"; the context string tells which question was
		// asked.
		pause->onDialogResult("menu/dialog/yes_no", 1, context);
		run(10);
		EXPECT_TRUE(pause->isVisible()) << context;
		EXPECT_FALSE(state.levelRestarted);
	}
	// Another dialog's "yes" is not an answer to the questions.
	pause->onDialogResult("menu/dialog/ok", 0, "Menu:RestartLevel");
	// The result and the context would fit a restart here, so only the dialog's name keeps the
	// level running.
	EXPECT_FALSE(state.levelRestarted);
}

namespace
{
	// A level scene reduced to its pause menu: the level itself does not run.
	class FocusScene : public Scene::Game
	{
	public:
		vantor::scene::Base* recreate() override { return new FocusScene(); }
		// The pause menu is the only menu made here. Adding it to the menus as well as to
		// pauseMenu lets getModalMenu() find it.
		void setup() override
		{
			this->pauseMenu = new Menu::Game::Pause(this);
			this->menus.add(this->pauseMenu);
			// The stand-in has no save or profile manager: what losing the focus saves is tested elsewhere.
			this->savingEnabled = false;
		}

	protected:
		void _updateMenus() override {}
		void _update() override {}
	};
} // namespace

TEST_F(GamePauseTest, LosingTheFocusPausesOnlyADayInProgress)
{
	try
	{
		manager()->registerScene("level", []() { return new FocusScene(); });
		manager()->switchScene("level");
		// The switch needs frames to take effect; the current scene is read only after them.
		frames(3);
		auto* scene = dynamic_cast<FocusScene*>(manager()->getScene());
		ASSERT_NE(nullptr, scene);

		struct Case
		{
			const char* name;
			bool started;
			bool finished;
			bool scriptRunning;
			bool focused;
			bool paused;
		};
		// The columns are started, finished, script running, focused and the expected pause. The
		// first row alone has a started, unfinished day with no script and the focus lost; each
		// later row changes one of these conditions, which is enough to prevent the pause.
		const Case cases[] = {{"working day", true, false, false, false, true},
		                      {"focus gained", true, false, false, true, false},
		                      {"before the start", false, false, false, false, false},
		                      {"after the end", true, true, false, false, false},
		                      {"during a cut-scene", true, false, true, false, false}};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Hides the menu that an earlier row may have opened, so that a modal menu after the
			// focus change comes from this row.
			static_cast<Menu::Game::Pause*>(scene->pauseMenu)->instantHide();
			state.levelStarted = c.started;
			state.finished = c.finished;
			delete state.interpreter;
			state.interpreter = nullptr;
			if (c.scriptRunning)
			{
				state.interpreter = new tarvos::Interpreter();
				// The interpreter holds no script and is paused, yet its mere presence has to
				// count as a cut-scene.
				state.interpreter->paused = true;
			}
			scene->onFocusChanged(c.focused);
			// Shown at once, and modal over the level.
			EXPECT_EQ(c.paused, scene->getModalMenu() == scene->pauseMenu);
		}
		// The last row leaves an interpreter behind; it is deleted and the pointer nulled so that
		// the state keeps no dangling pointer.
		delete state.interpreter;
		state.interpreter = nullptr;
	}
	catch (dorvik::_Exception& e)
	{
		FAIL() << e.getFullMessage().c_str();
	}
}
