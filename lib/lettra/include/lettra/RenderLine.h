#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"

namespace lettra
{
	// One laid-out word: its bytes of the plain text and where each character sits.
	class RenderWord
	{
	public:
		dstr text;
		// Origin, and the ink's extent to the right of it; words carry no height.
		mrect rect;
		int start = 0;
		int count = 0;
		int spaces = 0;
		bool icon = false;
		float advanceX = 0.0f;
		float bearingX = 0.0f;
		darray<float> charXs;
		darray<float> charAdvances;
		darray<float> charRights;

		bool operator==(const RenderWord& other) const = default;
	};

	// One laid-out line of words.
	class RenderLine
	{
	public:
		dstr text;
		mrect rect;
		int start = 0;
		int count = 0;
		int spaces = 0;
		float advanceX = 0.0f;
		bool terminated = false;
		darray<RenderWord> words;

		bool operator==(const RenderLine& other) const = default;
	};
} // namespace lettra
