#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/GameDriver.h"
#include "support/Screens.h"
#include "vessaui/Animator.h"
#include "vessaui/Object.h"

// When the gallery takes its picture: once nothing a player sees still changes, endless decorations
// named apart.
namespace
{
	bool has(const std::vector<std::string>& names, const std::string& name)
	{
		return std::find(names.begin(), names.end(), name) != names.end();
	}
} // namespace

TEST(SettleTest, AStillScreenSettlesAnEndlessGlowIsNamedApartAndALongMoveHoldsThePicture)
{
	using Function = vessaui::Animator::AnimationFunction;
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(driver::play(game, {driver::scene("Scene::ProfileNewFirst", 1200), screens::shown("menu/profile_new_first")}));
	screens::Settling still = screens::settle(game, 600);
	ASSERT_TRUE(still.settled) << (still.moving.empty() ? "" : still.moving.front());
	EXPECT_GE(still.frames, 15);

	// A pulse without an end (periods -1) does not hold the picture; it is named.
	vessaui::Object* ok = game.findObject("menu/profile_new_first", "button_ok");
	ASSERT_NE(nullptr, ok);
	ok->animateAlpha(200.0f, 55.0f, 1.0f, Function::Sine, 0.0f, -1.0f);
	screens::Settling pulsing = screens::settle(game, 600);
	EXPECT_TRUE(pulsing.settled);
	EXPECT_TRUE(has(pulsing.endless, "menu/profile_new_first:button_ok"));

	// A move of four seconds is not over within a second: the picture waits, and names what moves.
	vessaui::Object* entry = game.findObject("menu/profile_new_first", "editbox_entry");
	ASSERT_NE(nullptr, entry);
	entry->animateY(entry->getY(), 40.0f, 0.25f, Function::Sine, 0.0f, 1.0f);
	const int before = game.frameCount();
	screens::Settling moving = screens::settle(game, 60);
	EXPECT_FALSE(moving.settled);
	EXPECT_TRUE(has(moving.moving, "menu/profile_new_first:editbox_entry"));
	EXPECT_GE(game.frameCount() - before, 60);
	// Once it has ended the screen settles again.
	screens::Settling after = screens::settle(game, 600);
	EXPECT_TRUE(after.settled);
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}
