/*
 * Draws a button that carries both an image and a text, by joining the drawing and properties of
 * ImageButton with those of LabelBase. A property name is tried against the three state text
 * colours first, then the label part, then the image part. When drawing, the image comes first and
 * background and label follow, with textColor and backgroundColor swapped for the colours of the
 * current state and put back before _draw returns.
 */
#include "vessaui/TextImageButton.h"

#include <string>
#include <string_view>

#include "vessaui/vessaui.h"

namespace vessaui
{
	TextImageButton::TextImageButton(const dstr& name) : ImageButton(name), LabelBase()
	{
		// The prefix and the name up to its first zero byte, as + joins them, written into one block.
		const std::string_view nameText(name.c_str());
		std::string& written = this->text;
		written.reserve(sizeof("TextImageButton: ") - 1 + nameText.size());
		written.append("TextImageButton: ").append(nameText);
	}

	Object* TextImageButton::createInstance(const dstr& name)
	{
		return new TextImageButton(name);
	}

	darray<PropertyDescription> TextImageButton::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all = LabelBase::getPropertyDescriptions() + ImageButton::getPropertyDescriptions() +
		                                               darray<PropertyDescription>{PropertyDescription("hover_text_color", Type::Color),
		                                                                           PropertyDescription("pushed_text_color", Type::Color),
		                                                                           PropertyDescription("disabled_text_color", Type::Color)};
		return all;
	}

	dstr TextImageButton::getProperty(const dstr& name)
	{
		if (name == "hover_text_color")
		{
			return this->hoverTextColor.hex();
		}
		if (name == "pushed_text_color")
		{
			return this->pushedTextColor.hex();
		}
		if (name == "disabled_text_color")
		{
			return this->disabledTextColor.hex();
		}
		// An empty string counts as not found here, so a label property whose value is empty is
		// also asked of ImageButton.
		dstr result = LabelBase::getProperty(name);
		return (result != "" ? result : ImageButton::getProperty(name));
	}

	bool TextImageButton::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "hover_text_color")
		{
			this->hoverTextColor = vessa::Color(value);
			// _draw uses a state colour only when its flag is set; until then the text keeps
			// textColor in that state.
			this->hoverTextColorSet = true;
			return true;
		}
		if (name == "pushed_text_color")
		{
			this->pushedTextColor = vessa::Color(value);
			this->pushedTextColorSet = true;
			return true;
		}
		if (name == "disabled_text_color")
		{
			this->disabledTextColor = vessa::Color(value);
			this->disabledTextColorSet = true;
			return true;
		}
		// The || stops at the first part that accepts the name, so ImageButton sees only what
		// LabelBase turned down.
		return (LabelBase::setProperty(name, value) || ImageButton::setProperty(name, value));
	}

	void TextImageButton::notifyEvent(const dstr& type, EventArgs* args)
	{
		LabelBase::notifyEvent(type, args);
	}

	dstr TextImageButton::getAutoScaledFont()
	{
		this->_updateAutoScaledFont(mrect(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h));
		return this->autoScaledFont;
	}

	void TextImageButton::_draw()
	{
		ImageButton::_draw();
		vessa::Color savedTextColor = this->textColor;
		vessa::Color savedBackgroundColor = this->backgroundColor;
		// A disabled text colour of its own is not faded by the disabled alpha as well.
		vessa::Color color = this->_derivedColorWithDisabledAlpha(!this->disabledTextColorSet);
		bool darken = false;
		if (!this->isDerivedEnabled())
		{
			if (this->disabledTextColorSet)
			{
				this->textColor = this->disabledTextColor;
			}
			if (this->disabledColorSet)
			{
				this->backgroundColor = this->disabledColor;
			}
		}
		else if (this->hovered && this->pushed)
		{
			// Darkening is the fallback for a state without a background colour of its own; a set
			// pushedColor turns it off again.
			darken = true;
			if (this->pushedTextColorSet)
			{
				this->textColor = this->pushedTextColor;
			}
			if (this->pushedColorSet)
			{
				this->backgroundColor = this->pushedColor;
				darken = false;
			}
		}
		else if (this->hovered)
		{
			darken = true;
			if (isHoverEffectEnabled())
			{
				if (this->hoverTextColorSet)
				{
					this->textColor = this->hoverTextColor;
				}
				if (this->hoverColorSet)
				{
					this->backgroundColor = this->hoverColor;
					darken = false;
				}
			}
		}
		vessa::Color background = this->backgroundColor;
		// The background alpha is scaled by the derived alpha: 128 over a background alpha of 200
		// gives 128 / 255 * 200, cut to 100. With darken set it drops further to 75.
		background.a = (unsigned char)(this->getDerivedColor().a / 255.0f * this->backgroundColor.a);
		if (darken)
		{
			background.a = (unsigned char)(background.a * 0.75f);
		}
		mrect area(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h);
		this->_drawBackground(area, color, background);
		this->_drawLabel(area, color);
		// The state colours are only lent to this draw; without the restore the next one would
		// start from them as if they were the button's own.
		this->textColor = savedTextColor;
		this->backgroundColor = savedBackgroundColor;
	}
} // namespace vessaui
