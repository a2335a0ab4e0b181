/*
 * Holds the progress value and the three images that progress widgets share, and makes them
 * reachable as text properties. An image set by name goes from setProperty through the trySet
 * method to the ByName setter, which looks it up and stores it with its name. The class is meant
 * to be combined with an Object, whose image lookup it then uses.
 */
#include "vessaui/ProgressBase.h"

#include "ImageSlots.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"

namespace vessaui
{
	darray<PropertyDescription> ProgressBase::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> own = {
		    PropertyDescription("progress_image", Type::String),
		    PropertyDescription("anti_progress_image", Type::String),
		    PropertyDescription("mask_image", Type::String),
		    PropertyDescription("progress", Type::Float),
		};
		return own;
	}

	void ProgressBase::setProgressImage(BaseImage* value)
	{
		detail::storeImage(value, this->progressImage, this->progressImageName);
	}

	void ProgressBase::setAntiProgressImage(BaseImage* value)
	{
		detail::storeImage(value, this->antiProgressImage, this->antiProgressImageName);
	}

	void ProgressBase::setMaskImage(BaseImage* value)
	{
		detail::storeImage(value, this->maskImage, this->maskImageName);
	}

	// The cast goes sideways: ProgressBase is no Object itself, but the complete widget can be
	// one. If it isn't, the lookup falls back to the dataset and gives null when there is none.
	BaseImage* ProgressBase::_findImage(const dstr& name)
	{
		Object* object = dynamic_cast<Object*>(this);
		if (object != nullptr)
		{
			return _findObjectImage(object, name);
		}
		Dataset* dataset = this->getDataset();
		return (dataset != nullptr ? dataset->getImage(name) : nullptr);
	}

	void ProgressBase::setProgressImageByName(const dstr& name)
	{
		// An empty name empties the slot without any lookup.
		this->setProgressImage(name != "" ? this->_findImage(name) : nullptr);
	}

	void ProgressBase::setAntiProgressImageByName(const dstr& name)
	{
		this->setAntiProgressImage(name != "" ? this->_findImage(name) : nullptr);
	}

	void ProgressBase::setMaskImageByName(const dstr& name)
	{
		this->setMaskImage(name != "" ? this->_findImage(name) : nullptr);
	}

	bool ProgressBase::trySetProgressImageByName(const dstr& name)
	{
		return detail::trySetByName(this->progressImageName, name, [this](const dstr& value) { this->setProgressImageByName(value); });
	}

	bool ProgressBase::trySetAntiProgressImageByName(const dstr& name)
	{
		return detail::trySetByName(this->antiProgressImageName, name,
		                            [this](const dstr& value) { this->setAntiProgressImageByName(value); });
	}

	bool ProgressBase::trySetMaskImageByName(const dstr& name)
	{
		return detail::trySetByName(this->maskImageName, name, [this](const dstr& value) { this->setMaskImageByName(value); });
	}

	dstr ProgressBase::getProperty(const dstr& name)
	{
		if (name == "progress_image")
		{
			return this->progressImageName;
		}
		if (name == "anti_progress_image")
		{
			return this->antiProgressImageName;
		}
		if (name == "mask_image")
		{
			return this->maskImageName;
		}
		if (name == "progress")
		{
			return dorvik::format("%f", this->progress);
		}
		// Also the answer for a slot without an image name, so callers can't take an empty text as
		// proof of an unknown property.
		return "";
	}

	bool ProgressBase::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "progress_image")
		{
			this->trySetProgressImageByName(value);
		}
		else if (name == "anti_progress_image")
		{
			this->trySetAntiProgressImageByName(value);
		}
		else if (name == "mask_image")
		{
			this->trySetMaskImageByName(value);
		}
		else if (name == "progress")
		{
			// Stored without a range check: 1.5 stays 1.5 here, and the widgets limit it to 1 when
			// they draw.
			this->progress = (float)value;
		}
		else
		{
			return false;
		}
		// Means that the name is known, not that an image was found or changed; the results of the
		// trySet calls are dropped.
		return true;
	}

	darray<BaseImage*> ProgressBase::_findUsedImages()
	{
		darray<BaseImage*> result;
		// Empty slots are added too, so the list can contain null pointers.
		result.add(this->progressImage);
		result.add(this->antiProgressImage);
		result.add(this->maskImage);
		return result;
	}
} // namespace vessaui
