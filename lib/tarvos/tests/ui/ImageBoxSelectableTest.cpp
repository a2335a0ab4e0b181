/*
 * Tests the additive copy of its image that an ImageBoxSelectable keeps as its selection image.
 * The first two tests call the static create and destroy functions directly, on a plain image and
 * on a composite. The last one goes through a box, where setImageByName chooses the image and
 * _updateSelectionImage then rebuilds the copy.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/MapViewFixture.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"

namespace tarvos::test
{
	namespace
	{
		using ui::ImageBoxSelectable;

		class ImageBoxSelectableTest : public MapViewTest
		{
		protected:
			// Gives the dataset's own image, which the tests must not delete.
			vessaui::BaseImage* image(const char* name) { return this->dataset->getImage(name); }
		};

		TEST_F(ImageBoxSelectableTest, AnImageIsCopiedWithAdditiveBlending)
		{
			vessaui::BaseImage* original = this->image("cook_stand");
			// The copy belongs to the caller and is released through its matching destroy
			// function, even when an ASSERT leaves the test early.
			std::unique_ptr<vessaui::BaseImage, void (*)(vessaui::BaseImage*)> copy(ImageBoxSelectable::_createSelectionImage(original),
			                                                                        &ImageBoxSelectable::_destroySelectionImage);
			auto* plain = dynamic_cast<vessaui::Image*>(copy.get());
			ASSERT_NE(plain, nullptr);
			EXPECT_NE(copy.get(), original);
			EXPECT_EQ(plain->getBlendMode(), vessa::BlendMode::Add);
			EXPECT_EQ(dynamic_cast<vessaui::Image*>(original)->getBlendMode(), vessa::BlendMode::Alpha);
			EXPECT_EQ(plain->getSrcSize(), mvec2(40.0f, 60.0f));
			// A box without an image is allowed: null in gives null out.
			EXPECT_EQ(ImageBoxSelectable::_createSelectionImage(nullptr), nullptr);
		}

		TEST_F(ImageBoxSelectableTest, ACompositeKeepsAdditiveCopiesOfItsImagePartsInOrderAndDropsTheOthers)
		{
			auto* original = dynamic_cast<vessaui::CompositeImage*>(this->image("cook_combo"));
			ASSERT_NE(original, nullptr);
			ASSERT_EQ(original->getImageRefs().size(), 3);
			// The middle part is itself a composite, which is the kind the copy leaves out. Of the
			// 3 parts, 2 remain.
			ASSERT_NE(dynamic_cast<vessaui::CompositeImage*>(original->getImageRefs()[1].image), nullptr);
			std::unique_ptr<vessaui::BaseImage, void (*)(vessaui::BaseImage*)> made(ImageBoxSelectable::_createSelectionImage(original),
			                                                                        &ImageBoxSelectable::_destroySelectionImage);
			auto* copy = dynamic_cast<vessaui::CompositeImage*>(made.get());
			ASSERT_NE(copy, nullptr);
			const darray<vessaui::CompositeImage::ImageRef> parts = copy->getImageRefs();
			ASSERT_EQ(parts.size(), 2);
			const char* names[] = {"cook_stand", "cook_wave"};
			// The second rectangle still starts at y = 38: dropping the middle part doesn't move
			// the others.
			const mrect rects[] = {mrect(0.0f, 0.0f, 40.0f, 30.0f), mrect(0.0f, 38.0f, 30.0f, 22.0f)};
			for (int i = 0; i < 2; ++i)
			{
				auto* part = dynamic_cast<vessaui::Image*>(parts[i].image);
				ASSERT_NE(part, nullptr);
				EXPECT_EQ(part->getName(), names[i]);
				EXPECT_EQ(parts[i].rect, rects[i]);
				EXPECT_EQ(part->getBlendMode(), vessa::BlendMode::Add);
				// Copies: the dataset's images keep their blending.
				EXPECT_NE(part, this->image(names[i]));
				EXPECT_EQ(dynamic_cast<vessaui::Image*>(this->image(names[i]))->getBlendMode(), vessa::BlendMode::Alpha);
			}
			EXPECT_EQ(original->getImageRefs().size(), 3);
		}

		TEST_F(ImageBoxSelectableTest, TheCopyFollowsTheImageOnlyWithATarget)
		{
			game::Interactable* cook = this->addCook("cook");
			auto* box = new ImageBoxSelectable("box", cook);
			this->object("overlays")->registerChild(box);
			box->setImageByName("cook_stand");
			box->_updateSelectionImage();
			ASSERT_NE(box->selectionImage, nullptr);
			EXPECT_EQ(box->selectionImage->getName(), "cook_stand");
			// Changing from a plain image to a composite must replace the earlier copy with one of
			// the other kind.
			box->setImageByName("cook_combo");
			box->_updateSelectionImage();
			EXPECT_NE(dynamic_cast<vessaui::CompositeImage*>(box->selectionImage), nullptr);
			box->highlight = 0.25f;
			std::unique_ptr<ImageBoxSelectable> clone(box->clone());
			EXPECT_EQ(clone->target, cook);
			EXPECT_EQ(clone->highlight, 0.25f);
			ASSERT_NE(clone->selectionImage, nullptr);
			// The clone has a selection image of its own, so destroying one box leaves the other's
			// intact.
			EXPECT_NE(clone->selectionImage, box->selectionImage);

			auto* plain = new ImageBoxSelectable("plain", nullptr);
			this->object("overlays")->registerChild(plain);
			plain->setImageByName("cook_stand");
			plain->_updateSelectionImage();
			// The box has an image and was updated, so only the null target can explain the
			// missing copy.
			EXPECT_EQ(plain->selectionImage, nullptr);
			EXPECT_EQ(plain->getClassName(), "tarvos.ui.ImageBoxSelectable");
		}
	} // namespace
} // namespace tarvos::test
