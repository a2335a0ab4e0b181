/*
 * Draws an object as a rectangle in its derived colour, skipping the draw call when that colour is
 * fully transparent.
 */
#include "vessaui/ObjectRect.h"

#include "vessa/RenderState.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace vessaui
{
	Object* Rect::createInstance(const dstr& name)
	{
		return new Rect(name);
	}

	void Rect::_draw()
	{
		vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
		vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
		vessa::Color color = this->getDerivedColor();
		if (color.a > 0)
		{
			// The origin is the pivot: with a pivot of (10, 5) the corner lies at (-10, -5).
			vessa::renderSystem->drawRect(mrect(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h), color);
		}
	}
} // namespace vessaui
