#include "vessaui/ProgressBase.h"

#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"

namespace vessaui
{
	namespace
	{
		void storeImage(BaseImage* value, BaseImage*& image, dstr& imageName)
		{
			image = value;
			imageName = (value != nullptr ? value->getFullName() : dstr());
		}
	} // namespace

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
		storeImage(value, this->progressImage, this->progressImageName);
	}

	void ProgressBase::setAntiProgressImage(BaseImage* value)
	{
		storeImage(value, this->antiProgressImage, this->antiProgressImageName);
	}

	void ProgressBase::setMaskImage(BaseImage* value)
	{
		storeImage(value, this->maskImage, this->maskImageName);
	}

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
		if (this->progressImageName == name)
		{
			return false;
		}
		this->setProgressImageByName(name);
		return true;
	}

	bool ProgressBase::trySetAntiProgressImageByName(const dstr& name)
	{
		if (this->antiProgressImageName == name)
		{
			return false;
		}
		this->setAntiProgressImageByName(name);
		return true;
	}

	bool ProgressBase::trySetMaskImageByName(const dstr& name)
	{
		if (this->maskImageName == name)
		{
			return false;
		}
		this->setMaskImageByName(name);
		return true;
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
			this->progress = (float)value;
		}
		else
		{
			return false;
		}
		return true;
	}

	darray<BaseImage*> ProgressBase::_findUsedImages()
	{
		darray<BaseImage*> result;
		result.add(this->progressImage);
		result.add(this->antiProgressImage);
		result.add(this->maskImage);
		return result;
	}
} // namespace vessaui
