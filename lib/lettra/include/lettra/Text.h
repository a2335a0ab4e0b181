#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/String.h"

namespace lettra
{
	// Horizontal alignment of laid-out text, with or without line wrapping.
	class Horizontal : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Horizontal);

	public:
		static const Horizontal Left;
		static const Horizontal Center;
		static const Horizontal Right;
		static const Horizontal LeftWrapped;
		static const Horizontal LeftWrappedUntrimmed;
		static const Horizontal RightWrapped;
		static const Horizontal RightWrappedUntrimmed;
		static const Horizontal CenterWrapped;
		static const Horizontal CenterWrappedUntrimmed;
		static const Horizontal Justified;

		bool isWrapped() const;
	};

	// Vertical alignment of laid-out text.
	class Vertical : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Vertical);

	public:
		static const Vertical Top;
		static const Vertical Center;
		static const Vertical Bottom;
	};

	// The effect drawn behind glyphs.
	class TextEffect : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(TextEffect);

	public:
		static const TextEffect None;
		static const TextEffect Shadow;
		static const TextEffect Border;
	};

	// One formatting tag of a text, or a saved state on the tag stack.
	class FormatTag
	{
	public:
		class Type : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Type);

		public:
			static const Type Escape;
			static const Type Font;
			static const Type Icon;
			static const Type Color;
			static const Type Scale;
			static const Type NoEffect;
			static const Type Shadow;
			static const Type Border;
			static const Type StrikeThrough;
			static const Type Underline;
			static const Type IgnoreFormatting;
			static const Type Close;
			static const Type CloseConsume;
		};

		Type type;
		// The parameter as written; on the stack, the saved previous state.
		dstr data;
		// An icon tag's icon name; on the stack, the saved icon name.
		dstr value;
		// Byte offset in the text; after parsing, in the plain text.
		int start = 0;
		// Byte length as written.
		int count = 0;
	};

	// The no-break space (UTF-8) put in place of an icon in plain text.
	extern const dstr iconPlaceholder;
	// Diagonal offset factor of software borders: sqrt(0.5).
	extern const float diagonalFactor;
} // namespace lettra
