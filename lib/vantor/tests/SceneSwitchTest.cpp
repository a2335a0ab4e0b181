/*
 * Checks the scene manager's switching frame by frame, along with the datasets, overlays and
 * dialogs registered with it. A switch makes the new scene current at once if no frame has run
 * yet; otherwise it stays pending while the old scene is finished in one frame and replaced in the
 * next. Scenes and menus write each step into the journal, and frame() returns the entries of a
 * single update. Most tests first call startWith() to reach a live scene.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/Framework.h"
#include "support/TempDir.h"
#include "vessa/AsyncLoader.h"
#include "vessaui/Dataset.h"

using support::Journal;
using support::TestDialog;
using support::TestOverlay;
using support::TestScene;

namespace
{
	class SceneSwitchTest : public support::FrameworkTest
	{
	protected:
		void SetUp() override
		{
			FrameworkTest::SetUp();
			for (const char* name : {"menu", "kitchen", "shop"})
			{
				registerScene(name);
			}
		}
		// The journal is emptied first, so whatever was written between two frames, for instance
		// by a switch, is not part of the result.
		Journal frame(float timeDelta = 0.016f)
		{
			clearJournal();
			manager()->update(timeDelta);
			return journal;
		}
		// The first scene current, the manager started and the scene set up and live.
		void startWith(const dstr& name)
		{
			// Three frames are needed: the first starts the manager, the second sets the scene up
			// and the third starts its music and leaves it live.
			ASSERT_TRUE(manager()->switchScene(name));
			frame();
			frame();
			frame();
		}
		// Valid because the scenes registered by this fixture are test scenes; null while there is
		// no current scene.
		TestScene* scene() const { return static_cast<TestScene*>(manager()->getScene()); }
		// Datasets are read by resource path: the fixtures are copied into the working folder.
		support::TempDir folder;
		static dstr datasetPath(const char* file)
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			// The copy runs on every call, so skip_existing is needed: asking for a second dataset
			// would otherwise throw on the files of the first.
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".",
			                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
			return dstr("gui/") + file;
		}
	};
} // namespace

TEST_F(SceneSwitchTest, ASwitchBeforeTheFirstFrameIsCurrentAndALaterOneIsPending)
{
	EXPECT_TRUE(manager()->switchScene("menu"));
	ASSERT_NE(nullptr, manager()->getScene());
	EXPECT_EQ(nullptr, manager()->getNextScene());
	EXPECT_TRUE(manager()->switchScene("kitchen"));
	ASSERT_NE(nullptr, manager()->getNextScene());
	// The name is that of the scene being switched to, even though "menu" is still the current
	// one; "menu" already counts as the previous.
	EXPECT_EQ("kitchen", manager()->getSceneName());
	EXPECT_EQ("menu", manager()->getPreviousSceneName());
	// A third while one is pending, and a name without a factory, change nothing.
	EXPECT_FALSE(manager()->switchScene("shop"));
	EXPECT_FALSE(manager()->switchScene("attic"));
	EXPECT_EQ("kitchen", manager()->getSceneName());
	std::vector<dstr> lines = vantorLines();
	EXPECT_EQ((std::vector<dstr>{"Switching scene: menu", "Switching scene: kitchen",
	                             "WARNING: Cannot switch to scene 'shop', already switching to 'kitchen'!",
	                             "ERROR: Cannot switch unregistered scene: attic"}),
	          std::vector<dstr>(lines.begin() + 1, lines.end()));
}

TEST_F(SceneSwitchTest, ScenesAreStartedSetUpFinishedAndReplacedFrameByFrame)
{
	manager()->switchScene("menu");
	struct Step
	{
		const char* switchTo;
		Journal expected;
	};
	// Each row is one frame. In the row that switches to "kitchen", "menu" is finished but still
	// updated and drawn; it is deleted at the start of the next frame, in which "kitchen" is set
	// up and drawn for the first time.
	const Step steps[] = {
	    // The manager starts: the first scene's music comes before its setup; a menu's setup refreshes twice.
	    {nullptr,
	     {"menu.blockInput", "menu.playPlaylist", "transition.refresh", "transition.refresh", "transition.setup", "transition.inputMode",
	      "transition.draw"}},
	    // Set up, then its input blocked so the setup frame's clicks do not reach it.
	    {nullptr,
	     {"menu.refresh", "menu.inputMode", "menu.setup", "transition.update", "menu.update", "menu.draw", "transition.draw",
	      "menu.blockInput"}},
	    {nullptr, {"menu.blockInput", "menu.playPlaylist", "transition.update", "menu.update", "menu.draw", "transition.draw"}},
	    {"kitchen", {"menu.finish", "transition.update", "menu.update", "menu.draw", "transition.draw"}},
	    {nullptr,
	     {"menu.deleted", "kitchen.refresh", "kitchen.inputMode", "kitchen.setup", "transition.update", "kitchen.update", "kitchen.draw",
	      "transition.draw", "kitchen.blockInput"}},
	    {nullptr, {"kitchen.blockInput", "kitchen.playPlaylist", "transition.update", "kitchen.update", "kitchen.draw", "transition.draw"}},
	    {nullptr, {"transition.update", "kitchen.update", "kitchen.draw", "transition.draw"}},
	};
	int index = 0;
	for (const Step& step : steps)
	{
		SCOPED_TRACE(index++);
		if (step.switchTo != nullptr)
		{
			// Called before frame(), so the switch itself adds nothing to the expected entries.
			ASSERT_TRUE(manager()->switchScene(step.switchTo));
		}
		EXPECT_EQ(step.expected, frame());
	}
}

TEST_F(SceneSwitchTest, ASwitchWaitsForTheWaitTimeAndForAnimatedMenus)
{
	auto* overlay = new TestOverlay("hints", journal);
	auto* dialog = new TestDialog("confirm", journal);
	manager()->registerOverlay(overlay);
	manager()->registerDialog(dialog);
	struct Case
	{
		float waitTime;
		bool overlayAnimated;
		bool dialogAnimated;
	};
	// Each case has just one reason to wait, so a reason that is ignored cannot be covered by
	// another.
	for (const Case& c : {Case{0.5f, false, false}, Case{0.0f, true, false}, Case{0.0f, false, true}})
	{
		SCOPED_TRACE(testing::Message() << c.waitTime << c.overlayAnimated << c.dialogAnimated);
		manager()->switchScene("menu");
		// A second switch to "menu" before the first frame: it is pending, and the second of the
		// three frames replaces the first scene with it.
		startWith("menu");
		manager()->switchScene("kitchen");
		// The current scene is still "menu" here; "kitchen" is only pending, and the wait is that
		// of the scene being left.
		scene()->waitTime = c.waitTime;
		overlay->animated = c.overlayAnimated;
		dialog->animated = c.dialogAnimated;
		// Three frames add up to 3 * 0.016 = 0.048, far below the wait of 0.5, so the first case
		// cannot run out early. The old scene keeps being drawn meanwhile.
		for (int i = 0; i < 3; ++i)
		{
			Journal journal = frame();
			EXPECT_EQ(journal.end(), std::find(journal.begin(), journal.end(), "menu.finish"));
			EXPECT_NE(journal.end(), std::find(journal.begin(), journal.end(), "menu.draw"));
		}
		// With every reason gone, the very next frame finishes "menu" and the one after it brings
		// in "kitchen".
		scene()->waitTime = 0.0f;
		overlay->animated = false;
		dialog->animated = false;
		Journal finishing = frame();
		EXPECT_EQ("menu.finish", finishing.front());
		frame();
		EXPECT_EQ("kitchen", manager()->getScene()->getName());
		// Back to the state before the first frame for the next case.
		manager()->finish();
		frame();
		frame();
		EXPECT_FALSE(manager()->running);
		// Cleared by hand, so that the next case can start the same manager again.
		manager()->finished = false;
	}
}

TEST_F(SceneSwitchTest, TwoSwitchesBeforeTheFirstFrameSetUpOnlyTheSecondScene)
{
	manager()->switchScene("menu");
	manager()->switchScene("kitchen");
	// This frame only starts the manager; its entries are dropped, and the next frame is the one
	// compared.
	frame();
	// The first scene was never set up: it is deleted without being finished.
	EXPECT_EQ((Journal{"menu.deleted", "kitchen.refresh", "kitchen.inputMode", "kitchen.setup", "transition.update", "kitchen.update",
	                   "kitchen.draw", "transition.draw", "kitchen.blockInput"}),
	          frame());
}

TEST_F(SceneSwitchTest, RestartKeepsTheNamesAndPreviousGoesBackBeyondIt)
{
	startWith("menu");
	manager()->switchScene("kitchen");
	frame();
	frame();
	// By now "kitchen" is live: the two frames above finished "menu" and set "kitchen" up.
	manager()->restartScene();
	EXPECT_EQ("kitchen", manager()->getSceneName());
	// A restart does not count as a step in the history; otherwise "kitchen" would be its own
	// predecessor and the last call of this test would lead back to it.
	EXPECT_EQ("menu", manager()->getPreviousSceneName());
	EXPECT_EQ("Restarting scene: kitchen", vantorLines().back());
	// While the restart is pending neither a restart nor a switch goes through.
	manager()->restartScene();
	EXPECT_EQ("WARNING: Cannot restart scene, already switching to 'kitchen'!", vantorLines().back());
	// Kept only as an address to compare with; the scene behind it is replaced during the next two
	// frames and must not be used afterwards.
	TestScene* old = scene();
	frame();
	frame();
	EXPECT_NE(old, scene());
	EXPECT_EQ("kitchen", scene()->getName());
	EXPECT_TRUE(scene()->running);
	manager()->switchPreviousScene();
	EXPECT_EQ("menu", manager()->getNextScene()->getName());
}

TEST_F(SceneSwitchTest, RestartAndPreviousWithoutAScene)
{
	// Without a scene both calls only log a line and return, and no scene is made.
	manager()->restartScene();
	EXPECT_EQ("WARNING: No current scene for restart.", vantorLines().back());
	manager()->switchPreviousScene();
	EXPECT_EQ("ERROR: Cannot switch to previous scene, there is none!", vantorLines().back());
	EXPECT_EQ(nullptr, manager()->getScene());
}

TEST_F(SceneSwitchTest, TheSetupFrameKeepsTheLoaderToWhatItDrawsAndTheLimitsAreRestoredAfter)
{
	// Both limits are global to the process, so the values found here are put back at the end for
	// other tests.
	int uploadsBefore = vessa::maxAsyncTextureUploadsPerFrame;
	int waitingBefore = vessa::maxWaitingAsyncTextures;
	// 0 is no limit: the setup frame is held to one upload a step and one file read ahead all the same.
	struct Case
	{
		int uploads;
		int waiting;
	};
	// With {3, 0} the limits read 3 and 0 after the frame that finishes "menu", 1 and 1 after the
	// setup frame, and 3 and 0 again one frame later. {0, 4} takes the same path with the
	// unlimited value on the other side.
	for (const Case& c : {Case{3, 0}, Case{0, 4}})
	{
		SCOPED_TRACE(testing::Message() << c.uploads << " " << c.waiting);
		vessa::maxAsyncTextureUploadsPerFrame = c.uploads;
		vessa::maxWaitingAsyncTextures = c.waiting;
		startWith("menu");
		manager()->switchScene("kitchen");
		frame();
		EXPECT_EQ(c.uploads, vessa::maxAsyncTextureUploadsPerFrame.load());
		EXPECT_EQ(c.waiting, vessa::maxWaitingAsyncTextures.load());
		frame();
		EXPECT_EQ("kitchen", scene()->getName());
		EXPECT_TRUE(scene()->running);
		EXPECT_EQ(1, vessa::maxAsyncTextureUploadsPerFrame.load());
		EXPECT_EQ(1, vessa::maxWaitingAsyncTextures.load());
		// The manager holds the caller's values while its own are in force.
		EXPECT_EQ(c.uploads, manager()->savedUploadLimit);
		EXPECT_EQ(c.waiting, manager()->savedWaitingLimit);
		frame();
		EXPECT_EQ(c.uploads, vessa::maxAsyncTextureUploadsPerFrame.load());
		EXPECT_EQ(c.waiting, vessa::maxWaitingAsyncTextures.load());
		// -1 marks that nothing is saved; 0 could not serve for that, as it is a valid limit.
		EXPECT_EQ(-1, manager()->savedUploadLimit);
		EXPECT_EQ(-1, manager()->savedWaitingLimit);
	}
	vessa::maxAsyncTextureUploadsPerFrame = uploadsBefore;
	vessa::maxWaitingAsyncTextures = waitingBefore;
}

TEST_F(SceneSwitchTest, ActiveDatasetsAreLoadedAtSetupAndReleasedOnDeactivation)
{
	auto* shop = new vessaui::Dataset(datasetPath("shop.gui"), "shop");
	auto* pantry = new vessaui::Dataset(datasetPath("pantry.gui"), "pantry");
	manager()->registerDataset(shop);
	manager()->registerDataset(pantry);
	// A repeated registration throws and leaves the count at two.
	EXPECT_THROW(manager()->registerDataset(shop), dorvik::_Exception);
	EXPECT_EQ(2, manager()->getDatasets().size());
	// With false the dataset is only put on the active list; loading it is left to the next
	// scene's setup.
	manager()->activateDataset("shop", false);
	manager()->activateDataset("pantry", false);
	manager()->activateDataset("shop", true);
	// An unknown name leaves the list unchanged and is only warned about.
	manager()->activateDataset("cellar", true);
	EXPECT_EQ("WARNING: Dataset activation failed, could not find: cellar", vantorLines().back());
	// Activating again keeps the first position; load=true loaded it at once.
	EXPECT_EQ((darray<dstr>{"shop", "pantry"}), manager()->getActiveDatasets());
	EXPECT_TRUE(shop->isLoaded());
	EXPECT_FALSE(pantry->isLoaded());
	startWith("menu");
	// "pantry" was active but not loaded, so the setup of "menu" has loaded it.
	EXPECT_TRUE(pantry->isLoaded());
	manager()->deactivateDataset("pantry");
	EXPECT_EQ((darray<dstr>{"shop"}), manager()->getActiveDatasets());
	manager()->deactivateDataset("cellar");
	EXPECT_EQ("WARNING: Dataset deactivation failed, could not find: cellar", vantorLines().back());
	// Deactivating takes a dataset off the active list but keeps it registered, so it can still be
	// found. Unlike activation, looking up an unknown name throws.
	EXPECT_EQ(pantry, manager()->findDataset("pantry"));
	EXPECT_THROW(manager()->findDataset("cellar"), dorvik::_ResourceNotExistsException);
}

TEST_F(SceneSwitchTest, OverlaysAndDialogsAreFoundByTheirEffectiveName)
{
	auto* overlay = new TestOverlay("hints", journal);
	auto* dialog = new TestDialog("confirm", journal);
	// Set before registering; from then on the dialog is found under this name and no longer under
	// "confirm".
	dialog->setCustomName("quit_confirm");
	manager()->registerOverlay(overlay);
	manager()->registerDialog(dialog);
	// Registering the same object twice throws and adds no second entry.
	EXPECT_THROW(manager()->registerOverlay(overlay), dorvik::_Exception);
	EXPECT_THROW(manager()->registerDialog(dialog), dorvik::_Exception);
	EXPECT_EQ(overlay, manager()->findOverlay("hints"));
	EXPECT_EQ(dialog, manager()->findDialog("quit_confirm"));
	EXPECT_THROW(manager()->findDialog("confirm"), dorvik::_ResourceNotExistsException);
	EXPECT_EQ(1, manager()->getOverlays().size());
}

TEST_F(SceneSwitchTest, RefreshReachesOnlyALiveScene)
{
	auto* overlay = new TestOverlay("hints", journal);
	manager()->registerOverlay(overlay);
	manager()->switchScene("menu");
	// The scene is current but has not been set up, so the refresh is refused.
	EXPECT_FALSE(manager()->trySceneRefresh());
	startWith("menu");
	overlay->visible = true;
	clearJournal();
	EXPECT_TRUE(manager()->trySceneRefresh());
	// The scene comes first, then the transition menu, then the visible overlay.
	EXPECT_EQ((Journal{"menu.refresh", "transition.refresh", "hints.refresh"}), journal);
}
