#pragma once

#include <set>
#include <string>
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

	// Lays out what the label shows in a box of its own size (the height free when the box grows
	// with its text): wider or taller than the box after the auto-scale, or a word cut in two
	// because it is wider than a line, is a misfit.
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
		result.height = lettra::renderer->getTextHeight(result.font, text, lineWidth);
		// The text renderer's measures are fractions of a pixel: a hundredth more is still a fit.
		constexpr float slack = 0.01f;
		if (result.width > boxWidth + slack)
		{
			result.misfits.push_back(detail::formatted("%.1f px wide in a box %.1f px wide", result.width, boxWidth));
		}
		if (!heightFollowsText && result.height > boxHeight + slack)
		{
			result.misfits.push_back(detail::formatted("%.1f px high in a box %.1f px high", result.height, boxHeight));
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
