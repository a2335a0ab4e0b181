/*
 * Implements the widget that stretches one dataset image over its rect, plus the name lookup the
 * image widgets share. A name given to the "image" property passes through trySetImageByName,
 * setImageByName and the dataset lookup to setImage, which stores the pointer together with the
 * image's full name. Drawing reads the pointer, while the check for an unchanged image compares
 * names.
 */
#include "vessaui/ImageBox.h"

#include <typeinfo>

#include "ImageSlots.h"
#include "dorvik/Log.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Exception.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	BaseImage* _findObjectImage(Object* object, const dstr& name)
	{
		Dataset* dataset = object->getDataset();
		if (dataset != nullptr)
		{
			return dataset->getImage(name);
		}
		// If the raise does not throw, the call goes on to warn and return null, so callers must
		// accept a null image.
		VESSAUI_RAISE(getDebugExceptions().nameExistence, _ObjectNotExistsException("Image", name, object->getName(), __FILE__, __LINE__));
		dlog::warnf(logTag, "Image '%s' does not exist: '%s' belongs to no dataset.", name.c_str(), object->getName().c_str());
		return nullptr;
	}

	ImageBox::ImageBox(const dstr& name) : Object(name)
	{
		this->debugColor = vessa::Color::Clear;
	}

	Object* ImageBox::createInstance(const dstr& name)
	{
		return new ImageBox(name);
	}

	darray<PropertyDescription> ImageBox::getPropertyDescriptions() const
	{
		static const darray<PropertyDescription> all =
		    Object::getPropertyDescriptions() +
		    darray<PropertyDescription>{PropertyDescription("image", PropertyDescription::Type::String)};
		return all;
	}

	dstr ImageBox::getProperty(const dstr& name)
	{
		if (name == "image")
		{
			return this->getImageName();
		}
		return Object::getProperty(name);
	}

	bool ImageBox::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "image")
		{
			// The result is dropped: returning true means the name was recognised, even when that
			// image was already set.
			this->trySetImageByName(value);
			return true;
		}
		return Object::setProperty(name, value);
	}

	void ImageBox::setImage(BaseImage* value)
	{
		this->image = value;
		if (value != nullptr)
		{
			mvec2 size = value->getSrcSize();
			// A side still at 0 takes the image's size and centres the pivot on it; a side with a
			// size is kept. A 0 x 50 box given a 64 x 32 image becomes 64 x 50 with pivot.x at 32.
			if (this->rect.w == 0.0f)
			{
				this->rect.w = size.x;
				this->pivot.x = size.x * 0.5f;
			}
			if (this->rect.h == 0.0f)
			{
				this->rect.h = size.y;
				this->pivot.y = size.y * 0.5f;
			}
		}
		this->imageName = (value != nullptr ? value->getFullName() : dstr());
	}

	void ImageBox::setImageByName(const dstr& name)
	{
		this->setImage(detail::imageNamed(this, name));
	}

	bool ImageBox::trySetImageByName(const dstr& name)
	{
		return detail::trySetByName(this->imageName, name, [this](const dstr& value) { this->setImageByName(value); });
	}

	void ImageBox::resizeToFitImage()
	{
		if (this->image == nullptr)
		{
			return;
		}
		mvec2 size = this->image->getSrcSize();
		// The children are moved first because the difference needs the old rect; after the
		// assignments below it would be 0.
		this->_updateChildrenHorizontal(size.x - this->rect.w);
		this->_updateChildrenVertical(size.y - this->rect.h);
		this->rect.w = size.x;
		this->rect.h = size.y;
		this->notifyEvent(Event::Resized, nullptr);
		this->pivot.set(this->rect.w * 0.5f, this->rect.h * 0.5f);
	}

	darray<BaseImage*> ImageBox::_findUsedImages()
	{
		darray<BaseImage*> result = Object::_findUsedImages();
		result.add(this->image);
		return result;
	}

	bool ImageBox::_isOpaque() const
	{
		// The exact type check leaves subclasses out, since they may draw something other than the
		// plain image.
		return (typeid(*this) == typeid(ImageBox) && this->image != nullptr && this->image->isOpaque());
	}

	void ImageBox::_draw()
	{
		if (this->image != nullptr)
		{
			this->image->draw(mrect(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h), this->getDerivedColor());
		}
	}
} // namespace vessaui
