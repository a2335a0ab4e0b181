#pragma once

#include "support/LettraFixture.h"

namespace support
{
	// Every letter 6 wide (a cell of 10 with its margins) with an advance of 6, a space advancing 4;
	// height 10, lines 12 apart, internal offset 2. A line's width is its advance plus the last
	// cell's overhang.
	class MonoFont : public TestFont
	{
	public:
		explicit MonoFont(const dstr& name) : TestFont(name, 10.0f)
		{
			this->lineHeight = 12.0f;
			this->internalOffset = 2.0f;
			for (char c = 'a'; c <= 'z'; ++c)
			{
				this->glyphs[(lettra::CharCode)c] = GlyphSpec{6, 8, 0, 8, 6.0f, 8.0f, 2.0f, 0.0f};
			}
			this->glyphs[(lettra::CharCode)' '] = GlyphSpec{1, 1, 0, 0, 4.0f, 8.0f, 2.0f, 0.0f};
		}
	};
} // namespace support
