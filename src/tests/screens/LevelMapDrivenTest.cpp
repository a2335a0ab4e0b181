#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kelda/GameState.h"
#include "kelda/kelda.h"
#include "support/Level.h"
#include "support/Look.h"
#include "vessa/Image.h"
#include "vessa/Texture.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/System.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessauiparticle/Base.h"

// The level map after the first level: the second level's unlock glow at its button, the first's
// check mark beside its number, the restaurants' names clear of the trees.
namespace
{
	const char* const levels = "menu/levels";

	// The first level won through the cheat profile's pause menu, its results left with OK.
	bool winTheFirstLevel(driver::GameDriver& game)
	{
		return game.click("menu/title", "button_play_now") && game.waitForScene("Scene::Game", 3000) &&
		       look::level::winWithCheats(game, 3, false) && game.waitForObject("menu/game/finish", "button_ok", 600) &&
		       game.click("menu/game/finish", "button_ok", 1800) && game.waitForScene("Scene::Levels", 3000);
	}

	// Where the object's live particles are drawn, as the smallest rectangle around their centres, in
	// view units; empty without any.
	mrect sparkleSpread(vessauiparticle::Base* object)
	{
		bool any = false;
		float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
		if (object->getSystem() == nullptr)
		{
			return mrect();
		}
		mrect box = look::bounds(object);
		for (vessaparticle::Emitter* emitter : object->getSystem()->getEmitters())
		{
			for (vessaparticle::Particle* particle : emitter->particles)
			{
				float x = box.x + box.w * 0.5f + particle->position.x;
				float y = box.y + box.h * 0.5f + particle->position.y;
				left = (any ? std::min(left, x) : x);
				right = (any ? std::max(right, x) : x);
				top = (any ? std::min(top, y) : y);
				bottom = (any ? std::max(bottom, y) : y);
				any = true;
			}
		}
		return (any ? mrect(left, top, right - left, bottom - top) : mrect());
	}
} // namespace

TEST(LevelMapDrivenTest, TheNewLevelGlowsAtItsButtonAndTheFinishedOneKeepsItsNumberInSight)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::cheatOptions(view));
		ASSERT_TRUE(look::startAtTitle(game, look::cheatProfile));
		ASSERT_TRUE(winTheFirstLevel(game));
		game.step(20);
		// The glow of the level just unlocked sparkles around its button.
		auto* glow = dynamic_cast<vessauiparticle::Base*>(game.findObject(levels, "particle_unlocked_bertin_restaurant_2"));
		ASSERT_NE(nullptr, glow);
		EXPECT_TRUE(glow->isEnabled());
		mrect button = look::bounds(game.findObject(levels, "button_bertin_restaurant_2"));
		mrect spread = sparkleSpread(glow);
		EXPECT_GT(spread.w + spread.h, 0.0f) << "sparkles";
		const float reach = button.w;
		EXPECT_GE(spread.x, button.x - reach);
		EXPECT_LE(spread.x + spread.w, button.x + button.w + reach);
		EXPECT_GE(spread.y, button.y - reach);
		EXPECT_LE(spread.y + spread.h, button.y + button.h + reach);
		// Seen as a halo: over its first two seconds some sparkles fly outside the button.
		int outside = 0;
		for (int frame = 0; frame < 2 * 60 && outside == 0; ++frame)
		{
			mrect glowBox = look::bounds(glow);
			for (vessaparticle::Emitter* emitter : glow->getSystem()->getEmitters())
			{
				for (vessaparticle::Particle* particle : emitter->particles)
				{
					mvec2 at(glowBox.x + glowBox.w * 0.5f + particle->position.x, glowBox.y + glowBox.h * 0.5f + particle->position.y);
					outside += (look::inside(mrect(at.x, at.y, 0.0f, 0.0f), button, 0.0f) ? 0 : 1);
				}
			}
			ASSERT_TRUE(game.step());
		}
		EXPECT_GT(outside, 0);
		// None drawn larger than its own object.
		vessaui::Object* root = game.findObject(levels, "root");
		for (vessaui::BaseObject* each : root->getDescendants())
		{
			auto* particles = dynamic_cast<vessauiparticle::Base*>(each);
			if (particles == nullptr || particles->getSystem() == nullptr)
			{
				continue;
			}
			for (vessaparticle::Emitter* emitter : particles->getSystem()->getEmitters())
			{
				float width = (emitter->texture != nullptr ? (float)emitter->texture->getWidth() : 0.0f);
				EXPECT_LE(emitter->size.max.x * width * emitter->scale.max, particles->getWidth()) << particles->getName().c_str();
			}
		}
		look::shoot(game, view, "map-after-level-1");
		// A few seconds on the halo has faded and nothing on the map sparkles any more.
		ASSERT_TRUE(game.waitUntil([&] { return look::drawnSparkles(game, levels).empty(); }, "the halo faded", 6 * 60));
		// The finished first level: its check mark beside its number, not on it.
		auto* number = dynamic_cast<vessaui::Label*>(game.findObject(levels, "label_bertin_restaurant_1"));
		ASSERT_NE(nullptr, number);
		vessaui::Object* check = game.findObject(levels, "checkmark_task_bertin_restaurant_1");
		ASSERT_NE(nullptr, check);
		EXPECT_TRUE(check->isDerivedVisible());
		EXPECT_TRUE(number->isDerivedVisible());
		EXPECT_FALSE(look::overlap(look::bounds(check), look::textBounds(number)));
		// Every restaurant name in the window: whole, on its plate, clear of the arrows and buttons.
		mrect window = look::bounds(game.findObject(levels, "root"));
		for (const char* region : {"bertin_restaurant", "marisel_restaurant"})
		{
			for (const std::string& prefix : {std::string("label_region_"), std::string("label_region_locked_")})
			{
				auto* name = dynamic_cast<vessaui::Label*>(game.findObject("scene/levels", prefix + region));
				if (name == nullptr)
				{
					continue;
				}
				mrect text = look::textBounds(name);
				if (!look::overlap(text, window))
				{
					continue;
				}
				SCOPED_TRACE(prefix + region);
				std::string why;
				EXPECT_TRUE(look::textFits(name, &why)) << why;
				EXPECT_TRUE(look::inside(text, window)) << "cut by the window's edge";
				mrect plate = look::bounds(game.findObject("scene/levels", std::string("plate_region_") + region));
				EXPECT_TRUE(look::inside(text, plate));
				for (const char* button :
				     {"button_arrow_left", "button_arrow_right", "button_back", "button_recipes", "button_achievements", "button_gifts"})
				{
					vessaui::Object* over = game.findObject(levels, button);
					EXPECT_FALSE(over->isDerivedVisible() && look::overlap(plate, look::bounds(over))) << "under " << button;
				}
			}
		}
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "map-settled");
		ASSERT_NE(nullptr, picture);
		mrect first = look::bounds(game.findObject(levels, "button_bertin_restaurant_1"));
		look::saveCrop(*picture, view, "map-settled-level-1", (int)game.viewToWindow(mvec2(first.x, first.y)).x - 20,
		               (int)game.viewToWindow(mvec2(first.x, first.y)).y - 40, 120, 140, 3);
	}
}

TEST(LevelMapDrivenTest, AFinishedLevelsBadgeLeavesItsMiddleToTheNumber)
{
	// The badge as the pack stages it: the middle, where the number is drawn, one plain colour.
	for (const char* name : {"button_level_finished", "button_bonus_finished"})
	{
		SCOPED_TRACE(name);
		look::Pixels badge = look::readPng(driver::GameDriver::stagedRunFolder() + "/data/graphics/gui/" + name + ".png");
		ASSERT_GT(badge.width, 0);
		const int cx = badge.width / 2;
		const int cy = badge.height / 2;
		const int r = badge.width / 5;
		const unsigned char* middle = badge.at(cx, cy);
		int differing = 0;
		for (int y = cy - r; y <= cy + r; ++y)
		{
			for (int x = cx - r; x <= cx + r; ++x)
			{
				if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
				{
					continue;
				}
				const unsigned char* pixel = badge.at(x, y);
				differing +=
				    (std::abs(pixel[0] - middle[0]) + std::abs(pixel[1] - middle[1]) + std::abs(pixel[2] - middle[2]) > 30 ? 1 : 0);
			}
		}
		EXPECT_EQ(0, differing) << "a mark in the middle of the badge";
	}
}
