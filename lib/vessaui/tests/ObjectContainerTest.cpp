#include <gtest/gtest.h>

#include <memory>

#include "support/UiFixture.h"
#include "vessaui/ObjectContainer.h"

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
