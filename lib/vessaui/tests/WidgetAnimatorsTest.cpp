/*
 * Checks the animators that write into particular widgets: progress bars, the scroll of a tile
 * image inside an image box, and the numbered images of a frame animation. An animator is
 * registered as a child of the object it drives, and each update() computes a value and writes it
 * to that parent. The tests call update() by hand, so elapsed time is exactly what they pass in,
 * and then read the widget or the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ButtonFixture.h"
#include "vessaui/Animators.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/TileImage.h"

namespace
{
	class WidgetAnimatorsTest : public support::WidgetTest
	{
	protected:
		// An animator of the kind, registered under the object, holding its offset as its value.
		vessaui::Animator* attach(vessaui::Object* object, const dstr& kind, float value)
		{
			// The name joins the kind and the object's name, so that several animators on one box
			// do not clash.
			vessaui::Animator* animator = vessaui::createAnimator(kind, "animator_" + kind + object->getName());
			animator->setOffset(value);
			// With no amplitude the offset alone makes up the value.
			animator->setAmplitude(0.0f);
			animator->setPeriods(-1.0f);
			object->registerChild(animator);
			// Written again after registration, so the value holds whatever registerChild() did to
			// the offset.
			animator->setOffset(value);
			return animator;
		}
	};
} // namespace

TEST_F(WidgetAnimatorsTest, ProgressAndTileKindsDriveTheirWidgets)
{
	vessaui::ProgressBar* bar = this->widget<vessaui::ProgressBar>("bar", mrect(0, 0, 10, 10));
	vessaui::ImageBox* box = this->widget<vessaui::ImageBox>("box", mrect(0, 0, 10, 10));
	vessaui::TileImage* tile = new vessaui::TileImage(this->texture(16, 16, "tile"), "tile", mrect(0, 0, 16, 16));
	this->dataset->registerImage(tile);
	box->setImage(tile);
	this->attach(bar, "ProgressChanger", 1.75f)->update(0.1f);
	EXPECT_FLOAT_EQ(bar->getProgress(), 1.75f) << "unclamped";
	// The scrollers write through the box to its image, each on its own axis: the second one
	// leaves x at 3.5.
	this->attach(box, "TileScrollerX", 3.5f)->update(0.1f);
	this->attach(box, "TileScrollerY", -2.0f)->update(0.1f);
	EXPECT_EQ(tile->getScroll(), mvec2(3.5f, -2.0f));
	EXPECT_TRUE(this->uiLinesWith("ERROR").empty());
}

TEST_F(WidgetAnimatorsTest, AWrongParentIsReportedOnEveryWrite)
{
	struct Case
	{
		const char* kind;
		bool imageBox;
		std::string error;
	};
	const Case cases[] = {
	    {"ProgressChanger", false, "Animators::ProgressChanger: parent object 'plain' not a subclass of Objects::ProgressBase!"},
	    {"TileScrollerX", false, "Animators::TileScrollerX: parent object 'plain' not a subclass of Objects::ImageBox!"},
	    {"TileScrollerY", true, "Animators::TileScrollerY: Image 'menu.flat' in ImageBox 'box' not a subclass of TileImage!"},
	    {"FrameAnimation", false, "Animators::FrameAnimation: parent object not a subclass of Objects::ImageBox!"},
	};
	vessaui::Object* plain = this->widget<vessaui::Object>("plain", mrect(0, 0, 10, 10));
	vessaui::ImageBox* box = this->widget<vessaui::ImageBox>("box", mrect(0, 0, 10, 10));
	box->setImage(this->image("flat"));
	for (const Case& c : cases)
	{
		vessaui::Animator* animator = this->attach(c.imageBox ? box : plain, c.kind, 1.0f);
		// Set for each kind because a frame animation without a base name does not run, and so
		// would never reach the parent check.
		animator->setProperty("base_name", "anim_");
		animator->setProperty("frame_count", "2");
		// Counted after attaching, so that the difference covers just the two updates below. Each
		// failed write logs again; the error is not reduced to a single report.
		size_t before = this->uiLinesWith(c.error).size();
		animator->update(0.1f);
		animator->update(0.1f);
		EXPECT_EQ(this->uiLinesWith(c.error).size(), before + 2) << c.kind;
	}
}

TEST_F(WidgetAnimatorsTest, AFrameAnimationStepsThroughNumberedImages)
{
	for (const char* name : {"anim_5", "anim_6", "anim_7"})
	{
		this->image(name);
	}
	struct Case
	{
		bool resetOnExpire;
		std::vector<std::string> shown;
	};
	// The first entry is read right after registration, which already shows frame 5. The timer
	// then reaches 0.1, 0.4, 0.7 and 1.2. Times the amplitude of 3, the first three give 0.3, 1.2
	// and 2.1, so frames 0, 1 and 2 counted from 5. At 1.2 the single period is over: the last
	// frame stays, or the first one returns when reset is on.
	const Case cases[] = {
	    {false, {"menu.anim_5", "menu.anim_5", "menu.anim_6", "menu.anim_7", "menu.anim_7"}},
	    {true, {"menu.anim_5", "menu.anim_5", "menu.anim_6", "menu.anim_7", "menu.anim_5"}},
	};
	int index = 0;
	for (const Case& c : cases)
	{
		// The running index keeps the names of the two boxes apart within one dataset.
		vessaui::ImageBox* box = this->widget<vessaui::ImageBox>(dstr("box") + dstr(index++), mrect(0, 0, 10, 10));
		vessaui::Animator* animator = vessaui::createAnimator("FrameAnimation", "frames" + box->getName());
		animator->setProperty("base_name", "anim_");
		animator->setProperty("first_frame", "5");
		animator->setProperty("frame_count", "3");
		animator->setProperty("amplitude", "3");
		animator->setProperty("speed", "1");
		animator->setProperty("periods", "1");
		animator->setProperty("reset_on_expire", c.resetOnExpire ? "1" : "0");
		box->registerChild(animator);
		std::vector<std::string> shown = {box->getImageName()};
		for (float step : {0.1f, 0.3f, 0.3f, 0.5f})
		{
			animator->update(step);
			shown.push_back(box->getImageName());
		}
		EXPECT_EQ(shown, c.shown) << "reset on expire " << c.resetOnExpire;
	}
}

TEST_F(WidgetAnimatorsTest, AFrameAnimationWithoutBaseNameNeverCountsTime)
{
	vessaui::ImageBox* box = this->widget<vessaui::ImageBox>("box", mrect(0, 0, 10, 10));
	vessaui::Animator* animator = vessaui::createAnimator("FrameAnimation", "frames");
	animator->setProperty("frame_count", "3");
	box->registerChild(animator);
	// Without a base name the update returns with the timer untouched, even though a frame count
	// is set.
	animator->update(0.5f);
	EXPECT_FLOAT_EQ(animator->getTimer(), 0.0f);
	EXPECT_FALSE(animator->isAnimated());
	// The property is known, so the write reports success, but the value is refused with a log
	// line and still reads as 0.
	EXPECT_TRUE(animator->setProperty("inherit_value", "1"));
	EXPECT_EQ(animator->getProperty("inherit_value"), "0");
	EXPECT_EQ(this->uiLinesWith("Animators::FrameAnimation does not support 'inherit_value'!").size(), 1u);
	vessaui::Animator* copy = animator->clone();
	EXPECT_EQ(copy->getProperty("frame_count"), "3");
	// The clone was never registered under a parent, so the test deletes it.
	delete copy;
}
