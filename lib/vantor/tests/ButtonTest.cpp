/*
 * Follows a button click from its trigger to the callback bound in the scene. A click is queued on
 * the panel, and frame() runs the event pass and then the update, in which the queued callbacks
 * are called and answer whether they consumed the click. A consumed click drops the rest of the
 * queue and blocks input until the next frame, which is why many tests run an extra frame between
 * clicks. On top of that path the tests put the tutorial filter, click sounds, touch preselection,
 * confirm and cancel keys, real mouse input and a modal overlay.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/Framework.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

using support::Journal;

namespace
{
	// A scene with the panel dataset whose buttons write their clicks into the journal.
	class Panel : public vantor::scene::Base
	{
	public:
		explicit Panel(Journal& journal) : vantor::scene::Base("panel"), journal(journal) {}
		Journal& journal;
		// What each callback answers: consumed or not.
		bool consumes = true;

		Base* recreate() override { return new Panel(journal); }
		void bind(const char* name)
		{
			// The lambda keeps the bare name pointer, so a name must outlive the scene. The string
			// literals passed by _registerButtons do.
			_registerButton(getObject(name),
			                [this, name](vessaui::Object*)
			                {
				                journal.push_back(std::string(name) + " clicked");
				                // Read when the click runs, not when it is bound, so a test can
				                // change the answer after SetUp.
				                return consumes;
			                });
		}
		// Triggers the event on the object itself; the cursor position plays no part, unlike in
		// the mouse tests further down.
		void click(const char* name) { getObject(name)->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL); }
		using Context::buttonCallbacks;
		using Context::callbackQueue;

	protected:
		void _registerButtons() override
		{
			for (const char* name : {"play", "quit", "mute", "level", "hidden"})
			{
				bind(name);
			}
		}
	};

	// The tutorial allows only the objects it names.
	class Tutorial : public vantor::TempState
	{
	public:
		darray<dstr> allowed;
		int steps = 0;
		// A select path must have exactly two parts, the scene and the object: with "quit"
		// allowed, {"panel", "quit"} passes and {"panel", "play"} is refused.
		bool checkSelect(const darray<dstr>& parts) override { return parts.size() == 2 && parts[0] == "panel" && allowed.has(parts[1]); }
		void increaseTutorialStepIndex() override { ++steps; }
	};

	class ButtonTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;
		Panel* panel = nullptr;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			audio = std::make_unique<support::SilentAudio>(true);
			audio->addSound("click");
			audio->addSound("boing");
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			global->clickSound = "click";
			Journal& journal = this->journal;
			manager()->registerScene("panel", [&journal]() { return new Panel(journal); });
			manager()->switchScene("panel");
			// The pointer belongs to the scene the manager holds now; it would go stale if a test
			// switched scenes. The three frames then bring the scene to life, and their journal
			// entries are discarded.
			panel = static_cast<Panel*>(manager()->getScene());
			frame();
			frame();
			frame();
			clearJournal();
		}
		// One frame the way the global object runs it: the event pass, then the frame.
		void frame()
		{
			manager()->_processEvents();
			manager()->update(0.016f);
		}
		// The callbacks that ran, in order.
		Journal clicks() const
		{
			Journal result;
			for (const std::string& entry : journal)
			{
				// The suffix has 8 characters, so "play clicked" (12) is compared from position 4.
				// The size test comes first because the subtraction would wrap around for shorter
				// entries.
				if (entry.size() > 8 && entry.compare(entry.size() - 8, 8, " clicked") == 0)
				{
					result.push_back(entry);
				}
			}
			return result;
		}
		int soundsPlayed()
		{
			// The player list is shared with the audio side, so its size is read under the
			// manager's mutex, held until the function returns.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			return sonra::manager->getManagedPlayers().size();
		}
	};
} // namespace

TEST_F(ButtonTest, OfTwoQueuedClicksOnlyTheFirstRunsAndInputIsBlocked)
{
	panel->click("play");
	panel->click("quit");
	frame();
	EXPECT_EQ((Journal{"play clicked"}), clicks());
	EXPECT_FALSE(panel->inputAllowed);
	EXPECT_TRUE(panel->callbackQueue.empty());
	// The next frame runs nothing: the second click was dropped.
	frame();
	EXPECT_EQ((Journal{"play clicked"}), clicks());
	EXPECT_TRUE(panel->inputAllowed);
}

TEST_F(ButtonTest, AClickThatIsNotConsumedLetsTheNextOneRun)
{
	panel->consumes = false;
	// Without an entry, play has nothing to run and nothing that could consume the click, so
	// quit's line is the whole result.
	panel->buttonCallbacks.erase(panel->getObject("play"));
	panel->click("play");
	panel->click("quit");
	frame();
	EXPECT_EQ((Journal{"quit clicked"}), clicks());
}

TEST_F(ButtonTest, ARefusedTutorialClickStillSoundsAndTheAllowedOneRuns)
{
	Tutorial tutorial;
	tutorial.allowed = darray<dstr>{"quit"};
	// The global now points at a local object, so it has to be put back before the test returns.
	// The checks in between are EXPECTs, which do not leave the function early.
	vantor::tempState = &tutorial;
	panel->tutorialFilterEnabled = true;
	int before = soundsPlayed();
	panel->click("play");
	panel->click("quit");
	frame();
	EXPECT_EQ((Journal{"quit clicked"}), clicks());
	// Two sounds for two clicks: the refused one on play counts as well as the one on quit.
	EXPECT_EQ(before + 2, soundsPlayed());
	EXPECT_EQ(1, tutorial.steps);
	// An exempt object passes without counting a step.
	panel->tutorialExemptButtons.add(panel->getObject("mute"));
	panel->click("mute");
	frame();
	frame();
	EXPECT_EQ((Journal{"quit clicked", "mute clicked"}), clicks());
	EXPECT_EQ(1, tutorial.steps);
	vantor::tempState = &tempState;
}

TEST_F(ButtonTest, TheSoundMapChoosesTheClickSound)
{
	struct Case
	{
		const char* entry;
		// How many players one click adds, measured as a difference because earlier cases leave
		// theirs in the list.
		int sounds;
	};
	// nullptr: no entry, the default sound.
	for (const Case& c : {Case{nullptr, 1}, Case{"boing", 1}, Case{"", 0}})
	{
		SCOPED_TRACE(c.entry == nullptr ? "none" : c.entry);
		panel->buttonSounds.clear();
		if (c.entry != nullptr)
		{
			panel->buttonSounds["mute"] = c.entry;
		}
		int before = soundsPlayed();
		panel->click("mute");
		frame();
		// The first frame runs the click and blocks input; this one lifts the block so that the
		// next case starts with input allowed.
		frame();
		EXPECT_EQ(before + c.sounds, soundsPlayed());
	}
}

TEST_F(ButtonTest, InTouchModeTheFirstClickPreselectsAndTheSecondRuns)
{
	vessaui::Object* level = panel->getObject("level");
	// The marker is a separate object, named after the button with "_preselected" added.
	vessaui::Object* mark = panel->getObject("level_preselected");
	panel->preselectableButtons.add(level);
	window->setInputMode(vessa::InputMode::Touch);
	panel->click("level");
	frame();
	EXPECT_TRUE(clicks().empty());
	EXPECT_TRUE(mark->isVisible());
	EXPECT_EQ(level, panel->getPreselectedButton());
	// Preselecting blocks input just as a consumed callback does, hence the extra frame before the
	// second click.
	EXPECT_FALSE(panel->inputAllowed);
	frame();
	panel->click("level");
	frame();
	EXPECT_EQ((Journal{"level clicked"}), clicks());
	EXPECT_FALSE(mark->isVisible());
	EXPECT_EQ(nullptr, panel->getPreselectedButton());
	// A release that preselects nothing clears the preselection.
	frame();
	panel->click("level");
	frame();
	EXPECT_TRUE(mark->isVisible());
	frame();
	// A click on an empty spot.
	queueMouse(vessa::Window::MouseInputEvent::Type::Down, mvec2(700.0f, 500.0f));
	queueMouse(vessa::Window::MouseInputEvent::Type::Up, mvec2(700.0f, 500.0f));
	deliver();
	frame();
	frame();
	EXPECT_FALSE(mark->isVisible());
	window->setInputMode(vessa::InputMode::Mouse);
	// With the mouse the first click runs the callback.
	panel->click("level");
	frame();
	// One entry comes from the second touch click and one from the mouse click; the clicks that
	// preselected left none.
	EXPECT_EQ((Journal{"level clicked", "level clicked"}), clicks());
}

TEST_F(ButtonTest, AConfirmKeyClicksTheButtonAndItsCallbackRunsNextFrame)
{
	// The application registers the keys it wants tracked.
	vantor::input->registerKey(vessa::Key::Return);
	vantor::input->registerKey(vessa::Key::Escape);
	struct Case
	{
		const char* confirm;
		const char* cancel;
		vessa::Key key;
		Journal expected;
	};
	const Case cases[] = {
	    {"play", "quit", vessa::Key::Return, {"play clicked"}},
	    {"play", "quit", vessa::Key::Escape, {"quit clicked"}},
	    // An invisible confirm object is found: the cancel key is not tried.
	    {"hidden", "quit", vessa::Key::Return, {}},
	};
	vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.confirm);
		clearJournal();
		panel->confirmButtonName = c.confirm;
		panel->cancelButtonName = c.cancel;
		// Press and release both arrive before the frame, so a tap shorter than a frame must still
		// count.
		vantor::input->onKeyDown(c.key);
		vantor::input->onKeyUp(c.key);
		// The key frame queues the click; the next frame runs it.
		frame();
		EXPECT_TRUE(clicks().empty());
		frame();
		EXPECT_EQ(c.expected, clicks());
		// Lets the block left by a consumed click end before the next key is sent.
		frame();
	}
}

TEST_F(ButtonTest, ARealMouseClickOnADatasetButtonReachesItsCallbackOnce)
{
	// The point has to lie on the play button of the panel dataset; moving the button there breaks
	// this test and the overlay test below.
	vessaui::setCursorPosition(mvec2(150.0f, 130.0f));
	manager()->onMouseDown(vessa::Key::MouseL);
	manager()->onMouseUp(vessa::Key::MouseL);
	frame();
	frame();
	frame();
	EXPECT_EQ((Journal{"play clicked"}), clicks());
}

TEST_F(ButtonTest, AShownAlwaysModalOverlayTakesTheClickAwayFromTheScene)
{
	auto* modal = new vantor::menu::Overlay("square");
	modal->always_modal = true;
	manager()->registerOverlay(modal);
	// The overlay is registered when the scene is already live, so the test sets it up by hand.
	modal->setup();
	vessaui::setCursorPosition(mvec2(150.0f, 130.0f));
	struct Case
	{
		bool shown;
		Journal expected;
	};
	// The shown case must come first: the journal is not cleared between the cases, and a blocked
	// click adds nothing to it.
	for (const Case& c : {Case{true, {}}, Case{false, {"play clicked"}}})
	{
		SCOPED_TRACE(c.shown);
		modal->setVisible(c.shown);
		EXPECT_EQ(c.shown ? modal : nullptr, manager()->getActiveOverlay());
		manager()->onMouseDown(vessa::Key::MouseL);
		manager()->onMouseUp(vessa::Key::MouseL);
		frame();
		frame();
		EXPECT_EQ(c.expected, clicks());
	}
}
