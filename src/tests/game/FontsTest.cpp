/*
 * Checks that the game's fonts load for a language and a window height with the right faces, sizes
 * and line breaking. LoadFontsTest::load() sets height and localization, clears the fonts and
 * calls System::loadFonts(); the tests then look fonts up by role name in lettra::renderer. Glyphs
 * are rendered larger by a factor and drawn back at their nominal size through getScale(), which
 * is why both sizes are compared. The renderer is shared, so names left from one load make the
 * next one throw unless they are destroyed first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "System/Fonts.h"
#include "dorvik/Exception.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/Languages.h"
#include "support/RunFolder.h"
#include "support/UiFixture.h"

namespace
{
	// 1080 is the first height that gets 2.0; 1079 gets 1.5. A mobile display with the tiny GUI
	// drops to 1.0 at either height, unless the language is Asian: then 480 gives 1.5 and 1200
	// gives 2.0. The last two rows show that mobile alone or tiny alone does not lower the factor.
	TEST(FontResolutionTest, TheFactorFollowsTheGuiTheDisplayAndTheWindowHeight)
	{
		struct Case
		{
			bool mobile;
			bool tiny;
			bool asian;
			int height;
			float expected;
		};
		const Case cases[] = {
		    {false, false, false, 1080, 2.0f}, {false, false, false, 1079, 1.5f}, {false, false, false, 720, 1.5f},
		    {true, true, false, 1080, 1.0f},   {true, true, false, 480, 1.0f},    {true, true, true, 480, 1.5f},
		    {true, true, true, 1200, 2.0f},    {true, false, false, 720, 1.5f},   {false, true, false, 480, 1.5f},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::to_string(c.mobile) + std::to_string(c.tiny) + std::to_string(c.asian) + " " + std::to_string(c.height));
			EXPECT_FLOAT_EQ(c.expected, System::fontResolutionFactor(c.mobile, c.tiny, c.asian, c.height));
		}
	}

	// The text library on the fake window and render back-end, in the staged run folder.
	class LoadFontsTest : public support::UiTest
	{
	protected:
		void SetUp() override
		{
			// Entered first, because the fonts are opened from the data folder of the run folder.
			content::enterRunFolder();
			UiTest::SetUp();
			lettra::init();
			lettrattf::init();
		}
		void TearDown() override
		{
			// The reverse of SetUp: the TrueType part registers with lettra, so it goes before
			// lettra does, and the window goes last.
			lettrattf::destroy();
			lettra::destroy();
			UiTest::TearDown();
		}
		// Height and language are inputs of loadFonts(), so both are set before it is called. The
		// tests that check the returned list expect it to be empty.
		darray<dstr> load(const dstr& localization, int windowHeight)
		{
			window->height = windowHeight;
			vessaui::setSupportedLocalizations(darray<dstr>{"en", "de", "es", "fr", "id", "it", "ja", "ko", "nl", "pl", "pt-BR", "ru", "sv",
			                                                "th", "tl", "vi", "zh", "zh-HANT", "zh-TW"});
			vessaui::setLocalization(localization);
			// loadFonts() refuses names that are already taken, so a test that loads more than
			// once depends on this.
			lettra::renderer->destroyAllFonts();
			return System::loadFonts();
		}
		// Gives null for a font that is not a TrueType one, so tests check the first font they
		// fetch before using it.
		lettrattf::FontTtf* font(const dstr& name) { return dynamic_cast<lettrattf::FontTtf*>(lettra::renderer->getFont(name)); }
		// The size the glyphs are rendered at.
		static float rendered(float value, lettra::Font* font) { return value / font->getScale(); }
	};
} // namespace

TEST_F(LoadFontsTest, AFullHdWindowRendersTheEnglishFontsTwiceAsFine)
{
	EXPECT_EQ(darray<dstr>(), load("en", 1080));
	lettrattf::FontTtf* normal = font("default");
	ASSERT_NE(nullptr, normal);
	// The nominal height is 26 and the factor at 1080 is 2, so the scale is 0.5 and the glyphs are
	// rendered at 26 / 0.5 = 52.
	EXPECT_FLOAT_EQ(52.0f, rendered(normal->getHeight(), normal));
	EXPECT_FLOAT_EQ(0.5f, normal->getScale());
	EXPECT_FLOAT_EQ(60.0f, rendered(normal->getLineHeight(), normal));
	EXPECT_TRUE(normal->getFontFilename().endsWith("data/gui/fonts/Comfortaa-Bold.ttf"));
	lettrattf::FontTtf* script = font("script");
	ASSERT_NE(nullptr, script);
	EXPECT_TRUE(script->getFontFilename().endsWith("Lobster.otf"));
	EXPECT_FLOAT_EQ(120.0f, rendered(script->getHeight(), script));
	EXPECT_FLOAT_EQ(96.0f, rendered(script->getLineHeight(), script));
	EXPECT_FLOAT_EQ(12.0f, rendered(script->getDescender(), script));
	// No credits font in this family; "levels" has the sizes of "score".
	EXPECT_FALSE(lettra::renderer->hasFont("credits"));
	EXPECT_FLOAT_EQ(40.0f, font("levels")->getHeight());
	EXPECT_FLOAT_EQ(36.0f, font("levels")->getLineHeight());
	// The same object under a second name, not a copy; "log" and "editor" are "default" in the
	// same way.
	EXPECT_EQ(font("big"), lettra::renderer->getFont("buttons"));
	EXPECT_EQ(normal, lettra::renderer->getFont("log"));
	EXPECT_EQ(normal, lettra::renderer->getFont("editor"));
	EXPECT_EQ("default", lettra::renderer->getDefaultFont());
	EXPECT_FALSE(lettra::renderer->isUseIdeographWords());
	EXPECT_EQ(lettra::Horizontal::Justified, lettra::renderer->getJustifiedDefault());
}

TEST_F(LoadFontsTest, AWindowBelowFullHdUsesOneAndAHalf)
{
	load("en", 1079);
	lettrattf::FontTtf* normal = font("default");
	// At factor 1.5 the nominal 26 becomes 39 and the line height of 30 becomes 45, with a scale
	// of 1 / 1.5 = 0.6667.
	EXPECT_FLOAT_EQ(39.0f, rendered(normal->getHeight(), normal));
	EXPECT_FLOAT_EQ(45.0f, rendered(normal->getLineHeight(), normal));
	EXPECT_NEAR(0.6667f, normal->getScale(), 0.0001f);
	// Drawn at the nominal size whatever the factor.
	EXPECT_FLOAT_EQ(26.0f, normal->getHeight());
}

TEST_F(LoadFontsTest, RussianHasASmallerBigFontAndNoScriptFace)
{
	load("ru", 720);
	EXPECT_FLOAT_EQ(32.0f, font("big")->getHeight());
	EXPECT_FLOAT_EQ(32.0f, font("big")->getLineHeight());
	// "script" still exists in Russian, so screens can ask for it, but it is the "score" font
	// under another name.
	EXPECT_EQ(font("score"), lettra::renderer->getFont("script"));
	EXPECT_EQ(lettra::Horizontal::LeftWrapped, lettra::renderer->getJustifiedDefault());
	EXPECT_FALSE(lettra::renderer->isUseIdeographWords());
}

TEST_F(LoadFontsTest, EachFamilyHasItsFaceAndLineBreaking)
{
	struct Case
	{
		const char* localization;
		const char* face;
		// As FreeType reads them from the face that was opened.
		const char* family;
		const char* style;
		float defaultHeight;
		float descender;
		bool ideographs;
		bool leftWrapped;
		// The face of the translated credits: the round one where it has the language's letters.
		const char* credits;
	};
	// The number after "#" picks one face out of the font collection, and the family name read
	// back proves which one was opened: #2 is SC, #3 is TC, and both zh-HANT and zh-TW use it.
	// Korean shares the file but does not break lines by ideographs.
	const Case cases[] = {
	    {"zh", "NotoSansCJK-Bold.ttc#2", "Noto Sans CJK SC", "Bold", 33.0f, 0.0f, true, true, "NotoSansCJK-Bold.ttc#2"},
	    {"zh-HANT", "NotoSansCJK-Bold.ttc#3", "Noto Sans CJK TC", "Bold", 33.0f, 0.0f, true, true, "NotoSansCJK-Bold.ttc#3"},
	    {"zh-TW", "NotoSansCJK-Bold.ttc#3", "Noto Sans CJK TC", "Bold", 33.0f, 0.0f, true, true, "NotoSansCJK-Bold.ttc#3"},
	    {"ja", "NotoSansCJK-Bold.ttc#0", "Noto Sans CJK JP", "Bold", 33.0f, 0.0f, true, true, "NotoSansCJK-Bold.ttc#0"},
	    {"ko", "NotoSansCJK-Bold.ttc#1", "Noto Sans CJK KR", "Bold", 33.0f, 0.0f, false, true, "NotoSansCJK-Bold.ttc#1"},
	    {"vi", "DejaVuSans.ttf", "DejaVu Sans", "Book", 28.0f, 0.0f, false, false, "Comfortaa-Bold.ttf"},
	    {"th", "Loma-Bold.otf", "Loma", "Bold", 37.0f, 1.0f, false, false, "Loma-Bold.otf"},
	    {"de", "Comfortaa-Bold.ttf", "Comfortaa", "Bold", 26.0f, 0.0f, false, false, nullptr},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.localization);
		EXPECT_EQ(darray<dstr>(), load(c.localization, 1080));
		lettrattf::FontTtf* normal = font("default");
		ASSERT_NE(nullptr, normal);
		EXPECT_TRUE(normal->getFontFilename().endsWith(c.face)) << normal->getFontFilename();
		EXPECT_EQ(c.family, normal->getFamilyName());
		EXPECT_EQ(c.style, normal->getStyleName());
		EXPECT_EQ(c.family, font("score")->getFamilyName());
		EXPECT_FLOAT_EQ(c.defaultHeight, normal->getHeight());
		EXPECT_FLOAT_EQ(c.descender, normal->getDescender());
		// Thai is the row with a descender other than zero, and "score" must carry it as well as
		// "default".
		EXPECT_FLOAT_EQ(c.descender, font("score")->getDescender());
		EXPECT_EQ(c.ideographs, lettra::renderer->isUseIdeographWords());
		EXPECT_EQ(c.leftWrapped ? lettra::Horizontal::LeftWrapped : lettra::Horizontal::Justified, lettra::renderer->getJustifiedDefault());
		// German belongs to the same family as English, which has a script face of its own and no
		// credits font, so the checks inside the branch do not hold for it.
		bool others = (std::string(c.localization) == "de");
		EXPECT_EQ(!others, lettra::renderer->hasFont("credits"));
		if (!others)
		{
			EXPECT_EQ(font("score"), lettra::renderer->getFont("script"));
			EXPECT_TRUE(font("credits")->getFontFilename().endsWith(c.credits)) << font("credits")->getFontFilename();
			// Zero even for Thai, whose other fonts here have 1.
			EXPECT_FLOAT_EQ(0.0f, font("credits")->getDescender());
			EXPECT_FLOAT_EQ(44.0f, font("levels")->getHeight());
			EXPECT_FLOAT_EQ(40.0f, font("levels")->getLineHeight());
		}
	}
}

// Every character of every text of each shipped language, and of the numbers the code writes into them, has
// a glyph in every face that draws it for that language: the text roles may draw any text, "credits" draws
// the credits and "levels" the level numbers. A missing glyph would show as a box.
TEST_F(LoadFontsTest, EachShippedLanguagesFacesHoldEveryCharacterOfItsTexts)
{
	struct Role
	{
		const char* name;
		// The texts file the role draws, "" for every file, null for none.
		const char* file;
	};
	const Role roles[] = {{"default", ""},    {"big", ""}, {"score", ""}, {"script", ""}, {"credits", "global/credits.txt"},
	                      {"levels", nullptr}, {"recipe", "global/collections.txt"}};
	const dstr numbers = "0123456789 +-%.,:/";
	// Counts the texts looked at, so that the test cannot pass just because no texts were found.
	int checked = 0;
	for (const std::string& language : content::shippedLanguages())
	{
		SCOPED_TRACE(language);
		// A language without texts is the texts test's finding.
		const std::vector<content::TextsFile> files = content::textsFiles(language);
		if (files.empty())
		{
			continue;
		}
		EXPECT_EQ(darray<dstr>(), load(language.c_str(), 720));
		for (const Role& role : roles)
		{
			// A language without a credits font reads the credits in the default font.
			if (!lettra::renderer->hasFont(role.name))
			{
				continue;
			}
			lettrattf::FontTtf* face = font(role.name);
			ASSERT_NE(nullptr, face) << role.name;
			// The characters the face lacks, each once, as code points ("U+0142").
			auto missingIn = [&](const dstr& text)
			{
				std::set<unsigned int> codes;
				int length = 0;
				// Steps by the byte length of the character just decoded. If the decoder reports a
				// length of 0, the step is still one byte, so the loop comes to an end.
				for (int i = 0; i < (int)text.size(); i += std::max(length, 1))
				{
					const unsigned int code = text.decodeCodePoint(i, &length);
					// Line breaks and tabs steer the layout and need no glyph.
					if (code != '\n' && code != '\r' && code != '\t' && !face->hasGlyph(code))
					{
						codes.insert(code);
					}
				}
				std::string missing;
				for (unsigned int code : codes)
				{
					// Large enough for a space, "U+", eight hexadecimal digits and the end mark,
					// which take 12 characters.
					char name[16];
					std::snprintf(name, sizeof(name), "%sU+%04X", missing.empty() ? "" : " ", code);
					missing += name;
				}
				return missing;
			};
			EXPECT_EQ("", missingIn(numbers)) << language << " " << role.name << " (" << face->getFamilyName() << ") lacks digits or signs";
			// "levels" draws level numbers and no texts, so the digits checked above are all it
			// needs.
			if (role.file == nullptr)
			{
				continue;
			}
			for (const content::TextsFile& file : files)
			{
				// An empty file name lets each file through; "credits" and "recipe" pass just the
				// one they name.
				if (std::string(role.file) != "" && file.name != role.file)
				{
					continue;
				}
				for (const auto& [key, value] : file.texts)
				{
					++checked;
					// Tags are taken out first, as they are markup and not drawn characters.
					const std::string missing = missingIn(content::withoutFormatTags(value.c_str()).c_str());
					EXPECT_EQ("", missing) << language << " " << file.name << " " << key.c_str() << ": the font '" << role.name << "' ("
					                       << face->getFamilyName() << ") has no glyph for these characters";
				}
			}
		}
	}
	// English and German at least, each with every role that draws texts.
	EXPECT_GT(checked, 2 * 4 * 300);
}

TEST_F(LoadFontsTest, SwitchingTheLanguageTwiceRecreatesEveryFont)
{
	const char* names[] = {"default", "big", "buttons", "score", "script", "levels", "log", "editor"};
	// English comes back after Japanese, where "script" is only another name for "score", to see
	// that the script face is opened again.
	for (const char* localization : {"en", "ja", "en"})
	{
		SCOPED_TRACE(localization);
		load(localization, 720);
		EXPECT_EQ("default", lettra::renderer->getDefaultFont());
		for (const char* name : names)
		{
			EXPECT_TRUE(lettra::renderer->hasFont(name)) << name;
		}
	}
	EXPECT_TRUE(font("script")->getFontFilename().endsWith("Lobster.otf"));
	// The names are taken: a second load without destroying them first is refused.
	EXPECT_THROW(System::loadFonts(), dorvik::_Exception);
}

TEST(RequireFontsTest, NothingMissingPassesAndAMissingFileIsNamed)
{
	EXPECT_NO_THROW(System::requireFonts(darray<dstr>()));
	try
	{
		System::requireFonts(darray<dstr>{"data/gui/fonts/Lobster.otf", "data/gui/fonts/Comfortaa-Bold.ttf"});
		// Reached only when requireFonts() did not throw.
		FAIL() << "no exception";
	}
	catch (const dorvik::_Exception& e)
	{
		// Two files are passed, and the message has to name the first.
		EXPECT_NE(std::string::npos, std::string(e.getMessage())
		                                 .find("The font file 'data/gui/fonts/Lobster.otf' could not be loaded! The game cannot show any "
		                                       "text without it."))
		    << e.getMessage();
	}
}
