/*
 * Checks how the Lua console colours, queues, lays out and clears log lines, and how it runs and
 * remembers typed code. A logged line goes through a static callback into a pending queue; a
 * console's update takes the queue, cuts it into batches and makes one label per batch. Typed code
 * takes a second path: the run button stores and echoes it, and the next update runs it and adds
 * the results. Hook and queue are static, so one fixture resets them around its tests and the
 * other has a helper that hooks, clears and shows the console first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bindra/State.h"
#include "bindra/Utility.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "support/LogCapture.h"
#include "support/Overlays.h"
#include "vessaui/ScrollArea.h"

using tarvos::menu::overlay::LuaConsole;
using tarvos::test::OverlayTest;
using tarvos::test::TestConsole;

namespace
{
	// The pending lines start empty and the log hook uninstalled; both are put back at the end.
	class LuaConsoleLogTest : public testing::Test
	{
	protected:
		// Stands for the callback that was installed before the console's hook. As a member it is
		// built before SetUp and destroyed after TearDown, so the hook is reset while the capture
		// still exists.
		support::LogCapture log;

		void SetUp() override { LuaConsole::_resetLogHook(); }
		void TearDown() override { LuaConsole::_resetLogHook(); }
	};

	// One call of the log callback and the markup it must queue. With an empty tag the line has
	// neither the bracketed tag nor a tag colour.
	struct LineCase
	{
		const char* tag;
		const char* message;
		const char* line;
	};
} // namespace

// A tag's colour index is a sum modulo 11: start at 10 and add each byte times its position,
// counted from 2. A level word colours the whole line, tag included, but counts only at the very
// start of the message. Both colours can therefore nest, with the level's outside.
TEST_F(LuaConsoleLogTest, EachLoggedLineIsColouredByItsTagAndLevel)
{
	const LineCase cases[] = {
	    // 10 + 100×2 + 97×3 + 116×4 + 97×5 = 1450: colour 9.
	    {"data", "loaded", "[c:CCAA00][-][data][/-][/c][-] loaded[/-]"},
	    // 10 + 120×2 = 250: colour 8.
	    {"x", "hi", "[c:00CCFF][-][x][/-][/c][-] hi[/-]"},
	    // A byte above 127 counts as negative: 10 − 61×2 = −112, as unsigned 32 bits ≡ 2 (mod 11).
	    {"\xC3", "m", "[c:FF0000][-][\xC3][/-][/c][-] m[/-]"},
	    {"", "plain", "[-]plain[/-]"},
	    {"data", "DEBUG: d", "[c:00FF00][c:CCAA00][-][data][/-][/c][-] DEBUG: d[/-][/c]"},
	    {"x", "WARNING: w", "[c:FFFF00][c:00CCFF][-][x][/-][/c][-] WARNING: w[/-][/c]"},
	    {"", "ERROR: e", "[c:FF0000][-]ERROR: e[/-][/c]"},
	    {"x", "a WARNING: not at the start", "[c:00CCFF][-][x][/-][/c][-] a WARNING: not at the start[/-]"},
	    // Brackets of the message cannot end the unread span: each closes it, is escaped and reopens it.
	    {"x", "a[/-]b", "[c:00CCFF][-][x][/-][/c][-] a[/-][][-]/-]b[/-]"},
	    // 10 + 97×2 + 91×3 + 98×4 = 869 ≡ 0 (mod 11).
	    {"a[b", "m", "[c:FFFF00][-][/-][][-]a[/-][][-]b][/-][/c][-] m[/-]"},
	};
	for (const LineCase& c : cases)
	{
		// The callback is called directly, so these cases need no installed hook.
		LuaConsole::logCallback(c.tag, c.message);
		// Reading the pending lines leaves them in the queue. The reset at the end of the round
		// empties it; without that the second round would find two lines here.
		darray<dstr> lines = LuaConsole::getPendingLogLines();
		ASSERT_EQ(lines.size(), 1);
		EXPECT_EQ(lines[0], c.line) << c.tag << " / " << c.message;
		LuaConsole::_resetLogHook();
	}
}

// Lays the queued markup out with the real text renderer and compares the visible characters, so
// the escaping is proved by what a reader sees and not by its spelling.
TEST_F(LuaConsoleLogTest, AMessageWithTheEndOfAnUnreadSpanIsShownAsWritten)
{
	lettra::Renderer renderer;
	renderer.registerFont(new tarvos::test::ConsoleFont("Mono"));
	for (const char* message : {"a[/-]b", "x[c:FF0000]y", "[-]z[/-]", "[b]"})
	{
		LuaConsole::logCallback("t[/-]", message);
		dstr line = LuaConsole::getPendingLogLines()[0];
		LuaConsole::_resetLogHook();
		dstr shown;
		// The text is joined from the laid-out lines. The 2000 wide area leaves these short texts
		// room to stay on one line, where no break could change what is compared.
		for (const lettra::RenderLine& laidOut :
		     renderer.createRenderLines("Mono", mrect(0.0f, 0.0f, 2000.0f, 100.0f), line, vessa::Color::White, mvec2(),
		                                lettra::Horizontal::Left, lettra::Vertical::Top))
		{
			shown += laidOut.text;
		}
		EXPECT_EQ(shown, "[t[/-]] " + dstr(message)) << line;
	}
}

TEST_F(LuaConsoleLogTest, HookingTwiceInstallsOnceAndKeepsTheFirstPreviousCallback)
{
	dorvik::Log::outputEnabled = false;
	LuaConsole::hookLog();
	// The second call must not take the console's own callback for the previous one, or forwarding
	// would lead back into itself.
	LuaConsole::hookLog();
	EXPECT_TRUE(LuaConsole::isLogHooked());
	// One write has to show up twice: with its tag in the capture, through forwarding, and in the
	// console's queue.
	dlog::write("kitchen", "one");
	EXPECT_EQ(this->log.lines(), (std::vector<std::string>{"[kitchen] one"})) << "the replaced callback still gets every line, once";
	EXPECT_EQ(LuaConsole::getPendingLogLines().size(), 1);

	// As start-up does without a console: the replaced callback comes back, the hook counts as installed.
	LuaConsole::restorePreviousLogCallback();
	dlog::write("kitchen", "two");
	EXPECT_EQ(this->log.lines().size(), 2u);
	EXPECT_EQ(LuaConsole::getPendingLogLines().size(), 1);
	// Restoring the old callback does not clear the installed state, so this call changes nothing
	// and the queue stays at one line.
	LuaConsole::hookLog();
	dlog::write("kitchen", "three");
	EXPECT_EQ(LuaConsole::getPendingLogLines().size(), 1) << "installed once for the run";
}

TEST_F(LuaConsoleLogTest, PendingLinesKeepTheNewestAndTheNextBatchSaysHowManyWentMissing)
{
	const int total = LuaConsole::maxPendingLogLines + 25;
	for (int i = 0; i < total; ++i)
	{
		LuaConsole::logCallback("", dorvik::format("%d", i));
	}
	darray<dstr> pending = LuaConsole::getPendingLogLines();
	ASSERT_EQ(pending.size(), LuaConsole::maxPendingLogLines);
	EXPECT_EQ(pending[0], "[-]25[/-]");
	EXPECT_EQ(pending[-1], dorvik::format("[-]%d[/-]", total - 1));

	TestConsole console;
	console.keepOnly = true;
	console.update();
	ASSERT_FALSE(console.batches.empty());
	// The notice comes first in the batch, directly before the oldest line that survived, so the
	// gap is shown where it happened.
	EXPECT_EQ(console.batches[0][0], "[c:FFFF00][-]25 older log lines were dropped while the console was not updated.[/-][/c]");
	EXPECT_EQ(console.batches[0][1], "[-]25[/-]");
	console.batches.clear();
	// A second update with one new line must bring just that line. A drop count that was not set
	// back to zero would put the notice in front again.
	LuaConsole::logCallback("", "later");
	console.update();
	EXPECT_EQ(console.batches, (std::vector<darray<dstr>>{{"[-]later[/-]"}})) << "the count is told once";
}

// Eight threads log while the main thread takes the lines: every line arrives once, in its thread's order,
// or is counted among the dropped ones.
TEST_F(LuaConsoleLogTest, LinesLoggedOnSeveralThreadsWhileTheConsoleUpdatesArriveOnce)
{
	const int threadCount = 8;
	const int linesPerThread = 10000;
	dorvik::Log::outputEnabled = false;
	// Without a previous callback the hook has nothing to forward to, so the 80000 lines go to the
	// queue and not to the fixture's capture as well.
	dorvik::Log::setCallback(nullptr);
	LuaConsole::hookLog();
	TestConsole console;
	console.keepOnly = true;
	std::atomic<int> finished{0};
	std::vector<std::thread> threads;
	for (int t = 0; t < threadCount; ++t)
	{
		// The counter is captured by reference and lives on this function's stack, so the threads
		// have to be joined before the function ends. linesPerThread needs no capture, being a
		// constant known at compile time.
		threads.emplace_back(
		    [t, &finished]()
		    {
			    for (int i = 0; i < linesPerThread; ++i)
			    {
				    dlog::write("", dorvik::format("%d %d", t, i));
			    }
			    // Counted after the thread's last write: once the count reaches threadCount, no
			    // further line can arrive.
			    ++finished;
		    });
	}
	// The main thread's frames go on while the others log.
	while (finished.load() < threadCount)
	{
		console.update();
		std::this_thread::yield();
	}
	// Joined before the first ASSERT: a failed one returns from the test, and destroying a
	// std::thread that is still joinable ends the process.
	for (std::thread& thread : threads)
	{
		thread.join();
	}
	// Takes what was logged between the loop's last update and the end of the threads. Without it
	// those lines would be missing from the sum below.
	console.update();

	// For each thread, the lowest number its next line may have. Dropped lines leave gaps, so a
	// higher number is fine, while a lower one means a repeated or reordered line.
	std::vector<int> next(threadCount, 0);
	int shown = 0;
	int dropped = 0;
	for (const darray<dstr>& batch : console.batches)
	{
		EXPECT_LE(batch.size(), LuaConsole::linesPerLabel);
		for (const dstr& line : batch)
		{
			int count = 0;
			// A notice is recognised by its yellow markup and adds its count to the dropped lines.
			// A log line starts with the unread tag instead and fails at the first characters.
			if (std::sscanf(line.c_str(), "[c:FFFF00][-]%d older", &count) == 1)
			{
				dropped += count;
				continue;
			}
			int t = -1;
			int i = -1;
			ASSERT_EQ(std::sscanf(line.c_str(), "[-]%d %d[/-]", &t, &i), 2) << line;
			ASSERT_TRUE(t >= 0 && t < threadCount);
			EXPECT_GE(i, next[t]) << "thread " << t << ": no line twice, none out of order";
			next[t] = i + 1;
			++shown;
		}
	}
	EXPECT_EQ(shown + dropped, threadCount * linesPerThread);
	// Only without drops must each thread's sequence run to its end; otherwise its last lines may
	// be among the dropped ones, and the sum above is the whole check.
	if (dropped == 0)
	{
		for (int t = 0; t < threadCount; ++t)
		{
			EXPECT_EQ(next[t], linesPerThread);
		}
	}
}

namespace
{
	class LuaConsoleTest : public OverlayTest
	{
	protected:
		// The log labels below the container, top to bottom.
		std::vector<vessaui::Label*> logLabels() const
		{
			// The template is a sibling of the labels, so its parent leads to them and the
			// template itself has to be left out. Sorting by height makes the result independent
			// of the order of the children. The comparison dereferences each entry, so the
			// siblings must be labels.
			vessaui::Object* logTemplate = this->console->getObject("label_log_template");
			std::vector<vessaui::Label*> result;
			for (vessaui::BaseObject* child : logTemplate->getParent()->getChildren())
			{
				if (child != logTemplate)
				{
					result.push_back(dynamic_cast<vessaui::Label*>(child));
				}
			}
			std::sort(result.begin(), result.end(), [](vessaui::Label* a, vessaui::Label* b) { return a->getY() < b->getY(); });
			return result;
		}
		// The console's lines from now on: the hook installed, what came before cleared, the console shown.
		void startLog()
		{
			// The order matters: hooking first and clearing afterwards also removes lines that
			// were already pending, since clearLog empties the queue too. Showing comes last
			// because it lays out pending lines at once.
			dorvik::Log::outputEnabled = false;
			LuaConsole::hookLog();
			this->console->clearLog();
			this->console->batches.clear();
			this->console->show();
		}
		// The batches one console line shows.
		std::vector<darray<dstr>> run(const dstr& line)
		{
			// Runs the line directly, without the button, so no echo and no waiting for the next
			// update. Errors do not appear in the result, because they go to the log and the error
			// overlay.
			this->console->batches.clear();
			this->console->_executeLine(line);
			return this->console->batches;
		}
	};
} // namespace

// A label takes up to 30 lines, so 95 give 30 + 30 + 30 + 5. The labels start at 0, 360, 720 and
// 1080 and are 358, 358, 358 and 58 high.
TEST_F(LuaConsoleTest, NinetyFiveLinesMakeFourLabelsStackedByTheirHeights)
{
	this->startLog();
	for (int i = 0; i < 95; ++i)
	{
		dlog::write("", dorvik::format("line %d", i));
	}
	this->frame();
	std::vector<vessaui::Label*> labels = this->logLabels();
	ASSERT_EQ(labels.size(), 4u);
	const int expectedLines[] = {30, 30, 30, 5};
	// The last laid-out line is as high as the test font (10), 2 less than the line spacing (12).
	const float extra = -2.0f;
	int first = 0;
	for (int i = 0; i < 4; ++i)
	{
		vessaui::Label* label = labels[i];
		EXPECT_TRUE(label->isVisible());
		EXPECT_EQ(label->getText().count("\n") + 1, expectedLines[i]);
		// The lines were queued with an unread span each. A line break straight after the first
		// text shows that the closing and opening tags between lines were removed.
		EXPECT_TRUE(label->getText().startsWith(dorvik::format("[-]line %d\n", first)))
		    << "merged into one unread span: " << label->getText();
		EXPECT_FLOAT_EQ(label->getY(), first * 12.0f) << "below the lines before it";
		EXPECT_FLOAT_EQ(label->getHeight(), expectedLines[i] * 12.0f + extra);
		EXPECT_FLOAT_EQ(label->getPivot().y, label->getHeight() * 0.5f);
		first += expectedLines[i];
	}
	// The running height counts 12 for the last line as well, giving 1140, while the container
	// ends with the glyphs at 1138. Its y is then 500 - 1138 = -638.
	EXPECT_FLOAT_EQ(this->console->logHeight, 95 * 12.0f);
	// The container follows the newest lines: its bottom at the bottom of the 500-high view.
	vessaui::Object* container = this->console->getObject("log_container");
	EXPECT_FLOAT_EQ(container->getHeight(), 95 * 12.0f + extra);
	EXPECT_FLOAT_EQ(container->getY(), 500.0f - (95 * 12.0f + extra));

	// Few lines stay at the top of the view.
	this->console->clearLog();
	EXPECT_TRUE(this->logLabels().empty());
	EXPECT_EQ(this->console->logHeight, 0.0f);
	dlog::write("", "one");
	this->frame();
	EXPECT_EQ(this->logLabels().size(), 1u);
	EXPECT_FLOAT_EQ(container->getY(), 0.0f);
}

TEST_F(LuaConsoleTest, AHiddenConsoleLeavesTheLinesPendingAndShowingItLaysThemOut)
{
	dorvik::Log::outputEnabled = false;
	LuaConsole::hookLog();
	this->console->clearLog();
	ASSERT_FALSE(this->console->isVisible()) << "overlays start hidden";
	for (int i = 0; i < 40; ++i)
	{
		dlog::write("", dorvik::format("line %d", i));
	}
	this->frame();
	this->frame();
	EXPECT_TRUE(this->logLabels().empty());
	// At least 40, not exactly 40, because other parts of the program may log into the same queue.
	EXPECT_GE(LuaConsole::getPendingLogLines().size(), 40);

	// Showing must lay the lines out itself: no frame runs between this call and the checks, so
	// the first visible frame already has its text.
	this->console->show();
	for (const dstr& line : LuaConsole::getPendingLogLines())
	{
		EXPECT_FALSE(line.contains("line ")) << "taken before its first shown frame: " << line;
	}
	std::vector<vessaui::Label*> labels = this->logLabels();
	ASSERT_GE(labels.size(), 2u);
	EXPECT_TRUE(labels.front()->getText().startsWith("[-]line 0\n")) << labels.front()->getText();
	dstr all;
	for (vessaui::Label* label : labels)
	{
		all += label->getText();
	}
	EXPECT_TRUE(all.contains("line 39[/-]")) << all;
	// Shown, it takes each frame's lines.
	dlog::write("", "later");
	this->frame();
	EXPECT_TRUE(this->logLabels().back()->getText().contains("later"));
}

TEST_F(LuaConsoleTest, ALongSessionKeepsTheNewestLabelsStackedFromTheTop)
{
	this->startLog();
	// Two labels more than the console keeps, in two frames, the second of one short label.
	const int firstFrameLines = LuaConsole::maxLogLabels * LuaConsole::linesPerLabel + LuaConsole::linesPerLabel;
	for (int i = 0; i < firstFrameLines; ++i)
	{
		dlog::write("", dorvik::format("line %d", i));
	}
	this->frame();
	dlog::write("", dorvik::format("line %d", firstFrameLines));
	this->frame();
	std::vector<vessaui::Label*> labels = this->logLabels();
	ASSERT_EQ(labels.size(), (size_t)LuaConsole::maxLogLabels);
	// The two oldest labels went; the rest moved up by their 60 lines.
	const int firstKept = 2 * LuaConsole::linesPerLabel;
	for (int i = 0; i < LuaConsole::maxLogLabels; ++i)
	{
		const int first = firstKept + i * LuaConsole::linesPerLabel;
		// The newest label is exempt because it may hold a single line, which has no line break
		// after its text. Its position is still checked below.
		EXPECT_TRUE(labels[i]->getText().startsWith(dorvik::format("[-]line %d\n", first)) || i == LuaConsole::maxLogLabels - 1)
		    << i << ": " << labels[i]->getText().substr(0, 40);
		EXPECT_FLOAT_EQ(labels[i]->getY(), (first - firstKept) * 12.0f);
	}
	// The newest label (the backend may have logged beside it).
	vessaui::Label* newest = labels.back();
	EXPECT_TRUE(newest->getText().contains(dorvik::format("line %d[/-]", firstFrameLines))) << newest->getText();
	const int newestLines = newest->getText().count("\n") + 1;
	EXPECT_FLOAT_EQ(this->console->logHeight, newest->getY() + newestLines * 12.0f);
	// The view still ends at the newest line.
	vessaui::Object* container = this->console->getObject("log_container");
	// The bracket is the difference between the newest label's real height and 12 per line, which
	// is -2 with the test font.
	const float height = this->console->logHeight + (newest->getHeight() - newestLines * 12.0f);
	EXPECT_FLOAT_EQ(container->getHeight(), height);
	EXPECT_FLOAT_EQ(container->getY(), 500.0f - height);
}

// A line is tried as an expression first and compiled as a statement if that fails. A single nil
// result shows nothing, but a nil among several results is shown. A string that reads as a number,
// such as '10', is shown like a number. The cases share one Lua state, so the later case x relies
// on x = 5 before it.
TEST_F(LuaConsoleTest, ALineRunsAsAnExpressionOrAsAStatementAndShowsWhatItReturns)
{
	this->startLog();
	ASSERT_EQ(luaL_dostring(bindra::L, "function nothing() end"), 0);
	struct Case
	{
		const char* code;
		std::vector<darray<dstr>> batches;
	};
	const Case cases[] = {
	    {"1 + 2", {{"[c:FFCC00][-]3.000000[/-][/c]"}}},
	    {"x = 5", {}},
	    {"nothing()", {}},
	    {"nil", {}},
	    {"return 1, nil", {{"[c:FFCC00][-]1.000000[/-][/c]", "[c:00FFFF]nil[/c]"}}},
	    {"'10'", {{"[c:FFCC00][-]10.000000[/-][/c]"}}},
	    {"0.1", {{"[c:FFCC00][-]0.100000[/-][/c]"}}},
	    {"x", {{"[c:FFCC00][-]5.000000[/-][/c]"}}},
	    {"1 < 2", {{"[c:7FFF00][-]true[/-][/c]"}}},
	    {"'soup'", {{"[c:FF5FFF][-]soup[/-][/c]"}}},
	    {"'a[/-]b'", {{"[c:FF5FFF][-]a[/-][][-]/-]b[/-][/c]"}}},
	    {"nothing", {{"[c:FF7F00]function[/c]"}}},
	    {"return nil, false", {{"[c:00FFFF]nil[/c]", "[c:7FFF00][-]false[/-][/c]"}}},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->run(c.code), c.batches) << c.code;
	}
	lua_getglobal(bindra::L, "x");
	EXPECT_EQ(lua_tonumber(bindra::L, -1), 5.0);
	lua_pop(bindra::L, 1);

	// A table through the binding layer's display text.
	ASSERT_EQ(luaL_dostring(bindra::L, "return {1, 'two'}"), 0);
	// The expected text comes from a second table with the same contents, so the test does not
	// depend on how the binding layer writes tables. Unlike a string, this text goes in without an
	// unread span.
	dstr display = bindra::toDisplayString(-1);
	lua_pop(bindra::L, 1);
	EXPECT_EQ(this->run("{1, 'two'}"), (std::vector<darray<dstr>>{{"[c:7FFF7F]" + display + "[/c]"}}));
	EXPECT_EQ(lua_gettop(bindra::L), 0) << "the results are taken off the stack";
	EXPECT_TRUE(this->errors->errors.empty());
}

// Only a failed compilation may lead to the second try as a statement. An error while running must
// not, or the side effects of the line would happen twice and calls would be 2.
TEST_F(LuaConsoleTest, ARunTimeErrorIsNotRunTwiceAndReachesTheLogAndTheErrorOverlay)
{
	this->startLog();
	ASSERT_EQ(luaL_dostring(bindra::L, "calls = 0 function boom() calls = calls + 1 error('the pot boiled over') end"), 0);
	EXPECT_TRUE(this->run("boom()").empty());
	lua_getglobal(bindra::L, "calls");
	EXPECT_EQ(lua_tonumber(bindra::L, -1), 1.0) << "not run again as a statement";
	lua_pop(bindra::L, 1);
	ASSERT_EQ(this->errors->errors.size(), 1);
	EXPECT_TRUE(this->errors->errors[0].contains("the pot boiled over")) << this->errors->errors[0];
	EXPECT_TRUE(this->errors->isVisible());
	std::vector<dstr> lines = this->log.lines("tarvos");
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines.back(), "ERROR: " + this->errors->errors[0]);

	// Neither form compiles: the statement's syntax error is reported.
	EXPECT_TRUE(this->run("x = = 1").empty());
	ASSERT_EQ(this->errors->errors.size(), 2);
	EXPECT_TRUE(this->errors->errors[1].contains("Syntax Error: ")) << this->errors->errors[1];
	EXPECT_TRUE(this->errors->errors[1].contains("TARVOS Lua Console")) << this->errors->errors[1];
	EXPECT_EQ(lua_gettop(bindra::L), 0);
}

// The click trims the line, stores it, queues it and logs the echo; the next update does the rest.
// It takes the pending log before it runs the commands, which puts the echo above the result.
TEST_F(LuaConsoleTest, TheRunButtonEchoesTheLineAndRunsItAtTheNextUpdate)
{
	this->startLog();
	this->console->show();
	EXPECT_TRUE(this->editBox()->isFocused()) << "showing the console focuses the code";
	this->frame();
	this->editBox()->setText("  1 + 2 \t");
	this->console->getObject("button_run")->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL);
	this->frame();
	EXPECT_EQ(this->editBox()->getText(), "");
	EXPECT_EQ(this->console->history, (darray<dstr>{"1 + 2"}));
	EXPECT_EQ(this->console->pendingCommands, (darray<dstr>{"1 + 2"})) << "nothing runs in the frame of the click";
	EXPECT_EQ(LuaConsole::getPendingLogLines().back(), "[c:CCFF00][b]>>> [-]1 + 2[/-][/b][/c]");
	this->console->batches.clear();
	this->frame();
	EXPECT_EQ(this->console->batches,
	          (std::vector<darray<dstr>>{{"[c:CCFF00][b]>>> [-]1 + 2[/-][/b][/c]"}, {"[c:FFCC00][-]3.000000[/-][/c]"}}));
	EXPECT_TRUE(this->console->pendingCommands.empty());

	// Blanks only: neither run nor stored.
	this->console->batches.clear();
	this->editBox()->setText("   ");
	this->console->getObject("button_run")->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL);
	this->frame();
	// Two frames, because a stored line would run only in the second one.
	this->frame();
	for (const darray<dstr>& batch : this->console->batches)
	{
		for (const dstr& line : batch)
		{
			EXPECT_FALSE(line.contains(">>>")) << line;
		}
	}
	EXPECT_TRUE(this->console->pendingCommands.empty());
	EXPECT_EQ(this->console->history, (darray<dstr>{"1 + 2"}));

	// A confirm key clicks the run button.
	this->editBox()->setText("2 * 4");
	this->pressKey(vessa::Key::Return);
	this->frame();
	this->frame();
	EXPECT_EQ(this->console->history, (darray<dstr>{"1 + 2", "2 * 4"}));
}

TEST_F(LuaConsoleTest, HistoryKeepsEachLineOnceAtTheEndUpToTheLimit)
{
	this->console->addHistory("a");
	this->console->addHistory("b");
	this->console->addHistory("a");
	EXPECT_EQ(this->console->history, (darray<dstr>{"b", "a"}));
	for (int i = 0; i < 100; ++i)
	{
		this->console->addHistory(dorvik::format("line %d", i));
	}
	ASSERT_EQ(this->console->history.size(), 100);
	EXPECT_EQ(this->console->history[0], "line 0") << "the 101st distinct line drops the oldest";
	EXPECT_EQ(this->console->history[-1], "line 99");
}

TEST_F(LuaConsoleTest, ArrowKeysBrowseTheHistoryWithTheCaretAtTheEnd)
{
	this->console->history = darray<dstr>{"first", "second", "third line"};
	this->console->show();
	this->frame();
	// Index -1 means that no history line is chosen. Up goes from there to the newest line and
	// stops at 0; down past the newest line empties the box and returns to -1.
	const struct
	{
		vessa::Key key;
		const char* text;
		int index;
	} steps[] = {
	    {vessa::Key::ArrowUp, "third line", 2}, {vessa::Key::ArrowUp, "second", 1},   {vessa::Key::ArrowUp, "first", 0},
	    {vessa::Key::ArrowUp, "first", 0},      {vessa::Key::ArrowDown, "second", 1}, {vessa::Key::ArrowDown, "third line", 2},
	    {vessa::Key::ArrowDown, "", -1},        {vessa::Key::ArrowDown, "", -1},
	};
	for (const auto& step : steps)
	{
		this->pressKey(step.key);
		EXPECT_EQ(this->editBox()->getText(), step.text) << step.key.getName() << " to " << step.index;
		EXPECT_EQ(this->console->historyIndex, step.index);
		EXPECT_EQ(this->editBox()->getCaretIndex(), (int)dstr(step.text).size());
	}
	// Running a line ends the browsing.
	this->pressKey(vessa::Key::ArrowUp);
	EXPECT_EQ(this->console->historyIndex, 2);
	this->console->_executeLine("1");
	EXPECT_EQ(this->console->historyIndex, -1);
}

TEST_F(LuaConsoleTest, TheScriptModuleClearsTheLogAndTheHistory)
{
	this->startLog();
	dlog::write("", "one");
	this->frame();
	ASSERT_EQ(this->logLabels().size(), 1u);
	dlog::write("", "waiting");
	this->console->history = darray<dstr>{"a", "b"};
	this->console->historyIndex = 1;
	ASSERT_EQ(luaL_dostring(bindra::L, "tarvos.console.clearLog() tarvos.console.clearHistory()"), 0);
	EXPECT_TRUE(this->logLabels().empty());
	EXPECT_EQ(this->console->logHeight, 0.0f);
	EXPECT_TRUE(LuaConsole::getPendingLogLines().empty()) << "lines not shown yet go too";
	EXPECT_TRUE(this->console->history.empty());
	EXPECT_EQ(this->console->historyIndex, -1);

	// Without a console both do nothing.
	tarvos::consoleOverlay = nullptr;
	this->console->history = darray<dstr>{"kept"};
	ASSERT_EQ(luaL_dostring(bindra::L, "tarvos.console.clearLog() tarvos.console.clearHistory()"), 0);
	EXPECT_EQ(this->console->history, (darray<dstr>{"kept"}));
	tarvos::consoleOverlay = this->console;
}

namespace
{
	// A history file from another system, with empty lines, read when the console is set up.
	class LuaConsoleHistoryFileTest : public LuaConsoleTest
	{
	protected:
		// Set in the constructor, which the test framework runs before SetUp, because the history
		// is read during setup.
		LuaConsoleHistoryFileTest() { this->historyFilename = "settings/console.dat"; }
		void writeFiles() override { support::TempDir::write("settings/console.dat", "x = 1\r\n\r\nprint(x)\n\nreturn x\r\n"); }
	};
} // namespace

// Reading accepts both kinds of line ending and skips empty lines. Writing joins the entries with
// a plain line feed and puts none after the last. Adding x = 1 again moves it to the end of the
// file too.
TEST_F(LuaConsoleHistoryFileTest, TheHistoryIsReadAtSetupAndWrittenAtEachChange)
{
	EXPECT_EQ(this->console->history, (darray<dstr>{"x = 1", "print(x)", "return x"}));
	this->console->addHistory("x = 1");
	EXPECT_EQ(dorvik::File::readWhole("settings/console.dat"), "print(x)\nreturn x\nx = 1");
	this->console->clearHistory();
	EXPECT_EQ(dorvik::File::readWhole("settings/console.dat"), "");
	// A file that cannot be written is ignored.
	this->console->historyFilename = "settings";
	this->console->addHistory("y");
	EXPECT_EQ(this->console->history, (darray<dstr>{"y"}));
}
