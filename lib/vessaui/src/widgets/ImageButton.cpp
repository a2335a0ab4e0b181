/*
 * Builds a button on top of ImageBox by giving it separate images for the normal, hover, pushed
 * and disabled states. The setters fill the slots, update picks the slot for the current state and
 * writes it into the inherited image pointer, and _draw paints that pointer. Where a state has no
 * image of its own, the normal image is shown, and _draw adds darkening for a press or a highlight
 * for hovering. Since update writes the pointer directly, the inherited imageName goes on naming
 * the normal image.
 */
#include "vessaui/ImageButton.h"

#include "ImageSlots.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Image.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	ImageButton::ImageButton(const dstr& name) : ImageBox(name), ButtonBase() {}

	Object* ImageButton::createInstance(const dstr& name)
	{
		return new ImageButton(name);
	}

	darray<PropertyDescription> ImageButton::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    ImageBox::getPropertyDescriptions() + darray<PropertyDescription>{PropertyDescription("pushed_image", Type::String),
		                                                                      PropertyDescription("hover_image", Type::String),
		                                                                      PropertyDescription("disabled_image", Type::String)};
		return all;
	}

	dstr ImageButton::getProperty(const dstr& name)
	{
		if (name == "pushed_image")
		{
			return this->pushedImageName;
		}
		if (name == "hover_image")
		{
			return this->hoverImageName;
		}
		if (name == "disabled_image")
		{
			return this->disabledImageName;
		}
		dstr result = ButtonBase::getProperty(name);
		// An empty answer from ButtonBase is taken as "not mine", so the name is then put to
		// ImageBox.
		return (result != "" ? result : ImageBox::getProperty(name));
	}

	bool ImageButton::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "pushed_image")
		{
			this->trySetPushedImageByName(value);
			return true;
		}
		if (name == "hover_image")
		{
			this->trySetHoverImageByName(value);
			return true;
		}
		if (name == "disabled_image")
		{
			this->trySetDisabledImageByName(value);
			return true;
		}
		// ImageBox is asked only if ButtonBase did not accept the name.
		return (ButtonBase::setProperty(name, value) || ImageBox::setProperty(name, value));
	}

	void ImageButton::setImage(BaseImage* value)
	{
		ImageBox::setImage(value);
		// A separate copy of the pointer is needed because update overwrites image with the
		// picture of the current state.
		this->normalImage = value;
	}

	void ImageButton::setHoverImage(BaseImage* value)
	{
		detail::storeImage(value, this->hoverImage, this->hoverImageName);
	}

	void ImageButton::setPushedImage(BaseImage* value)
	{
		detail::storeImage(value, this->pushedImage, this->pushedImageName);
	}

	void ImageButton::setDisabledImage(BaseImage* value)
	{
		detail::storeImage(value, this->disabledImage, this->disabledImageName);
	}

	void ImageButton::setHoverImageByName(const dstr& name)
	{
		this->setHoverImage(detail::imageNamed(this, name));
	}

	void ImageButton::setPushedImageByName(const dstr& name)
	{
		this->setPushedImage(detail::imageNamed(this, name));
	}

	void ImageButton::setDisabledImageByName(const dstr& name)
	{
		this->setDisabledImage(detail::imageNamed(this, name));
	}

	bool ImageButton::trySetHoverImageByName(const dstr& name)
	{
		return detail::trySetByName(this->hoverImageName, name, [this](const dstr& value) { this->setHoverImageByName(value); });
	}

	bool ImageButton::trySetPushedImageByName(const dstr& name)
	{
		return detail::trySetByName(this->pushedImageName, name, [this](const dstr& value) { this->setPushedImageByName(value); });
	}

	bool ImageButton::trySetDisabledImageByName(const dstr& name)
	{
		return detail::trySetByName(this->disabledImageName, name, [this](const dstr& value) { this->setDisabledImageByName(value); });
	}

	darray<BaseImage*> ImageButton::_findUsedImages()
	{
		// The inherited result already holds image, which may equal one of the slots, and unset
		// slots add null. Users of the list have to cope with duplicates and nulls.
		darray<BaseImage*> result = ImageBox::_findUsedImages();
		result.add(this->normalImage);
		result.add(this->pushedImage);
		result.add(this->hoverImage);
		result.add(this->disabledImage);
		return result;
	}

	void ImageButton::update(float timeDelta)
	{
		// The hover state must be fresh before the choice below reads it. Starting from
		// normalImage also undoes the choice of the previous update.
		this->_updateHover();
		this->image = this->normalImage;
		if (!this->isDerivedEnabled())
		{
			if (this->disabledImage != nullptr)
			{
				this->image = this->disabledImage;
			}
		}
		else if (this->hovered)
		{
			if (this->pushed)
			{
				// Without a pushed image the button stays on the normal image, not the hover one,
				// and _draw darkens it.
				if (this->pushedImage != nullptr)
				{
					this->image = this->pushedImage;
				}
			}
			else if (this->hoverImage != nullptr && isHoverEffectEnabled())
			{
				this->image = this->hoverImage;
			}
		}
		ImageBox::update(timeDelta);
	}

	vessa::Color ImageButton::_derivedColorWithDisabledAlpha(bool useDisabledAlpha)
	{
		// The flag is changed on the object for the length of one getDerivedColor call and then
		// put back, so later colour queries see the earlier setting.
		bool saved = this->useDisabledAlpha;
		this->useDisabledAlpha = useDisabledAlpha;
		vessa::Color result = this->getDerivedColor();
		this->useDisabledAlpha = saved;
		return result;
	}

	void ImageButton::_draw()
	{
		mrect area(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h);
		bool enabled = this->isDerivedEnabled();
		if (!enabled && this->disabledImage != nullptr)
		{
			// The disabled image is the faded look already.
			this->disabledImage->draw(area, this->_derivedColorWithDisabledAlpha(false));
			return;
		}
		vessa::Color color = this->getDerivedColor();
		// A press without its own image is shown by scaling red, green and blue to three quarters,
		// so 200 becomes 150. Alpha is left as it was.
		if (this->pushed && this->pushedImage == nullptr && this->isCursorInside())
		{
			if (this->image != nullptr)
			{
				vessa::Color darker(color);
				darker.r = (unsigned char)(color.r * 0.75f);
				darker.g = (unsigned char)(color.g * 0.75f);
				darker.b = (unsigned char)(color.b * 0.75f);
				this->image->draw(area, darker);
			}
			return;
		}
		if (this->image == nullptr)
		{
			return;
		}
		this->image->draw(area, color);
		// Hovering without a hover image draws the same image again on top, with additive blending
		// and a quarter of the alpha: 255 * 0.25 = 63.75, cut to 63. An image that is not an Image
		// gets no highlight.
		if (enabled && this->hovered && !this->pushed && this->hoverImage == nullptr && isHoverEffectEnabled())
		{
			Image* plain = dynamic_cast<Image*>(this->image);
			if (plain != nullptr)
			{
				// The blend mode belongs to the image object, which other widgets can get from the
				// same dataset, so it must be restored after this draw.
				vessa::BlendMode saved = plain->getBlendMode();
				plain->setBlendMode(vessa::BlendMode::Add);
				vessa::Color highlight(color);
				highlight.a = (unsigned char)(color.a * 0.25f);
				plain->draw(area, highlight);
				plain->setBlendMode(saved);
			}
		}
	}
} // namespace vessaui
