/*
 * Checks how the view size is worked out and how the game's global object reacts to its
 * configuration, window resizes, input mode changes and low memory. The fixture puts a fake window
 * into vessa::window and points XDG_DATA_HOME at a scratch folder; a test then calls make(), which
 * parses the configuration text before it constructs the object. Window, configuration and UI
 * viewport are process-wide state, so TearDown resets them once the object is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Shell/Global.h"
#include "dorvik/Log.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "support/FakeWindow.h"
#include "support/LogCapture.h"
#include "support/ProfileFixture.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace
{
	// The width is the view height times the window's aspect ratio, brought to a whole number and
	// held between two limits. 1440x900 gives 1024 * 1.6 = 1638.4, so 1638, while 2560x1080 would
	// give 2427 and stops at the 16:9 width of 1820. The lower limit is 4:3 on the desktop (1365)
	// and 3:2 on mobile (1296 for a height of 864).
	TEST(ViewportTest, TheViewKeepsItsHeightAndFollowsTheWindowShapeWithinLimits)
	{
		struct Case
		{
			int width;
			int height;
			float viewHeight;
			bool mobile;
			float expectedWidth;
		};
		const Case cases[] = {
		    {800, 600, 1024.0f, false, 1365.0f},  {1024, 768, 1024.0f, false, 1365.0f},  {1920, 1080, 1024.0f, false, 1820.0f},
		    {1280, 720, 1024.0f, false, 1820.0f}, {2560, 1080, 1024.0f, false, 1820.0f}, {1280, 1024, 1024.0f, false, 1365.0f},
		    {1440, 900, 1024.0f, false, 1638.0f}, {800, 600, 864.0f, true, 1296.0f},     {1280, 720, 864.0f, true, 1536.0f},
		    {1000, 1000, 864.0f, true, 1296.0f},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.mobile ? " mobile" : ""));
			mrect view = System::Global::computeViewport(c.width, c.height, c.viewHeight, c.mobile);
			EXPECT_EQ(mrect(0.0f, 0.0f, c.expectedWidth, c.viewHeight), view);
		}
		// A window without size has no view.
		EXPECT_EQ(mrect(), System::Global::computeViewport(0, 720, 1024.0f, false));
		EXPECT_EQ(mrect(), System::Global::computeViewport(1280, 0, 1024.0f, false));
	}

	// The game's global object over a fake window, with a profile manager in a scratch per-user
	// folder and the per-user data folder there too.
	class GlobalTest : public ludra::test::ProfileFixture
	{
	protected:
		support::LogCapture log;
		support::FakeWindow* window = nullptr;
		System::Global* global = nullptr;
		// Empty stands for a variable that had no value before the test; TearDown then unsets it
		// instead of restoring it.
		std::string savedDataHome;

		void SetUp() override
		{
			ProfileFixture::SetUp();
			const char* home = std::getenv("XDG_DATA_HOME");
			savedDataHome = (home != nullptr ? home : "");
			setenv("XDG_DATA_HOME", (folder.path() + "/data-home").c_str(), 1);
			window = new support::FakeWindow();
			vessa::window = window;
			ludra::cfgCategories = nullptr;
		}
		void TearDown() override
		{
			// The object goes first, while vessa::window still points at a live window. Deleting
			// null is harmless when a test made no object.
			delete global;
			vessa::window = nullptr;
			delete window;
			delete ludra::cfgCategories;
			ludra::cfgCategories = nullptr;
			vessaui::setViewport(mrect());
			if (savedDataHome.empty())
			{
				unsetenv("XDG_DATA_HOME");
			}
			else
			{
				setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
			}
			ProfileFixture::TearDown();
		}
		// Overwrites both pointers without freeing them, so a second call in one test needs the
		// old object and configuration deleted first. An empty cfg leaves ludra::cfgCategories as
		// it is.
		void make(bool mobile, const std::string& cfg = "")
		{
			if (!cfg.empty())
			{
				ludra::cfgCategories = ludra::parseCfg(cfg.c_str());
			}
			global = new System::Global(mobile);
		}
		void resize(int width, int height, bool fullscreen)
		{
			// The fake window takes the new size before the notification, so its own size and the
			// arguments agree.
			window->width = width;
			window->height = height;
			global->onWindowSizeChanged(width, height, fullscreen);
		}
	};
} // namespace

TEST_F(GlobalTest, TheConstructorNamesTheGameAndItsFolders)
{
	make(false);
	EXPECT_EQ("data/gui/definitions/normal", global->guiPath);
	EXPECT_EQ("Korvanta Games", global->companyName);
	EXPECT_EQ("Olvena Kitchen", global->appName);
	EXPECT_TRUE(global->getSystemPath().endsWith("/"));
	EXPECT_NE(std::string::npos, global->getSystemPath().find("data-home"));
	EXPECT_TRUE(global->showErrorBox);
	EXPECT_TRUE(global->exitOnError);
	// Without "DebugLogging" nothing goes to a file.
	EXPECT_EQ("", global->getLogFilename());
	EXPECT_FALSE(global->debugLogging);
	delete global;
	global = nullptr;
	delete ludra::cfgCategories;
	ludra::cfgCategories = nullptr;
	make(true, "[System]\nDebugLogging:1\n");
	EXPECT_EQ("data/gui/definitions/mobile", global->guiPath);
	EXPECT_EQ("log.txt", global->getLogFilename());
	EXPECT_TRUE(global->debugLogging);
}

TEST_F(GlobalTest, AResizeFollowsTheWindowAndAMinimisedWindowKeepsTheView)
{
	make(false);
	resize(800, 600, false);
	global->updateViewport(1024.0f);
	EXPECT_EQ(mrect(0, 0, 1365, 1024), global->viewport);
	resize(1920, 1080, false);
	EXPECT_EQ(mrect(0, 0, 1820, 1024), global->viewport);
	EXPECT_EQ(global->viewport, vessaui::getViewport());
	// computeViewport returns an empty rect for such a size, so the resize handler has to keep the
	// last view. One zero side is enough, as the next resize shows.
	resize(0, 0, false);
	EXPECT_EQ(mrect(0, 0, 1820, 1024), global->viewport);
	resize(1920, 0, false);
	EXPECT_EQ(mrect(0, 0, 1820, 1024), global->viewport);
	delete global;
	make(true);
	resize(800, 600, false);
	global->updateViewport(864.0f);
	EXPECT_EQ(mrect(0, 0, 1296, 864), global->viewport);
}

TEST_F(GlobalTest, OnlyARealChangeOfTheScreenModeIsSaved)
{
	make(false);
	ASSERT_TRUE(ludra::ProfileManager::createProfile("Ann"));
	ASSERT_TRUE(ludra::ProfileManager::activateProfile("Ann"));
	ludra::profile->set("Fullscreen", "1");
	std::filesystem::path file = std::filesystem::path(folder.path().c_str()) / "profile.cfg";
	// Clears what creating the profile may have written; a file found later can then only come
	// from a resize.
	std::filesystem::remove(file);
	resize(1920, 1080, true);
	EXPECT_FALSE(std::filesystem::exists(file));
	// Leaving full screen is saved.
	resize(1280, 720, false);
	EXPECT_EQ("0", ludra::profile->get("Fullscreen"));
	ASSERT_TRUE(std::filesystem::exists(file));
	std::filesystem::remove(file);
	// The size changes but the mode stays windowed, so nothing is written.
	resize(1024, 768, false);
	EXPECT_FALSE(std::filesystem::exists(file));
	resize(1920, 1080, true);
	EXPECT_EQ("1", ludra::profile->get("Fullscreen"));
	EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(GlobalTest, TheCursorHidesUnderTouchUnlessForced)
{
	struct Case
	{
		const char* cfg;
		vessa::InputMode mode;
		bool visible;
	};
	const Case cases[] = {
	    {"", vessa::InputMode::Mouse, true},
	    {"", vessa::InputMode::Touch, false},
	    {"[System]\nForceTouch:0\n", vessa::InputMode::Touch, false},
	    {"[System]\nForceTouch:1\n", vessa::InputMode::Touch, true},
	    {"[System]\nForceTouch:1\n", vessa::InputMode::Controller, true},
	    {"[System]\nForceTouch:FALSE\n", vessa::InputMode::Controller, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.cfg) + c.mode.getName().c_str());
		delete global;
		delete ludra::cfgCategories;
		ludra::cfgCategories = nullptr;
		make(false, c.cfg);
		// Starts from the opposite state, so a handler that does nothing fails in each row.
		window->setCursorVisible(!c.visible);
		window->setInputMode(c.mode);
		global->onInputModeChanged(c.mode);
		EXPECT_EQ(c.visible, window->isCursorVisible());
	}
}

TEST_F(GlobalTest, TheLowMemoryWarningWritesTheGameLine)
{
	make(false);
	global->onLowMemoryWarning();
	std::vector<dstr> lines = log.lines("olvena");
	ASSERT_EQ(1u, lines.size());
	EXPECT_NE(std::string::npos, lines[0].find("- clearing particle cache..."));
}
