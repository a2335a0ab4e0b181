/*
 * Checks the Lua text module from the script side against a real text library drawing on a fake
 * render system. A first fixture builds a temporary folder with a font and starts the libraries; a
 * second adds the Lua state and helpers for the renderer's caches. Most checks are pairs of a Lua
 * expression and its expected text or error, and they run in order, so a later pair can depend on
 * what an earlier one set. Where Lua can't show the effect, the tests look at the C++ objects
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bindra_lettra/api.h"
#include "lettra/Font.h"
#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/lettrattf.h"
#include "support/FakeRenderSystem.h"
#include "support/InitFixture.h"
#include "support/TempDir.h"
#include "vessa/RenderSystem.h"

namespace
{
	// The tests need this font installed on the machine. If it is absent, copy_file throws in
	// SetUp and the test fails before its body runs.
	const char* const sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	// The text library started on a recording render system, in a fresh working folder holding
	// fonts/sans.ttf (DejaVu Sans) and its definition file fonts/body.def.
	class TextLibrary : public support::LoggedTest
	{
	protected:
		// As a member it is built before SetUp runs, so the relative paths used there already
		// resolve inside the temporary folder.
		support::TempDir folder;
		support::FakeRenderSystem render;
		// These two hold the library's global settings from before the test, because those outlive
		// a single test and scripts here change them.
		int savedTextureSize = 0;
		bool savedAllowAlpha = true;

		void SetUp() override
		{
			savedTextureSize = lettra::textureSize;
			savedAllowAlpha = lettra::allowAlphaTextures;
			// copy_file does not create missing folders, so this must come first.
			std::filesystem::create_directories("fonts");
			std::filesystem::copy_file(sans, "fonts/sans.ttf");
			// The definition names its font file without a folder, and gives the font the name
			// 'body' that a later test looks up.
			support::TempDir::write("fonts/body.def", "Name=body\nHeight=20\nFile=sans.ttf\n");
			// The render system is created and published before the text library starts, and the
			// TrueType part starts last.
			render.create(vessa::RenderSystem::Options());
			vessa::renderSystem = &render;
			lettra::init();
			lettrattf::init();
		}
		void TearDown() override
		{
			// Takes things down in the reverse of the order in SetUp, with the render system still
			// in place while both libraries stop.
			lettrattf::destroy();
			lettra::destroy();
			vessa::renderSystem = nullptr;
			lettra::textureSize = savedTextureSize;
			lettra::allowAlphaTextures = savedAllowAlpha;
		}
	};

	class LettraApiTest : public support::InitLuaTestOn<TextLibrary>
	{
	protected:
		// Dereferences the global pointer without a check, so it must not be called while the
		// library is down.
		lettra::Renderer& renderer() { return *lettra::renderer; }
		int cachedEntries()
		{
			// Adds up all four caches, so the sum is zero exactly when each of them is empty.
			return renderer().getCacheText().getSize() + renderer().getCacheTextUnformatted().getSize() +
			       renderer().getCacheLines().getSize() + renderer().getCacheLinesUnformatted().getSize();
		}
		// Measures a few texts, so that the caches hold something.
		void fillCaches(int count = 3)
		{
			// Each pass uses a different text, 'text 1', 'text 2' and so on, so repeated texts
			// don't keep the caches small. No font is named, so the calling test must have created
			// one to serve as the default.
			ASSERT_EQ(run(dorvik::format(
			              "local r = lettra.renderer for i = 1, %d do r:getTextWidth('text ' .. i) r:getTextHeight('text ' .. i, 100) end",
			              count)),
			          "");
			// A failed ASSERT in a helper leaves the helper alone, not the test that called it.
			ASSERT_GT(cachedEntries(), 0);
		}
	};

	TEST_F(LettraApiTest, ModuleSettingsAndEnumerations)
	{
		// The write cases cover conversion ('512', 300.7) and refusal (true, nil, or 1 for a
		// boolean). Refused writes use the same message as unknown names such as lettra.size.
		expectCases({
		    {"lettra.texture_size", "1024"},
		    {"do lettra.texture_size = '512' return lettra.texture_size end", "512"},
		    {"do lettra.texture_size = 300.7 return lettra.texture_size end", "300"},
		    {"do lettra.texture_size = true end", "error: Cannot find property: lettra.texture_size"},
		    {"lettra.allow_alpha_textures", "true"},
		    {"do lettra.allow_alpha_textures = false return lettra.allow_alpha_textures end", "false"},
		    {"do lettra.allow_alpha_textures = nil end", "error: Cannot find property: lettra.allow_alpha_textures"},
		    {"do lettra.allow_alpha_textures = 1 end", "error: Cannot find property: lettra.allow_alpha_textures"},
		    {"do lettra.renderer = lettra.renderer end", "error: Cannot find property: lettra.renderer"},
		    {"lettra.size", "error: Cannot find property: lettra.size"},
		    {"tostring(lettra.renderer)", "<lettra.Renderer>"},
		    {"lettra.Horizontal.Justified", "9"},
		    {"lettra.Horizontal.CenterWrappedUntrimmed", "8"},
		    {"lettra.Vertical.Bottom", "2"},
		    {"lettra.TextEffect.Border", "2"},
		    {"lettra.TextEffect.None", "0"},
		});
		// Looks at the C++ variables to prove the scripts changed the library and not a Lua copy.
		// 300 is what 300.7 left, and the refused write of true did not disturb it.
		EXPECT_EQ(lettra::textureSize, 300);
		EXPECT_FALSE(lettra::allowAlphaTextures);
	}

	TEST_F(LettraApiTest, PropertiesReadAndWriteTheLiveRenderer)
	{
		// The pairs build on each other: justified_default is set to 3, the write of 12 fails, and
		// the next read must still give 3. The last pair shows that assigning to a method's name
		// does not replace the method.
		expectCases({
		    {"lettra.renderer.shadow_offset.x", "1"},
		    {"do lettra.renderer.shadow_offset = mvec2(2, 3) return lettra.renderer.shadow_offset.y end", "3"},
		    {"lettra.renderer.shadow_color:hex()", "000000FF"},
		    {"do lettra.renderer.border_color = vessa.Color.Red return lettra.renderer.border_color:hex() end", "FF0000FF"},
		    {"do lettra.renderer.border_color = 'FF0000' end", "error: Cannot find property: lettra.Renderer.border_color"},
		    {"do lettra.renderer.shadow_offset = 2 end", "error: Cannot find property: lettra.Renderer.shadow_offset"},
		    {"do lettra.renderer.border_thickness = '2.5' return lettra.renderer.border_thickness end", "2.5"},
		    {"do lettra.renderer.strike_through_thickness = 3 return lettra.renderer.strike_through_thickness end", "3"},
		    {"do lettra.renderer.underline_thickness = 4 return lettra.renderer.underline_thickness end", "4"},
		    {"do lettra.renderer.use_ideograph_words = true return lettra.renderer.use_ideograph_words end", "true"},
		    {"do lettra.renderer.global_offsets = 1 end", "error: Cannot find property: lettra.Renderer.global_offsets"},
		    {"lettra.renderer.justified_default", "9"},
		    {"do lettra.renderer.justified_default = '3' return lettra.renderer.justified_default end", "3"},
		    {"do lettra.renderer.justified_default = 12 end", "error: enum value does not exist: 12"},
		    {"lettra.renderer.justified_default", "3"},
		    {"lettra.renderer.default_font_name", ""},
		    {"do lettra.renderer.default_font_name = 'missing' end", "error: missing"},
		    {"lettra.renderer.cache_size", "error: Cannot find property: lettra.Renderer.cache_size"},
		    {"lettra.renderer.colour", "error: Cannot find property: lettra.Renderer.colour"},
		    {"do lettra.renderer.getTextWidth = 5 return type(lettra.renderer.getTextWidth) end", "function"},
		});
		// The border is still red although a later case tried to assign the text 'FF0000', so a
		// refused write leaves the old colour.
		EXPECT_EQ(renderer().getBorderColor(), vessa::Color::Red);
		EXPECT_FLOAT_EQ(renderer().getBorderThickness(), 2.5f);
	}

	TEST_F(LettraApiTest, WritesThatChangeADrawingSettingClearTheCaches)
	{
		// The first font created becomes the default, which fillCaches needs because it measures
		// without a font name.
		ASSERT_EQ(run("lettra.renderer:createFontTtf('fonts/sans.ttf', 'sans', 16, 1)"), "");
		// Order matters, as each write is judged against the value left by the one before. Blue
		// differs from the starting shadow colour and clears; '0000FF' is the same blue and does
		// not. global_offsets keeps the caches even when its value changes.
		const struct
		{
			const char* write;
			bool clears;
		} cases[] = {
		    {"lettra.renderer.shadow_color = vessa.Color.Blue", true},
		    {"lettra.renderer.shadow_color = vessa.Color('0000FF')", false},
		    {"lettra.renderer.border_thickness = 2", true},
		    {"lettra.renderer.border_thickness = 2", false},
		    {"lettra.renderer.border_color = vessa.Color.Green", true},
		    {"lettra.renderer.strike_through_thickness = 5", true},
		    {"lettra.renderer.underline_thickness = 5", true},
		    {"lettra.renderer.use_ideograph_words = true", true},
		    {"lettra.renderer.use_ideograph_words = true", false},
		    {"lettra.renderer.global_offsets = true", false},
		    {"lettra.renderer.global_offsets = false", false},
		};
		for (const auto& c : cases)
		{
			// Refilled before each write, otherwise caches emptied by an earlier case would look
			// like a clear.
			fillCaches();
			ASSERT_EQ(run(c.write), "") << c.write;
			EXPECT_EQ(cachedEntries() == 0, c.clears) << c.write;
		}
	}

	TEST_F(LettraApiTest, CacheSizeTrimsEveryCacheAtOnce)
	{
		ASSERT_EQ(run("lettra.renderer:createFontTtf('fonts/sans.ttf', 'sans', 16, 1)"), "");
		// Sixty different texts are enough to push at least one cache past the limit of 50 set
		// below; the next check confirms it, so the trimming has something to do.
		fillCaches(60);
		lettra::Renderer& r = renderer();
		EXPECT_GT(std::max({r.getCacheText().getSize(), r.getCacheTextUnformatted().getSize(), r.getCacheLines().getSize(),
		                    r.getCacheLinesUnformatted().getSize()}),
		          50);
		ASSERT_EQ(run("lettra.renderer.cache_size = 50"), "");
		// No text is measured between the write and these checks, so the caches must have shrunk
		// during the assignment itself and not at the next insertion.
		EXPECT_LE(r.getCacheText().getSize(), 50);
		EXPECT_LE(r.getCacheTextUnformatted().getSize(), 50);
		EXPECT_LE(r.getCacheLines().getSize(), 50);
		EXPECT_LE(r.getCacheLinesUnformatted().getSize(), 50);
		// The limit itself has to be stored too, or the caches could grow past 50 again later.
		EXPECT_EQ(renderer().getCacheText().getMaxSize(), 50);
		EXPECT_EQ(renderer().getCacheLinesUnformatted().getMaxSize(), 50);
	}

	TEST_F(LettraApiTest, CreateFontTtfInItsFourFormsAndTheMissingFile)
	{
		// The accepted forms have one, four, five and eight arguments. Two arguments fail on the
		// count, before any file is looked for. 'fonts/SANS.ttf' is refused since the letter case
		// differs from the real file, even where the file system would accept it. After the failed
		// call, 'gone' must not be registered.
		expectCases({
		    {"do lettra.renderer:createFontTtf('fonts/body.def') return lettra.renderer:hasFont('body') end", "true"},
		    {"lettra.renderer.default_font_name", "body"},
		    {"do lettra.renderer:createFontTtf('fonts/sans.ttf', 'four', 18, 1) return lettra.renderer:hasFont('four') end", "true"},
		    {"do lettra.renderer:createFontTtf('fonts/sans.ttf', 'five', 18, 1, 24) return lettra.renderer:hasFont('five') end", "true"},
		    {"do lettra.renderer:createFontTtf('fonts/sans.ttf', 'eight', 18, 1, 24, -4, 6, -2) return lettra.renderer:hasFont('eight') "
		     "end",
		     "true"},
		    {"lettra.renderer:createFontTtf('fonts/sans.ttf', 'two')", "error: Cannot call createFontTtf"},
		    {"lettra.renderer:createFontTtf('fonts/none.ttf', 'gone', 18, 1)", "error: Cannot find font 'fonts/none.ttf', file not found!"},
		    {"lettra.renderer:createFontTtf('fonts/SANS.ttf', 'case', 18, 1)", "error: Cannot find font 'fonts/SANS.ttf', file not found!"},
		    {"lettra.renderer:hasFont('gone')", "false"},
		    {"lettra.renderer:createFontIconMap('icons')", "error: Cannot call createFontIconMap"},
		    {"lettra.renderer:createFontIconMap('icons', 'icons', 1, 0)", "error: Cannot find font 'icons', file not found!"},
		    {"do lettra.renderer:registerFontAlias('five', 'alias') return lettra.renderer:hasFont('alias') end", "true"},
		});
		lettra::Font* eight = renderer().getFont("eight");
		ASSERT_NE(eight, nullptr);
		// 24 is the fifth argument, the line height. The font 'four' left it out, so its line
		// height falls back to its own height.
		EXPECT_FLOAT_EQ(eight->getLineHeight(), 24.0f);
		EXPECT_FLOAT_EQ(renderer().getFont("four")->getLineHeight(), renderer().getFont("four")->getHeight());
	}

	TEST_F(LettraApiTest, CreateFontIconMapTakesItsNumbersInOrderAndZeroForTheMissingOnes)
	{
		// The folder has to exist, but it need not hold any icon: a font is registered from a
		// folder with just a text file.
		support::TempDir::write("icons/readme.txt", "no icons yet");
		expectCases({
		    {"do lettra.renderer:createFontIconMap('icons', 'full', 2, 1, -1, 3, 4, 5) return lettra.renderer:hasFont('full') end", "true"},
		    {"do lettra.renderer:createFontIconMap('icons', 'short', 0.5, 7) return lettra.renderer:hasFont('short') end", "true"},
		});
		// getFont returns the base type. The cast gives null for a font of another class, which
		// the assertions below catch before the pointers are used.
		auto* full = dynamic_cast<lettra::FontIconMap*>(renderer().getFont("full"));
		auto* shortForm = dynamic_cast<lettra::FontIconMap*>(renderer().getFont("short"));
		ASSERT_NE(full, nullptr);
		ASSERT_NE(shortForm, nullptr);
		// Different numbers in each place reveal swapped arguments: 2 is the scale, 1 and -1 the
		// offset, 3 the spacing.
		EXPECT_FLOAT_EQ(full->getScale(), 2.0f);
		EXPECT_EQ(full->getOffset(), mvec2(1.0f, -1.0f));
		EXPECT_FLOAT_EQ(full->getSpacing(), 3.0f);
		EXPECT_FLOAT_EQ(shortForm->getScale(), 0.5f);
		// The short form gave 0.5 and 7, so the second part of the offset and the spacing are the
		// zeros filled in for missing arguments.
		EXPECT_EQ(shortForm->getOffset(), mvec2(7.0f, 0.0f));
		EXPECT_FLOAT_EQ(shortForm->getSpacing(), 0.0f);
	}

	TEST_F(LettraApiTest, MeasuringWithAndWithoutAFontName)
	{
		// 'sans' is created first and is therefore the default. 'big' has twice its size, so a
		// result from the wrong font shows up in the comparisons.
		ASSERT_EQ(run("lettra.renderer:createFontTtf('fonts/sans.ttf', 'sans', 16, 1)\n"
		              "lettra.renderer:createFontTtf('fonts/sans.ttf', 'big', 32, 1)"),
		          "");
		// Results are compared with each other instead of fixed pixel values. The number 12 is
		// measured as the text '12', while a table, true or nil in the text's place is an error.
		// Too few arguments give "Cannot call", a wrong type "Error calling".
		expectCases({
		    {"lettra.renderer:getTextWidth('Hello') == lettra.renderer:getTextWidth('', 'Hello')", "true"},
		    {"lettra.renderer:getTextWidth('Hello') == lettra.renderer:getTextWidth('sans', 'Hello')", "true"},
		    {"lettra.renderer:getTextWidth('big', 'Hello') > lettra.renderer:getTextWidth('Hello')", "true"},
		    {"lettra.renderer:getTextAdvanceX('Hello') == lettra.renderer:getTextAdvanceX('', 'Hello')", "true"},
		    // The tag's characters count as text when unformatted.
		    {"lettra.renderer:getTextWidth('[c:FF0000]Hi') == lettra.renderer:getTextWidth('Hi')", "true"},
		    {"lettra.renderer:getTextWidthUnformatted('[c:FF0000]Hi') > lettra.renderer:getTextWidth('Hi')", "true"},
		    {"lettra.renderer:getTextWidthUnformatted('[c:FF0000]Hi') == lettra.renderer:getTextWidth('[-][c:FF0000]Hi')", "true"},
		    {"lettra.renderer:getTextAdvanceXUnformatted('[c:FF0000]Hi') > lettra.renderer:getTextAdvanceX('Hi')", "true"},
		    {"lettra.renderer:getTextHeight('Hello', 1000) == lettra.renderer:getTextHeight('sans', 'Hello', 1000)", "true"},
		    {"lettra.renderer:getTextHeight('big', 'Hello', 1000) > lettra.renderer:getTextHeight('Hello', 1000)", "true"},
		    {"lettra.renderer:getTextHeight('sans', 12, 1000) == lettra.renderer:getTextHeight('12', 1000)", "true"},
		    {"lettra.renderer:getTextHeightUnformatted('[c:FF0000]Hi', 1000) > 0", "true"},
		    {"lettra.renderer:getTextHeight('sans', {}, 1000)", "error: Error calling getTextHeight"},
		    {"lettra.renderer:getTextHeight('sans', true, 1000)", "error: Error calling getTextHeight"},
		    {"lettra.renderer:getTextHeightUnformatted('sans', nil, 1000)", "error: Error calling getTextHeightUnformatted"},
		    {"lettra.renderer:getTextHeight('Hello')", "error: Cannot call getTextHeight"},
		});
	}

	TEST_F(LettraApiTest, DestroyingFontsByNameAndTheDefault)
	{
		ASSERT_EQ(run("lettra.renderer:createFontTtf('fonts/sans.ttf', 'sans', 16, 1)\n"
		              "lettra.renderer:createFontTtf('fonts/sans.ttf', 'big', 32, 1)"),
		          "");
		// Runs as a sequence: 'big' must survive the loss of the default font and a request for an
		// unknown name, and goes when all fonts are destroyed.
		expectCases({
		    {"do lettra.renderer:destroyFont('') return lettra.renderer:hasFont('sans') end", "false"},
		    {"lettra.renderer:hasFont('big')", "true"},
		    {"do lettra.renderer:destroyFont('nothing') return lettra.renderer:hasFont('big') end", "true"},
		    {"do lettra.renderer:destroyAllFonts() return lettra.renderer:hasFont('big') end", "false"},
		});
	}

	TEST_F(LettraApiTest, TheRendererIsNilWhileTheLibraryIsDownAndAHeldOneIsStale)
	{
		// Kept in a Lua global so that the same reference is still there after the renderer has
		// been deleted.
		ASSERT_EQ(run("held = lettra.renderer"), "");
		lettrattf::destroy();
		lettra::destroy();
		// A fresh read gives nil, while the held reference raises an error instead of reaching
		// freed memory.
		expectCases({{"lettra.renderer", "nil"}, {"held.border_thickness", "error: WeakMethod self-object is NULL!"}});
		// Started again because TearDown stops both libraries once more.
		lettra::init();
		lettrattf::init();
	}
} // namespace
