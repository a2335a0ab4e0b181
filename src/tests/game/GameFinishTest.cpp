/*
 * Checks the level results panel by driving it frame by frame and reading images, texts,
 * visibility and progress back from its dataset by object name. Two value checks call static
 * helpers directly; the rest run on a live panel. State reaches the panel through the global
 * tarvos::gameState, so a test fills the fixture's state first and then calls open(), which builds
 * the panel and steps past its show animation. From there step() runs until the panel's own
 * countingTime, or a count of frames, reaches the moment of interest. The product tests add a
 * second global, kelda::dataManager, for the same purpose.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Menu/Game/Finish.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "support/Screens.h"
#include "tarvos/Variable.h"
#include "tarvos/tarvos.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/System.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/ProgressBase.h"
#include "vessauiparticle/Base.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	// The results panel on the pack's layout over a finished game state of its own.
	class GameFinishTest : public game::ScreensTest
	{
	protected:
		kelda::GameState state;
		kelda::data::Level level;
		// Owned by the fixture: created by open() or by a test, deleted in TearDown. It stays null
		// until then, so the delete also holds when a test ends before building a panel.
		Menu::Game::Finish* panel = nullptr;

		void SetUp() override
		{
			// The particle libraries come up before the screen support and go down after it, in
			// reverse order, because the panel's dataset contains particle objects.
			vessaparticle::init();
			vessauiparticle::init();
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			ScreensTest::SetUp();
			sonra::manager->createSoundsFromPath("data/audio/sound", "sound", "");
			start();
			level.scores = darray<int32_t>{100, 200, 300, 400};
			// Only linked, not copied: later changes to level or state by a test are seen through
			// these pointers.
			state.level = &level;
			state.finished = true;
			tarvos::gameState = &state;
		}
		void TearDown() override
		{
			// The panel goes first, while the game state, the screens and the particle libraries
			// it works with still exist.
			delete panel;
			tarvos::gameState = nullptr;
			// Members are destroyed in reverse order of declaration, so level dies before state.
			// Without this, state would be destroyed holding a pointer to a dead level.
			state.level = nullptr;
			ScreensTest::TearDown();
			vessauiparticle::destroy();
			vessaparticle::destroy();
		}
		void open()
		{
			try
			{
				panel = new Menu::Game::Finish(caller);
				panel->setup();
				panel->show();
				// Past the show animation.
				while (panel->isVisibilityAnimated())
				{
					step();
				}
			}
			catch (dorvik::_Exception& e)
			{
				// Rethrown as a standard exception because googletest prints what() of those,
				// which puts the full message into the test report.
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}
		void step()
		{
			frame();
			panel->update();
		}
		float progress() { return dynamic_cast<vessaui::ProgressBase*>(panel->getDataset()->getObject("progress_score"))->getProgress(); }
		dstr text(const dstr& name) { return panel->getDataset()->getObject<vessaui::LabelBase>(name)->getText(); }
		dstr image(const dstr& name) { return panel->getDataset()->getObject<vessaui::ImageBox>(name)->getImageName(); }
	};
} // namespace

TEST(GameFinishValues, TheBarFractionFollowsTheMarks)
{
	// Five positions against six scores: the last score lies beyond the full bar. Between two
	// marks the fraction is interpolated, so 50 is half of the first quarter, 0.125, and 399 gives
	// 0.75 + 0.99 * 0.25 = 0.9975. From 400 on it stays at 1, also for 460, which lies between the
	// last two scores.
	const darray<float> positions{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
	const darray<int> scores{0, 100, 200, 300, 400, 520};
	const float cases[][2] = {{0, 0.0f},   {50, 0.125f}, {100, 0.25f}, {300, 0.75f}, {399, 0.9975f},
	                          {400, 1.0f}, {460, 1.0f},  {520, 1.0f},  {9999, 1.0f}};
	for (const auto& c : cases)
	{
		EXPECT_NEAR(c[1], Menu::Game::Finish::barFraction(positions, scores, (int)c[0]), 1e-5f) << c[0];
	}
}

TEST_F(GameFinishTest, TheScoreCountsUpInThreeSecondsPerFullBarAndLightsThePassedStars)
{
	// Halfway between the second star at 200 and the third at 300, so the bar ends at 0.5 + 0.5 *
	// 0.25 = 0.625 and the count takes 3 * 0.625 = 1.875 s.
	state.score = 250;
	open();
	ASSERT_EQ(6, panel->starScores.size());
	EXPECT_EQ(520, panel->starScores[5]);
	float fraction = Menu::Game::Finish::barFraction(panel->starPositions, panel->starScores, 250);
	EXPECT_NEAR(0.625f, fraction, 1e-5f);
	// Halfway through the count the first star is lit and the second not yet.
	while (panel->countingTime < 0.9f)
	{
		step();
	}
	// At a steady third of the bar per second, 0.9 s stands near 0.3: past the first mark at 0.25,
	// short of the second at 0.5.
	EXPECT_LT(progress(), fraction);
	EXPECT_EQ("gui.gui/star_score_on", image("image_star_0"));
	EXPECT_NE("gui.gui/star_score_on", image("image_star_1"));
	EXPECT_EQ("gui.gui/olvena_star_1", image("image_olvena_star"));
	// The extra 0.05 s is three frames at 60 per second, so the checks run after the arrival and
	// not on its edge.
	while (panel->countingTime < 3.0f * fraction + 0.05f)
	{
		step();
	}
	EXPECT_NEAR(fraction, progress(), 1e-4f);
	EXPECT_EQ("250", text("value_score"));
	EXPECT_EQ("gui.gui/star_score_on", image("image_star_1"));
	EXPECT_NE("gui.gui/star_score_on", image("image_star_2"));
	EXPECT_EQ("gui.gui/olvena_star_2", image("image_olvena_star"));
	// Showing it again does not start over.
	float time = panel->countingTime;
	panel->show();
	EXPECT_GE(panel->countingTime, time);
}

TEST_F(GameFinishTest, AFailedLevelShowsTheStaticBarAndTheFailedPortrait)
{
	state.score = 150;
	state.levelFailed = true;
	open();
	// 120 frames are about two seconds, longer than the 1.125 s a count to this score would take.
	// A countingTime of 0 afterwards therefore means that no count ran, not that it was still to
	// come.
	for (int i = 0; i < 120; ++i)
	{
		step();
	}
	// 150 lies halfway between 100 and 200: 0.25 + 0.5 * 0.25 = 0.375, reached without counting.
	EXPECT_NEAR(0.375f, progress(), 1e-5f);
	EXPECT_EQ("150", text("value_score"));
	EXPECT_EQ("gui.gui/olvena_star_failed", image("image_olvena_star"));
	// The star stays unlit although 150 is above its score of 100, because the level failed.
	EXPECT_NE("gui.gui/star_score_on", image("image_star_0"));
	EXPECT_EQ(0.0f, panel->countingTime);
	EXPECT_EQ("texts.LevelLose", panel->getDataset()->getObject<vessaui::LabelBase>("label_completed")->getTextKey());
}

TEST_F(GameFinishTest, AScoreOfZeroEndsTheCountInTheFirstFrame)
{
	// The length of the count is proportional to the fraction, so here it is zero. This covers the
	// edge where progress within the count has no duration to be measured against.
	state.score = 0;
	open();
	step();
	EXPECT_EQ("0", text("value_score"));
	EXPECT_EQ(0.0f, progress());
	EXPECT_NE("gui.gui/star_score_on", image("image_star_0"));
}

TEST_F(GameFinishTest, WithoutACurrencyGainTheMouseComesRightAfterTheTask)
{
	struct Case
	{
		// Times are in seconds after the count's arrival; a negative checkmarkAt means no
		// checkmark is expected.
		bool taskCompleted;
		float checkmarkAt;
		float mouseAt;
	};
	// A completed task takes the first second for its checkmark and pushes the mouse back to the
	// next one.
	const Case cases[] = {{false, -1.0f, 1.0f}, {true, 1.0f, 2.0f}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.taskCompleted);
		for (const char* name : {"mouse_found", "task_completed"})
		{
			// The state is kept across both cases, so the variables are added in the first round
			// and only set again in the second.
			if (state.getVariable(name) == nullptr)
			{
				state.addVariable(new tarvos::Variable(name, tarvos::Variable::Type::Bool));
			}
		}
		state.getVariable("mouse_found")->setBool(true);
		state.getVariable("task_completed")->setBool(c.taskCompleted);
		state.score = 100;
		// Each case needs a new panel, since showing an old one again does not restart its count.
		// The pointer is nulled so that TearDown cannot delete the same panel twice if open()
		// throws.
		delete panel;
		panel = nullptr;
		open();
		const float fraction = Menu::Game::Finish::barFraction(panel->starPositions, panel->starScores, state.score);
		// Negative while the score is still counting, zero at the moment it arrives.
		auto after = [&]() { return panel->countingTime - Menu::Game::Finish::countDuration * fraction; };
		auto shown = [&](const char* name) { return panel->getDataset()->getObject(name)->isVisible(); };
		EXPECT_FALSE(shown("icon_mouse"));
		EXPECT_FALSE(shown("icon_diamond"));
		// Seconds after the count arrived, frame by frame at the fixed step.
		while (after() < 4.0f)
		{
			const float t0 = after();
			step();
			const float t = after();
			if (t0 >= 0.0f)
			{
				// t0 and t enclose one step, and the half-open test picks the single step that
				// crosses the expected moment. The icon must be visible in that very frame,
				// without comparing floating-point times for equality.
				if (c.checkmarkAt >= 0.0f && t0 < c.checkmarkAt && c.checkmarkAt <= t)
				{
					EXPECT_TRUE(shown("icon_checkmark")) << t;
				}
				if (t0 < c.mouseAt && c.mouseAt <= t)
				{
					EXPECT_TRUE(shown("icon_mouse")) << t;
				}
				// Checked in each frame after the arrival, so a mouse that flashes up too early is
				// caught as well.
				if (t < c.mouseAt)
				{
					EXPECT_FALSE(shown("icon_mouse")) << t;
				}
			}
		}
		EXPECT_TRUE(shown("icon_mouse"));
		EXPECT_EQ(c.taskCompleted, shown("icon_checkmark"));
		EXPECT_EQ(c.taskCompleted, shown("icon_diamond"));
		EXPECT_EQ("0", text("value_currency"));
	}
}

namespace
{
	// Two item sets: one of variants (each named like the item it hands out) and one of groups.
	class GameFinishProductsTest : public GameFinishTest
	{
	protected:
		// Owned here; kelda::dataManager only borrows the address.
		std::unique_ptr<kelda::DataManager> data;

		void SetUp() override
		{
			GameFinishTest::SetUp();
			data = std::make_unique<kelda::DataManager>("", "");
			kelda::dataManager = data.get();
			auto* item = new kelda::data::Item();
			item->name = "lemonade";
			item->imageName = "gui.gui/button_yellow";
			data->items.add(item);
			auto* drinks = new kelda::data::ItemSet();
			drinks->name = "drinks";
			auto* variant = new kelda::data::ItemSet::Interchangeable();
			// The shared name is the link: a variant has no picture set here, so the image has to
			// come from the item called the same.
			variant->name = "lemonade";
			drinks->interchangeables.add(variant);
			data->itemSets.add(drinks);
			auto* desserts = new kelda::data::ItemSet();
			desserts->name = "desserts";
			for (const char* name : {"cakes", "pies"})
			{
				auto* group = new kelda::data::ItemSet::Group();
				group->name = name;
				// A group carries its own picture, so no item of that name is needed.
				group->imageName = (dstr(name) == "cakes" ? "gui.gui/button_menu" : "gui.gui/icon_store");
				desserts->groups.add(group);
			}
			data->itemSets.add(desserts);
		}
		void TearDown() override
		{
			// The global is cleared before its target goes, while the data itself is kept until
			// the base TearDown has deleted the panel.
			kelda::dataManager = nullptr;
			GameFinishTest::TearDown();
			data.reset();
		}
		// The index is the place in unlockedUpgradeBoostNames, counting names without a product,
		// so "cakes" is 2 and not 1.
		vessaui::Object* product(int index) { return panel->getDataset()->getObject("image_new_product_unlocked_" + dstr(index)); }
	};
} // namespace

TEST_F(GameFinishProductsTest, ProductImagesComeFromTheVariantsItemOrTheGroup)
{
	EXPECT_EQ("gui.gui/button_yellow", Menu::Game::Finish::productImageName("lemonade"));
	EXPECT_EQ("gui.gui/button_menu", Menu::Game::Finish::productImageName("cakes"));
	EXPECT_EQ("", Menu::Game::Finish::productImageName("nothing"));
}

TEST_F(GameFinishProductsTest, NewProductsPopInOneAfterAnotherAndTheLastStays)
{
	state.score = 150;
	state.unlockedUpgradeBoostNames = darray<dstr>{"lemonade", "unknown", "cakes"};
	// Built by hand and not with open(), because the layout must be measured between setup() and
	// show(), and because open() would already use up some of the sampled time.
	panel = new Menu::Game::Finish(caller);
	panel->setup();
	vessaui::Dataset* dataset = panel->getDataset();
	float buttons = dataset->getObject("container_buttons")->getY();
	float height = dataset->getObject("container")->getHeight();
	float mouse = dataset->getObject("container_mouse")->getHeight();
	panel->show();
	EXPECT_TRUE(dataset->getObject("container_new_product_unlocked")->isVisible());
	// Showing the products makes room by moving the buttons down and growing the container by the
	// height of container_mouse.
	EXPECT_EQ(buttons + mouse, dataset->getObject("container_buttons")->getY());
	EXPECT_EQ(height + mouse, dataset->getObject("container")->getHeight());
	ASSERT_TRUE(dataset->hasObject("image_new_product_unlocked_0"));
	// An unknown boost has no product.
	EXPECT_FALSE(dataset->hasObject("image_new_product_unlocked_1"));
	ASSERT_TRUE(dataset->hasObject("image_new_product_unlocked_2"));
	EXPECT_EQ("gui.gui/button_yellow", dataset->getObject<vessaui::ImageBox>("image_new_product_unlocked_0")->getImageName());
	EXPECT_EQ("gui.gui/button_menu", dataset->getObject<vessaui::ImageBox>("image_new_product_unlocked_2")->getImageName());
	struct Sample
	{
		float time;
		bool firstShown;
		bool lastShown;
	};
	// The first pops in at 0.5 s and out from 1.5 s; the last from 1.75 s, and it stays.
	const Sample samples[] = {{0.3f, false, false},  {1.0f, true, false}, {1.6f, true, false},
	                          {1.72f, false, false}, {2.3f, false, true}, {6.0f, false, true}};
	float time = 0.0f;
	for (const Sample& sample : samples)
	{
		SCOPED_TRACE(sample.time);
		while (time < sample.time)
		{
			step();
			time += 1.0f / 60.0f;
		}
		// More than half opaque counts as shown. This leaves room for the fades: at 1.6 s the
		// first is already on its way out but still above 128, at 1.72 s it is not.
		EXPECT_EQ(sample.firstShown, product(0)->getAlpha() > 128);
		EXPECT_EQ(sample.lastShown, product(2)->getAlpha() > 128);
	}
	// Shown again, nothing is added twice.
	panel->show();
	// A second shift would give buttons + 2 * mouse.
	EXPECT_EQ(buttons + mouse, dataset->getObject("container_buttons")->getY());
}

TEST_F(GameFinishTest, TheMovingSparklesAndTheFountainStopEmittingAndFadeWhenTheCountArrives)
{
	state.score = 150;
	open();
	auto* moving = dynamic_cast<vessauiparticle::Base*>(panel->getDataset()->getObject("particle_score_moving"));
	ASSERT_NE(nullptr, moving);
	step();
	EXPECT_TRUE(moving->isEnabled());
	// The count to 150 ends after 3 * 0.375 = 1.125 s.
	while (panel->countingTime < 3.0f * 0.375f + 0.05f)
	{
		step();
	}
	// Still drawn, but no longer emitting.
	EXPECT_TRUE(moving->isEnabled());
	ASSERT_NE(nullptr, moving->getSystem());
	// With no emitters the loop below would pass without having checked one.
	ASSERT_GT(moving->getSystem()->getEmitters().size(), 0);
	for (vessaparticle::Emitter* emitter : moving->getSystem()->getEmitters())
	{
		EXPECT_FALSE(emitter->running);
	}
	// The fountain too keeps running until its coins have fallen, instead of freezing them in the air.
	auto* fountain = dynamic_cast<vessauiparticle::Base*>(panel->getDataset()->getObject("particle_score_emitter"));
	ASSERT_NE(nullptr, fountain);
	EXPECT_TRUE(fountain->isEnabled());
	ASSERT_NE(nullptr, fountain->getSystem());
	for (vessaparticle::Emitter* emitter : fountain->getSystem()->getEmitters())
	{
		EXPECT_FALSE(emitter->running);
	}
}
