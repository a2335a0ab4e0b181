/*
 * Checks how installed fonts get their display names, how a list of them becomes a table from name
 * to file, and that DejaVu is found on the running system. The first two tests use made-up
 * entries; the last needs the DejaVu files in the folder it names.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SystemFonts.h"
#include "lettrattf/lettrattf.h"

namespace
{
	using lettrattf::detail::InstalledFont;

	TEST(SystemFonts, DisplayNameIsTheFullNameElseFamilyAndStyle)
	{
		struct Case
		{
			InstalledFont font;
			const char* expected;
		};
		// Regular and Book add nothing to the family, and without a full name and a family the
		// result is empty even when there is a style.
		const Case cases[] = {
		    {{"DejaVu Sans Bold", "DejaVu Sans", "Bold", "/f.ttf", 0}, "DejaVu Sans Bold"},
		    {{"DejaVu Sans", "DejaVu Sans", "Book", "/f.ttf", 0}, "DejaVu Sans"},
		    {{"", "Body", "Bold Italic", "/f.ttf", 0}, "Body Bold Italic"},
		    {{"", "Body", "Regular", "/f.ttf", 0}, "Body"},
		    {{"", "Body", "Book", "/f.ttf", 0}, "Body"},
		    {{"", "Body", "", "/f.ttf", 0}, "Body"},
		    {{"", "", "Bold", "/f.ttf", 0}, ""},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(lettrattf::detail::displayName(c.font), c.expected) << c.font.family << "/" << c.font.style;
		}
	}

	TEST(SystemFonts, TableKeepsFirstFacesAndTheLaterFileOfAName)
	{
		darray<InstalledFont> fonts;
		fonts.add({"Body", "Body", "Regular", "/a/body.ttf", 0});
		fonts.add({"Body", "Body", "Regular", "/b/body.ttf", 0});
		fonts.add({"Second Face", "Second", "Regular", "/a/pair.ttc", 1});
		fonts.add({"", "", "", "/a/nameless.ttf", 0});
		fonts.add({"Title", "Title", "Bold", "", 0});
		dmap<dstr, dstr> table = lettrattf::detail::buildSystemFontTable(fonts);
		// Only Body survives: its second file replaces the first, while face index 1, the empty
		// name and the empty file are each left out.
		ASSERT_EQ(table.size(), 1u);
		EXPECT_EQ(table["Body"], "/b/body.ttf");
	}

	TEST(SystemFonts, InstalledDejaVuIsFoundByItsDisplayName)
	{
		EXPECT_EQ(lettrattf::findSystemFontFilename("DejaVu Sans"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
		EXPECT_EQ(lettrattf::findSystemFontFilename("DejaVu Sans Mono Bold"), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf");
		EXPECT_EQ(lettrattf::findSystemFontFilename("No Such Font"), "");
		darray<dstr> names = lettrattf::getSystemFonts();
		EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
		EXPECT_TRUE(names.has("DejaVu Serif Bold Italic"));
	}
} // namespace
