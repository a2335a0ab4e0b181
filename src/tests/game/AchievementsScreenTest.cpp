/*
 * Drives the achievements screen through a real trofel manager and profile, with progress supplied
 * by a fake delegate. Values set in the delegate reach the manager's records when
 * updateAchievement runs or the scene is entered, and the tests then read the images, labels and
 * particles of the scene's menu. The menu pointer belongs to the scene last entered, so it must be
 * fetched again on each visit. Two cases also install a ludra profile, whose AchievementsSeen
 * array carries over from one visit to the next.
 */
#include <gtest/gtest.h>

#include "Menu/Achievements.h"
#include "Scene/Achievements.h"
#include "dorvik/Map.h"
#include "ludra/Profile.h"
#include "support/Screens.h"
#include "support/TempDir.h"
#include "trofel/Achievement.h"
#include "trofel/Delegate.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Animator.h"
#include "vessaui/Event.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ProgressBase.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	// The same list is registered with the manager and given to the menu, so each tile has a
	// record behind it.
	const darray<dstr> ids = {"blender", "kettle", "trophy"};

	class FixedProgress : public trofel::Delegate
	{
	public:
		dmap<dstr, float> progress;
		// An id missing from the map reads as 0, so a test names only the achievements that have
		// progress.
		float getProgress(const dstr& id) override { return progress.tryGet(id, 0.0f); }
	};

	// The screen with three of the pack's achievements instead of the data manager's list.
	class ThreeAchievements : public Scene::Achievements
	{
	public:
		// Gives this class again rather than the base scene, so a recreated scene keeps the three
		// ids.
		vantor::scene::Base* recreate() override { return new ThreeAchievements(); }

	protected:
		void _createMenus() override
		{
			this->menu = new Menu::Achievements(this, ids);
			this->menus.add(this->menu);
		}
	};

	class AchievementsScreenTest : public game::ScreensTest
	{
	protected:
		support::TempDir folder;
		// The manager is given this member's address, so it has to outlive trofel::destroy in
		// TearDown.
		FixedProgress delegate;
		// SetUp does not install it. A test that needs the seen list points ludra::profile here,
		// and TearDown resets that pointer before the member is destroyed.
		ludra::Profile player{"Tester"};
		Menu::Achievements* menu = nullptr;

		// The particle libraries and a selected achievements profile are in place before start().
		// The test scene is registered under the name that the tests later pass to switchScene.
		void SetUp() override
		{
			ScreensTest::SetUp();
			vessaparticle::init();
			vessauiparticle::init();
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			trofel::platformInit();
			trofel::init(folder.path(), &delegate);
			trofel::Manager* achievements = trofel::getManager();
			ASSERT_TRUE(achievements->registerAchievements(ids));
			ASSERT_TRUE(achievements->createProfile("Tester"));
			ASSERT_TRUE(achievements->selectProfile("Tester"));
			manager()->registerScene("Scene::Achievements", []() { return new ThreeAchievements(); });
			start();
		}
		void TearDown() override
		{
			// The scenes go first, while the achievements manager and the particle libraries still
			// exist. Those are then closed in the reverse of the order SetUp opened them.
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			ludra::profile = nullptr;
			trofel::destroy();
			vessauiparticle::destroy();
			vessaparticle::destroy();
			ScreensTest::TearDown();
		}
		// Sets the delegate's answers, lets the manager ask for each id, then opens the scene and
		// keeps its menu. The manager holds on to the highest value it has seen, so a later call
		// can raise progress but not lower it. A failed assertion leaves only this helper, which
		// is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
		void enter(const dmap<dstr, float>& progress)
		{
			delegate.progress = progress;
			for (const dstr& id : ids)
			{
				trofel::getManager()->updateAchievement(id);
			}
			try
			{
				manager()->switchScene("Scene::Achievements");
				frames(10);
			}
			catch (dorvik::_Exception& e)
			{
				FAIL() << e.getFullMessage().c_str();
			}
			auto* scene = dynamic_cast<Scene::Achievements*>(manager()->getScene());
			ASSERT_NE(nullptr, scene);
			menu = scene->getMenu();
		}
		dstr image(const dstr& name) { return menu->getDataset()->getObject<vessaui::ImageBox>(name)->getImageName(); }
	};
} // namespace

TEST_F(AchievementsScreenTest, OnlyCompleteAchievementsAreLit)
{
	// The kettle at 0.999 is the edge case: it must not be rounded up to a win. The trophy is not
	// named and so stands at 0.
	ASSERT_NO_FATAL_FAILURE(enter({{"blender", 1.0f}, {"kettle", 0.999f}}));
	EXPECT_EQ(darray<dstr>{"blender"}, menu->getShownIds());
	EXPECT_EQ("gui.achievements/blender_on", image("button_achievement_blender"));
	EXPECT_EQ("gui.achievements/kettle_off", image("button_achievement_kettle"));
	EXPECT_EQ("gui.achievements/trophy_off", image("button_achievement_trophy"));
	// The green animator and the particles are opposites here: the animator runs on the unfinished
	// tile, the particles show on the won one.
	EXPECT_FALSE(menu->getDataset()->getAnimator("animator_blender_green")->isEnabled());
	EXPECT_TRUE(menu->getDataset()->getAnimator("animator_kettle_green")->isEnabled());
	EXPECT_TRUE(menu->getObject("particle_blender")->isVisible());
	EXPECT_FALSE(menu->getObject("particle_kettle")->isVisible());
}

TEST_F(AchievementsScreenTest, APickedAchievementShowsItsTextsAndProgressUntilCleared)
{
	ASSERT_NO_FATAL_FAILURE(enter({{"blender", 1.0f}, {"kettle", 0.999f}}));
	struct Case
	{
		const char* id;
		const char* description;
		float progress;
	};
	// One locked and one won achievement, picked without a clear in between, so the second pass
	// also checks that a new pick replaces the previous one.
	const Case cases[] = {{"kettle", "texts.AchievementDescriptionLocked_kettle", 0.999f},
	                      {"blender", "texts.AchievementDescriptionUnlocked_blender", 1.0f}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.id);
		click(menu->getObject("button_achievement_" + dstr(c.id)));
		frames(3);
		EXPECT_EQ(c.description, textKey(menu, "label_achievement_description"));
		EXPECT_EQ("texts.AchievementName_" + dstr(c.id), textKey(menu, "label_title"));
		EXPECT_TRUE(menu->getObject("label_achievement_description")->isVisible());
		EXPECT_FALSE(menu->getObject("label_description")->isVisible());
		EXPECT_TRUE(menu->getObject("progress_back")->isVisible());
		// The tolerance of 1e-5 is still fine enough to tell 0.999 from 1.
		EXPECT_NEAR(c.progress, menu->getDataset()->getObject<vessaui::ProgressBase>("progress_achievement")->getProgress(), 1e-5f);
		// The chosen tile, won or not, stands in the frame.
		EXPECT_TRUE(menu->getObject("frame_selected")->isVisible());
		// Only the centres are compared, so the frame may differ from the tile in size.
		EXPECT_EQ(menu->getObject("button_achievement_" + dstr(c.id))->getRect().getCenter(),
		          menu->getObject("frame_selected")->getRect().getCenter());
	}
	// The pack's clear button is the screen's nearly transparent background (alpha 1: a fully transparent
	// object takes no hits).
	click(menu->getObject("button_clear"));
	frames(3);
	EXPECT_EQ("texts.AchievementsTitle", textKey(menu, "label_title"));
	EXPECT_TRUE(menu->getObject("label_description")->isVisible());
	EXPECT_FALSE(menu->getObject("label_achievement_description")->isVisible());
	EXPECT_FALSE(menu->getObject("progress_back")->isVisible());
	EXPECT_FALSE(menu->getObject("frame_selected")->isVisible());
}

TEST_F(AchievementsScreenTest, OnlyATileWonSinceTheLastVisitCelebratesAndOnlyOnce)
{
	// The seen list is read from this profile, so it is installed and filled before the first
	// visit.
	ludra::profile = &player;
	player.setArray("AchievementsSeen", {"kettle"});
	struct Visit
	{
		dmap<dstr, float> progress;
		darray<dstr> celebrating;
		// Order counts: a newly won id is added behind those already there, so the blender follows
		// the kettle although it comes first in ids.
		darray<dstr> seenAfter;
	};
	// Locked tiles never move; the kettle was shown lit before; the blender is won for the first time,
	// then the trophy on a later visit.
	const Visit visits[] = {{{{"blender", 1.0f}, {"kettle", 1.0f}}, {"blender"}, {"kettle", "blender"}},
	                        {{{"blender", 1.0f}, {"kettle", 1.0f}}, {}, {"kettle", "blender"}},
	                        {{{"blender", 1.0f}, {"kettle", 1.0f}, {"trophy", 1.0f}}, {"trophy"}, {"kettle", "blender", "trophy"}}};
	int number = 0;
	// The visits share one profile and one manager and depend on their order. The second repeats
	// the progress of the first and celebrates nothing, because the blender was stored as seen the
	// first time.
	for (const Visit& visit : visits)
	{
		SCOPED_TRACE(++number);
		ASSERT_NO_FATAL_FAILURE(enter(visit.progress));
		for (const dstr& id : ids)
		{
			SCOPED_TRACE(id.c_str());
			bool celebrating = visit.celebrating.has(id);
			EXPECT_EQ(celebrating, menu->getObject("particle_" + id)->isVisible());
		}
		EXPECT_EQ(visit.seenAfter, player.getArray("AchievementsSeen"));
	}
}

TEST_F(AchievementsScreenTest, EnteringBringsTheAchievementsUpToDateBeforeTheButtonsAreLit)
{
	// Loading clears the store: the player's achievements profile is made again.
	trofel::Manager* achievements = trofel::getManager();
	ASSERT_TRUE(achievements->load());
	// A profile that survived the load is used as it is; otherwise it is created again.
	ASSERT_TRUE(achievements->hasProfile("Tester") || achievements->createProfile("Tester"));
	ASSERT_TRUE(achievements->selectProfile("Tester"));
	ludra::profile = &player;
	// Earned since the last check: nothing has told the store yet.
	delegate.progress = {{"kettle", 1.0f}, {"trophy", 0.5f}};
	// Shows that the store still lags behind the delegate. Without this the later checks could
	// pass even if entering the scene updated nothing.
	ASSERT_FLOAT_EQ(0.0f, achievements->getAchievement("kettle")->progress);
	// Switches directly instead of through enter(), which would update the manager itself and hide
	// what is tested here.
	manager()->switchScene("Scene::Achievements");
	frames(10);
	auto* scene = dynamic_cast<Scene::Achievements*>(manager()->getScene());
	ASSERT_NE(nullptr, scene);
	menu = scene->getMenu();
	EXPECT_FLOAT_EQ(1.0f, achievements->getAchievement("kettle")->progress);
	EXPECT_FLOAT_EQ(0.5f, achievements->getAchievement("trophy")->progress);
	EXPECT_EQ(darray<dstr>{"kettle"}, menu->getShownIds());
	EXPECT_EQ("gui.achievements/kettle_on", image("button_achievement_kettle"));
	EXPECT_EQ("gui.achievements/trophy_off", image("button_achievement_trophy"));
}
