#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dorvik/String.h"
#include "lettra/Font.h"
#include "lettra/RenderLine.h"
#include "lettra/Renderer.h"
#include "lettra/Text.h"
#include "lettra/lettra.h"
#include "vessa/Color.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace content
{
	// How a label's text sits in its box as the label lays it out: the font after the label's own
	// auto-scale, its decorated text, and the lines the text renderer makes of it.
	struct TextFit
	{
		dstr font;
		float width = 0.0f;
		float height = 0.0f;
		// What does not fit, one entry per fault: empty when the text fits.
		std::vector<std::string> misfits;
	};

	namespace detail
	{
		inline std::string formatted(const char* format, float a, float b)
		{
			char buffer[160];
			std::snprintf(buffer, sizeof(buffer), format, a, b);
			return buffer;
		}
	} // namespace detail

	// Where the glyphs of lines laid out in a box are drawn, top and bottom (0, 0 when none is). The renderer
	// cuts a glyph's cell at the label's box; the cell starts below its line's top by the glyph's own offset
	// and ends below its deepest ink. The font's own descender (what the text renderer's text height adds
	// below the last line) is the room its deepest marks could need: Thai fonts keep room for vowels stacked
	// under descending consonants, which most texts do not have.
	inline std::pair<float, float> drawnExtent(lettra::Font* font, const darray<lettra::RenderLine>& lines)
	{
		bool any = false;
		float top = 0.0f;
		float bottom = 0.0f;
		const float scale = font->getScale();
		const float cellTop = (font->getLineHeight() - font->getHeight()) * 0.5f;
		for (const lettra::RenderLine& line : lines)
		{
			for (const lettra::RenderWord& word : line.words)
			{
				if (word.icon)
				{
					continue;
				}
				for (int i = 0; i < (int)word.text.size();)
				{
					int length = 1;
					const lettra::CharCode code = word.text.decodeCodePoint(i, &length);
					i += std::max(length, 1);
					const lettra::CharacterDefinition* glyph = font->getCharacters().tryGet(code, nullptr);
					if (glyph == nullptr || code == 0x20 || code == 0x200B)
					{
						continue;
					}
					const float y = word.rect.y + cellTop + glyph->offsetY * scale;
					top = (any ? std::min(top, y) : y);
					bottom = (any ? std::max(bottom, y + glyph->rect.h * scale) : y + glyph->rect.h * scale);
					any = true;
				}
			}
		}
		return {top, bottom};
	}

	// Lays out what the label shows in a box of its own size (the height free when the box grows
	// with its text): wider than the box after the auto-scale, glyphs drawn above or below the box
	// where the label places its lines, or a word cut in two because it is wider than a line, is a misfit.
	inline TextFit fitText(vessaui::LabelBase* label, float boxWidth, float boxHeight, bool heightFollowsText = false)
	{
		TextFit result;
		if (label->getText() == "")
		{
			return result;
		}
		dstr scaled = label->getAutoScaledFont();
		result.font = (scaled != "" ? scaled : label->getFont());
		const dstr text = label->_makeDecoratedText();
		lettra::Font* font = lettra::renderer->getFont(result.font);
		if (font == nullptr)
		{
			result.misfits.push_back("its font '" + std::string(result.font.c_str()) + "' is not registered: nothing is drawn");
			return result;
		}
		const lettra::Horizontal horizontal = label->getHorzFormatting();
		const bool wrapped = horizontal.isWrapped();
		constexpr float unbounded = 100000.0f;
		const float lineWidth = (wrapped ? boxWidth : unbounded);
		const darray<lettra::RenderLine> lines = lettra::renderer->createRenderLines(
		    result.font, mrect(0.0f, 0.0f, lineWidth, unbounded), text, vessa::Color(), mvec2(), horizontal, lettra::Vertical::Top);
		for (const lettra::RenderLine& line : lines)
		{
			result.width = std::max(result.width, line.rect.w);
		}
		// Placed in the box as the label places it: a centred text whose glyphs reach low is cut at the bottom.
		const darray<lettra::RenderLine> placed = lettra::renderer->createRenderLines(
		    result.font, mrect(0.0f, 0.0f, lineWidth, boxHeight), text, vessa::Color(), mvec2(), horizontal, label->getVertFormatting());
		const auto [top, bottom] = drawnExtent(font, placed);
		result.height = bottom - top;
		// The text renderer's measures are fractions of a pixel: a hundredth more is still a fit.
		constexpr float slack = 0.01f;
		if (result.width > boxWidth + slack)
		{
			result.misfits.push_back(detail::formatted("%.1f px wide in a box %.1f px wide", result.width, boxWidth));
		}
		if (!heightFollowsText && (top < -slack || bottom > boxHeight + slack))
		{
			result.misfits.push_back(detail::formatted("%.1f px high in a box %.1f px high", result.height, boxHeight) +
			                         detail::formatted(" (drawn from y %.1f to %.1f)", top, bottom));
		}
		// A word wider than a line is split where the line ends. Where the text may break without a space
		// (after ideographs, between Thai words, after breaking signs), the renderer makes separate words
		// whatever the width: a line end that is no word start of the unlimited layout cuts a word.
		std::set<int> wordStarts;
		const darray<lettra::RenderLine> unlimited = lettra::renderer->createRenderLines(
		    result.font, mrect(0.0f, 0.0f, unbounded, unbounded), text, vessa::Color(), mvec2(), horizontal, lettra::Vertical::Top);
		for (const lettra::RenderLine& line : unlimited)
		{
			for (const lettra::RenderWord& word : line.words)
			{
				wordStarts.insert(word.start);
			}
		}
		for (int i = 0; i + 1 < lines.size(); ++i)
		{
			if (lines[i].terminated || lines[i].words.size() == 0 || lines[i + 1].words.size() == 0)
			{
				continue;
			}
			const lettra::RenderWord& last = lines[i].words.back();
			const lettra::RenderWord& next = lines[i + 1].words.front();
			if (!last.icon && !next.icon && last.spaces == 0 && next.spaces == 0 && last.start + last.count == next.start &&
			    wordStarts.count(next.start) == 0)
			{
				result.misfits.push_back("the word '" + std::string(last.text.c_str()) + std::string(next.text.c_str()) +
				                         "' is cut after '" + std::string(last.text.c_str()) + "'");
			}
		}
		return result;
	}
} // namespace content
