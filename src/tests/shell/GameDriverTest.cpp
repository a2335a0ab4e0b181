#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dorvik/Log.h"
#include "support/GameDriver.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Image.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/EditBox.h"
#include "vessaui/vessaui.h"

// The driver itself: its run folder and configuration, its waits, and input that goes the real way.

TEST(GameDriverTest, TheLocalConfigurationIsTheDefaultOneWithTheChosenKeysReplacedOrAdded)
{
	driver::Options options;
	options.config = {{"DebugLogging", "1"}, {"GUI", "mobile"}, {"ForceTouch", "1"}};
	driver::GameDriver game(options);
	std::ifstream stream(game.runFolder() + "/cfg/local.cfg");
	std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
	const char* const expected[] = {
	    "[System]\n",        "\nGUI:mobile\n", "\nDebugLogging:1\n", "\nForceTouch:1\n", "\nSupportedLocalizations:en\tde\n",
	    "\nAudioEnabled:1\n"};
	for (const char* line : expected)
	{
		EXPECT_NE(std::string::npos, text.find(line)) << line;
	}
	EXPECT_EQ(std::string::npos, text.find("GUI:normal"));
	EXPECT_EQ(std::string::npos, text.find("DebugLogging:0"));
	// The game's working folder and its per-user folder are the driver's own.
	EXPECT_EQ(std::filesystem::path(game.runFolder()), std::filesystem::current_path());
	EXPECT_EQ(0u, std::string(std::getenv("XDG_RUNTIME_DIR")).find(game.runtimeFolder()));
	EXPECT_EQ(0u, game.userFolder().find(std::string(std::getenv("XDG_DATA_HOME"))));
}

TEST(GameDriverTest, AWaitThatRunsOutOfFramesFailsTheTestAfterExactlyItsFrames)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(1));
	int before = game.frameCount();
	EXPECT_NONFATAL_FAILURE(game.waitForScene("Scene::Nowhere", 5), "no scene \"Scene::Nowhere\" within 5 frames");
	EXPECT_EQ(before + 5, game.frameCount());
	EXPECT_NONFATAL_FAILURE(game.click("scene/nowhere", "button_nothing", 3), "no clickable object");
	EXPECT_EQ(before + 8, game.frameCount());
	// Waits that already hold take no frame.
	EXPECT_TRUE(game.waitUntil([]() { return true; }, "nothing", 0));
	EXPECT_EQ(before + 8, game.frameCount());
}

TEST(GameDriverTest, ViewPointsMapToWindowPixelsThatTheInputRecorderMapsBack)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(2));
	const mvec2 points[] = {mvec2(0.0f, 0.0f), mvec2(100.0f, 200.0f), mvec2(911.0f, 513.0f), mvec2(1819.0f, 1023.0f)};
	mrect viewport = vessaui::getViewport();
	ASSERT_GT(viewport.w, 0.0f);
	for (const mvec2& point : points)
	{
		SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
		ASSERT_LT(point.x, viewport.w);
		game.clickAt(point);
		EXPECT_FLOAT_EQ(point.x, vessaui::getCursorPosition().x);
		EXPECT_FLOAT_EQ(point.y, vessaui::getCursorPosition().y);
	}
}

TEST(GameDriverTest, KeysReachTheQuitOverlayThroughTheWindow)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(2));
	// Escape cancels the quit overlay, Return confirms it.
	game.requestQuit();
	ASSERT_TRUE(game.waitForOverlay("menu/overlay/quit", 120));
	game.pressKey(vessa::Key::Escape);
	ASSERT_TRUE(game.waitUntil([&]() { return !game.isOverlayVisible("menu/overlay/quit"); }, "the quit overlay hidden", 120));
	EXPECT_TRUE(game.isRunning());
	game.requestQuit();
	ASSERT_TRUE(game.waitForOverlay("menu/overlay/quit", 120));
	game.pressKey(vessa::Key::Return);
	EXPECT_EQ(0, game.finish(600));
}

namespace
{
	vessaui::EditBox* nameBox(driver::GameDriver& game)
	{
		return dynamic_cast<vessaui::EditBox*>(game.findObject("menu/profile_new_first", "editbox_entry"));
	}
} // namespace

TEST(GameDriverTest, TheFirstPlayerTypesANameIsSavedAndGoesIntoTheFirstLevel)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(driver::play(
	    game,
	    {
	        driver::scene("Scene::ProfileNewFirst"),
	        driver::object("menu/profile_new_first", "editbox_entry"),
	        driver::check("the suggested name is cleared with Backspace",
	                      [](driver::GameDriver& each)
	                      {
		                      for (int i = 0; i < 20 && nameBox(each) != nullptr && nameBox(each)->getText() != ""; ++i)
		                      {
			                      each.pressKey(vessa::Key::Backspace);
		                      }
		                      return (nameBox(each) != nullptr && nameBox(each)->getText() == "");
	                      }),
	        driver::type("Mira Ö"),
	        driver::check("the name is in the edit box", [](driver::GameDriver& each) { return (nameBox(each)->getText() == "Mira Ö"); }),
	        driver::click("menu/profile_new_first", "button_ok"),
	        // A new first player goes straight into the first level.
	        driver::scene("Scene::Game"),
	    }));
	EXPECT_NE(std::string::npos, game.profileCfg().find("Mira Ö")) << game.profileCfg();
	// The quit request reaches the level too.
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}

TEST(GameDriverTest, AScreenshotIsTheWindowsSizeAndShowsTheDrawnFrame)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.waitForScene("Scene::ProfileNewFirst"));
	ASSERT_TRUE(game.step(60));
	std::unique_ptr<vessa::Image> picture = game.screenshot();
	ASSERT_NE(nullptr, picture);
	EXPECT_EQ(vessa::window->getWidth(), picture->width);
	EXPECT_EQ(vessa::window->getHeight(), picture->height);
	// A drawn screen has many colours, a cleared one a single colour.
	std::set<uint32_t> colours;
	for (int y = 0; y < picture->height; y += 7)
	{
		for (int x = 0; x < picture->width; x += 7)
		{
			const unsigned char* pixel = picture->data + ((size_t)y * picture->width + x) * 4;
			colours.insert((uint32_t)pixel[0] << 16 | (uint32_t)pixel[1] << 8 | pixel[2]);
		}
	}
	EXPECT_GT(colours.size(), 20u);
}

TEST(GameDriverTest, OnlyLinesWrittenAtWarningOrErrorCountAsSuch)
{
	const std::pair<const char*, bool> cases[] = {
	    {"[kelda] WARNING: [Dataset.cpp:123] Image doesn't exist: a in b", true},
	    {"[olvena] ERROR: the task cheat failed", true},
	    {"[] WARNING: without a tag", true},
	    {"[vessa] Loading async texture: 'WARNING: in a name'", false},
	    {"[kelda] DEBUG: WARNING: after the level", false},
	    {"WARNING: no tag at all", false},
	    {"  stack traceback: ERROR: inside a continued line", false},
	    {"[trofel] Achievements saved successfully.", false},
	    {"", false},
	};
	for (const auto& [line, expected] : cases)
	{
		EXPECT_EQ(expected, driver::GameDriver::isWarningOrError(line)) << line;
	}
}

TEST(GameDriverTest, AWarningOrErrorLineFailsTheRunAtItsShutDownUnlessTheRunAllowsItOrItIsAKnownFault)
{
	driver::Options options;
	options.allowedLogLines = {{"the damaged file this test expects", "the test writes it itself"}};
	driver::GameDriver game(options);
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(2));
	dlog::warn("olvena", "the damaged file this test expects");
	dlog::error("olvena", "a stray error");
	dlog::warn("olvena", "a stray warning");
	dlog::warn("olvena", "a stray warning");
	// A line of a known fault still on the list (the list only shrinks, so it is taken from there).
	std::string knownLine;
	for (const driver::KnownFault& fault : driver::knownFaults())
	{
		if (knownLine.empty() && std::string(fault.check) == "log")
		{
			knownLine = fault.item;
			dlog::warn("olvena", knownLine);
		}
	}
	dlog::write("olvena", "an information line that says WARNING: in its middle");
	EXPECT_EQ((std::vector<std::string>{"[olvena] ERROR: a stray error", "[olvena] WARNING: a stray warning"}), game.unexpectedLogLines());
	std::vector<std::string> known = game.knownFaultLogLines();
	if (!knownLine.empty())
	{
		EXPECT_NE(known.end(), std::find(known.begin(), known.end(), "[olvena] WARNING: " + knownLine));
	}
	// One failure for each distinct line, at the shut-down.
	::testing::TestPartResultArray failures;
	{
		::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
		                                                     &failures);
		EXPECT_EQ(0, game.quitThroughOverlay(600));
	}
	ASSERT_EQ(2, failures.size());
	EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(0).message()).find("[olvena] ERROR: a stray error"));
	EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(1).message()).find("[olvena] WARNING: a stray warning"));
}
