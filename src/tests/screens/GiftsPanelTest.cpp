/*
 * Drives the real game through the gifts room once per look (a language and window shape). A pass
 * starts from a prepared profile, clicks from the title to the room, then picks one gift that
 * costs too much and one that can be paid for. The helpers find objects by name in the room's
 * menu, and the layout check runs again after each pick because the texts change with the gift.
 * The final checks rely on the affordable gift being picked last.
 */
#include <gtest/gtest.h>

#include <string>

#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "support/Look.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"

// The gifts room's panel as a player uses it: what a gift is before buying it, its price in the one
// currency the room speaks of, and the purchase.
namespace
{
	const char* const gifts = "menu/gifts";

	// A missing object or one of another type records a failure with its name and yields null. The
	// check is an EXPECT because gtest's ASSERT macros return nothing and so can't stand in a
	// function that returns a value.
	vessaui::Label* label(driver::GameDriver& game, const std::string& name)
	{
		auto* found = dynamic_cast<vessaui::Label*>(game.findObject(gifts, name));
		EXPECT_NE(nullptr, found) << name;
		return found;
	}

	// An object that is missing, hidden through its own or a parent's state, or faded to zero
	// alpha counts as not shown, and no failure is recorded.
	bool shows(driver::GameDriver& game, const std::string& name)
	{
		vessaui::Object* object = game.findObject(gifts, name);
		return object != nullptr && object->isDerivedVisible() && object->getAlpha() > 0;
	}

	// The panel's texts lie inside it and inside their boxes; the price keeps clear of the buy button.
	void checkPanel(driver::GameDriver& game)
	{
		mrect panel = look::bounds(game.findObject(gifts, "panel_background"));
		for (const char* name : {"label_gift_name", "label_description", "value_diamonds", "label_price"})
		{
			// Labels not on show are skipped, so the same check serves before a gift is picked and
			// after.
			if (!shows(game, name))
			{
				continue;
			}
			std::string why;
			EXPECT_TRUE(look::textFits(label(game, name), &why)) << name << ": " << why;
			EXPECT_TRUE(look::inside(look::textBounds(label(game, name)), panel)) << name;
		}
		if (shows(game, "button_unlock"))
		{
			mrect price = look::textBounds(label(game, "label_price"));
			mrect button = look::bounds(game.findObject(gifts, "button_unlock"));
			// Measured from the right end of the price's text to the button's left edge: a text
			// ending at x 100 needs a button starting at 108 or further right.
			EXPECT_GE(button.x - (price.x + price.w), 8.0f) << "the price touches the button";
			EXPECT_FALSE(look::overlap(look::bounds(game.findObject(gifts, "icon_price")), price));
		}
	}

	std::string imageOf(driver::GameDriver& game, const std::string& name)
	{
		auto* box = dynamic_cast<vessaui::ImageBox*>(game.findObject(gifts, name));
		return (box != nullptr ? std::string(box->getImageName().c_str()) : "<none>");
	}
} // namespace

TEST(GiftsPanelTest, APickedGiftShowsItsNameTextAndPriceInDiamondsBeforeItIsBought)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		// Three tasks done: three diamonds.
		ASSERT_TRUE(look::startAtTitle(game, "Mira",
		                               {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1",
		                                "LevelsSolved:bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1",
		                                "LevelsTaskCompleted:bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1"}));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
		ASSERT_TRUE(game.click("menu/levels", "button_gifts"));
		ASSERT_TRUE(game.waitForScene("Scene::Gifts", 3000));
		ASSERT_TRUE(game.waitForStill(gifts, "button_back"));
		game.step(30);
		// One currency: the counter, the price and the room's words are all diamonds.
		EXPECT_EQ("gui.gui/icon_diamond", imageOf(game, "icon_diamonds"));
		EXPECT_EQ("3", std::string(label(game, "value_diamonds")->getText().c_str()));
		// The search is case-sensitive and matches part of a word, so "diamonds" passes for
		// "diamond". Every look that isn't English is expected to use the German word.
		const std::string word = (view.language == "en" ? "diamond" : "Diamant");
		EXPECT_NE(std::string::npos, std::string(label(game, "label_description")->getText().c_str()).find(word));
		checkPanel(game);
		look::shoot(game, view, "gifts-room");

		struct Pick
		{
			const char* gift;
			const char* price;
			bool affordable;
		};
		// The order matters: with 3 diamonds the closet at 35 is refused and leaves all 3, then
		// the lights at 2 leave the 1 checked at the end.
		for (const Pick& pick : {Pick{"closet", "x 35", false}, Pick{"lights", "x 2", true}})
		{
			SCOPED_TRACE(pick.gift);
			ASSERT_TRUE(game.click(gifts, std::string("button_") + pick.gift + "_locked"));
			game.step(5);
			// Comparing text keys, such as texts.GiftName_closet, keeps this check the same in
			// every language.
			EXPECT_EQ("texts.GiftName_" + std::string(pick.gift), std::string(label(game, "label_gift_name")->getTextKey().c_str()));
			EXPECT_EQ("texts.Gift_" + std::string(pick.gift), std::string(label(game, "label_description")->getTextKey().c_str()));
			EXPECT_TRUE(shows(game, "label_gift_name"));
			EXPECT_TRUE(shows(game, "label_description"));
			EXPECT_EQ(pick.price, std::string(label(game, "label_price")->getText().c_str()));
			EXPECT_TRUE(shows(game, "button_unlock"));
			EXPECT_EQ("gui.gui/icon_diamond", imageOf(game, "icon_price"));
			checkPanel(game);
			look::shoot(game, view, std::string("gifts-picked-") + pick.gift);
			ASSERT_TRUE(game.click(gifts, "button_unlock"));
			if (!pick.affordable)
			{
				// The refusal dialog must name the currency too, and is closed before the next
				// gift is clicked.
				ASSERT_TRUE(game.waitForObject("menu/dialog/ok", "button_dialog_0", 120));
				ASSERT_TRUE(game.waitForStill("menu/dialog/ok", "button_dialog_0"));
				auto* text = dynamic_cast<vessaui::Label*>(game.findObject("menu/dialog/ok", "text_dialog_0"));
				ASSERT_NE(nullptr, text);
				EXPECT_NE(std::string::npos, std::string(text->getText().c_str()).find(word));
				ASSERT_TRUE(game.click("menu/dialog/ok", "button_dialog_0"));
				game.step(30);
			}
		}
		// Bought: the lights stand unlocked, the counter is down by their price, their name and text stay.
		game.step(5);
		EXPECT_TRUE(shows(game, "button_lights_unlocked"));
		EXPECT_EQ("1", std::string(label(game, "value_diamonds")->getText().c_str()));
		EXPECT_EQ("texts.GiftName_lights", std::string(label(game, "label_gift_name")->getTextKey().c_str()));
		EXPECT_FALSE(shows(game, "button_unlock"));
		// An exact match also shows that the refused closet was not recorded as unlocked.
		EXPECT_EQ("lights", std::string(ludra::profile->get("UnlockedGifts").c_str()));
		look::shoot(game, view, "gifts-bought");
	}
}
