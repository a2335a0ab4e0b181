#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "Menu/Game/Gui.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "support/Level.h"
#include "support/Look.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/System.h"

// The bar at the bottom of a running level: score, clock, tray and the score bar's marks, where a
// player looks for them, in every language and window shape.
namespace
{
	const char* const hud = "menu/game/gui";

	vessaui::Object* object(driver::GameDriver& game, const std::string& name)
	{
		vessaui::Object* found = game.findObject(hud, name);
		EXPECT_NE(nullptr, found) << name;
		return found;
	}

	float centreX(const mrect& rect)
	{
		return rect.x + rect.w * 0.5f;
	}

	void checkMarks(driver::GameDriver& game, Menu::Game::Gui* gui)
	{
		kelda::GameState* state = kelda::currentGameState();
		mrect bar = look::bounds(object(game, "bottom_progress_score"));
		mrect score = look::textBounds(dynamic_cast<vessaui::Label*>(object(game, "bottom_label_score")));
		mrect previous;
		for (int n = 0; n < state->level->scores.size(); ++n)
		{
			SCOPED_TRACE("mark " + std::to_string(n));
			auto* label = dynamic_cast<vessaui::Label*>(object(game, "bottom_label_score_star_" + std::to_string(n)));
			vessaui::Object* dash = object(game, "bottom_image_score_dash_" + std::to_string(n));
			vessaui::Object* star = object(game, "bottom_image_score_star_" + std::to_string(n));
			ASSERT_NE(nullptr, label);
			// The whole threshold, drawn inside its box, centred over its tick on the bar.
			EXPECT_EQ(dstr(state->level->scores[n]), label->getText());
			std::string why;
			EXPECT_TRUE(look::textFits(label, &why)) << why;
			EXPECT_TRUE(label->isDerivedVisible());
			mrect text = look::textBounds(label);
			mrect tick = look::bounds(dash);
			EXPECT_NEAR(centreX(tick), centreX(text), 1.5f);
			EXPECT_NEAR(centreX(tick), centreX(look::bounds(star)), 1.0f);
			EXPECT_NEAR(bar.x + bar.w * gui->starPositions[n + 1], centreX(tick), 3.0f);
			EXPECT_FALSE(look::overlap(text, score)) << "over the score";
			if (n > 0)
			{
				EXPECT_FALSE(look::overlap(text, previous)) << "over the mark before";
			}
			previous = text;
			// Off the tray and its items.
			EXPECT_FALSE(look::overlap(tick, look::bounds(object(game, "bottom_tray_image"))));
			EXPECT_FALSE(look::overlap(text, look::bounds(object(game, "bottom_tray_image"))));
		}
	}

	void checkTray(driver::GameDriver& game, int limit)
	{
		SCOPED_TRACE("inventory limit " + std::to_string(limit));
		mrect tray = look::bounds(object(game, "bottom_tray_image"));
		mrect bar = look::bounds(object(game, "bottom_background"));
		EXPECT_TRUE(look::inside(tray, bar));
		EXPECT_FALSE(look::overlap(tray, look::bounds(object(game, "bottom_container_score"))));
		EXPECT_FALSE(look::overlap(tray, look::bounds(object(game, "bottom_progress_circle_time"))));
		for (int i = 0; i < limit; ++i)
		{
			EXPECT_TRUE(look::inside(look::bounds(object(game, "bottom_container_item_" + std::to_string(i))), tray)) << "slot " << i;
			EXPECT_TRUE(look::inside(look::bounds(object(game, "bottom_button_item_" + std::to_string(i))), tray)) << "item " << i;
		}
	}
} // namespace

TEST(HudScreenTest, TheBarShowsTheScoreTheClockTheMarksAndTheCarriedItemsInTheirPlaces)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(game.start());
		ASSERT_TRUE(look::firstStart(game));
		auto* gui = dynamic_cast<Menu::Game::Gui*>(vantor::sceneManager->getScene()->getMenu(hud));
		ASSERT_NE(nullptr, gui);
		kelda::GameState* state = kelda::currentGameState();
		// The player fetches a soup: it lands in the tray's first place.
		ASSERT_TRUE(game.waitUntil([] { return look::level::guestIn(kelda::game::Customer::State::WaitingForServe) != nullptr; },
		                           "a guest ordering", 1800));
		ASSERT_TRUE(game.clickMapObject("pot"));
		ASSERT_TRUE(game.waitUntil(
		    [&] { return state->items.size() == 1 && object(game, "bottom_container_item_0")->getDynamicAnimators().size() == 0; },
		    "the soup in the tray", 1800));
		game.step(10);
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "hud-carrying");
		ASSERT_NE(nullptr, picture);
		look::saveCrop(*picture, view, "hud-carrying-bar", 0, picture->height * 850 / 1000, picture->width, picture->height * 150 / 1000,
		               2);

		// The bar spans the window under the level.
		mrect root = look::bounds(object(game, "root"));
		mrect bar = look::bounds(object(game, "bottom_background"));
		EXPECT_LE(bar.x, root.x + 0.5f);
		EXPECT_GE(bar.x + bar.w, root.x + root.w - 0.5f);
		EXPECT_TRUE(look::inside(look::bounds(object(game, "bottom_container_score")), root));

		// The score as a number, in a colour that stands out from the bar.
		auto* score = dynamic_cast<vessaui::Label*>(object(game, "bottom_label_score"));
		ASSERT_NE(nullptr, score);
		EXPECT_EQ(dstr(state->score), score->getText());
		std::string why;
		EXPECT_TRUE(look::textFits(score, &why)) << why;
		EXPECT_TRUE(look::inside(look::textBounds(score), bar));
		EXPECT_GT(look::pixelsLike(game, *picture, look::textBounds(score), 0xFF, 0xF4, 0xDC), 30);
		EXPECT_TRUE(object(game, "bottom_image_score_coin")->isDerivedVisible());

		// The clock's hand turns about the face's middle.
		vessaui::Object* face = object(game, "bottom_progress_circle_time");
		vessaui::Object* hand = object(game, "bottom_image_time_hand");
		EXPECT_NEAR(face->getX() + face->getWidth() * 0.5f, hand->getX() + hand->getPivotX(), 0.5f);
		EXPECT_NEAR(face->getY() + face->getHeight() * 0.5f, hand->getY() + hand->getPivotY(), 0.5f);
		EXPECT_LT(hand->getAngle(), 0.0f) << "the day has begun";

		// The carried soup with its halo, inside the tray; the marks off it.
		auto* item = dynamic_cast<vessaui::ImageButton*>(object(game, "bottom_button_item_0"));
		auto* halo = dynamic_cast<vessaui::ImageBox*>(object(game, "bottom_border_image_item_0"));
		ASSERT_NE(nullptr, item);
		ASSERT_NE(nullptr, halo);
		EXPECT_TRUE(item->isDerivedVisible());
		EXPECT_NE(nullptr, item->getImage());
		EXPECT_TRUE(halo->isDerivedVisible());
		EXPECT_NE(nullptr, halo->getImage());
		checkTray(game, state->inventoryLimit);
		checkMarks(game, gui);

		// The largest inventory the bar shows: every place inside the tray, the tray clear of the rest.
		state->setInventoryLimit(6);
		game.step(2);
		checkTray(game, 6);
		look::shoot(game, view, "hud-largest-tray");
	}
}

namespace
{
	// Children of a HUD container whose names start with the prefix.
	std::vector<vessaui::Object*> childrenNamed(driver::GameDriver& game, const std::string& container, const std::string& prefix)
	{
		std::vector<vessaui::Object*> result;
		vessaui::Object* parent = game.findObject(hud, container);
		if (parent == nullptr)
		{
			return result;
		}
		for (vessaui::BaseObject* child : parent->getChildren())
		{
			auto* each = dynamic_cast<vessaui::Object*>(child);
			if (each != nullptr && each->getName().startsWith(prefix.c_str()))
			{
				result.push_back(each);
			}
		}
		return result;
	}

	int liveSparkles(vessauiparticle::System* system)
	{
		int count = 0;
		for (vessauiparticle::Space* space : system->getSpaceObjects())
		{
			count += (space->getSpace() != nullptr ? space->getSpace()->aliveCount : 0);
		}
		return count;
	}
} // namespace

TEST(HudScreenTest, AServedGuestsCoinFliesToTheScoreWithASparkleTrailThatGoesAwayAfterwards)
{
	const look::Look view = look::firstLook();
	driver::GameDriver game(look::options(view));
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(look::firstStart(game));
	kelda::game::Customer* guest = look::level::serveSoup(game);
	ASSERT_NE(nullptr, guest);
	// Paid at the register: a coin is up; its trail is a particle system of its own whose two emitters ride in the coin's box.
	ASSERT_TRUE(game.clickMapObject("checkout"));
	ASSERT_TRUE(
	    game.waitUntil([&] { return !childrenNamed(game, "container_animations", "score_coin_container_").empty(); }, "a score coin", 600));
	vessaui::Object* coin = childrenNamed(game, "container_animations", "score_coin_container_").front();
	std::vector<vessaui::Object*> systems = childrenNamed(game, "container_particles", "score_coin_particle_system_");
	ASSERT_EQ(1u, systems.size());
	auto* system = dynamic_cast<vessauiparticle::System*>(systems.front());
	ASSERT_NE(nullptr, system);
	ASSERT_NE(nullptr, system->getSystem()) << "score_coin.particle loaded";
	ASSERT_EQ(1, system->getSpaceObjects().size());
	EXPECT_NE(nullptr, system->getSpaceObjects()[0]->getSpace());
	std::vector<std::string> bound;
	for (vessaui::BaseObject* child : coin->getChildren())
	{
		if (auto* emitter = dynamic_cast<vessauiparticle::Emitter*>(child))
		{
			EXPECT_EQ(system->getSpaceObjects()[0], emitter->getSpaceObject());
			bound.push_back(emitter->getEmitter() != nullptr ? emitter->getEmitter()->name.c_str() : "<unbound>");
		}
	}
	std::sort(bound.begin(), bound.end());
	EXPECT_EQ((std::vector<std::string>{"emitter0", "emitter1"}), bound);
	// Half way: sparkles behind the coin, on the screen.
	game.step(30);
	EXPECT_GT(liveSparkles(system), 0);
	std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "hud-coin-flying");
	// Landed, faded and cleared: neither the coin's box nor its trail is left behind.
	ASSERT_TRUE(game.waitUntil(
	    [&]
	    {
		    return childrenNamed(game, "container_animations", "score_coin_container_").empty() &&
		           childrenNamed(game, "container_particles", "score_coin_particle_system_").empty();
	    },
	    "the coin and its trail cleared", 300));
	// The star banner's system lives on beside them.
	EXPECT_NE(nullptr, game.findObject(hud, "particle_stars_reached"));
}

TEST(HudScreenTest, TheMarksSparkleWhenTheirStarIsReachedAndNotBefore)
{
	const look::Look view = look::firstLook();
	driver::GameDriver game(look::cheatOptions(view));
	ASSERT_TRUE(look::startAtTitle(game, look::cheatProfile));
	ASSERT_TRUE(game.click("menu/title", "button_play_now"));
	ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
	kelda::GameState* state = kelda::currentGameState();
	ASSERT_NE(nullptr, state);
	ASSERT_FALSE(state->level->scores.empty());
	ASSERT_LE(state->level->scores[0], 100) << "one plus of the cheat menu reaches the first star";
	// The level opens: no star is reached, so nothing on the bar sparkles in its first seconds.
	for (int frame = 0; frame < 4 * 60; ++frame)
	{
		ASSERT_TRUE(game.step());
		ASSERT_EQ(0, state->score);
		std::map<std::string, int> drawn = look::drawnSparkles(game, hud);
		ASSERT_TRUE(drawn.empty()) << "frame " << frame << ": " << drawn.begin()->first << " draws " << drawn.begin()->second;
	}
	// The first star reached: its mark bursts and the banner's sparks fly, then all of it fades.
	ASSERT_TRUE(game.click(hud, "bottom_button_pause"));
	ASSERT_TRUE(game.click("menu/game/pause", "button_cheat_score_plus"));
	ASSERT_TRUE(game.click("menu/game/pause", "button_continue"));
	std::set<std::string> seen;
	for (int frame = 0; frame < 2 * 60; ++frame)
	{
		ASSERT_TRUE(game.step());
		for (const auto& [name, alive] : look::drawnSparkles(game, hud))
		{
			seen.insert(name);
		}
	}
	EXPECT_TRUE(seen.count("particle_star_0")) << "the first mark's burst";
	EXPECT_TRUE(seen.count("particle_stars_reached_space")) << "the banner's sparks";
	EXPECT_FALSE(seen.count("particle_star_1")) << "the second mark stays still";
	look::shoot(game, view, "hud-first-star");
	ASSERT_TRUE(game.waitUntil([&] { return look::drawnSparkles(game, hud).empty(); }, "every sparkle faded", 6 * 60));
}
