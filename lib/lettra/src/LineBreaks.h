#pragma once

#include <vector>

#include "dorvik/String.h"
#include "lettra/Font.h"

namespace lettra::detail
{
	// Where a line may begin inside a run that the word splitter would otherwise keep whole: spaces
	// and newlines stay the splitter's own. Thai, written without spaces, always breaks between its
	// dictionary words; with ideographs on, Chinese and Japanese break between any two characters
	// except where punctuation must stay with its neighbour. No line ever starts with a combining mark.
	class LineBreaks
	{
	public:
		// The first size bytes of text (UTF-8) are read.
		LineBreaks(const dstr& text, int size, bool ideographs);

		// Whether a line may start with the character whose lead byte is at position.
		bool before(int position) const;

		static bool isCombiningMark(CharCode code);
		// Closing punctuation and the marks that belong to the character before them.
		static bool isNoStart(CharCode code);
		// Opening punctuation: it belongs to the character after it.
		static bool isNoEnd(CharCode code);
		static bool isThai(CharCode code);

	private:
		// Indexed by byte; empty while the text has no opportunity at all.
		std::vector<bool> starts;

		void _mark(int position);
		void _markThaiWords(const std::vector<CharCode>& codes, const std::vector<int>& positions, size_t first, size_t end);
	};
} // namespace lettra::detail
