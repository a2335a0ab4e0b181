#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "lettra/Text.h"
#include "vessa/Color.h"
#include "vessa/Key.h"
#include "vessaui/Event.h"
#include "vessaui/PropertyDescription.h"

namespace vessaui
{
	class Dataset;

	// The text side of a widget: a text or a text key, font, colours, alignment, decorations, a
	// background and the font reduction that makes the text fit. A mixin: the including object class
	// supplies its dataset, its events and the rectangle, and calls the drawing steps from its _draw.
	class LabelBase
	{
	public:
		LabelBase();
		// Every field but the remembered auto-scaled font, which is computed again.
		LabelBase(const LabelBase& other);
		LabelBase& operator=(const LabelBase& other) = delete;
		virtual ~LabelBase() = default;

		virtual LabelBase* clone() const = 0;
		virtual void setText(const dstr& value);
		virtual void setMinAutoScale(float value);
		virtual Dataset* getDataset() const = 0;
		virtual dstr getAutoScaledFont() = 0;
		// This mixin's own descriptions.
		virtual darray<PropertyDescription> getPropertyDescriptions() const;
		virtual void notifyEvent(const dstr& type, EventArgs* args);
		virtual bool triggerEvent(const dstr& type, void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const dstr& string, void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Button& buttonCode, const dstr& string = "", void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const mvec2& position, const dstr& string = "",
		                          void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const dstr& string) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode) = 0;

		dstr getText() const { return this->text; }
		dstr getTextKey() const { return this->textKey; }
		// Outside a dataset the key has no text: it is reported missing and the text becomes empty.
		void setTextKey(const dstr& key);
		// False, nothing done, for the current key.
		bool trySetTextKey(const dstr& value);
		dstr getFont() const { return this->font; }
		void setFont(const dstr& value);
		bool isTextFormatting() const { return this->textFormatting; }
		void setTextFormatting(bool value) { this->textFormatting = value; }
		vessa::Color getTextColor() const { return this->textColor; }
		void setTextColor(const vessa::Color& value) { this->textColor = value; }
		mvec2 getTextOffset() const { return this->textOffset; }
		void setTextOffset(const mvec2& value);
		float getMinAutoScale() const { return this->minAutoScale; }
		lettra::Horizontal getHorzFormatting() const { return this->horzFormatting; }
		void setHorzFormatting(const lettra::Horizontal& value);
		lettra::Vertical getVertFormatting() const { return this->vertFormatting; }
		void setVertFormatting(const lettra::Vertical& value);
		lettra::TextEffect getEffect() const { return this->effect; }
		vessa::Color getBackgroundColor() const { return this->backgroundColor; }
		void setBackgroundColor(const vessa::Color& value) { this->backgroundColor = value; }
		bool isBackgroundBorder() const { return this->backgroundBorder; }
		void setBackgroundBorder(bool value) { this->backgroundBorder = value; }
		bool isAutoScaleDirty() const { return this->autoScaleDirty; }

		// Empty for a name this mixin does not know (the object side answers then).
		dstr getProperty(const dstr& name);
		// False for a name this mixin does not know or a value it refuses.
		bool setProperty(const dstr& name, const dstr& value);

		// The text with its decoration tags in front, as it goes to the renderer.
		dstr _makeDecoratedText() const;
		void _updateAutoScaledFont(const mrect& rect);
		void _drawBackground(const mrect& rect, const vessa::Color& drawColor, const vessa::Color& backgroundColor);
		void _drawLabel(const mrect& rect, const vessa::Color& drawColor);

	protected:
		dstr text;
		dstr textKey;
		dstr font;
		bool textFormatting = true;
		vessa::Color textColor;
		mvec2 textOffset;
		float minAutoScale = 1.0f;
		dstr autoScaledFont;
		lettra::Horizontal horzFormatting = lettra::Horizontal::CenterWrapped;
		lettra::Vertical vertFormatting = lettra::Vertical::Center;
		lettra::TextEffect effect = lettra::TextEffect::None;
		bool effectHasColor = false;
		bool effectHasParameter = false;
		vessa::Color effectColor;
		dstr effectParameter;
		bool strikeThrough = false;
		bool strikeThroughHasColor = false;
		bool strikeThroughHasParameter = false;
		vessa::Color strikeThroughColor;
		dstr strikeThroughParameter;
		bool underline = false;
		bool underlineHasColor = false;
		bool underlineHasParameter = false;
		vessa::Color underlineColor;
		dstr underlineParameter;
		vessa::Color backgroundColor;
		bool backgroundBorder = true;
		bool autoScaleDirty = true;

		void _computeAutoScaledFont(const dstr& fontName, const mrect& rect, const dstr& text, const lettra::Horizontal& horizontal,
		                            const lettra::Vertical& vertical);
		bool _parseColorModifier(const dstr& name, const dstr& value);
	};
} // namespace vessaui
