/*
 * Implements a byte string on top of std::string, with conversions, comparison, replacing,
 * splitting, searching and printf-style formatting. Many methods look at the text through _text(),
 * which ends at the first zero byte, while others, such as reverse, toHex and subString, work on
 * the full stored size. Overloads for std::string and char mostly forward to the const char*
 * version, which therefore decides the edge cases. The utf8 variants decode to code points, work
 * on those and encode again; the other methods count and cut bytes.
 */
#include "dorvik/String.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "FloatText.h"
#include "Utf8.h"
#include "dorvik/Log.h"
#include "dorvik/Random.h"

namespace dorvik
{
	namespace detail
	{
		// A uniform index in 0..limit through 30 random bits: (limit + 1) * r < 2^30 * (limit + 1).
		static size_t randomIndexUpTo(size_t limit)
		{
			// rand30 yields values below 2^30, so the shift acts as a division by that range. With
			// limit 3 and r = 2^29 the product is 2^31, and the index is 2.
			const uint64_t r = static_cast<uint32_t>(dorvik::rand30());
			return static_cast<size_t>((static_cast<uint64_t>(limit + 1) * r) >> 30);
		}

		template <class T> static void shuffle(T& sequence)
		{
			// Each element is swapped with one at or before its own place, itself included;
			// leaving itself out would make some orders impossible. Empty and one-element
			// sequences are left as they are.
			for (size_t i = 1; i < sequence.size(); ++i)
			{
				std::swap(sequence[i], sequence[randomIndexUpTo(i)]);
			}
		}

		static std::string_view view(const char* string)
		{
			// Null counts as empty text here, which a string_view built directly from the pointer
			// would not allow.
			return string != nullptr ? std::string_view(string) : std::string_view();
		}
	} // namespace detail

	// construction and assignment

	String::String(const char* string) : std::string(string) {}

	String::String(const std::string& string) : std::string(string) {}

	String::String(std::string&& string) noexcept : std::string(std::move(string)) {}

	String::String(std::string_view string) : std::string(string) {}

	String& String::operator=(const char* string)
	{
		// The pointer must not be null, unlike for operator+=, which reads null as empty text.
		this->assign(string);
		return *this;
	}

	String& String::operator=(const std::string& string)
	{
		this->assign(string);
		return *this;
	}

	String& String::operator=(std::string&& string) noexcept
	{
		std::string::operator=(std::move(string));
		return *this;
	}

	std::string String::_fromNumber(int value)
	{
		char buffer[64] = {};
		// A 64-bit number takes at most 20 characters with its sign, so this buffer is ample for
		// the integer versions.
		snprintf(buffer, sizeof(buffer), "%d", value);
		return buffer;
	}

	std::string String::_fromNumber(unsigned int value)
	{
		char buffer[64] = {};
		snprintf(buffer, sizeof(buffer), "%u", value);
		return buffer;
	}

	std::string String::_fromNumber(long value)
	{
		char buffer[64] = {};
		snprintf(buffer, sizeof(buffer), "%ld", value);
		return buffer;
	}

	std::string String::_fromNumber(unsigned long value)
	{
		char buffer[64] = {};
		snprintf(buffer, sizeof(buffer), "%lu", value);
		return buffer;
	}

	std::string String::_fromNumber(long long value)
	{
		char buffer[64] = {};
		snprintf(buffer, sizeof(buffer), "%lld", value);
		return buffer;
	}

	std::string String::_fromNumber(unsigned long long value)
	{
		char buffer[64] = {};
		snprintf(buffer, sizeof(buffer), "%llu", value);
		return buffer;
	}

	std::string String::_fromNumber(double value)
	{
		// "%f" of a huge value needs more than 64 bytes; it is cut rather than overrun.
		char buffer[64] = {};
		snprintf(buffer, sizeof(buffer), "%f", value);
		return buffer;
	}

	// conversions

	String::operator bool() const
	{
		// A condition on a string thus tests its meaning, not whether it has text: "0" is false.
		return this->toBool();
	}

	String::operator int() const
	{
		return this->toInt();
	}

	String::operator float() const
	{
		return this->toFloat();
	}

	bool String::toBool() const
	{
		// Empty text, "0" and "false" in any case are false. All else is true, even "0.0" or "no".
		return !(this->_text().empty() || *this == "0" || this->lowered() == "false");
	}

	int String::toInt() const
	{
		int value = 0;
		// Leading spaces are skipped and reading stops at the first character that does not fit,
		// so "12px" gives 12. Without a number value keeps its 0. The number has to fit an int.
		sscanf(this->c_str(), "%d", &value);
		return value;
	}

	float detail::readFloat(const char* text, size_t length)
	{
		// Both round correctly, so for a plain decimal they agree; a sign of "+", spaces, exponents, hex, "inf",
		// trailing text and results out of range are strtof's.
		const PlainDecimal decimal = scanPlainDecimal(text, text + length);
		// The quick ways are taken only if the scan found digits and reached the very end of the
		// text.
		if (decimal.digits > 0 && decimal.stop == text + length)
		{
			float value = 0.0f;
			if (exactPlainDecimal(decimal, value))
			{
				return value;
			}
			std::from_chars_result result = std::from_chars(text, text + length, value);
			if (result.ec == std::errc() && result.ptr == text + length)
			{
				return value;
			}
		}
		// strtof finds the end by itself, so the text must end with a zero byte. It returns 0 if
		// there is no number.
		return std::strtof(text, nullptr);
	}

	float String::toFloat() const
	{
		// What sscanf's "%f" reads, without its stream set-up per call.
		return detail::readFloat(this->c_str(), this->size());
	}

	const char* String::toCString() const
	{
		return this->c_str();
	}

	std::string_view String::_text() const
	{
		// Built from c_str(), so the view stops at the first zero byte. It points into this string
		// and is valid only until the string changes.
		return std::string_view(this->c_str());
	}

	// concatenation and comparison

	String String::operator+(const char* string) const
	{
		// One allocation for the whole text: the copy of this one would otherwise grow again at once.
		std::string_view tail = detail::view(string);
		String result;
		result.reserve(this->size() + tail.size());
		// This side is copied at its full size, while the tail ends at its first zero byte.
		result.append(*this);
		result.append(tail);
		return result;
	}

	String String::operator+(const String& string) const
	{
		return *this + string.c_str();
	}

	String String::operator+(const std::string& string) const
	{
		return *this + string.c_str();
	}

	String String::operator+(std::string&& string) const
	{
		return *this + string.c_str();
	}

	String& String::operator+=(const char* string)
	{
		this->append(detail::view(string));
		return *this;
	}

	String& String::operator+=(const String& string)
	{
		return (*this += string.c_str());
	}

	String& String::operator+=(const std::string& string)
	{
		return (*this += string.c_str());
	}

	bool String::_equals(const char* string) const
	{
		if (string == nullptr)
		{
			// Null equals empty text, also when that text is empty only because it starts with a
			// zero byte.
			return this->empty() || this->front() == '\0';
		}
		// This text may end early at a zero byte; its length is not counted for that. One pass without strlen:
		// chains of comparisons with names mostly differ in the first byte.
		const char* data = this->data();
		const size_t size = this->size();
		for (size_t i = 0; i < size; ++i)
		{
			// Checked before the bytes are compared, so the loop never reads past the end of the
			// other string. If that one ends here, this text must have a zero byte at the same
			// place.
			if (string[i] == '\0')
			{
				return data[i] == '\0';
			}
			if (data[i] != string[i])
			{
				return false;
			}
		}
		// This text has run out without a zero byte in the other, so string[size] may be read and
		// must be the end.
		return string[size] == '\0';
	}

	bool String::operator==(const std::string& string) const
	{
		return *this == string.c_str();
	}

	String operator+(const char* string, const String& other)
	{
		// The left side must not be null, as it goes straight to the std::string constructor.
		String result(string);
		result += other.c_str();
		return result;
	}

	// case, order, trimming

	String String::lowered() const
	{
		String result(*this);
		for (char& c : result)
		{
			// The cast is needed because tolower is undefined for negative char values other than
			// EOF. Single bytes are converted, so letters of several UTF-8 bytes are not handled
			// as letters.
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		}
		return result;
	}

	String String::uppered() const
	{
		String result(*this);
		for (char& c : result)
		{
			c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
		}
		return result;
	}

	String String::reverse() const
	{
		// The order of bytes is turned round, which tears UTF-8 sequences apart; utf8Reverse keeps
		// them whole.
		return String(std::string(this->rbegin(), this->rend()));
	}

	String String::utf8Reverse() const
	{
		std::u32string codePoints = detail::utf8DecodeAll(this->_text());
		// Code points are reversed one by one, so a combining mark ends up in front of its base
		// letter.
		std::reverse(codePoints.begin(), codePoints.end());
		return detail::utf8EncodeAll(codePoints);
	}

	String String::trim(char c) const
	{
		return this->trimLeft(c).trimRight(c);
	}

	String String::trimLeft(char c) const
	{
		std::string_view text = this->_text();
		size_t start = 0;
		// Only this one character is removed, not white space in general. A text made of nothing
		// else becomes empty.
		while (start < text.size() && text[start] == c)
		{
			++start;
		}
		return String(text.substr(start));
	}

	String String::trimRight(char c) const
	{
		std::string_view text = this->_text();
		size_t end = text.size();
		while (end > 0 && text[end - 1] == c)
		{
			--end;
		}
		return String(text.substr(0, end));
	}

	// replacing

	void String::_replaceInPlace(const char* what, const char* with)
	{
		std::string_view search = detail::view(what);
		// An empty search would be found again at the same position forever, so the loop below
		// would never end.
		if (search.empty())
		{
			Log::warn(logTag, "Cannot replace empty string in string: " + *this);
			return;
		}
		std::string_view replacement = detail::view(with);
		std::string_view text = this->_text();
		size_t position = text.find(search);
		// Without a match the string stays untouched, including bytes behind a zero byte; a
		// replacement keeps only the text before it.
		if (position == std::string_view::npos)
		{
			return;
		}
		// Built by appending: searching on behind each replacement equals searching the rest of
		// the original text, without moving the tail once per occurrence.
		std::string result;
		result.reserve(text.size());
		size_t done = 0;
		while (position != std::string_view::npos)
		{
			result.append(text.substr(done, position - done));
			result.append(replacement);
			// The search goes on behind the match, so matches never overlap and inserted text is
			// not searched: "aaa" with "aa" replaced by "b" gives "ba".
			done = position + search.size();
			position = text.find(search, done);
		}
		result.append(text.substr(done));
		// This comes last because text still views the old buffer until here.
		this->std::string::operator=(std::move(result));
	}

	void String::_replaceInPlace(const char* what, char with)
	{
		// A zero character makes an empty replacement, so the matches are removed.
		const char replacement[2] = {with, '\0'};
		this->_replaceInPlace(what, replacement);
	}

	void String::_replaceInPlace(char what, char with)
	{
		// Unlike the text versions, this one covers the full size and can also replace zero bytes.
		std::replace(this->begin(), this->end(), what, with);
	}

	String String::replace(const char* what, const char* with) const
	{
		String result(*this);
		result._replaceInPlace(what, with);
		return result;
	}

	String String::replace(const std::string& what, const std::string& with) const
	{
		return this->replace(what.c_str(), with.c_str());
	}

	String String::replace(const char* what) const
	{
		return this->replace(what, "");
	}

	String String::replace(const std::string& what) const
	{
		return this->replace(what.c_str(), "");
	}

	String String::replace(char what, char with) const
	{
		String result(*this);
		result._replaceInPlace(what, with);
		return result;
	}

	String String::insertAt(int position, const char* string) const
	{
		String result(*this);
		// A position equal to the size appends. Outside the string nothing is inserted and the
		// copy is returned unchanged.
		if (position >= 0 && static_cast<size_t>(position) <= this->size())
		{
			result.insert(static_cast<size_t>(position), detail::view(string));
		}
		return result;
	}

	String String::insertAt(int position, const std::string& string) const
	{
		return this->insertAt(position, string.c_str());
	}

	// shuffling

	String String::randomize() const
	{
		String result(*this);
		// Bytes are shuffled here, so text beyond ASCII needs utf8Randomize to stay valid.
		detail::shuffle(result);
		return result;
	}

	String String::utf8Randomize() const
	{
		std::u32string codePoints = detail::utf8DecodeAll(this->_text());
		detail::shuffle(codePoints);
		return detail::utf8EncodeAll(codePoints);
	}

	// splitting

	namespace detail
	{
		static void splitForward(std::vector<String>& parts, std::string_view text, std::string_view delimiter, int n)
		{
			size_t start = 0;
			int cuts = 0;
			// At most n cuts are made, and a negative n sets no limit. "a,b,c" with n = 1 gives
			// "a" and "b,c".
			for (size_t position = text.find(delimiter); position != std::string_view::npos && (n < 0 || cuts < n);
			     position = text.find(delimiter, start))
			{
				parts.emplace_back(text.substr(start, position - start));
				start = position + delimiter.size();
				++cuts;
			}
			// The rest is added even when it is empty, so a trailing delimiter gives an empty last
			// part and an empty text gives one empty part.
			parts.emplace_back(text.substr(start));
		}

		static void removeEmptyParts(std::vector<String>& parts)
		{
			std::erase_if(parts, [](const String& part) { return part.empty(); });
		}

		static std::vector<String> splitParts(std::string_view text, std::string_view delimiter, int n, bool removeEmpty)
		{
			std::vector<String> parts;
			// No cuts means the whole text as one part, kept even if it is empty and removeEmpty
			// is set.
			if (n == 0)
			{
				parts.emplace_back(text);
				return parts;
			}
			if (delimiter.empty())
			{
				// An empty delimiter cuts after each byte, up to n times: "abcd" with n = 2 gives
				// "a", "b" and "cd". An empty text gives no parts at all.
				const size_t bytes = n > 0 && static_cast<size_t>(n) < text.size() ? static_cast<size_t>(n) : text.size();
				parts.reserve(bytes + 1);
				for (size_t i = 0; i < bytes; ++i)
				{
					parts.emplace_back(text.substr(i, 1));
				}
				if (bytes < text.size())
				{
					parts.emplace_back(text.substr(bytes));
				}
				return parts;
			}
			splitForward(parts, text, delimiter, n);
			if (removeEmpty)
			{
				// Empty parts are removed after cutting, so they have already used up cuts: ",a,b"
				// with n = 1 leaves only "a,b".
				removeEmptyParts(parts);
			}
			return parts;
		}

		static std::vector<String> rsplitParts(std::string_view text, std::string_view delimiter, int n, bool removeEmpty)
		{
			// Counting from the right matters only under a limit; without one, or with no cuts,
			// the forward split does the work.
			if (n <= 0)
			{
				return splitParts(text, delimiter, n, removeEmpty);
			}
			std::vector<String> parts;
			if (delimiter.empty())
			{
				// More cuts than bytes: every byte on its own, as the forward split does.
				if (static_cast<size_t>(n) > text.size())
				{
					return splitParts(text, delimiter, -1, false);
				}
				// The last n bytes become parts of their own and the rest stays in front: "abcd"
				// with n = 2 gives "ab", "c" and "d".
				const size_t first = text.size() - static_cast<size_t>(n);
				parts.reserve(static_cast<size_t>(n) + 1);
				parts.emplace_back(text.substr(0, first));
				for (size_t i = first; i < text.size(); ++i)
				{
					parts.emplace_back(text.substr(i, 1));
				}
				return parts;
			}
			if (text.size() < delimiter.size())
			{
				parts.emplace_back(text);
				return parts;
			}
			size_t leftmost = std::string_view::npos;
			int found = 0;
			// Signed: the scan steps below zero when an occurrence is close to the start.
			for (ptrdiff_t position = static_cast<ptrdiff_t>(text.size() - delimiter.size()); position >= 0 && found < n;)
			{
				if (text.compare(static_cast<size_t>(position), delimiter.size(), delimiter) == 0)
				{
					leftmost = static_cast<size_t>(position);
					++found;
					// Stepping back by the full delimiter keeps the matches from overlapping.
					position -= static_cast<ptrdiff_t>(delimiter.size());
				}
				else
				{
					--position;
				}
			}
			if (found == 0)
			{
				parts.emplace_back(text);
				return parts;
			}
			// Everything before the leftmost counted match stays uncut. For "a,b,c,d" with n = 2
			// the scan finds the commas at 5 and 3, so "a,b" comes first, followed by "c" and "d".
			parts.emplace_back(text.substr(0, leftmost));
			splitForward(parts, text.substr(leftmost + delimiter.size()), delimiter, -1);
			if (removeEmpty)
			{
				removeEmptyParts(parts);
			}
			return parts;
		}
	} // namespace detail

	Array<String> String::split(const char* delimiter, int n, bool removeEmpty) const
	{
		return Array<String>(detail::splitParts(this->_text(), detail::view(delimiter), n, removeEmpty));
	}

	Array<String> String::split(const std::string& delimiter, int n, bool removeEmpty) const
	{
		return this->split(delimiter.c_str(), n, removeEmpty);
	}

	Array<String> String::split(char delimiter, int n, bool removeEmpty) const
	{
		// A zero character makes an empty delimiter, which splits the text into single bytes.
		const char search[2] = {delimiter, '\0'};
		return this->split(search, n, removeEmpty);
	}

	Array<String> String::rsplit(const char* delimiter, int n, bool removeEmpty) const
	{
		return Array<String>(detail::rsplitParts(this->_text(), detail::view(delimiter), n, removeEmpty));
	}

	Array<String> String::rsplit(const std::string& delimiter, int n, bool removeEmpty) const
	{
		return this->rsplit(delimiter.c_str(), n, removeEmpty);
	}

	Array<String> String::rsplit(char delimiter, int n, bool removeEmpty) const
	{
		const char search[2] = {delimiter, '\0'};
		return this->rsplit(search, n, removeEmpty);
	}

	bool String::splitOnce(const char* delimiter, String& left, String& right) const
	{
		std::string_view text = this->_text();
		std::string_view search = detail::view(delimiter);
		const size_t position = text.find(search);
		// When the delimiter is missing, left and right keep their old values.
		if (position == std::string_view::npos)
		{
			return false;
		}
		// left must not be this string itself, because right is still cut from its buffer. "k=v=w"
		// at "=" gives "k" and "v=w".
		left = String(text.substr(0, position));
		right = String(text.substr(position + search.size()));
		return true;
	}

	bool String::splitOnce(const std::string& delimiter, String& left, String& right) const
	{
		return this->splitOnce(delimiter.c_str(), left, right);
	}

	bool String::splitOnce(char delimiter, String& left, String& right) const
	{
		const char search[2] = {delimiter, '\0'};
		return this->splitOnce(search, left, right);
	}

	// searching

	int String::indexOf(const char* string, int start) const
	{
		std::string_view text = this->_text();
		// A start at the very end is allowed, but only an empty search is found there. The result
		// is a byte index.
		if (start < 0 || static_cast<size_t>(start) > text.size())
		{
			return -1;
		}
		const size_t position = text.find(detail::view(string), static_cast<size_t>(start));
		return position == std::string_view::npos ? -1 : static_cast<int>(position);
	}

	int String::indexOf(const std::string& string, int start) const
	{
		return this->indexOf(string.c_str(), start);
	}

	int String::indexOf(char c, int start) const
	{
		const char search[2] = {c, '\0'};
		return this->indexOf(search, start);
	}

	int String::count(const char* string) const
	{
		std::string_view text = this->_text();
		std::string_view search = detail::view(string);
		// An empty text has no occurrence to count (and would never advance the search).
		if (search.empty())
		{
			return 0;
		}
		int result = 0;
		// Matches are counted without overlap, so "aaaa" holds "aa" twice.
		for (size_t position = text.find(search); position != std::string_view::npos;
		     position = text.find(search, position + search.size()))
		{
			++result;
		}
		return result;
	}

	int String::count(const std::string& string) const
	{
		return this->count(string.c_str());
	}

	int String::count(char c) const
	{
		const char search[2] = {c, '\0'};
		return this->count(search);
	}

	bool String::startsWith(const char* string) const
	{
		// An empty or null prefix matches every text; endsWith and contains treat their argument
		// the same way.
		return this->_text().starts_with(detail::view(string));
	}

	bool String::startsWith(const std::string& string) const
	{
		return this->startsWith(string.c_str());
	}

	bool String::endsWith(const char* string) const
	{
		return this->_text().ends_with(detail::view(string));
	}

	bool String::endsWith(const std::string& string) const
	{
		return this->endsWith(string.c_str());
	}

	bool String::contains(const char* string) const
	{
		return this->_text().find(detail::view(string)) != std::string_view::npos;
	}

	bool String::contains(const std::string& string) const
	{
		return this->contains(string.c_str());
	}

	bool String::contains(char c) const
	{
		const char search[2] = {c, '\0'};
		return this->contains(search);
	}

	String String::subString(int start, int count) const
	{
		// A start equal to the size is valid and gives an empty string.
		if (start < 0 || static_cast<size_t>(start) > this->size())
		{
			throw std::out_of_range("invalid string position");
		}
		if (count < 0)
		{
			// A negative count is a length measured from the whole size, not from start: for
			// "hello", -1 becomes 5 and -3 becomes 3, so subString(1, -3) is "ell".
			count += static_cast<int>(this->size()) + 1;
		}
		// A count still negative after that takes everything up to the end, and substr shortens
		// one that reaches too far.
		const size_t length = count < 0 ? std::string::npos : static_cast<size_t>(count);
		return String(this->substr(static_cast<size_t>(start), length));
	}

	String String::operator()(int start, int count) const
	{
		return this->subString(start, count);
	}

	// hexadecimal

	bool String::isHexNumber() const
	{
		if (this->empty())
		{
			return false;
		}
		// Only digits may appear, so a sign, a space or a "0x" prefix makes the answer false.
		return std::all_of(this->begin(), this->end(), [](char c) { return isxdigit(static_cast<unsigned char>(c)) != 0; });
	}

	String String::toHex() const
	{
		static const char digits[] = "0123456789ABCDEF";
		String result;
		result.reserve(this->size() * 2);
		for (char c : *this)
		{
			// Without the unsigned cast, bytes from 0x80 up could be negative and index outside
			// the digits. The byte 0xC3 gives "C3".
			const unsigned char byte = static_cast<unsigned char>(c);
			result.push_back(digits[byte >> 4]);
			result.push_back(digits[byte & 0x0F]);
		}
		return result;
	}

	unsigned int String::unhex() const
	{
		// Text that is not purely hex digits gives 0, the same result as "0"; call isHexNumber to
		// tell them apart. The value has to fit an unsigned int.
		if (!this->isHexNumber())
		{
			return 0;
		}
		unsigned int value = 0;
		sscanf(this->uppered().c_str(), "%X", &value);
		return value;
	}

	// formatting

	String format(const char* fmt, ...)
	{
		va_list args;
		va_start(args, fmt);
		String result = vformat(fmt, args);
		va_end(args);
		return result;
	}

	String vformat(const char* fmt, va_list args)
	{
		// Short lines are formatted once on the stack; a longer text learns its length from
		// that first pass and is formatted once more into a result of exactly that size.
		char buffer[256];
		va_list first;
		// The first pass uses up its argument list, so it works on a copy and args stays fresh for
		// the second.
		va_copy(first, args);
		const int length = vsnprintf(buffer, sizeof(buffer), fmt, first);
		va_end(first);
		// A formatting error and an empty result both come back as an empty string.
		if (length <= 0)
		{
			return String();
		}
		// length leaves out the closing zero byte, so 255 characters are the most that fit here;
		// 256 already need the second pass.
		if (static_cast<size_t>(length) < sizeof(buffer))
		{
			return String(buffer, length);
		}
		String result;
		result.resize(static_cast<size_t>(length));
		// The extra byte is for the closing zero, which lands on the terminator the string already
		// keeps behind its text.
		vsnprintf(result.data(), static_cast<size_t>(length) + 1, fmt, args);
		return result;
	}
} // namespace dorvik
