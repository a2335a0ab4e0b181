#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Game.h"
#include "Scene/Shop.h"
#include "kelda/GameState.h"
#include "kelda/kelda.h"
#include "support/LoadedLevel.h"
#include "tarvos/game/Map.h"

// The fixture that starts the game as the program does: each level of the pack opens in the scenes
// that show a level, without an error.
namespace
{
	class LoadedLevelRunTest : public game::LoadedLevelTest
	{
	};
} // namespace

TEST_F(LoadedLevelRunTest, EveryLevelOfThePackOpensInTheShopAndTheGameWithoutAnError)
{
	struct Case
	{
		const char* level;
		const char* scene;
	};
	const Case cases[] = {{"bertin_restaurant_1", "Scene::Game"},
	                      {"bertin_restaurant_2", "Scene::Shop"},
	                      {"bertin_restaurant_2", "Scene::Game"},
	                      {"bertin_restaurant_x1", "Scene::Game"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.level) + " " + c.scene);
		log.clear();
		ASSERT_NE(nullptr, enterLevel(c.level, c.scene));
		frames(120);
		kelda::GameState* state = kelda::currentGameState();
		ASSERT_NE(nullptr, state);
		EXPECT_EQ(c.level, state->levelName);
		ASSERT_NE(nullptr, state->map);
		EXPECT_EQ("bertin_restaurant", state->map->name);
		EXPECT_EQ(std::vector<std::string>(), errorLines()) << logText();
	}
}
