/*
 * Follows the global object through start-up, when a pre-loading overlay is shown until the first
 * scene runs, and checks the error box it raises. The fixture puts its own global object in place
 * of the framework's, and the tests call onUpdate or renderPreLoadingFrame directly. Overlay,
 * scene and global object write into one journal, so the order of its entries shows which parts of
 * a frame ran. The error test puts a recorder in place of SDL's message box.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/SDL2/SDL2_Services.h"
#include "support/Framework.h"
#include "vessa/MouseDelegate.h"

using support::Journal;

namespace
{
	// The start-up overlay: hidden by the framework once the first scene runs; the test decides
	// whether it still waits for an animation.
	class LoadingMenu : public support::TestOverlay
	{
	public:
		using support::TestOverlay::TestMenu;
		// While this is true, onUpdate keeps the loading flag set and leaves the overlay in place
		// even though the scene already runs.
		bool waiting = false;
		bool isWaitingAnimation() const override { return waiting; }
		// Clears the flag directly instead of calling the base class, so hiding takes effect at
		// once and leaves one entry in the journal.
		void hide() override
		{
			visible = false;
			note("hide");
		}
	};

	// A global object whose createPreLoading makes a visible LoadingMenu and notes the input mode.
	class PreLoadingGlobal : public support::TestGlobal
	{
	public:
		using TestGlobal::TestGlobal;
		// Counts the calls, so a test can tell an overlay that is kept between frames from one
		// made anew.
		int created = 0;
		vantor::Context* createPreLoading() override
		{
			++created;
			LoadingMenu* menu = new LoadingMenu("preloading", journal);
			// Set by hand, so the overlay is visible from its first frame without a call to
			// show().
			menu->visible = true;
			return menu;
		}
		void onInputModeChanged(const vessa::InputMode& mode) override
		{
			journal.push_back("global.inputMode " + std::string(mode.getName().c_str()));
		}
	};

	class PreLoadingTest : public support::FrameworkTest
	{
	protected:
		PreLoadingGlobal* loadingGlobal = nullptr;

		// The order matters: the framework is taken down while the old global object still exists,
		// and only then is that object deleted and the new one passed to init. The window's
		// delegate is set last, so that it is the scene manager in place after init.
		void SetUp() override
		{
			support::FrameworkTest::SetUp();
			vantor::destroy();
			delete this->global;
			this->loadingGlobal = new PreLoadingGlobal(this->journal);
			this->global = this->loadingGlobal;
			vantor::init(this->global, &this->gameState, &this->tempState, false);
			this->window->setSystemDelegate(vantor::sceneManager);
		}
		bool has(const std::string& entry) const { return std::find(journal.begin(), journal.end(), entry) != journal.end(); }
		// The cast holds because PreLoadingGlobal makes nothing but a LoadingMenu; before the
		// creation and after the deletion the result is null.
		LoadingMenu* loadingMenu() const { return static_cast<LoadingMenu*>(this->global->preLoading); }
	};

	// What SDL was asked to show.
	struct ShownBox
	{
		Uint32 flags = 0;
		std::string title;
		std::string message;
		std::vector<std::string> buttons;
	};
} // namespace

TEST_F(PreLoadingTest, TheOverlayCoversTheStartUntilTheSceneRunsThenIsHiddenAndDeleted)
{
	registerScene("menu");
	manager()->switchScene("menu");
	// The loading state is set up by hand: the flag and the overlay are what onUpdate goes by in
	// the frames below.
	global->loading = true;
	global->preLoading = global->createPreLoading();
	// Until the scene runs the frames draw the overlay but process no events and run no frame hook.
	int frames = 0;
	while (manager()->getScene() == nullptr || !manager()->getScene()->running)
	{
		// Bounds the loop: the counter is raised first, so nine passes are allowed and the tenth
		// ends the test instead of hanging it.
		ASSERT_LT(++frames, 10) << "the scene never started";
		clearJournal();
		EXPECT_TRUE(global->onUpdate(0.016f));
		EXPECT_TRUE(global->loading);
		EXPECT_FALSE(has("global._updateFrame"));
		EXPECT_FALSE(has("menu.processEvents"));
		EXPECT_TRUE(has("preloading.update"));
		EXPECT_TRUE(has("preloading.draw"));
	}
	// Had the scene been running from the start, the loop and all its checks would have been
	// skipped unnoticed.
	EXPECT_GT(frames, 0);
	// The overlay still animates: the running scene's input stays blocked, the overlay stays.
	loadingMenu()->waiting = true;
	clearJournal();
	EXPECT_TRUE(global->onUpdate(0.016f));
	EXPECT_TRUE(global->loading);
	EXPECT_TRUE(has("menu.blockInput"));
	EXPECT_FALSE(has("preloading.hide"));
	// Fatal on purpose, as loadingMenu() is dereferenced right after it.
	ASSERT_NE(nullptr, global->preLoading);
	// Done animating: hidden, the frame runs in full, the overlay drawn once more and deleted.
	loadingMenu()->waiting = false;
	clearJournal();
	EXPECT_TRUE(global->onUpdate(0.016f));
	EXPECT_FALSE(global->loading);
	EXPECT_EQ(nullptr, global->preLoading);
	Journal tail;
	// Keeps the overlay's own entries and the frame hook, since the scene writes in between. rfind
	// with position 0 is a prefix test, so "preloading.draw" passes and "menu.draw" does not.
	std::copy_if(journal.begin(), journal.end(), std::back_inserter(tail),
	             [](const std::string& entry) { return entry.rfind("preloading.", 0) == 0 || entry == "global._updateFrame"; });
	EXPECT_EQ((Journal{"preloading.hide", "global._updateFrame", "preloading.update", "preloading.draw", "preloading.deleted"}), tail);
	EXPECT_TRUE(has("menu.processEvents"));
}

TEST_F(PreLoadingTest, WithoutAnOverlayLoadingEndsOnTheFirstFrame)
{
	registerScene("menu");
	manager()->switchScene("menu");
	global->loading = true;
	// With no overlay to wait for, a single frame clears the flag and already runs the frame hook.
	EXPECT_TRUE(global->onUpdate(0.016f));
	EXPECT_FALSE(global->loading);
	EXPECT_TRUE(has("global._updateFrame"));
}

TEST_F(PreLoadingTest, RenderingAPreLoadingFrameCreatesTheOverlayOnceAndPresentsIt)
{
	struct Case
	{
		vessa::InputMode mode;
		bool hover;
	};
	const Case cases[] = {{vessa::InputMode::Mouse, true}, {vessa::InputMode::Touch, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.mode.getName().c_str());
		// Each case starts without an overlay, so its first frame has to create one. Deleting a
		// null pointer in the first case does nothing.
		delete global->preLoading;
		global->preLoading = nullptr;
		loadingGlobal->created = 0;
		window->setInputMode(c.mode);
		// Starts from the opposite of the expected value, so the check below passes only if
		// rendering really sets it: on for the mouse, off for touch.
		vessaui::setHoverEffectEnabled(!c.hover);
		for (int frame = 0; frame < 2; ++frame)
		{
			clearJournal();
			render->calls.clear();
			global->renderPreLoadingFrame();
			// The mode is handed over only with the creation.
			Journal expected{"preloading.update", "preloading.draw"};
			if (frame == 0)
			{
				// For the mouse, frame 0 gives "global.inputMode Mouse", "preloading.update",
				// "preloading.draw"; frame 1 gives only the last two.
				expected.insert(expected.begin(), "global.inputMode " + std::string(c.mode.getName().c_str()));
			}
			EXPECT_EQ(expected, journal);
			EXPECT_EQ(1, loadingGlobal->created);
			EXPECT_EQ(c.hover, vessaui::isHoverEffectEnabled());
			auto present = std::find(render->calls.begin(), render->calls.end(), "presentFrame");
			ASSERT_NE(render->calls.end(), present) << "the frame is shown at once";
			// The calls are split at "presentFrame": one clear has to come before it and one after
			// it. The prefix test leaves open what follows "_deviceClear" in the entry.
			auto cleared = [](const std::string& call) { return call.rfind("_deviceClear", 0) == 0; };
			EXPECT_TRUE(std::any_of(render->calls.begin(), present, cleared)) << "cleared before drawing";
			EXPECT_TRUE(std::any_of(present, render->calls.end(), cleared)) << "and again for the next frame";
		}
	}
}

TEST_F(PreLoadingTest, AnErrorShownInABoxNamesTheApplicationAndTheMessage)
{
	std::vector<ShownBox> shown;
	// The title, message and button texts are copied into strings, because the pointers in the
	// data belong to the caller and need not outlive the call.
	vessa::detail::setSdlShowMessageBox(
	    [&shown](const SDL_MessageBoxData* data, int* buttonId)
	    {
		    ShownBox box;
		    box.flags = data->flags;
		    box.title = data->title;
		    box.message = data->message;
		    for (int i = 0; i < data->numbuttons; ++i)
		    {
			    box.buttons.push_back(data->buttons[i].text);
		    }
		    shown.push_back(box);
		    *buttonId = data->buttons[0].buttonid;
		    // Zero is SDL's result for success, so the caller sees a box closed with its first
		    // button.
		    return 0;
	    });
	struct Case
	{
		bool showErrorBox;
		bool exitOnError;
	};
	for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}})
	{
		SCOPED_TRACE(testing::Message() << c.showErrorBox << " " << c.exitOnError);
		shown.clear();
		// A value that showError does not set itself: it becomes 1 with exitOnError and has to
		// stay -1 without it, whether or not a box is shown.
		global->exitCode = -1;
		global->showErrorBox = c.showErrorBox;
		global->exitOnError = c.exitOnError;
		global->showError(dorvik::_Exception("the pantry is gone", "Kitchen", 12));
		EXPECT_EQ(c.exitOnError ? 1 : -1, global->exitCode);
		if (!c.showErrorBox)
		{
			EXPECT_TRUE(shown.empty());
			continue;
		}
		ASSERT_EQ(1u, shown.size());
		EXPECT_EQ("Kitchen Test: ERROR!", shown[0].title);
		// The exception's source and line come first, as in "[Kitchen:12]", then its text.
		// Comparing with 0 demands that the message begins this way; what follows the dashes is
		// left open.
		EXPECT_EQ(0u, shown[0].message.rfind("An error has occurred!\n\n[Kitchen:12] the pantry is gone\n----", 0)) << shown[0].message;
		EXPECT_NE(std::string::npos, shown[0].message.find("We apologize for the inconvenience!"));
		EXPECT_EQ((std::vector<std::string>{"OK"}), shown[0].buttons);
		EXPECT_NE(0u, shown[0].flags & SDL_MESSAGEBOX_ERROR);
	}
	// The recorder refers to the local vector, so it is taken out before that goes away.
	vessa::detail::setSdlShowMessageBox(nullptr);
}
