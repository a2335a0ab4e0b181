#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace lettra
{
	class Font;
}

// The FreeType side of the back-end, for its own sources and tests.
namespace lettrattf
{
	// Throws "LettraTTF not initialized!" before init succeeded.
	FT_Library getLibrary();
	// Null for a font without a face (or a null font).
	FT_Face getFace(lettra::Font* font);
	// A font keeps its first face; a second one is refused with an error.
	void addFace(lettra::Font* font, FT_Face face);
} // namespace lettrattf
