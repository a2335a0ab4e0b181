/*
 * Draws an image box with an additively blended copy of its image on top, whose strength follows
 * the state of a game interactable. Each update() moves highlight between 0 and highlightMaximum:
 * pulsing while the target has activation locks, rising while it is hovered, falling otherwise.
 * _draw() then turns that value into the alpha of the second draw. The box owns the selection
 * image and its parts, but only refers to the target.
 */
#include "tarvos/ui/ImageBoxSelectable.h"

#include <algorithm>
#include <cmath>

#include "tarvos/game/Interactable.h"
#include "vessa/RenderState.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Image.h"

namespace tarvos::ui
{
	float ImageBoxSelectable::highlightMaximum = 1.0f;

	ImageBoxSelectable::ImageBoxSelectable(const dstr& name, game::Interactable* target) : vessaui::ImageBox(name), target(target) {}

	// The copy refers to the same target but builds a selection image of its own, since both
	// destructors delete theirs.
	ImageBoxSelectable::ImageBoxSelectable(const ImageBoxSelectable& other)
	    : vessaui::ImageBox(other), target(other.target), highlight(other.highlight), highlightRising(other.highlightRising)
	{
		if (other.selectionImage != nullptr)
		{
			this->selectionImage = _createSelectionImage(other.selectionImage);
		}
	}

	ImageBoxSelectable::~ImageBoxSelectable()
	{
		_destroySelectionImage(this->selectionImage);
	}

	void ImageBoxSelectable::update(float timeDelta)
	{
		vessaui::ImageBox::update(timeDelta);
		if (this->target == nullptr || this->selectionImage == nullptr)
		{
			return;
		}
		const float maximum = highlightMaximum;
		// A full sweep takes a quarter of a second whatever the maximum is: with maximum 1 and a
		// delta of 0.05 the step is 0.2.
		const float step = timeDelta * 4.0f * maximum;
		if (this->target->activationLocks > 0)
		{
			if (this->highlightRising)
			{
				this->highlight += step;
				if (this->highlight >= maximum)
				{
					this->highlightRising = false;
					// Reflects the overshoot instead of cutting it off, which keeps the pulse
					// even: 0.9 + 0.2 = 1.1 becomes 0.9, now falling.
					this->highlight = 2.0f * maximum - this->highlight;
				}
			}
			else
			{
				this->highlight -= step;
				if (this->highlight <= 0.0f)
				{
					this->highlight = -this->highlight;
					this->highlightRising = true;
				}
			}
		}
		else if (this->target->isHovered())
		{
			// Keeping the direction up to date lets a pulse that starts later carry on from here
			// without a jump.
			this->highlightRising = true;
			this->highlight = std::min(this->highlight + step, maximum);
		}
		else
		{
			this->highlightRising = false;
			this->highlight = std::max(this->highlight - step, 0.0f);
		}
	}

	void ImageBoxSelectable::_updateSelectionImage()
	{
		if (this->target == nullptr)
		{
			return;
		}
		_destroySelectionImage(this->selectionImage);
		this->selectionImage = _createSelectionImage(this->image);
	}

	void ImageBoxSelectable::_dropTarget()
	{
		this->target = nullptr;
		_destroySelectionImage(this->selectionImage);
		// The destroy helper gets the pointer by value, so the member must be cleared here or the
		// destructor would delete it again.
		this->selectionImage = nullptr;
		this->highlight = 0.0f;
	}

	vessaui::BaseImage* ImageBoxSelectable::_createSelectionImage(vessaui::BaseImage* image)
	{
		if (image == nullptr)
		{
			return nullptr;
		}
		vessaui::BaseImage* copy = image->clone();
		if (auto* plain = dynamic_cast<vessaui::Image*>(copy))
		{
			plain->setBlendMode(vessa::BlendMode::Add);
		}
		else if (auto* composite = dynamic_cast<vessaui::CompositeImage*>(copy))
		{
			// The copy shares the parts with the original: each kept part gets its own additive clone.
			const darray<vessaui::CompositeImage::ImageRef> parts = composite->getImageRefs();
			composite->clearImageRefs();
			for (const vessaui::CompositeImage::ImageRef& part : parts)
			{
				if (auto* partImage = dynamic_cast<vessaui::Image*>(part.image))
				{
					vessaui::Image* partCopy = partImage->clone();
					partCopy->setBlendMode(vessa::BlendMode::Add);
					composite->addImageRef(partCopy, part.rect);
				}
			}
		}
		return copy;
	}

	// Expects an image made by _createSelectionImage(): the parts of a composite are deleted too,
	// which would break an image that shares them.
	void ImageBoxSelectable::_destroySelectionImage(vessaui::BaseImage* image)
	{
		if (image == nullptr)
		{
			return;
		}
		if (auto* composite = dynamic_cast<vessaui::CompositeImage*>(image))
		{
			for (const vessaui::CompositeImage::ImageRef& part : composite->getImageRefs())
			{
				delete part.image;
			}
			composite->clearImageRefs();
		}
		delete image;
	}

	void ImageBoxSelectable::_draw()
	{
		const mrect area(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h);
		vessa::Color color = this->getDerivedColor();
		if (this->image != nullptr)
		{
			this->image->draw(area, color);
		}
		if (this->target == nullptr || this->selectionImage == nullptr)
		{
			return;
		}
		// Clamped before the cast because highlight can leave its range after a long frame; alpha
		// 200 at highlight 0.5 gives 100.
		color.a = (unsigned char)std::clamp(std::trunc(color.a * this->highlight), 0.0f, 255.0f);
		if (color.a == 0)
		{
			return;
		}
		this->selectionImage->draw(area, color);
	}
} // namespace tarvos::ui
