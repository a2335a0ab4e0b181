#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace System
{
	// One row of a language's font table, in nominal sizes: a TrueType font, or (file "") a second
	// name for the font aliasOf.
	struct FontRow
	{
		dstr name;
		dstr file;
		dstr aliasOf;
		float height = 0.0f;
		float lineHeight = 0.0f;
		float descender = 0.0f;
		// Renders the glyphs 32 to 127 as soon as the font loads.
		bool preload = false;
	};

	// The line height of the recipe book's text in every language: the pages' ruled lines
	// (content/art/screens.py, page) are drawn this far apart, so the text sits on them.
	constexpr float recipeLineHeight = 42.0f;

	// How many times finer than their nominal size the fonts are rendered: 1 for the mobile GUI on a
	// tiny display in a non-Asian language, else 2 from a window 1080 pixels high, else 1.5.
	float fontResolutionFactor(bool mobileGui, bool tinyDisplay, bool asianLanguage, int windowHeight);
	// The font roles of the localization, in registration order, "log" and "editor" last.
	darray<FontRow> fontTable(const dstr& localization);
	// Registers the fonts of the current language with the text renderer, with its line-breaking
	// settings. The renderer must hold none of the names (the language menu destroys them first).
	// Answers the font files that could not be loaded (each once); the renderer has logged them.
	darray<dstr> loadFonts();
	// Throws an error naming the first missing file, if any: without its fonts the game shows no text.
	void requireFonts(const darray<dstr>& missing);
} // namespace System
