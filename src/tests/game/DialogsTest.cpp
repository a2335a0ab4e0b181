/*
 * Opens the game's message dialogs through the menu manager and checks their texts, their buttons
 * and the answer the caller gets. SetUp registers the dialogs before start(), open() shows one by
 * name and runs frames until it has settled, and the tests then press keys or click. Answers
 * arrive in the journal as a line of dialog name, button index and context, for example
 * "menu/dialog/yes_no 1 Menu:NameEmpty", and results() filters that journal. A dialog is modal for
 * its caller, so the loops close one before they open the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "Menu/Dialog/BuyUpgradable.h"
#include "Menu/Dialog/DifficultyHardWarning.h"
#include "Menu/Dialog/Ok.h"
#include "Menu/Dialog/UseNewProduct.h"
#include "Menu/Dialog/YesNo.h"
#include "support/Screens.h"

using support::Journal;

namespace
{
	class DialogsTest : public game::ScreensTest
	{
	protected:
		void SetUp() override
		{
			ScreensTest::SetUp();
			manager()->registerDialog(new Menu::Dialog::BuyUpgradable());
			manager()->registerDialog(new Menu::Dialog::DifficultyHardWarning());
			manager()->registerDialog(new Menu::Dialog::Ok());
			manager()->registerDialog(new Menu::Dialog::UseNewProduct());
			manager()->registerDialog(new Menu::Dialog::YesNo());
			start();
		}
		vantor::menu::Dialog* open(const dstr& name, const dstr& context)
		{
			vantor::menu::Dialog* dialog = manager()->showDialog(name, caller, caller, "texts.WarningDeletingProfile", context);
			// Past the fade and scale in.
			frames(30);
			return dialog;
		}
		// What the caller received, without the transition's lines.
		Journal results() const
		{
			Journal result;
			for (const std::string& entry : journal)
			{
				// 11 is the length of the prefix "transition."; an entry shorter than that
				// compares unequal and is kept.
				if (entry.compare(0, 11, "transition.") != 0)
				{
					result.push_back(entry);
				}
			}
			return result;
		}
	};
} // namespace

TEST_F(DialogsTest, EachDialogOpensByItsDatasetNameAndFillsOnlyTheFirstText)
{
	struct Case
	{
		const char* name;
		int buttons;
	};
	const Case cases[] = {{"menu/dialog/buy_upgradable", 2},
	                      {"menu/dialog/difficulty_hard_warning", 2},
	                      {"menu/dialog/ok", 1},
	                      {"menu/dialog/use_new_product", 2},
	                      {"menu/dialog/yes_no", 2}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		vantor::menu::Dialog* dialog = open(c.name, "Menu:Test");
		ASSERT_NE(nullptr, dialog);
		EXPECT_EQ(c.name, dialog->getName());
		EXPECT_EQ(c.buttons, dialog->getButtonCount());
		EXPECT_TRUE(dialog->always_modal);
		EXPECT_TRUE(dialog->isVisible());
		EXPECT_EQ("texts.WarningDeletingProfile", textKey(dialog, "text_dialog_0"));
		// Shown in the player's language, not as the key.
		dstr shown = dialog->getDataset()->getObject<vessaui::LabelBase>("text_dialog_0")->getText();
		EXPECT_EQ(texts->getText("texts.WarningDeletingProfile"), shown);
		EXPECT_FALSE(shown.startsWith("texts."));
		// Faded and scaled in through the container.
		EXPECT_EQ(dialog->getObject("container"), dialog->getScaleObject());
		EXPECT_EQ(255, dialog->getRoot()->getAlpha());
		EXPECT_EQ(mvec2(1.0f, 1.0f), dialog->getObject("container")->getScale());
		// Closed before the next case opens its dialog on the same caller; the frames after it let
		// the dialog fade out.
		pressKey(vessa::Key::Escape);
		frames(30);
		EXPECT_FALSE(dialog->isVisible());
	}
	// The other labels keep the texts of the dataset.
	vantor::menu::Dialog* buy = open("menu/dialog/buy_upgradable", "kelda:scene:Shop:Upgrades");
	EXPECT_EQ("texts.DialogPrice", textKey(buy, "text_dialog_1"));
	EXPECT_EQ("texts.DialogBalance", textKey(buy, "text_dialog_2"));
}

TEST_F(DialogsTest, TheUpgradeDialogSaysWhyBuyIsOff)
{
	vantor::menu::Dialog* buy = open("menu/dialog/buy_upgradable", "kelda:scene:Shop:Upgrades");
	vessaui::Object* reason = buy->getObject("text_not_enough");
	// Hidden as long as Buy can be pressed.
	EXPECT_FALSE(reason->isVisible());
	// The shop turns Buy off when the money is short, after the dialog is shown.
	buy->getObject("button_dialog_0")->setEnabled(false);
	// Nothing tells the dialog about the change, so the label follows the button only once frames
	// have run.
	frames(2);
	EXPECT_TRUE(reason->isVisible());
	EXPECT_EQ("texts.DialogNotEnoughCoins", textKey(buy, "text_not_enough"));
	buy->getObject("button_dialog_0")->setEnabled(true);
	frames(2);
	EXPECT_FALSE(reason->isVisible());
}

TEST_F(DialogsTest, TheConfirmAndCancelKeysAnswerWithTheirButtons)
{
	struct Case
	{
		const char* name;
		vessa::Key key;
		const char* expected;
	};
	const Case cases[] = {
	    {"menu/dialog/ok", vessa::Key::Return, "menu/dialog/ok 0 Menu:NameEmpty"},
	    // The only button answers the cancel key too.
	    {"menu/dialog/ok", vessa::Key::Escape, "menu/dialog/ok 0 Menu:NameEmpty"},
	    {"menu/dialog/yes_no", vessa::Key::Return, "menu/dialog/yes_no 0 Menu:NameEmpty"},
	    {"menu/dialog/yes_no", vessa::Key::Escape, "menu/dialog/yes_no 1 Menu:NameEmpty"},
	    {"menu/dialog/use_new_product", vessa::Key::Escape, "menu/dialog/use_new_product 1 Menu:NameEmpty"},
	    {"menu/dialog/difficulty_hard_warning", vessa::Key::Escape, "menu/dialog/difficulty_hard_warning 1 Menu:NameEmpty"},
	    {"menu/dialog/buy_upgradable", vessa::Key::Return, "menu/dialog/buy_upgradable 0 Menu:NameEmpty"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.name) + " " + c.key.getName().c_str());
		vantor::menu::Dialog* dialog = open(c.name, "Menu:NameEmpty");
		// Emptied after opening, so that the exact comparison below sees just what the key caused
		// and nothing of an earlier case.
		clearJournal();
		pressKey(c.key);
		frames(2);
		// The answer is due within two frames of the key, before the frames that let the dialog
		// close. The whole list is compared, so a second answer would fail as well.
		EXPECT_EQ((Journal{c.expected}), results());
		frames(30);
		EXPECT_FALSE(dialog->isVisible());
		// A modal menu left behind would keep the caller's screen blocked after the dialog is
		// gone.
		EXPECT_EQ(nullptr, caller->modalMenu);
	}
}

TEST_F(DialogsTest, AMouseClickOnTheSecondButtonReachesTheCallerOnce)
{
	vantor::menu::Dialog* dialog = open("menu/dialog/yes_no", "Menu:ProfileDeletion");
	clearJournal();
	// Index 1 is the second button; the same number comes back in the journal line.
	click(dialog->getObject("button_dialog_1"));
	frames(3);
	EXPECT_EQ((Journal{"menu/dialog/yes_no 1 Menu:ProfileDeletion"}), results());
	// The click that closed it is not seen by the caller's screen again.
	frames(30);
	EXPECT_EQ((Journal{"menu/dialog/yes_no 1 Menu:ProfileDeletion"}), results());
	EXPECT_FALSE(dialog->isVisible());
}
