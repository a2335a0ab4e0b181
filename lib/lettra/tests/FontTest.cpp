/*
 * Checks the font base class without real glyph images: the numbering of the enumerations, the
 * reading of definition lines, border lookups and the clipping of render rectangles. PlainFont
 * fills the protected records by hand, so lookups can be tested without anything being built, and
 * it exposes the stored metrics before scaling. Definition text goes through readDefinition() line
 * by line into _readBasicParameter(), which reports whether the key was known and keeps the first
 * line it refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lettra/Font.h"
#include "lettra/Text.h"
#include "support/LettraFixture.h"

using lettra::Font;

namespace
{
	// The base class with its records filled by hand.
	class PlainFont : public Font
	{
	public:
		explicit PlainFont(const dstr& name = "Plain") : Font(name) {}

		using Font::_setBorderMode;

		// A texture container of its own size holding one character with the given cell.
		lettra::TextureContainer* addCharacter(lettra::CharCode code, const mrect& cell, int textureWidth, int textureHeight)
		{
			lettra::TextureContainer* container = new lettra::TextureContainer();
			container->texture =
			    vessa::renderSystem->createTexture(textureWidth, textureHeight, vessa::Color(0, 0, 0, 0), vessa::Image::Format::Alpha);
			// A character is recorded twice: its code in the container, so that a lookup can lead
			// to the texture, and its definition in the font's map, which holds the cell.
			container->characters.add(code);
			this->textureContainers.add(container);
			lettra::CharacterDefinition* definition = new lettra::CharacterDefinition();
			definition->rect = cell;
			this->characters[code] = definition;
			return container;
		}

		lettra::BorderTextureContainer* addBorderCharacter(lettra::CharCode code, float thickness)
		{
			lettra::BorderTextureContainer* container = new lettra::BorderTextureContainer();
			// The thickness goes into both the container and the definition. They must agree,
			// because hasBorderCharacter() and getBorderTexture() are expected to give matching
			// answers. One code can hold several definitions, one for each thickness.
			container->borderThickness = thickness;
			container->texture = vessa::renderSystem->createTexture(16, 16, vessa::Color(0, 0, 0, 0), vessa::Image::Format::Alpha);
			container->characters.add(code);
			this->borderTextureContainers.add(container);
			lettra::BorderCharacterDefinition* definition = new lettra::BorderCharacterDefinition();
			definition->rect = mrect(0, 0, 8, 8);
			definition->borderThickness = thickness;
			this->borderCharacters[code].add(definition);
			return container;
		}

		// These return the stored values, without the scale that getters such as
		// getUnderlineOffset() apply.
		float rawHeight() const { return this->height; }
		float rawLineHeight() const { return this->lineHeight; }
		float rawDescender() const { return this->descender; }
		float rawStrikeThrough() const { return this->strikeThroughOffset; }
		float rawUnderline() const { return this->underlineOffset; }
		dstr refusedLine() const { return this->refusedDefinitionLine; }
	};

	class FontTest : public support::LettraTest
	{
	};

	// Feeds a definition text as the constructors do: split at line feeds, empty lines dropped.
	void readDefinition(Font& font, const dstr& text)
	{
		// The result of each line is dropped, so a line with an unknown key passes without notice
		// here.
		for (const dstr& line : text.split("\n", -1, true))
		{
			font._readBasicParameter(line);
		}
	}
} // namespace

TEST_F(FontTest, EnumerationValuesAreNumberedInTableOrder)
{
	struct Case
	{
		int value;
		int expected;
		const char* name;
	};
	// Each enumeration counts from 0 on its own. An entry inserted in the middle would shift those
	// after it, and this table would show it.
	const Case cases[] = {
	    {Font::BorderMode::Software.value, 0, "Software"},
	    {Font::BorderMode::FontNative.value, 1, "FontNative"},
	    {Font::BorderMode::PrerenderSquare.value, 2, "PrerenderSquare"},
	    {Font::BorderMode::PrerenderCircle.value, 3, "PrerenderCircle"},
	    {Font::BorderMode::PrerenderDiamond.value, 4, "PrerenderDiamond"},
	    {lettra::Horizontal::Left.value, 0, "Left"},
	    {lettra::Horizontal::Center.value, 1, "Center"},
	    {lettra::Horizontal::Right.value, 2, "Right"},
	    {lettra::Horizontal::LeftWrapped.value, 3, "LeftWrapped"},
	    {lettra::Horizontal::LeftWrappedUntrimmed.value, 4, "LeftWrappedUntrimmed"},
	    {lettra::Horizontal::RightWrapped.value, 5, "RightWrapped"},
	    {lettra::Horizontal::RightWrappedUntrimmed.value, 6, "RightWrappedUntrimmed"},
	    {lettra::Horizontal::CenterWrapped.value, 7, "CenterWrapped"},
	    {lettra::Horizontal::CenterWrappedUntrimmed.value, 8, "CenterWrappedUntrimmed"},
	    {lettra::Horizontal::Justified.value, 9, "Justified"},
	    {lettra::Vertical::Top.value, 0, "Top"},
	    {lettra::Vertical::Center.value, 1, "Center"},
	    {lettra::Vertical::Bottom.value, 2, "Bottom"},
	    {lettra::TextEffect::None.value, 0, "None"},
	    {lettra::TextEffect::Shadow.value, 1, "Shadow"},
	    {lettra::TextEffect::Border.value, 2, "Border"},
	    {lettra::FormatTag::Type::Escape.value, 0, "Escape"},
	    {lettra::FormatTag::Type::Font.value, 1, "Font"},
	    {lettra::FormatTag::Type::Icon.value, 2, "Icon"},
	    {lettra::FormatTag::Type::Color.value, 3, "Color"},
	    {lettra::FormatTag::Type::Scale.value, 4, "Scale"},
	    {lettra::FormatTag::Type::NoEffect.value, 5, "NoEffect"},
	    {lettra::FormatTag::Type::Shadow.value, 6, "Shadow"},
	    {lettra::FormatTag::Type::Border.value, 7, "Border"},
	    {lettra::FormatTag::Type::StrikeThrough.value, 8, "StrikeThrough"},
	    {lettra::FormatTag::Type::Underline.value, 9, "Underline"},
	    {lettra::FormatTag::Type::IgnoreFormatting.value, 10, "IgnoreFormatting"},
	    {lettra::FormatTag::Type::Close.value, 11, "Close"},
	    {lettra::FormatTag::Type::CloseConsume.value, 12, "CloseConsume"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.value, c.expected) << c.name;
	}
	EXPECT_EQ(lettra::Horizontal(9).getName(), "Justified");
	EXPECT_EQ(lettra::FormatTag::Type(12).getName(), "CloseConsume");
}

TEST_F(FontTest, OnlyTheSixWrappingAlignmentsAndJustifiedAreWrapped)
{
	for (const auto& [value, name] : lettra::Horizontal::getValues())
	{
		// Only the three plain alignments are listed as not wrapped, so an alignment added later
		// is expected to wrap unless it is named here.
		bool expected = (name != "Left" && name != "Center" && name != "Right");
		EXPECT_EQ(lettra::Horizontal(value).isWrapped(), expected) << name;
	}
}

TEST_F(FontTest, DefinitionFileSetsNameAndMetrics)
{
	PlainFont font("file.font");
	readDefinition(font, "Name=Title\nHeight=24\nScale=0.5\n\nLineHeight=30\nDescender=4.5\nStrikeThroughOffset=-2\nUnderlineOffset=3.25");
	EXPECT_EQ(font.getName(), "Title");
	EXPECT_EQ(font.rawHeight(), 24.0f);
	EXPECT_EQ(font.getBaseScale(), 0.5f);
	EXPECT_EQ(font.rawLineHeight(), 30.0f);
	EXPECT_EQ(font.rawDescender(), 4.5f);
	EXPECT_EQ(font.rawStrikeThrough(), -2.0f);
	EXPECT_EQ(font.rawUnderline(), 3.25f);
	// The Scale line set the base scale to 0.5, and 0.5 * 2 = 1, so the scaled getters below
	// return the stored numbers unchanged.
	font.setScale(2.0f);
	EXPECT_EQ(font.getScale(), 1.0f);
	EXPECT_EQ(font.getHeight(), 24.0f);
	EXPECT_EQ(font.getLineHeight(), 30.0f);
	EXPECT_EQ(font.getDescender(), 4.5f);
	EXPECT_EQ(font.getStrikeThroughOffset(), -2.0f);
	EXPECT_EQ(font.getUnderlineOffset(), 3.25f);
	EXPECT_EQ(font.getInternalOffset(), 0.0f);
}

TEST_F(FontTest, DefinitionLinesKeysAndValues)
{
	struct Case
	{
		const char* line;
		bool matched;
		float height;
		const char* name;
	};
	// A key must stand at the very start of the line in exact case. A number is read as far as it
	// goes, so "12.5px" gives 12.5 and "abc" gives 0. For Name the key text is removed wherever it
	// occurs, which turns "Name=A Name=B" into "A B", and trailing spaces are kept. File is not a
	// basic parameter, so it is reported as unmatched.
	const Case cases[] = {
	    {"Height=abc", true, 0.0f, "Start"}, {"Height=12.5px", true, 12.5f, "Start"},
	    {"Height=-3", true, -3.0f, "Start"}, {"Foo=1", false, 7.0f, "Start"},
	    {" Height=9", false, 7.0f, "Start"}, {"height=9", false, 7.0f, "Start"},
	    {"Name=", true, 7.0f, ""},           {"Name=A Name=B", true, 7.0f, "A B"},
	    {"Name=Body ", true, 7.0f, "Body "}, {"File=body.ttf", false, 7.0f, "Start"},
	};
	for (const Case& c : cases)
	{
		PlainFont font("Start");
		// A starting height of 7 separates a line that left the height alone from one that set it
		// to 0.
		font._readBasicParameter("Height=7");
		EXPECT_EQ(font._readBasicParameter(c.line), c.matched) << c.line;
		EXPECT_EQ(font.rawHeight(), c.height) << c.line;
		EXPECT_EQ(font.getName(), c.name) << c.line;
	}
}

// Such numbers would reach float-to-int conversions; the line is refused and remembered, the value kept.
TEST_F(FontTest, DefinitionNumbersThatAreNotFiniteOrHugeAreRefused)
{
	struct Case
	{
		const char* line;
		bool refused;
		float height;
		float lineHeight;
	};
	// Size is limited as well as finiteness: a magnitude of 1000000 is still accepted, 2e7 is not.
	// 1e39 is too large for a float, and 3e9 is finite but beyond a 32-bit int. "nano" is refused
	// because its first three letters read as a NaN, while "abc" holds no number at all and counts
	// as 0.
	const Case cases[] = {
	    {"Height=nan", true, 7.0f, 9.0f},       {"Height=-NAN", true, 7.0f, 9.0f},           {"Height=inf", true, 7.0f, 9.0f},
	    {"Height=-infinity", true, 7.0f, 9.0f}, {"Height=1e39", true, 7.0f, 9.0f},           {"Height=3e9", true, 7.0f, 9.0f},
	    {"LineHeight=-2e7", true, 7.0f, 9.0f},  {"Height=1000000", false, 1000000.0f, 9.0f}, {"LineHeight=-1e6", false, 7.0f, -1000000.0f},
	    {"Height=nano", true, 7.0f, 9.0f},      {"Height=abc", false, 0.0f, 9.0f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.line);
		PlainFont font("Start");
		readDefinition(font, "Height=7\nLineHeight=9");
		// The key was recognised, so the result is true even when the value is refused.
		EXPECT_TRUE(font._readBasicParameter(c.line));
		EXPECT_EQ(font.rawHeight(), c.height);
		EXPECT_EQ(font.rawLineHeight(), c.lineHeight);
		EXPECT_EQ(font.refusedLine(), c.refused ? c.line : "");
	}
	for (const char* key : {"Scale=", "Descender=", "StrikeThroughOffset=", "UnderlineOffset="})
	{
		PlainFont font("Start");
		const dstr line = dstr(key) + "nan";
		EXPECT_TRUE(font._readBasicParameter(line));
		EXPECT_EQ(font.refusedLine(), line);
		// NaN compares unequal to everything, itself included, so isnan() is the way to find one
		// in any of the fields.
		EXPECT_FALSE(std::isnan(font.getBaseScale()) || std::isnan(font.rawDescender()) || std::isnan(font.rawStrikeThrough()) ||
		             std::isnan(font.rawUnderline()));
	}
	// The first refused line is the one kept.
	PlainFont font("Start");
	// A refusal does not end the reading: the later Height=5 still takes effect, while the
	// remembered line stays the first one.
	readDefinition(font, "Height=inf\nScale=nan\nHeight=5");
	EXPECT_EQ(font.refusedLine(), "Height=inf");
	EXPECT_EQ(font.rawHeight(), 5.0f);
}

TEST_F(FontTest, DefinitionDefaultsAndRepeatedKeys)
{
	PlainFont font("defaults");
	EXPECT_EQ(font.getName(), "defaults");
	EXPECT_EQ(font.rawHeight(), 0.0f);
	EXPECT_EQ(font.getScale(), 1.0f);
	EXPECT_EQ(font.getBaseScale(), 1.0f);
	EXPECT_EQ(font.rawLineHeight(), 0.0f);
	EXPECT_FALSE(font.isLoaded());
	EXPECT_EQ(font.getBorderMode(), Font::BorderMode::Software);
	readDefinition(font, "Height=10\nHeight=11\n");
	EXPECT_EQ(font.rawHeight(), 11.0f) << "a key given twice takes its last value";
}

TEST_F(FontTest, NewFontsTakeTheDefaultBorderModeOfTheirCreation)
{
	Font::defaultBorderMode = Font::BorderMode::PrerenderCircle;
	PlainFont circle;
	// The mode is copied when a font is constructed, so this change must not reach the circle
	// font. It also leaves the shared default at Software.
	Font::defaultBorderMode = Font::BorderMode::Software;
	PlainFont software;
	EXPECT_EQ(circle.getBorderMode(), Font::BorderMode::PrerenderCircle);
	EXPECT_EQ(software.getBorderMode(), Font::BorderMode::Software);
}

TEST_F(FontTest, BaseFontAcceptsOnlySoftwareBorders)
{
	PlainFont font("Base");
	font.setBorderMode(Font::BorderMode::PrerenderSquare);
	EXPECT_EQ(font.getBorderMode(), Font::BorderMode::Software);
	EXPECT_EQ(this->linesWith("not supported"),
	          (std::vector<std::string>{"[lettra] WARNING: BorderModes other than 'Software' are not supported in font 'Base'."}));
	// Setting the supported mode adds no second warning.
	font.setBorderMode(Font::BorderMode::Software);
	EXPECT_EQ(font.getBorderMode(), Font::BorderMode::Software);
	EXPECT_EQ(this->linesWith("not supported").size(), 1u);
}

TEST_F(FontTest, BorderLookupsMatchWithinAHundredth)
{
	PlainFont font;
	lettra::BorderTextureContainer* container = font.addBorderCharacter('A', 2.0f);
	struct Case
	{
		float thickness;
		bool found;
	};
	// The values keep clear of exactly 0.01 from 2.0, where float rounding could decide the result
	// either way.
	const Case cases[] = {{2.0f, true}, {2.005f, true}, {1.995f, true}, {2.02f, false}, {1.98f, false}, {1.0f, false}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(font.hasBorderCharacter('A', c.thickness), c.found) << c.thickness;
		EXPECT_EQ(font.getBorderTexture('A', c.thickness), c.found ? container->texture : nullptr) << c.thickness;
		EXPECT_EQ(font.getBorderTextureContainers(c.thickness).size(), c.found ? 1 : 0) << c.thickness;
	}
	EXPECT_FALSE(font.hasBorderCharacter('B', 2.0f));
	EXPECT_FALSE(font.hasBorderIcon("star", 2.0f));
}

TEST_F(FontTest, ChangingTheBorderModeDiscardsBorderGlyphsAndTheirTextures)
{
	PlainFont font;
	font.addCharacter('A', mrect(0, 0, 8, 8), 16, 16);
	font.addBorderCharacter('A', 1.0f);
	ASSERT_EQ(this->render->getTextures().size(), 2);
	// The public setBorderMode() of the base class refuses everything but Software, so the change
	// is made through the protected method that PlainFont exposes.
	font._setBorderMode(Font::BorderMode::Software);
	EXPECT_TRUE(font.hasBorderCharacter('A', 1.0f)) << "the same mode changes nothing";
	font._setBorderMode(Font::BorderMode::PrerenderCircle);
	EXPECT_EQ(font.getBorderMode(), Font::BorderMode::PrerenderCircle);
	EXPECT_FALSE(font.hasBorderCharacter('A', 1.0f));
	EXPECT_EQ(font.getAllBorderTextureContainers().size(), 0);
	EXPECT_EQ(this->render->getTextures().size(), 1) << "the border texture was destroyed, the glyph texture kept";
	EXPECT_TRUE(font.hasCharacter('A'));
}

TEST_F(FontTest, RenderRectangleClipsAgainstTheArea)
{
	PlainFont font;
	font.addCharacter('A', mrect(10, 20, 8, 16), 64, 32);
	struct Case
	{
		const char* name;
		mrect area;
		mrect rect;
		mrect dest;
		mrect src;
	};
	// The glyph is 8 x 16 at (10, 20) in a 64 x 32 texture, and src is given as fractions of that
	// size. Clipping cuts both rectangles alike: an area starting at x = 14 removes 4 pixels on
	// the left, so dest starts at 14 and src at (10 + 4) / 64, both 4 wide. With no overlap, dest
	// stays uncut and the empty src is what marks the glyph as invisible. An area that ends
	// exactly where the glyph begins counts as no overlap.
	const Case cases[] = {
	    {"inside", mrect(0, 0, 100, 100), mrect(10, 10, 8, 16), mrect(10, 10, 8, 16), mrect(10 / 64.0f, 20 / 32.0f, 8 / 64.0f, 16 / 32.0f)},
	    {"half out left", mrect(14, 0, 100, 100), mrect(10, 10, 8, 16), mrect(14, 10, 4, 16),
	     mrect(14 / 64.0f, 20 / 32.0f, 4 / 64.0f, 16 / 32.0f)},
	    {"half out bottom", mrect(0, 0, 100, 18), mrect(10, 10, 8, 16), mrect(10, 10, 8, 8),
	     mrect(10 / 64.0f, 20 / 32.0f, 8 / 64.0f, 8 / 32.0f)},
	    {"outside", mrect(0, 0, 5, 5), mrect(10, 10, 8, 16), mrect(10, 10, 8, 16), mrect(0, 0, 0, 0)},
	    {"touching edge", mrect(0, 0, 10, 100), mrect(10, 10, 8, 16), mrect(10, 10, 8, 16), mrect(0, 0, 0, 0)},
	};
	for (const Case& c : cases)
	{
		lettra::RenderRectangle result = font.makeRenderRectangle(c.area, c.rect, (lettra::CharCode)'A');
		EXPECT_EQ(result.dest, c.dest) << c.name;
		EXPECT_FLOAT_EQ(result.src.x, c.src.x) << c.name;
		EXPECT_FLOAT_EQ(result.src.y, c.src.y) << c.name;
		EXPECT_FLOAT_EQ(result.src.w, c.src.w) << c.name;
		EXPECT_FLOAT_EQ(result.src.h, c.src.h) << c.name;
	}
}

TEST_F(FontTest, BaseLookupsFindTheContainerHoldingTheGlyph)
{
	PlainFont font;
	// Both cells have the same rectangle, so only the container that lists the code can tell the
	// two textures apart.
	lettra::TextureContainer* first = font.addCharacter('A', mrect(0, 0, 4, 4), 8, 8);
	lettra::TextureContainer* second = font.addCharacter('B', mrect(0, 0, 4, 4), 8, 8);
	EXPECT_EQ(font.getTexture((lettra::CharCode)'A'), first->texture);
	EXPECT_EQ(font.getTexture((lettra::CharCode)'B'), second->texture);
	EXPECT_EQ(font.getTexture((lettra::CharCode)'C'), nullptr);
	// A string selects the lookup by icon name, which must not find a character with the same
	// text.
	EXPECT_EQ(font.getTexture(dstr("A")), nullptr);
	EXPECT_TRUE(font.hasCharacter('A'));
	EXPECT_FALSE(font.hasIcon("A"));
	EXPECT_EQ(font.getKerning('A', 'B'), 0.0f);
	// The base class has nothing to load and reports success.
	EXPECT_TRUE(font._load());
}
