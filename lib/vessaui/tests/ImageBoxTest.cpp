/*
 * Checks how an ImageBox finds its image by name, takes its size from it and draws it. The fixture
 * supplies a dataset called "menu", so a short name such as "plate" is stored by the box as
 * "menu.plate". Images and boxes are registered with that dataset before use, because names are
 * looked up there. The last test leaves the dataset out and follows the name switch instead.
 */
#include <gtest/gtest.h>

#include "support/ImageFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/Image.h"
#include "vessaui/ImageBox.h"

namespace
{
	class ImageBoxTest : public support::ImageTest
	{
	protected:
		vessaui::Dataset* dataset = nullptr;

		void SetUp() override
		{
			support::ImageTest::SetUp();
			this->dataset = new vessaui::Dataset("menu");
		}
		void TearDown() override
		{
			// The dataset goes first, the reverse of SetUp, so its contents are released while the
			// base fixture is still up.
			delete this->dataset;
			support::ImageTest::TearDown();
		}

		// The texture is always 64 x 64 while the source rectangle is w x h, so a size of 40 x 30
		// in a test can only come from the rectangle.
		vessaui::Image* image(const dstr& name, float w, float h)
		{
			vessaui::Image* result = new vessaui::Image(this->texture(64, 64, name), name, mrect(0, 0, w, h));
			this->dataset->registerImage(result);
			return result;
		}
		vessaui::ImageBox* box(float w, float h)
		{
			vessaui::ImageBox* result = new vessaui::ImageBox("box");
			result->setSize(w, h);
			this->dataset->registerObjects(result);
			return result;
		}
	};
} // namespace

TEST_F(ImageBoxTest, OnlyAZeroDimensionIsTakenFromTheImage)
{
	this->image("plate", 40, 30);
	struct Case
	{
		float w;
		float h;
		mvec2 size;
		mvec2 pivot;
	};
	// A zero is replaced separately for each dimension, and the pivot ends at half the final size:
	// {10, 0} gives 10 x 30 and pivot (5, 15).
	const Case cases[] = {
	    {0, 0, mvec2(40, 30), mvec2(20, 15)},
	    {10, 0, mvec2(10, 30), mvec2(5, 15)},
	    {0, 8, mvec2(40, 8), mvec2(20, 4)},
	    {10, 8, mvec2(10, 8), mvec2(5, 4)},
	};
	for (const Case& c : cases)
	{
		vessaui::ImageBox* box = this->box(c.w, c.h);
		EXPECT_TRUE(box->setProperty("image", "plate"));
		EXPECT_EQ(box->getSize(), c.size) << c.w << "x" << c.h;
		EXPECT_EQ(box->getPivot(), c.pivot) << c.w << "x" << c.h;
		EXPECT_EQ(box->getImageName(), "menu.plate");
		// The next round registers another "box", and a dataset refuses a name it already holds.
		this->dataset->destroyObjects(box);
	}
}

TEST_F(ImageBoxTest, TheSameNameKeepsTheOldPointerAndTheEmptyNameClears)
{
	vessaui::Image* first = this->image("plate", 40, 30);
	vessaui::ImageBox* box = this->box(0, 0);
	EXPECT_TRUE(box->trySetImageByName("menu.plate"));
	EXPECT_EQ(box->getImage(), first);
	// Unregistering does not delete the image, so the box's pointer stays valid until the delete
	// below.
	this->dataset->unregisterImage(first);
	vessaui::Image* second = this->image("plate", 40, 30);
	EXPECT_FALSE(box->trySetImageByName("menu.plate"));
	EXPECT_EQ(box->getImage(), first) << "the same name does not refresh the pointer";
	EXPECT_TRUE(box->setProperty("image", "menu.plate")) << "the property reports success all the same";
	// This call does fetch the second image, so the box no longer points at the first when that is
	// deleted.
	box->setImageByName("plate");
	EXPECT_EQ(box->getImage(), second);
	delete first;
	EXPECT_TRUE(box->trySetImageByName(""));
	EXPECT_EQ(box->getImage(), nullptr);
	EXPECT_EQ(box->getImageName(), "");
	box->draw();
	EXPECT_TRUE(this->draws().empty());
}

TEST_F(ImageBoxTest, TheImageIsStretchedOverTheRectangleInTheDerivedColour)
{
	this->image("plate", 40, 30);
	vessaui::ImageBox* box = this->box(100, 50);
	box->setImageByName("plate");
	box->setColor(vessa::Color(255, 0, 0, 128));
	box->draw();
	ASSERT_EQ(this->draws().size(), 1u);
	EXPECT_EQ(this->draws()[0].color, vessa::Color(255, 0, 0, 128));
	std::vector<support::Quad> quads = support::quadsOf(this->draws()[0].vertices);
	ASSERT_EQ(quads.size(), 1u);
	// One quad covers the whole 100 x 50 box, although the image is 40 x 30.
	EXPECT_FLOAT_EQ(quads[0].x1 - quads[0].x0, 100.0f);
	EXPECT_FLOAT_EQ(quads[0].y1 - quads[0].y0, 50.0f);
	darray<vessaui::BaseImage*> used = box->findUsedImages();
	EXPECT_EQ(used.size(), 1);
}

TEST_F(ImageBoxTest, ResizeToFitTakesTheSourceSizeOnlyWithAnImage)
{
	vessaui::ImageBox* box = this->box(10, 10);
	box->resizeToFitImage();
	EXPECT_EQ(box->getSize(), mvec2(10, 10));
	this->image("plate", 40, 30);
	box->setImageByName("plate");
	vessaui::Object* child = new vessaui::Object("child");
	child->setRect(mrect(2, 2, 4, 4));
	// Anchored on all four sides, the child grows with the box. The box goes from 10 x 10 to 40 x
	// 30, so the 4 x 4 child gains 30 and 20 and ends at 34 x 24.
	child->setAnchors(true, true, true, true);
	box->registerChild(child);
	box->resizeToFitImage();
	EXPECT_EQ(box->getSize(), mvec2(40, 30));
	EXPECT_EQ(box->getPivot(), mvec2(20, 15));
	EXPECT_EQ(child->getSize(), mvec2(34, 24)) << "the children follow their anchors";
}

TEST_F(ImageBoxTest, ANameOutsideAnyDatasetIsAMissingName)
{
	vessaui::ImageBox box("loose");
	EXPECT_THROW(box.setImageByName("plate"), vessaui::_ObjectNotExistsException);
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	// With the name switch off, a missing name counts as set: the call returns true, the image
	// stays null and the log gets one line.
	EXPECT_TRUE(box.trySetImageByName("plate"));
	EXPECT_EQ(box.getImage(), nullptr);
	EXPECT_EQ(this->uiLinesWith("Image 'plate' does not exist").size(), 1u);
}
