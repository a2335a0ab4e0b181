/*
 * Plays through the gift room with simulated clicks: choosing a gift, paying for it with diamonds,
 * and the effects on the labels, the profile and the achievements. The player's progress goes into
 * the profile first, then the scene is entered and its menu works out the diamonds from that
 * profile. After each click a few frames run before anything is read. Three fixtures share the
 * same small scene: one with a bare profile, one that adds an achievement store, and one whose
 * profile is kept on disk by the profile manager.
 */
#include <gtest/gtest.h>

#include "Menu/Dialog/Ok.h"
#include "Menu/Gifts.h"
#include "Scene/Gifts.h"
#include "ludra/Profile.h"
#include "support/FrontEnd.h"
#include "support/Screens.h"
#include "support/TempDir.h"
#include "trofel/Achievement.h"
#include "trofel/Delegate.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/menu/Dialog.h"
#include "vessaui/LabelBase.h"

namespace
{
	// The names are also the middle part of the button names, as in button_lamp_locked. With 5
	// diamonds the lamp is just affordable and the mirror is not.
	const dmap<dstr, int> prices = {{"lamp", 5}, {"mirror", 10}, {"smartphone", 1}};

	// The room with a few of the pack's gifts and prices of the test's own.
	class SomeGifts : public Scene::Gifts
	{
	public:
		vantor::scene::Base* recreate() override { return new SomeGifts(); }

	protected:
		// Hands the menu this price table in place of the game's own.
		void _createMenus() override
		{
			this->menu = new Menu::Gifts(this, prices);
			this->menus.add(this->menu);
		}
	};

	class GiftsScreenTest : public game::ScreensTest
	{
	protected:
		ludra::Profile player{"Tester"};
		// Belongs to the scene, not to the fixture, and is valid only while that scene lives.
		Menu::Gifts* menu = nullptr;

		void SetUp() override
		{
			ScreensTest::SetUp();
			ludra::profile = &player;
			manager()->registerDialog(new Menu::Dialog::Ok());
			manager()->registerScene("Scene::Gifts", []() { return new SomeGifts(); });
			start();
		}
		// The scene framework is destroyed while the profile is still set, since the menu reads
		// it. The global is cleared afterwards because it points at a fixture member.
		void TearDown() override
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			ludra::profile = nullptr;
			ScreensTest::TearDown();
		}
		// The number of tasks becomes that many level names, level_0 upwards, stored in the
		// profile's joined text form before the scene opens. A fatal failure only leaves this
		// helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
		void enter(int tasks, const darray<dstr>& bought)
		{
			darray<dstr> levels;
			for (int i = 0; i < tasks; ++i)
			{
				levels.add("level_" + dstr(i));
			}
			player.values["LevelsTaskCompleted"] = ludra::Profile::_joinArray(levels);
			player.values["UnlockedGifts"] = ludra::Profile::_joinArray(bought);
			try
			{
				manager()->switchScene("Scene::Gifts");
				frames(10);
			}
			catch (dorvik::_Exception& e)
			{
				FAIL() << e.getFullMessage().c_str();
			}
			auto* scene = dynamic_cast<Scene::Gifts*>(manager()->getScene());
			ASSERT_NE(nullptr, scene);
			menu = scene->getMenu();
		}
		dstr text(const dstr& name) { return menu->getDataset()->getObject<vessaui::LabelBase>(name)->getText(); }
		bool visible(const dstr& name) { return menu->getObject(name)->isVisible(); }
	};
} // namespace

TEST_F(GiftsScreenTest, DiamondsAreCompletedTasksLessTheBoughtGifts)
{
	// Seven tasks less 1 for the smartphone leave 6. The unknown gift has no price in the table
	// and costs nothing.
	ASSERT_NO_FATAL_FAILURE(enter(7, {"smartphone", "unknown_gift"}));
	EXPECT_EQ(6, menu->getDiamonds());
	EXPECT_EQ("6", text("value_diamonds"));
	EXPECT_TRUE(visible("button_smartphone_unlocked"));
	EXPECT_FALSE(visible("button_smartphone_locked"));
	EXPECT_FALSE(visible("shadow_smartphone_locked"));
	EXPECT_TRUE(visible("button_lamp_locked"));
}

TEST_F(GiftsScreenTest, FiveDiamondsBuyTheLampButNotTheMirror)
{
	// Five tasks and nothing bought give exactly the lamp's price, which checks that an equal
	// amount is enough.
	ASSERT_NO_FATAL_FAILURE(enter(5, {}));
	click(menu->getObject("button_lamp_locked"));
	frames(3);
	EXPECT_EQ("x 5", text("label_price"));
	EXPECT_TRUE(visible("button_unlock"));
	EXPECT_EQ("lamp", menu->selectedGift);
	click(menu->getObject("button_unlock"));
	frames(3);
	EXPECT_EQ(darray<dstr>{"lamp"}, player.getArray("UnlockedGifts"));
	EXPECT_EQ("0", text("value_diamonds"));
	EXPECT_TRUE(visible("button_lamp_unlocked"));
	EXPECT_FALSE(visible("button_lamp_locked"));
	EXPECT_FALSE(visible("button_unlock"));
	// Buying clears the selection along with the unlock button.
	EXPECT_EQ("", menu->selectedGift);

	// With 0 diamonds left the mirror can still be selected and its unlock button clicked. The
	// answer is a dialog, and the list of bought gifts stays as it was.
	click(menu->getObject("button_mirror_locked"));
	frames(3);
	click(menu->getObject("button_unlock"));
	frames(30);
	vantor::menu::Dialog* dialog = manager()->findDialog("menu/dialog/ok");
	ASSERT_NE(nullptr, dialog);
	EXPECT_TRUE(dialog->isVisible());
	EXPECT_EQ(darray<dstr>{"lamp"}, player.getArray("UnlockedGifts"));
}

TEST_F(GiftsScreenTest, TheChosenGiftIsFramedUntilTheRoomIsClicked)
{
	ASSERT_NO_FATAL_FAILURE(enter(3, {"smartphone"}));
	vessaui::Object* frame = menu->getObject("frame_selected");
	EXPECT_FALSE(frame->isVisible());
	// A gift still to buy and one bought: the frame moves to each, centred on it.
	for (const char* button : {"button_lamp_locked", "button_smartphone_unlocked"})
	{
		SCOPED_TRACE(button);
		vessaui::Object* gift = menu->getObject(button);
		click(gift);
		frames(3);
		EXPECT_TRUE(frame->isVisible());
		// Comparing the centres lets the frame and the gift differ in size.
		EXPECT_EQ(gift->getRect().getCenter(), frame->getRect().getCenter());
	}
	click(menu->getObject("button_clear"));
	frames(3);
	EXPECT_FALSE(frame->isVisible());
}

TEST_F(GiftsScreenTest, AnUnlockedGiftShowsItsDescriptionAndNoUnlockButton)
{
	ASSERT_NO_FATAL_FAILURE(enter(3, {"smartphone"}));
	// The lamp is chosen first so that an unlock button and a selection exist; the click on the
	// bought gift then has to remove both.
	click(menu->getObject("button_lamp_locked"));
	frames(3);
	click(menu->getObject("button_smartphone_unlocked"));
	frames(3);
	EXPECT_FALSE(visible("button_unlock"));
	EXPECT_TRUE(visible("label_description"));
	EXPECT_EQ("texts.Gift_smartphone", menu->getDataset()->getObject<vessaui::LabelBase>("label_description")->getTextKey());
	EXPECT_EQ("", menu->selectedGift);
}

namespace
{
	// An achievement for the first gift, its progress read from the player's profile when asked.
	class FirstGift : public trofel::Delegate
	{
	public:
		float getProgress(const dstr& /*id*/) override
		{
			// Progress is all or nothing: 1 from the first bought gift on, and 0 without a
			// profile.
			return (ludra::profile != nullptr && ludra::profile->getArray("UnlockedGifts").size() > 0 ? 1.0f : 0.0f);
		}
	};

	class GiftsAchievementTest : public GiftsScreenTest
	{
	protected:
		support::TempDir store;
		// The achievement library is given a pointer to this delegate, so it must stay alive until
		// trofel::destroy() has run.
		FirstGift firstGift;

		void SetUp() override
		{
			// The screens come up first, then the library, its achievement list, the stored data
			// and finally a selected profile. Each step is asserted because the next relies on it.
			GiftsScreenTest::SetUp();
			trofel::platformInit();
			trofel::init(store.path(), &firstGift);
			trofel::Manager* achievements = trofel::getManager();
			ASSERT_TRUE(achievements->registerAchievements(darray<dstr>{"first_gift"}));
			ASSERT_TRUE(achievements->load());
			ASSERT_TRUE(achievements->createProfile("Tester"));
			ASSERT_TRUE(achievements->selectProfile("Tester"));
		}
		// The screens go first, so the achievement manager still exists while the menu is being
		// destroyed.
		void TearDown() override
		{
			GiftsScreenTest::TearDown();
			trofel::destroy();
		}
		// Reads the stored progress and does not ask the delegate, so it shows whether a check has
		// taken place.
		float progress() { return trofel::getManager()->getAchievement("first_gift")->progress; }
	};
} // namespace

TEST_F(GiftsAchievementTest, OnlyABoughtGiftBringsTheAchievementsUpToDate)
{
	// A gift bought earlier that no check has seen yet; 6 tasks less 1 spent: 5 diamonds.
	ASSERT_NO_FATAL_FAILURE(enter(6, {"smartphone"}));
	ASSERT_EQ(5, menu->getDiamonds());
	// Not enough diamonds: nothing bought, nothing checked.
	click(menu->getObject("button_mirror_locked"));
	frames(3);
	click(menu->getObject("button_unlock"));
	frames(30);
	vantor::menu::Dialog* dialog = manager()->findDialog("menu/dialog/ok");
	ASSERT_TRUE(dialog != nullptr && dialog->isVisible());
	// The delegate would already answer 1 because of the smartphone. The stored 0 proves that the
	// failed purchase ran no check.
	EXPECT_FLOAT_EQ(0.0f, progress());
	// The dialog is closed before going on, so that the next clicks reach the gift menu.
	click(dialog->getObject("button_dialog_0"));
	frames(30);
	ASSERT_FALSE(dialog->isVisible());
	click(menu->getObject("button_lamp_locked"));
	frames(3);
	click(menu->getObject("button_unlock"));
	frames(3);
	// The new gift is appended after the earlier one, so the order is part of the check.
	EXPECT_EQ((darray<dstr>{"smartphone", "lamp"}), player.getArray("UnlockedGifts"));
	EXPECT_FLOAT_EQ(1.0f, progress());
}

namespace
{
	// The gift room with the player's profile kept by the profile manager in a scratch folder.
	class GiftsSavingTest : public game::FrontEndTest
	{
	protected:
		void SetUp() override
		{
			FrontEndTest::SetUp();
			// The defaults give both lists an empty value before the profile is made and read.
			ludra::Profile::setDefaultArray("LevelsTaskCompleted", darray<dstr>());
			ludra::Profile::setDefaultArray("UnlockedGifts", darray<dstr>());
			manager()->registerScene("Scene::Gifts", []() { return new SomeGifts(); });
			makeProfiles(darray<dstr>{"Ann"});
			start();
		}
	};
} // namespace

TEST_F(GiftsSavingTest, ABoughtGiftIsWrittenToTheProfileAtOnce)
{
	ASSERT_NE(nullptr, ludra::profile);
	// Five completed levels are worth 5 diamonds, exactly the price of the lamp.
	ludra::profile->setArray("LevelsTaskCompleted", darray<dstr>{"level_0", "level_1", "level_2", "level_3", "level_4"});
	auto* scene = enter<Scene::Gifts>("Scene::Gifts", 10);
	ASSERT_NE(nullptr, scene);
	Menu::Gifts* menu = scene->getMenu();
	click(menu->getObject("button_lamp_locked"));
	frames(3);
	click(menu->getObject("button_unlock"));
	frames(3);
	ASSERT_EQ(darray<dstr>{"lamp"}, ludra::profile->getArray("UnlockedGifts"));
	// Nothing else writes the profile before the next start reads it.
	restartProfiles();
	// The profile is fetched again through the global, because the restart has loaded it anew; the
	// values below therefore come from the stored file and not from memory.
	ASSERT_NE(nullptr, ludra::profile);
	EXPECT_EQ("Ann", ludra::profile->getName());
	EXPECT_EQ(darray<dstr>{"lamp"}, ludra::profile->getArray("UnlockedGifts"));
}
