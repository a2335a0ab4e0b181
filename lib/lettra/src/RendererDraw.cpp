/*
 * Draws a prepared RenderText through the render system and merges sequences so that fewer render
 * calls are needed. _drawRenderText goes through the six lists from back to front: shadows, then
 * borders, then the text itself, with each group's glyphs before its bars. The caller's alpha
 * comes in at this point, so the same prepared text can be drawn at different strengths. The two
 * optimize methods do their work earlier, while the RenderText is being put together, and empty
 * the list they are given.
 */
#include "lettra/RenderText.h"
#include "lettra/Renderer.h"
#include "vessa/RenderState.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"

namespace lettra
{
	namespace
	{
		// 1/255 as single precision; results are truncated toward zero.
		constexpr float inverse255 = 0.003921569f;

		vessa::Color withAlpha(const vessa::Color& color, float alpha)
		{
			return vessa::Color(color.r, color.g, color.b, (unsigned char)alpha);
		}

		bool sameRgb(const vessa::Color& a, const vessa::Color& b)
		{
			return a.r == b.r && a.g == b.g && a.b == b.b;
		}
	} // namespace

	void Renderer::_drawRenderText(const RenderText& renderText, const vessa::Color& color)
	{
		// At color.a 255 the factor is 1 and the stored alphas stay as they are. At 128 it is
		// about 0.502, so a shadow alpha of 200 becomes 100 after truncation, while a software
		// border, which takes the factor squared, drops to 50.
		float factor = color.a * inverse255;
		for (const RenderSequence& sequence : renderText.shadowSequences)
		{
			this->_drawRenderSequence(sequence, withAlpha(sequence.color, factor * sequence.color.a));
		}
		for (const RenderLiningSequence& sequence : renderText.shadowLiningSequences)
		{
			this->_drawRenderLiningSequence(sequence, withAlpha(sequence.color, factor * sequence.color.a));
		}
		for (const RenderSequence& sequence : renderText.borderSequences)
		{
			// Eight overlapping software copies would otherwise fade much slower than the text.
			float alpha = (sequence.multiplyAlpha ? sequence.color.a * (factor * factor) : factor * sequence.color.a);
			this->_drawRenderSequence(sequence, withAlpha(sequence.color, alpha));
		}
		for (const RenderLiningSequence& sequence : renderText.borderLiningSequences)
		{
			this->_drawRenderLiningSequence(sequence, withAlpha(sequence.color, factor * sequence.color.a));
		}
		for (const RenderSequence& sequence : renderText.textSequences)
		{
			this->_drawRenderSequence(sequence, withAlpha(sequence.color, color.a));
		}
		for (const RenderLiningSequence& sequence : renderText.textLiningSequences)
		{
			this->_drawRenderLiningSequence(sequence, withAlpha(sequence.color, color.a));
		}
	}

	void Renderer::_drawRenderSequence(const RenderSequence& sequence, const vessa::Color& color)
	{
		if (sequence.vertices.size() == 0 || sequence.texture == nullptr || color.a == 0 || vessa::renderSystem == nullptr)
		{
			return;
		}
		vessa::renderSystem->setTexture(sequence.texture);
		vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
		// An alpha-only texture has no color of its own, so it acts as a map for the draw color's
		// alpha; other formats are multiplied with the color.
		vessa::renderSystem->setColorMode(
		    sequence.texture->getFormat() == vessa::Image::Format::Alpha ? vessa::ColorMode::AlphaMap : vessa::ColorMode::Multiply, 1.0f);
		vessa::renderSystem->render(vessa::RenderOperation::TriangleList, sequence.vertices.data(), sequence.vertices.size(), color);
	}

	void Renderer::_drawRenderLiningSequence(const RenderLiningSequence& sequence, const vessa::Color& color)
	{
		if (sequence.vertices.size() == 0 || color.a == 0 || vessa::renderSystem == nullptr)
		{
			return;
		}
		vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
		vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
		vessa::renderSystem->render(vessa::RenderOperation::TriangleList, sequence.vertices.data(), sequence.vertices.size(), color);
	}

	// Takes the first sequence, pulls each later one with the same texture, RGB and multiplyAlpha
	// into it, and repeats until the input is empty. A, B, A becomes A, B, so merged triangles can
	// be drawn earlier than they were added. Joining works because the triangles of a triangle
	// list are independent of each other.
	darray<RenderSequence> Renderer::_optimizeSequences(darray<RenderSequence>& sequences)
	{
		darray<RenderSequence> result;
		while (sequences.size() > 0)
		{
			RenderSequence current = sequences.removeFirst();
			for (int i = 0; i < sequences.size();)
			{
				RenderSequence& other = sequences[i];
				if (other.texture == current.texture && sameRgb(other.color, current.color) && other.multiplyAlpha == current.multiplyAlpha)
				{
					// The vertices are copied before removeAt, since other refers into the list.
					current.vertices.add(other.vertices);
					sequences.removeAt(i);
				}
				else
				{
					++i;
				}
			}
			result.add(std::move(current));
		}
		return result;
	}

	// Bars have no texture, so RGB alone decides what merges.
	darray<RenderLiningSequence> Renderer::_optimizeLiningSequences(darray<RenderLiningSequence>& sequences)
	{
		darray<RenderLiningSequence> result;
		while (sequences.size() > 0)
		{
			RenderLiningSequence current = sequences.removeFirst();
			for (int i = 0; i < sequences.size();)
			{
				RenderLiningSequence& other = sequences[i];
				if (sameRgb(other.color, current.color))
				{
					current.vertices.add(other.vertices);
					sequences.removeAt(i);
				}
				else
				{
					++i;
				}
			}
			result.add(std::move(current));
		}
		return result;
	}
} // namespace lettra
