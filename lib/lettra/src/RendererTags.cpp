#include <vector>

#include "dorvik/Log.h"
#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"

namespace lettra
{
	namespace
	{
		// A tag letter's type; false for a character that is no tag letter.
		bool tagType(char32_t letter, FormatTag::Type& type)
		{
			switch (letter)
			{
			case U'f':
				type = FormatTag::Type::Font;
				return true;
			case U'c':
				type = FormatTag::Type::Color;
				return true;
			case U'x':
				type = FormatTag::Type::Scale;
				return true;
			case U'b':
				type = FormatTag::Type::Border;
				return true;
			case U's':
				type = FormatTag::Type::Shadow;
				return true;
			case U'n':
				type = FormatTag::Type::NoEffect;
				return true;
			case U'u':
				type = FormatTag::Type::Underline;
				return true;
			case U't':
				type = FormatTag::Type::StrikeThrough;
				return true;
			case U'i':
				type = FormatTag::Type::Icon;
				return true;
			case U'-':
				type = FormatTag::Type::IgnoreFormatting;
				return true;
			default:
				break;
			}
			return false;
		}

		FormatTag makeTag(const FormatTag::Type& type, const dstr& data, const dstr& value = dstr())
		{
			FormatTag tag;
			tag.type = type;
			tag.data = data;
			tag.value = value;
			return tag;
		}
	} // namespace

	dstr Renderer::_parseFormatTags(const dstr& text, darray<FormatTag>& tags)
	{
		// Code points with the byte offset of each; one sentinel offset at the end.
		std::vector<char32_t> chars;
		std::vector<int> offsets;
		int size = (int)text.size();
		int length = 0;
		for (int i = 0; i < size; i += length)
		{
			chars.push_back(text.decodeCodePoint(i, &length));
			offsets.push_back(i);
			if (length <= 0)
			{
				length = 1;
			}
		}
		offsets.push_back(size);
		int n = (int)chars.size();
		std::vector<char32_t> letters;
		bool ignoring = false;
		darray<FormatTag> found;
		auto findFrom = [&](char32_t c, int from)
		{
			for (int i = from; i < n; ++i)
			{
				if (chars[i] == c)
				{
					return i;
				}
			}
			return -1;
		};
		auto charText = [&](int first, int last) { return text.subString(offsets[first], offsets[last] - offsets[first]); };
		int open = findFrom(U'[', 0);
		while (open >= 0)
		{
			int close = findFrom(U']', open + 1);
			if (close < 0)
			{
				break;
			}
			int runLength = close - open + 1;
			FormatTag tag;
			tag.start = offsets[open];
			tag.count = offsets[close + 1] - offsets[open];
			bool isTag = false;
			char32_t second = chars[open + 1];
			char32_t third = (runLength > 2 ? chars[open + 2] : 0);
			if (ignoring)
			{
				if (second == U'/' && third == U'-')
				{
					if (letters.size() > 0)
					{
						letters.pop_back();
					}
					ignoring = false;
					tag.type = FormatTag::Type::Close;
					isTag = true;
				}
			}
			else if (runLength == 2)
			{
				tag.type = FormatTag::Type::Escape;
				isTag = true;
			}
			else if (second == U'/')
			{
				if (letters.size() == 0 || letters.back() != third)
				{
					dlog::warnf(logTag, "Closing tag that was not opened ('[/%s]' in '%s')!", dstr::fromCodePoints(third).c_str(),
					            text.c_str());
				}
				else
				{
					letters.pop_back();
					tag.type = (third == U'i' ? FormatTag::Type::CloseConsume : FormatTag::Type::Close);
					isTag = true;
				}
			}
			else if (tagType(second, tag.type))
			{
				// The third character is a separator of any kind and is always skipped.
				if (runLength > 4)
				{
					tag.data = charText(open + 3, close);
				}
				letters.push_back(second);
				ignoring = (second == U'-');
				isTag = true;
			}
			if (isTag)
			{
				found.push_back(tag);
			}
			open = findFrom(U'[', close + 1);
		}
		dstr result;
		int position = 0;
		int shift = 0;
		bool iconMet = false;
		for (FormatTag tag : found)
		{
			dstr between = text.subString(position, tag.start - position);
			if (tag.type == FormatTag::Type::CloseConsume)
			{
				if (iconMet && tags.size() > 0)
				{
					tags.back().value = between;
				}
				iconMet = false;
				// The consumed text is gone from the plain text even when no icon takes it as its name.
				shift += (int)between.size();
			}
			else
			{
				result.append(between);
			}
			position = tag.start + tag.count;
			if (tag.type == FormatTag::Type::Escape)
			{
				result += "[";
				shift += tag.count - 1;
				continue;
			}
			tag.start -= shift;
			shift += tag.count;
			if (tag.type == FormatTag::Type::Icon)
			{
				result += iconPlaceholder;
				shift -= (int)iconPlaceholder.size();
				iconMet = true;
			}
			tags.push_back(tag);
		}
		result.append(text, (size_t)position, std::string::npos);
		return result;
	}

	void Renderer::_analyzeText(const dstr& fontName, const vessa::Color& color, dstr& text, darray<FormatTag>& tags)
	{
		darray<FormatTag> parsed;
		text = this->_parseFormatTags(text, parsed);
		this->_analyzeTextUnformatted(fontName, color, text, tags);
		for (const FormatTag& tag : parsed)
		{
			tags.push_back(tag);
		}
	}

	void Renderer::_analyzeTextUnformatted(const dstr& fontName, const vessa::Color& color, const dstr& text, darray<FormatTag>& tags)
	{
		(void)text;
		tags.clear();
		tags.push_back(makeTag(FormatTag::Type::Font, fontName));
		tags.push_back(makeTag(FormatTag::Type::Color, dorvik::format("%02X%02X%02X%02X", color.r, color.g, color.b, color.a)));
	}

	void Renderer::_initializeFormatTags(const darray<FormatTag>& tags)
	{
		this->_tags = tags;
		this->_stack.clear();
		this->_currentTag = makeTag(FormatTag::Type::Escape, dstr());
		this->_nextTag = (tags.size() > 0 ? tags.front() : FormatTag());
		this->_fontName = "";
		this->_font = nullptr;
		this->_iconFont = nullptr;
		this->_iconName = "";
		this->_texture = nullptr;
		this->_characters.clear();
		this->_icons.clear();
		this->_metricsSet = false;
		this->_height = 0.0f;
		this->_lineHeight = 0.0f;
		this->_descender = 0.0f;
		this->_internalOffset = 0.0f;
		this->_strikeThroughOffset = 0.0f;
		this->_underlineOffset = 0.0f;
		this->_fontScale = 1.0f;
		this->_fontBaseScale = 1.0f;
		this->_iconFontScale = 1.0f;
		this->_textScale = 1.0f;
		this->_scale = 1.0f;
		this->_shadowOffsetFactor.set(1.0f, 1.0f);
		this->_borderThicknessFactor = 1.0f;
		this->_iconFontOffset.set(0.0f, 0.0f);
		this->_strikeThroughActive = false;
		this->_underlineActive = false;
		this->_strikeThroughThicknessFactor = 1.0f;
		this->_underlineThicknessFactor = 1.0f;
	}

	void Renderer::_processFormatTagsLayout(int position)
	{
		while (this->_tags.size() > 0 && this->_tags.front().start <= position)
		{
			FormatTag tag = this->_tags.front();
			this->_tags.erase(this->_tags.begin());
			this->_nextTag = (this->_tags.size() > 0 ? this->_tags.front() : FormatTag());
			if (tag.type == FormatTag::Type::Close || tag.type == FormatTag::Type::CloseConsume)
			{
				if (!this->_popFormatTag())
				{
					continue;
				}
				const FormatTag& record = this->_currentTag;
				if (record.type == FormatTag::Type::Font || record.type == FormatTag::Type::Icon)
				{
					this->_restoreFont(record);
				}
				else if (record.type == FormatTag::Type::Scale)
				{
					this->_textScale = record.data.toFloat();
				}
				continue;
			}
			if (tag.type == FormatTag::Type::Font)
			{
				this->_stack.push_back(makeTag(FormatTag::Type::Font, this->_fontName));
				this->_openFontTag(tag);
			}
			else if (tag.type == FormatTag::Type::Icon)
			{
				this->_stack.push_back(makeTag(FormatTag::Type::Icon, this->_fontName, this->_iconName));
				this->_openIconTag(tag);
			}
			else if (tag.type == FormatTag::Type::Scale)
			{
				this->_stack.push_back(makeTag(FormatTag::Type::Scale, dstr(this->_textScale)));
				this->_textScale = tag.data.toFloat();
			}
			else if (tag.type == FormatTag::Type::Color)
			{
				this->_stack.push_back(makeTag(FormatTag::Type::Color, dstr()));
			}
			else
			{
				this->_stack.push_back(makeTag(FormatTag::Type::NoEffect, dstr()));
			}
		}
	}

	void Renderer::_setLineMetrics(Font* font)
	{
		this->_metricsSet = true;
		this->_height = font->getHeight();
		this->_lineHeight = font->getLineHeight();
		this->_descender = font->getDescender();
		this->_internalOffset = font->getInternalOffset();
		this->_strikeThroughOffset = font->getStrikeThroughOffset();
		this->_underlineOffset = font->getUnderlineOffset();
	}

	bool Renderer::_popFormatTag()
	{
		if (this->_stack.size() == 0)
		{
			return false;
		}
		this->_currentTag = this->_stack.back();
		this->_stack.pop_back();
		return true;
	}

	void Renderer::_restoreFont(const FormatTag& record)
	{
		this->_fontName = record.data;
		if (record.type == FormatTag::Type::Icon)
		{
			this->_iconName = record.value;
		}
		this->_font = this->getFont(this->_fontName);
		if (this->_font != nullptr)
		{
			this->_characters = this->_font->getCharacters();
			this->_icons = this->_font->getIcons();
			this->_fontScale = this->_font->getScale();
			this->_fontBaseScale = this->_font->getBaseScale();
		}
	}

	bool Renderer::_openFontTag(const FormatTag& tag)
	{
		this->_font = this->getFont(tag.data);
		if (this->_font == nullptr)
		{
			dlog::warnf(logTag, "Font '%s' does not exist!", tag.data.c_str());
			return false;
		}
		this->_fontName = tag.data;
		this->_characters = this->_font->getCharacters();
		this->_fontScale = this->_font->getScale();
		this->_fontBaseScale = this->_font->getBaseScale();
		if (!this->_metricsSet)
		{
			this->_setLineMetrics(this->_font);
		}
		return true;
	}

	bool Renderer::_openIconTag(const FormatTag& tag)
	{
		this->_iconFont = dynamic_cast<FontIconMap*>(this->getFont(tag.data));
		if (this->_iconFont == nullptr)
		{
			dlog::warnf(logTag, "Font '%s' does not exist!", tag.data.c_str());
			return false;
		}
		if (!this->_metricsSet)
		{
			this->_setLineMetrics(this->_iconFont);
		}
		this->_fontName = tag.data;
		this->_iconName = tag.value;
		this->_iconFont->hasIcon(this->_iconName);
		this->_icons = this->_iconFont->getIcons();
		this->_iconFontScale = this->_iconFont->getScale() * this->_fontScale / this->_fontBaseScale;
		this->_iconFontOffset = this->_iconFont->getOffset();
		return true;
	}
} // namespace lettra
