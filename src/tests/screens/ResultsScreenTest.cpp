#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "support/Level.h"
#include "support/Look.h"
#include "vessa/Texture.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessauiparticle/Base.h"

// The results panel at the end of a level: the count-up, the stars' glow, the task and mouse rows.
namespace
{
	const char* const finish = "menu/game/finish";

	std::string textOf(driver::GameDriver& game, const std::string& name)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(game.findObject(finish, name));
		return (label != nullptr ? std::string(label->getText().c_str()) : "<none>");
	}

	// Every particle object of the panel.
	std::vector<vessauiparticle::Base*> glows(driver::GameDriver& game)
	{
		std::vector<vessauiparticle::Base*> result;
		vessaui::Object* root = game.findObject(finish, "root");
		for (vessaui::BaseObject* each : root->getDescendants())
		{
			if (auto* particles = dynamic_cast<vessauiparticle::Base*>(each))
			{
				result.push_back(particles);
			}
		}
		return result;
	}

	int liveParticles(vessauiparticle::Base* object)
	{
		int count = 0;
		if (object->getSystem() != nullptr)
		{
			for (vessaparticle::Emitter* emitter : object->getSystem()->getEmitters())
			{
				count += emitter->particles.size();
			}
		}
		return count;
	}

	// The widest sparkle an object's emitters can draw, in its own units.
	float largestSparkle(vessauiparticle::Base* object)
	{
		float largest = 0.0f;
		if (object->getSystem() != nullptr)
		{
			for (vessaparticle::Emitter* emitter : object->getSystem()->getEmitters())
			{
				float width = (emitter->texture != nullptr ? (float)emitter->texture->getWidth() : 0.0f);
				largest = std::max(largest, emitter->size.max.x * width * emitter->scale.max);
			}
		}
		return largest;
	}
} // namespace

TEST(ResultsScreenTest, TheScoreCountsUpTheStarsGlowAndFadeAndTheRowsSayWhatWasDone)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::cheatOptions(view));
		ASSERT_TRUE(look::startAtTitle(game, look::cheatProfile));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		// Three stars' score and a third more, the task, the mouse.
		ASSERT_TRUE(look::level::winWithCheats(game, 4, true));
		kelda::GameState* state = kelda::currentGameState();
		ASSERT_TRUE(game.waitForObject(finish, "button_ok", 600));
		// The count-up: the number climbs frame by frame to the score.
		int last = -1;
		int rises = 0;
		ASSERT_TRUE(game.waitUntil(
		    [&]
		    {
			    int shown = std::atoi(textOf(game, "value_score").c_str());
			    EXPECT_GE(shown, last);
			    rises += (shown > last && last >= 0 ? 1 : 0);
			    last = shown;
			    return shown == state->score;
		    },
		    "the counted score", 600));
		EXPECT_GT(rises, 20) << "counted, not jumped";
		// Mid-glow: the star bursts and sparkles stay about their stars.
		for (vessauiparticle::Base* glow : glows(game))
		{
			EXPECT_LE(largestSparkle(glow), std::max(glow->getWidth(), glow->getHeight()) * 1.01f) << glow->getName().c_str();
		}
		look::shoot(game, view, "results-counted");
		// One star per threshold, each with its whole number, under its tick on the bar.
		mrect bar = look::bounds(game.findObject(finish, "progress_score"));
		for (int n = 0; n < 4; ++n)
		{
			SCOPED_TRACE("mark " + std::to_string(n));
			vessaui::Object* star = game.findObject(finish, "image_star_" + std::to_string(n));
			ASSERT_NE(nullptr, star);
			if (n >= state->level->scores.size())
			{
				EXPECT_FALSE(star->isDerivedVisible());
				continue;
			}
			auto* label = dynamic_cast<vessaui::Label*>(game.findObject(finish, "label_score_star_" + std::to_string(n)));
			mrect tick = look::bounds(game.findObject(finish, "image_score_dash_" + std::to_string(n)));
			mrect text = look::textBounds(label);
			EXPECT_TRUE(star->isDerivedVisible());
			EXPECT_EQ(dstr(state->level->scores[n]), label->getText());
			EXPECT_NEAR(tick.x + tick.w * 0.5f, look::bounds(star).x + look::bounds(star).w * 0.5f, 2.5f);
			EXPECT_NEAR(tick.x + tick.w * 0.5f, text.x + text.w * 0.5f, 2.5f);
			EXPECT_NEAR(bar.x + bar.w * (n + 1) * 0.25f, tick.x + tick.w, 1.0f);
		}
		// The task and the mouse rows: diamond and check mark, the task's own words, the mouse.
		for (const char* name : {"icon_diamond", "icon_checkmark", "label_task", "icon_mouse", "label_mouse"})
		{
			ASSERT_TRUE(game.waitForObject(finish, name, 300)) << name;
		}
		EXPECT_EQ(view.language == "en" ? "Serve three soups." : "Serviere drei Suppen.", textOf(game, "label_task"));
		for (const char* name : {"label_task", "label_mouse", "label_completed", "value_score", "value_currency"})
		{
			std::string why;
			auto* label = dynamic_cast<vessaui::Label*>(game.findObject(finish, name));
			EXPECT_TRUE(look::textFits(label, &why)) << name << ": " << why;
			EXPECT_TRUE(look::inside(look::textBounds(label), look::bounds(game.findObject(finish, "background")))) << name;
		}
		EXPECT_TRUE(look::inside(look::textBounds(dynamic_cast<vessaui::Label*>(game.findObject(finish, "label_task"))),
		                         look::bounds(game.findObject(finish, "image_tasks"))));
		// Some seconds on, every glow has faded and nothing is left running.
		game.step(8 * 60);
		for (vessauiparticle::Base* glow : glows(game))
		{
			EXPECT_EQ(0, liveParticles(glow)) << glow->getName().c_str();
		}
		look::shoot(game, view, "results-settled");
	}
}

TEST(ResultsScreenTest, OnlyTheReachedStarsGlowNothingSparklesForAFailedTaskOrMissedMouseAndAllOfItFades)
{
	const look::Look view = look::firstLook();
	driver::GameDriver game(look::cheatOptions(view));
	ASSERT_TRUE(look::startAtTitle(game, look::cheatProfile));
	ASSERT_TRUE(game.click("menu/title", "button_play_now"));
	// The same results twice: the second time after the panel's Replay, its sparkles start over.
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round == 0 ? "first results" : "results after a replay");
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		// The least score a win gives; the task failed, the mouse not found.
		ASSERT_TRUE(game.click("menu/game/gui", "bottom_button_pause"));
		ASSERT_TRUE(game.click("menu/game/pause", "button_cheat_fail_task"));
		ASSERT_TRUE(game.click("menu/game/pause", "button_cheat_win"));
		ASSERT_TRUE(game.waitForObject(finish, "button_ok", 600));
		kelda::GameState* state = kelda::currentGameState();
		int reached = 0;
		while (reached < state->level->scores.size() && state->level->scores[reached] <= state->score)
		{
			++reached;
		}
		ASSERT_GE(reached, 1);
		ASSERT_LT(reached, state->level->scores.size()) << "a star is left unreached";
		std::set<std::string> seen;
		for (int frame = 0; frame < 6 * 60; ++frame)
		{
			ASSERT_TRUE(game.step());
			for (const auto& [name, alive] : look::drawnSparkles(game, finish))
			{
				seen.insert(name);
			}
		}
		look::shoot(game, view, "results-task-failed");
		// The count's coins and the reached stars; nothing at the other stars, the diamond or the mouse.
		std::set<std::string> allowed = {"particle_score_emitter", "particle_score_moving"};
		for (int n = 0; n < reached; ++n)
		{
			allowed.insert("particle_star_" + std::to_string(n));
			allowed.insert("particle_star_sparkle_" + std::to_string(n));
		}
		for (const std::string& name : seen)
		{
			EXPECT_TRUE(allowed.count(name)) << name << " sparkled";
		}
		EXPECT_TRUE(seen.count("particle_score_emitter")) << "the count's coins";
		EXPECT_TRUE(seen.count("particle_star_0")) << "the first star's burst";
		ASSERT_TRUE(
		    game.waitUntil([&] { return look::drawnSparkles(game, finish).empty(); }, "every sparkle of the panel faded", 6 * 60));
		if (round == 0)
		{
			// Replay passes the restaurant's shop on its way back into the level.
			ASSERT_TRUE(game.click(finish, "button_replay"));
			ASSERT_TRUE(game.waitForScene("Scene::Shop", 3000));
			ASSERT_TRUE(game.click("menu/game/shop", "bottom_button_play"));
		}
	}
}
