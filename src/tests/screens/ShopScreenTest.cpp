#include <gtest/gtest.h>

#include <string>

#include "support/Look.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"

// The shop before a level: the hint over the kitchen and the level's name in the bar, whole and in
// their places, in both languages and window shapes.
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
} // namespace

TEST(ShopScreenTest, TheHintAndTheLevelsNameStandWholeInTheirPlaces)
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
	}
}
