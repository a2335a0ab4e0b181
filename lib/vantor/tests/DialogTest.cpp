/*
 * Takes a dialog from show() to the result its caller receives. show() fills the labels, makes the
 * dialog the owner's modal menu and adds its context name as the current input state. A mouse
 * click is delivered to the UI, queued, and handled in the next frame, where the dialog hides,
 * removes that state and calls onDialogResult on the caller. Caller writes the result into the
 * journal, and Question adds a wrongly numbered button to reach the warning path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dorvik/Mutex.h"
#include "support/Framework.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

using support::Journal;
using MouseType = vessa::Window::MouseInputEvent::Type;

namespace
{
	// A scene that writes the dialog results it receives into the journal.
	class Caller : public vantor::scene::Base
	{
	public:
		// The custom name is what the dialog's debug line prints for both caller and owner.
		explicit Caller(Journal& journal) : vantor::scene::Base(""), journal(journal) { setCustomName("caller"); }
		Journal& journal;
		Base* recreate() override { return new Caller(journal); }
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override
		{
			// Gives lines such as "question 1 quit_question": dialog name, button index, and the
			// context passed to show().
			journal.push_back(std::string(dialogName.c_str()) + " " + std::to_string(buttonIndex) + " " + inputContext.c_str());
		}
	};

	// The two-button question; a third object is bound to the dialog's handler by mistake.
	class Question : public vantor::menu::Dialog
	{
	public:
		Question() : vantor::menu::Dialog("question", 2) {}

	protected:
		void _registerButtons() override
		{
			vantor::menu::Dialog::_registerButtons();
			// Goes to the same handler as the real buttons, so the handler meets the number 5 in a
			// dialog made for 2 buttons.
			_registerDialogButton(getObject("button_dialog_5"), [this](vessaui::Object* object) { return _onDialogButton(object); });
		}
	};

	class DialogTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;
		Question* dialog = nullptr;
		Caller* caller = nullptr;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			audio = std::make_unique<support::SilentAudio>(true);
			audio->addSound("click");
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			global->clickSound = "click";
			dialog = new Question();
			manager()->registerDialog(dialog);
			Journal& journal = this->journal;
			manager()->registerScene("caller", [&journal]() { return new Caller(journal); });
			manager()->switchScene("caller");
			for (int i = 0; i < 3; ++i)
			{
				frame();
			}
			caller = static_cast<Caller*>(manager()->getScene());
			clearJournal();
		}
		void TearDown() override
		{
			// The framework goes first, while the audio system its objects may still use is alive;
			// the audio is released after it.
			FrameworkTest::TearDown();
			audio.reset();
		}
		void frame()
		{
			manager()->_processEvents();
			manager()->update(0.016f);
		}
		void click(const mvec2& point)
		{
			queueMouse(MouseType::Down, point);
			queueMouse(MouseType::Up, point);
			// Delivery puts the click in the UI's hands, but no result appears until a frame()
			// follows.
			deliver();
		}
		dstr text(int index) const { return dialog->getDataset()->getObject<vessaui::Label>("text_dialog_" + dstr(index))->getText(); }
		// The dialog results the caller received.
		Journal results() const
		{
			Journal result;
			for (const std::string& entry : journal)
			{
				// "transition." has 11 characters. Entries of the transition's hooks are dropped,
				// and whatever else is in the journal counts as a result, so a stray entry makes a
				// test fail.
				if (entry.compare(0, 11, "transition.") != 0)
				{
					result.push_back(entry);
				}
			}
			return result;
		}
		int soundsPlayed()
		{
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			return sonra::manager->getManagedPlayers().size();
		}
	};
} // namespace

TEST_F(DialogTest, ADialogStartsHiddenAndShowsTheTextsOverItsOwner)
{
	EXPECT_FALSE(dialog->isVisible());
	EXPECT_TRUE(dialog->always_modal);
	// The line checked at the end is a debug message and needs this level switched on.
	dorvik::Log::levelDebug = true;
	dialog->show(caller, caller, darray<dstr>{"Leave the kitchen?", "The soup will burn."}, "quit_question");
	EXPECT_TRUE(dialog->isVisible());
	EXPECT_EQ("Leave the kitchen?", text(0));
	EXPECT_EQ("The soup will burn.", text(1));
	// show() links the dialog to its owner, so the owner's updates and input now go to it.
	EXPECT_EQ(dialog, caller->modalMenu);
	EXPECT_EQ(caller, dialog->getCaller());
	EXPECT_EQ("quit_question", vantor::input->getCurrentState());
	std::vector<dstr> lines = vantorLines();
	EXPECT_NE(lines.end(),
	          std::find(lines.begin(), lines.end(), "DEBUG: Show dialog: context 'quit_question', caller: 'caller', owner 'caller'"));
}

TEST_F(DialogTest, TheSecondButtonHidesTheDialogAndReportsOneWithThePoppedState)
{
	// Gives the state stack something below the dialog's entry: show() puts "quit_question" on
	// top, and the button's removal brings "kitchen" back.
	vantor::input->addState("kitchen");
	dialog->show(caller, caller, darray<dstr>{"Leave?", "Really?"}, "quit_question");
	frame();
	int sounds = soundsPlayed();
	// This point lies on the second button, index 1, in the question dataset; (200, 440) lies on
	// the first.
	click(mvec2(600.0f, 440.0f));
	// The click is queued in the UI event and handled in the dialog's next update.
	EXPECT_TRUE(results().empty());
	EXPECT_TRUE(dialog->isVisible());
	frame();
	EXPECT_EQ((Journal{"question 1 quit_question"}), results());
	EXPECT_FALSE(dialog->isVisible());
	EXPECT_EQ(nullptr, caller->modalMenu);
	EXPECT_EQ("kitchen", vantor::input->getCurrentState());
	// The click sound comes from the context's click handling, once.
	EXPECT_EQ(sounds + 1, soundsPlayed());
}

TEST_F(DialogTest, AButtonWhoseNameIsOutOfRangeOnlyWarns)
{
	dialog->show(caller, caller, darray<dstr>(), "quit_question");
	frame();
	// Hits the stray button_dialog_5.
	click(mvec2(550.0f, 70.0f));
	frame();
	frame();
	EXPECT_TRUE(results().empty());
	EXPECT_TRUE(dialog->isVisible());
	// The refused button leaves everything as it was: the state is still on the stack and the
	// dialog still waits for a valid answer.
	EXPECT_EQ("quit_question", vantor::input->getCurrentState());
	EXPECT_EQ("WARNING: Button 'button_dialog_5' is not properly named to be assigned as a dialog button in: question",
	          vantorLines().back());
	// The first button still answers.
	frame();
	click(mvec2(200.0f, 440.0f));
	frame();
	frame();
	EXPECT_EQ((Journal{"question 0 quit_question"}), results());
}

TEST_F(DialogTest, ShowingAgainRestoresTheButtonsAndKeepsTextsNotGiven)
{
	dialog->show(caller, caller, darray<dstr>{"First", "Second"}, "one");
	vessaui::Object* second = dialog->getObject("button_dialog_1");
	// Disabled and hidden on purpose, to show that the next show() undoes both.
	second->setEnabled(false);
	second->setVisible(false);
	dialog->instantHide();
	// A button click removes the dialog's input state, but this test hides the dialog directly and
	// so removes "one" itself before showing it again.
	vantor::input->removeState();
	dialog->show(caller, caller, darray<dstr>(), "two");
	EXPECT_TRUE(second->isVisible());
	EXPECT_TRUE(second->isEnabled());
	// With an empty text list no label is written, so the texts of the first show() remain.
	EXPECT_EQ("First", text(0));
	EXPECT_EQ("Second", text(1));
	// More texts than labels: the dataset's lookup refuses.
	EXPECT_THROW(dialog->show(caller, caller, darray<dstr>{"a", "b", "c"}, "three"), dorvik::_Exception);
}
