#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ludra/Profile.h"
#include "support/Look.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// The way into a level through its shop: the level's start panel, the hint over the kitchen, the
// level's name in the bar and the dialog that offers an upgrade, whole and in their places, in both
// languages and window shapes.
namespace
{
	const char* const shop = "menu/game/shop";

	void checkTexts(driver::GameDriver& game, const std::string& hint)
	{
		mrect window = look::bounds(game.findObject(shop, "root"));
		auto* label = dynamic_cast<vessaui::Label*>(game.findObject(shop, hint));
		ASSERT_NE(nullptr, label);
		ASSERT_TRUE(label->isDerivedVisible());
		std::string why;
		EXPECT_TRUE(look::textFits(label, &why)) << hint << ": " << why;
		mrect text = look::textBounds(label);
		EXPECT_TRUE(look::inside(text, window)) << hint;
		EXPECT_NEAR(window.x + window.w * 0.5f, text.x + text.w * 0.5f, 2.0f) << hint << " in the middle";
		auto* name = dynamic_cast<vessaui::Label*>(game.findObject(shop, "bottom_label_level_name"));
		ASSERT_NE(nullptr, name);
		EXPECT_TRUE(look::textFits(name, &why)) << why;
		mrect nameText = look::textBounds(name);
		EXPECT_TRUE(look::inside(nameText, look::bounds(game.findObject(shop, "bottom_background"))));
		for (const char* neighbour : {"bottom_button_upgradables", "bottom_icon_store", "bottom_label_level_num"})
		{
			EXPECT_FALSE(look::overlap(nameText, look::bounds(game.findObject(shop, neighbour)))) << neighbour;
		}
	}

	// Every text of a panel fits its box and stays on the panel, clear of its buttons.
	void checkPanel(driver::GameDriver& game, const std::string& dataset, const std::string& panel, const std::vector<std::string>& labels,
	                const std::vector<std::string>& buttons)
	{
		mrect background = look::bounds(game.findObject(dataset, panel));
		for (const std::string& name : labels)
		{
			auto* label = dynamic_cast<vessaui::Label*>(game.findObject(dataset, name));
			ASSERT_NE(nullptr, label) << name;
			std::string why;
			EXPECT_TRUE(look::textFits(label, &why)) << name << ": " << why;
			mrect text = look::textBounds(label);
			EXPECT_TRUE(look::inside(text, background)) << name;
			for (const std::string& button : buttons)
			{
				EXPECT_FALSE(look::overlap(text, look::bounds(game.findObject(dataset, button)))) << name << " over " << button;
			}
		}
	}
} // namespace

TEST(ShopScreenTest, TheStartPanelTheHintTheLevelsNameAndTheUpgradeOfferStandWholeInTheirPlaces)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(
		    game, "Mira", {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2", "LevelsSolved:bertin_restaurant_1", "Currency:40"}));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
		ASSERT_TRUE(game.click("menu/levels", "button_bertin_restaurant_2"));
		ASSERT_TRUE(game.waitForStill("menu/play_level", "button_play"));
		checkPanel(game, "menu/play_level", "background",
		           {"label_level_num", "label_task_description", "label_score_star_0", "label_score_star_1", "label_score_star_2",
		            "label_best_score", "value_score"},
		           {"button_play", "button_exit"});
		look::shoot(game, view, "level-start-panel");
		ASSERT_TRUE(game.click("menu/play_level", "button_play"));
		ASSERT_TRUE(game.waitForScene("Scene::Shop", 3000));
		ASSERT_TRUE(game.waitForStill(shop, "bottom_button_play"));
		game.step(30);
		ASSERT_NO_FATAL_FAILURE(checkTexts(game, "label_menu_hint"));
		look::shoot(game, view, "shop-products");
		ASSERT_TRUE(game.click(shop, "bottom_button_upgradables"));
		game.step(30);
		ASSERT_NO_FATAL_FAILURE(checkTexts(game, "label_shop_hint"));
		look::shoot(game, view, "shop-upgrades");
		// The bar is used end to end in both window shapes: the level at its left, play at its right.
		mrect bar = look::bounds(game.findObject(shop, "bottom_background"));
		mrect level = look::bounds(game.findObject(shop, "bottom_label_level_num"));
		mrect play = look::bounds(game.findObject(shop, "bottom_button_play"));
		EXPECT_LE(level.x, bar.x + bar.w * 0.05f) << "the level at the bar's left end";
		EXPECT_GE(play.x + play.w, bar.x + bar.w * 0.95f) << "play at the bar's right end";
		// The stove's next level offered: its name, what it does beside its picture, the price.
		ASSERT_TRUE(game.clickMapObject("stove_upgradable"));
		const char* const buy = "menu/dialog/buy_upgradable";
		ASSERT_TRUE(game.waitForStill(buy, "button_dialog_0"));
		checkPanel(game, buy, "background", {"text_dialog_0", "text_dialog_1", "text_dialog_2"}, {"button_dialog_0", "button_dialog_1"});
		mrect picture = look::bounds(game.findObject(buy, "image_dialog_0"));
		EXPECT_FALSE(look::overlap(picture, look::textBounds(dynamic_cast<vessaui::Label*>(game.findObject(buy, "text_dialog_1")))));
		EXPECT_FALSE(look::overlap(picture, look::textBounds(dynamic_cast<vessaui::Label*>(game.findObject(buy, "text_dialog_0")))));
		// The price stands by its coin, on the coin's line.
		auto* price = dynamic_cast<vessaui::Label*>(game.findObject(buy, "text_dialog_2"));
		ASSERT_NE(nullptr, price);
		EXPECT_NE(std::string::npos, std::string(price->getText().c_str()).find_first_of("0123456789")) << price->getText().c_str();
		mrect coin = look::bounds(game.findObject(buy, "icon_price"));
		mrect amount = look::textBounds(price);
		EXPECT_GE(amount.x, coin.x + coin.w);
		EXPECT_LE(amount.x, coin.x + coin.w * 1.5f) << "beside the coin";
		EXPECT_NEAR(coin.y + coin.h * 0.5f, amount.y + amount.h * 0.5f, coin.h * 0.25f);
		look::shoot(game, view, "shop-buy-upgrade");
	}
}

namespace
{
	// The file of a map's picture in the run folder: "bertin_restaurant.stations/stove" is drawn from
	// data/graphics/maps/bertin_restaurant/stations/stove.png.
	std::string pictureFile(driver::GameDriver& game, const std::string& image)
	{
		const size_t dot = image.find('.');
		return game.runFolder() + "/data/graphics/maps/" + image.substr(0, dot) + "/" + image.substr(dot + 1) + ".png";
	}

	// The colour most of the picture's opaque pixels have, as 0xRRGGBB; -1 for an unreadable picture.
	long dominantColour(const look::Pixels& picture)
	{
		std::map<long, int> counts;
		for (int y = 0; y < picture.height; ++y)
		{
			for (int x = 0; x < picture.width; ++x)
			{
				const unsigned char* p = picture.at(x, y);
				if (p[3] == 255)
				{
					++counts[((long)p[0] << 16) | ((long)p[1] << 8) | p[2]];
				}
			}
		}
		auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
		return (most != counts.end() ? most->first : -1);
	}

	// The share of the picture's opaque pixels that have the colour.
	float shareOf(const look::Pixels& picture, long colour)
	{
		int opaque = 0;
		int same = 0;
		for (int y = 0; y < picture.height; ++y)
		{
			for (int x = 0; x < picture.width; ++x)
			{
				const unsigned char* p = picture.at(x, y);
				opaque += (p[3] == 255 ? 1 : 0);
				same += (p[3] == 255 && (((long)p[0] << 16) | ((long)p[1] << 8) | p[2]) == colour ? 1 : 0);
			}
		}
		return (opaque > 0 ? (float)same / (float)opaque : 0.0f);
	}

	// The map opens on the newest level's page: a level on another page is turned to with the arrows,
	// each turn waited for to end, as a player would.
	bool turnToThePageOf(driver::GameDriver& game, const std::string& level)
	{
		const char* const levels = "menu/levels";
		vessaui::Object* area = game.findObject(levels, "scroll_area");
		const mrect window = look::bounds(game.findObject(levels, "root"));
		for (int turns = 0; turns < 3; ++turns)
		{
			vessaui::Object* button = game.findObject(levels, "button_" + level);
			if (area == nullptr || button == nullptr)
			{
				return false;
			}
			const mrect box = look::bounds(button);
			if (look::inside(box, window))
			{
				return true;
			}
			if (!game.click(levels, box.x < window.x ? "button_arrow_left" : "button_arrow_right"))
			{
				return false;
			}
			if (!look::waitUntilStill(game, area))
			{
				return false;
			}
		}
		return false;
	}
} // namespace

// Each upgrade's offer pictures the object it improves at the level offered: the stove's upgrade a stove
// in its next grade (its body the station's), every other upgrade the object itself.
TEST(ShopScreenTest, EachUpgradesOfferPicturesTheObjectItImproves)
{
	struct Upgrade
	{
		const char* level;
		const char* upgradable;
		const char* offered;
		// The picture of the object improved where it is not the upgrade's own.
		const char* improved;
	};
	const Upgrade upgrades[] = {
	    {"bertin_restaurant_2", "stove_upgradable", "bertin_restaurant.upgradables/stove_level_1", "bertin_restaurant.stations/stove"},
	    {"bertin_restaurant_2", "tray_upgradable", "bertin_restaurant.upgradables/tray_level_1", nullptr},
	    {"bertin_restaurant_2", "flowers_upgradable", "bertin_restaurant.upgradables/flowers_level_1", nullptr},
	    {"bertin_restaurant_2", "tip_jar_upgradable", "bertin_restaurant.upgradables/tip_jar_level_1", nullptr},
	    {"marisel_restaurant_1", "grill_hood_upgradable", "marisel_restaurant.upgradables/grill_hood_level_1", nullptr},
	    {"marisel_restaurant_1", "aquarium_upgradable", "marisel_restaurant.upgradables/aquarium_level_1", nullptr},
	};
	const char* const buy = "menu/dialog/buy_upgradable";
	const look::Look& view = look::firstLook();
	driver::GameDriver game(look::options(view));
	ASSERT_TRUE(look::startAtTitle(
	    game, "Mira",
	    {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2\tmarisel_restaurant_1", "LevelsSolved:bertin_restaurant_1"}));
	ASSERT_TRUE(game.click("menu/title", "button_play_now"));
	std::string shopOf;
	for (const Upgrade& upgrade : upgrades)
	{
		SCOPED_TRACE(upgrade.upgradable);
		if (shopOf != upgrade.level)
		{
			if (!shopOf.empty())
			{
				ASSERT_TRUE(game.click(shop, "bottom_button_back"));
			}
			ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
			ASSERT_TRUE(turnToThePageOf(game, upgrade.level));
			ASSERT_TRUE(game.waitForStill("menu/levels", std::string("button_") + upgrade.level));
			ASSERT_TRUE(game.click("menu/levels", std::string("button_") + upgrade.level));
			ASSERT_TRUE(game.waitForStill("menu/play_level", "button_play"));
			ASSERT_TRUE(game.click("menu/play_level", "button_play"));
			ASSERT_TRUE(game.waitForScene("Scene::Shop", 3000));
			game.step(30);
			vessaui::Object* offer = game.findObject("menu/dialog/use_new_product", "button_dialog_0");
			if (offer != nullptr && offer->isDerivedVisible())
			{
				ASSERT_TRUE(game.click("menu/dialog/use_new_product", "button_dialog_0"));
			}
			ASSERT_TRUE(game.waitForStill(shop, "bottom_button_upgradables"));
			ASSERT_TRUE(game.click(shop, "bottom_button_upgradables"));
			game.step(30);
			shopOf = upgrade.level;
		}
		ASSERT_TRUE(game.clickMapObject(upgrade.upgradable));
		ASSERT_TRUE(game.waitForStill(buy, "button_dialog_1"));
		auto* picture = dynamic_cast<vessaui::ImageBox*>(game.findObject(buy, "image_dialog_0"));
		ASSERT_NE(nullptr, picture);
		EXPECT_EQ(upgrade.offered, std::string(picture->getImageName().c_str()));
		if (upgrade.improved != nullptr)
		{
			const look::Pixels offered = look::readPng(pictureFile(game, upgrade.offered));
			const look::Pixels improved = look::readPng(pictureFile(game, upgrade.improved));
			ASSERT_GT(offered.width, 0) << pictureFile(game, upgrade.offered);
			ASSERT_GT(improved.width, 0) << pictureFile(game, upgrade.improved);
			EXPECT_GT(shareOf(offered, dominantColour(improved)), 0.1f) << "the offer does not picture " << upgrade.improved;
		}
		ASSERT_TRUE(game.click(buy, "button_dialog_1"));
		game.step(20);
	}
}

// The product the last level unlocked is offered with a title, its name and the question; its "Yes"
// puts the product on the menu, its "No" keeps the menu as it was.
TEST(ShopScreenTest, TheNewProductOfferAsksItsQuestionAndItsYesTakesTheProduct)
{
	const char* const offer = "menu/dialog/use_new_product";
	struct Answer
	{
		const char* textKey;
		int groupAfter;
	};
	const Answer answers[] = {{"texts.ButtonYes", 1}, {"texts.ButtonNo", 0}};
	for (const look::Look& view : look::looks())
	{
		for (const Answer& answer : answers)
		{
			SCOPED_TRACE(view.name() + " " + answer.textKey);
			driver::GameDriver game(look::options(view));
			ASSERT_TRUE(look::startAtTitle(game, "Mira",
			                               {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2", "LevelsSolved:bertin_restaurant_1",
			                                "Currency:40", "UpgradedItemSetUpgradeBoosts:soups_pumpkin"}));
			ASSERT_TRUE(game.click("menu/title", "button_play_now"));
			ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
			ASSERT_TRUE(game.click("menu/levels", "button_bertin_restaurant_2"));
			ASSERT_TRUE(game.click("menu/play_level", "button_play"));
			ASSERT_TRUE(game.waitForScene("Scene::Shop", 3000));
			ASSERT_TRUE(game.waitForStill(offer, "button_dialog_0"));
			checkPanel(game, offer, "background", {"label_title", "text_dialog_0", "label_question"},
			           {"button_dialog_0", "button_dialog_1"});
			for (const char* name : {"label_title", "text_dialog_0", "label_question"})
			{
				auto* label = dynamic_cast<vessaui::Label*>(game.findObject(offer, name));
				EXPECT_FALSE(label->getText().empty()) << name;
				EXPECT_NE(0u, std::string(label->getText().c_str()).rfind("texts.", 0)) << name << " shows its key";
			}
			// The product's boosters stand in a row in the middle of the dialog, under its picture.
			float rowLeft = 1e9f;
			float rowRight = -1e9f;
			for (int i = 0; i < 4; ++i)
			{
				vessaui::Object* booster = game.findObject(offer, "container_booster_" + std::to_string(i));
				if (booster != nullptr && booster->isDerivedVisible())
				{
					rowLeft = std::min(rowLeft, look::bounds(booster).x);
					rowRight = std::max(rowRight, look::bounds(booster).x + look::bounds(booster).w);
				}
			}
			ASSERT_LT(rowLeft, rowRight) << "no booster shown";
			mrect picture = look::bounds(game.findObject(offer, "image_item_set"));
			EXPECT_NEAR(picture.x + picture.w * 0.5f, (rowLeft + rowRight) * 0.5f, 2.0f);
			if (answer.groupAfter == 1)
			{
				look::shoot(game, view, "shop-new-product");
			}
			// The button that says the answer, wherever it stands.
			std::string button;
			for (const char* name : {"button_dialog_0", "button_dialog_1"})
			{
				auto* candidate = dynamic_cast<vessaui::LabelBase*>(game.findObject(offer, name));
				ASSERT_NE(nullptr, candidate) << name;
				button = (candidate->getTextKey() == answer.textKey ? name : button);
			}
			ASSERT_FALSE(button.empty());
			ASSERT_TRUE(game.click(offer, button));
			ASSERT_TRUE(game.waitUntil([&] { return !game.findObject(offer, button)->isDerivedVisible(); }, "the offer answered", 300));
			EXPECT_EQ(answer.groupAfter, ludra::Profile::getIntMap("ItemSetGroups").tryGet("soups", 0));
		}
	}
}
