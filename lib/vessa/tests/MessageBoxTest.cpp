#include <gtest/gtest.h>

#include <string>
#include <vector>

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
		std::vector<ShownBox> shown;
		int result = 0;
		int buttonId = -1;
		std::vector<std::string> answers;
	};
	Recorder* recorder = nullptr;

	int fakeShow(const SDL_MessageBoxData* data, int* buttonId)
	{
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
		recorder->shown.push_back(box);
		if (recorder->result != 0)
		{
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
	vessa::window = nullptr;
	vessa::showMessageBox("", "", MessageBoxButton::Ok, MessageBoxStyle::Normal, {}, nullptr, true);
	ASSERT_EQ(this->record.shown.size(), 3u);
	EXPECT_EQ(this->record.shown[0].window, nullptr);
	EXPECT_EQ(this->record.shown[1].window, reinterpret_cast<SDL_Window*>(&marker));
	EXPECT_EQ(this->record.shown[2].window, nullptr);
}

namespace
{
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
