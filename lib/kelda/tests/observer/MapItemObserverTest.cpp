/*
 * Checks two views drawn over kitchen stations: the stock count with its processing gauge, and the
 * picture of what a processor holds. Each fixture builds a station through ViewTest, and the tests
 * then write the station's fields directly instead of letting game time pass. observe() creates
 * the view, update() carries the station's values into its boxes, and the test reads position,
 * picture, angle or alpha back from those boxes. Picture names and gauge limits are static fields
 * shared by the whole test program, so they are set before observe() and put back in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kelda/data/Level.h"
#include "kelda/observer/MapItem.h"
#include "kelda/observer/MapItemProcessor.h"
#include "support/Views.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/vessaui.h"

// The stock-count and processor views over stations of a running kitchen.
namespace kelda::test
{
	namespace
	{
		using Direction = vessaui::ProgressCircle::Direction;

		// The station is 60 by 40 and starts with a stock of 3; the rectangles expected in the
		// tests are worked out from that size.
		class MapItemViewTest : public ViewTest
		{
		protected:
			// state->level points at this member while a test runs, so TearDown clears the pointer
			// before the fixture is destroyed.
			data::Level level;
			data::MapItem* shelfData = nullptr;
			game::MapItem* shelf = nullptr;
			std::unique_ptr<observer::MapItem> view;

			void SetUp() override
			{
				ViewTest::SetUp();
				this->level.timeLimit = 60;
				this->shelfData = this->addMapItemData("shelf", "tomato", 5, 4.0f, 2.0f);
				this->shelfData->size = ludra::Position2(60, 40);
				this->shelf = this->addMapItem("shelf", "shelf", 3);
				// This is the line the gauge's bottom rests on. The position (10, -50) expected
				// later fits a gauge of 40 by 40: (60 - 40) / 2 = 10 across and -10 - 40 = -50
				// down.
				this->shelf->progressOffsetY = -10;
				this->state->level = &this->level;
				this->state->levelStarted = true;
			}
			void TearDown() override
			{
				// The view goes first, while the station and the layer it was built on still
				// exist. The base class is torn down last for the same reason.
				this->view.reset();
				this->state->level = nullptr;
				observer::MapItem::countIconImageName = "";
				observer::MapItem::gaugeImageName = "";
				observer::MapItem::gaugeIdealImageName = "";
				observer::MapItem::gaugeHandImageName = "";
				observer::MapItem::gaugeProgressImageName = "";
				observer::MapItem::gaugeDirection = Direction::Clockwise90;
				observer::MapItem::gaugeStartValue = 0.0f;
				observer::MapItem::gaugeProcessedValue = 0.25f;
				observer::MapItem::gaugeOverprocessedValue = 0.75f;
				ViewTest::TearDown();
			}
			observer::MapItem* observe()
			{
				// A second call builds the new view before the assignment destroys the old one, so
				// pointers taken from the earlier view's boxes must not be used afterwards.
				this->view = std::make_unique<observer::MapItem>(this->shelf, this->layer());
				return this->view.get();
			}
			void useGauge()
			{
				observer::MapItem::gaugeImageName = "gauge";
				observer::MapItem::gaugeIdealImageName = "gauge_ideal";
				observer::MapItem::gaugeHandImageName = "hand";
				// The three values are fractions of a full turn: 0.125 is 45 degrees, and the
				// limits of a third and two thirds are 120 and 240 degrees.
				observer::MapItem::gaugeStartValue = 0.125f;
				observer::MapItem::gaugeProcessedValue = 0.33333331f;
				observer::MapItem::gaugeOverprocessedValue = 0.66666669f;
			}
			// The station cooking for t seconds of p, with o to burn.
			void cook(float t, float p, float o)
			{
				this->shelf->processing = true;
				this->shelf->processingTime = t;
				this->shelf->currentProcessTime = p;
				this->shelf->currentOverprocessTime = o;
			}
		};

		// The count needs a stock limit above zero, a started level, and either time left or a
		// level not yet finished. Being finished alone does not hide it, and neither does running
		// out of time alone.
		TEST_F(MapItemViewTest, TheCountIsShownFromTheStartOfTheLevelUntilTheStateIsFinished)
		{
			struct Case
			{
				int maxStock;
				bool started;
				double time;
				bool finished;
				bool shown;
			};
			// The level's limit is 60 seconds, so 70 is past it and 30 is before it. Both times
			// are tried with the finished flag set, and the flag hides the count just at 70.
			const Case cases[] = {
			    {5, true, 10.0, false, true},
			    {0, true, 10.0, false, false},
			    {5, false, 10.0, false, false},
			    // After the time is up until the level is finished.
			    {5, true, 70.0, false, true},
			    {5, true, 70.0, true, false},
			    // Finished early: shown while the time is below the limit.
			    {5, true, 30.0, true, true},
			};
			// The name has to be set before the view is built: without one the view has no icon at
			// all, and the loop below would read through a null countIcon.
			observer::MapItem::countIconImageName = "count";
			this->observe();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(testing::Message() << entry.maxStock << " " << entry.started << " " << entry.time << " " << entry.finished);
				this->shelfData->maxStockCount = entry.maxStock;
				this->state->levelStarted = entry.started;
				this->state->time = entry.time;
				this->state->finished = entry.finished;
				this->view->update();
				EXPECT_EQ(entry.shown, this->view->countLabel->isVisible());
				EXPECT_EQ(entry.shown, this->view->countLabel->isAwake());
				EXPECT_EQ(entry.shown, this->view->countIcon->isVisible());
			}
			// The last case left the stock limit, the start flag and the time in favour of showing
			// the count. With finished cleared as well, the missing level is the one reason left
			// to hide it.
			this->state->level = nullptr;
			this->state->finished = false;
			this->view->update();
			EXPECT_FALSE(this->view->countLabel->isVisible());
		}

		TEST_F(MapItemViewTest, WithoutAnIconTheCountSitsAtTheLeftThirtyAboveTheBottom)
		{
			// With no icon the label is a 30 by 30 square. Its top is the station's height less
			// 30, so 40 - 30 = 10.
			this->observe();
			EXPECT_EQ(nullptr, this->view->countIcon);
			EXPECT_EQ(mrect(0.0f, 10.0f, 30.0f, 30.0f), this->view->countLabel->getRect());
			EXPECT_EQ("3", this->view->countLabel->getText());
			this->shelf->setStockCount(4);
			this->view->update();
			EXPECT_EQ("4", this->view->countLabel->getText());
			EXPECT_EQ(mvec2(60.0f, 40.0f), this->view->root->getSize());
		}

		TEST_F(MapItemViewTest, TheIconStandsAtTheRightEdgeAndTheCountTakesItsRectangle)
		{
			observer::MapItem::countIconImageName = "count";
			// The offset is put back right after observe(), yet the rectangles still show it, so
			// it is taken when the view is built. TearDown does not reset this field, so the test
			// has to.
			observer::MapItem::countOffsetY = -5.0f;
			this->observe();
			observer::MapItem::countOffsetY = 0.0f;
			EXPECT_EQ("count", shortName(this->view->countIcon));
			// The icon is 24 wide, so its left edge is 60 - 24 = 36. Its top is the 10 of the case
			// without an icon, moved by the offset: 10 - 5 = 5.
			EXPECT_EQ(mrect(36.0f, 5.0f, 24.0f, 20.0f), this->view->countIcon->getRect());
			EXPECT_EQ(this->view->countIcon->getRect(), this->view->countLabel->getRect());
			EXPECT_EQ(vessaui::Object::HitTest::Disabled, this->view->countLabel->getHitTest());
		}

		TEST_F(MapItemViewTest, TheRootDrawsOneAboveTheStation)
		{
			this->shelf->offsetZ = 0;
			this->observe();
			this->view->update();
			EXPECT_EQ(this->shelf->getZOrder() + 1, this->view->root->getZOrder());
		}

		// Follows one gauge from nothing to shown and back to nothing, driven just by the
		// station's processing flag.
		TEST_F(MapItemViewTest, TheGaugeLivesExactlyWhileTheStationProcesses)
		{
			this->useGauge();
			this->observe();
			EXPECT_FALSE(this->view->_updateGauge());
			EXPECT_EQ(nullptr, this->view->gauge);
			this->cook(1.0f, 4.0f, 2.0f);
			this->view->update();
			ASSERT_NE(nullptr, this->view->gauge);
			ASSERT_NE(nullptr, this->view->gaugeHand);
			EXPECT_EQ("gauge", shortName(this->view->gauge));
			EXPECT_EQ("hand", shortName(this->view->gaugeHand));
			EXPECT_EQ(this->view->gauge, this->view->gaugeHand->getParent());
			EXPECT_EQ(Direction::Clockwise90, this->view->gauge->getDirection());
			// Centred over the station, its bottom at the progress line.
			EXPECT_EQ(mvec2(10.0f, -50.0f), this->view->gauge->getPosition());
			// The result is false here with the gauge in place, as it was above with none, so it
			// cannot be used to ask whether a gauge exists.
			EXPECT_FALSE(this->view->_updateGauge());
			this->shelf->processing = false;
			this->view->update();
			EXPECT_EQ(nullptr, this->view->gauge);
			EXPECT_EQ(nullptr, this->view->gaugeHand);
			// Taking away the gauge must also take its box off the root. The count label is the
			// one child left, and an icon, if there is one, is left out of the sum.
			EXPECT_EQ(1, this->view->root->getChildren().size() - (this->view->countIcon != nullptr ? 1 : 0));
		}

		// The hand runs from the start value to the processed limit while processing, then on to
		// the overprocessed limit. Clockwise directions give negative angles. The ideal face shows
		// from the processed limit until the overprocessed one is reached.
		TEST_F(MapItemViewTest, TheHandTurnsThroughProcessingAndOverprocessing)
		{
			struct Case
			{
				float t, p, o;
				Direction direction;
				float angle;
				const char* face;
			};
			// For 2 of 4 seconds the fraction is 0.125 + 0.2083 * 0.5 = 0.2292, which is -82.5
			// degrees. For 5 seconds, one of the two extra seconds has passed, so the hand is
			// midway between the limits at 0.5, or -180 degrees.
			const Case cases[] = {
			    {0.0f, 4.0f, 2.0f, Direction::Clockwise90, -45.0f, "gauge"},
			    {2.0f, 4.0f, 2.0f, Direction::Clockwise90, -(0.125f + (0.33333331f - 0.125f) * 0.5f) * 360.0f, "gauge"},
			    {4.0f, 4.0f, 2.0f, Direction::Clockwise90, -0.33333331f * 360.0f, "gauge_ideal"},
			    {5.0f, 4.0f, 2.0f, Direction::Clockwise90, -0.5f * 360.0f, "gauge_ideal"},
			    {6.0f, 4.0f, 2.0f, Direction::Clockwise90, -0.66666669f * 360.0f, "gauge"},
			    // No overprocess time: half-way between processed and overprocessed.
			    {4.0f, 4.0f, 0.0f, Direction::Clockwise90, -0.5f * 360.0f, "gauge_ideal"},
			    {0.0f, 4.0f, 2.0f, Direction::Counterclockwise, 45.0f, "gauge"},
			    {0.0f, 4.0f, 2.0f, Direction::ClockwiseMax, -45.0f, "gauge"},
			};
			this->useGauge();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(testing::Message() << entry.t << "/" << entry.p << "/" << entry.o << " " << entry.direction.getName());
				observer::MapItem::gaugeDirection = entry.direction;
				this->cook(entry.t, entry.p, entry.o);
				// Each case gets a view of its own, so its gauge is created under the direction
				// set just above and no angle or face is left over from the case before.
				this->observe();
				this->view->update();
				ASSERT_NE(nullptr, this->view->gaugeHand);
				EXPECT_NEAR(entry.angle, this->view->gaugeHand->getAngle(), 1e-3f);
				EXPECT_EQ(entry.face, shortName(this->view->gauge));
			}
		}

		TEST_F(MapItemViewTest, AProgressImageNameMovesTheGaugesProgressInsteadOfTheHand)
		{
			this->useGauge();
			observer::MapItem::gaugeProgressImageName = "gauge";
			// Processing has just ended, so the value is the processed limit, a third. It has to
			// appear as the gauge's progress while the hand stays at angle 0.
			this->cook(4.0f, 4.0f, 2.0f);
			this->observe();
			this->view->update();
			EXPECT_NEAR(0.33333331f, this->view->gauge->getProgress(), 1e-6f);
			EXPECT_EQ(0.0f, this->view->gaugeHand->getAngle());
		}

		// The kettle processes for 5 seconds and burns after 5 more, so a processingTime below 5
		// is cooking, from 5 up to 10 is processed, and from 10 on is burnt.
		class ProcessorViewTest : public ViewTest
		{
		protected:
			data::MapItemProcessor* kettleData = nullptr;
			data::MapItemProcessor::Definition* entry = nullptr;
			game::MapItemProcessor* kettle = nullptr;
			std::unique_ptr<observer::MapItemProcessor> view;

			void SetUp() override
			{
				ViewTest::SetUp();
				this->kettleData = this->addProcessorData("cauldron", "tomato", "tomato_soup", 5.0f, 5.0f);
				this->kettleData->size = ludra::Position2(60, 40);
				this->kettleData->itemDisplayOffset = mvec2(3.0f, -12.0f);
				this->kettleData->processedItemDisplayOffset = mvec2(0.0f, -20.0f);
				// entry points into the kettle's own data, so a test that edits it changes what
				// the view will show. Such edits are made before the view is built.
				this->entry = this->kettleData->definitions[0];
				this->entry->processingImageNames = {"soup_0", "soup_1", "soup_2", "soup_3"};
				this->entry->processedImageName = "soup";
				this->entry->overprocessedImageNames = {"soup_burnt_0", "soup_burnt_1"};
				this->kettle = this->addProcessor("cauldron", "cauldron");
				this->kettle->processingSpeed = 1.0f;
				this->kettle->overprocessingSpeed = 1.0f;
				this->kettle->setMapPosition(ludra::Position2(200, 300));
				observer::MapItemProcessor::flameImageNames.clear();
				// Twenty frames are made from ten pictures by running through them twice: frame 12
				// shows flame.2 again.
				for (int i = 0; i < 20; ++i)
				{
					observer::MapItemProcessor::flameImageNames.add(dstr("flame.") + dstr(i % 10));
				}
			}
			void TearDown() override
			{
				this->view.reset();
				observer::MapItemProcessor::flameImageNames.clear();
				observer::MapItemProcessor::flameOffset = mvec2();
				ViewTest::TearDown();
			}
			observer::MapItemProcessor* observe()
			{
				this->view = std::make_unique<observer::MapItemProcessor>(this->kettle, this->layer());
				return this->view.get();
			}
			void fill(float time)
			{
				// The tests depend on this call to leave an item in kettle->item, which they later
				// rename or delete. A failed assertion leaves just this helper, and the calling
				// test goes on.
				ASSERT_TRUE(this->kettle->_findDefinition(this->newItem("tomato")));
				this->kettle->processingTime = time;
			}
		};

		TEST_F(ProcessorViewTest, TheFramesAdvanceEvenlyAndTheProcessedPictureFollows)
		{
			struct Case
			{
				float time;
				const char* image;
			};
			// Four pictures share 5 seconds, 1.25 each: 1.3 / 1.25 gives picture 1, 3.7 / 1.25 =
			// 2.96 gives picture 2, and 4.99 still gives picture 3. At exactly 5.0 the processed
			// picture takes over.
			const Case cases[] = {{0.0f, "soup_0"}, {1.3f, "soup_1"}, {3.7f, "soup_2"}, {4.99f, "soup_3"}, {5.0f, "soup"}, {7.0f, "soup"}};
			this->fill(0.0f);
			this->observe();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.time);
				this->kettle->processingTime = entry.time;
				this->view->update();
				EXPECT_EQ(entry.image, shortName(this->view->itemBox));
				EXPECT_EQ(255, this->view->root->getAlpha());
			}
		}

		TEST_F(ProcessorViewTest, AnEntryWithoutProcessingPicturesShowsTheProcessedOne)
		{
			this->entry->processingImageNames.clear();
			this->fill(1.0f);
			this->observe();
			this->view->update();
			EXPECT_EQ("soup", shortName(this->view->itemBox));
		}

		TEST_F(ProcessorViewTest, TheItemStandsWithItsBottomCentreAtTheOffsetFromTheCentre)
		{
			this->fill(1.0f);
			this->observe();
			this->view->update();
			// 20 x 16 frame; the centre lies half the width in and the full height down from the corner.
			float x = std::trunc(3.0f + (this->kettle->positionCenter.x - this->kettle->getX()) - 10.0f);
			// std::trunc cuts towards zero, which matters for values below zero: -8.5 becomes -8,
			// where rounding down would give -9.
			float y = std::trunc(-12.0f + (this->kettle->positionCenter.y - this->kettle->getY()) - 16.0f);
			EXPECT_EQ(mrect(x, y, 20.0f, 16.0f), this->view->itemBox->getRect());
		}

		TEST_F(ProcessorViewTest, TheItemBlinksFourTimesDuringTheLastEightTenths)
		{
			struct Case
			{
				float before;
				int alpha;
			};
			// One blink lasts 0.2 seconds, and four of them fill the last 0.8. From 0.8 the alpha
			// falls through 127 at 0.75 to 0 at 0.7 and is back at 255 at 0.6. It ends on 255, so
			// the change to the processed picture is not seen as a jump.
			const Case cases[] = {{1.0f, 255}, {0.8f, 255}, {0.75f, 127}, {0.7f, 0}, {0.6f, 255}, {0.5f, 0}, {0.1f, 0}, {0.0f, 255}};
			this->fill(0.0f);
			this->observe();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.before);
				this->kettle->processingTime = 5.0f - entry.before;
				this->view->update();
				EXPECT_NEAR(entry.alpha, this->view->itemBox->getAlpha(), 1);
			}
		}

		TEST_F(ProcessorViewTest, ARunningDisplayDelayOrAnUnknownItemHidesTheView)
		{
			this->fill(1.0f);
			this->observe();
			// A running delay clears the picture as well as the root's alpha, and the next update
			// without the delay has to bring the picture back.
			this->kettle->displayDelayTime = 0.3f;
			this->view->update();
			EXPECT_EQ(0, this->view->root->getAlpha());
			EXPECT_EQ(nullptr, this->view->itemBox->getImage());
			this->kettle->displayDelayTime = 0.0f;
			this->view->update();
			EXPECT_EQ("soup_0", shortName(this->view->itemBox));
			// No data exists under this name, so the view has nothing to draw and must hide itself
			// without an error.
			this->kettle->item->dataName = "gravel";
			this->view->update();
			EXPECT_EQ(0, this->view->root->getAlpha());
			EXPECT_EQ(nullptr, this->view->itemBox->getImage());
		}

		TEST_F(ProcessorViewTest, AProcessedItemGetsADarkOutlineCentredBehindIt)
		{
			this->fill(1.0f);
			this->observe();
			EXPECT_EQ(nullptr, this->view->itemBorder);
			this->kettle->processingTime = 6.0f;
			this->view->update();
			ASSERT_NE(nullptr, this->view->itemBorder);
			// The outline has its own picture, named after the processed one with a fixed ending.
			// It starts 2 units further left and up than the item, so its rim shows around it.
			EXPECT_EQ("soup_tarvos_border_image", shortName(this->view->itemBorder));
			EXPECT_EQ(-1, this->view->itemBorder->getZOrder());
			EXPECT_EQ(vessa::Color(0, 0, 0, 255), this->view->itemBorder->getColor());
			vessaui::Object* box = this->view->itemBox;
			EXPECT_EQ(box->getX() - 2.0f, this->view->itemBorder->getX());
			EXPECT_EQ(box->getY() - 2.0f, this->view->itemBorder->getY());
			EXPECT_TRUE(this->view->itemBorder->isVisible());
			// Burnt: no longer processed, the outline goes.
			this->kettle->processingTime = 10.5f;
			this->view->update();
			EXPECT_EQ(nullptr, this->view->itemBorder);
		}

		TEST_F(ProcessorViewTest, AMissingOutlineImageIsWarnedAndTheFrameGoesOn)
		{
			// The processed picture is now one that has no outline picture to go with it.
			this->entry->processedImageName = "soup_0";
			this->fill(6.0f);
			this->observe();
			// With all five flags on, the update must still return normally. The missing picture
			// leaves an outline box without an image and a line in the log, and the item itself is
			// still drawn.
			vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
			this->view->update();
			ASSERT_NE(nullptr, this->view->itemBorder);
			EXPECT_EQ(nullptr, this->view->itemBorder->getImage());
			EXPECT_EQ("soup_0", shortName(this->view->itemBox));
			EXPECT_FALSE(this->keldaLines().empty());
		}

		TEST_F(ProcessorViewTest, ABurningItemShowsFlamesWhileTheViewFadesOut)
		{
			this->fill(0.0f);
			this->observe();
			this->view->update();
			// Burnt: the game has taken the input out; the burnt result stays.
			this->kettle->processingTime = 10.0f;
			delete this->kettle->item;
			// The pointer is cleared together with the delete, since the view's next update would
			// otherwise read a freed item.
			this->kettle->item = nullptr;
			ASSERT_NE(nullptr, this->kettle->processedItem);
			this->kettle->currentCooldownTime = 1.0f;
			struct Case
			{
				float since;
				const char* flame;
				float scale;
				int alpha;
				const char* item;
			};
			// The root fades over half a second: 255 * (1 - 0.22 / 0.5) is 143 when rounded. The
			// flames run at 20 frames a second, so 0.22 gives frame 4, and the two burnt pictures
			// change over at 0.25.
			const Case cases[] = {
			    {0.05f, "flame.1", 0.75f, 230, "soup_burnt_0"},
			    {0.22f, "flame.4", 1.0f, 143, "soup_burnt_0"},
			    {0.3f, "flame.6", 1.0f, 102, "soup_burnt_1"},
			};
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.since);
				this->kettle->processingTime = 10.0f + entry.since;
				this->view->update();
				EXPECT_EQ(entry.flame, shortName(this->view->flame));
				EXPECT_NEAR(entry.scale, this->view->flame->getScaleX(), 1e-4f);
				EXPECT_EQ(entry.alpha, this->view->root->getAlpha());
				EXPECT_EQ(entry.item, shortName(this->view->itemBox));
			}
			EXPECT_FLOAT_EQ(8.0f, this->view->flame->getPivot().x);
			EXPECT_FLOAT_EQ(24.0f * 0.85f, this->view->flame->getPivot().y);
			// After 0.6 seconds the fade is over. The alpha stays at 0 instead of going below it,
			// and both pictures are released.
			this->kettle->processingTime = 10.6f;
			this->view->update();
			EXPECT_EQ(0, this->view->root->getAlpha());
			EXPECT_EQ(nullptr, this->view->itemBox->getImage());
			EXPECT_EQ(nullptr, this->view->flame->getImage());
		}
	} // namespace
} // namespace kelda::test
