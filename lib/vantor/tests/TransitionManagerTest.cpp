/*
 * Drives the transition manager through scene changes in simulated frames of 0.1 s and checks
 * which menu hooks fire and which state flags are set. A test arms a transition with activate()
 * and asks for another scene with switchScene(); the frames that follow run the cover, the
 * exchange of scenes and the uncovering. The menu's hooks and the scenes write to one shared
 * journal, which frame() empties, filters and returns, so entries logged between frames are lost.
 * The last tests build a manager of their own and step it by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dorvik/Mutex.h"
#include "support/Framework.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

using support::Journal;
using MouseType = vessa::Window::MouseInputEvent::Type;

namespace
{
	// The application's kind of transition menu: its root fades in to cover and out to uncover.
	class Cover : public vantor::menu::Transition
	{
	public:
		explicit Cover(Journal& journal) : vantor::menu::Transition("cover"), journal(journal)
		{
			// The root's alpha is the cover's own business, not a visibility animation's.
			fade_object_name = "";
		}
		Journal& journal;

		void onTransitionStart(int mode, float speed) override
		{
			journal.push_back("start " + std::to_string(mode));
			// The alpha is zeroed first, so the fade covers the full range whatever the last
			// transition left behind. At speed 4 it takes 1 / 4 = 0.25 s; at speed 0 the root is
			// opaque at once.
			root->setAlpha(0);
			if (speed > 0.0f)
			{
				root->fadeAlpha(255, speed);
			}
			else
			{
				root->setAlpha(255);
			}
		}
		void onTransitionFinish(int mode, float speed) override
		{
			journal.push_back("finish " + std::to_string(mode));
			if (speed > 0.0f)
			{
				root->fadeAlpha(0, speed);
			}
			else
			{
				root->setAlpha(0);
			}
		}
		void onWaitForInputStart() override { journal.push_back("wait"); }
		void onWaitForInputConfirm() override { journal.push_back("confirm"); }
	};

	class TransitionManagerTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			audio = std::make_unique<support::SilentAudio>(true);
			audio->addSound("click");
			// The local reference names the fixture's member, so what the lambda captures is still
			// there after SetUp returns.
			Journal& journal = this->journal;
			transitionFactory = [&journal]() { return new Cover(journal); };
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			global->clickSound = "click";
			registerScene("menu");
			registerScene("kitchen");
			manager()->switchScene("menu");
			// switchScene() only requests the change; these frames let the menu scene come in
			// before a test begins.
			for (int i = 0; i < 3; ++i)
			{
				frame();
			}
		}
		void TearDown() override
		{
			FrameworkTest::TearDown();
			audio.reset();
		}
		vantor::TransitionManager* transitions() const { return vantor::transitionManager; }
		// One frame of the global object's loop; the transition hooks and scene changes of it.
		Journal frame()
		{
			clearJournal();
			manager()->_processEvents();
			manager()->update(0.1f);
			Journal result;
			for (const std::string& entry : journal)
			{
				// The menu's hooks log names without a dot. Of the dotted entries only these two
				// matter, as they mark the exchange of scenes.
				if (entry.find('.') == std::string::npos || entry == "kitchen.setup" || entry == "menu.deleted")
				{
					result.push_back(entry);
				}
			}
			return result;
		}
		// The flags as "activated running starting finishing waitForInput".
		std::string flags() const
		{
			const vantor::TransitionManager* t = transitions();
			std::string result;
			// The order in this list is the order of the digits: "01011" reads as running,
			// finishing and waiting for input.
			for (bool flag : {t->activated, t->running, t->starting, t->finishing, t->waitForInput})
			{
				result += (flag ? '1' : '0');
			}
			return result;
		}
		int soundsPlayed()
		{
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			return sonra::manager->getManagedPlayers().size();
		}
		// Queues a press and a release in the middle of the 800 by 600 viewport and delivers both.
		// The transition reacts in the next frame(), not here.
		void click()
		{
			queueMouse(MouseType::Down, mvec2(400.0f, 300.0f));
			queueMouse(MouseType::Up, mvec2(400.0f, 300.0f));
			deliver();
		}
		// What one frame must log, in order, and the flags it must leave behind; empty hooks mean
		// that nothing may be logged.
		struct Step
		{
			Journal hooks;
			std::string flags;
		};
		void expectFrames(const std::vector<Step>& steps)
		{
			int index = 0;
			for (const Step& step : steps)
			{
				SCOPED_TRACE(index++);
				EXPECT_EQ(step.hooks, frame());
				EXPECT_EQ(step.flags, flags());
			}
		}
	};
} // namespace

TEST_F(TransitionManagerTest, WithoutAWaitTheCoverIsLiftedTwoFramesAfterItEnds)
{
	transitions()->activate(1, 4.0f, 2.0f, false);
	EXPECT_EQ("10000", flags());
	manager()->switchScene("kitchen");
	expectFrames({
	    // The old scene is finished and the cover starts; 0.25 s of fading at 0.1 s per frame.
	    {{"start 1"}, "01100"},
	    {{}, "01100"},
	    {{}, "01100"},
	    // The root stopped animating: the cover is complete.
	    {{}, "01010"},
	    // The old scene goes; the next one comes in the frame after, with the uncovering.
	    {{"menu.deleted"}, "01010"},
	    {{"kitchen.setup", "finish 1"}, "00000"},
	    {{}, "00000"},
	});
	// The uncovering has been ordered but has not moved the alpha yet. At speed 2 it takes 1 / 2 =
	// 0.5 s, which the five frames of 0.1 s below just cover.
	EXPECT_EQ(255, manager()->getTransition()->getRoot()->getAlpha());
	// The uncovering runs at the finish speed.
	for (int i = 0; i < 5; ++i)
	{
		frame();
	}
	EXPECT_EQ(0, manager()->getTransition()->getRoot()->getAlpha());
}

// With a wait, the new scene is set up behind the cover and onWaitForInputStart() runs where the
// finish would have; the finish follows one frame after the confirmation.
TEST_F(TransitionManagerTest, AWaitForInputEndsWithAClickThatDoesNotReachTheScene)
{
	int soundsBefore = soundsPlayed();
	transitions()->activate(0, 0.0f, 2.0f, true);
	manager()->switchScene("kitchen");
	expectFrames({
	    // A cover at once: no animation to wait for.
	    {{"start 0"}, "01101"},
	    {{}, "01001"},
	    {{"menu.deleted"}, "01001"},
	    {{"kitchen.setup", "wait"}, "01011"},
	    {{}, "01011"},
	    {{}, "01011"},
	});
	// An always-modal overlay in front takes the confirmation.
	auto* quit = new vantor::menu::Overlay("square");
	manager()->registerOverlay(quit);
	quit->setup();
	quit->setVisible(true);
	ASSERT_EQ(quit, manager()->getActiveOverlay());
	click();
	EXPECT_EQ(Journal{}, frame());
	EXPECT_EQ("01011", flags());
	quit->setVisible(false);
	frame();
	click();
	EXPECT_EQ(Journal{"confirm"}, frame());
	EXPECT_EQ("01010", flags());
	// The new scene's input is still blocked in the frame of the confirmation, which keeps the
	// click from it.
	EXPECT_FALSE(manager()->getScene()->inputAllowed);
	// There were two clicks, but only one player was added, and the finish adds none.
	EXPECT_EQ(soundsBefore + 1, soundsPlayed());
	EXPECT_EQ(Journal{"finish 0"}, frame());
	EXPECT_EQ("00000", flags());
	EXPECT_EQ(soundsBefore + 1, soundsPlayed());
}

// The first pass goes from menu to kitchen, the second back. Each pass registers just its own key,
// so Escape is still untracked when its turn comes, although Return is tracked by then.
TEST_F(TransitionManagerTest, ReturnOrEscapeConfirmsOnceTheyAreTracked)
{
	for (const vessa::Key& key : {vessa::Key::Return, vessa::Key::Escape})
	{
		SCOPED_TRACE(key.getName().c_str());
		transitions()->activate(0, 0.0f, 0.0f, true);
		manager()->switchScene(manager()->getSceneName() == "menu" ? "kitchen" : "menu");
		for (int i = 0; i < 6; ++i)
		{
			frame();
		}
		ASSERT_EQ("01011", flags());
		// An untracked key is never triggered.
		queueKey(true, key);
		queueKey(false, key);
		deliver();
		frame();
		EXPECT_EQ("01011", flags());
		vantor::input->registerKey(key);
		queueKey(true, key);
		queueKey(false, key);
		deliver();
		EXPECT_EQ(Journal{"confirm"}, frame());
		frame();
		EXPECT_EQ("00000", flags());
	}
}

TEST_F(TransitionManagerTest, ActivatingAgainWarnsAndTheNewValuesWin)
{
	transitions()->activate(0, 4.0f, 4.0f, true);
	transitions()->activate(1, 0.0f, 3.0f, false);
	std::vector<dstr> lines = vantorLines();
	EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "WARNING: Last transition has not finished, overriding now!"));
	EXPECT_EQ(1, transitions()->mode);
	EXPECT_FLOAT_EQ(3.0f, transitions()->finishSpeed);
	EXPECT_FALSE(transitions()->waitForInput);
	// Without a switch it stays pending and does nothing.
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(Journal{}, frame());
	}
	EXPECT_EQ("10000", flags());
	manager()->switchScene("kitchen");
	EXPECT_EQ(Journal{"start 1"}, frame());
}

TEST_F(TransitionManagerTest, ActivatingDuringACoverDropsItWithoutAFinish)
{
	transitions()->activate(0, 4.0f, 4.0f, false);
	manager()->switchScene("kitchen");
	EXPECT_EQ(Journal{"start 0"}, frame());
	transitions()->activate(1, 4.0f, 4.0f, false);
	EXPECT_EQ("10000", flags());
	// The switch already under way goes on without the cover. Gathering the frames checks the
	// order but not the exact frame, and a "finish 0" in any of them would fail the comparison.
	Journal rest;
	for (int i = 0; i < 8; ++i)
	{
		Journal hooks = frame();
		rest.insert(rest.end(), hooks.begin(), hooks.end());
	}
	// The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
	EXPECT_EQ((Journal{"menu.deleted", "kitchen.setup"}), rest);
	// The new one starts with the next switch.
	manager()->switchScene("menu");
	EXPECT_EQ(Journal{"start 1"}, frame());
}

// With no object to animate there is nothing to wait for: the first update() ends the start phase
// and the second ends the transition.
TEST_F(TransitionManagerTest, TheFrameworksOwnMenuFinishesInTheFrameAfterTheStart)
{
	vantor::menu::Transition plain("");
	vantor::TransitionManager manager(&plain);
	EXPECT_EQ(nullptr, plain.getTransitionObject());
	manager.activate(2, 1.0f, 1.0f, false);
	manager.start();
	EXPECT_TRUE(manager.starting);
	manager.update();
	EXPECT_FALSE(manager.starting);
	EXPECT_TRUE(manager.running);
	manager.update();
	EXPECT_FALSE(manager.running);
	EXPECT_FALSE(manager.finishing);
}

TEST_F(TransitionManagerTest, AnObjectTheMenuHandsOutAtTheStartStopsAnimating)
{
	struct Handing : public vantor::menu::Transition
	{
		vessaui::Object object = vessaui::Object("spinner");
		vessaui::Object* getTransitionObject() override { return &object; }
	};
	Handing handing;
	handing.object.animateAngle(0.0f, 90.0f, 1.0f);
	// Shows that the animation was running, so its absence after start() is the manager's doing.
	ASSERT_TRUE(handing.object.hasDynamicAnimation());
	vantor::TransitionManager manager(&handing);
	manager.activate(0, 1.0f, 1.0f, false);
	manager.start();
	EXPECT_FALSE(handing.object.hasDynamicAnimation());
}
