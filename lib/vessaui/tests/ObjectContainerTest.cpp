/*
 * Checks how a container passes a change of its own size on to what it holds: anchored children
 * keep their distance to the edges, and an attached scroll area has its offset limited again.
 * Adding a scroll area as a child attaches it, and removing it clears the link.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/UiFixture.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ScrollArea.h"

namespace
{
	class ObjectContainerTest : public support::UiTest
	{
	};
} // namespace

TEST_F(ObjectContainerTest, ResizingWithoutAScrollAreaOnlyResizes)
{
	vessaui::Container container("box");
	vessaui::Object child("child");
	container.setSize(100, 100);
	child.setRect(mrect(0, 0, 10, 10));
	child.setProperty("anchors", "right,bottom");
	container.addChild(&child);
	// The container grows by 100 in width and 50 in height. A child anchored only to the right and
	// bottom moves by the same amounts, from (0, 0) to (100, 50).
	container.setSize(200, 150);
	EXPECT_EQ(child.getX(), 100.0f);
	EXPECT_EQ(child.getY(), 50.0f);
	EXPECT_EQ(container.getScrollArea(), nullptr);
	container.removeChildren();
}

TEST_F(ObjectContainerTest, DefaultsAndCopies)
{
	vessaui::Container container("box");
	EXPECT_EQ(container.getClassName(), "Container");
	EXPECT_EQ(container.getDebugColor(), vessa::Color(255, 0, 0, 32));
	container.setScrollArea(reinterpret_cast<vessaui::ScrollArea*>(&container));
	std::unique_ptr<vessaui::Container> copy(container.clone());
	EXPECT_EQ(copy->getScrollArea(), nullptr) << "a copy has no scroll area until one is attached";
	EXPECT_EQ(copy->getDebugColor(), vessa::Color(255, 0, 0, 32));
	container.setScrollArea(nullptr);
}

TEST_F(ObjectContainerTest, ResizingClampsTheScrollAreasOffset)
{
	vessaui::Container container("box");
	container.setSize(200, 200);
	vessaui::ScrollArea area("area");
	area.setSize(400, 1000);
	container.addChild(&area);
	ASSERT_EQ(container.getScrollArea(), &area);
	// This is the largest offset possible at this size: 400 - 200 = 200 across and 1000 - 200 =
	// 800 down. A larger container lowers that limit, to 400 - 300 = 100 and 1000 - 400 = 600
	// after the next resize.
	area.setScrollOffset(200, 800);
	container.setSize(300, 400);
	EXPECT_EQ(area.getScrollOffset(), mvec2(100, 600)) << "the far end moves back to cover the container";
	container.setSize(500, 1200);
	EXPECT_EQ(area.getScrollOffset(), mvec2(0, 0)) << "an area that fits sits in the corner";
	container.removeChild(&area);
	EXPECT_EQ(container.getScrollArea(), nullptr);
}
