/*
 * Lists the installed scalable fonts through fontconfig and reduces them to a table from display
 * name to file. Each font found becomes an entry with its names, file and face index, and the
 * entries are sorted by file path. The table is then filled in that order, so the sort decides
 * which file wins when two fonts share a display name.
 */
#include "SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "dorvik/Log.h"
#include "lettrattf/lettrattf.h"

namespace lettrattf::detail
{
	namespace
	{
		// The value in English when the font names one, else the first.
		dstr _pickLocalized(FcPattern* pattern, const char* object, const char* langObject)
		{
			FcChar8* value = nullptr;
			FcChar8* lang = nullptr;
			dstr first;
			// The value and its language are parallel lists, so index i reads both; the loop ends
			// when the pattern has no value i.
			for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
			{
				if (i == 0)
				{
					first = reinterpret_cast<const char*>(value);
				}
				if (FcPatternGetString(pattern, langObject, i, &lang) == FcResultMatch && dstr(reinterpret_cast<const char*>(lang)) == "en")
				{
					return reinterpret_cast<const char*>(value);
				}
			}
			return first;
		}
	} // namespace

	dstr displayName(const InstalledFont& font)
	{
		if (!font.fullName.empty())
		{
			return font.fullName;
		}
		// "DejaVu Sans" with style "Book" stays "DejaVu Sans", while "Oblique" would give "DejaVu
		// Sans Oblique".
		if (font.style.empty() || font.style == "Regular" || font.style == "Normal" || font.style == "Book" || font.style == "Roman")
		{
			return font.family;
		}
		if (font.family.empty())
		{
			return "";
		}
		return font.family + " " + font.style;
	}

	dmap<dstr, dstr> buildSystemFontTable(const darray<InstalledFont>& fonts)
	{
		dmap<dstr, dstr> table;
		for (const InstalledFont& font : fonts)
		{
			dstr name = displayName(font);
			if (font.index == 0 && !name.empty() && !font.file.empty())
			{
				// With the list sorted by path, the entry with the greatest path keeps a shared
				// name.
				table[name] = font.file;
			}
		}
		return table;
	}

	darray<InstalledFont> listInstalledFonts()
	{
		darray<InstalledFont> result;
		// A configuration of our own, released here, so nothing of fontconfig outlives the reading.
		FcConfig* config = FcInitLoadConfigAndFonts();
		if (config == nullptr)
		{
			dlog::error(logTag, "Could not read the installed fonts!");
			return result;
		}
		FcPattern* pattern = FcPatternCreate();
		FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
		FcObjectSet* objects =
		    FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FULLNAME, FC_FULLNAMELANG, FC_FILE, FC_INDEX, nullptr);
		FcFontSet* set = FcFontList(config, pattern, objects);
		if (set != nullptr)
		{
			for (int i = 0; i < set->nfont; ++i)
			{
				FcPattern* font = set->fonts[i];
				InstalledFont entry;
				FcChar8* file = nullptr;
				if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
				{
					continue;
				}
				// The strings read from the pattern belong to it and go with the set, so they must
				// be taken over before FcFontSetDestroy.
				entry.file = reinterpret_cast<const char*>(file);
				entry.fullName = _pickLocalized(font, FC_FULLNAME, FC_FULLNAMELANG);
				entry.family = _pickLocalized(font, FC_FAMILY, FC_FAMILYLANG);
				entry.style = _pickLocalized(font, FC_STYLE, FC_STYLELANG);
				// A font without an index counts as face 0, which keeps it in the table.
				if (FcPatternGetInteger(font, FC_INDEX, 0, &entry.index) != FcResultMatch)
				{
					entry.index = 0;
				}
				result.add(entry);
			}
			FcFontSetDestroy(set);
		}
		FcObjectSetDestroy(objects);
		FcPatternDestroy(pattern);
		FcConfigDestroy(config);
		// fontconfig's order depends on its caches; the table must not.
		std::stable_sort(result.begin(), result.end(), [](const InstalledFont& a, const InstalledFont& b) { return a.file < b.file; });
		return result;
	}
} // namespace lettrattf::detail
