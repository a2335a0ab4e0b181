/*
 * Draws an image button with a caption on top by combining ImageButton with LabelBase, and adds
 * text colours for the hover, pushed and disabled states. Each of these colours is paired with a
 * flag that tells a chosen colour from the default.
 */
#pragma once

#include "vessaui/ImageButton.h"
#include "vessaui/LabelBase.h"

namespace vessaui
{
	// An image button with a text over its image, coloured by state.
	class TextImageButton : public ImageButton, public LabelBase
	{
	public:
		explicit TextImageButton(const dstr& name);
		TextImageButton(const TextImageButton& other) = default;
		~TextImageButton() override = default;

		TextImageButton* clone() const override { return new TextImageButton(*this); }
		dstr getClassName() const override { return "TextImageButton"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void notifyEvent(const dstr& type, EventArgs* args) override;
		Dataset* getDataset() const override { return this->dataset; }
		dstr getAutoScaledFont() override;
		VESSAUI_TRIGGER_EVENTS_FROM_RECEIVER

		vessa::Color getHoverTextColor() const { return this->hoverTextColor; }
		vessa::Color getPushedTextColor() const { return this->pushedTextColor; }
		vessa::Color getDisabledTextColor() const { return this->disabledTextColor; }

		static Object* createInstance(const dstr& name);

	protected:
		vessa::Color hoverTextColor = vessa::Color::Grey;
		vessa::Color pushedTextColor = vessa::Color::White * 0.2f;
		vessa::Color disabledTextColor = vessa::Color::Grey;
		// Needed because a default is an ordinary colour: a hover colour explicitly set to Grey
		// equals an untouched one, and just the flag differs. The defaulted copy constructor
		// carries colour and flag over together.
		bool hoverTextColorSet = false;
		bool pushedTextColorSet = false;
		bool disabledTextColorSet = false;

		void _draw() override;
	};
} // namespace vessaui
