/*
 * Checks the life of the framework: what init() creates, what the first frames do, how errors and
 * finish() end the main loop, and what destroy() removes. The tests call onUpdate() by hand, one
 * call for each frame, and read the order of events from the journal that the test doubles write
 * to. Tests that destroy the framework to start it differently call init() again and hand the
 * window the new scene manager. The last test loads on a second thread and uses a gate to hold
 * that thread at a known point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <lualib.h>

#include "bindra/State.h"
#include "support/Framework.h"
#include "support/LuaCases.h"
#include "vessa/MouseDelegate.h"

using support::Journal;

namespace
{
	class StartupTest : public support::FrameworkTest
	{
	protected:
		bool has(const std::string& entry) const { return std::find(journal.begin(), journal.end(), entry) != journal.end(); }
		// The position of the first match, or -1 when the entry is missing.
		int indexOf(const std::string& entry) const
		{
			auto it = std::find(journal.begin(), journal.end(), entry);
			return (it == journal.end() ? -1 : (int)(it - journal.begin()));
		}
	};
	// Keeps the base class's handling; the test just needs a delegate that the window can drop.
	class SilentMouse : public vessa::MouseDelegate
	{
	};
} // namespace

TEST_F(StartupTest, InitLogsTheVersionAndFillsEveryAccessor)
{
	EXPECT_EQ(std::vector<dstr>{"Initializing VANTOR: 6.0.0"}, vantorLines());
	EXPECT_EQ(global, vantor::global);
	EXPECT_EQ(&gameState, vantor::gameState);
	EXPECT_EQ(&tempState, vantor::tempState);
	ASSERT_NE(nullptr, vantor::sceneManager);
	ASSERT_NE(nullptr, vantor::transitionManager);
	ASSERT_NE(nullptr, vantor::input);
	// One transition menu, shared by both managers.
	EXPECT_EQ(vantor::sceneManager->getTransition(), vantor::transitionManager->getTransition());
	EXPECT_EQ((darray<vessa::Key>{vessa::Key::F2, vessa::Key::F6, vessa::Key::F7, vessa::Key::F8}), vantor::input->getKeys());
	EXPECT_FALSE(vantor::sceneManager->useAsyncLoading);
}

TEST_F(StartupTest, DestroyDeletesWhatInitMadeAndClearsTheAccessors)
{
	registerScene("menu");
	manager()->switchScene("menu");
	vantor::destroy();
	EXPECT_EQ(nullptr, vantor::global);
	EXPECT_EQ(nullptr, vantor::sceneManager);
	EXPECT_EQ(nullptr, vantor::transitionManager);
	EXPECT_EQ(nullptr, vantor::input);
	EXPECT_EQ(nullptr, vantor::gameState);
	EXPECT_EQ(nullptr, vantor::tempState);
	// The scene before the transition menu: the manager's own deletion order.
	EXPECT_EQ((Journal{"menu.deleted", "transition.deleted"}), journal);
	EXPECT_EQ("Destroying VANTOR.", vantorLines().back());
	// init() makes a new scene manager, so the window's delegate has to be set again; the earlier
	// manager has been deleted.
	vantor::init(global, &gameState, &tempState, false);
	window->setSystemDelegate(vantor::sceneManager);
}

TEST_F(StartupTest, TheFirstSynchronousFrameLoadsThenRunsTheEventPassAndTheFrame)
{
	registerScene("menu");
	manager()->switchScene("menu");
	EXPECT_TRUE(global->onUpdate(0.016f));
	EXPECT_TRUE(global->started);
	EXPECT_FALSE(global->loading);
	ASSERT_GE(journal.size(), 4u);
	EXPECT_EQ("global._loadResources", journal[0]);
	int events = indexOf("menu.processEvents");
	int hook = indexOf("global._updateFrame");
	int start = indexOf("transition.setup");
	// Index 0 is the loading entry. This check also rejects a missing event pass, which would be
	// -1, and the two rising comparisons below do the same for the other entries.
	EXPECT_LT(0, events);
	EXPECT_LT(events, hook);
	EXPECT_LT(hook, start);
	EXPECT_TRUE(manager()->running);
	// The second frame loads nothing again.
	clearJournal();
	global->onUpdate(0.016f);
	EXPECT_FALSE(has("global._loadResources"));
	// The scene's own setup comes in the second frame, after the transition's setup in the first.
	EXPECT_TRUE(has("menu.setup"));
}

TEST_F(StartupTest, WithoutAnInitialSceneTheFirstFrameLogsAnError)
{
	global->onUpdate(0.016f);
	EXPECT_EQ("ERROR: There is no initial scene!", vantorLines().back());
}

TEST_F(StartupTest, AnExceptionInAFrameIsShownAndEndsTheMainLoop)
{
	struct Case
	{
		bool exitOnError;
		int exitCode;
	};
	// The exit code is preset to -1. Without exitOnError it keeps that value; with it the code
	// becomes 1 and the manager is finished as well.
	for (const Case& c : {Case{false, -1}, Case{true, 1}})
	{
		SCOPED_TRACE(c.exitOnError);
		// Each case needs a new start, because the one before it ended in a failed loop.
		vantor::destroy();
		vantor::init(global, &gameState, &tempState, false);
		window->setSystemDelegate(vantor::sceneManager);
		registerScene("broken");
		manager()->switchScene("broken");
		global->exitOnError = c.exitOnError;
		global->exitCode = -1;
		SilentMouse mouse;
		window->setMouseDelegate(&mouse);
		// Two good frames bring the scene to the point where its update runs; the third one
		// throws.
		EXPECT_TRUE(global->onUpdate(0.016f));
		EXPECT_TRUE(global->onUpdate(0.016f));
		static_cast<support::TestScene*>(manager()->getScene())->throwInUpdate = true;
		EXPECT_FALSE(global->onUpdate(0.016f));
		// The message keeps the position where it was thrown.
		EXPECT_EQ("ERROR: [TestScene:7] the scene broke", vantorLines().back());
		// No further input reaches a program that has failed.
		EXPECT_EQ(nullptr, window->getMouseDelegate());
		EXPECT_EQ(c.exitCode, global->exitCode);
		EXPECT_EQ(c.exitOnError, manager()->finished);
	}
}

TEST_F(StartupTest, TheLoopEndsOnceTheLastSceneHasFinished)
{
	registerScene("menu");
	manager()->switchScene("menu");
	EXPECT_TRUE(global->onUpdate(0.016f));
	EXPECT_TRUE(global->onUpdate(0.016f));
	// Ending takes two frames: the first still returns true and finishes the scene, the second
	// deletes it and returns false. Later calls keep returning false.
	global->finish();
	// The live scene is finished first, then deleted.
	EXPECT_TRUE(global->onUpdate(0.016f));
	EXPECT_TRUE(has("menu.finish"));
	EXPECT_FALSE(global->onUpdate(0.016f));
	EXPECT_TRUE(has("menu.deleted"));
	EXPECT_EQ(nullptr, manager()->getScene());
	EXPECT_FALSE(global->onUpdate(0.016f));
}

TEST_F(StartupTest, DrawingThePreLoadingWithoutOneOnlyWarns)
{
	global->_drawPreLoading();
	EXPECT_EQ("WARNING: Can't render pre-loading, it does not exist!", vantorLines().back());
}

TEST_F(StartupTest, InitRegistersTheAudioLuaApiOnTheApplicationsState)
{
	vantor::destroy();
	// The application's state comes from the binding layer, whose value classes the framework's use.
	bindra::init("", "");
	vantor::init(global, &gameState, &tempState, false);
	window->setSystemDelegate(vantor::sceneManager);
	lua_getglobal(bindra::L, "sonra");
	EXPECT_TRUE(lua_istable(bindra::L, -1));
	// Takes the table off the stack again, so the stack is left as it was found.
	lua_pop(bindra::L, 1);
	EXPECT_EQ("4", support::luaValue(bindra::L, "vantor.menu.Base.visibility_animation_speed"));
	EXPECT_EQ("table", support::luaValue(bindra::L, "type(vantor.TransitionManager)"));
	vantor::destroy();
	bindra::destroy();
}

TEST_F(StartupTest, AsynchronousStartUpLoadsOnAThreadWhileFramesOnlyStoreTheTimeStep)
{
	// The hook says when it runs and holds the loading thread until the test lets it go.
	struct Gated : support::TestGlobal
	{
		using TestGlobal::TestGlobal;
		// Guards the flags and the thread id below, which the loading thread and the test both
		// use.
		std::mutex mutex;
		std::condition_variable changed;
		bool entered = false;
		bool open = false;
		bool returned = false;
		std::thread::id hookThread;
		void _loadResourcesAsync() override
		{
			std::unique_lock<std::mutex> lock(mutex);
			entered = true;
			hookThread = std::this_thread::get_id();
			changed.notify_all();
			// Waiting releases the mutex, so the test can take it and set open. The condition also
			// covers a wake-up without cause, and an open that was set before the wait began.
			changed.wait(lock, [this] { return open; });
			returned = true;
		}
	};
	vantor::destroy();
	Gated gated(journal);
	vantor::init(&gated, &gameState, &tempState, true);
	// Removes what the restart wrote, so that the journal can be compared as a whole below.
	journal.clear();
	registerScene("menu");
	manager()->switchScene("menu");
	struct Case
	{
		float delta;
		float stored;
	};
	// The stored time step is kept between 0 and 0.2: -1 becomes 0, 0.5 becomes 0.2 and 0.05
	// stays.
	for (const Case& c : {Case{-1.0f, 0.0f}, Case{0.5f, 0.2f}, Case{0.05f, 0.05f}})
	{
		EXPECT_TRUE(gated.onUpdate(c.delta));
		EXPECT_TRUE(gated.loading);
		EXPECT_FALSE(gated.started);
		EXPECT_FLOAT_EQ(c.stored, manager()->timeDelta);
	}
	// Only the main-thread part ran, once; no event pass and no frame.
	EXPECT_EQ((Journal{"global._loadResources"}), journal);
	EXPECT_FALSE(manager()->running);
	{
		std::unique_lock<std::mutex> lock(gated.mutex);
		// The thread may not have reached the hook yet, and hookThread is not set until it has.
		gated.changed.wait(lock, [&gated] { return gated.entered; });
		EXPECT_NE(std::this_thread::get_id(), gated.hookThread);
		// The block ends before destroy() is called. With the mutex still held the hook could not
		// return, and destroy() would wait for it without end.
		gated.open = true;
	}
	gated.changed.notify_all();
	// Tearing down waits for the hook, which runs in the application's object and on what is torn down.
	vantor::destroy();
	{
		std::lock_guard<std::mutex> lock(gated.mutex);
		EXPECT_TRUE(gated.returned);
	}
	EXPECT_TRUE(gated.started);
	EXPECT_FALSE(gated.isLoadingThreadRunning());
	// The local object is about to go, so the framework is started on the fixture's global again.
	vantor::init(global, &gameState, &tempState, false);
	window->setSystemDelegate(vantor::sceneManager);
}
