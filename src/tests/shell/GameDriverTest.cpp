/*
 * Tests driver::GameDriver, the harness that runs the real game for other tests. Building a driver
 * prepares the run folder and the configuration; start() then brings the game up, and steps, waits
 * and input move it on by frames until quitThroughOverlay() or finish() ends it with an exit code.
 * Log rules are tested on plain strings and through whole runs, where unexpected lines become test
 * failures at the shut-down. Tests that expect such failures intercept them with gtest's own
 * tools, so that they do not fail themselves.
 */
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
	// GUI and DebugLogging replace lines of the default configuration, so their old values must be
	// gone below; ForceTouch stands for a key that is added.
	options.config = {{"DebugLogging", "1"}, {"GUI", "mobile"}, {"ForceTouch", "1"}};
	driver::GameDriver game(options);
	std::ifstream stream(game.runFolder() + "/cfg/local.cfg");
	std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
	// The shipped languages are the default configuration's line, kept as it stands.
	std::ifstream defaults(game.runFolder() + "/cfg/default.cfg");
	std::string languages;
	for (std::string line; std::getline(defaults, line);)
	{
		if (line.rfind("SupportedLocalizations:", 0) == 0)
		{
			languages = "\n" + line + "\n";
		}
	}
	// An empty string is found in any text, so without this check a missing languages line would
	// pass the loop below unnoticed.
	ASSERT_NE("", languages);
	// The line breaks around each entry make the search match a whole line and not the tail of a
	// longer key. The section header has none in front, as it may be the very first line.
	const std::string expected[] = {"[System]\n",       "\nGUI:mobile\n", "\nDebugLogging:1\n",
	                                "\nForceTouch:1\n", languages,        "\nAudioEnabled:1\n"};
	for (const std::string& line : expected)
	{
		EXPECT_NE(std::string::npos, text.find(line)) << line;
	}
	EXPECT_EQ(std::string::npos, text.find("GUI:normal"));
	EXPECT_EQ(std::string::npos, text.find("DebugLogging:0"));
	// The game's working folder and its per-user folder are the driver's own.
	EXPECT_EQ(std::filesystem::path(game.runFolder()), std::filesystem::current_path());
	// A find result of 0 means "starts with": the runtime directory lies under the driver's
	// runtime folder, and the user folder under XDG_DATA_HOME.
	EXPECT_EQ(0u, std::string(std::getenv("XDG_RUNTIME_DIR")).find(game.runtimeFolder()));
	EXPECT_EQ(0u, game.userFolder().find(std::string(std::getenv("XDG_DATA_HOME"))));
}

TEST(GameDriverTest, AWaitThatRunsOutOfFramesFailsTheTestAfterExactlyItsFrames)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(1));
	// The count is taken after the start-up, so the checks below measure just the frames that the
	// waits use.
	int before = game.frameCount();
	// The macro catches the failure that the wait adds and passes only if there is exactly one,
	// non-fatal, with this text in it.
	EXPECT_NONFATAL_FAILURE(game.waitForScene("Scene::Nowhere", 5), "no scene \"Scene::Nowhere\" within 5 frames");
	EXPECT_EQ(before + 5, game.frameCount());
	EXPECT_NONFATAL_FAILURE(game.click("scene/nowhere", "button_nothing", 3), "no clickable object");
	// 5 frames of the scene wait and 3 of the click make 8. A wait that gave up a frame early or
	// late would show here.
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
	// Without a viewport there is no scale between view units and window pixels, so the points
	// below would mean nothing.
	ASSERT_GT(viewport.w, 0.0f);
	for (const mvec2& point : points)
	{
		SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
		// Guards the test's own data: a point beyond the right edge of the view would not be a
		// fair case for the round trip.
		ASSERT_LT(point.x, viewport.w);
		game.clickAt(point);
		// The click went from view units to window pixels and came back through the input path as
		// the cursor's position. The comparison allows only float rounding, so a mapping that
		// drops fractions of a pixel is noticed.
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
	// The overlay has to be gone before the second request. Otherwise the next waitForOverlay()
	// could be satisfied by the first overlay, still on screen, and Return would prove nothing.
	ASSERT_TRUE(game.waitUntil([&]() { return !game.isOverlayVisible("menu/overlay/quit"); }, "the quit overlay hidden", 120));
	EXPECT_TRUE(game.isRunning());
	game.requestQuit();
	ASSERT_TRUE(game.waitForOverlay("menu/overlay/quit", 120));
	game.pressKey(vessa::Key::Return);
	EXPECT_EQ(0, game.finish(600));
}

namespace
{
	// Null when the screen has no such object or when it is not an edit box. The box is looked up
	// anew on each call, so no pointer is kept across the frames that run in between.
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
		                      // The limit of 20 presses ends the loop when Backspace has no
		                      // effect, so the check fails instead of hanging. The box is tested
		                      // for null before each read, since a key press lets the game run on.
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
	// The last letter takes two bytes in UTF-8, so finding the name whole shows that typing, the
	// edit box and the profile file all keep it intact.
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
	// Every seventh pixel of every seventh row is enough to count colours, and reads about one
	// pixel in 49.
	for (int y = 0; y < picture->height; y += 7)
	{
		for (int x = 0; x < picture->width; x += 7)
		{
			// The picture has four bytes to a pixel and rows without padding: the pixel at x 7, y
			// 1 of a picture 100 wide starts at byte (100 + 7) * 4 = 428.
			const unsigned char* pixel = picture->data + ((size_t)y * picture->width + x) * 4;
			// Red, green and blue are packed into one number, so 255, 128, 0 becomes 0xFF8000. The
			// fourth byte is left out and cannot make two equal colours differ.
			colours.insert((uint32_t)pixel[0] << 16 | (uint32_t)pixel[1] << 8 | pixel[2]);
		}
	}
	EXPECT_GT(colours.size(), 20u);
}

TEST(GameDriverTest, OnlyLinesWrittenAtWarningOrErrorCountAsSuch)
{
	// The level counts only directly after a tag in brackets at the start of the line. The tag may
	// be empty but not absent, and the same words further on are just part of a message.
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
	// Each entry pairs a rule with the reason for it. This rule has no anchors, so it must equal
	// the whole line.
	options.allowedLogLines = {{"[olvena] WARNING: the damaged file this test expects", "the test writes it itself"}};
	driver::GameDriver game(options);
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(2));
	dlog::warn("olvena", "the damaged file this test expects");
	// The allowed line inside a longer one is another warning.
	dlog::warn("olvena", "the damaged file this test expects, and another");
	dlog::error("olvena", "a stray error");
	dlog::warn("olvena", "a stray warning");
	// Written twice on purpose: the same line must be listed once and fail the run once.
	dlog::warn("olvena", "a stray warning");
	// A line of a known fault still on the list (the list only shrinks, so it is taken from there), one
	// given whole as "[tag] WARNING: message".
	std::string knownLine;
	for (const driver::KnownFault& fault : driver::knownFaults())
	{
		const std::string item = fault.item;
		const size_t end = item.find("] WARNING: ");
		// Takes the first fitting entry only. An item must begin with the bracket of its tag,
		// which leaves out patterns starting with "^", as those cannot be written to the log as
		// they stand.
		if (knownLine.empty() && std::string(fault.check) == "log" && item.rfind("[", 0) == 0 && end != std::string::npos)
		{
			knownLine = item;
			// Splits the item back into tag and message, because the log puts the level between
			// them itself. In "[vessa] WARNING: abc" the bracket closes at 6, so the tag is the 5
			// characters from 1, and the message starts at 6 + 11 = 17, after "] WARNING: ".
			dlog::warn(item.substr(1, end - 1).c_str(), item.substr(end + 11).c_str());
		}
	}
	dlog::write("olvena", "an information line that says WARNING: in its middle");
	// The lines come in the order they were first written. The allowed line, the repeated warning,
	// the known fault and the information line are not among them.
	EXPECT_EQ((std::vector<std::string>{"[olvena] WARNING: the damaged file this test expects, and another", "[olvena] ERROR: a stray error",
	                                    "[olvena] WARNING: a stray warning"}),
	          game.unexpectedLogLines());
	std::vector<std::string> known = game.knownFaultLogLines();
	// With no fitting fault on the list nothing was written, so there is nothing to look for.
	if (!knownLine.empty())
	{
		EXPECT_NE(known.end(), std::find(known.begin(), known.end(), knownLine));
	}
	// One failure for each distinct line, at the shut-down.
	::testing::TestPartResultArray failures;
	{
		::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
		                                                     &failures);
		// The exit code stays 0, as the game itself ended well; the failures come from judging its
		// log. The reporter holds them back until the end of this block, after which failures
		// count for this test again.
		EXPECT_EQ(0, game.quitThroughOverlay(600));
	}
	// Has to be an ASSERT: gtest aborts the whole program when a result is asked for with an index
	// out of range.
	ASSERT_EQ(3, failures.size());
	EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(0).message()).find("expects, and another"));
	EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(1).message()).find("[olvena] ERROR: a stray error"));
	EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(2).message()).find("[olvena] WARNING: a stray warning"));
}

TEST(GameDriverTest, AnAllowedLogLineMatchesWholeOrByAPatternAnchoredAtBothEnds)
{
	struct Case
	{
		const char* rule;
		const char* line;
		bool matches;
	};
	// A rule without anchors must equal the line. Between "^" and "$" only "*" is special and
	// stands for any text, while brackets are taken literally: "[ludra]" is the tag, not a set of
	// letters as in a regular expression.
	const Case cases[] = {
	    {"[trofel] WARNING: Achievements could not be saved!", "[trofel] WARNING: Achievements could not be saved!", true},
	    {"could not be saved!", "[trofel] WARNING: Achievements could not be saved!", false},
	    {"[trofel] WARNING: Achievements could not be saved", "[trofel] WARNING: Achievements could not be saved!", false},
	    {"[trofel] WARNING: Achievements could not be saved!", "[trofel] WARNING: Achievements could not be saved! Twice", false},
	    {"^[ludra] WARNING: Game could not be saved: *$", "[ludra] WARNING: Game could not be saved: '/a/b' is read-only", true},
	    {"^[ludra] WARNING: Game could not be saved: *$", "[olvena] WARNING: Game could not be saved: '/a/b'", false},
	    {"^[ludra] WARNING: Game could not be saved: *$", "[ludra] ERROR: [ludra] WARNING: Game could not be saved: x", false},
	    {"^[ludra] WARNING: Profile file '*' cannot be read (*$", "[ludra] WARNING: Profile file '/p' cannot be read (bad), kept.", true},
	    {"^[ludra] WARNING: Profile file '*' cannot be read (*$", "[ludra] WARNING: Profile file '/p': 2 lines could not be read", false},
	    {"^[trofel] ERROR: Achievement store '*', moved aside as '*'.$", "[trofel] ERROR: Achievement store 'a', moved aside as 'b'.", true},
	    {"^[trofel] ERROR: Achievement store '*', moved aside as '*'.$", "[trofel] ERROR: Achievement store 'a', moved aside as 'b'. No", false},
	    // Not anchored at its end: a whole line that no log writes.
	    {"^[ludra] WARNING: Game could not be saved: ", "[ludra] WARNING: Game could not be saved: x", false},
	};
	for (const Case& each : cases)
	{
		EXPECT_EQ(each.matches, driver::logLineMatches(each.rule, each.line)) << each.rule << " / " << each.line;
	}
	struct Rule
	{
		const char* rule;
		bool good;
	};
	// A good rule names its tag and its level, so that it cannot excuse lines from elsewhere, and
	// one that opens with "^" must close with "$". logRuleProblem() answers with an empty text for
	// a good rule.
	const Rule rules[] = {
	    {"[trofel] WARNING: Achievements could not be saved!", true},
	    {"[trofel] ERROR: Achievement store 'x' is damaged", true},
	    {"^[ludra] WARNING: *$", true},
	    {"could not be read", false},
	    {"^*could not be read*$", false},
	    {"[ludra] Achievements could not be saved!", false},
	    {"^[ludra] WARNING: ", false},
	};
	for (const Rule& each : rules)
	{
		EXPECT_EQ(each.good, driver::logRuleProblem(each.rule).empty()) << each.rule << ": " << driver::logRuleProblem(each.rule);
	}
}

// A log read back whole, or with each loss named: the joined file, or the segments of a run that has
// not joined them yet.
TEST(GameDriverTest, ALogThatCannotBeReadWholeNamesWhatIsLost)
{
	struct Case
	{
		const char* name;
		std::vector<std::pair<std::string, std::string>> files; // relative to the folder, and the text
		std::string text;
		std::vector<std::string> lossParts; // one part of each loss, in order
	};
	const std::string line0 = "[olvena] first\n";
	const std::string line1 = "[olvena] second\n";
	const std::string line2 = "[olvena] third\n";
	// The block that stands in a joined log where a segment was not found. It remains in the text
	// that is read back, and its message is reported as the loss.
	const std::string gap = "\n[ERROR]\n\nLog segment file 'x/log.txt.dlog/1.txt' not found!!\n\n[-----]\n\n";
	// What could be read is returned in every case, with the losses listed beside it. Segments are
	// put together by their numbers, so 0 and 2 without 1 name "1.txt", and a file such as "notes"
	// is passed over.
	const Case cases[] = {
	    {"joined", {{"log.txt", line0 + line1}}, line0 + line1, {}},
	    {"joined with a gap", {{"log.txt", line0 + gap + line2}}, line0 + gap + line2, {"Log segment file 'x/log.txt.dlog/1.txt' not found!!"}},
	    {"joined and cut", {{"log.txt", line0 + "[olvena] sec"}}, line0 + "[olvena] sec", {"ends inside a line"}},
	    {"segments", {{"log.txt", ""}, {"log.txt.dlog/0.txt", line0}, {"log.txt.dlog/1.txt", line1}}, line0 + line1, {}},
	    {"a segment missing",
	     {{"log.txt", ""}, {"log.txt.dlog/0.txt", line0}, {"log.txt.dlog/2.txt", line2}, {"log.txt.dlog/notes", "x"}},
	     line0 + line2,
	     {"1.txt' is missing"}},
	    {"a segment cut", {{"log.txt.dlog/0.txt", "[olvena] fir"}, {"log.txt.dlog/1.txt", line1}}, "[olvena] fir" + line1, {"0.txt' ends inside a line"}},
	    {"nothing", {}, "", {"holds no line"}},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		std::string pattern = (std::filesystem::temp_directory_path() / "olvena-log-XXXXXX").string();
		// mkdtemp() writes the folder's real name over the six X's, so the string must be writable
		// and the path is built from it only afterwards.
		ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
		const std::filesystem::path folder(pattern);
		for (const auto& [name, text] : each.files)
		{
			// An output stream creates no folders, so "log.txt.dlog" must exist before its
			// segments are written.
			std::filesystem::create_directories((folder / name).parent_path());
			// The unnamed stream closes at the end of the statement, so the text is on disk before
			// readLog() opens the file.
			std::ofstream(folder / name, std::ios::binary) << text;
		}
		driver::LogText log = driver::GameDriver::readLog((folder / "log.txt").string());
		EXPECT_EQ(each.text, log.text);
		// Stops here on a different count, since the loop below reads losses by the index of the
		// expected parts.
		ASSERT_EQ(each.lossParts.size(), log.losses.size()) << (log.losses.empty() ? "" : log.losses[0]);
		for (size_t i = 0; i < each.lossParts.size(); ++i)
		{
			EXPECT_NE(std::string::npos, log.losses[i].find(each.lossParts[i])) << log.losses[i];
		}
		std::filesystem::remove_all(folder);
	}
}

// A segment lost while the game runs: the run fails at its shut-down, though no line of it is a warning.
TEST(GameDriverTest, ARunWhoseLogLostASegmentFailsAtItsShutDown)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.step(2));
	// Past the size at which the log begins its next segment.
	const std::string filler(200, 'x');
	// 1000 lines of 200 characters, with tag and line break, come to about 210,000 bytes.
	for (int i = 0; i < 1000; ++i)
	{
		dlog::write("olvena", filler);
	}
	const std::filesystem::path first = std::filesystem::path(game.userFolder()) / "log.txt.dlog" / "0.txt";
	ASSERT_TRUE(std::filesystem::exists(first));
	// The second segment shows that the log has moved on, so the file removed next is a finished
	// one and not the one being written.
	ASSERT_TRUE(std::filesystem::exists(first.parent_path() / "1.txt"));
	std::filesystem::remove(first);
	std::vector<std::string> running = game.unexpectedLogLines();
	// The loss is already reported while the game runs, as a single entry, though the filler lines
	// are no warnings.
	ASSERT_EQ(1u, running.size());
	EXPECT_NE(std::string::npos, running[0].find("the log cannot be read whole: ")) << running[0];
	::testing::TestPartResultArray failures;
	{
		::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
		                                                     &failures);
		EXPECT_EQ(0, game.quitThroughOverlay(600));
	}
	ASSERT_EQ(1, failures.size());
	// The wording tells which log was read: "not found" is the text left in the joined file, while
	// reading loose segments says "is missing".
	EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(0).message()).find("0.txt' not found"))
	    << failures.GetTestPartResult(0).message();
}
