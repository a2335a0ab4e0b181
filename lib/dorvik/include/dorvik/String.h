#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace dorvik
{
	template <class T> class Array;

	namespace detail
	{
		template <class T, class U>
		concept Exactly = std::is_same_v<T, U>;
		// Character types are not numbers: a char is one byte of text, the wide ones have no
		// sensible single-byte meaning, and bool prints as a truth value.
		template <class T>
		concept StringNumber =
		    std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
		    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;
	} // namespace detail

	// The UTF-8 byte string of the whole stack: std::string plus conversions, splitting,
	// searching, UTF-8 aware operations and the 16/32-bit forms for the operating system.
	// Numbers next to a String always mean their decimal text: String(5), s + 5 and s == 5
	// all work with "5". Conversions back to numbers and truth values are explicit.
	class String : public std::string
	{
	public:
		// Inline: a parsed document copies every name and value it holds through these.
		String() = default;
		String(const char* string);
		String(const char* string, int length) : std::string(string, length > 0 ? static_cast<size_t>(length) : 0) {}
		String(const std::string& string);
		String(std::string&& string) noexcept;
		String(const String& other) = default;
		String(String&& other) noexcept = default;
		explicit String(std::string_view string);
		// Exactly char, so that numbers never become single bytes.
		template <detail::Exactly<char> T> String(T character) : std::string(1, character) {}
		// Exactly bool, so that pointers never become "1".
		template <detail::Exactly<bool> T> String(T value) : std::string(value ? "1" : "0") {}
		template <detail::StringNumber T> String(T value) : std::string(String::_fromNumber(value)) {}
		~String() = default;

		String& operator=(const String& other) = default;
		String& operator=(String&& other) noexcept = default;
		String& operator=(const char* string);
		String& operator=(const std::string& string);
		String& operator=(std::string&& string) noexcept;
		template <detail::Exactly<char> T> String& operator=(T character)
		{
			this->assign(1, character);
			return *this;
		}
		// Unlike the constructor, assignment of a truth value gives "true" / "false".
		template <detail::Exactly<bool> T> String& operator=(T value)
		{
			this->assign(value ? "true" : "false");
			return *this;
		}
		template <detail::StringNumber T> String& operator=(T value) { return (*this = String(value)); }

		// false for "", "0" and any casing of "false"; true for everything else.
		explicit operator bool() const;
		explicit operator int() const;
		explicit operator float() const;
		bool toBool() const;
		int toInt() const;
		float toFloat() const;
		const char* toCString() const;

		String operator+(const char* string) const;
		String operator+(const String& string) const;
		String operator+(const std::string& string) const;
		// Beats std::operator+(const std::string&, std::string&&) for temporaries.
		String operator+(std::string&& string) const;
		template <detail::Exactly<char> T> String operator+(T character) const
		{
			String result(*this);
			result.push_back(character);
			return result;
		}
		template <detail::StringNumber T> String operator+(T value) const { return *this + String(value); }
		String& operator+=(const char* string);
		String& operator+=(const String& string);
		String& operator+=(const std::string& string);
		template <detail::Exactly<char> T> String& operator+=(T character)
		{
			this->push_back(character);
			return *this;
		}
		template <detail::StringNumber T> String& operator+=(T value) { return (*this += String(value)); }

		// Comparison of the texts up to their first zero byte; != is derived from ==. A text whose length is known
		// where it is written (a name in the code) is compared in place: chains of them test every property name.
		bool operator==(const char* string) const
		{
			if (string != nullptr && __builtin_constant_p(__builtin_strlen(string)))
			{
				const size_t length = __builtin_strlen(string);
				return (this->size() >= length && std::memcmp(this->data(), string, length) == 0 && this->c_str()[length] == '\0');
			}
			return this->_equals(string);
		}
		bool operator==(const std::string& string) const;
		// An exact match for two Strings, so that C++20's reversed candidates are not ambiguous.
		bool operator==(const String& string) const { return *this == string.c_str(); }
		template <detail::StringNumber T> bool operator==(T value) const { return *this == String(value); }
		bool _equals(const char* string) const;

		String lowered() const;
		String uppered() const;
		String reverse() const;
		String utf8Reverse() const;
		String trim(char c = ' ') const;
		String trimLeft(char c = ' ') const;
		String trimRight(char c = ' ') const;

		// Every occurrence of what, left to right; inserted text is never searched again.
		String replace(const char* what, const char* with) const;
		String replace(const std::string& what, const std::string& with) const;
		String replace(const char* what) const;
		String replace(const std::string& what) const;
		String replace(char what, char with) const;
		void _replaceInPlace(const char* what, const char* with);
		void _replaceInPlace(const char* what, char with);
		void _replaceInPlace(char what, char with);

		// Before byte position; a position outside 0..size gives an unchanged copy.
		String insertAt(int position, const char* string) const;
		String insertAt(int position, const std::string& string) const;

		String randomize() const;
		String utf8Randomize() const;

		Array<String> split(const char* delimiter, int n = -1, bool removeEmpty = false) const;
		Array<String> split(const std::string& delimiter, int n = -1, bool removeEmpty = false) const;
		Array<String> split(char delimiter, int n = -1, bool removeEmpty = false) const;
		Array<String> rsplit(const char* delimiter, int n = -1, bool removeEmpty = false) const;
		Array<String> rsplit(const std::string& delimiter, int n = -1, bool removeEmpty = false) const;
		Array<String> rsplit(char delimiter, int n = -1, bool removeEmpty = false) const;
		// Outputs stay untouched when the delimiter is absent.
		bool splitOnce(const char* delimiter, String& left, String& right) const;
		bool splitOnce(const std::string& delimiter, String& left, String& right) const;
		bool splitOnce(char delimiter, String& left, String& right) const;

		int indexOf(const char* string, int start = 0) const;
		int indexOf(const std::string& string, int start = 0) const;
		int indexOf(char c, int start = 0) const;
		int count(const char* string) const;
		int count(const std::string& string) const;
		int count(char c) const;
		bool startsWith(const char* string) const;
		bool startsWith(const std::string& string) const;
		bool endsWith(const char* string) const;
		bool endsWith(const std::string& string) const;
		bool contains(const char* string) const;
		bool contains(const std::string& string) const;
		bool contains(char c) const;

		// A negative count has size + 1 added (-1: up to the end). A start outside 0..size
		// throws std::out_of_range.
		String subString(int start, int count) const;
		String operator()(int start, int count) const;

		int utf8Size() const;
		String utf8SubString(int start, int count) const;
		// The code point whose lead byte is at position; length receives its byte count.
		char32_t decodeCodePoint(int position, int* length = nullptr) const;

		bool isHexNumber() const;
		String toHex() const;
		unsigned int unhex() const;

		// UTF-16: code points above U+FFFF become surrogate pairs.
		std::u16string toWide() const;
		std::u32string toUtf32() const;

		// A single code point (any integer type; 0x80000000 and above give "").
		template <class T>
		requires std::is_integral_v<T>
		static String fromCodePoints(T codePoint) { return String::_fromCodePoint(static_cast<uint32_t>(codePoint)); }
		// Zero-terminated arrays; a null array gives "".
		static String fromCodePoints(const char32_t* codePoints);
		// Surrogate pairs are joined into one code point.
		static String fromCodePoints(const char16_t* units);
		static String fromCodePoints(const std::u32string& codePoints);
		static String fromCodePoints(const std::u16string& units);

	protected:
		static String _fromCodePoint(uint32_t codePoint);
		static std::string _fromNumber(int value);
		static std::string _fromNumber(unsigned int value);
		static std::string _fromNumber(long value);
		static std::string _fromNumber(unsigned long value);
		static std::string _fromNumber(long long value);
		static std::string _fromNumber(unsigned long long value);
		static std::string _fromNumber(double value);
		template <detail::StringNumber T> static std::string _fromNumber(T value)
		{
			if constexpr (std::is_floating_point_v<T>)
			{
				return String::_fromNumber(static_cast<double>(value));
			}
			else if constexpr (std::is_signed_v<T>)
			{
				return String::_fromNumber(static_cast<int>(value));
			}
			else
			{
				return String::_fromNumber(static_cast<unsigned int>(value));
			}
		}
		// The bytes up to the first zero byte.
		std::string_view _text() const;
	};

	String operator+(const char* string, const String& other);

	String format(const char* format, ...) __attribute__((format(printf, 1, 2)));
	String vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
} // namespace dorvik

using dstr = dorvik::String;

template <> struct std::hash<dorvik::String>
{
	size_t operator()(const dorvik::String& string) const noexcept { return std::hash<std::string>()(string); }
};

#include "dorvik/Array.h"
