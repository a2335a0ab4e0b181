/*
 * Checks the in-game HUD by changing a game state the fixture owns and reading the named objects
 * of the HUD's dataset after an update. The HUD sees that state through the global
 * tarvos::gameState; the flying items also need tarvos::tempState, which their test sets itself.
 * What is in the state before open() counts as already there, while later changes are picked up by
 * update(). Tests use update() alone for immediate effects and run(), which advances a frame
 * before each update, for anything that takes time. The value tests need no HUD and call its
 * static helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "Menu/Game/Gui.h"
#include "System/TempState.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "support/Screens.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBase.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	// The HUD of the game on the pack's "menu/game/gui" dataset over a game state of its own.
	class GameGuiTest : public game::ScreensTest
	{
	protected:
		kelda::GameState state;
		kelda::data::Level level;
		Menu::Game::Gui* hud = nullptr;

		void SetUp() override
		{
			vessaparticle::init();
			vessauiparticle::init();
			// As the game sets it: beside the graphics, from the layout's folder.
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			ScreensTest::SetUp();
			// The pack's sounds, as the game loads them.
			sonra::manager->createSoundsFromPath("data/audio/sound", "sound", "");
			start();
			// Gives round angles for the clock: 25 of 100 is a quarter turn.
			level.timeLimit = 100;
			level.scores = darray<int32_t>{100, 200, 300, 400};
			state.level = &level;
			tarvos::gameState = &state;
		}
		void TearDown() override
		{
			delete hud;
			// Set by a single test, which also resets it; clearing it here covers a failed ASSERT
			// that returns before that reset.
			tarvos::tempState = nullptr;
			tarvos::gameState = nullptr;
			// level is destroyed before state, being declared after it, so the state must not keep
			// the pointer.
			state.level = nullptr;
			ScreensTest::TearDown();
			vessauiparticle::destroy();
			vessaparticle::destroy();
		}
		void open()
		{
			// Runs setup() only, with no frame or update, so a test can look at the HUD exactly as
			// it starts.
			hud = new Menu::Game::Gui(caller);
			try
			{
				hud->setup();
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}
		// Frames of the scene manager's clock, the HUD updated in each.
		void run(int count)
		{
			for (int i = 0; i < count; ++i)
			{
				frame();
				update();
			}
		}
		vessaui::Object* object(const dstr& name) { return hud->getDataset()->getObject(name); }
		// No frame() in between, so a test can see what one change to the state does by itself.
		void update(int count = 1)
		{
			try
			{
				for (int i = 0; i < count; ++i)
				{
					hud->update();
				}
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}
	};
} // namespace

TEST(GameGuiValues, ScoreBarFollowsTheMarksBetweenTheirScores)
{
	// The marks are unevenly spaced, so each stretch has its own slope: 50 gives half of 0.45, 150
	// gives 0.45 + 0.5 * 0.2 = 0.55, and 350 gives 0.85 + 0.5 * 0.15 = 0.925. Past 400 the bar is
	// full, whatever the sixth score is.
	const darray<float> positions{0.0f, 0.45f, 0.65f, 0.85f, 1.0f};
	const darray<int> scores{0, 100, 200, 300, 400, 500};
	struct Case
	{
		int score;
		float value;
	};
	const Case cases[] = {{0, 0.0f},     {50, 0.225f}, {100, 0.45f}, {150, 0.55f}, {300, 0.85f},
	                      {350, 0.925f}, {400, 1.0f},  {499, 1.0f},  {500, 1.0f},  {900, 1.0f}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.score);
		EXPECT_NEAR(c.value, Menu::Game::Gui::barValue(positions, scores, c.score), 1e-5f);
	}
}

TEST(GameGuiValues, ThresholdsCountFromTheFirstAndStopAtTheFirstAboveTheScore)
{
	const darray<int> thresholds{100, 200, 300};
	EXPECT_EQ(0, Menu::Game::Gui::thresholdsReached(thresholds, 99));
	// A threshold counts as reached when the score equals it.
	EXPECT_EQ(1, Menu::Game::Gui::thresholdsReached(thresholds, 100));
	EXPECT_EQ(2, Menu::Game::Gui::thresholdsReached(thresholds, 299));
	EXPECT_EQ(3, Menu::Game::Gui::thresholdsReached(thresholds, 5000));
	// Thresholds are taken in the given order and not sorted: 300 is above 200 and ends the count,
	// so the 100 behind it is not reached.
	EXPECT_EQ(0, Menu::Game::Gui::thresholdsReached(darray<int>{300, 100}, 200));
}

TEST(GameGuiValues, TrayGrowsBy86PerInventoryPlace)
{
	// A fixed 52 plus 86 for each place: 52 + 2 * 86 = 224.
	EXPECT_EQ(224.0f, Menu::Game::Gui::trayWidth(2));
	EXPECT_EQ(310.0f, Menu::Game::Gui::trayWidth(3));
	EXPECT_EQ(396.0f, Menu::Game::Gui::trayWidth(4));
}

TEST_F(GameGuiTest, MarksShowTheThresholdsAndTheStarsAlreadyReached)
{
	state.score = 250;
	open();
	EXPECT_FALSE(hud->specialLevel);
	EXPECT_EQ((darray<float>{0.0f, 0.45f, 0.65f, 0.85f, 1.0f}), hud->starPositions);
	ASSERT_EQ(6, hud->starScores.size());
	// A leading 0 shifts the level's scores by one, so entry 4 is the fourth star's 400.
	EXPECT_EQ(0, hud->starScores[0]);
	EXPECT_EQ(400, hud->starScores[4]);
	for (int n = 0; n < 4; ++n)
	{
		auto* label = hud->getDataset()->getObject<vessaui::Label>("bottom_label_score_star_" + dstr(n));
		EXPECT_TRUE(label->isVisible());
		EXPECT_EQ(dstr((n + 1) * 100), label->getText());
	}
	// A resumed level does not replay the banners of the stars it already has.
	EXPECT_EQ(2, hud->starsReached);
	EXPECT_TRUE(object("particle_star_sparkle_0")->isEnabled());
	EXPECT_TRUE(object("particle_star_sparkle_1")->isEnabled());
	EXPECT_FALSE(object("text_stars_reached")->isAnimated());
}

TEST_F(GameGuiTest, ClockHandTurnsWithTheLevelTimeAndStopsAtAFullCircle)
{
	open();
	struct Case
	{
		double time;
		float angle;
	};
	// The angle is -360 * time / timeLimit, negative throughout, and is held at -360 once the time
	// runs over the limit.
	const Case cases[] = {{0.0, 0.0f}, {25.0, -90.0f}, {50.0, -180.0f}, {100.0, -360.0f}, {150.0, -360.0f}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.time);
		state.time = c.time;
		update();
		EXPECT_NEAR(c.angle, object("bottom_image_time_hand")->getAngle(), 1e-3f);
	}
}

TEST_F(GameGuiTest, TrayWidthFollowsTheInventoryLimit)
{
	open();
	// One HUD goes through all limits, so the width has to follow a change during play and not
	// just the value at setup.
	for (int limit : {2, 3, 4})
	{
		state.inventoryLimit = limit;
		update();
		EXPECT_EQ(Menu::Game::Gui::trayWidth(limit), object("bottom_tray_image")->getWidth());
	}
}

TEST_F(GameGuiTest, TwoThresholdsPassedAtOnceShowTwoBannersOneAfterTheOther)
{
	open();
	ASSERT_EQ(0, hud->starsReached);
	// Raised after open(), so both stars are new to the HUD. With the same score set before, they
	// would count as already reached and show no banner.
	state.score = 250;
	update();
	// One update takes up one star even though two thresholds are passed; starsReached thus
	// follows the banners, not the score.
	EXPECT_EQ(1, hud->starsReached);
	EXPECT_EQ("gui.texts/text_1_stars_reached", hud->getDataset()->getObject<vessaui::ImageBox>("text_stars_reached")->getImageName());
	EXPECT_TRUE(object("particle_star_0")->isEnabled());
	// The second waits while the first crosses the screen.
	run(60);
	EXPECT_EQ(1, hud->starsReached);
	run(60 * 3);
	EXPECT_EQ(2, hud->starsReached);
	EXPECT_EQ("gui.texts/text_2_stars_reached", hud->getDataset()->getObject<vessaui::ImageBox>("text_stars_reached")->getImageName());
	EXPECT_EQ("gui.gui/bottom_star_progress_on",
	          hud->getDataset()->getObject<vessaui::ImageBox>("bottom_image_score_star_1")->getImageName());
}

TEST_F(GameGuiTest, ALevelWithMoreThresholdsThanMarksDoesNotThrow)
{
	// Five thresholds for four star marks: indexing the stars by threshold would run past the last
	// mark.
	level.scores = darray<int32_t>{100, 200, 300, 400, 500};
	state.score = 10000;
	ASSERT_NO_THROW(open());
	ASSERT_NO_THROW(update());
	EXPECT_EQ(4, hud->starsReached);
	// 1440 frames, about 24 s at 60 per second, give a fifth banner ample time to start if one
	// were waiting.
	for (int i = 0; i < 60 * 4 * 6; ++i)
	{
		ASSERT_NO_THROW(update());
		frame();
	}
	EXPECT_EQ(4, hud->starsReached);
}

TEST_F(GameGuiTest, AThrownAwayItemLeavesAGhostThatGoesOnceFaded)
{
	auto* item = new kelda::game::Item();
	// A picture of the pack that has a hover image, standing in for an item picture.
	item->dataName = "gui.gui/button_menu";
	state.items.add(item);
	open();
	vessaui::Object* tray = object("bottom_container_items");
	// Compared relative to this count, since the tray has children of its own from the layout.
	int children = tray->getChildren().size();
	try
	{
		hud->deleteInventoryItem(0);
	}
	catch (dorvik::_Exception& e)
	{
		FAIL() << e.getFullMessage().c_str();
	}
	// The item leaves the state at once; only its picture lives on as one extra child until it has
	// faded.
	EXPECT_EQ(0, state.items.size());
	ASSERT_EQ(children + 1, tray->getChildren().size());
	run(120);
	EXPECT_EQ(children, tray->getChildren().size());
}

TEST_F(GameGuiTest, CoinsStartInsideTheEdgesAndGoOnceTheyArrive)
{
	open();
	tarvos::game::MapLayer layer;
	vessaui::Object* animations = object("container_animations");
	int before = animations->getChildren().size();
	struct Case
	{
		float x;
		float expectedX;
	};
	// Coins are kept 20 units inside either edge, so -300 becomes 20 and 100000 becomes the width
	// minus 20.
	float right = animations->getWidth() - 20.0f;
	const Case cases[] = {{-300.0f, 20.0f}, {100000.0f, right}};
	for (const Case& c : cases)
	{
		kelda::TempState::ScoreAnimation record;
		record.mapLayer = &layer;
		record.x = c.x;
		record.y = 400.0f;
		record.width = 60.0f;
		record.height = 80.0f;
		record.value = 10;
		record.name = "served";
		hud->scoreCoins.add(record);
	}
	// Placed without the clock moving them.
	manager()->timeDelta = 0.0f;
	// Not run(), as its frame would move the clock and with it the coins before their start is
	// read.
	update();
	EXPECT_TRUE(hud->scoreCoins.size() == 0);
	darray<vessaui::BaseObject*> children = animations->getChildren();
	ASSERT_EQ(before + 2, children.size());
	darray<float> xs;
	for (vessaui::BaseObject* child : children)
	{
		auto* coin = dynamic_cast<vessaui::Object*>(child);
		// The container has other children too, so the coins are picked out by their name prefix.
		if (coin != nullptr && coin->getName().startsWith("score_coin_container_"))
		{
			xs.add(coin->getX());
			EXPECT_GT(coin->getWidth(), 0.0f);
		}
	}
	ASSERT_EQ(2, xs.size());
	// Looked up by value, so the order in which the coins were added does not matter.
	EXPECT_TRUE(xs.has(20.0f));
	EXPECT_TRUE(xs.has(right));
	run(90);
	EXPECT_EQ(before, animations->getChildren().size());
}

TEST_F(GameGuiTest, ItemsWithoutADestinationFlyIntoTheirSlotAndTheOthersAreLeftForTheEffects)
{
	kelda::TempState temp;
	tarvos::tempState = &temp;
	auto* item = new kelda::game::Item();
	item->dataName = "gui.gui/button_menu";
	state.items.add(item);
	open();
	// Not in state.items, so it has no slot to fly to; its record is dropped without an animation.
	kelda::game::Item stranger;
	tarvos::game::MapObject target;
	temp.addItemAnimation(kelda::TempState::ItemAnimation(item, nullptr, nullptr));
	temp.addItemAnimation(kelda::TempState::ItemAnimation(&stranger, nullptr, nullptr));
	// The same item with a target: this record must stay in the list, untouched by the HUD.
	temp.addItemAnimation(kelda::TempState::ItemAnimation(item, nullptr, &target));
	update();
	// Only the record with a destination is left.
	ASSERT_EQ(1, temp.itemAnimations.size());
	EXPECT_EQ(&target, temp.itemAnimations[0].target);
	vessaui::Object* slot = object("bottom_container_item_0");
	EXPECT_TRUE(slot->hasDynamicAnimation());
	// Waiting for its delay, the slot is hidden.
	EXPECT_FALSE(slot->isVisible());
	run(30);
	EXPECT_TRUE(slot->isVisible());
	// In flight the slot is visible but, with its children, takes no hits until it has landed.
	EXPECT_EQ(vessaui::Object::HitTest::DisabledRecursive, slot->getHitTest());
	run(60);
	EXPECT_FALSE(slot->hasDynamicAnimation());
	EXPECT_EQ(vessaui::Object::HitTest::Enabled, slot->getHitTest());
	// temp is a local and ends with this test, before TearDown deletes the HUD.
	tarvos::tempState = nullptr;
}
