/*
 * Works out, once per text, the byte positions where a line may begin inside an unspaced run. The
 * constructor decodes the text into code points with their byte positions, marks Thai word starts,
 * then optionally CJK boundaries, and finally withdraws marks that fall on combining characters.
 * Later queries through before() are plain lookups in the resulting table.
 */
#include "LineBreaks.h"

#include <algorithm>
#include <memory>

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include "dorvik/Log.h"
#include "lettra/lettra.h"

namespace lettra::detail
{
	namespace
	{
		bool contains(const CharCode* begin, const CharCode* end, CharCode code)
		{
			return std::find(begin, end, code) != end;
		}

		// Boundaries beside a space, a newline or a zero width space (0x200B) get no mark from the
		// ideograph pass. The ideographic space 0x3000 is not listed here; isNoStart() keeps it
		// off the start of a line instead.
		bool isSpace(CharCode code)
		{
			return (code == 0x20 || code == 0x0A || code == 0x200B);
		}

		// The characters Chinese and Japanese set one per cell: between two of them, or beside one of
		// them, a line may break.
		bool isCjk(CharCode code)
		{
			return (code >= 0x2E80 && code <= 0x2FDF) || (code >= 0x3000 && code <= 0x30FF) || (code >= 0x3100 && code <= 0x312F) ||
			       (code >= 0x31A0 && code <= 0x31FF) || (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
			       (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFFEF) ||
			       (code >= 0x20000 && code <= 0x2FA1F);
		}

		// The dictionary is read once and kept: building it is far dearer than a layout.
		ThBrk* thaiBreaker()
		{
			static std::unique_ptr<ThBrk, void (*)(ThBrk*)> breaker(th_brk_new(nullptr), th_brk_delete);
			static bool reported = false;
			// A failed load is not retried: later calls return null again, but the warning is
			// logged once.
			if (breaker == nullptr && !reported)
			{
				reported = true;
				dlog::warn(logTag, "The Thai word dictionary could not be loaded: Thai text breaks only where it does not fit.");
			}
			return breaker.get();
		}
	} // namespace

	LineBreaks::LineBreaks(const dstr& text, int size, bool ideographs)
	{
		std::vector<CharCode> codes;
		std::vector<int> positions;
		int length = 0;
		// Advancing by at least one byte keeps the loop finite even if decoding reports a length
		// of zero.
		for (int i = 0; i < size; i += std::max(length, 1))
		{
			codes.push_back(text.decodeCodePoint(i, &length));
			positions.push_back(i);
		}
		size_t count = codes.size();
		for (size_t k = 0; k < count; ++k)
		{
			if (isThai(codes[k]))
			{
				size_t end = k;
				while (end < count && isThai(codes[end]))
				{
					++end;
				}
				this->_markThaiWords(codes, positions, k, end);
				// The loop's own increment then lands on end, the first character after the Thai
				// run.
				k = end - 1;
			}
		}
		if (ideographs)
		{
			for (size_t k = 1; k < count; ++k)
			{
				CharCode previous = codes[k - 1];
				CharCode code = codes[k];
				// One CJK neighbour is enough. In "A漢。" the bytes start at 0, 1 and 4: byte 1 is
				// marked because 漢 is CJK, while byte 4 is not, because the full stop may not
				// start a line.
				if ((isCjk(previous) || isCjk(code)) && !isSpace(previous) && !isSpace(code) && !isNoEnd(previous) && !isNoStart(code))
				{
					this->_mark(positions[k]);
				}
			}
		}
		// Checked last: no rule above may part a mark from its base.
		for (size_t k = 0; k < count && positions[k] < (int)this->starts.size(); ++k)
		{
			if (isCombiningMark(codes[k]))
			{
				this->starts[positions[k]] = false;
			}
		}
	}

	bool LineBreaks::before(int position) const
	{
		// Positions outside the table, negative ones included, simply answer false. So do bytes in
		// the middle of a character, since only lead bytes are ever marked.
		return (position >= 0 && position < (int)this->starts.size() && this->starts[position]);
	}

	void LineBreaks::_mark(int position)
	{
		if (this->starts.size() <= (size_t)position)
		{
			this->starts.resize(position + 1, false);
		}
		this->starts[position] = true;
	}

	void LineBreaks::_markThaiWords(const std::vector<CharCode>& codes, const std::vector<int>& positions, size_t first, size_t end)
	{
		ThBrk* breaker = thaiBreaker();
		// A single character has no inner boundary to find.
		if (breaker == nullptr || end - first < 2)
		{
			return;
		}
		std::vector<thwchar_t> run(codes.begin() + first, codes.begin() + end);
		// libthai expects a zero-terminated string, so the terminator is added to the copy and not
		// counted in the run's length.
		run.push_back(0);
		std::vector<int> found(end - first);
		int n = th_brk_wc_find_breaks(breaker, run.data(), found.data(), found.size());
		for (int j = 0; j < n; ++j)
		{
			// Breaks lie inside the run: not before its first character, not after its last.
			int at = found[j];
			if (at > 0 && at < (int)(end - first))
			{
				// Results are character indexes within the run and must be turned into byte
				// positions. Thai characters take three bytes in UTF-8, so for a run starting at
				// byte 4, index 2 marks byte 10.
				this->_mark(positions[first + at]);
			}
		}
	}

	bool LineBreaks::isThai(CharCode code)
	{
		return (code >= 0x0E00 && code <= 0x0E7F);
	}

	bool LineBreaks::isCombiningMark(CharCode code)
	{
		// Besides accents this covers Thai vowels and tone marks written above or below a
		// consonant, the zero width joiner, the kana voicing marks and the variation selectors.
		return (code >= 0x0300 && code <= 0x036F) || code == 0x0E31 || (code >= 0x0E34 && code <= 0x0E3A) || (code >= 0x0E47 && code <= 0x0E4E) ||
		       (code >= 0x1AB0 && code <= 0x1AFF) || (code >= 0x1DC0 && code <= 0x1DFF) || code == 0x200D || (code >= 0x20D0 && code <= 0x20FF) ||
		       code == 0x3099 || code == 0x309A || (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xFE20 && code <= 0xFE2F);
	}

	bool LineBreaks::isNoStart(CharCode code)
	{
		static const CharCode codes[] = {
		    // Latin closing punctuation met inside CJK text.
		    '!', '%', ')', ',', '.', ':', ';', '?', ']', '}',
		    // Dashes, ellipses, quotes closing.
		    0x2015, 0x2019, 0x201D, 0x2025, 0x2026, 0x203C, 0x2047, 0x2048, 0x2049,
		    // CJK closing brackets, commas, stops, iteration and length marks, small kana.
		    0x3000, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301C, 0x301E,
		    0x301F, 0x303B, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x309D,
		    0x309E, 0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB,
		    0x30FC, 0x30FD, 0x30FE, 0x31F0, 0x31F1, 0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6, 0x31F7, 0x31F8, 0x31F9, 0x31FA, 0x31FB,
		    0x31FC, 0x31FD, 0x31FE, 0x31FF,
		    // Full- and half-width closing forms.
		    0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1E, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64,
		    0xFF65, 0xFF70, 0xFF9E, 0xFF9F};
		return contains(std::begin(codes), std::end(codes), code);
	}

	bool LineBreaks::isNoEnd(CharCode code)
	{
		static const CharCode codes[] = {'(', '[', '{', 0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018,
		                                 0x301A, 0x301D, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62};
		return contains(std::begin(codes), std::end(codes), code);
	}
} // namespace lettra::detail
