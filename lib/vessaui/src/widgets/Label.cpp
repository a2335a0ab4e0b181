/*
 * Joins Object, which supplies the rect, pivot and colour, with LabelBase, which holds the text
 * state and draws it. Property calls go to LabelBase first and fall back to Object.
 */
#include "vessaui/Label.h"

#include <string>
#include <string_view>

namespace vessaui
{
	Label::Label(const dstr& name) : Object(name), LabelBase()
	{
		// The prefix and the name up to its first zero byte, as + joins them, written into one block.
		const std::string_view nameText(name.c_str());
		std::string& written = this->text;
		written.reserve(sizeof("Label: ") - 1 + nameText.size());
		written.append("Label: ").append(nameText);
		this->debugColor = vessa::Color(vessa::Color::Aqua.r, vessa::Color::Aqua.g, vessa::Color::Aqua.b, 32);
	}

	Label::Label(const Label& other) : Object(other), LabelBase(other) {}

	Object* Label::createInstance(const dstr& name)
	{
		return new Label(name);
	}

	darray<PropertyDescription> Label::getPropertyDescriptions() const
	{
		return Object::getPropertyDescriptions() + LabelBase::getPropertyDescriptions();
	}

	dstr Label::getProperty(const dstr& name)
	{
		dstr result = LabelBase::getProperty(name);
		// An empty value also falls through, so reading "text" on a label without text ends up
		// asking Object.
		return (result != "" ? result : Object::getProperty(name));
	}

	bool Label::setProperty(const dstr& name, const dstr& value)
	{
		return (LabelBase::setProperty(name, value) || Object::setProperty(name, value));
	}

	void Label::notifyEvent(const dstr& type, EventArgs* args)
	{
		LabelBase::notifyEvent(type, args);
	}

	dstr Label::getAutoScaledFont()
	{
		// Uses the same pivot-relative area as _draw, so the font is fitted to the space the text
		// is drawn in.
		this->_updateAutoScaledFont(mrect(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h));
		return this->autoScaledFont;
	}

	void Label::_draw()
	{
		vessa::Color color = this->getDerivedColor();
		vessa::Color background = this->backgroundColor;
		// The background fades with the widget: a derived alpha of 128 and a background alpha of
		// 200 give 128 / 255 * 200, cut to 100.
		background.a = (unsigned char)(color.a * (1.0f / 255.0f) * this->backgroundColor.a);
		mrect area(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h);
		this->_drawBackground(area, color, background);
		this->_drawLabel(area, color);
	}
} // namespace vessaui
