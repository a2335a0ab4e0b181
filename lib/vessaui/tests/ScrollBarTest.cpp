/*
 * Checks how scroll bars drive and mirror the scroll offset of an area inside a container. The
 * fixture builds one small widget tree, and the tests push it from different ends: wheel and mouse
 * input through the root, a speed given straight to the area, or a call on a bar. Button input
 * takes effect in processEvents and motion in the area's updates, so these run before an offset is
 * read. With inertia at zero the offset jumps at once, which lets a click be checked without
 * coasting. Horizontal offsets run from 0 to the area width minus the container width, 750 with
 * the fixture's sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/ButtonFixture.h"
#include "support/DrawRecorder.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/ScrollBar.h"
#include "vessaui/ScrollBarButtons.h"

namespace
{
	using Key = vessa::Key;

	// A container at (100, 100) of 250 x 200 with a 1000 x 1000 area, a horizontal bar 200 x 10
	// along its bottom and a vertical bar 10 x 200 along its right side.
	class ScrollBarTest : public support::WidgetTest
	{
	protected:
		// Plain pointers into the tree under root; SetUp fills them for every test and the fixture
		// deletes none of them itself.
		vessaui::Container* container = nullptr;
		vessaui::ScrollArea* area = nullptr;
		vessaui::ScrollBarH* barH = nullptr;
		vessaui::ScrollBarV* barV = nullptr;

		// The base SetUp has to run first because root is used here. Child rectangles are relative
		// to their parent, so the vertical bar at (240, 0) sits at (340, 100) on the screen.
		void SetUp() override
		{
			support::WidgetTest::SetUp();
			this->container = new vessaui::Container("box");
			this->container->setRect(mrect(100, 100, 250, 200));
			this->root->registerChild(this->container);
			this->area = new vessaui::ScrollArea("area");
			this->area->setRect(mrect(0, 0, 1000, 1000));
			this->container->registerChild(this->area);
			this->barH = new vessaui::ScrollBarH("barH");
			this->barH->setRect(mrect(0, 190, 200, 10));
			// Adding a bar as a child is also what makes it the container's scroll bar; no further
			// call connects the two.
			this->container->registerChild(this->barH);
			this->barV = new vessaui::ScrollBarV("barV");
			this->barV->setRect(mrect(240, 0, 10, 200));
			this->container->registerChild(this->barV);
		}

		// Frames of a tenth of a second until the coasting stops.
		void coast()
		{
			// The limit of 200 frames, 20 seconds of area time, lets a motion that does not end
			// fail the test's next check instead of hanging the run.
			for (int i = 0; i < 200 && this->area->isScrolling(); ++i)
			{
				this->area->update(0.1f);
			}
		}
		// The area coasts from a resting offset with the speed that covers the distance on x.
		void flickX(float distance)
		{
			this->area->_adjustDragSpeed();
			// Under a constant deceleration a, a speed of sqrt(2 * a * s) is used up after the
			// distance s: with an inertia of 100, a distance of 200 needs a speed of 200. The
			// minus sign makes the offset grow, since the content moves left while the view moves
			// right.
			this->area->setSpeed(mvec2(-std::sqrt(2.0f * this->area->getInertia() * distance), 0));
			this->area->_adjustDragSpeed();
		}
		// The four skin images of a horizontal bar under the folder "skin".
		void skinImages()
		{
			// Ten images in all: one background, three slider states and three states for each
			// arrow. The arrows are 10 wide, which fixes where the track between them starts and
			// ends.
			for (const char* part : {"h_background"})
			{
				this->image(dstr("skin/") + part, 30, 10);
			}
			for (const char* part : {"h_slider_normal", "h_slider_hover", "h_slider_pushed"})
			{
				this->image(dstr("skin/") + part, 20, 10);
			}
			for (const char* part : {"right_normal", "right_hover", "right_pushed", "left_normal", "left_hover", "left_pushed"})
			{
				this->image(dstr("skin/") + part, 10, 10);
			}
		}
	};
} // namespace

TEST_F(ScrollBarTest, BarsRegisterWithTheirContainerAndWarnElsewhere)
{
	EXPECT_EQ(this->container->_getScrollBarH(), this->barH);
	EXPECT_EQ(this->container->_getScrollBarV(), this->barV);
	this->container->removeChild(this->barH);
	EXPECT_EQ(this->container->_getScrollBarH(), nullptr);
	// The root is not a container, so attaching the bar here logs the warning once and leaves the
	// bar with nothing to scroll.
	this->root->addChild(this->barH);
	EXPECT_EQ(this->uiLinesWith("ScrollBar 'barH' not attached to object of class Container!").size(), 1u);
	this->barH->addScrollValue(50);
	EXPECT_EQ(this->area->getScrollOffsetX(), 0) << "a bar without container scrolls nothing";
	this->root->removeChild(this->barH);
	this->container->addChild(this->barH);
}

TEST_F(ScrollBarTest, ThePlainSliderShowsTheVisibleFractionAndTheOffset)
{
	// At a height of 200 the content fits vertically, so the vertical bar stays out of the
	// recorded calls and the single call belongs to barH.
	this->area->setSize(1000, 200);
	// A plain bar shows itself while the area moves, so the area needs some speed before the draw.
	this->area->setSpeed(mvec2(1, 0));
	support::DrawRecorder* recorder = support::DrawRecorder::install();
	this->barH->update(0.0f);
	this->root->draw();
	ASSERT_EQ(recorder->calls.size(), 1u);
	// The container shows 250 of 1000, so the slider is 200 * 0.25 = 50 long. Recorded rectangles
	// are relative to the bar's centre, hence the start at -100, -5.
	EXPECT_EQ(recorder->calls[0].rect, mrect(-100, -5, 50, 10)) << "a quarter of the bar, at its start";
	EXPECT_TRUE(recorder->calls[0].filled);
	// The offset 375 is half of the range 750, and the slider can travel 200 - 50 = 150, so it
	// moves 75 along, from -100 to -25.
	this->area->setScrollOffsetX(375);
	recorder->calls.clear();
	this->root->draw();
	ASSERT_EQ(recorder->calls.size(), 1u);
	EXPECT_EQ(recorder->calls[0].rect, mrect(-25, -5, 50, 10)) << "half of the remaining 150 along";
}

TEST_F(ScrollBarTest, APlainBarIsHiddenWhileTheContentFits)
{
	this->area->setSize(100, 1000);
	this->area->setSpeed(mvec2(0, 1));
	support::DrawRecorder* recorder = support::DrawRecorder::install();
	this->root->draw();
	ASSERT_EQ(recorder->calls.size(), 1u) << "only the vertical bar";
	EXPECT_EQ(recorder->calls[0].rect.w, 10);
	// With hiding turned off the horizontal bar is drawn too, although its content of 100 fits
	// into 250.
	this->barH->setHeightHide(false);
	recorder->calls.clear();
	this->root->draw();
	EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST_F(ScrollBarTest, ThePlainBarStaysThreeQuartersOfASecondThenFadesOverAQuarter)
{
	this->barV->setColor(vessa::Color(255, 255, 255, 200));
	this->area->setSpeed(mvec2(0, 1));
	support::DrawRecorder* recorder = support::DrawRecorder::install();
	// The bar is drawn once while the area still moves, and the speed is cleared afterwards, so
	// the steps below count from the end of the motion.
	this->barV->draw();
	this->area->setSpeed(mvec2());
	const struct
	{
		// The steps add up to 0.5, 0.75, 0.9, 0.95 and 1.0 seconds. At 0.9 the fade has used 0.15
		// of its 0.25 seconds, which leaves 40 percent of the colour's own alpha: 200 * 0.4 = 80.
		// An alpha of -1 stands for no draw call at all.
		float step;
		int alpha;
	} frames[] = {{0.5f, 200}, {0.25f, 200}, {0.15f, 80}, {0.05f, 40}, {0.05f, -1}};
	for (const auto& frame : frames)
	{
		this->barV->update(frame.step);
		recorder->calls.clear();
		this->barV->draw();
		if (frame.alpha < 0)
		{
			EXPECT_TRUE(recorder->calls.empty()) << this->barV->getFadeTimer();
			continue;
		}
		ASSERT_EQ(recorder->calls.size(), 1u) << this->barV->getFadeTimer();
		EXPECT_NEAR(recorder->calls[0].color.a, frame.alpha, 1) << this->barV->getFadeTimer();
	}
}

TEST_F(ScrollBarTest, WheelTurnsCoastSmoothlyAndExtendTheRunningMotion)
{
	// The cursor has to be over the container, which covers (100, 100) to (350, 300), for the
	// wheel to reach it.
	this->moveCursor(mvec2(150, 150));
	EXPECT_TRUE(this->root->onMouseScroll(0, 1));
	this->coast();
	EXPECT_EQ(this->area->getScrollOffsetY(), 32);
	this->root->onMouseScroll(0, 1);
	this->area->update(0.05f);
	// The second turn comes while the first is still coasting. Its 32 units are added to what is
	// left of the first, so both together cover 64.
	this->root->onMouseScroll(0, 1);
	this->coast();
	EXPECT_NEAR(this->area->getScrollOffsetY(), 32 + 64, 1);
	this->area->setInertia(0);
	this->root->onMouseScroll(0, -1);
	EXPECT_EQ(this->area->getScrollOffsetY(), 32 + 64 - 32) << "without inertia at once";
	EXPECT_FALSE(this->area->isScrolling());
}

TEST_F(ScrollBarTest, TheGridMakesCoastingEndOnAGridLine)
{
	this->container->setSize(400, 200);
	this->barH->setGridSize(100);
	const struct
	{
		// A maximum of 0 sets no limit: a flick of 260 ends on the nearest line, 300, three cells
		// away. With a maximum of 2 the same flick stops at 200. A flick of 40 is nearer to its
		// start and returns to 0.
		int maxGridScroll;
		float flick;
		float end;
	} cases[] = {{0, 260, 300}, {0, 140, 100}, {2, 260, 200}, {0, 40, 0}};
	for (const auto& c : cases)
	{
		// The speed and offset of the previous case are cleared first, because the grid line a
		// flick ends on depends on where it starts.
		this->area->setSpeed(mvec2());
		this->area->setScrollOffset(0, 0);
		this->barH->setMaxGridScroll(c.maxGridScroll);
		this->flickX(c.flick);
		this->coast();
		EXPECT_EQ(this->area->getScrollOffsetX(), c.end) << c.flick << " " << c.maxGridScroll;
	}
}

TEST_F(ScrollBarTest, ACellWiderThanTheWindowPagesOnePageAtATime)
{
	this->container->setSize(400, 200);
	this->area->setSize(2000, 1000);
	this->barH->setGridSize(500);
	// The window is 400 wide and a cell 500. Even a flick of 30, which rounding to the nearest
	// line would send back to 500, goes on to 1000, and one of 700 goes no further than that.
	for (float flick : {30.0f, 260.0f, 700.0f})
	{
		this->area->setSpeed(mvec2());
		this->area->setScrollOffset(500, 0);
		this->flickX(flick);
		this->coast();
		EXPECT_EQ(this->area->getScrollOffsetX(), 1000) << flick;
	}
}

TEST_F(ScrollBarTest, ArrowClicksStepAtLeastOneGridCell)
{
	this->area->setInertia(0);
	vessaui::ScrollBarButtonForward* forward = new vessaui::ScrollBarButtonForward("forward");
	forward->setRect(mrect(190, 0, 10, 10));
	this->barH->registerChild(forward);
	EXPECT_EQ(this->barH->getCustomForward(), forward);
	const struct
	{
		// A grid of 40 is larger than the distance of 32, so the step grows to the whole cell.
		// Without a grid the distance counts, and its fraction is dropped: 32.9 gives 32.
		float grid;
		float distance;
		float step;
	} cases[] = {{40, 32, 40}, {0, 32.9f, 32}};
	for (const auto& c : cases)
	{
		this->area->setScrollOffset(0, 0);
		this->barH->setGridSize(c.grid);
		this->barH->setScrollDistance(c.distance);
		// The button covers (290, 290) to (300, 300) on the screen: container 100, 100 plus bar 0,
		// 190 plus button 190, 0.
		this->moveCursor(mvec2(295, 295));
		this->root->onMouseDown(Key::MouseL);
		this->root->onMouseUp(Key::MouseL);
		vessaui::processEvents();
		EXPECT_EQ(this->area->getScrollOffsetX(), c.step) << c.grid;
	}
}

TEST_F(ScrollBarTest, SkinsMakeFourButtonsThatCustomButtonsHide)
{
	this->skinImages();
	this->barH->setProperty("skin", "skin");
	vessaui::ScrollBarButtonSlider* skinned = this->barH->getSkinSlider();
	ASSERT_NE(skinned, nullptr);
	ASSERT_NE(this->barH->getSkinBackground(), nullptr);
	EXPECT_EQ(this->barH->getSkinBackground()->getImage()->getName(), "skin/h_background");
	EXPECT_EQ(skinned->getHoverImage()->getName(), "skin/h_slider_hover");
	EXPECT_EQ(this->barH->getSkinForward()->getPushedImage()->getName(), "skin/right_pushed");
	EXPECT_EQ(this->barH->getSkinBackground()->getRect(), mrect(10, 0, 180, 10)) << "between the arrows";
	EXPECT_EQ(this->barH->getSkinForward()->getX(), 190);
	// The track between the arrows is 180 long and a quarter of the content is visible: 180 * 0.25
	// = 45.
	EXPECT_EQ(skinned->getWidth(), 45) << "stretched to a quarter of the track";
	this->barH->setProperty("skin", "skin");
	EXPECT_EQ(this->barH->getSkinSlider(), skinned) << "the same skin keeps the buttons";

	vessaui::ScrollBarButtonSlider* custom = new vessaui::ScrollBarButtonSlider("custom");
	custom->setSize(30, 10);
	this->barH->registerChild(custom);
	EXPECT_EQ(this->barH->getSlider(), custom);
	EXPECT_FALSE(skinned->isVisible());
	// Unregistering hands the custom slider back to the test, which deletes it, and makes the
	// skin's slider visible again.
	this->barH->unregisterChild(custom);
	delete custom;
	EXPECT_EQ(this->barH->getCustomSlider(), nullptr);
	EXPECT_TRUE(skinned->isVisible());

	this->barH->setProperty("skin", "");
	EXPECT_EQ(this->barH->getSkinSlider(), nullptr);
	EXPECT_TRUE(this->barH->getChildObjects().empty());
}

TEST_F(ScrollBarTest, AClonedBarStartsWithoutButtonsAndItsClonedChildrenRegister)
{
	this->skinImages();
	this->barH->setProperty("skin", "skin");
	this->barH->setGridSize(20);
	std::unique_ptr<vessaui::ScrollBarH> copy(this->barH->clone());
	EXPECT_EQ(copy->getSkinName(), "skin");
	EXPECT_EQ(copy->getGridSize(), 20);
	EXPECT_EQ(copy->getSkinSlider(), nullptr);
	EXPECT_EQ(copy->getCustomSlider(), nullptr);
	// A cloned skin slider is an ordinary child to the copy, so it registers as the custom slider
	// and not as the skin's.
	vessaui::ScrollBarButtonSlider* child = this->barH->getSkinSlider()->clone();
	copy->addChild(child);
	EXPECT_EQ(copy->getCustomSlider(), child);
	// The child leaves the copy before it is deleted, so the copy holds no pointer to it when it
	// is destroyed itself.
	copy->removeChild(child);
	delete child;
}

TEST_F(ScrollBarTest, DraggingASliderAsLongAsItsTrackLeavesTheOffsetAtZero)
{
	vessaui::ScrollBarButtonBackground* background = new vessaui::ScrollBarButtonBackground("track");
	background->setRect(mrect(0, 0, 200, 10));
	this->barH->registerChild(background);
	vessaui::ScrollBarButtonSlider* slider = new vessaui::ScrollBarButtonSlider("thumb");
	slider->setRect(mrect(0, 0, 200, 10));
	this->barH->registerChild(slider);
	this->area->setScrollOffsetX(300);
	// Slider and track are both 200 long, so the travel is 0 and there is no ratio to compute; the
	// offset goes from 300 to 0.
	this->barH->_moveScrollBar(50, 0);
	EXPECT_EQ(this->area->getScrollOffsetX(), 0);
	slider->setWidth(50);
	this->barH->_moveScrollBar(75, 0);
	EXPECT_EQ(this->area->getScrollOffsetX(), 375) << "half of the track: half of the range";
	EXPECT_EQ(slider->getX(), 75);
}

TEST_F(ScrollBarTest, ABackgroundClickPagesTowardsThePoint)
{
	this->area->setInertia(0);
	vessaui::ScrollBarButtonBackground* background = new vessaui::ScrollBarButtonBackground("track");
	background->setRect(mrect(0, 0, 200, 10));
	this->barH->registerChild(background);
	vessaui::ScrollBarButtonSlider* slider = new vessaui::ScrollBarButtonSlider("thumb");
	slider->setRect(mrect(0, 0, 50, 10));
	this->barH->registerChild(slider);
	// A click pages by the visible width of 250. The last one changes nothing because 750 is
	// already the end of the range.
	const float ends[] = {250, 500, 750, 750};
	for (float end : ends)
	{
		this->moveCursor(mvec2(290, 295));
		this->root->onMouseDown(Key::MouseL);
		this->root->onMouseUp(Key::MouseL);
		vessaui::processEvents();
		EXPECT_EQ(this->area->getScrollOffsetX(), end);
	}
}

TEST_F(ScrollBarTest, DraggingTheSliderScrollsAndAReleaseOutsideLeavesTheContent)
{
	this->area->setInertia(0);
	vessaui::ScrollBarButtonBackground* background = new vessaui::ScrollBarButtonBackground("track");
	background->setRect(mrect(0, 0, 200, 10));
	this->barH->registerChild(background);
	vessaui::ScrollBarButtonSlider* slider = new vessaui::ScrollBarButtonSlider("thumb");
	slider->setRect(mrect(0, 0, 50, 10));
	this->barH->registerChild(slider);
	// The bar's track starts at (100, 290) on the screen; the slider is grabbed 10 units in.
	this->moveCursor(mvec2(110, 295));
	this->root->onMouseDown(Key::MouseL);
	// The press has to be processed before the cursor moves, since the grab offset is taken from
	// it. The later slider position is the cursor minus this offset: 185 - 100 - 10 = 75.
	vessaui::processEvents();
	EXPECT_EQ(this->barH->getGrabOffset(), mvec2(10, 5));
	this->moveCursor(mvec2(185, 295));
	EXPECT_EQ(this->area->getScrollOffsetX(), 375) << "the slider's start at half of its track";
	EXPECT_EQ(slider->getX(), 75);
	// A point below the container, whose lower edge is at 300. The release there must end the drag
	// without moving the content or leaving it a speed.
	this->moveCursor(mvec2(185, 400));
	this->root->onMouseUp(Key::MouseL);
	vessaui::processEvents();
	this->area->update(0.1f);
	EXPECT_EQ(this->area->getScrollOffsetX(), 375);
	EXPECT_FALSE(this->area->isScrolling());
}
