#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vessaui/PropertyDescription.h"

namespace vessaui
{
	class BaseImage;
	class Dataset;

	// A value between 0 and 1 shown with a progress, an anti-progress and a mask image. A mixin: the
	// including image box supplies its dataset and its own image operations.
	class ProgressBase
	{
	public:
		ProgressBase() = default;
		ProgressBase(const ProgressBase& other) = default;
		ProgressBase& operator=(const ProgressBase& other) = delete;
		virtual ~ProgressBase() = default;

		virtual ProgressBase* clone() const = 0;
		virtual Dataset* getDataset() const = 0;
		virtual BaseImage* getImage() const = 0;
		virtual void setImage(BaseImage* value) = 0;
		virtual dstr getImageName() const = 0;
		virtual void setImageByName(const dstr& name) = 0;
		// This mixin's own descriptions.
		virtual darray<PropertyDescription> getPropertyDescriptions() const;
		virtual bool trySetImageByName(const dstr& name) = 0;

		// Stored as set: clamped only where it is used.
		float getProgress() const { return this->progress; }
		void setProgress(float value) { this->progress = value; }
		BaseImage* getProgressImage() const { return this->progressImage; }
		void setProgressImage(BaseImage* value);
		BaseImage* getAntiProgressImage() const { return this->antiProgressImage; }
		void setAntiProgressImage(BaseImage* value);
		BaseImage* getMaskImage() const { return this->maskImage; }
		void setMaskImage(BaseImage* value);
		dstr getProgressImageName() const { return this->progressImageName; }
		dstr getAntiProgressImageName() const { return this->antiProgressImageName; }
		dstr getMaskImageName() const { return this->maskImageName; }
		void setProgressImageByName(const dstr& name);
		void setAntiProgressImageByName(const dstr& name);
		void setMaskImageByName(const dstr& name);
		bool trySetProgressImageByName(const dstr& name);
		bool trySetAntiProgressImageByName(const dstr& name);
		bool trySetMaskImageByName(const dstr& name);

		// Empty for names this mixin does not know.
		dstr getProperty(const dstr& name);
		// False for names this mixin does not know.
		bool setProperty(const dstr& name, const dstr& value);

	protected:
		BaseImage* progressImage = nullptr;
		dstr progressImageName;
		BaseImage* antiProgressImage = nullptr;
		dstr antiProgressImageName;
		BaseImage* maskImage = nullptr;
		dstr maskImageName;
		float progress = 1.0f;

		// The progress, anti-progress and mask images, nulls included.
		virtual darray<BaseImage*> _findUsedImages();
		// The image of the name through the including object (missing-name rule outside a dataset).
		BaseImage* _findImage(const dstr& name);
	};
} // namespace vessaui
