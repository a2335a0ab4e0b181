/*
 * Feeds hand-built bytes through deserialize and compares the value read, or the exception text,
 * together with the warnings logged for each file version. body supplies the object that follows
 * the differing headers, and outcome turns success and failure into one string, so a table row can
 * expect either. The remaining tests call two internal helpers directly: the check for convertible
 * type codes and the comparison of names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TestClasses.h"

namespace strova::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// The body of the small example: object 1 of class A with x = 5.
		Bytes body()
		{
			// Both strings are new here, so each is written as an id and its text: 1 for the class
			// name, 2 for the member name. 0x05 is the Int32 code and the last four bytes are the
			// value.
			return Bytes().u32(1).newString(1, "A").u32(1).newString(2, "x").u8(0x05).i32(5);
		}

		// x of the object read, or the exception's message.
		dstr outcome(const Bytes& bytes)
		{
			dorvik::Stream stream = bytes.stream();
			// Must start as null, because deserialize refuses a pointer that is already set.
			Serializable* out = nullptr;
			try
			{
				deserialize(stream, out);
			}
			catch (const dorvik::_Exception& e)
			{
				return e.getMessage();
			}
			// A null result also fails the cast, so a file read as null gives "not an A" and not a
			// crash.
			A* a = dynamic_cast<A*>(out);
			return a != nullptr ? dstr(a->x) : dstr("not an A");
		}
	} // namespace

	TEST(UtilityTest, VersionsAndHeaders)
	{
		struct Case
		{
			const char* what;
			Bytes bytes;
			const char* result;
			const char* warning;
		};
		// The root code is the byte 0x62 before the body, and it is present from 2.7 on. A 2.6 or
		// 2.5 file starts its body right after the header and logs a warning, while newer minor
		// versions such as 2.9 and 3.9 read silently. The "SV" rows use the short header with one
		// byte each for major and minor. The size field may disagree with the data: 0 and 1000
		// both read as 5. Major 1 is measured against 2.7 and major 4 against 3.0.
		const Case cases[] = {
		    {"3.0", Bytes().header(3, 0).u8(0x62).append(body()), "5", nullptr},
		    {"3.9", Bytes().header(3, 9).u8(0x62).append(body()), "5", nullptr},
		    {"2.7 has a root code", Bytes().header(2, 7).u8(0x62).append(body()), "5", nullptr},
		    {"2.9", Bytes().header(2, 9).u8(0x62).append(body()), "5", nullptr},
		    {"2.6 has none", Bytes().header(2, 6).append(body()), "5",
		     "WARNING: Minor version mismatch while loading: expected 2.7, got 2.6"},
		    {"legacy 2.5", Bytes().raw("SV").u8(2).u8(5).append(body()), "5",
		     "WARNING: Minor version mismatch while loading: expected 2.7, got 2.5"},
		    {"legacy 2.7", Bytes().raw("SV").u8(2).u8(7).u8(0x62).append(body()), "5", nullptr},
		    {"size field 0", Bytes().header(3, 0, 1, 1, 0).u8(0x62).append(body()), "5", nullptr},
		    {"size field 1000", Bytes().header(3, 0, 1, 1, 1000).u8(0x62).append(body()), "5", nullptr},
		    {"1.9", Bytes().header(1, 9).u8(0x62).append(body()), "[Utility:51] Strova Read Error! Version mismatch: expected 2.7, got 1.9",
		     nullptr},
		    {"legacy 1.0", Bytes().raw("SV").u8(1).u8(0).append(body()),
		     "[Utility:51] Strova Read Error! Version mismatch: expected 2.7, got 1.0", nullptr},
		    {"4.0", Bytes().header(4, 0).u8(0x62).append(body()), "[Utility:39] Strova Read Error! Version mismatch: expected 3.0, got 4.0",
		     nullptr},
		    {"bad magic", Bytes().raw("XVBD").u32(10).u32(3).u32(0).u8(1).u8(1).u8(0x62).append(body()),
		     "[Utility:146] Invalid file descriptor!", nullptr},
		    {"empty", Bytes(), "[Utility:146] Invalid file descriptor!", nullptr},
		    {"root code not Object", Bytes().header(3, 0).u8(0xA1).append(body()),
		     "[strova:225] Cannot load object from file that does not contain an object!", nullptr},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			// A new capture for each row, started before the read, keeps one row's warning from
			// counting for the next.
			support::LogCapture log;
			EXPECT_EQ(outcome(c.bytes), c.result);
			if (c.warning != nullptr)
			{
				// Matches exactly one line, so a repeated warning fails too.
				EXPECT_THAT(log.lines("strova"), ElementsAre(c.warning));
			}
			else
			{
				EXPECT_THAT(log.lines("strova"), IsEmpty());
			}
		}
	}

	TEST(UtilityTest, CompatibleTypesAreTheIntegersAmongThemselvesAndTheFloatsAmongThemselves)
	{
		const unsigned char integers[] = {code::Int8,  code::UInt8,  code::Int16, code::UInt16,
		                                  code::Int32, code::UInt32, code::Int64, code::UInt64};
		const unsigned char floats[] = {code::Float, code::Double};
		const unsigned char others[] = {code::None,  code::Bool,  code::ValueObject, code::Object, code::Dstr,   code::Dversion,
		                                code::Denum, code::Mrect, code::Mvec2,       code::Mvec3,  code::Darray, code::Dmap};
		for (unsigned char a : integers)
		{
			// The inner loop includes a == b, so an integer code must also be compatible with
			// itself.
			for (unsigned char b : integers)
			{
				EXPECT_TRUE(_isCompatibleType(a, b));
			}
			for (unsigned char b : floats)
			{
				EXPECT_FALSE(_isCompatibleType(a, b));
				EXPECT_FALSE(_isCompatibleType(b, a));
			}
		}
		EXPECT_TRUE(_isCompatibleType(code::Float, code::Double));
		EXPECT_TRUE(_isCompatibleType(code::Double, code::Float));
		for (unsigned char a : others)
		{
			for (unsigned char b : others)
			{
				// Equal codes are skipped: this test makes no statement about a non-numeric code
				// paired with itself.
				if (a != b)
				{
					EXPECT_FALSE(_isCompatibleType(a, b)) << (int)a << " " << (int)b;
				}
			}
			// One integer on the right and one float on the left stand for the two numeric groups.
			EXPECT_FALSE(_isCompatibleType(a, code::Int32));
			EXPECT_FALSE(_isCompatibleType(code::Float, a));
		}
	}
} // namespace strova::test

namespace strova::test
{
	TEST(UtilityTest, NamesAreEqualExactlyWhenEveryByteIs)
	{
		// Each length the comparison treats its own way, with the one different byte in the middle, at either
		// end, or past a zero byte.
		for (int length = 0; length <= 40; ++length)
		{
			SCOPED_TRACE(length);
			std::string text;
			for (int i = 0; i < length; ++i)
			{
				text += (char)('a' + i % 26);
			}
			const dstr name(text);
			EXPECT_TRUE(detail::sameText(name, dstr(text)));
			// The shorter name is a full prefix of the longer one, so a comparison without the
			// length would call them equal.
			EXPECT_FALSE(detail::sameText(name, dstr(text + "x")));
			// Short names repeat positions: length 1 gives 0, 0, 0 and length 2 gives 0, 1, 1.
			for (int at : {0, length / 2, length - 1})
			{
				// An empty name has no byte to change, and length - 1 would be -1.
				if (length == 0)
				{
					break;
				}
				// Starts from the original text for each position, so one byte differs and no
				// earlier change is left over.
				std::string other = text;
				other[(size_t)at] = '#';
				EXPECT_FALSE(detail::sameText(name, dstr(other)));
				// Overwrites the '#' at the same position, so the names still differ in a single
				// byte.
				other[(size_t)at] = '\0';
				EXPECT_FALSE(detail::sameText(name, dstr(other)));
			}
		}
	}
} // namespace strova::test
