#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Play.h"
#include "kelda/TempState.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"
#include "support/GameDriver.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/scene/Map.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/LabelBase.h"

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

	// Where the shop draws the map object's picture, in view units.
	mrect drawnRect(tarvos::game::MapObject* object)
	{
		auto* scene = dynamic_cast<tarvos::scene::Map*>(vantor::sceneManager->getScene());
		if (object == nullptr || scene == nullptr || scene->getObserverset() == nullptr)
		{
			return mrect();
		}
		for (vantor::Observer* observer : scene->getObserverset()->getObserversOf(object))
		{
			auto* view = dynamic_cast<tarvos::observer::MapObject*>(observer);
			if (view != nullptr && view->imageBox != nullptr)
			{
				return view->imageBox->getBoundingRect();
			}
		}
		return mrect();
	}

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
	const mrect picture = drawnRect(stove);
	ASSERT_GT(picture.w, 0.0f);
	play::clickMapPoint(game, mvec2(picture.x + picture.w * 0.5f, picture.y + picture.h * 0.5f));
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
