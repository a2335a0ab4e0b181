/*
 * Checks toggle and option buttons by sending mouse and controller input through the root widget.
 * A click flips a toggle button, while a click on an option button turns it on and its siblings
 * off. The displayed image follows the state at the dataset's next update, so tests update before
 * looking at it.
 */
#include <gtest/gtest.h>

#include "support/ButtonFixture.h"
#include "vessaui/ToggleButton.h"

namespace
{
	class ToggleButtonTest : public support::WidgetTest
	{
	protected:
		// Moves the cursor first, because the root's press and release carry no position of their
		// own.
		void clickAt(const mvec2& position)
		{
			this->moveCursor(position);
			this->root->onMouseDown(vessa::Key::MouseL);
			this->root->onMouseUp(vessa::Key::MouseL);
		}
	};
} // namespace

TEST_F(ToggleButtonTest, AClickFlipsTheToggleAndItsImagesStandInWhileOn)
{
	vessaui::ToggleButton* toggle = this->widget<vessaui::ToggleButton>("toggle", mrect(100, 100, 20, 20));
	vessaui::Image* off = this->image("off");
	vessaui::Image* on = this->image("on");
	toggle->setImage(off);
	EXPECT_TRUE(toggle->setProperty("toggled_image", "on"));
	this->clickAt(mvec2(110, 110));
	EXPECT_EQ(toggle->getProperty("toggled"), "1");
	// No time needs to pass; the update itself is what switches the displayed image.
	this->dataset->update(0.0f);
	EXPECT_EQ(toggle->getDisplayedImage(), on);
	EXPECT_EQ(toggle->getImage(), off) << "the button's own images are put back";
	this->clickAt(mvec2(110, 110));
	EXPECT_EQ(toggle->getProperty("toggled"), "0");
	this->dataset->update(0.0f);
	EXPECT_EQ(toggle->getDisplayedImage(), off);
	// Controller buttons trigger but never toggle.
	this->root->onButtonDown(vessa::Button::A);
	this->root->onButtonUp(vessa::Button::A);
	EXPECT_EQ(toggle->getProperty("toggled"), "0");
}

TEST_F(ToggleButtonTest, AToggleOnWithoutToggledImagesDrawsNothing)
{
	vessaui::ToggleButton* toggle = this->widget<vessaui::ToggleButton>("toggle", mrect(100, 100, 20, 20));
	toggle->setImage(this->image("off"));
	toggle->setProperty("toggled", "true");
	this->dataset->update(0.0f);
	// The normal image is no fallback while the button is on, so nothing reaches the recorder.
	toggle->draw();
	EXPECT_TRUE(this->draws().empty());
}

TEST_F(ToggleButtonTest, AReleaseWithAMouseUpHandlerFlipsWithoutAPress)
{
	vessaui::ToggleButton* toggle = this->widget<vessaui::ToggleButton>("toggle", mrect(100, 100, 20, 20));
	this->moveCursor(mvec2(110, 110));
	// No press came before: the release over the button is enough to flip it.
	this->root->onMouseUp(vessa::Key::MouseL);
	EXPECT_TRUE(toggle->isToggled());
}

TEST_F(ToggleButtonTest, OptionButtonsOfOneParentSwitchEachOtherOff)
{
	vessaui::OptionButton* a = this->widget<vessaui::OptionButton>("a", mrect(0, 0, 20, 20));
	vessaui::OptionButton* b = this->widget<vessaui::OptionButton>("b", mrect(50, 0, 20, 20));
	vessaui::OptionButton* c = this->widget<vessaui::OptionButton>("c", mrect(100, 0, 20, 20));
	// An ordinary button under the same parent is not part of the group, so the count stays at
	// three.
	this->widget<vessaui::ImageButton>("plain", mrect(150, 0, 20, 20));
	EXPECT_EQ(a->getProperty("option_count"), "3");
	// Without a parent there is no group, and the button does not even count itself.
	vessaui::OptionButton loose("loose");
	EXPECT_EQ(loose.getProperty("option_count"), "0");
	// The property stores the flag alone: the siblings stay on.
	a->setProperty("toggled", "1");
	b->setProperty("toggled", "1");
	EXPECT_TRUE(a->isToggled() && b->isToggled());
	// The point lies inside c, which spans x 100 to 120. Unlike the property, a click enforces the
	// group.
	this->clickAt(mvec2(110, 10));
	EXPECT_FALSE(a->isToggled());
	EXPECT_FALSE(b->isToggled());
	EXPECT_TRUE(c->isToggled());
	// A click on the one that is on leaves the group alone but still clicks.
	this->drainEvents();
	// The refusal is a debug message, so that level has to be on before the click.
	dorvik::Log::levelDebug = true;
	this->clickAt(mvec2(110, 10));
	EXPECT_TRUE(c->isToggled());
	EXPECT_EQ(this->uiLinesWith("Turning off option button 'c' manually is forbidden.").size(), 1u);
	std::vector<std::string> events = this->drainEvents();
	EXPECT_NE(std::find(events.begin(), events.end(), "Click/MouseL"), events.end());
	// The count is derived from the siblings and cannot be written.
	EXPECT_FALSE(a->setProperty("option_count", "5"));
}
