#include <gtest/gtest.h>

#include <stdexcept>

#include "Menu/Game/Finish.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "support/Screens.h"
#include "tarvos/tarvos.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/ProgressBase.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	// The results panel on the pack's layout over a finished game state of its own.
	class GameFinishTest : public game::ScreensTest
	{
	protected:
		kelda::GameState state;
		kelda::data::Level level;
		Menu::Game::Finish* panel = nullptr;

		void SetUp() override
		{
			vessaparticle::init();
			vessauiparticle::init();
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			ScreensTest::SetUp();
			sonra::manager->createSoundsFromPath("data/audio/sound", "sound", "");
			start();
			level.scores = darray<int32_t>{100, 200, 300, 400};
			state.level = &level;
			state.finished = true;
			tarvos::gameState = &state;
		}
		void TearDown() override
		{
			delete panel;
			tarvos::gameState = nullptr;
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
	EXPECT_LT(progress(), fraction);
	EXPECT_EQ("gui.gui/star_score_on", image("image_star_0"));
	EXPECT_NE("gui.gui/star_score_on", image("image_star_1"));
	EXPECT_EQ("gui.gui/olvena_star_1", image("image_olvena_star"));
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
	for (int i = 0; i < 120; ++i)
	{
		step();
	}
	EXPECT_NEAR(0.375f, progress(), 1e-5f);
	EXPECT_EQ("150", text("value_score"));
	EXPECT_EQ("gui.gui/olvena_star_failed", image("image_olvena_star"));
	EXPECT_NE("gui.gui/star_score_on", image("image_star_0"));
	EXPECT_EQ(0.0f, panel->countingTime);
	EXPECT_EQ("texts.LevelLose", panel->getDataset()->getObject<vessaui::LabelBase>("label_completed")->getTextKey());
}

TEST_F(GameFinishTest, AScoreOfZeroEndsTheCountInTheFirstFrame)
{
	state.score = 0;
	open();
	step();
	EXPECT_EQ("0", text("value_score"));
	EXPECT_EQ(0.0f, progress());
	EXPECT_NE("gui.gui/star_score_on", image("image_star_0"));
}
