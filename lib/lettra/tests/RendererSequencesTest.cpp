#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "support/ImageEncoders.h"
#include "support/LettraFixture.h"
#include "support/MonoFont.h"
#include "support/TempDir.h"
#include "vessa/vessa.h"

namespace
{
	class SequenceRenderer : public lettra::Renderer
	{
	public:
		using lettra::Renderer::_createRenderSequences;

		// The render result drawText caches for these arguments.
		lettra::RenderText cached(const dstr& text, const mrect& rect)
		{
			lettra::CacheEntryText key;
			key.set(text, "Mono", rect, lettra::Horizontal::Left, lettra::Vertical::Top, vessa::Color(255, 255, 255, 255), mvec2());
			EXPECT_TRUE(this->cacheText.get(key)) << text;
			return key.value;
		}
	};

	class RendererSequencesTest : public support::LettraTest
	{
	protected:
		SequenceRenderer renderer;
		mrect rect = mrect(0, 0, 200, 50);

		void SetUp() override
		{
			support::LettraTest::SetUp();
			this->renderer.registerFont(new support::MonoFont("Mono"));
		}

		lettra::RenderText draw(const dstr& text, unsigned char alpha = 255)
		{
			this->render->device.clear();
			this->renderer.drawText("Mono", this->rect, text, vessa::Color(255, 255, 255, alpha), mvec2(), lettra::Horizontal::Left,
			                        lettra::Vertical::Top);
			return this->renderer.cached(text, this->rect);
		}

		std::vector<std::string> draws() const
		{
			std::vector<std::string> result;
			for (const std::string& entry : this->render->device)
			{
				if (entry.starts_with("color(") || entry.starts_with("draw("))
				{
					result.push_back(entry);
				}
			}
			return result;
		}
	};
} // namespace

TEST_F(RendererSequencesTest, OneDrawBecomesOneMergedSequenceAndIsCachedWithoutAlpha)
{
	lettra::RenderText result = this->draw("abc de");
	ASSERT_EQ(result.textSequences.size(), 1);
	// Five glyphs; the space draws nothing.
	EXPECT_EQ(result.textSequences[0].vertices.size(), 5 * 6);
	EXPECT_TRUE(result.shadowSequences.size() == 0 && result.borderSequences.size() == 0);
	EXPECT_EQ(result.textLiningSequences.size(), 0);
	EXPECT_EQ(this->draws(), (std::vector<std::string>{"color(AlphaMap,1,1,0,FFFFFFFF)", "draw(TriangleList,T,30)"}));
	this->draw("abc de", 128);
	EXPECT_EQ(this->renderer.getCacheText().getSize(), 1);
	EXPECT_EQ(this->draws(), (std::vector<std::string>{"color(AlphaMap,1,1,0,FFFFFF80)", "draw(TriangleList,T,30)"}));
	// The first glyph sits at the rectangle's corner, moved by the glyph's offsets only.
	EXPECT_FLOAT_EQ(result.textSequences[0].vertices[1].x - result.textSequences[0].vertices[0].x, 10.0f);
}

TEST_F(RendererSequencesTest, ColourSpansSplitAndMergeByColour)
{
	lettra::RenderText result = this->draw("ab[c:FF0000]cd[/c]ef");
	ASSERT_EQ(result.textSequences.size(), 2);
	EXPECT_EQ(result.textSequences[0].color.hex(), "FFFFFFFF");
	EXPECT_EQ(result.textSequences[0].vertices.size(), 4 * 6);
	EXPECT_EQ(result.textSequences[1].color.hex(), "FF0000FF");
	EXPECT_EQ(result.textSequences[1].vertices.size(), 2 * 6);
}

TEST_F(RendererSequencesTest, ShadowDrawsFirstWithItsAlphaScaledByTheCaller)
{
	lettra::RenderText result = this->draw("[s:00000080]ab[/s]c");
	ASSERT_EQ(result.shadowSequences.size(), 1);
	EXPECT_EQ(result.shadowSequences[0].vertices.size(), 2 * 6);
	// Offset (1, 1) at scale 1.
	EXPECT_FLOAT_EQ(result.shadowSequences[0].vertices[0].x, result.textSequences[0].vertices[0].x + 1.0f);
	EXPECT_FLOAT_EQ(result.shadowSequences[0].vertices[0].y, result.textSequences[0].vertices[0].y + 1.0f);
	EXPECT_EQ(this->draws(), (std::vector<std::string>{"color(AlphaMap,1,1,0,00000080)", "draw(TriangleList,T,12)",
	                                                   "color(AlphaMap,1,1,0,FFFFFFFF)", "draw(TriangleList,T,18)"}));
	this->draw("[s:00000080]ab[/s]c", 128);
	EXPECT_EQ(this->draws(), (std::vector<std::string>{"color(AlphaMap,1,1,0,00000040)", "draw(TriangleList,T,12)",
	                                                   "color(AlphaMap,1,1,0,FFFFFF80)", "draw(TriangleList,T,18)"}));
}

TEST_F(RendererSequencesTest, SoftwareBorderIsEightCopiesDrawnWithSquaredAlpha)
{
	lettra::RenderText result = this->draw("[b:00FF00C8]a[/b]");
	ASSERT_EQ(result.borderSequences.size(), 1);
	const lettra::RenderSequence& border = result.borderSequences[0];
	EXPECT_TRUE(border.multiplyAlpha);
	ASSERT_EQ(border.vertices.size(), 8 * 6);
	const vessa::TexturedVertex& glyph = result.textSequences[0].vertices[0];
	float k = std::sqrt(0.5f);
	const float offsets[8][2] = {{-k, -k}, {k, -k}, {-k, k}, {k, k}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}};
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_FLOAT_EQ(border.vertices[i * 6].x, glyph.x + offsets[i][0]) << i;
		EXPECT_FLOAT_EQ(border.vertices[i * 6].y, glyph.y + offsets[i][1]) << i;
	}
	this->draw("[b:00FF00C8]a[/b]", 128);
	// 200 × (128/255)² = 50.39
	EXPECT_EQ(this->draws(), (std::vector<std::string>{"color(AlphaMap,1,1,0,00FF0032)", "draw(TriangleList,T,48)",
	                                                   "color(AlphaMap,1,1,0,FFFFFF80)", "draw(TriangleList,T,6)"}));
}

TEST_F(RendererSequencesTest, UnderlineBarsMergePerRun)
{
	struct Case
	{
		const char* text;
		int quads;
	};
	const Case cases[] = {
	    {"[u]ab[/u]", 1},
	    // The underlined space has a glyph cell of its own, so the run goes on.
	    {"[u]ab cd[/u]", 1},
	    {"[u]ab[/u] [u]cd[/u]", 2},
	    {"[u]a[/u]b[u]c[/u]", 2},
	};
	for (const Case& c : cases)
	{
		lettra::RenderText result = this->draw(c.text);
		int vertices = 0;
		for (const lettra::RenderLiningSequence& sequence : result.textLiningSequences)
		{
			vertices += sequence.vertices.size();
		}
		EXPECT_EQ(vertices, c.quads * 6) << c.text;
	}
	lettra::RenderText result = this->draw("[u:FF0000]ab[/u]");
	ASSERT_EQ(result.textLiningSequences.size(), 1);
	const lettra::RenderLiningSequence& bar = result.textLiningSequences[0];
	EXPECT_EQ(bar.color.hex(), "FF0000FF");
	// From the first glyph's left edge to the end of the second's advance, one pixel thick under the line.
	EXPECT_FLOAT_EQ(bar.vertices[0].x, 0.0f);
	EXPECT_FLOAT_EQ(bar.vertices[5].x, 12.0f);
	EXPECT_FLOAT_EQ(bar.vertices[0].y, 10.0f);
	EXPECT_FLOAT_EQ(bar.vertices[5].y, 11.0f);
}

TEST_F(RendererSequencesTest, AGlyphAcrossTheEdgeIsCutAndSoIsItsUnderline)
{
	this->rect = mrect(0, 0, 15, 50);
	// Not wrapped: "abc" overflows the 15-wide rectangle.
	lettra::RenderText result = this->draw("[u]abc[/u]");
	ASSERT_EQ(result.textLiningSequences.size(), 1);
	EXPECT_FLOAT_EQ(result.textLiningSequences[0].vertices[5].x, 15.0f);
	ASSERT_EQ(result.textSequences.size(), 1);
	float right = 0.0f;
	for (const vessa::TexturedVertex& v : result.textSequences[0].vertices)
	{
		right = std::max(right, v.x);
	}
	EXPECT_LE(right, 15.0f);
}

TEST_F(RendererSequencesTest, BarsOfShadowsAndBordersFollowTheirEffect)
{
	struct Case
	{
		const char* text;
		// Expected bar (left, top, right, bottom) in the text, shadow and border lining sequences; an empty
		// kind is marked by right = 0.
		float text_[4];
		float shadow[4];
		float border[4];
	};
	const Case cases[] = {
	    // Strike-through centred on the line height of 10.
	    {"[t]ab[/t]", {0, 4.5f, 12, 5.5f}, {0, 0, 0, 0}, {0, 0, 0, 0}},
	    // Shadow bars move by the shadow offset (1, 1).
	    {"[s][u]ab[/u][/s]", {0, 10, 12, 11}, {1, 11, 13, 12}, {0, 0, 0, 0}},
	    // Border bars grow by the border thickness on every side.
	    {"[b][u]ab[/u][/b]", {0, 10, 12, 11}, {0, 0, 0, 0}, {-1, 9, 13, 12}},
	};
	for (const Case& c : cases)
	{
		lettra::RenderText result = this->draw(c.text);
		auto check = [&](const darray<lettra::RenderLiningSequence>& sequences, const float* expected, const char* kind)
		{
			if (expected[2] == 0.0f)
			{
				EXPECT_EQ(sequences.size(), 0) << c.text << " " << kind;
				return;
			}
			ASSERT_EQ(sequences.size(), 1) << c.text << " " << kind;
			ASSERT_EQ(sequences[0].vertices.size(), 6) << c.text << " " << kind;
			EXPECT_FLOAT_EQ(sequences[0].vertices[0].x, expected[0]) << c.text << " " << kind;
			EXPECT_FLOAT_EQ(sequences[0].vertices[0].y, expected[1]) << c.text << " " << kind;
			EXPECT_FLOAT_EQ(sequences[0].vertices[5].x, expected[2]) << c.text << " " << kind;
			EXPECT_FLOAT_EQ(sequences[0].vertices[5].y, expected[3]) << c.text << " " << kind;
		};
		check(result.textLiningSequences, c.text_, "text");
		check(result.shadowLiningSequences, c.shadow, "shadow");
		check(result.borderLiningSequences, c.border, "border");
	}
}

TEST_F(RendererSequencesTest, AShadowInsideABorderReturnsToTheBorder)
{
	lettra::RenderText result = this->draw("[b:00FF00]a[s:0000FF]b[/s]c[/b]");
	// a and c bordered in green (eight copies each), b shadowed in blue.
	ASSERT_EQ(result.borderSequences.size(), 1);
	EXPECT_EQ(result.borderSequences[0].color.hex(), "00FF00FF");
	EXPECT_EQ(result.borderSequences[0].vertices.size(), 2 * 8 * 6);
	ASSERT_EQ(result.shadowSequences.size(), 1);
	EXPECT_EQ(result.shadowSequences[0].color.hex(), "0000FFFF");
	EXPECT_EQ(result.shadowSequences[0].vertices.size(), 6);
}

TEST_F(RendererSequencesTest, ColourTagsScaleTheirAlphaByTheCallersColour)
{
	// The caller's colour (alpha 128) comes first: a later colour with alpha 128 keeps 128 × 128/255.
	this->renderer.drawText("Mono", this->rect, "a[c:FF000080]b[/c]", vessa::Color(255, 255, 255, 128), mvec2(), lettra::Horizontal::Left,
	                        lettra::Vertical::Top);
	lettra::RenderText result = this->renderer.cached("a[c:FF000080]b[/c]", this->rect);
	ASSERT_EQ(result.textSequences.size(), 2);
	EXPECT_EQ(result.textSequences[0].color.hex(), "FFFFFF80");
	EXPECT_EQ(result.textSequences[1].color.hex(), "FF000040");
}

namespace
{
	// Each sequence as kind:colour*vertices@first vertex..last vertex.
	template <class S> std::string describe(const char* kind, const darray<S>& sequences)
	{
		std::string result;
		for (const S& sequence : sequences)
		{
			result += dorvik::format(" %s:%s*%d", kind, sequence.color.hex().c_str(), sequence.vertices.size());
			if (sequence.vertices.size() > 0)
			{
				result += dorvik::format("@%g,%g..%g,%g", sequence.vertices[0].x, sequence.vertices[0].y, sequence.vertices[-1].x,
				                         sequence.vertices[-1].y);
			}
		}
		return result;
	}

	std::string describe(const lettra::RenderText& text)
	{
		return describe("text", text.textSequences) + describe("shadow", text.shadowSequences) +
		       describe("border", text.borderSequences) + describe("bar", text.textLiningSequences) +
		       describe("shadowBar", text.shadowLiningSequences) + describe("borderBar", text.borderLiningSequences);
	}
} // namespace

// What each tag sets while it is open and what its closing gives back: colours, effects and their settings,
// bars that follow the text colour or keep their own, and the warnings of colours that do not exist.
TEST_F(RendererSequencesTest, TagsSetWhatTheyNameAndTheirClosingGivesItBack)
{
	struct Case
	{
		const char* text;
		const char* sequences;
		std::vector<std::string> warnings;
	};
	const Case cases[] = {
	    // An underline without its own colour follows the text colour, and back.
	    {"[u]a[c:FF0000]b[/c]c[/u]",
	     " text:FFFFFFFF*12@0,-15..22,-3 text:FF0000FF*6@6,-15..16,-3 bar:FFFFFFFF*12@0,10..18,11 bar:FF0000FF*6@6,10..12,11",
	     {}},
	    {"[u:00FF00]a[c:FF0000]b[/c]c[/u]d", " text:FFFFFFFF*18@0,-15..28,-3 text:FF0000FF*6@6,-15..16,-3 bar:00FF00FF*6@0,10..18,11", {}},
	    // Colour and thickness factor while open; closed, the next bar is white and thin again.
	    {"[t:0000FF,2]a[/t]b[t]c[/t]", " text:FFFFFFFF*18@0,-15..22,-3 bar:0000FFFF*6@0,4..6,6 bar:FFFFFFFF*6@12,4.5..18,5.5", {}},
	    // Nested colours: the inner alpha is scaled by the caller's; each closing returns to the colour before.
	    {"[c:FF0000]a[c:00FF0080]b[/c]c[/c]d",
	     " text:FF0000FF*12@0,-15..22,-3 text:00FF0080*6@6,-15..16,-3 text:FFFFFFFF*6@18,-15..28,-3",
	     {}},
	    // Colour and offset factor.
	    {"[s:FF0000,2,3]a[/s]b", " text:FFFFFFFF*12@0,-15..16,-3 shadow:FF0000FF*6@2,-12..12,0", {}},
	    {"[s]a[s:00FF00]b[/s]c[/s]d",
	     " text:FFFFFFFF*24@0,-15..28,-3 shadow:000000FF*12@1,-14..23,-2 shadow:00FF00FF*6@7,-14..17,-2",
	     {}},
	    // An empty colour with an offset warns of nothing; an empty tag keeps the offset factor.
	    {"[s:,2,2]a[s:]b", " text:FFFFFFFF*12@0,-15..16,-3 shadow:000000FF*12@2,-13..18,-1", {}},
	    // No effect inside a border, and back to the border.
	    {"[b:FF0000,2]a[n]b[/n]c[/b]d", " text:FFFFFFFF*24@0,-15..28,-3 border:FF0000FF*96@-1.41421,-16.4142..22,-1", {}},
	    {"[b:,3]a[b:zz,2]b", " text:FFFFFFFF*12@0,-15..16,-3 border:000000FF*96@-2.12132,-17.1213..16,-1",
	     {"[lettra] WARNING: Color 'zz' does not exist!"}},
	    {"[c:nosuch]a[/c]b[u:gone]c[/u]",
	     " text:FFFFFFFF*18@0,-15..22,-3 bar:FFFFFFFF*6@12,10..18,11",
	     {"[lettra] WARNING: Color 'nosuch' does not exist!", "[lettra] WARNING: Color 'gone' does not exist!"}},
	    {"[x:2]a[/x]b", " text:FFFFFFFF*12@0,-32..22,-3", {}},
	    // A font that does not exist draws nothing until it is closed; layout and drawing both warn.
	    {"[f:Mono]a[f:missing]b[/f]c[/f]d",
	     " text:FFFFFFFF*18@0,-15..28,-3",
	     {"[lettra] WARNING: Font 'missing' does not exist!", "[lettra] WARNING: Font 'missing' does not exist!"}},
	};
	for (const Case& c : cases)
	{
		this->log.clear();
		lettra::RenderText result = this->draw(c.text);
		EXPECT_EQ(describe(result), c.sequences) << c.text;
		std::vector<std::string> warnings;
		for (const std::string& line : this->log.lines())
		{
			if (line.find("WARNING") != std::string::npos)
			{
				warnings.push_back(line);
			}
		}
		EXPECT_EQ(warnings, c.warnings) << c.text;
	}
}

TEST_F(RendererSequencesTest, APrerenderedBorderIsOneQuadFromTheBorderTexture)
{
	lettra::Font::defaultBorderMode = lettra::Font::BorderMode::PrerenderSquare;
	this->renderer.registerFont(new support::MonoFont("Framed"));
	this->renderer.drawText("Framed", this->rect, "[b:00FF00]ab[/b]", vessa::Color(255, 255, 255, 255), mvec2(), lettra::Horizontal::Left,
	                        lettra::Vertical::Top);
	lettra::CacheEntryText key;
	key.set("[b:00FF00]ab[/b]", "Framed", this->rect, lettra::Horizontal::Left, lettra::Vertical::Top, vessa::Color(255, 255, 255, 255),
	        mvec2());
	ASSERT_TRUE(this->renderer.getCacheText().get(key));
	const lettra::RenderText& result = key.value;
	ASSERT_EQ(result.borderSequences.size(), 1);
	const lettra::RenderSequence& border = result.borderSequences[0];
	EXPECT_FALSE(border.multiplyAlpha);
	// One grown quad per glyph, merged again after each glyph switched sequences.
	EXPECT_EQ(border.vertices.size(), 2 * 6);
	ASSERT_EQ(result.textSequences.size(), 1);
	EXPECT_NE(border.texture, result.textSequences[0].texture);
	// Centred on its glyph: it reaches the border thickness further on the left.
	EXPECT_LT(border.vertices[0].x, result.textSequences[0].vertices[0].x);
	EXPECT_GT(border.vertices[1].x, result.textSequences[0].vertices[1].x);
}

TEST_F(RendererSequencesTest, ACachedResultWithUnloadedTexturesIsBuiltAgain)
{
	lettra::RenderText first = this->draw("ab");
	ASSERT_EQ(first.textSequences.size(), 1);
	first.textSequences[0].texture->unload();
	this->render->device.clear();
	this->renderer.drawText("Mono", this->rect, "ab", vessa::Color(255, 255, 255, 255), mvec2(), lettra::Horizontal::Left,
	                        lettra::Vertical::Top);
	// The texture check cleared the caches before the result was built again.
	EXPECT_EQ(this->linesWith("Clearing 1 text cache entries").size(), 1);
	EXPECT_EQ(this->renderer.getCacheText().getSize(), 1);
	EXPECT_EQ(this->draws().back(), "draw(TriangleList,T,12)");
}

namespace
{
	// An 8 x 8 icon "box" in the icon font "Icons", from a PNG in a scratch folder.
	class RendererIconTest : public RendererSequencesTest
	{
	protected:
		support::TempDir dir;
		darray<dstr> savedExtensions;

		void SetUp() override
		{
			RendererSequencesTest::SetUp();
			vessa::Image::fileDecoders[".png"] = {vessa::Image::_loadPng, vessa::Image::_readMetaDataPng};
			this->savedExtensions = vessa::getTextureExtensions();
			vessa::setTextureExtensions({".png"});
			support::Bytes box;
			for (int i = 0; i < 64; ++i)
			{
				box.insert(box.end(), {255, 255, 0, 255});
			}
			support::Bytes png = support::encodePng(8, 8, 4, box);
			support::TempDir::write("icons/box.png", std::string(png.begin(), png.end()));
			this->renderer.registerFont(new lettra::FontIconMap("icons", "Icons", 1.0f, 0.0f, 0.0f, 0.0f));
		}
		void TearDown() override
		{
			vessa::setTextureExtensions(this->savedExtensions);
			vessa::Image::fileDecoders.clear();
			RendererSequencesTest::TearDown();
		}
	};
} // namespace

TEST_F(RendererIconTest, AnIconDrawsOneQuadAndItsUnderlineIsNotCut)
{
	// The underline lies just below a rectangle of the line's height: a letter's bar is cut away, the icon's kept.
	this->rect = mrect(0, 0, 200, 10);
	lettra::RenderText result = this->draw("[u]a[i:Icons]box[/i][/u]");
	// The icon's texture is not the font's: two text sequences.
	ASSERT_EQ(result.textSequences.size(), 2);
	EXPECT_EQ(result.textSequences[1].vertices.size(), 6);
	ASSERT_EQ(result.textLiningSequences.size(), 1);
	ASSERT_EQ(result.textLiningSequences[0].vertices.size(), 6);
	EXPECT_FLOAT_EQ(result.textLiningSequences[0].vertices[0].x, 6.0f);
	EXPECT_FLOAT_EQ(result.textLiningSequences[0].vertices[0].y, 10.0f);
}
