#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Play.h"
#include "kelda/TempState.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"
#include "support/GameDriver.h"
#include "tarvos/game/MapObject.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// The upgrade shop before a level, bought in by clicks where the player sees the upgrades.
namespace
{
	// The second level open, 40 coins: the stove's first upgrade costs 40.
	const std::map<std::string, std::string> secondLevelOpen = {
	    {"Currency", "40"},
	    {"Difficulty", "Normal"},
	    {"ItemsUsed", "soup"},
	    {"LevelsScores", "bertin_restaurant_1\t470"},
	    {"LevelsSolved", "bertin_restaurant_1"},
	    {"LevelsStars", "bertin_restaurant_1\t3"},
	    {"LevelsUnlocked", "bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1"},
	};

	std::string shownText(driver::GameDriver& game, const std::string& name)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(game.findObject("menu/dialog/buy_upgradable", name));
		return (label != nullptr ? std::string(label->getText().c_str()) : std::string("(none)"));
	}
} // namespace

TEST(ShopUpgradeTest, TheStoveBoughtByItsPictureRaisesItsLevelAndSpendsTheCoins)
{
	driver::GameDriver game;
	play::plantProfile(game, "Mira", secondLevelOpen);
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_2"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Shop"));
	ASSERT_TRUE(play::clickStep(game, "menu/game/shop", "bottom_button_upgradables"));
	ASSERT_TRUE(game.waitUntil([] { return kelda::currentTempState()->upgradablesOnlySelectable; }, "the shop's upgrades mode", 120));
	auto* stove = dynamic_cast<kelda::game::Upgradable*>(play::runningMap()->getMapObject("stove_upgradable"));
	ASSERT_NE(nullptr, stove);
	ASSERT_EQ(0, stove->level);

	// The middle of the stove's picture, under its price tag.
	ASSERT_TRUE(play::clickPicture(game, stove));
	ASSERT_TRUE(game.waitForObject("menu/dialog/buy_upgradable", "button_dialog_0", 120));
	EXPECT_EQ("Good stove", shownText(game, "text_dialog_0"));
	EXPECT_EQ("Cooks a quarter faster.", shownText(game, "text_dialog_1"));
	EXPECT_EQ("40", shownText(game, "text_dialog_2"));

	ASSERT_TRUE(play::clickStep(game, "menu/dialog/buy_upgradable", "button_dialog_0"));
	ASSERT_TRUE(game.waitUntil([&] { return stove->level == 1; }, "the stove's second level", 120));
	EXPECT_EQ(0, play::currency());
	game.step(2);
	// The bought stove stands in the kitchen.
	for (tarvos::game::MapObject* object : stove->levels[1]->getObjects())
	{
		EXPECT_TRUE(object->visible) << object->getId().c_str();
	}
	EXPECT_NE(std::string::npos, play::profileValues(game.profileCfg(), "Mira")["UpgradableLevels"].find("1")) << game.profileCfg();
	// The upgrade frames and price tags are pictures of the pack.
	EXPECT_EQ(-1, game.findLogLine("Image doesn't exist"));
}
