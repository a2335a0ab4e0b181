#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "support/Look.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "vessa/Window.h"
#include "vessaui/Object.h"

// Quick clicks: the pointer moved and pressed at once, so the back-end reports the press at a new
// place with no motion before it. Each press acts on what is under it: the level map's button, the
// start panel's button, the shop's upgrades and the buy dialog's buttons.
namespace
{
	const char* const shop = "menu/game/shop";
	const char* const buy = "menu/dialog/buy_upgradable";

	struct Kitchen
	{
		const char* level;
		std::vector<std::string> profile;
		std::vector<std::string> upgradables;
	};

	tarvos::game::MapObject* mapObject(const std::string& id)
	{
		kelda::GameState* state = kelda::currentGameState();
		return (state != nullptr && state->map != nullptr ? state->map->getMapObject(id.c_str()) : nullptr);
	}

	bool shown(driver::GameDriver& game, const std::string& dataset, const std::string& object)
	{
		vessaui::Object* found = game.findObject(dataset, object);
		return (found != nullptr && found->isDerivedVisible());
	}

	// The last motion the game sees is elsewhere, in the frame of the press: the pointer rested in a
	// corner, then moved and pressed at once.
	void quickPress(driver::GameDriver& game, const mvec2& point)
	{
		game.queueMouse(vessa::Window::MouseInputEvent::Type::Move, game.viewToWindow(mvec2(1.0f, 1.0f)));
		game.pressAt(point);
	}

	// The object's centre once it stands still and takes input.
	void pressObject(driver::GameDriver& game, const std::string& dataset, const std::string& object)
	{
		ASSERT_TRUE(game.waitForStill(dataset, object));
		quickPress(game, game.objectCentre(dataset, object));
	}
} // namespace

TEST(QuickClicksTest, APressWithoutAMotionBeforeItActsOnWhatIsUnderItInTheLevelMapAndTheShop)
{
	const Kitchen kitchens[] = {
	    {"bertin_restaurant_2",
	     {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2", "LevelsSolved:bertin_restaurant_1", "Currency:40"},
	     {"stove_upgradable", "tip_jar_upgradable"}},
	    {"marisel_restaurant_1",
	     {"LevelsUnlocked:bertin_restaurant_1\tmarisel_restaurant_1", "LevelsSolved:bertin_restaurant_1", "Currency:40"},
	     {"grill_hood_upgradable"}},
	};
	for (const Kitchen& kitchen : kitchens)
	{
		SCOPED_TRACE(kitchen.level);
		driver::GameDriver game(look::options(look::firstLook()));
		ASSERT_TRUE(look::startAtTitle(game, "Mira", kitchen.profile));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
		ASSERT_NO_FATAL_FAILURE(pressObject(game, "menu/levels", std::string("button_") + kitchen.level));
		ASSERT_TRUE(game.waitUntil([&] { return shown(game, "menu/play_level", "button_play"); }, "the start panel", 120));
		ASSERT_NO_FATAL_FAILURE(pressObject(game, "menu/play_level", "button_play"));
		ASSERT_TRUE(game.waitForScene("Scene::Shop", 3000));
		ASSERT_NO_FATAL_FAILURE(pressObject(game, shop, "bottom_button_upgradables"));
		ASSERT_TRUE(game.waitUntil([&] { return shown(game, shop, "label_shop_hint"); }, "the upgrades", 120));
		for (const std::string& id : kitchen.upgradables)
		{
			SCOPED_TRACE(id);
			tarvos::game::MapObject* upgradable = mapObject(id);
			ASSERT_NE(nullptr, upgradable);
			quickPress(game, driver::GameDriver::mapObjectCentre(upgradable));
			ASSERT_TRUE(game.waitUntil([&] { return shown(game, buy, "button_dialog_1"); }, "the buy dialog", 120));
			kelda::TempState* temp = kelda::currentTempState();
			ASSERT_NE(nullptr, temp);
			ASSERT_NE(nullptr, temp->selected);
			EXPECT_EQ(id, std::string(temp->selected->getId().c_str()));
			// "No": the dialog closes and the shop takes the next press.
			ASSERT_NO_FATAL_FAILURE(pressObject(game, buy, "button_dialog_1"));
			ASSERT_TRUE(game.waitUntil([&] { return !shown(game, buy, "button_dialog_1"); }, "the buy dialog closed", 120));
		}
		EXPECT_EQ(0, game.quitThroughOverlay(1200));
	}
}
