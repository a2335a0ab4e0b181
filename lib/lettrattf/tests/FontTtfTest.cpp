/*
 * Exercises the TrueType font class on real DejaVu and Noto CJK files: loading, sizing, kerning,
 * borders, shared file data, definition files and failure messages. The fixture installs a fake
 * render system and starts the back-end before each test, then takes both down afterwards, so
 * fonts local to a test body are gone before the back-end closes. ProbeFont opens protected
 * members and lets a test load a font without going through the renderer. Many failures are
 * checked by the exact line in the captured log as well as by the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "FreeType.h"
#include "dorvik/Log.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/FakeRenderSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/Image.h"
#include "vessa/Texture.h"

namespace
{
	using lettra::CharCode;
	using Lines = std::vector<std::string>;

	const dstr dejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
	const dstr sans = dejaVuFolder + "DejaVuSans.ttf";
	const dstr mono = dejaVuFolder + "DejaVuSansMono.ttf";
	// One face per written standard, in this order: JP, KR, SC, TC, HK, then their monospaced faces.
	const dstr cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

	// Opens the protected state of a font to the tests.
	struct ProbeFont : lettrattf::FontTtf
	{
		using lettrattf::FontTtf::_loadBorderCharacterImage;
		using lettrattf::FontTtf::_loadCharacterImage;
		using lettrattf::FontTtf::customDescender;
		using lettrattf::FontTtf::fontData;
		using lettrattf::FontTtf::FontTtf;
		using lettrattf::FontTtf::kerningCache;
		using lettrattf::FontTtf::lineHeight;
		using lettrattf::FontTtf::preloadBasicCharacters;

		// As the renderer's registration does.
		bool load()
		{
			this->loaded = this->_load();
			return this->loaded;
		}
		// Takes ownership of the image and drops the metrics, for tests that need no more than the
		// picture's size or existence.
		std::unique_ptr<vessa::Image> glyphImage(CharCode code)
		{
			float advance = 0.0f, ascender = 0.0f, descender = 0.0f, bearing = 0.0f;
			int left = 0, top = 0;
			return std::unique_ptr<vessa::Image>(this->_loadCharacterImage(code, false, advance, left, top, ascender, descender, bearing));
		}
	};

	// The log and the render system are members, so they exist before init runs and until destroy
	// has returned.
	class FontTtf : public ::testing::Test
	{
	protected:
		support::LogCapture log;
		support::FakeRenderSystem render;

		void SetUp() override
		{
			vessa::renderSystem = &this->render;
			lettrattf::init();
		}
		void TearDown() override
		{
			// Repeated here because a failing ASSERT leaves the test body early, possibly with the
			// debug level still on.
			dlog::levelDebug = false;
			lettrattf::destroy();
			// The global pointer must not outlast render, which dies with the fixture.
			vessa::renderSystem = nullptr;
		}

		// The 16.16 factor that maps ascender minus descender, in font units, onto the pixel
		// height in 26.6 units. For a span of 2048 units, 22 pixels are 1408 units of 1/64, giving
		// 1408 * 65536 / 2048 = 45056.
		static FT_Pos expectedScale(FT_Face face, int pixels) { return FT_DivFix(pixels * 64, face->ascender - face->descender); }

		// Searches the whole log for an exact line, for messages that need not be the last one
		// written.
		bool logged(const std::string& line) const
		{
			Lines lines = this->log.lines();
			return std::find(lines.begin(), lines.end(), line) != lines.end();
		}
	};

	TEST_F(FontTtf, RequestsTheHeightRoundedToWholePixels)
	{
		struct Case
		{
			float height;
			int pixels;
		};
		// 21.5 and 21.49 sit on either side of the half pixel, so together they tell rounding from
		// truncation and from rounding up.
		for (Case c : {Case{21.5f, 22}, Case{21.49f, 21}, Case{22.0f, 22}, Case{9.0f, 9}})
		{
			SCOPED_TRACE(c.height);
			ProbeFont font(sans, "Body", c.height, 1.0f, 0.0f);
			font.preloadBasicCharacters = false;
			ASSERT_TRUE(font.load());
			FT_Face face = lettrattf::getFace(&font);
			ASSERT_NE(face, nullptr);
			EXPECT_EQ(face->size->metrics.y_scale, expectedScale(face, c.pixels));
			// Only the size request is rounded: at 21.5 the face is scaled to 22 pixels, yet the
			// line height stays 21.5. The 0 given as line height makes the font use its height
			// instead.
			EXPECT_FLOAT_EQ(font.getLineHeight(), c.height);
			// FreeType gives the descender as a negative 26.6 number, so dividing by 64 and
			// negating it yields a positive distance in pixels.
			EXPECT_FLOAT_EQ(font.getInternalOffset(), -(face->size->metrics.descender / 64.0f));
			EXPECT_GT(font.getInternalOffset(), 0.0f);
			EXPECT_FLOAT_EQ(font.getDescender(), font.getInternalOffset());
		}
	}

	TEST_F(FontTtf, GivenDescenderAndLineHeightAreKept)
	{
		ProbeFont font(sans, "Body", 20.0f, 2.0f, 26.0f, 3.0f, 4.0f, 5.0f, false);
		ASSERT_TRUE(font.load());
		EXPECT_FLOAT_EQ(font.getBaseScale(), 2.0f);
		// The given metrics come back multiplied by 4, the square of the base scale 2: the line
		// height 26 becomes 104 and the descender 3 becomes 12.
		EXPECT_FLOAT_EQ(font.getLineHeight(), 26.0f * 4.0f);
		EXPECT_FLOAT_EQ(font.getDescender(), 3.0f * 4.0f);
		EXPECT_FLOAT_EQ(font.getStrikeThroughOffset(), 4.0f * 4.0f);
		EXPECT_FLOAT_EQ(font.getUnderlineOffset(), 5.0f * 4.0f);
		EXPECT_GT(font.getInternalOffset(), 0.0f);
		EXPECT_TRUE(font.getCharacters().empty());
	}

	TEST_F(FontTtf, PreloadsTheBasicCharactersQuietly)
	{
		// Debug lines are enabled just for the load, so a report about a missing character during
		// the preload would end up in the log searched below.
		dlog::levelDebug = true;
		ProbeFont font(sans, "Body", 16.0f, 1.0f, 0.0f);
		ASSERT_TRUE(font.load());
		dlog::levelDebug = false;
		FT_Face face = lettrattf::getFace(&font);
		int present = 0;
		for (CharCode code = 32; code <= 127; ++code)
		{
			// The face's own character map decides what is expected, so a code without a glyph
			// must be absent from the font's characters too.
			bool exists = FT_Get_Char_Index(face, code) != 0;
			present += exists;
			EXPECT_EQ(font.getCharacters().hasKey(code), exists) << code;
		}
		// 32 to 126 are the 95 printable ASCII codes. Without this floor the comparison above
		// would also pass for a face with no glyphs at all.
		EXPECT_GE(present, 95);
		EXPECT_EQ((int)font.getCharacters().size(), present);
		ASSERT_EQ(font.getTextureContainers().size(), 1);
		EXPECT_EQ(font.getTextureContainers()[0]->characters.size(), present);
		for (const std::string& line : log.lines())
		{
			EXPECT_EQ(line.find("does not exist"), std::string::npos) << line;
		}
		// A texture left locked after the batch would still be waiting for its pixels to be handed
		// over.
		EXPECT_FALSE(font.getTextureContainers()[0]->texture->isLocked());
	}

	TEST_F(FontTtf, MissingCharacterOutsideBatchWritesItsDebugLine)
	{
		ProbeFont font(sans, "Body", 16.0f, 1.0f, 0.0f);
		font.preloadBasicCharacters = false;
		ASSERT_TRUE(font.load());
		dlog::levelDebug = true;
		// U+10FFFD is the last private-use code point of Unicode, and DejaVu Sans has no glyph for
		// it.
		EXPECT_FALSE(font.hasCharacter(0x10FFFD));
		dlog::levelDebug = false;
		EXPECT_TRUE(logged("[lettrattf] DEBUG: Character '0x10FFFD' does not exist in: " + sans));
	}

	TEST_F(FontTtf, NoBreakSpaceIsTheSpace)
	{
		ProbeFont font(sans, "Body", 16.0f, 1.0f, 0.0f);
		ASSERT_TRUE(font.load());
		ASSERT_TRUE(font.hasCharacter(0xA0));
		// at() needs both entries to exist: 0x20 comes from the preload, while 0xA0 lies outside
		// its range of 32 to 127 and is there because hasCharacter was asked first.
		const lettra::CharacterDefinition* space = font.getCharacters().at(0x20);
		const lettra::CharacterDefinition* noBreak = font.getCharacters().at(0xA0);
		EXPECT_GT(space->advance, 0.0f);
		EXPECT_FLOAT_EQ(noBreak->advance, space->advance);
		EXPECT_FLOAT_EQ(noBreak->rect.w, space->rect.w);
		EXPECT_FLOAT_EQ(noBreak->rect.h, space->rect.h);
	}

	TEST_F(FontTtf, KerningIsCachedPerOrderedPair)
	{
		ProbeFont font(sans, "Body", 32.0f, 1.0f, 0.0f);
		font.preloadBasicCharacters = false;
		ASSERT_TRUE(font.load());
		// Without a kerning table the font would answer 0 and cache nothing, so the checks below
		// need this to hold first.
		ASSERT_TRUE(FT_HAS_KERNING(lettrattf::getFace(&font)));
		float av = font.getKerning('A', 'V');
		EXPECT_LT(av, 0.0f);
		EXPECT_EQ(font.kerningCache.size(), 1u);
		// The swapped pair gets an entry of its own, since the distance for "VA" need not equal
		// that for "AV".
		float va = font.getKerning('V', 'A');
		EXPECT_EQ(font.kerningCache.size(), 2u);
		EXPECT_FLOAT_EQ(font.kerningCache[std::make_pair(CharCode('A'), CharCode('V'))], av);
		EXPECT_FLOAT_EQ(font.kerningCache[std::make_pair(CharCode('V'), CharCode('A'))], va);
		// A cached value answers without asking FreeType again.
		font.kerningCache[std::make_pair(CharCode('A'), CharCode('V'))] = 7.0f;
		EXPECT_FLOAT_EQ(font.getKerning('A', 'V'), 7.0f);
		// Code 0 on either side gives 0 and leaves no entry, so the cache still holds the two
		// pairs from above.
		EXPECT_FLOAT_EQ(font.getKerning(0, 'A'), 0.0f);
		EXPECT_FLOAT_EQ(font.getKerning('A', 0), 0.0f);
		EXPECT_EQ(font.kerningCache.size(), 2u);
		// The no-break space kerns as the space; a missing glyph kerns 0 and is cached.
		EXPECT_FLOAT_EQ(font.getKerning(0xA0, 'A'), font.getKerning(' ', 'A'));
		EXPECT_FLOAT_EQ(font.getKerning(0x10FFFD, 'A'), 0.0f);
		EXPECT_TRUE(font.kerningCache.hasKey(std::make_pair(CharCode(0x10FFFD), CharCode('A'))));
	}

	TEST_F(FontTtf, FaceWithoutKerningTableAnswersZeroAndCachesNothing)
	{
		ProbeFont font(mono, "Code", 32.0f, 1.0f, 0.0f);
		font.preloadBasicCharacters = false;
		ASSERT_TRUE(font.load());
		// If this face had a kerning table, the zeros below could be ordinary values and the empty
		// cache would not be expected.
		ASSERT_FALSE(FT_HAS_KERNING(lettrattf::getFace(&font)));
		EXPECT_FLOAT_EQ(font.getKerning('A', 'V'), 0.0f);
		EXPECT_FLOAT_EQ(font.getKerning('T', 'o'), 0.0f);
		// This zero leaves no trace, unlike the zero for a missing glyph in a face that does have
		// kerning, which is cached.
		EXPECT_TRUE(font.kerningCache.empty());
	}

	TEST_F(FontTtf, UnloadedFontHasNoKerningAndNoGlyphs)
	{
		ProbeFont font(sans, "Body", 16.0f, 1.0f, 0.0f);
		// load() has not been called, so no face is registered and both queries have to answer
		// without one.
		EXPECT_FLOAT_EQ(font.getKerning('A', 'V'), 0.0f);
		EXPECT_FALSE(font.hasCharacter('A'));
		EXPECT_TRUE(font.kerningCache.empty());
	}

	TEST_F(FontTtf, NativeBorderStrokesTheOutlineByTheThickness)
	{
		ProbeFont font(sans, "Body", 32.0f, 1.0f, 0.0f);
		font.preloadBasicCharacters = false;
		ASSERT_TRUE(font.load());
		std::unique_ptr<vessa::Image> glyph = font.glyphImage('O');
		ASSERT_NE(glyph, nullptr);
		for (float thickness : {1.5f, 3.0f})
		{
			SCOPED_TRACE(thickness);
			std::unique_ptr<vessa::Image> border(font._loadBorderCharacterImage('O', thickness));
			ASSERT_NE(border, nullptr);
			EXPECT_EQ(border->format, vessa::Image::Format::Alpha);
			// The stroke reaches thickness pixels beyond the outline on every side.
			EXPECT_NEAR(border->width - glyph->width, 2 * thickness, 1.5);
			// At thickness 3 both differences are about 6. The tolerance of 1.5 allows for the two
			// bitmaps being rounded to whole pixels separately.
			EXPECT_NEAR(border->height - glyph->height, 2 * thickness, 1.5);
		}
		font.setBorderMode(lettra::Font::BorderMode::FontNative);
		EXPECT_EQ(font.getBorderMode(), lettra::Font::BorderMode::FontNative);
		ASSERT_TRUE(font.hasBorderCharacter('O', 2.0f));
		const lettra::BorderCharacterDefinition* definition = font.getBorderCharacterDefinition('O', 2.0f);
		ASSERT_NE(definition, nullptr);
		// At thickness 2 the border image is about the glyph's width plus 4; the other 4 pixels
		// are the margin the cell adds around the image.
		EXPECT_NEAR(definition->rect.w - (glyph->width + 4), 4.0f, 1.5f);
		EXPECT_EQ(font.getBorderTextureContainers(2.0f).size(), 1);
		EXPECT_FALSE(font.hasBorderCharacter(0x10FFFD, 2.0f));
	}

	TEST_F(FontTtf, FailuresToLoadNameTheFile)
	{
		// The bare file names below are relative, so the test relies on this folder being the
		// working folder.
		support::TempDir folder;
		support::TempDir::write("notafont.ttf", std::string(200, 'x'));
		support::TempDir::write("empty.ttf", "");
		// A cut-off file is no font to FreeType either.
		support::TempDir::write("truncated.ttf", support::TempDir::read(sans).substr(0, 5000));
		struct Case
		{
			const char* file;
			std::string line;
		};
		// Each file fails at a different point: not found, bytes FreeType does not recognise, and
		// no bytes at all. Error code 6 is FreeType's invalid argument.
		const Case cases[] = {
		    {"missing.ttf", "[lettrattf] ERROR: Could not find: missing.ttf"},
		    {"notafont.ttf", "[lettrattf] ERROR: Format not supported in: notafont.ttf"},
		    {"truncated.ttf", "[lettrattf] ERROR: Format not supported in: truncated.ttf"},
		    {"empty.ttf", "[lettrattf] ERROR: Could not read face 0 in: empty.ttf; Error code: 6"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.file);
			ProbeFont font(c.file, "Body", 16.0f, 1.0f, 0.0f);
			EXPECT_FALSE(font.load());
			EXPECT_EQ(log.lines().back(), c.line);
			// A failed load must leave nothing half done: neither file data held by the font nor a
			// face registered for it.
			EXPECT_EQ(font.fontData, nullptr);
			EXPECT_EQ(lettrattf::getFace(&font), nullptr);
		}
		// With no file name the font is looked up by its name. When no installed font matches, the
		// load fails without writing a line, hence the comparison of log sizes.
		ProbeFont unnamed("", "No Such Font", 16.0f, 1.0f, 0.0f);
		size_t before = log.lines().size();
		EXPECT_FALSE(unnamed.load());
		EXPECT_EQ(log.lines().size(), before);
	}

	TEST_F(FontTtf, AnIndexAfterTheFileNameOpensThatFaceOfTheCollection)
	{
		struct Case
		{
			dstr file;
			const char* family;
			const char* style;
		};
		// The index counts faces from 0, so "#3" is the fourth, TC, and "#9" is the fifth of the
		// monospaced ones, HK. "#0" is also accepted on a file with a single face.
		const Case cases[] = {
		    {cjk, "Noto Sans CJK JP", "Bold"},
		    {cjk + "#3", "Noto Sans CJK TC", "Bold"},
		    {cjk + "#9", "Noto Sans Mono CJK HK", "Bold"},
		    {sans + "#0", "DejaVu Sans", "Book"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.file.c_str());
			ProbeFont font(c.file, "Body", 16.0f, 1.0f, 0.0f);
			font.preloadBasicCharacters = false;
			// The family name comes from the face, so it is empty until the font is loaded.
			EXPECT_EQ(font.getFamilyName(), "");
			ASSERT_TRUE(font.load());
			EXPECT_EQ(font.getFamilyName(), c.family);
			EXPECT_EQ(font.getStyleName(), c.style);
			// The file name is reported as it was given, with the index still attached.
			EXPECT_EQ(font.getFontFilename(), c.file);
		}
		// The faces differ where the standards do: the Korean face has Hangul, DejaVu Sans no ideographs.
		ProbeFont korean(cjk + "#1", "Korean", 16.0f, 1.0f, 0.0f);
		ProbeFont latin(sans, "Latin", 16.0f, 1.0f, 0.0f);
		ASSERT_TRUE(korean.load());
		ASSERT_TRUE(latin.load());
		// U+D55C is a Hangul syllable, which the Korean face can draw and DejaVu Sans cannot.
		EXPECT_TRUE(korean.hasGlyph(0xD55C));
		EXPECT_FALSE(latin.hasGlyph(0xD55C));
		EXPECT_TRUE(latin.hasGlyph('A'));
		EXPECT_TRUE(latin.hasGlyph(0xA0));
	}

	TEST_F(FontTtf, AFaceTheCollectionLacksOrAHashThatNamesNoFaceIsAFailure)
	{
		support::TempDir folder;
		// These copies really exist under names containing a hash, so they load only if the whole
		// string is taken as the file name.
		std::filesystem::copy_file(std::string(sans), "menu#en.ttf");
		std::filesystem::copy_file(std::string(sans), "menu#12345.ttf");
		struct Case
		{
			dstr file;
			bool loads;
			std::string line;
		};
		// The collection has ten faces, 0 to 9, so 10 is the first index beyond it. A recognised
		// index is split off, and the message names face and file separately; an unrecognised one
		// stays in the name that could not be found. "#1" has no file name before the hash, so it
		// is a name as well.
		const Case cases[] = {
		    {cjk + "#10", false, "[lettrattf] ERROR: Could not read face 10 in: " + cjk + "; Error code: 6"},
		    {sans + "#1", false, "[lettrattf] ERROR: Could not read face 1 in: " + sans + "; Error code: 6"},
		    // Not "#" and up to four digits at the end: all of it is the file's name.
		    {"menu#en.ttf", true, ""},
		    {"menu#12345.ttf", true, ""},
		    {sans + "#12345", false, "[lettrattf] ERROR: Could not find: " + sans + "#12345"},
		    {sans + "#", false, "[lettrattf] ERROR: Could not find: " + sans + "#"},
		    {"#1", false, "[lettrattf] ERROR: Could not find: #1"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.file.c_str());
			ProbeFont font(c.file, "Body", 16.0f, 1.0f, 0.0f);
			font.preloadBasicCharacters = false;
			EXPECT_EQ(font.load(), c.loads);
			if (!c.loads)
			{
				EXPECT_EQ(log.lines().back(), c.line);
				EXPECT_EQ(font.fontData, nullptr);
				EXPECT_FALSE(font.hasGlyph('A'));
			}
		}
	}

	TEST_F(FontTtf, GlyphImageAndResultsComeFromTheSizedFace)
	{
		ProbeFont font(sans, "Body", 24.0f, 1.0f, 0.0f);
		font.preloadBasicCharacters = false;
		ASSERT_TRUE(font.load());
		float advance = 0.0f, ascender = 0.0f, descender = 0.0f, bearing = 0.0f;
		// Starting at -99 makes the comparisons below fail if the call leaves left and top
		// untouched.
		int left = -99, top = -99;
		std::unique_ptr<vessa::Image> image(font._loadCharacterImage('g', true, advance, left, top, ascender, descender, bearing));
		ASSERT_NE(image, nullptr);
		FT_Face face = lettrattf::getFace(&font);
		// The slot holds the glyph loaded last and is overwritten by the next one, so it has to be
		// compared before another character is requested.
		FT_GlyphSlot slot = face->glyph;
		EXPECT_EQ(image->width, (int)slot->bitmap.width);
		EXPECT_EQ(image->height, (int)slot->bitmap.rows);
		EXPECT_FLOAT_EQ(advance, slot->advance.x / 64.0f);
		EXPECT_EQ(left, slot->bitmap_left);
		EXPECT_EQ(top, slot->bitmap_top);
		// The ascender is returned negated and the descender as a positive distance. Both come
		// from the metrics of the sized face, so they do not depend on the letter.
		EXPECT_FLOAT_EQ(ascender, -(face->size->metrics.ascender / 64.0f));
		EXPECT_LT(ascender, 0.0f);
		EXPECT_FLOAT_EQ(descender, font.getInternalOffset());
		EXPECT_FLOAT_EQ(bearing, slot->metrics.horiBearingX / 64.0f);
		// The descender of g reaches below the baseline.
		EXPECT_GT(image->height, top);
	}

	TEST_F(FontTtf, SizeFailureDropsTheFaceAndTheData)
	{
		// A height of 0 is refused at the size request, when the face is already open, so the
		// failure has to undo the earlier steps as well.
		ProbeFont font(sans, "Body", 0.0f, 1.0f, 0.0f);
		EXPECT_FALSE(font.load());
		EXPECT_EQ(log.lines().back(), "[lettrattf] ERROR: Could not set font size in: " + sans);
		EXPECT_EQ(font.fontData, nullptr);
		EXPECT_EQ(lettrattf::getFace(&font), nullptr);
	}

	TEST_F(FontTtf, FontsOnOneFileShareOneCopyOfItWhileAnyOfThemLives)
	{
		support::TempDir folder;
		std::filesystem::copy_file(std::string(sans), "face.ttf");
		// Held by pointer so that it can be deleted before big, which then has to live on the
		// shared bytes alone.
		auto small = std::make_unique<ProbeFont>("face.ttf", "Small", 16.0f, 1.0f, 0.0f);
		ProbeFont big("face.ttf", "Big", 40.0f, 1.0f, 0.0f);
		ASSERT_TRUE(small->load());
		ASSERT_TRUE(big.load());
		ASSERT_NE(big.fontData, nullptr);
		// The handles themselves are compared, so two separate copies with equal contents would
		// not pass.
		EXPECT_EQ(small->fontData, big.fontData);
		EXPECT_EQ(big.fontData->size(), std::filesystem::file_size(std::string(sans)));
		// The faces of a collection are one file; another file has its own bytes.
		ProbeFont japanese(cjk, "Japanese", 24.0f, 1.0f, 0.0f);
		ProbeFont korean(cjk + "#1", "Korean", 36.0f, 1.0f, 0.0f);
		ASSERT_TRUE(japanese.load());
		ASSERT_TRUE(korean.load());
		EXPECT_EQ(japanese.fontData, korean.fontData);
		EXPECT_NE(japanese.fontData, big.fontData);
		EXPECT_EQ(japanese.getFamilyName(), "Noto Sans CJK JP");
		EXPECT_EQ(korean.getFamilyName(), "Noto Sans CJK KR");
		// A font that fails, or goes, leaves the bytes to the others: their faces still read them.
		ProbeFont failed("face.ttf", "Failed", 0.0f, 1.0f, 0.0f);
		// The failing font got as far as the size request on the same file, so giving up its share
		// must not disturb the others.
		EXPECT_FALSE(failed.load());
		small.reset();
		// Drawing a glyph makes the face read its font data again, which would be freed memory if
		// the bytes had gone with the deleted font.
		EXPECT_NE(big.glyphImage('g'), nullptr);
		EXPECT_TRUE(korean.hasGlyph(0xD55C));
		EXPECT_EQ(big.getFamilyName(), "DejaVu Sans");
	}

	TEST_F(FontTtf, AFileNoFontHoldsAnyMoreIsReadAgainAndANameIsTakenInItsFolder)
	{
		support::TempDir folder;
		std::filesystem::copy_file(std::string(sans), "face.ttf");
		{
			// The inner block ends this font's life before the file is replaced, so nothing holds
			// the old bytes when the second font loads.
			ProbeFont first("face.ttf", "First", 16.0f, 1.0f, 0.0f);
			ASSERT_TRUE(first.load());
			EXPECT_EQ(first.getFamilyName(), "DejaVu Sans");
		}
		std::filesystem::copy_file(std::string(mono), "face.ttf", std::filesystem::copy_options::overwrite_existing);
		ProbeFont second("face.ttf", "Second", 16.0f, 1.0f, 0.0f);
		ASSERT_TRUE(second.load());
		EXPECT_EQ(second.getFamilyName(), "DejaVu Sans Mono");
		EXPECT_EQ(second.fontData->size(), std::filesystem::file_size(std::string(mono)));
		// The same name in another working folder is another file, though a font holds the first.
		support::TempDir other;
		// The second font still holds the Mono bytes under the same relative name, so sharing by
		// that name alone would hand the third font the wrong family.
		std::filesystem::copy_file(std::string(sans), "face.ttf");
		ProbeFont third("face.ttf", "Third", 16.0f, 1.0f, 0.0f);
		ASSERT_TRUE(third.load());
		EXPECT_EQ(third.getFamilyName(), "DejaVu Sans");
		EXPECT_NE(third.fontData, second.fontData);
	}

	TEST_F(FontTtf, DefinitionFileNamesTheFontBesideIt)
	{
		support::TempDir folder;
		std::filesystem::create_directories("gui/fonts/fonts");
		std::filesystem::copy_file(std::string(sans), "gui/fonts/fonts/body.ttf");
		// The blank line and the key Foo carry nothing the font uses; the load below must succeed
		// in spite of them.
		support::TempDir::write("gui/fonts/body.def", "Name=Body\nHeight=22\n\nFile=fonts/body.ttf\nFoo=1\n");
		ProbeFont font("gui/fonts/body.def");
		EXPECT_EQ(font.getName(), "Body");
		// File is resolved against the definition's own folder: "gui/fonts" and "fonts/body.ttf"
		// join to this path.
		EXPECT_EQ(font.getFontFilename(), "gui/fonts/fonts/body.ttf");
		// The definition has no Descender line, so the value is not marked as given.
		EXPECT_FALSE(font.customDescender);
		EXPECT_TRUE(font.preloadBasicCharacters);
		ASSERT_TRUE(font.load());
		FT_Face face = lettrattf::getFace(&font);
		EXPECT_EQ(face->size->metrics.y_scale, expectedScale(face, 22));
		EXPECT_FLOAT_EQ(font.getLineHeight(), 22.0f);
		EXPECT_TRUE(font.getCharacters().hasKey('A'));
	}

	TEST_F(FontTtf, DefinitionWithAnImpossibleNumberIsReportedAndNeverLoads)
	{
		support::TempDir folder;
		std::filesystem::create_directories("gui/fonts/fonts");
		std::filesystem::copy_file(std::string(sans), "gui/fonts/fonts/body.ttf");
		// 1e30 and 3e38 are finite floats, so rejecting nan and infinity alone would let them
		// through. The valid Height=22 written before each line rules out a missing height as the
		// cause.
		for (const char* line : {"Height=nan", "Height=inf", "Height=1e30", "LineHeight=-inf", "Descender=nan", "Scale=3e38"})
		{
			SCOPED_TRACE(line);
			support::TempDir::write("gui/fonts/body.def", "Name=Body\nHeight=22\nFile=fonts/body.ttf\n" + std::string(line) + "\n");
			ProbeFont font("gui/fonts/body.def");
			// The line is already in the log before load() is called, so the complaint comes from
			// reading the definition in the constructor.
			EXPECT_EQ(log.lines().back(),
			          "[lettrattf] ERROR: Invalid number in font definition 'gui/fonts/body.def': " + std::string(line));
			EXPECT_FALSE(font.load());
			EXPECT_EQ(lettrattf::getFace(&font), nullptr);
		}
	}

	// A height given in code is not checked on the way in: it saturates into the size request.
	TEST_F(FontTtf, HeightsBeyondEveryPixelSizeFailTheSizeRequest)
	{
		// 3e9 lies beyond the largest 32-bit int, 2147483647, and nan compares false with every
		// bound; converting either directly to such an int is undefined in C++.
		for (float height : {std::nanf(""), INFINITY, -INFINITY, 3e9f, -3e9f, 16385.0f})
		{
			SCOPED_TRACE(height);
			ProbeFont font(sans, "Body", height, 1.0f, 0.0f);
			EXPECT_FALSE(font.load());
			EXPECT_EQ(log.lines().back(), "[lettrattf] ERROR: Could not set font size in: " + sans);
		}
	}

	TEST_F(FontTtf, FontWithoutFileIsLookedUpAmongTheInstalledFonts)
	{
		ProbeFont font("", "DejaVu Sans Mono", 16.0f, 1.0f, 0.0f);
		font.preloadBasicCharacters = false;
		ASSERT_TRUE(font.load());
		// The path found by the lookup takes the place of the empty file name. The test expects
		// the installed copy to be the very file used elsewhere here.
		EXPECT_EQ(font.getFontFilename(), mono);
	}

	TEST_F(FontTtf, FontOutlivingTheBackEndWarnsWhenDeleted)
	{
		auto font = std::make_unique<ProbeFont>(sans, "Late", 16.0f, 1.0f, 0.0f);
		font->preloadBasicCharacters = false;
		ASSERT_TRUE(font->load());
		// Closing the back-end early empties its face table while the font still exists, so
		// deleting the font finds no entry and warns.
		lettrattf::destroy();
		font.reset();
		EXPECT_EQ(log.lines().back(), "[lettrattf] WARNING: No Face registered for Font: Late");
		// TearDown calls destroy again, which needs a library to close; without this it would log
		// an error.
		lettrattf::init();
	}
	// The device byte of a one-byte glyph texture.
	int alphaAt(const support::FakeTexture& texture, int x, int y)
	{
		// Rows follow each other without padding at one byte per pixel: in a texture 256 wide, (3,
		// 2) is byte 2 * 256 + 3 = 515.
		return texture.device[(size_t)y * (size_t)texture.getWidth() + (size_t)x];
	}

	TEST_F(FontTtf, PreloadedGlyphsReachTheTexture)
	{
		ProbeFont font(sans, "Body", 24.0f, 1.0f, 0.0f);
		ASSERT_TRUE(font.load());
		const lettra::CharacterDefinition* a = font.getCharacters().at('A');
		auto* texture = dynamic_cast<support::FakeTexture*>(font.getTextureContainers()[0]->texture);
		ASSERT_NE(texture, nullptr);
		// alphaAt reads one byte per pixel, so its indices are right only for this format.
		ASSERT_EQ(texture->nativeFormat(), vessa::Image::Format::Alpha);
		int covered = 0;
		for (int y = (int)a->rect.y; y < (int)(a->rect.y + a->rect.h); ++y)
		{
			for (int x = (int)a->rect.x; x < (int)(a->rect.x + a->rect.w); ++x)
			{
				// The comparison counts as 0 or 1, so covered is the number of pixels in the cell
				// that are more than half opaque.
				covered += (alphaAt(*texture, x, y) > 128);
			}
		}
		EXPECT_GT(covered, 20);
		EXPECT_GT(a->advance, 10.0f);
		// Every glyph is placed in the cell's margin, so the cell's outer ring stays clear.
		for (int x = (int)a->rect.x; x < (int)(a->rect.x + a->rect.w); ++x)
		{
			// A bitmap written without its margin would put the tip of the A into this top row.
			EXPECT_EQ(alphaAt(*texture, x, (int)a->rect.y), 0) << x;
		}
	}

	// The application's order: text library, back-end, fonts through the renderer, then back.
	TEST_F(FontTtf, RegisteredFontsLoadAndReleaseTheirFacesThroughTheRenderer)
	{
		lettra::init();
		// The test keeps a plain pointer and does not delete the font; after registration its
		// release is left to destroyAllFonts.
		auto* font = new ProbeFont(sans, "Body", 16.0f, 1.0f, 0.0f);
		lettra::renderer->registerFont(font);
		EXPECT_TRUE(font->isLoaded());
		EXPECT_NE(lettrattf::getFace(font), nullptr);
		// The suffix asks for the font at scale 2 and returns the same object, whose height then
		// reads 16 * 2 = 32.
		EXPECT_EQ(lettra::renderer->getFont("Body:2"), font);
		EXPECT_FLOAT_EQ(font->getHeight(), 32.0f);
		// The fonts must go before TearDown closes the back-end. In the opposite order each
		// deletion would find no face and write the warning searched for below.
		lettra::renderer->destroyAllFonts();
		lettra::destroy();
		for (const std::string& line : log.lines())
		{
			EXPECT_EQ(line.find("No Face registered"), std::string::npos) << line;
			EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
		}
	}
} // namespace
