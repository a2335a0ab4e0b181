#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MessageBoxText.h"
#include "platform/SDL2/SDL2_Services.h"
#include "support/FakeWindow.h"
#include "support/LogCapture.h"
#include "vessa/MessageBox.h"
#include "vessa/vessa.h"

using vessa::MessageBoxButton;
using vessa::MessageBoxStyle;
using Lines = std::vector<std::string>;

namespace
{
	// What SDL would have been asked to show, and the answer the "user" gives.
	struct ShownBox
	{
		Uint32 flags = 0;
		SDL_Window* window = nullptr;
		std::string title;
		std::string message;
		// "id:text:flags" per button, flags r (Return) and e (Escape).
		Lines buttons;
	};

	struct Recorder
	{
		// One entry per request, failed ones included. Tests that loop over cases clear it so that
		// index 0 is the current box.
		std::vector<ShownBox> shown;
		// What fakeShow returns; anything but 0 plays a failed SDL call.
		int result = 0;
		// The id handed back as the pressed button; -1 is SDL's value for a box closed without
		// one.
		int buttonId = -1;
		std::vector<std::string> answers;
	};
	Recorder* recorder = nullptr;

	int fakeShow(const SDL_MessageBoxData* data, int* buttonId)
	{
		// Copies the texts, because the pointers in data need not outlive the call.
		ShownBox box;
		box.flags = data->flags;
		box.window = data->window;
		box.title = data->title;
		box.message = data->message;
		for (int i = 0; i < data->numbuttons; ++i)
		{
			const SDL_MessageBoxButtonData& button = data->buttons[i];
			std::string keys;
			keys += ((button.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0 ? "r" : "");
			keys += ((button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0 ? "e" : "");
			box.buttons.push_back(std::to_string(button.buttonid) + ":" + button.text + ":" + keys);
		}
		// Recorded before the failure check, so a test can inspect the box even when showing it
		// fails.
		recorder->shown.push_back(box);
		if (recorder->result != 0)
		{
			// SDL keeps this text for SDL_GetError; it reappears at the end of the logged error.
			// The button id stays unwritten on this path.
			SDL_SetError("no display in this test");
			return recorder->result;
		}
		*buttonId = recorder->buttonId;
		return 0;
	}

	void answerCallback(const MessageBoxButton& button)
	{
		recorder->answers.push_back(button.getName());
	}

	class MessageBoxTest : public ::testing::Test
	{
	protected:
		// Captures for the whole test; a test that needs the lines of a single case creates its
		// own capture inside the loop.
		support::LogCapture log;
		Recorder record;

		void SetUp() override
		{
			recorder = &this->record;
			vessa::detail::setSdlShowMessageBox(fakeShow);
		}
		void TearDown() override
		{
			vessa::detail::setSdlShowMessageBox(nullptr);
			recorder = nullptr;
		}
	};
} // namespace

TEST_F(MessageBoxTest, ButtonSetsAndKeyboardDefaults)
{
	struct Case
	{
		const MessageBoxButton& buttons;
		Lines expected;
	};
	// Ids belong to the answers, not to positions: Cancel is 1 even as the third button. A lone OK
	// takes both Return and Escape, while YesNo has no Escape button at all.
	const Case cases[] = {
	    {MessageBoxButton::Ok, {"0:OK:re"}},
	    {MessageBoxButton::OkCancel, {"0:OK:r", "1:Cancel:e"}},
	    {MessageBoxButton::YesNo, {"2:Yes:r", "3:No:"}},
	    {MessageBoxButton::YesNoCancel, {"2:Yes:r", "3:No:", "1:Cancel:e"}},
	    // Single answers are no button set: they show OK alone.
	    {MessageBoxButton::No, {"0:OK:re"}},
	    {MessageBoxButton::Cancel, {"0:OK:re"}},
	    {MessageBoxButton::Yes, {"0:OK:re"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.buttons.getName());
		this->record.shown.clear();
		vessa::showMessageBox("Title", "Text", c.buttons);
		// An assertion rather than an expectation, since the lines below index the first entry.
		ASSERT_EQ(this->record.shown.size(), 1u);
		EXPECT_EQ(this->record.shown[0].buttons, c.expected);
		EXPECT_EQ(this->record.shown[0].title, "Title");
		EXPECT_EQ(this->record.shown[0].message, "Text");
		EXPECT_NE(this->record.shown[0].flags & SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, 0u);
	}
}

TEST_F(MessageBoxTest, StylesPickTheIcon)
{
	struct Case
	{
		const MessageBoxStyle& style;
		Uint32 icon;
	};
	const Case cases[] = {
	    {MessageBoxStyle::Normal, 0},
	    {MessageBoxStyle::Info, SDL_MESSAGEBOX_INFORMATION},
	    {MessageBoxStyle::Question, SDL_MESSAGEBOX_INFORMATION},
	    {MessageBoxStyle::Warning, SDL_MESSAGEBOX_WARNING},
	    {MessageBoxStyle::Critical, SDL_MESSAGEBOX_ERROR},
	};
	// The flags also carry the button order, so the comparison is limited to the icon bits. Normal
	// must leave all three unset.
	const Uint32 icons = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_ERROR;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.style.getName());
		this->record.shown.clear();
		vessa::showMessageBox("", "", MessageBoxButton::Ok, c.style);
		ASSERT_EQ(this->record.shown.size(), 1u);
		EXPECT_EQ(this->record.shown[0].flags & icons, c.icon);
	}
}

TEST_F(MessageBoxTest, AnswersReachTheCallback)
{
	struct Case
	{
		const MessageBoxButton& buttons;
		int buttonId;
		Lines answers;
		Lines logged;
	};
	// Closing the box with -1 picks the button that carries Escape: Cancel for OkCancel, OK when
	// it stands alone. YesNo has none, so -1 reaches no callback and is logged, just like the id 7
	// that no button has.
	const Case cases[] = {
	    {MessageBoxButton::OkCancel, 1, {"Cancel"}, {}},
	    {MessageBoxButton::OkCancel, 0, {"Ok"}, {}},
	    {MessageBoxButton::YesNoCancel, 2, {"Yes"}, {}},
	    {MessageBoxButton::YesNo, 3, {"No"}, {}},
	    // Closed without a button: as Escape.
	    {MessageBoxButton::OkCancel, -1, {"Cancel"}, {}},
	    {MessageBoxButton::Ok, -1, {"Ok"}, {}},
	    {MessageBoxButton::YesNo, -1, {}, {"[vessa] ERROR: Unknown message box callback: -1"}},
	    {MessageBoxButton::Ok, 7, {}, {"[vessa] ERROR: Unknown message box callback: 7"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.buttons.getName() + " " + std::to_string(c.buttonId));
		// A fresh capture per case keeps the error of one case out of the expected lines of the
		// next.
		support::LogCapture capture;
		this->record.answers.clear();
		this->record.buttonId = c.buttonId;
		vessa::showMessageBox("", "", c.buttons, MessageBoxStyle::Normal, {}, answerCallback);
		EXPECT_EQ(this->record.answers, c.answers);
		EXPECT_EQ(capture.lines(), c.logged);
	}
	// Without a callback an answer goes nowhere, quietly.
	this->record.answers.clear();
	vessa::showMessageBox("", "", MessageBoxButton::Ok);
	EXPECT_TRUE(this->record.answers.empty());
}

TEST_F(MessageBoxTest, WithoutADisplayTheTextGoesToStandardError)
{
	// A failing show call must print title and text to standard error, log SDL's reason and leave
	// the callback alone, because nobody answered.
	this->record.result = -1;
	this->record.buttonId = 0;
	testing::internal::CaptureStderr();
	vessa::showMessageBox("Warning", "Something happened", MessageBoxButton::Ok, MessageBoxStyle::Warning, {}, answerCallback);
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("Warning: Something happened\n"), std::string::npos) << err;
	EXPECT_TRUE(this->record.answers.empty());
	EXPECT_EQ(this->log.lines(), Lines{"[vessa] ERROR: Could not show message box: no display in this test"});
}

TEST_F(MessageBoxTest, OnlyAModalBoxBelongsToTheWindow)
{
	support::FakeWindow window;
	int marker = 0;
	window.backendId = &marker;
	vessa::window = &window;
	vessa::showMessageBox("", "", MessageBoxButton::Ok, MessageBoxStyle::Normal, {}, nullptr, false);
	vessa::showMessageBox("", "", MessageBoxButton::Ok, MessageBoxStyle::Normal, {}, nullptr, true);
	// Needed for the third box, which is modal without a window, and also so that the global does
	// not keep pointing at a local object after the test.
	vessa::window = nullptr;
	vessa::showMessageBox("", "", MessageBoxButton::Ok, MessageBoxStyle::Normal, {}, nullptr, true);
	ASSERT_EQ(this->record.shown.size(), 3u);
	EXPECT_EQ(this->record.shown[0].window, nullptr);
	EXPECT_EQ(this->record.shown[1].window, reinterpret_cast<SDL_Window*>(&marker));
	EXPECT_EQ(this->record.shown[2].window, nullptr);
}

namespace
{
	// Reports the window state at the moment the box appears. It writes to standard error because
	// that is the stream a death test matches, and the Recorder of a child process would be lost
	// to the parent.
	int reportingShow(const SDL_MessageBoxData* data, int* buttonId)
	{
		bool created = (vessa::window != nullptr && vessa::window->isCreated());
		bool running = (vessa::window != nullptr && vessa::window->isRunning());
		std::fprintf(stderr, "shown with window created=%d running=%d owner=%d\n", (int)created, (int)running,
		             (int)(data->window != nullptr));
		*buttonId = 0;
		return 0;
	}

	void exitingCallback(const MessageBoxButton& button)
	{
		std::fprintf(stderr, "answer %s\n", button.getName().c_str());
	}
} // namespace

TEST_F(MessageBoxTest, TerminatingBoxStopsTheWindowFirstAndEndsTheProcess)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    vessa::detail::setSdlShowMessageBox(reportingShow);
		    support::FakeWindow* window = new support::FakeWindow();
		    int marker = 0;
		    window->backendId = &marker;
		    window->create(640, 480, false, "", vessa::Window::Options());
		    vessa::window = window;
		    vessa::showMessageBox("Fatal", "Stop", MessageBoxButton::Ok, MessageBoxStyle::Critical, {}, exitingCallback, false, true);
		    std::fprintf(stderr, "still running\n");
	    },
	    ::testing::ExitedWithCode(0), "shown with window created=0 running=0 owner=1\nanswer Ok\n$");
}

namespace
{
	// Keeps empty lines and always returns at least one entry: "a\n\nb" gives "a", "" and "b", and
	// a trailing break gives a last empty line.
	std::vector<std::string> linesOf(const std::string& text)
	{
		std::vector<std::string> lines;
		size_t start = 0;
		for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
		{
			lines.push_back(text.substr(start, end - start));
			start = end + 1;
		}
		lines.push_back(text.substr(start));
		return lines;
	}

	size_t codePoints(const std::string& text)
	{
		size_t count = 0;
		for (char c : text)
		{
			// In UTF-8 each byte after the first of a character has the form 10xxxxxx and is
			// skipped. "Ä" is C3 84: C3 counts, 84 does not, which makes one.
			count += ((static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0);
		}
		return count;
	}
} // namespace

TEST(MessageBoxTextTest, LinesAreBrokenBetweenWordsThenAfterSlashesThenInsideWords)
{
	struct Case
	{
		const char* what;
		std::string text;
		int columns;
		Lines expected;
	};
	// The space at a break is dropped. With 9 columns "three four" would need 10, so it splits. In
	// the path, "'/home/mira/" takes 12 of 16 columns and ".local/" would make 19, so the break
	// falls after the slash. Ten "ä" at 4 columns give 4, 4 and 2, although each takes two bytes.
	const std::vector<Case> cases = {
	    {"short text stays", "Cannot launch 'olvena', already running!", 72, {"Cannot launch 'olvena', already running!"}},
	    {"its own breaks stay", "An error has occurred!\n\nDetails", 72, {"An error has occurred!", "", "Details"}},
	    {"words", "one two three four", 9, {"one two", "three", "four"}},
	    {"a path after its slashes",
	     "'/home/mira/.local/share/Korvanta Games' could not",
	     16,
	     {"'/home/mira/", ".local/share/", "Korvanta Games'", "could not"}},
	    {"a word without slashes inside it", "abcdefghijklmnop", 6, {"abcdef", "ghijkl", "mnop"}},
	    {"code points, not bytes", "ÄÖÜäöüß ÄÖÜäöüß", 7, {"ÄÖÜäöüß", "ÄÖÜäöüß"}},
	    {"a long word cut by code points", "ääääääääää", 4, {"ääää", "ääää", "ää"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string wrapped = vessa::detail::wrapMessageText(c.text, c.columns);
		EXPECT_EQ(linesOf(wrapped), c.expected);
	}
}

TEST_F(MessageBoxTest, ABoxNeverGetsALineWiderThanItsColumns)
{
	// The fatal box of an unreadable file in a deep per-user folder.
	std::string path = "/home/a-player-with-a-long-name/.local/share/Korvanta Games/Olvena Kitchen/a-player-with-a-long-name/profile.cfg";
	std::string text = "An error has occurred!\n\n[dfbase:148] '" + path +
	                   "' could not be opened! File appears to be in use. System error: Permission denied";
	// Runs once with a working display and once with a failing one; the box must get wrapped text
	// both times, but only the second run prints to standard error.
	for (int result : {0, -1})
	{
		this->record.shown.clear();
		this->record.result = result;
		testing::internal::CaptureStderr();
		vessa::showMessageBox("Olvena Kitchen: ERROR!", text, MessageBoxButton::Ok, MessageBoxStyle::Critical);
		std::string err = testing::internal::GetCapturedStderr();
		ASSERT_EQ(this->record.shown.size(), 1u);
		std::string shown = this->record.shown[0].message;
		for (const std::string& line : linesOf(shown))
		{
			EXPECT_LE(codePoints(line), (size_t)vessa::detail::messageBoxColumns) << line;
		}
		// Only breaks were added: every character is still there, in order.
		std::string flat;
		for (char c : shown)
		{
			// Wrapping may swap a space for a break or add a break inside a word, so spaces and
			// breaks are left out on both sides before comparing.
			if (c != '\n' && c != ' ')
			{
				flat += c;
			}
		}
		std::string expected;
		for (char c : text)
		{
			if (c != '\n' && c != ' ')
			{
				expected += c;
			}
		}
		EXPECT_EQ(flat, expected);
		if (result != 0)
		{
			// Without a display the text goes to the terminal, which wraps it itself.
			EXPECT_NE(err.find("Olvena Kitchen: ERROR!: " + text + "\n"), std::string::npos) << err;
		}
	}
}

// SDL draws its box in a forked child and waits for it. The stand-in below does the same; when the
// game is killed meanwhile, the box must go with it instead of staying on the screen.
TEST(MessageBoxChildTest, ABoxDrawnByAForkedChildEndsWithTheGame)
{
	// Orphans of our children come to us, so the box child can be waited for.
	ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
	// Carries the process id of the box from the grandchild to the test, which otherwise only
	// knows the id of the game.
	int report[2];
	ASSERT_EQ(::pipe(report), 0);
	pid_t game = ::fork();
	ASSERT_GE(game, 0);
	if (game == 0)
	{
		::close(report[0]);
		// Installed after the fork, so it changes the game process only and leaves the test
		// process as it was.
		vessa::detail::setSdlShowMessageBox(
		    [&](const SDL_MessageBoxData*, int* buttonId)
		    {
			    // The box does nothing but report its id and sleep, so it cannot end by itself.
			    // The game blocks in waitpid meanwhile, as if waiting for a click.
			    pid_t box = ::fork();
			    if (box == 0)
			    {
				    pid_t self = ::getpid();
				    (void)!::write(report[1], &self, sizeof(self));
				    ::pause();
				    ::_exit(0);
			    }
			    ::waitpid(box, nullptr, 0);
			    *buttonId = 0;
			    return 0;
		    });
		vessa::showMessageBox("Olvena Kitchen: ERROR!", "waiting for a click");
		::_exit(0);
	}
	::close(report[1]);
	pid_t box = 0;
	// Blocks until the box has reported, so the game is not killed before the box exists. The
	// test's own write end is closed first; otherwise a game that died early would leave this read
	// waiting forever instead of returning 0.
	ASSERT_EQ(::read(report[0], &box, sizeof(box)), (ssize_t)sizeof(box));
	::close(report[0]);
	::kill(game, SIGKILL);
	::waitpid(game, nullptr, 0);
	// A process handle becomes readable when its process ends, which allows waiting with a time
	// limit; waitpid has none.
	int boxHandle = (int)::syscall(SYS_pidfd_open, box, 0);
	ASSERT_GE(boxHandle, 0);
	struct pollfd ended = {boxHandle, POLLIN, 0};
	// Gives the box up to ten seconds; poll returns 1 when it has ended and 0 when the time runs
	// out.
	bool gone = (::poll(&ended, 1, 10000) == 1);
	::close(boxHandle);
	// A surviving box is killed here, or the waitpid below would hang on its endless pause.
	if (!gone)
	{
		::kill(box, SIGKILL);
	}
	int status = 0;
	::waitpid(box, &status, 0);
	::prctl(PR_SET_CHILD_SUBREAPER, 0);
	EXPECT_TRUE(gone) << "the box outlived the game";
	// The box must have been ended by SIGKILL, not by leaving on its own. The cleanup above uses
	// the same signal, so this check means something only together with the one before it.
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}
