#pragma once

#include "vessaui/ButtonBase.h"
#include "vessaui/ImageBox.h"

namespace vessaui
{
	// The clickable image: an image box that shows its hover, pushed or disabled image by state and
	// triggers "MouseDown", "MouseUp", "Click" (and the controller's "ButtonDown", "ButtonUp",
	// "ButtonTrigger"). The image box's image is the one shown now; setImage sets the normal one.
	class ImageButton : public ImageBox, public ButtonBase
	{
	public:
		explicit ImageButton(const dstr& name);
		ImageButton(const ImageButton& other) = default;
		~ImageButton() override = default;

		ImageButton* clone() const override { return new ImageButton(*this); }
		dstr getClassName() const override { return "ImageButton"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void update(float timeDelta) override;

		VESSAUI_BUTTON_BASE_FROM_OBJECT

		// The normal image.
		BaseImage* getImage() const override { return this->normalImage; }
		void setImage(BaseImage* value) override;
		BaseImage* getDisplayedImage() const { return this->image; }
		BaseImage* getHoverImage() const { return this->hoverImage; }
		void setHoverImage(BaseImage* value);
		BaseImage* getPushedImage() const { return this->pushedImage; }
		void setPushedImage(BaseImage* value);
		BaseImage* getDisabledImage() const { return this->disabledImage; }
		void setDisabledImage(BaseImage* value);
		dstr getHoverImageName() const { return this->hoverImageName; }
		dstr getPushedImageName() const { return this->pushedImageName; }
		dstr getDisabledImageName() const { return this->disabledImageName; }
		void setHoverImageByName(const dstr& name);
		void setPushedImageByName(const dstr& name);
		void setDisabledImageByName(const dstr& name);
		bool trySetHoverImageByName(const dstr& name);
		bool trySetPushedImageByName(const dstr& name);
		bool trySetDisabledImageByName(const dstr& name);

		static Object* createInstance(const dstr& name);

	protected:
		BaseImage* normalImage = nullptr;
		BaseImage* hoverImage = nullptr;
		BaseImage* pushedImage = nullptr;
		BaseImage* disabledImage = nullptr;
		dstr hoverImageName;
		dstr pushedImageName;
		dstr disabledImageName;

		darray<BaseImage*> _findUsedImages() override;
		void _draw() override;
		VESSAUI_BUTTON_INPUT

		// The colour while the disabled fading is switched as given.
		vessa::Color _derivedColorWithDisabledAlpha(bool useDisabledAlpha);
	};
} // namespace vessaui
