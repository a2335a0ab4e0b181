#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace lettrattf::detail
{
	// One installed font face as fontconfig lists it.
	struct InstalledFont
	{
		dstr fullName;
		dstr family;
		dstr style;
		dstr file;
		int index = 0;
	};

	// The name a font is listed under: its full name ("DejaVu Sans Bold"), else the family followed
	// by the style, the regular styles left out.
	dstr displayName(const InstalledFont& font);
	// Display name to file; later entries replace earlier ones of the same name. Faces other than
	// the first of a file are left out, since a font always opens face 0.
	dmap<dstr, dstr> buildSystemFontTable(const darray<InstalledFont>& fonts);
	// The scalable fonts fontconfig knows, sorted by file path.
	darray<InstalledFont> listInstalledFonts();
} // namespace lettrattf::detail
