/*
 * Drives the real game to check which speech bubbles are drawn during a level and where they
 * stand. Both tests read the screen through the same helpers: one gathers the bubbles with any
 * opacity, and another builds on it to recognise a fully shown bubble by its text key. The first
 * test follows the opening frame by frame and then measures the welcome against the cook. The
 * second ends the day while a bubble is up and expects none behind the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/ViewCoordinates.h"
#include "kelda/game/Map.h"
#include "kelda/menu/game/Message.h"
#include "support/Level.h"
#include "support/Look.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessaui/Object.h"

// The level's speech bubbles: the first ones beside the opening banner, not under it, the cook's
// pointing at him from above his hat, and none left over once the day is over.
namespace
{
	const char* const messages = "menu/game/message";

	// Looked up afresh on each call, so no pointer outlives a scene change. Null without a scene,
	// or when its menu under that name is not a Message.
	kelda::menu::game::Message* messageMenu()
	{
		vantor::scene::Base* scene = vantor::sceneManager->getScene();
		return (scene != nullptr ? dynamic_cast<kelda::menu::game::Message*>(scene->getMenu(messages)) : nullptr);
	}

	// The bubbles a player can see: their index and rectangle.
	std::vector<std::pair<int, mrect>> shownBubbles(driver::GameDriver& game)
	{
		std::vector<std::pair<int, mrect>> result;
		for (int i = 0; i < kelda::menu::game::Message::windowCount; ++i)
		{
			vessaui::Object* container = game.findObject(messages, "container_message_" + std::to_string(i));
			// A bubble still fading counts, as any alpha above 0 is enough; a merely visible
			// container at alpha 0 does not.
			if (container != nullptr && container->isDerivedVisible() && container->getAlpha() > 0)
			{
				result.emplace_back(i, look::bounds(container));
			}
		}
		return result;
	}

	// Stricter than shownBubbles: the bubble must carry this text key and have reached alpha 255,
	// so a wait on it ends only once the fade-in is done.
	bool bubbleShown(driver::GameDriver& game, const std::string& key)
	{
		kelda::menu::game::Message* menu = messageMenu();
		for (const auto& [index, rect] : shownBubbles(game))
		{
			// The null and range checks come before the window is read, as the containers are
			// counted by windowCount and not by the menu's own list.
			if (menu != nullptr && index < menu->getWindows().size() && menu->getWindows()[index].textKey == key.c_str() &&
			    game.findObject(messages, "container_message_" + std::to_string(index))->getAlpha() == 255)
			{
				return true;
			}
		}
		return false;
	}
} // namespace

TEST(LevelBubblesTest, TheOpeningBannerAndTheWelcomeKeepApartAndTheWelcomePointsAtTheCookFromAboveHisHead)
{
	const std::string welcome = "texts.Tutorial_bertin_restaurant_1_welcome";
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(game.start());
		ASSERT_TRUE(look::firstStart(game));
		vessaui::Object* banner = game.findObject("scene/game", "image_restaurant_opened");
		ASSERT_NE(nullptr, banner);
		ASSERT_TRUE(game.waitUntil([&] { return banner->isDerivedVisible() && banner->getAlpha() == 255 && bubbleShown(game, welcome); },
		                           "the banner and the welcome at once", 1800));
		look::shoot(game, view, "level-opening-bubbles");
		// Every frame of the banner's stay, no bubble under it.
		int frames = 0;
		// The count rises only while the banner is up: gone after 90 steps, it stays 90, but a
		// banner that never goes leaves 601 and fails the check below.
		while (banner->isDerivedVisible() && banner->getAlpha() > 0 && frames++ < 600)
		{
			for (const auto& [index, rect] : shownBubbles(game))
			{
				ASSERT_FALSE(look::overlap(rect, look::bounds(banner))) << "bubble " << index << " under the opening banner";
			}
			game.step(1);
		}
		EXPECT_LT(frames, 600) << "the banner goes";

		// The welcome's pointer ends above the cook's head.
		ASSERT_TRUE(game.waitUntil([&] { return bubbleShown(game, welcome); }, "the welcome", 60));
		kelda::game::Map* map = look::level::runningMap();
		ASSERT_TRUE(map != nullptr && map->player != nullptr);
		const ludra::Position2 topLeft = map->player->getMapPositionTopLeft();
		const ludra::Position2 size = map->player->getMapSize();
		// The cook's rectangle is converted from his map layer into view units, so that it
		// compares with look::bounds.
		const mrect cook =
		    System::convertScreenRectToView(map->player->mapLayer, mrect((float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y));
		for (const auto& [index, rect] : shownBubbles(game))
		{
			if (messageMenu()->getWindows()[index].textKey != welcome.c_str())
			{
				continue;
			}
			EXPECT_FALSE(look::overlap(rect, cook)) << "the welcome over the cook";
			vessaui::Object* pointer = game.findObject(messages, "image_pointer_bottom_" + std::to_string(index));
			ASSERT_TRUE(pointer != nullptr && pointer->isDerivedVisible());
			const mrect tooth = look::bounds(pointer);
			// Y grows downwards, so the tip is the pointer's lower edge. With the cook's top at
			// 300, it may lie from 260 to 301.
			EXPECT_LE(tooth.y + tooth.h, cook.y + 1.0f) << "the pointer reaches into the cook";
			EXPECT_GE(tooth.y + tooth.h, cook.y - 40.0f) << "the pointer points at the cook";
		}
	}
}

TEST(LevelBubblesTest, NoBubbleStaysOnceTheDayIsOver)
{
	const look::Look& view = look::firstLook();
	driver::GameDriver game(look::cheatOptions(view));
	ASSERT_TRUE(look::startAtTitle(game, look::cheatProfile));
	ASSERT_TRUE(game.click("menu/title", "button_play_now"));
	ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
	// The lesson's step waits for its click with its bubble up when the day ends at once.
	ASSERT_TRUE(game.waitUntil([&] { return bubbleShown(game, "texts.LevelStart_bertin_restaurant_1"); }, "the lesson's bubble", 1800));
	// The bubble was fully up just before, so an empty screen afterwards means it was removed, not
	// that it never came.
	ASSERT_TRUE(look::level::winWithCheats(game, 3, false));
	ASSERT_TRUE(game.waitForStill("menu/game/finish", "button_ok", 900));
	EXPECT_TRUE(shownBubbles(game).empty()) << shownBubbles(game).size() << " bubbles behind the results";
	kelda::GameState* state = kelda::currentGameState();
	EXPECT_FALSE(state->hasMessageData());
	look::shoot(game, view, "results-without-bubbles");
}
