/*
 * Feeds hand-made sequences of textured quads and lining bars to the renderer's merge and draw
 * steps, with no font or layout involved. Static builders make sequences with a known texture,
 * colour and quad count, placed so that their order can still be read after a merge. The merge
 * tests inspect the returned arrays, while the draw tests compare text entries that the render
 * device has logged. That log keeps growing across draw calls, so a test that wants one pass alone
 * has to clear it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettra/RenderText.h"
#include "lettra/Renderer.h"
#include "support/LettraFixture.h"
#include "vessa/Texture.h"

namespace
{
	// The using declarations give the tests public access to the renderer's inherited merge and
	// draw steps.
	class DrawingRenderer : public lettra::Renderer
	{
	public:
		using lettra::Renderer::_drawRenderLiningSequence;
		using lettra::Renderer::_drawRenderSequence;
		using lettra::Renderer::_drawRenderText;
		using lettra::Renderer::_optimizeLiningSequences;
		using lettra::Renderer::_optimizeSequences;
	};

	class RendererDrawTest : public support::LettraTest
	{
	protected:
		DrawingRenderer renderer;
		vessa::Texture* alphaTexture = nullptr;
		vessa::Texture* colorTexture = nullptr;

		void SetUp() override
		{
			support::LettraTest::SetUp();
			// The format decides the colour mode of a draw: sequences with the alpha texture are
			// logged as AlphaMap, those with the RGBA texture as Multiply.
			this->alphaTexture = this->render->createTexture(4, 4, vessa::Color(255, 255, 255, 255), vessa::Image::Format::Alpha);
			this->colorTexture = this->render->createTexture(4, 4, vessa::Color(255, 255, 255, 255), vessa::Image::Format::RGBA);
		}

		// Quad i starts at x = 10 × i, so after a merge the x of a vertex tells which quad it came
		// from. With quads = 0 the sequence has a texture but no vertices.
		static lettra::RenderSequence sequence(vessa::Texture* texture, vessa::Color color, int quads = 1, bool multiplyAlpha = false)
		{
			lettra::RenderSequence result;
			result.texture = texture;
			result.color = color;
			result.multiplyAlpha = multiplyAlpha;
			for (int i = 0; i < quads; ++i)
			{
				result.addRenderRectangle({mrect(0, 0, 1, 1), mrect((float)i * 10, 0, 8, 8)});
			}
			return result;
		}

		// Bars carry no texture. The device logs them as P entries, the textured quads as T
		// entries.
		static lettra::RenderLiningSequence lining(vessa::Color color, int bars = 1)
		{
			lettra::RenderLiningSequence result;
			result.color = color;
			for (int i = 0; i < bars; ++i)
			{
				result.addRectangle(mrect(0, (float)i * 20, 8, 1));
			}
			return result;
		}

		// Colour-mode and draw calls the device received, in order; the colour mode carries the draw colour.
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

TEST_F(RendererDrawTest, SequencesOfOneTextureAndColourMergeInOrderOfFirstAppearance)
{
	vessa::Color white(255, 255, 255, 255);
	vessa::Color red(255, 0, 0, 255);
	darray<lettra::RenderSequence> input;
	input.add(sequence(this->alphaTexture, white, 1));
	input.add(sequence(this->colorTexture, white, 2));
	// Alpha is not part of the key: it is applied at draw time.
	input.add(sequence(this->alphaTexture, vessa::Color(255, 255, 255, 100), 3));
	input.add(sequence(this->alphaTexture, red, 1));
	// multiplyAlpha is part of the merge key, since it decides whether the caller's alpha is
	// applied once or twice. Texture and colour equal those of the first sequence, yet this one
	// has to stay apart.
	input.add(sequence(this->alphaTexture, white, 1, true));
	input.add(sequence(this->colorTexture, white, 1));
	darray<lettra::RenderSequence> result = this->renderer._optimizeSequences(input);
	// The merge empties its input, so a caller has to go on with the returned array.
	EXPECT_EQ(input.size(), 0);
	ASSERT_EQ(result.size(), 4);
	EXPECT_EQ(result[0].texture, this->alphaTexture);
	EXPECT_EQ(result[0].color, white);
	// One quad of the first sequence and three of the third, at six vertices per quad.
	EXPECT_EQ(result[0].vertices.size(), 4 * 6);
	// The merged quads keep their order: the first sequence's quad, then the later ones'.
	EXPECT_EQ(result[0].vertices[6].x, 0.0f);
	// Vertex 6 opens quad 0 of the three-quad sequence, at x = 0; vertex 12 opens its quad 1, at x
	// = 10.
	EXPECT_EQ(result[0].vertices[12].x, 10.0f);
	EXPECT_EQ(result[1].texture, this->colorTexture);
	EXPECT_EQ(result[1].vertices.size(), 3 * 6);
	EXPECT_EQ(result[2].color, red);
	EXPECT_FALSE(result[2].multiplyAlpha);
	EXPECT_TRUE(result[3].multiplyAlpha);
	EXPECT_EQ(result[3].vertices.size(), 6);
}

TEST_F(RendererDrawTest, LiningSequencesMergeByRedGreenAndBlue)
{
	darray<lettra::RenderLiningSequence> input;
	input.add(lining(vessa::Color(0, 0, 255, 255), 1));
	input.add(lining(vessa::Color(0, 255, 0, 255), 1));
	input.add(lining(vessa::Color(0, 0, 255, 10), 2));
	darray<lettra::RenderLiningSequence> result = this->renderer._optimizeLiningSequences(input);
	ASSERT_EQ(result.size(), 2);
	EXPECT_EQ(result[0].color, vessa::Color(0, 0, 255, 255));
	// One bar from the first sequence and two from the third. The merged sequence keeps the first
	// one's colour, so the alpha of 10 does not show up.
	EXPECT_EQ(result[0].vertices.size(), 3 * 6);
	EXPECT_EQ(result[1].color, vessa::Color(0, 255, 0, 255));
}

TEST_F(RendererDrawTest, ShadowsThenBordersThenTextEachBeforeItsBars)
{
	// The arrays are filled text first, so the expected order of shadow, border and text comes
	// from the renderer. Each array has its own colour, which ties a log entry to its source: 16
	// appears as 10, 32 as 20, 48 as 30 and 64 as 40.
	lettra::RenderText text;
	text.textSequences.add(sequence(this->alphaTexture, vessa::Color(255, 255, 255, 255)));
	text.textLiningSequences.add(lining(vessa::Color(255, 255, 0, 255)));
	text.shadowSequences.add(sequence(this->alphaTexture, vessa::Color(16, 16, 16, 128)));
	text.shadowLiningSequences.add(lining(vessa::Color(32, 32, 32, 128)));
	text.borderSequences.add(sequence(this->colorTexture, vessa::Color(48, 0, 0, 255), 8, true));
	text.borderLiningSequences.add(lining(vessa::Color(64, 0, 0, 200)));
	struct Case
	{
		unsigned char alpha;
		std::vector<std::string> expected;
	};
	// Only the border glyphs have multiplyAlpha set. The border's bar takes the caller's factor
	// once: 200 × 128/255 = 100.39, cut to 100, which is 64 in hex.
	const Case cases[] = {
	    {255,
	     {"color(AlphaMap,1,1,0,10101080)", "draw(TriangleList,T,6)", "color(Multiply,1,0,0,20202080)", "draw(TriangleList,P,6)",
	      "color(Multiply,1,1,0,300000FF)", "draw(TriangleList,T,48)", "color(Multiply,1,0,0,400000C8)", "draw(TriangleList,P,6)",
	      "color(AlphaMap,1,1,0,FFFFFFFF)", "draw(TriangleList,T,6)", "color(Multiply,1,0,0,FFFF00FF)", "draw(TriangleList,P,6)"}},
	    // 128/255 × 128 = 64.25; the software border takes the factor twice: 255 × (128/255)² = 64.25.
	    {128,
	     {"color(AlphaMap,1,1,0,10101040)", "draw(TriangleList,T,6)", "color(Multiply,1,0,0,20202040)", "draw(TriangleList,P,6)",
	      "color(Multiply,1,1,0,30000040)", "draw(TriangleList,T,48)", "color(Multiply,1,0,0,40000064)", "draw(TriangleList,P,6)",
	      "color(AlphaMap,1,1,0,FFFFFF80)", "draw(TriangleList,T,6)", "color(Multiply,1,0,0,FFFF0080)", "draw(TriangleList,P,6)"}},
	};
	for (const Case& c : cases)
	{
		// Without this the second case would also see the entries of the first.
		this->render->device.clear();
		this->renderer._drawRenderText(text, vessa::Color(255, 255, 255, c.alpha));
		EXPECT_EQ(this->draws(), c.expected) << (int)c.alpha;
	}
}

TEST_F(RendererDrawTest, ABorderDrawnWithItsOwnGlyphsTakesTheCallerAlphaOnce)
{
	lettra::RenderText text;
	// With multiplyAlpha off the factor is applied once. Applied twice it would give 200 ×
	// (128/255)² = 50.39 instead.
	text.borderSequences.add(sequence(this->alphaTexture, vessa::Color(0, 0, 0, 200), 1, false));
	this->render->setBlendMode(vessa::BlendMode::Add);
	this->renderer._drawRenderText(text, vessa::Color(255, 255, 255, 128));
	// The draw sets alpha blending itself and does not put back the mode the caller had.
	EXPECT_EQ(this->render->getBlendMode(), vessa::BlendMode::Alpha);
	// 128/255 × 200 = 100.39
	EXPECT_EQ(this->draws(), (std::vector<std::string>{"color(AlphaMap,1,1,0,00000064)", "draw(TriangleList,T,6)"}));
}

TEST_F(RendererDrawTest, NothingIsDrawnWithoutVerticesTextureOrAlpha)
{
	lettra::RenderSequence empty = sequence(this->alphaTexture, vessa::Color(), 0);
	lettra::RenderSequence untextured = sequence(nullptr, vessa::Color(), 1);
	lettra::RenderSequence textured = sequence(this->alphaTexture, vessa::Color(), 1);
	// Each of these five calls lacks one thing: vertices, texture, caller alpha, bars, and caller
	// alpha again for a bar.
	this->renderer._drawRenderSequence(empty, vessa::Color());
	this->renderer._drawRenderSequence(untextured, vessa::Color());
	this->renderer._drawRenderSequence(textured, vessa::Color(255, 255, 255, 0));
	this->renderer._drawRenderLiningSequence(lining(vessa::Color(), 0), vessa::Color());
	this->renderer._drawRenderLiningSequence(lining(vessa::Color(), 1), vessa::Color(1, 2, 3, 0));
	// draws() also reports colour modes, so an empty list means the renderer returns before
	// setting one.
	EXPECT_EQ(this->draws(), std::vector<std::string>());
	lettra::RenderText text;
	// Both alphas are above zero here, so the test for zero has to look at their product.
	text.shadowSequences.add(sequence(this->alphaTexture, vessa::Color(0, 0, 0, 1)));
	// 100/255 × 1 truncates to 0.
	this->renderer._drawRenderText(text, vessa::Color(255, 255, 255, 100));
	EXPECT_EQ(this->draws(), std::vector<std::string>());
}
