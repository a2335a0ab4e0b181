#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"

namespace lettra
{
	class Font;
}

// The TrueType back-end of the text library: FreeType start-up and shut-down, the faces of the
// loaded fonts and the table of installed system fonts.
namespace lettrattf
{
	// "lettrattf": the tag of every log line of the back-end.
	extern dstr logTag;

	dversion getVersion();
	// Starts FreeType; call right after lettra::init.
	void init();
	// Releases every face still registered, then FreeType; call after the fonts are destroyed.
	void destroy();

	// Releases the font's face; warns when it has none.
	void destroyFace(lettra::Font* font);

	// Display names of the installed fonts ("DejaVu Sans Bold"), sorted; read once per run.
	darray<dstr> getSystemFonts();
	// The file of the installed font with that display name, or "".
	dstr findSystemFontFilename(const dstr& name);
	// The value of WinDir joined with "Fonts".
	dstr getWindowsFontsFolder();
} // namespace lettrattf
