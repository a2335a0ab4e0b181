#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "support/GameDriver.h"
#include "vessa/Image.h"
#include "vessa/Key.h"
#include "vessaui/EditBox.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

// The whole game on the staged pack, headless, played the way a player plays it: clicks at the places
// where the map's objects and the menus' buttons are drawn, the driver's fixed frames as the only clock.
namespace
{
	using driver::Step;
	using play::clickStill;
	using play::profileValues;
	using play::serveGuest;

	const char* const firstLevel = "bertin_restaurant_1";

	bool uniform(const vessa::Image& image)
	{
		const int bpp = image.getBpp();
		const size_t size = image.getByteSize();
		for (size_t i = (size_t)bpp; i < size; i += (size_t)bpp)
		{
			for (int k = 0; k < 3; ++k)
			{
				if (image.data[i + k] != image.data[k])
				{
					return false;
				}
			}
		}
		return true;
	}

	vessaui::EditBox* nameBox(driver::GameDriver& game)
	{
		return dynamic_cast<vessaui::EditBox*>(game.findObject("menu/profile_new_first", "editbox_entry"));
	}

	// From the first start without a profile to the first level's counted results.
	void playFirstLevel(driver::GameDriver& game)
	{
		ASSERT_TRUE(game.start());
		ASSERT_TRUE(driver::play(game, {driver::scene("Scene::ProfileNewFirst", 3000),
		                                // The player clicks into the name box, clears the offered name and types one.
		                                driver::click("menu/profile_new_first", "editbox_entry"),
		                                {"clear the offered name",
		                                 [](driver::GameDriver& game)
		                                 {
			                                 vessaui::EditBox* entry = nameBox(game);
			                                 for (int i = 0; entry != nullptr && i < 20 && !entry->getText().empty(); ++i)
			                                 {
				                                 game.pressKey(vessa::Key::Backspace);
			                                 }
			                                 return entry != nullptr;
		                                 }},
		                                driver::type("Mira"),
		                                driver::check("the name box holds \"Mira\"",
		                                              [](driver::GameDriver& game) { return nameBox(game)->getText() == "Mira"; }),
		                                driver::click("menu/profile_new_first", "button_ok"),
		                                driver::scene("Scene::Game", 3000),
		                                driver::check("the first level runs",
		                                              [](driver::GameDriver&)
		                                              {
			                                              kelda::GameState* state = kelda::currentGameState();
			                                              return state != nullptr && state->levelName == firstLevel;
		                                              }),
		                                serveGuest(),
		                                serveGuest(),
		                                serveGuest(),
		                                play::countedResults(60 * 90)}));
	}
} // namespace

TEST(Playthrough, firstLevel)
{
	const auto began = std::chrono::steady_clock::now();
	driver::GameDriver game;
	ASSERT_NO_FATAL_FAILURE(playFirstLevel(game));
	kelda::GameState* state = kelda::currentGameState();
	EXPECT_FALSE(state->levelFailed);
	EXPECT_GE(state->score, 300) << "three guests and the task";

	// At least one star lit on the results panel.
	int lit = 0;
	for (int i = 0; i < 3; ++i)
	{
		auto* star = dynamic_cast<vessaui::ImageBox*>(game.findObject("menu/game/finish", "image_star_" + std::to_string(i)));
		ASSERT_NE(nullptr, star);
		lit += (star->getImageName() == "gui.gui/star_score_on" ? 1 : 0);
	}
	EXPECT_GE(lit, 1);

	// The level-end writes reached the profile file and the achievements file.
	std::map<std::string, std::string> profile = profileValues(game.profileCfg(), "Mira");
	EXPECT_NE(std::string::npos, profile["LevelsSolved"].find(firstLevel)) << game.profileCfg();
	EXPECT_NE(std::string::npos, profile["LevelsTaskCompleted"].find(firstLevel)) << game.profileCfg();
	const std::string stars = profile["LevelsStars"];
	const size_t at = stars.find(std::string(firstLevel) + "\t");
	ASSERT_NE(std::string::npos, at) << stars;
	EXPECT_GE(std::atoi(stars.c_str() + at + std::string(firstLevel).size() + 1), 1) << stars;
	EXPECT_GT(std::atoi(profile["Currency"].c_str()), 0) << game.profileCfg();
	EXPECT_GT(std::atoi(profile["StatHappyCustomers"].c_str()), 0) << game.profileCfg();
	EXPECT_FALSE(game.userFile("trofel.bin").empty());

	std::unique_ptr<vessa::Image> shot = game.screenshot();
	ASSERT_NE(nullptr, shot);
	EXPECT_FALSE(uniform(*shot));
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
	std::printf("first level played in %d frames, %.1f s\n", game.frameCount(), seconds);
}

namespace
{
	bool wobbling(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		vessaui::Object* object = game.findObject(dataset, name);
		return (object != nullptr && object->getDynamicAnimators().size() > 0);
	}

	using play::clickStep;
	using play::currency;

	// Leaves the level map for a screen by its button and comes back by that screen's back button.
	void visitAndReturn(driver::GameDriver& game, const std::string& button, const std::string& scene, const std::string& menu)
	{
		SCOPED_TRACE(scene);
		ASSERT_TRUE(driver::play(game, {clickStill("menu/levels", button), driver::scene(scene), clickStill(menu, "button_back"),
		                                driver::scene("Scene::Levels")}));
	}

	// The shop in its upgrades mode, where only upgrades take clicks.
	Step upgradesMode()
	{
		return driver::check("the shop's upgrades mode",
		                     [](driver::GameDriver& game) {
			                     return game.waitUntil([] { return kelda::currentTempState()->upgradablesOnlySelectable; },
			                                           "the shop's upgrades mode", 120);
		                     });
	}

	// The currency has gone below what it was before the purchase.
	Step pricePaid(const int& before)
	{
		return driver::check("the price paid", [&before](driver::GameDriver& game)
		                     { return game.waitUntil([&] { return currency() < before; }, "the price paid", 120); });
	}

	Step levelRuns(const std::string& level)
	{
		return {"level " + level + " runs", [=](driver::GameDriver&)
		        {
			        EXPECT_EQ(level, std::string(kelda::currentGameState()->levelName.c_str()));
			        return level == kelda::currentGameState()->levelName.c_str();
		        }};
	}
} // namespace

TEST(Playthrough, road)
{
	const auto began = std::chrono::steady_clock::now();
	driver::GameDriver game;
	ASSERT_NO_FATAL_FAILURE(playFirstLevel(game));
	// A name missing on the way throws instead of being passed over.
	ASSERT_TRUE(vessaui::getDebugExceptions().nameExistence);

	// OK leads to the level map, where the second level has just been unlocked. With two levels unlocked
	// the way goes through the upgrade shop: one stove level bought.
	int before = 0;
	int logged = 0;
	ASSERT_TRUE(driver::play(game, {clickStill("menu/game/finish", "button_ok"),
	                                driver::scene("Scene::Levels"),
	                                {"look at the second level's button",
	                                 [](driver::GameDriver& game)
	                                 {
		                                 EXPECT_TRUE(wobbling(game, "menu/levels", "button_bertin_restaurant_2"));
		                                 return true;
	                                 }},
	                                clickStill("menu/levels", "button_bertin_restaurant_2"),
	                                clickStill("menu/play_level", "button_play"),
	                                driver::scene("Scene::Shop"),
	                                // The soup the first level unlocked is offered first; the player keeps the menu as it is.
	                                clickStill("menu/dialog/use_new_product", "button_dialog_0"),
	                                {"note the currency",
	                                 [&](driver::GameDriver&)
	                                 {
		                                 before = currency();
		                                 return true;
	                                 }},
	                                clickStill("menu/game/shop", "bottom_button_upgradables"),
	                                upgradesMode(),
	                                {"note the log",
	                                 [&](driver::GameDriver& game)
	                                 {
		                                 logged = (int)game.logLines().size();
		                                 return true;
	                                 }},
	                                driver::clickMapObject("stove_upgradable"),
	                                clickStill("menu/dialog/buy_upgradable", "button_dialog_0"),
	                                pricePaid(before),
	                                // The purchase ran the full achievement check, which saves the achievements.
	                                {"the achievements saved",
	                                 [&](driver::GameDriver& game)
	                                 {
		                                 EXPECT_GE(game.findLogLine("[trofel] Achievements saved successfully.", logged), 0);
		                                 return true;
	                                 }},
	                                clickStill("menu/game/shop", "bottom_button_play"),
	                                driver::scene("Scene::Game"),
	                                levelRuns("bertin_restaurant_2"),
	                                // Paused and left: back on the level map.
	                                clickStill("menu/game/gui", "bottom_button_pause"),
	                                clickStill("menu/game/pause", "button_exit_level"),
	                                clickStill("menu/dialog/yes_no", "button_dialog_0"),
	                                driver::scene("Scene::Levels")}));

	ASSERT_NO_FATAL_FAILURE(visitAndReturn(game, "button_recipes", "Scene::Recipes", "menu/recipes"));
	ASSERT_NO_FATAL_FAILURE(visitAndReturn(game, "button_gifts", "Scene::Gifts", "menu/gifts"));
	ASSERT_NO_FATAL_FAILURE(visitAndReturn(game, "button_achievements", "Scene::Achievements", "menu/achievements"));

	// Back to the title and out through the navigation's exit.
	ASSERT_TRUE(driver::play(game, {clickStill("menu/levels", "button_back"), driver::scene("Scene::Title"),
	                                clickStill("menu/title", "button_navigation"), clickStill("menu/navigation", "button_exit"),
	                                clickStill("menu/overlay/quit", "button_yes")}));
	EXPECT_EQ(0, game.finish(600));

	for (const std::string& line : game.logLines())
	{
		EXPECT_EQ(std::string::npos, line.find("ERROR")) << line;
	}
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
	std::printf("road played in %d frames, %.1f s\n", game.frameCount(), seconds);
}

namespace
{
	// A level's results counted, then OK: back on the level map.
	std::vector<Step> finishToLevelMap()
	{
		return {play::countedResults(60 * 150), clickStill("menu/game/finish", "button_ok"), driver::scene("Scene::Levels")};
	}

	// A level of the map started from its start panel into the shop, the new products the shop offers kept
	// as the menu is.
	std::vector<Step> openShopFor(const std::string& level)
	{
		return {clickStill("menu/levels", "button_" + level),
		        clickStill("menu/play_level", "button_play"),
		        driver::scene("Scene::Shop"),
		        // The shop asks about each product a level unlocked, one after the other, once it has come in.
		        {"keep the products offered", [](driver::GameDriver& game)
		         {
			         for (int asked = 0; asked < 4; ++asked)
			         {
				         game.step(120);
				         vessaui::Object* offer = game.findObject("menu/dialog/use_new_product", "button_dialog_0");
				         if (offer == nullptr || !offer->isDerivedVisible())
				         {
					         break;
				         }
				         if (!clickStep(game, "menu/dialog/use_new_product", "button_dialog_0"))
				         {
					         return false;
				         }
			         }
			         return true;
		         }}};
	}

	std::vector<Step> playFromShop(const std::string& level)
	{
		return {clickStill("menu/game/shop", "bottom_button_play"), driver::scene("Scene::Game"), levelRuns(level)};
	}

	// The tables one after the other.
	std::vector<Step> joined(std::initializer_list<std::vector<Step>> tables)
	{
		std::vector<Step> steps;
		for (const std::vector<Step>& table : tables)
		{
			steps.insert(steps.end(), table.begin(), table.end());
		}
		return steps;
	}

	std::vector<Step> guests(int count)
	{
		return std::vector<Step>((size_t)count, serveGuest());
	}
} // namespace

// The game as a player meets it from the first start: the first level with its lesson, the second with a
// stove level bought, the bonus level with its mouse found, the first level played again from the map;
// the run writes no WARNING or ERROR line at all, known faults included.
TEST(Playthrough, everyLevelAndAReplayWithoutAWarning)
{
	driver::GameDriver game;
	ASSERT_NO_FATAL_FAILURE(playFirstLevel(game));
	EXPECT_FALSE(kelda::currentGameState()->levelFailed);

	// The second level: one stove level bought in its shop, its guests served from the stations they order
	// from. Its six guests served (one alone leaves the day under its first mark, a lost level without results).
	int before = 0;
	ASSERT_TRUE(driver::play(game, joined({finishToLevelMap(),
	                                       openShopFor("bertin_restaurant_2"),
	                                       {{"note the currency",
	                                         [&](driver::GameDriver&)
	                                         {
		                                         before = currency();
		                                         return true;
	                                         }},
	                                        clickStill("menu/game/shop", "bottom_button_upgradables"),
	                                        upgradesMode(),
	                                        driver::clickMapObject("stove_upgradable"),
	                                        clickStill("menu/dialog/buy_upgradable", "button_dialog_0"),
	                                        pricePaid(before)},
	                                       playFromShop("bertin_restaurant_2"),
	                                       guests(6),
	                                       finishToLevelMap()})));

	// The bonus level: the mouse found, its guests served, its task done.
	ASSERT_TRUE(driver::play(game, joined({openShopFor("bertin_restaurant_x1"),
	                                       playFromShop("bertin_restaurant_x1"),
	                                       // The hunt once the day runs: the opening banner takes no clicks.
	                                       {driver::check("a guest's order",
	                                                      [](driver::GameDriver& game)
	                                                      {
		                                                      return game.waitUntil(
		                                                          [] { return play::guestIn(play::State::WaitingForServe) != nullptr; },
		                                                          "a guest's order", play::guestFrames);
	                                                      })}})));
	ASSERT_NO_FATAL_FAILURE(play::findTheMouse(game, ludra::Position2(150, 560)));
	ASSERT_TRUE(driver::play(game, joined({guests(3), finishToLevelMap()})));
	std::map<std::string, std::string> profile = profileValues(game.profileCfg(), "Mira");
	EXPECT_NE(std::string::npos, profile["LevelsTaskCompleted"].find("bertin_restaurant_x1")) << game.profileCfg();

	// The finished first level again, now without its lesson, to its results.
	ASSERT_TRUE(driver::play(game, joined({openShopFor(firstLevel), playFromShop(firstLevel), guests(3), finishToLevelMap()})));

	EXPECT_EQ(0, game.quitThroughOverlay());
	EXPECT_EQ(std::vector<std::string>{}, game.unexpectedLogLines());
	EXPECT_EQ(std::vector<std::string>{}, game.knownFaultLogLines());
}
