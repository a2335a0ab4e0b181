/*
 * Exercises dragging, coasting, clamping and child culling of a scroll area inside a smaller
 * container. The fixture builds the tree, and its helpers play a press, moves and a release
 * through the root, with updates of chosen length standing for frames. Speed comes from the
 * distance moved in a frame divided by its duration, so the expected offsets follow from the
 * numbers passed in. Content moves opposite to the offset: dragging up, a negative dy, raises it.
 * Button events are collected and drained to tell a click from a drag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ButtonFixture.h"
#include "vessa/InputMode.h"
#include "vessaui/ImageButton.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ScrollArea.h"

namespace
{
	using Key = vessa::Key;

	// A row that counts its sleep notifications and remembers the wheel turns it was handed.
	class Row : public vessaui::Object
	{
	public:
		int awakeChanges = 0;
		std::vector<mvec2> wheels;

		explicit Row(const dstr& name) : vessaui::Object(name) {}
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			if (type == "AwakeChanged")
			{
				++this->awakeChanges;
			}
			// The base class still gets the notification, so counting does not alter how the row
			// behaves.
			vessaui::Object::notifyEvent(type, args);
		}

	protected:
		bool _mouseScroll(float x, float y) override
		{
			this->wheels.emplace_back(x, y);
			// Reporting the turn as handled is what makes the root's onMouseScroll return true.
			return true;
		}
	};

	// A 200 x 200 container at (100, 100) holding a 400 x 1000 draggable area with a button at
	// (10, 150) of the area, 50 x 60.
	class ScrollAreaTest : public support::WidgetTest
	{
	protected:
		vessaui::Container* container = nullptr;
		vessaui::ScrollArea* area = nullptr;
		vessaui::ImageButton* button = nullptr;

		void SetUp() override
		{
			support::WidgetTest::SetUp();
			this->container = new vessaui::Container("box");
			// With the 400 x 1000 area below, this leaves scroll offsets from 0 to 200 across and
			// 0 to 800 down.
			this->container->setRect(mrect(100, 100, 200, 200));
			this->root->registerChild(this->container);
			this->area = new vessaui::ScrollArea("area");
			this->area->setRect(mrect(0, 0, 400, 1000));
			this->area->setAllowDrag(true);
			this->container->registerChild(this->area);
			this->button = new vessaui::ImageButton("button");
			this->button->setRect(mrect(10, 150, 50, 60));
			this->button->registerEvent("Click", new vessaui::CallbackEvent(&support::recordWidgetEvent));
			this->area->registerChild(this->button);
		}
		void TearDown() override
		{
			// The touch test switches the window's input mode, so it is put back before the base
			// class tears down.
			this->window->setInputMode(vessa::InputMode::Mouse);
			support::WidgetTest::TearDown();
		}

		// The middle of the button on the screen.
		mvec2 buttonPoint() const { return mvec2(130, 100 + 180 - this->area->getScrollOffsetY()); }
		// A press at the point, the cursor moved by (0, dy) over a frame, then the release.
		void pressMoveRelease(const mvec2& point, float dy, float dt = 0.016f)
		{
			this->moveCursor(point);
			this->root->onMouseDown(Key::MouseL);
			// A frame without movement comes first, so the move that follows is measured from the
			// press.
			this->area->update(dt);
			this->moveCursor(point + mvec2(0, dy));
			this->area->update(dt);
			this->root->onMouseUp(Key::MouseL);
		}
		// A drag started 20 units up from (150, 290), then a frame of dt moving the cursor by dy
		// more, then the release.
		void flick(float dy, float dt)
		{
			this->moveCursor(mvec2(150, 290));
			this->root->onMouseDown(Key::MouseL);
			this->moveCursor(mvec2(150, 270));
			// Twenty units exceed the drag threshold of 16, so this frame begins the drag and the
			// next one decides the release speed, dy / dt.
			this->area->update(0.016f);
			ASSERT_TRUE(this->area->isDragging());
			this->moveCursor(mvec2(150, 270 + dy));
			this->area->update(dt);
			this->root->onMouseUp(Key::MouseL);
		}
		// Frames of a tenth of a second until the coasting stops.
		void coast()
		{
			// The frame limit keeps the test from hanging if the area failed to come to rest.
			for (int i = 0; i < 100 && this->area->isScrolling(); ++i)
			{
				this->area->update(0.1f);
			}
		}
	};
} // namespace

TEST_F(ScrollAreaTest, AFactoryMadeAreaClipsAndReadsItsProperties)
{
	vessaui::Object* object = vessaui::createObject("ScrollArea", "made");
	vessaui::ScrollArea* made = dynamic_cast<vessaui::ScrollArea*>(object);
	ASSERT_NE(made, nullptr);
	EXPECT_TRUE(made->isClip());
	EXPECT_EQ(made->getDebugColor(), vessa::Color(255, 255, 0, 32));
	const struct
	{
		const char* name;
		const char* value;
		const char* read;
	} cases[] = {
	    {"allow_drag", "1", "1"},
	    {"inertia", "1500", "1500.000000"},
	    {"inertia", "fast", "0.000000"},
	    {"drag_threshold", "8", "8.000000"},
	    {"drag_max_speed", "500", "500.000000"},
	    {"swap_scroll_wheels", "true", "1"},
	    {"optimize_oob_children_visible", "1", "1"},
	    {"optimize_oob_children_awake", "0", "0"},
	    {"hover_color", "FF0000", "FF0000FF"},
	};
	for (const auto& c : cases)
	{
		EXPECT_TRUE(made->setProperty(c.name, c.value)) << c.name;
		EXPECT_EQ(made->getProperty(c.name), c.read) << c.name;
	}
	delete object;
}

TEST_F(ScrollAreaTest, AttachingAndDetachingSetsTheContainersArea)
{
	EXPECT_EQ(this->container->getScrollArea(), this->area);
	this->container->removeChild(this->area);
	EXPECT_EQ(this->container->getScrollArea(), nullptr);
	// Adding the area again also returns it to the tree, which was holding it before the removal.
	this->container->addChild(this->area);
	EXPECT_EQ(this->container->getScrollArea(), this->area);
}

TEST_F(ScrollAreaTest, TheOffsetIsClampedIntoTheContainer)
{
	const struct
	{
		mvec2 wanted;
		mvec2 offset;
	} cases[] = {{{50, 300}, {50, 300}}, {{-10, -5}, {0, 0}}, {{250, 900}, {200, 800}}, {{200, 800}, {200, 800}}};
	for (const auto& c : cases)
	{
		this->area->setScrollOffset(c.wanted);
		EXPECT_EQ(this->area->getScrollOffset(), c.offset) << c.wanted.x << "," << c.wanted.y;
		// The offset is the area's position with its sign turned.
		EXPECT_EQ(this->area->getPosition(), -c.offset);
	}
	vessaui::ScrollArea alone("alone");
	alone.setSize(100, 100);
	alone.setScrollOffset(-30, 500);
	EXPECT_EQ(alone.getScrollOffset(), mvec2(-30, 500)) << "without a parent nothing clamps";
}

TEST_F(ScrollAreaTest, AMoveOfTheThresholdCancelsTheChildsClickAndDrags)
{
	// The threshold is inclusive and the same both ways: 15 units are still a click, 16 are a
	// drag.
	const struct
	{
		float dy;
		bool drags;
	} cases[] = {{-15, false}, {-16, true}, {15, false}, {16, true}};
	for (const auto& c : cases)
	{
		// Starting at 100 leaves room both ways, to 116 and to 84, so clamping can't hide a drag.
		this->area->setScrollOffset(0, 100);
		this->pressMoveRelease(this->buttonPoint(), c.dy);
		std::vector<std::string> events = this->drainEvents();
		if (c.drags)
		{
			EXPECT_TRUE(events.empty()) << c.dy;
			// The whole move counts once the drag begins; the threshold is not subtracted.
			EXPECT_EQ(this->area->getScrollOffsetY(), 100 - c.dy) << c.dy;
		}
		else
		{
			EXPECT_EQ(events, std::vector<std::string>{"Click/MouseL"}) << c.dy;
			EXPECT_EQ(this->area->getScrollOffsetY(), 100) << c.dy;
		}
		// A press on an area still coasting drags at once, so leftover speed would spoil the next
		// case.
		this->area->setSpeed(mvec2());
	}
}

TEST_F(ScrollAreaTest, AReleaseAtAThousandUnitsPerSecondCoastsTwoHundredAndFiftyUnits)
{
	this->flick(-10, 0.01f);
	// The last frame moved -10 units in 0.01 seconds, hence -1000 units per second. The offset is
	// the first 20 units plus these 10.
	EXPECT_EQ(this->area->getSpeed(), mvec2(0, -1000));
	EXPECT_EQ(this->area->getScrollOffsetY(), 30);
	EXPECT_TRUE(this->area->isScrolling());
	this->coast();
	EXPECT_FALSE(this->area->isScrolling());
	// The result fits a steady deceleration of 2000 units per second squared: 1000 * 1000 / (2 *
	// 2000) = 250, added to 30.
	EXPECT_EQ(this->area->getScrollOffsetY(), 280);
}

TEST_F(ScrollAreaTest, TheSpeedLimitShortensTheCoasting)
{
	this->area->setDragMaxSpeed(500);
	this->flick(-10, 0.01f);
	// The limit applies to the length of the speed. Half the speed coasts a quarter as far: 500 *
	// 500 / 4000 = 62.5.
	EXPECT_FLOAT_EQ(this->area->getSpeed().length(), 500);
	this->coast();
	EXPECT_GE(this->area->getScrollOffsetY(), 30 + 62);
	EXPECT_LE(this->area->getScrollOffsetY(), 30 + 63) << "62.5 units, snapped to a whole unit";
}

TEST_F(ScrollAreaTest, WithoutInertiaTheContentStopsDeadAndTheNextPressWaitsForTheThreshold)
{
	this->area->setInertia(0);
	this->flick(-10, 0.01f);
	EXPECT_EQ(this->area->getSpeed(), mvec2());
	EXPECT_FALSE(this->area->isScrolling());
	this->area->update(0.1f);
	EXPECT_EQ(this->area->getScrollOffsetY(), 30);
	// Two units are far below the threshold, so the earlier drag must not have left the area ready
	// to drag at once.
	this->pressMoveRelease(this->buttonPoint(), -2);
	EXPECT_EQ(this->drainEvents(), std::vector<std::string>{"Click/MouseL"}) << "the button keeps its click";
	EXPECT_EQ(this->area->getScrollOffsetY(), 30);
}

TEST_F(ScrollAreaTest, APressOnACoastingAreaDragsAtOnce)
{
	this->flick(-10, 0.01f);
	// A tenth of a second brings the offset to 120, with the area still moving.
	this->area->update(0.1f);
	float offset = this->area->getScrollOffsetY();
	// This point is on the button at that offset, so the empty event list at the end shows that
	// stopping the content does not click it.
	this->moveCursor(mvec2(130, 180));
	this->root->onMouseDown(Key::MouseL);
	this->area->update(0.016f);
	EXPECT_TRUE(this->area->isDragging());
	EXPECT_EQ(this->area->getScrollOffsetY(), offset) << "the content stops under the pointer";
	this->root->onMouseUp(Key::MouseL);
	EXPECT_TRUE(this->drainEvents().empty());
}

TEST_F(ScrollAreaTest, CoastingIntoABoundStopsOnlyThatAxis)
{
	this->area->setScrollOffset(190, 100);
	this->area->_adjustDragSpeed();
	// Negative speed raises the offset. Across, 10 units remain to the limit of 200, so that axis
	// stops in the first frame.
	this->area->setSpeed(mvec2(-1000, -1000));
	this->area->update(0.1f);
	this->area->update(0.1f);
	EXPECT_EQ(this->area->getScrollOffsetX(), 200);
	EXPECT_EQ(this->area->getSpeed().x, 0);
	EXPECT_NE(this->area->getSpeed().y, 0);
	// Down the page the coasting goes on as if alone: 1000 * 0.2 - 2000 * 0.2 * 0.2 / 2 = 160.
	EXPECT_EQ(this->area->getScrollOffsetY(), 100 + 160);
}

TEST_F(ScrollAreaTest, AnAreaThatFitsOrARightPressNeverDrags)
{
	this->area->setScrollOffset(0, 100);
	this->moveCursor(mvec2(130, 180));
	this->root->onMouseDown(Key::MouseR);
	// Sixty units are well past the threshold, so it is the button pressed that prevents the drag.
	this->moveCursor(mvec2(130, 120));
	this->area->update(0.016f);
	EXPECT_FALSE(this->area->isDragging());
	this->root->onMouseUp(Key::MouseR);
	// At 150 x 150 the area fits into the container, so the limit is 0 on both axes and the old
	// offset of 100 is lost as well.
	this->area->setSize(150, 150);
	this->pressMoveRelease(mvec2(130, 180), -40);
	EXPECT_EQ(this->area->getScrollOffset(), mvec2(0, 0));
}

TEST_F(ScrollAreaTest, TouchDragsFollowHalfOfEachMove)
{
	this->window->setInputMode(vessa::InputMode::Touch);
	this->moveCursor(mvec2(150, 290));
	this->root->onMouseDown(Key::MouseL);
	this->moveCursor(mvec2(150, 270));
	this->area->update(0.016f);
	this->moveCursor(mvec2(150, 250));
	this->area->update(0.016f);
	// With the mouse the same moves would give 40; the move that starts the drag counts in full
	// here.
	EXPECT_EQ(this->area->getScrollOffsetY(), 30) << "20 + half of the next 20";
	this->root->onMouseUp(Key::MouseL);
}

TEST_F(ScrollAreaTest, RowsOutsideTheWindowSleepAndHideWithOneNotificationEach)
{
	this->area->setOptimizeOobChildrenVisible(true);
	this->area->setOptimizeOobChildrenAwake(true);
	std::vector<Row*> rows;
	for (int i = 0; i < 5; ++i)
	{
		Row* row = new Row(dstr("row") + dstr(i));
		row->setRect(mrect(0, i * 50.0f, 400, 50));
		this->area->registerChild(row);
		rows.push_back(row);
	}
	this->area->update(0.0f);
	// Row 4 covers 200 to 250 and so begins exactly at the container's bottom edge, which counts
	// as outside.
	const bool insideAtTop[] = {true, true, true, true, false};
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_EQ(rows[i]->isAwake(), insideAtTop[i]) << i;
		EXPECT_EQ(rows[i]->isVisible(), insideAtTop[i]) << i;
	}
	EXPECT_EQ(rows[4]->awakeChanges, 1);
	EXPECT_EQ(rows[0]->awakeChanges, 0);
	this->area->setScrollOffsetY(100);
	this->area->update(0.0f);
	EXPECT_FALSE(rows[1]->isAwake()) << "a row ending exactly at the top edge is outside";
	EXPECT_EQ(rows[1]->awakeChanges, 1);
	EXPECT_TRUE(rows[4]->isAwake());
	// The count is now 2, once for falling asleep and once for waking; staying in the same state
	// adds nothing.
	EXPECT_EQ(rows[4]->awakeChanges, 2);
	this->area->setScrollOffsetY(0);
	// No update ran since the offset changed, so setting it is enough to wake the rows.
	EXPECT_TRUE(rows[1]->isAwake());
	EXPECT_EQ(rows[1]->awakeChanges, 2);
}

TEST_F(ScrollAreaTest, AWheelWithoutScrollBarsReachesTheChildrenTurnedAsTheAreaSays)
{
	Row* row = new Row("row");
	row->setRect(mrect(0, 0, 400, 1000));
	this->area->registerChild(row);
	this->moveCursor(mvec2(150, 150));
	EXPECT_TRUE(this->root->onMouseScroll(1, 2));
	this->area->setSwapScrollWheels(true);
	EXPECT_TRUE(this->root->onMouseScroll(1, 2));
	// The second turn arrives with its axes exchanged, (1, 2) becoming (2, 1).
	EXPECT_EQ(row->wheels, (std::vector<mvec2>{mvec2(1, 2), mvec2(2, 1)}));
}
