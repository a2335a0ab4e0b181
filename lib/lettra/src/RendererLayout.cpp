/*
 * Turns plain text and its format tags into positioned lines. _createWords measures the text into
 * words, _createLines packs them greedily into lines, and the correction methods then move the
 * lines by alignment and scroll offset. The steps share _lines and _line and read _height and
 * _lineHeight, which are in place once the tags have been processed, so words must be made before
 * lines. Vertical correction has to come before lines outside the rectangle are dropped, since it
 * needs the full line count; horizontal correction works on what is left.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "LineBreaks.h"

#include "dorvik/Log.h"
#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"

namespace lettra
{
	namespace
	{
		bool isWhitespace(CharCode code)
		{
			return (code == 0x20 || code == 0x200B);
		}

		// Without ideographic breaking, a word of CJK text still ends after one of these (but its first).
		bool isBreakCharacter(CharCode code)
		{
			static const CharCode codes[] = {0x2015, 0x2025, 0x2026, 0x3000, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F,
			                                 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301C, 0x30FB, 0x30FC, 0x4E00, 0xFF01,
			                                 0xFF09, 0xFF0C, 0xFF1A, 0xFF1E, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF63};
			return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
		}

		bool isUntrimmed(const Horizontal& horizontal)
		{
			return (horizontal == Horizontal::LeftWrappedUntrimmed || horizontal == Horizontal::CenterWrappedUntrimmed ||
			        horizontal == Horizontal::RightWrappedUntrimmed);
		}

		void moveLine(RenderLine& line, float dx, float dy)
		{
			line.rect.x += dx;
			line.rect.y += dy;
			for (RenderWord& word : line.words)
			{
				word.rect.x += dx;
				word.rect.y += dy;
			}
		}

		// The word being split: its measures so far, relative to its pen origin.
		struct WordState
		{
			int start = 0;
			bool whitespace = false;
			float x = 0.0f;
			float width = 0.0f;
			// Zero or negative: how far the ink reaches left of the pen origin.
			float bearing = 0.0f;
			// The three arrays get one entry per placed character and stay parallel; drawing looks
			// up charXs and charAdvances by character, not by byte.
			darray<float> charXs;
			darray<float> charAdvances;
			darray<float> charRights;

			void reset(int position)
			{
				*this = WordState();
				this->start = position;
			}
		};
	} // namespace

	void Renderer::_initializeLineProcessing(const darray<RenderLine>& lines)
	{
		this->_lines = lines;
		this->_line = RenderLine();
		this->_word = RenderWord();
	}

	// Asks the font for each character ahead of layout and ignores the answers, as the call itself
	// matters: hasCharacter can extend the font's character map, which is also why _createWords
	// copies the map again after a hit.
	void Renderer::_prepareCharacters(const dstr& fontName, const dstr& text)
	{
		Font* font = this->getFont(fontName);
		if (font == nullptr)
		{
			return;
		}
		int size = (int)text.size();
		int length = 0;
		// At least one byte per step, so a decoded length of zero cannot stall the loop.
		for (int i = 0; i < size; i += std::max(length, 1))
		{
			font->hasCharacter(text.decodeCodePoint(i, &length));
		}
	}

	// Walks the text with i running ahead of state.start, the start of the open word. When a
	// character cannot join the open word, that word is emitted and the loop comes back to the
	// same i with an empty one, so the character is judged again as a first character. Newlines
	// and icons become words of their own. A character that does not fit even alone ends the
	// split, and the words made so far are returned.
	darray<RenderWord> Renderer::_createWords(const mrect& rect, const dstr& text, const darray<FormatTag>& tags)
	{
		this->_initializeFormatTags(tags);
		darray<RenderWord> result;
		int size = (int)std::strlen(text.c_str());
		if (size < (int)text.size())
		{
			dlog::warnf(logTag, "Text '%s' has \\0 character before the actual end!", text.c_str());
		}
		this->_processFormatTagsLayout(0);
		// A caller's font that resolves to no font has nothing to measure with: no words.
		if (!this->_metricsSet)
		{
			return result;
		}
		detail::LineBreaks breaks(text, size, this->useIdeographWords);
		WordState state;
		auto emit = [&](int end, bool icon)
		{
			if (end > state.start)
			{
				RenderWord word;
				// An icon word has no text and a count of 0 but keeps its start, which drawing
				// needs to reach the icon's tag.
				word.text = (icon ? dstr() : text.subString(state.start, end - state.start));
				// place() measures from the leftmost ink; adding the bearing brings the values
				// back to the pen origin. A single glyph with left -2, advance 10 and right edge 8
				// is held as x 0 and width 10, and leaves with charXs -2, width 8 and advance 8.
				word.rect.set(rect.x, rect.y, state.width + state.bearing, 0.0f);
				word.start = state.start;
				word.count = (icon ? 0 : end - state.start);
				word.spaces = (state.whitespace ? end - state.start : 0);
				word.icon = icon;
				word.bearingX = state.bearing;
				word.advanceX = state.x + state.bearing;
				word.charXs = state.charXs;
				for (float& x : word.charXs)
				{
					x += state.bearing;
				}
				word.charAdvances = state.charAdvances;
				word.charRights = state.charRights;
				result.push_back(word);
			}
			state.reset(end);
		};
		// Places a glyph whose ink starts at bearing (scaled) from the pen; false when the word would
		// get wider than the rectangle. A left edge before the word's origin pulls the whole word right.
		auto place = [&](float left, float advance, float right) -> bool
		{
			if (left < 0.0f)
			{
				float shift = -left;
				for (float& x : state.charXs)
				{
					x += shift;
				}
				for (float& r : state.charRights)
				{
					r += shift;
				}
				state.width += shift;
				right += shift;
				state.bearing = std::min(state.bearing, left);
				left = 0.0f;
			}
			float width = std::max(state.width, right);
			if (width > rect.w)
			{
				return false;
			}
			state.charXs.push_back(left);
			state.charAdvances.push_back(advance);
			state.charRights.push_back(width);
			state.width = width;
			state.x = left + advance;
			return true;
		};
		// Kerning pairs a character with the character taken just before it in the text, across word
		// starts too (none for the first character and after a newline or an icon), so a character
		// that did not fit is measured again with the same pair at the start of the next word.
		CharCode previous = 0;
		int i = 0;
		int length = 0;
		while (i < size)
		{
			this->_processFormatTagsLayout(i);
			CharCode code = text.decodeCodePoint(i, &length);
			length = std::max(length, 1);
			if (code == 0x0A)
			{
				// The word before the newline is closed first; the next pass finds i at
				// state.start and makes the newline a word of its own, with text but no character
				// entries.
				if (i > state.start)
				{
					emit(i, false);
					continue;
				}
				state.whitespace = false;
				i += length;
				emit(i, false);
				previous = 0;
				continue;
			}
			if (this->_iconFont != nullptr)
			{
				if (i > state.start)
				{
					emit(i, false);
					continue;
				}
				const SymbolDefinition* symbol = this->_icons.tryGet(this->_iconName, nullptr);
				float advance = (symbol != nullptr ? symbol->advance : 0.0f);
				float width = (symbol != nullptr ? symbol->rect.w : 0.0f);
				float offset = this->_iconFontOffset.x;
				this->_scale = this->_textScale * this->_iconFontScale;
				bool fits = false;
				if (offset < 0.0f)
				{
					float a = (advance - offset) * this->_scale;
					float left = offset * this->_scale;
					fits = place(left, a, left + std::max(a, width * this->_scale));
				}
				else
				{
					float a = advance * this->_scale;
					fits = place(0.0f, a, std::max(a, (width + offset) * this->_scale));
				}
				if (!fits)
				{
					dlog::warn(logTag, "String does not fit in rect: " + text);
					return result;
				}
				i += length;
				emit(i, true);
				// One icon tag covers one character; without this the next character would be
				// measured as the icon again.
				this->_iconFont = nullptr;
				previous = 0;
				continue;
			}
			bool whitespace = isWhitespace(code);
			if (i == state.start)
			{
				// The first character decides whether the word is whitespace, and a change of kind
				// ends it: "ab  c" gives "ab", a word of two spaces, and "c".
				state.whitespace = whitespace;
			}
			else if (whitespace != state.whitespace)
			{
				emit(i, false);
				continue;
			}
			if (this->_font != nullptr && !this->_characters.hasKey(code) && this->_font->hasCharacter(code))
			{
				this->_characters = this->_font->getCharacters();
			}
			const CharacterDefinition* character = this->_characters.tryGet(code, nullptr);
			bool fits = false;
			if (character == nullptr)
			{
				// A character without a definition still gets an entry in charXs, or the positions
				// of those after it would be off by one when drawn.
				float half = (this->_font != nullptr ? this->_font->getHeight() * 0.5f : 0.0f);
				fits = place(state.x, 0.0f, state.x + half);
			}
			else
			{
				this->_scale = this->_textScale * this->_fontScale;
				float kerning = (this->_font != nullptr ? this->_font->getKerning(previous, code) : 0.0f);
				float bearing = character->bearing.x;
				float left = state.x + bearing * this->_scale;
				// Taking the bearing off here cancels the one in left, so the pen moves by advance
				// plus kerning. Pen 10, bearing 1, advance 8 and kerning -1 at scale 1: left is
				// 11, a is 6, and the next pen is 17.
				float a = (character->advance - bearing + kerning) * this->_scale;
				fits = place(left, a, left + std::max(a, (character->rect.w + kerning) * this->_scale));
			}
			if (!fits)
			{
				// A word too wide for the rectangle is cut here and goes on as a new word from the
				// same character.
				if (i > state.start)
				{
					emit(i, false);
					continue;
				}
				// A whitespace run wider than the rectangle stops the split too: nothing could ever take it.
				dlog::warn(logTag, "String does not fit in rect: " + text);
				return result;
			}
			previous = code;
			i += length;
			if (!whitespace && i < size)
			{
				bool split = breaks.before(i);
				if (!this->useIdeographWords)
				{
					split = split || (isBreakCharacter(code) && state.charXs.size() > 1);
				}
				if (split)
				{
					emit(i, false);
				}
			}
		}
		emit(size, false);
		return result;
	}

	darray<RenderLine> Renderer::_createLines(const mrect& rect, const dstr& text, const darray<FormatTag>& tags, const mvec2& offset,
	                                          const Horizontal& horizontal, const Vertical& vertical)
	{
		this->_prepareCharacters(tags.size() > 0 ? tags.front().data : dstr(), text);
		darray<RenderWord> words = this->_createWords(rect, text, tags);
		this->_initializeLineProcessing();
		bool wrapped = horizontal.isWrapped();
		bool trimmed = (wrapped && !isUntrimmed(horizontal));
		float pen = 0.0f;
		auto startLine = [&]()
		{
			this->_line = RenderLine();
			this->_line.rect.set(rect.x, 0.0f, 0.0f, this->_height);
			pen = 0.0f;
		};
		auto finishLine = [&]()
		{
			RenderLine& line = this->_line;
			if (trimmed)
			{
				while (line.words.size() > 0 && line.words.front().spaces > 0)
				{
					line.words.erase(line.words.begin());
				}
				while (line.words.size() > 0 && line.words.back().spaces > 0)
				{
					line.words.pop_back();
				}
			}
			if (line.words.size() > 0)
			{
				// A first word whose ink starts at -2 is placed 2 to the right, so its ink begins
				// at the rectangle's edge. The line's advance starts from the same 2.
				float x = line.words.front().rect.x - line.words.front().bearingX;
				line.advanceX = -line.words.front().bearingX;
				for (RenderWord& word : line.words)
				{
					line.text += word.text;
					line.spaces += word.spaces;
					line.advanceX += word.advanceX;
					word.rect.x = x;
					x += word.advanceX;
				}
				const RenderWord& last = line.words.back();
				// The last glyph can reach past its advance: with a line advance of 40 and a last
				// word 12 wide advancing 10, the line is 42 wide.
				line.rect.w = line.advanceX + std::max(0.0f, last.rect.w - last.advanceX);
			}
			line.rect.y = rect.y + (float)this->_lines.size() * this->_lineHeight;
			// An empty line is kept only when a newline ended it, so a blank line counts in the
			// vertical placement while a run of trimmed spaces leaves no line.
			if (line.words.size() > 0 || line.terminated)
			{
				this->_lines.push_back(line);
			}
			startLine();
		};
		auto addWord = [&](RenderWord word, float f)
		{
			// word is a copy, so this shift does not reach the words that a second layOut starts
			// from. _lines grows only when a line is finished, which gives all words of one line
			// the same y.
			word.rect.y += (float)this->_lines.size() * this->_lineHeight;
			this->_line.count += word.count;
			pen = f + word.advanceX;
			this->_line.words.push_back(word);
		};
		int count = (int)words.size();
		// Lays the words out greedily; a word whose start is in forced opens a line of its own.
		auto layOut = [&](const darray<int>& forced)
		{
			this->_initializeLineProcessing();
			startLine();
			for (int i = 0; i < count; ++i)
			{
				const RenderWord& word = words[i];
				float f = std::max(pen, -word.bearingX);
				bool finish = (i == count - 1);
				if (this->_line.words.size() == 0)
				{
					this->_line.start = word.start;
				}
				else if (forced.has(word.start))
				{
					// Stepping back tries the same word again on the new, empty line, where forced
					// no longer applies.
					finishLine();
					--i;
					continue;
				}
				if (word.text == "\n")
				{
					this->_line.terminated = true;
					finish = true;
				}
				else if (this->_line.words.size() == 0 && trimmed && word.spaces > 0)
				{
				}
				else if (wrapped && word.rect.w + f > rect.w)
				{
					if (this->_line.words.size() > 0)
					{
						finishLine();
						--i;
						continue;
					}
					// On an empty line the word goes in whatever its width; trying it on yet
					// another line would never end.
					addWord(word, f);
					finish = true;
				}
				else
				{
					addWord(word, f);
				}
				if (finish)
				{
					finishLine();
				}
			}
		};
		layOut(darray<int>());
		if (wrapped && this->useIdeographWords)
		{
			this->_avoidWidows(layOut);
		}
		if (this->_lines.size() > 0)
		{
			this->_verticalCorrection(rect, vertical, offset);
			this->_removeOutOfBoundLines(rect);
			if (this->_lines.size() > 0)
			{
				this->_horizontalCorrection(rect, horizontal, offset);
			}
		}
		return this->_lines;
	}

	void Renderer::_avoidWidows(const std::function<void(const darray<int>&)>& layOut)
	{
		// A paragraph's last line holding a single character (or one unbreakable pair) reads as a widow in
		// scripts written without spaces: the line before hands it its last character when it keeps two.
		darray<int> forced;
		int lineCount = (int)this->_lines.size();
		for (int i = 1; i < lineCount; ++i)
		{
			const RenderLine& last = this->_lines[i];
			const RenderLine& before = this->_lines[i - 1];
			bool paragraphEnd = (i == lineCount - 1 || last.terminated);
			if (paragraphEnd && !before.terminated && last.words.size() == 1 && last.words[0].charXs.size() <= 2 &&
			    before.words.size() >= 3)
			{
				// If the line before ends in the words C, D, E and the widow is F, forcing E to
				// open a line gives C, D and then E, F.
				forced.add(before.words.back().start);
			}
		}
		if (forced.size() == 0)
		{
			return;
		}
		darray<RenderLine> greedy = this->_lines;
		layOut(forced);
		// The moved character must fit beside the widow: never a line more than the greedy layout.
		if ((int)this->_lines.size() != lineCount)
		{
			this->_lines = greedy;
		}
	}

	void Renderer::_verticalCorrection(const mrect& rect, const Vertical& vertical, const mvec2& offset)
	{
		// Text that ends in a newline counts one more, empty line, though _lines has no entry for
		// it.
		float n = (float)this->_lines.size() + (this->_lines.size() > 0 && this->_lines.back().terminated ? 1.0f : 0.0f);
		float shift = offset.y;
		if (vertical == Vertical::Center)
		{
			// Two lines of 20 in a height of 100 with a descender of 4 give (40 - 100 + 4) / 2 =
			// -28, so without an offset the lines move down by 28.
			shift += (n * this->_lineHeight - rect.h + this->_descender) * 0.5f;
		}
		else if (vertical == Vertical::Bottom)
		{
			shift += n * this->_lineHeight - rect.h + this->_internalOffset;
		}
		for (RenderLine& line : this->_lines)
		{
			moveLine(line, 0.0f, -shift);
		}
	}

	// Lines still start at rect.x here, so scrolling sideways does not drop a line. Lines of zero
	// width, such as blank ones, go too, having done their part in the vertical count.
	void Renderer::_removeOutOfBoundLines(const mrect& rect)
	{
		darray<RenderLine> kept;
		for (const RenderLine& line : this->_lines)
		{
			const mrect& r = line.rect;
			if (r.w != 0.0f && r.h != 0.0f && r.x < rect.x + rect.w && r.x + r.w > rect.x && r.y < rect.y + rect.h && r.y + r.h > rect.y)
			{
				kept.push_back(line);
			}
		}
		this->_lines = kept;
	}

	void Renderer::_horizontalCorrection(const mrect& rect, const Horizontal& horizontal, const mvec2& offset)
	{
		float width = rect.w;
		if (horizontal == Horizontal::Center || horizontal == Horizontal::CenterWrapped || horizontal == Horizontal::CenterWrappedUntrimmed)
		{
			for (RenderLine& line : this->_lines)
			{
				moveLine(line, (width - line.rect.w) * 0.5f - offset.x, 0.0f);
			}
			return;
		}
		if (horizontal == Horizontal::Right || horizontal == Horizontal::RightWrapped || horizontal == Horizontal::RightWrappedUntrimmed)
		{
			for (RenderLine& line : this->_lines)
			{
				moveLine(line, width - offset.x - line.rect.w, 0.0f);
			}
			return;
		}
		if (horizontal != Horizontal::Justified || this->justifiedDefault != Horizontal::Justified)
		{
			for (RenderLine& line : this->_lines)
			{
				moveLine(line, -offset.x, 0.0f);
			}
			return;
		}
		// Every line of justified text honours the horizontal scroll offset: the last line and lines
		// ended by a newline move by it like left-aligned text, spread lines after spreading.
		int last = (int)this->_lines.size() - 1;
		for (int i = 0; i <= last; ++i)
		{
			RenderLine& line = this->_lines[i];
			if (i == last || line.terminated)
			{
				moveLine(line, -offset.x, 0.0f);
				continue;
			}
			if (line.spaces == 0)
			{
				// There is no gap to widen and the division below would be by zero, so the line is
				// centered instead.
				moveLine(line, (width - line.rect.w) * 0.5f - offset.x, 0.0f);
				continue;
			}
			float firstBearing = 0.0f;
			bool first = true;
			float advances = 0.0f;
			float lastOverhang = 0.0f;
			for (const RenderWord& word : line.words)
			{
				if (word.spaces > 0)
				{
					continue;
				}
				if (first)
				{
					firstBearing = word.bearingX;
					first = false;
				}
				advances += word.advanceX;
				lastOverhang = std::max(0.0f, word.rect.w - word.advanceX);
			}
			float ink = -firstBearing + advances + lastOverhang;
			// Width 100, ink 70 and three single spaces give a unit of 10; where a space was 4
			// wide, the words after it move right by 6 more.
			float unit = (width - ink) / (float)line.spaces;
			float extra = 0.0f;
			float end = line.rect.x + line.rect.w;
			darray<RenderWord> kept;
			for (RenderWord word : line.words)
			{
				if (word.spaces > 0)
				{
					// A whitespace word gets one unit per space (byte) in total, so several spaces in a
					// row spread exactly like as many single spaces.
					extra += unit * (float)word.spaces - word.rect.w;
					continue;
				}
				// Rounding is done per word while extra keeps its fraction, so errors do not add
				// up along the line.
				word.rect.x += std::floor(extra + 0.5f);
				end = word.rect.x + word.rect.w;
				kept.push_back(word);
			}
			line.words = kept;
			line.rect.w = end - line.rect.x;
			moveLine(line, -offset.x, 0.0f);
		}
	}
} // namespace lettra
