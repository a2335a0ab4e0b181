/*
 * Gives callers lines and measures without drawing. Both createRenderLines methods go through a
 * cache: the key is set from the arguments, a hit returns the stored value, and a miss runs text
 * analysis and _createLines and stores the result. The three measuring methods lay text out
 * through createRenderLines and read the lines' sizes or number, so they profit from the same
 * cache. The member _cacheKeyLines is shared and overwritten by each lookup.
 */
#include <algorithm>

#include "lettra/Font.h"
#include "lettra/Renderer.h"

namespace lettra
{
	namespace
	{
		// Big enough that measuring never wraps or clips.
		constexpr float unbounded = 100000.0f;

		// Alpha has no part in layout, so forcing it to 255 in the key lets fading text keep using
		// one entry.
		vessa::Color opaque(const vessa::Color& color)
		{
			return vessa::Color(color.r, color.g, color.b, 255);
		}
	} // namespace

	darray<RenderLine> Renderer::createRenderLines(const dstr& fontName, const mrect& rect, const dstr& text, const vessa::Color& color,
	                                               const mvec2& offset, const Horizontal& horizontal, const Vertical& vertical)
	{
		this->_cacheKeyLines.set(text, fontName, rect, horizontal, vertical, opaque(color), offset);
		if (this->cacheLines.get(this->_cacheKeyLines))
		{
			return this->_cacheKeyLines.value;
		}
		// _analyzeText works on a copy it may rewrite, while the key keeps the text as the caller
		// gave it.
		dstr plain = text;
		darray<FormatTag> tags;
		this->_analyzeText(fontName, color, plain, tags);
		this->_cacheKeyLines.value = this->_createLines(rect, plain, tags, offset, horizontal, vertical);
		this->cacheLines.add(this->_cacheKeyLines);
		this->cacheLines.update();
		return this->_cacheKeyLines.value;
	}

	darray<RenderLine> Renderer::createRenderLinesUnformatted(const dstr& fontName, const mrect& rect, const dstr& text,
	                                                          const vessa::Color& color, const mvec2& offset, const Horizontal& horizontal,
	                                                          const Vertical& vertical)
	{
		this->_cacheKeyLines.set(text, fontName, rect, horizontal, vertical, opaque(color), offset);
		// This cache is separate because the same key can yield different lines when tags in the
		// text are read and when they are not.
		if (this->cacheLinesUnformatted.get(this->_cacheKeyLines))
		{
			return this->_cacheKeyLines.value;
		}
		darray<FormatTag> tags;
		this->_analyzeTextUnformatted(fontName, color, text, tags);
		this->_cacheKeyLines.value = this->_createLines(rect, text, tags, offset, horizontal, vertical);
		this->cacheLinesUnformatted.add(this->_cacheKeyLines);
		this->cacheLinesUnformatted.update();
		return this->_cacheKeyLines.value;
	}

	float Renderer::getTextWidth(const dstr& fontName, const dstr& text)
	{
		if (text == "")
		{
			return 0.0f;
		}
		darray<RenderLine> lines = this->createRenderLines(fontName, mrect(0.0f, 0.0f, unbounded, unbounded), text, vessa::Color(), mvec2(),
		                                                   Horizontal::Left, Vertical::Center);
		float result = 0.0f;
		for (const RenderLine& line : lines)
		{
			// The width includes ink that reaches past the last advance; getTextAdvanceX leaves it
			// out, so a line with advance 40 and an overhang of 2 gives 42 here and 40 there.
			result = std::max(result, line.rect.w);
		}
		return result;
	}

	float Renderer::getTextAdvanceX(const dstr& fontName, const dstr& text)
	{
		if (text == "")
		{
			return 0.0f;
		}
		darray<RenderLine> lines = this->createRenderLines(fontName, mrect(0.0f, 0.0f, unbounded, unbounded), text, vessa::Color(), mvec2(),
		                                                   Horizontal::Left, Vertical::Center);
		float result = 0.0f;
		for (const RenderLine& line : lines)
		{
			result = std::max(result, line.advanceX);
		}
		return result;
	}

	// The width decides where the lines wrap and so how many there are; a width of zero or less
	// gives a height of 0 without any layout.
	float Renderer::getTextHeight(const dstr& fontName, const dstr& text, float maxWidth)
	{
		if (text == "" || maxWidth <= 0.0f)
		{
			return 0.0f;
		}
		darray<RenderLine> lines = this->createRenderLines(fontName, mrect(0.0f, 0.0f, maxWidth, unbounded), text, vessa::Color(), mvec2(),
		                                                   Horizontal::LeftWrapped, Vertical::Top);
		if (lines.size() == 0)
		{
			return 0.0f;
		}
		// Without a font the layout found no metrics either: nothing to measure.
		Font* font = this->getFont(fontName);
		if (font == nullptr)
		{
			return 0.0f;
		}
		return lines.size() * font->getLineHeight() + font->getInternalOffset();
	}
} // namespace lettra
