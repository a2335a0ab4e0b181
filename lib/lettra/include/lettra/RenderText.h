#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "lettra/RenderLine.h"
#include "vessa/Color.h"
#include "vessa/RenderState.h"

namespace vessa
{
	class Texture;
}

namespace lettra
{
	struct RenderRectangle;
}

namespace lettra
{
	// One draw call of glyph quads from one texture in one colour.
	class RenderSequence
	{
	public:
		// Not owned: a font's glyph texture.
		vessa::Texture* texture = nullptr;
		vessa::Color color;
		// Alpha applied twice: overlapping software border copies.
		bool multiplyAlpha = false;
		darray<vessa::TexturedVertex> vertices;

		// Two triangles: top-left, top-right, bottom-left and top-right, bottom-left, bottom-right.
		void addRenderRectangle(const RenderRectangle& rect);
	};

	// One draw call of strike-through or underline bars.
	class RenderLiningSequence
	{
	public:
		vessa::Color color;
		darray<vessa::PlainVertex> vertices;

		// A bar continuing the last one at the same top and bottom extends it instead of adding a quad.
		void addRectangle(const mrect& rect);
	};

	// The render result of one text.
	class RenderText
	{
	public:
		darray<RenderLine> lines;
		darray<RenderSequence> textSequences;
		darray<RenderSequence> shadowSequences;
		darray<RenderSequence> borderSequences;
		darray<RenderLiningSequence> textLiningSequences;
		darray<RenderLiningSequence> shadowLiningSequences;
		darray<RenderLiningSequence> borderLiningSequences;
	};
} // namespace lettra
