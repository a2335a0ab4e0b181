/*
 * Checks the arithmetic and the draws of straight and circular progress bars against a recorder,
 * with no real rendering. The static helpers that compute fill rectangles and sector triangles are
 * tested alone first; then whole widgets are drawn and the recorded vertices compared. The last
 * tests drag an interactable bar, where the cursor's place within the rectangle becomes the value.
 * Recorded draws pile up between calls, so tests that draw repeatedly clear them in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ButtonFixture.h"
#include "vessaui/ProgressBar.h"

namespace
{
	using Bar = vessaui::ProgressBar;
	using Circle = vessaui::ProgressCircle;

	class ProgressTest : public support::WidgetTest
	{
	};

	// The quad of a rectangle draw: its corners.
	mrect quadRect(const support::DrawRecorder::TexturedCall& call)
	{
		std::vector<support::Quad> quads = support::quadsOf(call.vertices);
		EXPECT_EQ(quads.size(), 1u);
		// The expectation above does not end the function, so an empty list must be caught before
		// its first element is read.
		if (quads.empty())
		{
			return mrect();
		}
		return mrect(quads[0].x0, quads[0].y0, quads[0].x1 - quads[0].x0, quads[0].y1 - quads[0].y0);
	}
} // namespace

TEST_F(ProgressTest, ANewBarAndItsProperties)
{
	Bar bar("bar");
	EXPECT_EQ(bar.getProperty("progress"), "1.000000");
	EXPECT_EQ(bar.getProperty("direction"), "right");
	EXPECT_EQ(bar.getProperty("stretching"), "0");
	EXPECT_EQ(bar.getProperty("interactable"), "0");
	struct Case
	{
		const char* name;
		const char* value;
		bool accepted;
		const char* readBack;
	};
	// A number is stored as given, even past 1, and text that is no number is accepted as 0.
	// Direction names are case-sensitive, and max is refused although the enumeration has it. A
	// refused value leaves the default, right.
	const Case cases[] = {
	    {"progress", "1.5", true, "1.500000"}, {"progress", "abc", true, "0.000000"}, {"direction", "up", true, "up"},
	    {"direction", "Up", false, "right"},   {"direction", "max", false, "right"},  {"stretching", "TRUE", true, "1"},
	};
	for (const Case& c : cases)
	{
		Bar fresh("bar");
		EXPECT_EQ(fresh.setProperty(c.name, c.value), c.accepted) << c.name << "=" << c.value;
		EXPECT_EQ(fresh.getProperty(c.name), c.readBack) << c.name << "=" << c.value;
	}
	Circle circle("circle");
	EXPECT_FALSE(circle.setProperty("direction", "Clockwise"));
	EXPECT_TRUE(circle.setProperty("direction", "counterclockwise90"));
	EXPECT_EQ(circle.getProperty("direction"), "counterclockwise90");
	// One log line means that the refused name is reported and the accepted one is not.
	EXPECT_EQ(this->uiLinesWith("'direction=' does not support value 'Clockwise'.").size(), 1u);
}

TEST_F(ProgressTest, FillRectanglesSplitAtTheSameLine)
{
	const mrect r(10, 20, 100, 40);
	struct Case
	{
		Bar::Direction direction;
		mrect fill;
	};
	// At a quarter, Left begins at 10 + 75 = 85 and Up at 20 + 30 = 50, so both grow from the far
	// edge. Max gives the whole rectangle.
	const Case cases[] = {
	    {Bar::Direction::Right, mrect(10, 20, 25, 40)},
	    {Bar::Direction::Left, mrect(85, 20, 25, 40)},
	    {Bar::Direction::Down, mrect(10, 20, 100, 10)},
	    {Bar::Direction::Up, mrect(10, 50, 100, 10)},
	    {Bar::Direction::Max, r},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(Bar::_makeFillRect(r, 0.25f, c.direction), c.fill) << c.direction.getName();
		// The opposite direction is found by subtracting from Max, so the values of opposite
		// directions must add up to Max's value. Max itself has no opposite.
		if (c.direction != Bar::Direction::Max)
		{
			// The unfilled part is the rest, in the opposite direction.
			mrect rest = Bar::_makeFillRect(r, 0.75f, Bar::Direction(Bar::Direction::Max.value - c.direction.value));
			// For Right the parts are 75 * 40 and 25 * 40, together the full 100 * 40, so there is
			// neither gap nor overlap.
			EXPECT_FLOAT_EQ(rest.w * rest.h + c.fill.w * c.fill.h, r.w * r.h) << c.direction.getName();
		}
	}
}

TEST_F(ProgressTest, AStretchedBarSqueezesAndACutBarClipsAndRestoresTheClip)
{
	vessaui::Image* progress = this->image("progress", 40, 20);
	vessaui::Image* anti = this->image("anti", 40, 20);
	Bar* bar = this->widget<Bar>("bar", mrect(0, 0, 100, 40));
	bar->setPivot(0, 0);
	bar->setProperty("progress_image", "progress");
	bar->setProperty("anti_progress_image", "anti");
	bar->setProgress(0.25f);
	bar->setStretching(true);
	bar->draw();
	ASSERT_EQ(this->draws().size(), 2u);
	EXPECT_EQ(quadRect(this->draws()[0]), mrect(25, 0, 75, 40)) << "the anti-progress image, squeezed";
	EXPECT_EQ(quadRect(this->draws()[1]), mrect(0, 0, 25, 40)) << "the progress image, squeezed";
	this->recorder->textured.clear();
	bar->setStretching(false);
	// Cutting works through the image's clip rectangle, so one is planted here to show that a draw
	// puts it back.
	anti->setClipRect(mrect(1, 1, 30, 10));
	bar->draw();
	ASSERT_EQ(this->draws().size(), 2u);
	std::vector<support::Quad> quads = support::quadsOf(this->draws()[1].vertices);
	ASSERT_EQ(quads.size(), 1u);
	EXPECT_FLOAT_EQ(quads[0].x1 - quads[0].x0, 25.0f) << "its own left quarter at full scale";
	// A quarter of the 40 wide image is 10 texels, and texture coordinates are fractions of a 64
	// wide texture.
	EXPECT_FLOAT_EQ(quads[0].u1 - quads[0].u0, 10.0f / 64.0f);
	EXPECT_EQ(progress->getClipRect(), mrect());
	EXPECT_EQ(anti->getClipRect(), mrect(1, 1, 30, 10));
}

TEST_F(ProgressTest, CircleSectorsTurnFromTheirStart)
{
	const mrect unit(0, 0, 1, 1);
	darray<vessa::TexturedVertex> quarter = Circle::_makeSectorVertices(unit, Circle::Direction::Clockwise, 0.25f);
	ASSERT_EQ(quarter.size(), 6);
	// The sector starts at the right edge's middle and turns down, as y grows downwards. It passes
	// the corner (1, 1), so it needs two triangles around the centre, one on either side of that
	// corner.
	const float expected[6][2] = {{0.5f, 0.5f}, {1, 0.5f}, {1, 1}, {0.5f, 0.5f}, {1, 1}, {0.5f, 1}};
	for (int i = 0; i < 6; ++i)
	{
		EXPECT_NEAR(quarter[i].u, expected[i][0], 1e-5) << i;
		EXPECT_NEAR(quarter[i].v, expected[i][1], 1e-5) << i;
	}
	// A tenth is 36 degrees, short of the corner at 45, so one triangle is enough. It ends on the
	// right edge at v = 0.5 + 0.5 * tan(36°) = 0.8633. Positions scale with the rectangle, while
	// the angle is measured in the unit square.
	darray<vessa::TexturedVertex> tenth = Circle::_makeSectorVertices(mrect(10, 20, 100, 50), Circle::Direction::Clockwise, 0.1f);
	ASSERT_EQ(tenth.size(), 3);
	EXPECT_NEAR(tenth[2].u, 1.0f, 1e-5);
	EXPECT_NEAR(tenth[2].v, 0.8633f, 1e-4);
	EXPECT_NEAR(tenth[2].x, 110.0f, 1e-3);
	EXPECT_NEAR(tenth[2].y, 20.0f + 50.0f * 0.8633f, 1e-2);
	struct Case
	{
		float fraction;
		int vertices;
	};
	// Corners are reached at 1/8, 3/8, 5/8 and 7/8 of a turn, and reaching one adds a triangle,
	// even when the sector ends right there. So 0.7 passes three corners and gives 4 triangles, 12
	// vertices.
	for (const Case& c : {Case{0.0f, 3}, Case{0.125f, 6}, Case{0.5f, 9}, Case{0.7f, 12}, Case{1.0f, 15}})
	{
		EXPECT_EQ(Circle::_makeSectorVertices(unit, Circle::Direction::Counterclockwise180, c.fraction).size(), c.vertices) << c.fraction;
	}
	struct Mirror
	{
		Circle::Direction direction;
		Circle::Direction mirror;
	};
	// Mirroring flips the sense of the turn and keeps the starting angle.
	for (const Mirror& m : {Mirror{Circle::Direction::Clockwise, Circle::Direction::Counterclockwise},
	                        Mirror{Circle::Direction::Counterclockwise270, Circle::Direction::Clockwise270},
	                        Mirror{Circle::Direction::Clockwise90, Circle::Direction::Counterclockwise90}})
	{
		EXPECT_EQ(Circle::_mirror(m.direction), m.mirror) << m.direction.getName();
	}
}

TEST_F(ProgressTest, ACircleDrawsWholeImagesAtTheEnds)
{
	this->image("progress", 40, 40);
	this->image("anti", 40, 40);
	Circle* circle = this->widget<Circle>("circle", mrect(0, 0, 40, 40));
	circle->setProperty("progress_image", "progress");
	circle->setProperty("anti_progress_image", "anti");
	struct Case
	{
		float progress;
		std::vector<size_t> vertexCounts;
	};
	// At either end a single plain quad of 6 vertices is drawn. In between, 0.75 passes three
	// corners and gives 4 triangles, while the quarter gives 2.
	const Case cases[] = {
	    {0.0f, {6}},
	    {1.0f, {6}},
	    // Sectors: the anti-progress at 0.75 counter-clockwise, then the progress quarter.
	    {0.25f, {12, 6}},
	};
	for (const Case& c : cases)
	{
		this->recorder->textured.clear();
		circle->setProgress(c.progress);
		circle->draw();
		ASSERT_EQ(this->draws().size(), c.vertexCounts.size()) << c.progress;
		for (size_t i = 0; i < c.vertexCounts.size(); ++i)
		{
			EXPECT_EQ(this->draws()[i].vertices.size(), c.vertexCounts[i]) << c.progress << " draw " << i;
		}
	}
}

TEST_F(ProgressTest, DraggingAnUpBarSetsTheValueFromTheCursor)
{
	Bar* bar = this->widget<Bar>("bar", mrect(100, 100, 20, 100));
	bar->setProperty("direction", "up");
	bar->setInteractable(true);
	bar->setPivot(0, 0);
	this->moveCursor(mvec2(110, 125));
	// Events caused by moving the cursor are dropped, so the list checked below holds just those
	// of the press.
	this->drainEvents();
	EXPECT_TRUE(this->root->onMouseDown(vessa::Key::MouseL));
	// An upward bar measures from its bottom edge: (200 - 125) / 100 = 0.75.
	EXPECT_FLOAT_EQ(bar->getProgress(), 0.75f);
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"SetProgressValue", "MouseDown/MouseL"}));
	// The cursor is 50 units above the bar, which would give 1.5; dragging clamps to 1, unlike
	// setting the property.
	this->moveCursor(mvec2(110, 50));
	EXPECT_FLOAT_EQ(bar->getProgress(), 1.0f);
	// The move has already set the value, so this update adds no second event.
	bar->update(0.0f);
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"SetProgressValue"})) << "an unchanged value triggers nothing";
	EXPECT_FALSE(this->root->onMouseUp(vessa::Key::MouseL)) << "released outside";
	EXPECT_FLOAT_EQ(bar->getProgress(), 1.0f);
	EXPECT_FALSE(bar->isPushed());
}

TEST_F(ProgressTest, ABarWithoutExtentKeepsItsValueWhileDragged)
{
	Bar* bar = this->widget<Bar>("bar", mrect(100, 100, 50, 30));
	bar->setPivot(0, 0);
	bar->setInteractable(true);
	this->moveCursor(mvec2(110, 110));
	this->root->onMouseDown(vessa::Key::MouseL);
	ASSERT_TRUE(bar->isPushed());
	EXPECT_FLOAT_EQ(bar->getProgress(), 0.2f);
	// Collapsed in the middle of the drag: no width to divide by.
	bar->setWidth(0);
	this->moveCursor(mvec2(150, 110));
	bar->update(0.0f);
	// At the old width of 50 this cursor position would have given (150 - 100) / 50 = 1.
	EXPECT_FLOAT_EQ(bar->getProgress(), 0.2f);
}
