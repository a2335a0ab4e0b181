/*
 * Builds the speech-bubble menu on the support screens and checks it against fixed numbers and
 * object names. The fixture starts the screens, then creates and sets up the menu, so a test
 * begins with its dataset ready to query. One test reads the values that set-up leaves behind, the
 * other feeds stretch ratios to the pointer and reads back the image name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Menu/Game/Message.h"
#include "support/Screens.h"
#include "vessaui/ImageBox.h"

namespace
{
	class Bubbles : public Menu::Game::Message
	{
	public:
		using Menu::Game::Message::_setPointerImage;
		using Menu::Game::Message::Message;
	};

	class GameMessageTest : public game::ScreensTest
	{
	protected:
		std::unique_ptr<Bubbles> menu;

		void SetUp() override
		{
			ScreensTest::SetUp();
			start();
			menu = std::make_unique<Bubbles>(caller);
			menu->setup();
		}
		void TearDown() override
		{
			// The menu was built on the base fixture's caller, so it goes before the base tears
			// down.
			menu.reset();
			ScreensTest::TearDown();
		}
	};
} // namespace

TEST_F(GameMessageTest, BubblesUseTheGameSizesInsideTheInsetArea)
{
	mrect viewport = vessaui::getViewport();
	EXPECT_EQ("button_message", menu->buttonName);
	// The inset is 50 on each side: the origin moves by 50 and the width and height shrink by 100.
	EXPECT_EQ(mrect(viewport.x + 50.0f, viewport.y + 50.0f, viewport.w - 100.0f, viewport.h - 100.0f), menu->area);
	EXPECT_EQ(80.0f, menu->minWidth);
	EXPECT_EQ(620.0f, menu->maxWidth);
	EXPECT_EQ(100.0f, menu->pointerDistance);
	EXPECT_EQ(4.0f, menu->textMargin);
	EXPECT_EQ(1.0f, menu->pointerScale);
	// Every window's objects exist in the pack's layout.
	for (int i = 0; i < Bubbles::windowCount; ++i)
	{
		for (const char* prefix : {"container_message_", "label_message_", "image_pointer_top_", "image_pointer_bottom_"})
		{
			EXPECT_NO_THROW(menu->getDataset()->getObject(dstr(prefix) + dstr(i))) << prefix << i;
		}
	}
}

TEST_F(GameMessageTest, APointerShowsTheImageOfTheLargestStretchItReaches)
{
	struct Case
	{
		float ratio;
		const char* image;
	};
	// The rows pin the edges of the steps: 1.249 still gives the plain tooth and 1.25 already the
	// 2x one. A ratio of 0.5 falls back to the plain image, and 40 stays on the 16x image that 10
	// reaches.
	const Case cases[] = {{0.5f, "gui.gui/speech_bubble_tooth"},      {1.0f, "gui.gui/speech_bubble_tooth"},
	                      {1.249f, "gui.gui/speech_bubble_tooth"},    {1.25f, "gui.gui/speech_bubble_tooth_2x"},
	                      {2.5f, "gui.gui/speech_bubble_tooth_4x"},   {7.0f, "gui.gui/speech_bubble_tooth_8x"},
	                      {10.0f, "gui.gui/speech_bubble_tooth_16x"}, {40.0f, "gui.gui/speech_bubble_tooth_16x"}};
	auto* pointer = menu->getDataset()->getObject<vessaui::ImageBox>("image_pointer_top_0");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.ratio);
		menu->_setPointerImage(pointer, c.ratio);
		EXPECT_EQ(c.image, pointer->getImageName());
	}
}
