/*
 * Checks the layout and the wording of the title menu's how-to-play page. The fixture creates a
 * profile, enters the title scene and fetches the page through the menu's navigation, so the page
 * belongs to that scene and is not deleted here. One test rebuilds the expected layout from the
 * measured text heights, the other switches the input mode and looks at the text key.
 */
#include <gtest/gtest.h>

#include "Menu/HowToPlay.h"
#include "Menu/Navigation.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/FrontEnd.h"
#include "vessa/Window.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/vessaui.h"

namespace
{
	class HowToPlayTest : public game::FrontEndTest
	{
	protected:
		Menu::HowToPlay* help = nullptr;

		void SetUp() override
		{
			FrontEndTest::SetUp();
			makeProfiles(darray<dstr>{"Ann"});
			Scene::Title* title = enter<Scene::Title>("Scene::Title");
			ASSERT_NE(nullptr, title);
			help = title->getTitleMenu()->getNavigation()->getHowToPlay();
		}
	};
} // namespace

TEST_F(HowToPlayTest, TheSectionsFollowEachOtherByTheirMeasuredTextHeights)
{
	help->refresh();
	// Running top edge of the next section. A measured text of 100 makes the label 120 and the
	// container 430 high, puts the divider at 420 and starts the next section at 460.
	float y = 0.0f;
	for (int i = 0; i < Menu::HowToPlay::sectionCount; ++i)
	{
		dstr index(i);
		vessaui::Label* label = help->getDataset()->getObject<vessaui::Label>("label_how_to_play_" + index);
		vessaui::Object* container = help->getObject("container_how_to_play_" + index);
		ASSERT_NE("", label->getText()) << i;
		float measured = lettra::renderer->getTextHeight(label->getFont(), label->getText(), label->getWidth());
		EXPECT_GT(measured, 0.0f) << i;
		EXPECT_EQ(y, container->getY()) << i;
		EXPECT_FLOAT_EQ(measured + 20.0f, label->getHeight()) << i;
		EXPECT_FLOAT_EQ(measured + 330.0f, container->getHeight()) << i;
		EXPECT_FLOAT_EQ(container->getHeight() - 10.0f, help->getObject("divider_how_to_play_" + index)->getY()) << i;
		// The section's picture keeps between its text and its divider, inside the section.
		auto* picture = help->getDataset()->getObject<vessaui::ImageBox>("image_how_to_play_" + index);
		EXPECT_EQ("menu/how_to_play.picture_" + index, picture->getImageName()) << i;
		EXPECT_GE(picture->getY(), label->getY() + label->getHeight()) << i;
		EXPECT_LE(picture->getY() + picture->getHeight(), help->getObject("divider_how_to_play_" + index)->getY()) << i;
		EXPECT_GE(picture->getX(), 0.0f) << i;
		EXPECT_LE(picture->getX() + picture->getWidth(), container->getWidth()) << i;
		EXPECT_GT(picture->getHeight(), 200.0f) << i;
		y += container->getHeight() + 30.0f;
	}
	// The gap of 30 after the last section counts towards the scroll area as well.
	EXPECT_FLOAT_EQ(y, help->getObject("scroll_area")->getHeight());
	// A second layout gives the same result.
	help->refresh();
	EXPECT_FLOAT_EQ(y, help->getObject("scroll_area")->getHeight());
}

TEST_F(HowToPlayTest, TheFirstSectionSwitchesToItsTouchWording)
{
	EXPECT_EQ("texts.HowToPlay0", textKey(help, "label_how_to_play_0"));
	// Touch input turns the hover effects off.
	vessaui::setHoverEffectEnabled(false);
	help->onInputModeChanged(vessa::InputMode::Touch);
	EXPECT_EQ("texts.HowToPlay0_TAP", textKey(help, "label_how_to_play_0"));
	// Also puts the library-wide flag back for the tests that follow.
	vessaui::setHoverEffectEnabled(true);
	help->onInputModeChanged(vessa::InputMode::Mouse);
	EXPECT_EQ("texts.HowToPlay0", textKey(help, "label_how_to_play_0"));
}
