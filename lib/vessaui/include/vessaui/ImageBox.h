#pragma once

#include "vessaui/Object.h"

namespace vessaui
{
	class BaseImage;

	// Shows one image stretched over its rectangle. The image belongs to the dataset's registry; the
	// box keeps the pointer and the name it had when set.
	class ImageBox : public Object
	{
	public:
		explicit ImageBox(const dstr& name);
		ImageBox(const ImageBox& other) = default;
		~ImageBox() override = default;

		ImageBox* clone() const override { return new ImageBox(*this); }
		dstr getClassName() const override { return "ImageBox"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;

		virtual BaseImage* getImage() const { return this->image; }
		// A zero width or height is taken from the image, with the pivot in its middle.
		virtual void setImage(BaseImage* value);
		virtual dstr getImageName() const { return this->imageName; }
		// "" for none; a name the object's dataset does not hold (or any name outside a dataset)
		// follows the missing-name rule.
		virtual void setImageByName(const dstr& name);
		// False, nothing done, for the current name.
		virtual bool trySetImageByName(const dstr& name);

		// The image's source size, children moved by their anchors, "Resized", pivot in the middle.
		void resizeToFitImage();
		// Only a plain image box: the others draw other images or parts of one.
		bool _isOpaque() const override;

		static Object* createInstance(const dstr& name);

	protected:
		BaseImage* image = nullptr;
		dstr imageName;

		darray<BaseImage*> _findUsedImages() override;
		void _draw() override;
	};

	// The dataset's image of the name, or, for an object outside any dataset, the missing-name rule
	// (an exception under the nameExistence switch, else a warning) and null.
	BaseImage* _findObjectImage(Object* object, const dstr& name);
} // namespace vessaui
