/*
 * Renders a striped list through the OpenGL back-end and reads single pixels back to see which
 * items were drawn. The test builds a dataset tree by hand, then runs two passes that set the
 * scroll offset, update the dataset, draw over a cleared background and take a screenshot. The
 * first pass stops on an item boundary, the second half an item before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/UiGlFixture.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ListBox.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/vessaui.h"

using vessa::Color;

namespace
{
	const int screenSize = 128;
	const Color background(10, 20, 30);
	const Color even(255, 0, 0);
	const Color odd(0, 0, 255);

	class ListDrawGlTest : public support::UiGlFixture
	{
	protected:
		ListDrawGlTest() : UiGlFixture(screenSize, screenSize, "ui list gl test") {}
	};
} // namespace

TEST_F(ListDrawGlTest, AScrolledListDrawsOnlyTheItemsInItsWindow)
{
	vessaui::Dataset dataset("lists");
	vessaui::Object* root = new vessaui::Object("root");
	root->setRect(mrect(0, 0, screenSize, screenSize));
	dataset.registerObjects(root, true);
	vessaui::ListBox* list = new vessaui::ListBox("list");
	list->setRect(mrect(16, 16, 96, 64));
	root->registerChild(list);
	list->setItemHeight(16);
	list->setEvenColor(even);
	list->setOddColor(odd);
	for (int i = 0; i < 20; ++i)
	{
		list->createItem(i, dstr("item") + dstr(i))->setText("");
	}
	// Three items up: items 3 to 6 fill the 64 high window.
	list->getScrollArea()->setScrollOffsetY(48);
	dataset.update(0.0f);

	vessa::renderSystem->clear(background, false);
	dataset.getRoot()->draw();
	std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	// The window spans y 16 to 80 and item i starts at 16 + 16 * i - 48, so item 3 covers 16 to 32
	// and the sample at y 24 is odd. The last four points lie just outside the list on its four
	// sides.
	const struct
	{
		int x;
		int y;
		Color color;
	} cases[] = {
	    {60, 24, odd},       {60, 40, even},       {60, 56, odd},       {60, 72, even},
	    {60, 8, background}, {60, 88, background}, {8, 40, background}, {120, 40, background},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(pixel(shot.get(), c.x, c.y), c.color) << c.x << "," << c.y;
	}
	int visible = 0;
	for (vessaui::ListBoxItem* item : list->getItems())
	{
		visible += (item->isVisible() ? 1 : 0);
	}
	EXPECT_EQ(visible, 4) << "the others are culled, not only clipped";

	// Half an item further: items 2 and 6 stick out of the window and are cut at its edges.
	list->getScrollArea()->setScrollOffsetY(40);
	dataset.update(0.0f);
	vessa::renderSystem->clear(background, false);
	dataset.getRoot()->draw();
	shot.reset(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	// At offset 40, item 2 covers y 8 to 24 and is cut at 16; item 6 covers 72 to 88 and is cut at
	// 80.
	EXPECT_EQ(pixel(shot.get(), 60, 18), even) << "the visible half of item 2";
	EXPECT_EQ(pixel(shot.get(), 60, 12), background) << "its other half is clipped";
	EXPECT_EQ(pixel(shot.get(), 60, 78), even) << "the visible half of item 6";
	EXPECT_EQ(pixel(shot.get(), 60, 84), background);
}
