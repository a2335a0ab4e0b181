#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/UiGlFixture.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/vessaui.h"

namespace
{
	const int screenWidth = 64;
	const int screenHeight = 48;

	class ObjectDrawGlTest : public support::UiGlFixture
	{
	protected:
		ObjectDrawGlTest() : UiGlFixture(screenWidth, screenHeight, "ui gl test") {}
	};
} // namespace

TEST_F(ObjectDrawGlTest, ARotatedFillIsCutAtItsParentsClip)
{
	const vessa::Color background(10, 20, 30);
	const vessa::Color fill(200, 40, 40);
	vessaui::Object* parent = new vessaui::Object("parent");
	vessaui::FilledRect* child = new vessaui::FilledRect("child");
	parent->setRect(mrect(8, 8, 32, 24));
	parent->setPivot(0, 0);
	// Larger than the parent on every side but the top left, turned a little about its centre.
	child->setRect(mrect(-4, -4, 56, 48));
	child->resetPivot();
	child->setAngle(10);
	child->setColor(fill);
	child->setClip(true);
	parent->addChild(child);

	vessa::renderSystem->clear(background, false);
	parent->draw();
	std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_EQ(shot->width, screenWidth);

	struct Case
	{
		int x;
		int y;
		bool filled;
	};
	const Case cases[] = {
	    // Inside the parent, covered by the turned child.
	    {24, 20, true},
	    {10, 10, true},
	    {38, 30, true},
	    {9, 30, true},
	    // Covered by the child but past the parent's right or bottom edge: untouched.
	    {44, 20, false},
	    {24, 36, false},
	    {45, 35, false},
	    // Outside both.
	    {2, 2, false},
	    {60, 45, false},
	};
	for (const Case& c : cases)
	{
		vessa::Color seen = pixel(shot.get(), c.x, c.y);
		EXPECT_EQ(seen, c.filled ? fill : background) << c.x << "," << c.y << " is " << std::string(seen.hex(true));
	}
	EXPECT_EQ(vessa::renderSystem->getViewport().w, (float)screenWidth) << "the viewport is restored";
	parent->removeChildren();
	delete child;
	delete parent;
}
