#pragma once

#include "vessaui/ImageButton.h"

namespace vessaui
{
	// An image button with an on state that a click flips, and four images of its own while on.
	class ToggleButton : public ImageButton
	{
	public:
		explicit ToggleButton(const dstr& name) : ImageButton(name) {}
		ToggleButton(const ToggleButton& other) = default;
		~ToggleButton() override = default;

		ToggleButton* clone() const override { return new ToggleButton(*this); }
		dstr getClassName() const override { return "ToggleButton"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void update(float timeDelta) override;

		virtual void turnOn() { this->toggled = true; }
		virtual void turnOff() { this->toggled = false; }

		bool isToggled() const { return this->toggled; }
		BaseImage* getToggledImage() const { return this->toggledImage; }
		void setToggledImage(BaseImage* value);
		void setToggledHoverImage(BaseImage* value);
		void setToggledPushedImage(BaseImage* value);
		void setToggledDisabledImage(BaseImage* value);
		void setToggledImageByName(const dstr& name);
		void setToggledHoverImageByName(const dstr& name);
		void setToggledPushedImageByName(const dstr& name);
		void setToggledDisabledImageByName(const dstr& name);
		bool trySetToggledImageByName(const dstr& name);
		bool trySetToggledHoverImageByName(const dstr& name);
		bool trySetToggledPushedImageByName(const dstr& name);
		bool trySetToggledDisabledImageByName(const dstr& name);
		dstr getToggledImageName() const { return this->toggledImageName; }
		dstr getToggledHoverImageName() const { return this->toggledHoverImageName; }
		dstr getToggledPushedImageName() const { return this->toggledPushedImageName; }
		dstr getToggledDisabledImageName() const { return this->toggledDisabledImageName; }

		static Object* createInstance(const dstr& name);

	protected:
		bool toggled = false;
		BaseImage* toggledImage = nullptr;
		BaseImage* toggledHoverImage = nullptr;
		BaseImage* toggledPushedImage = nullptr;
		BaseImage* toggledDisabledImage = nullptr;
		dstr toggledImageName;
		dstr toggledHoverImageName;
		dstr toggledPushedImageName;
		dstr toggledDisabledImageName;

		darray<BaseImage*> _findUsedImages() override;
		void _draw() override;
		bool _mouseUp(const vessa::Key& keyCode) override;

		// The toggled images stand in for the normal set while the action runs, when on.
		template <class F> void _withToggledImages(F action);
	};

	// A toggle button of a group (the option buttons among one parent's children): a click switches it
	// on and its siblings off, never off.
	class OptionButton : public ToggleButton
	{
	public:
		explicit OptionButton(const dstr& name) : ToggleButton(name) {}
		OptionButton(const OptionButton& other) = default;
		~OptionButton() override = default;

		OptionButton* clone() const override { return new OptionButton(*this); }
		dstr getClassName() const override { return "OptionButton"; }
		// "option_count": the option buttons among the parent's children, this one included.
		dstr getProperty(const dstr& name) override;
		void turnOn() override;
		// Refused: a group is switched only by turning another one on.
		void turnOff() override;

		static Object* createInstance(const dstr& name);
	};
} // namespace vessaui
