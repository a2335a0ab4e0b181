/*
 * Loads a screen with a label, an image button and a progress bar from a file and checks it on the
 * OpenGL back-end, then presses the button. The fixture brings up the text library and a font
 * beneath the UI; the test writes its pictures and layout, loads them through a dataset and
 * samples the frame. A click travels from the cursor position through the root's mouse handlers
 * into the event queue, and reaches the counter when processEvents runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/TempDir.h"
#include "support/UiGlFixture.h"
#include "support/UiTextures.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/vessaui.h"

using vessa::Color;

namespace
{
	const int screenSize = 128;
	const Color background(10, 20, 30);
	const Color buttonColor(200, 200, 200);
	const Color fillColor(0, 220, 0);

	// Shared through a namespace variable because the callback is a plain function; startBelowUi
	// resets it before a test.
	int clicks = 0;

	void countClick(vessaui::EventArgs*)
	{
		++clicks;
	}

	// The text library with DejaVu Sans as its default font under the UI library, in a fresh working folder.
	class WidgetsDrawGlTest : public support::UiGlFixture
	{
	protected:
		support::TempDir folder;

		WidgetsDrawGlTest() : UiGlFixture(screenSize, screenSize, "ui widgets gl test") {}
		// The font needs both text libraries running, so it is registered after their start.
		// stopBelowUi goes the opposite way, with the fonts destroyed first.
		void startBelowUi() override
		{
			lettra::init();
			lettrattf::init();
			lettra::renderer->registerFont(
			    new lettrattf::FontTtf("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Sans", 20.0f, 1.0f, 24.0f));
			clicks = 0;
		}
		void stopBelowUi() override
		{
			lettra::renderer->destroyAllFonts();
			lettrattf::destroy();
			lettra::destroy();
		}

		// Draws without updating, so the caller must update the dataset first. The caller owns the
		// returned picture.
		std::unique_ptr<vessa::Image> frame(vessaui::Dataset& dataset)
		{
			vessa::renderSystem->clear(background, false);
			dataset.getRoot()->draw();
			return std::unique_ptr<vessa::Image>(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
		}
	};

	bool isBackground(const Color& c)
	{
		return (std::abs(c.r - background.r) < 4 && std::abs(c.g - background.g) < 4 && std::abs(c.b - background.b) < 4);
	}
} // namespace

TEST_F(WidgetsDrawGlTest, ALabelAButtonAndABarDrawAndTheButtonClicksOnce)
{
	support::writePng("ui/graphics/button.png", 8, 8, buttonColor);
	support::writePng("ui/graphics/fill.png", 8, 8, fillColor);
	// Images are referred to by texture and image name: button/face is the image face in
	// graphics/button. The picture files must exist before the dataset is loaded.
	support::TempDir::write("ui/screen.gui", R"(<Screen>
	<Texture filename="graphics/button" load_mode="on_demand"><Image name="face" rect="0,0,8,8"/></Texture>
	<Texture filename="graphics/fill" load_mode="on_demand"><Image name="green" rect="0,0,8,8"/></Texture>
	<Container name="root" rect="0,0,128,128">
		<ImageButton name="ok" rect="16,48,48,24" image="button/face"/>
		<ProgressBar name="bar" rect="8,96,112,16" progress_image="fill/green" progress="0.5" stretching="1"/>
		<Label name="title" rect="8,4,112,32" text="Hello" font="Sans" text_color="FFFFFF" horz_formatting="left"/>
	</Container>
</Screen>)");
	vessaui::Dataset dataset("ui/screen.gui");
	dataset.load();
	ASSERT_NE(dataset.getRoot(), nullptr);
	vessaui::ImageButton* button = dataset.getObject<vessaui::ImageButton>("ok");
	ASSERT_NE(button, nullptr);
	button->registerEvent("Click", new vessaui::CallbackEvent(&countClick));
	vessa::updateAsyncTextures();
	dataset.update(0.0f);

	std::unique_ptr<vessa::Image> shot = this->frame(dataset);
	ASSERT_NE(shot, nullptr);
	// The label's ink lies in its rectangle, and only there.
	int ink = 0;
	// The scan stops at row 44, above the button at 48, whose light grey would count as ink.
	for (int y = 0; y < 44; ++y)
	{
		for (int x = 0; x < screenSize; ++x)
		{
			Color c = pixel(shot.get(), x, y);
			if (c.r > 128 && c.g > 128 && c.b > 128)
			{
				++ink;
				EXPECT_TRUE(x >= 8 && x < 120 && y >= 4 && y < 36) << "ink at " << x << "," << y;
			}
		}
	}
	EXPECT_GT(ink, 20);
	EXPECT_EQ(pixel(shot.get(), 40, 60), buttonColor);
	// The bar spans x 8 to 120, so half progress fills it up to 64: x 30 is filled, x 100 is not.
	EXPECT_EQ(pixel(shot.get(), 30, 104), fillColor) << "the filled half";
	EXPECT_TRUE(isBackground(pixel(shot.get(), 100, 104))) << "the empty half";

	// A press on the button's centre, from a window point.
	vessaui::setCursorPosition(vessaui::transformWindowPoint(mvec2(40, 60)));
	dataset.update(0.0f);
	EXPECT_TRUE(dataset.getRoot()->onMouseDown(vessa::Key::MouseL));
	dataset.update(0.0f);
	std::unique_ptr<vessa::Image> held = this->frame(dataset);
	Color pushed = pixel(held.get(), 40, 60);
	EXPECT_LT(pushed.r, buttonColor.r) << "darker while held";
	// A held button shows three quarters of its colour, 200 * 3 / 4 = 150, give or take rounding.
	EXPECT_NEAR(pushed.r, buttonColor.r * 3 / 4, 3);
	dataset.getRoot()->onMouseUp(vessa::Key::MouseL);
	EXPECT_EQ(clicks, 0) << "queued, not yet run";
	vessaui::processEvents();
	EXPECT_EQ(clicks, 1);
	// A second run finds the queue empty, so one click is counted once.
	vessaui::processEvents();
	EXPECT_EQ(clicks, 1);
}
