/*
 * Checks the free functions of dorvik/Util.h: rounding, random floats, CRC-32, joining,
 * environment variables and the clipboard. Most tests walk a table of inputs and expected results,
 * with the edge cases among the rows. Random tests depend on reseeding the shared generator to
 * replay the same draws, and clipboard tests on hooks that are installed globally and must be
 * removed again. Stream tests also check that computing a checksum leaves the read position where
 * it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <cstdlib>
#include <utility>
#include <vector>

#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/Random.h"
#include "dorvik/Stream.h"
#include "dorvik/Util.h"
#include "support/LargestDrawSeed.h"
#include "support/LogCapture.h"

namespace
{
	constexpr float infinity = std::numeric_limits<float>::infinity();
	const float qnan = std::numeric_limits<float>::quiet_NaN();

	// Takes the length from the string, so embedded zero bytes are included in the checksum.
	uint32_t crcOf(const std::string& text)
	{
		return dorvik::crc32(text.data(), text.size());
	}

	// A memory stream that supplies only its first bytes, however large it says it is.
	class ShortStream : public dorvik::Stream
	{
	public:
		int available;

		ShortStream(const std::string& bytes, int available) : dorvik::Stream(bytes.data(), (int)bytes.size()), available(available) {}

	protected:
		int _read(void* buffer, int count) override
		{
			// Asks the base class for no more than is left, so its position moves only past bytes
			// really handed out while its size stays the full one.
			int n = std::min(count, available);
			if (n <= 0)
			{
				return 0;
			}
			int got = dorvik::Stream::_read(buffer, n);
			available -= got;
			return got;
		}
	};

	dorvik::Stream streamOf(const std::string& bytes)
	{
		return dorvik::Stream(bytes.data(), (int)bytes.size());
	}

	// An in-memory clipboard standing in for the window layer's.
	class FakeClipboard
	{
	public:
		bool hasText = false;
		dstr text;
		int failure = 0;

		FakeClipboard()
		{
			// Both hooks capture this, so the object must stay in place while they are installed;
			// the destructor removes them before the members go away.
			dorvik::setClipboardHooks(
			    [this](dstr& out)
			    {
				    if (!hasText)
				    {
					    // Writes to the output although it answers false, so a test can tell
					    // whether getClipboard lets that text through to its caller.
					    out = "clobbered";
					    return false;
				    }
				    out = text;
				    return true;
			    },
			    [this](const dstr& in)
			    {
				    // Returns before storing anything, so a failed set leaves both text and
				    // hasText as they were.
				    if (failure != 0)
				    {
					    return failure;
				    }
				    text = in;
				    hasText = true;
				    return 0;
			    });
		}
		~FakeClipboard() { dorvik::setClipboardHooks(nullptr, nullptr); }
	};
} // namespace

TEST(Util, floorFloat)
{
	// Tiny negatives must go to -1, not 0. At -8388607.5 a float can still just hold a half; from
	// 2^23 upward each float is whole.
	struct Case
	{
		float x, expected;
	} cases[] = {
	    {-1.5f, -2.0f},
	    {2.7f, 2.0f},
	    {-3.0f, -3.0f},
	    {3.0f, 3.0f},
	    {0.0f, 0.0f},
	    {0.25f, 0.0f},
	    {-0.25f, -1.0f},
	    {-1e-8f, -1.0f},
	    {1e-8f, 0.0f},
	    {-2.5f, -3.0f},
	    {16777216.0f, 16777216.0f},
	    {-8388607.5f, -8388608.0f},
	    {infinity, infinity},
	    {-infinity, -infinity},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::floorFloat(c.x)) << c.x;
	}
	// NaN is unequal even to itself, so it cannot be a row of the table above.
	EXPECT_TRUE(std::isnan(dorvik::floorFloat(qnan)));
}

TEST(Util, ceilInt)
{
	// Values beyond the int range are clamped to its ends, so 3e9 gives the largest int.
	// -2147483648 is exactly the smallest int and must pass unchanged.
	struct Case
	{
		float x;
		int expected;
	} cases[] = {
	    {1.2f, 2},
	    {-1.2f, -1},
	    {2.0f, 2},
	    {-2.0f, -2},
	    {0.0f, 0},
	    {1e-8f, 1},
	    {-0.9f, 0},
	    {0.5f, 1},
	    {-0.5f, 0},
	    {99.99f, 100},
	    {3e9f, std::numeric_limits<int>::max()},
	    {-3e9f, std::numeric_limits<int>::min()},
	    {-2147483648.0f, std::numeric_limits<int>::min()},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::ceilInt(c.x)) << c.x;
	}
	EXPECT_EQ(0, dorvik::ceilInt(qnan));
}

TEST(Util, roundIntSendsHalvesUp)
{
	// 0.49999997 is the largest float below one half. Adding 0.5 in float arithmetic would round
	// to 1 and give 1 instead of 0, so a plain floor(x + 0.5f) fails this row.
	struct Case
	{
		float x;
		int expected;
	} cases[] = {
	    {0.5f, 1},
	    {-0.5f, 0},
	    {-1.5f, -1},
	    {-2.5f, -2},
	    {1.5f, 2},
	    {2.5f, 3},
	    {0.49999997f, 0},
	    {-0.50000006f, -1},
	    {1.4f, 1},
	    {-1.6f, -2},
	    {0.0f, 0},
	    {-7.0f, -7},
	    {3e9f, std::numeric_limits<int>::max()},
	    {-3e9f, std::numeric_limits<int>::min()},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::roundInt(c.x)) << c.x;
	}
	EXPECT_EQ(0, dorvik::roundInt(qnan));
}

TEST(Util, truncateToIntGoesTowardZeroAndSaturates)
{
	// 2147483647.9 lies above the largest int but truncates to it, so the fraction must not count
	// as overflow. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit
	// an int literal.
	struct Case
	{
		double x;
		int expected;
	} cases[] = {
	    {3.9, 3},
	    {-3.9, -3},
	    {0.999, 0},
	    {-0.999, 0},
	    {2147483647.9, 2147483647},
	    {-2147483648.9, -2147483647 - 1},
	    {1e300, std::numeric_limits<int>::max()},
	    {-1e300, std::numeric_limits<int>::min()},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::truncateToInt(c.x)) << c.x;
	}
	EXPECT_EQ(0, dorvik::truncateToInt(qnan));
}

TEST(Util, randomFloatUsesThirtyBitsFromTwoDraws)
{
	struct Case
	{
		float min, max;
	} cases[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {100.0f, 100.5f}, {-3.0f, -2.0f}};
	for (const Case& c : cases)
	{
		dorvik::srand(4242);
		// Two 15-bit draws make a number from 0 to 2^30 - 1. Divided by 1073741824, which is 2^30,
		// it stays below 1: a draw of 2^29 in the range -5 to 5 gives 0.5 * 10 - 5 = 0.
		double r = (double)((dorvik::rand() << 15) | dorvik::rand());
		float expected = (float)(r * ((double)c.max - (double)c.min) / 1073741824.0 + (double)c.min);
		// Reseeding replays the same two draws for the function under test.
		dorvik::srand(4242);
		EXPECT_EQ(expected, dorvik::randomFloat(c.min, c.max)) << c.min << " " << c.max;

		// The one-argument form returns 0 without drawing when its bound is not positive, so the
		// formula applies only above 0.
		if (c.max > 0.0f)
		{
			dorvik::srand(4242);
			EXPECT_EQ((float)(r * (double)c.max / 1073741824.0), dorvik::randomFloat(c.max)) << c.max;
		}
	}
}

TEST(Util, randomFloatWithAnEmptyRangeReturnsWithoutDrawing)
{
	struct Case
	{
		float min, max, expected;
	} cases[] = {{2.0f, 2.0f, 2.0f}, {3.0f, 2.0f, 3.0f}, {-1.0f, -infinity, -1.0f}};
	for (const Case& c : cases)
	{
		dorvik::srand(77);
		// Notes what the first draw after this seed is. If the call below consumed a draw, the
		// next rand() would return the second one instead.
		int firstDraw = dorvik::rand();
		dorvik::srand(77);
		EXPECT_EQ(c.expected, dorvik::randomFloat(c.min, c.max));
		EXPECT_EQ(firstDraw, dorvik::rand()) << "the generator moved";
	}
	const float maxima[] = {-1.0f, 0.0f, -0.0f};
	for (float max : maxima)
	{
		dorvik::srand(77);
		int firstDraw = dorvik::rand();
		dorvik::srand(77);
		EXPECT_EQ(0.0f, dorvik::randomFloat(max));
		EXPECT_EQ(firstDraw, dorvik::rand()) << "the generator moved";
	}
}

TEST(Util, randomFloatStaysInItsRange)
{
	dorvik::srand(3);
	for (int i = 0; i < 5000; ++i)
	{
		float a = dorvik::randomFloat(-2.0f, 6.0f);
		ASSERT_GE(a, -2.0f);
		ASSERT_LT(a, 6.0f);
		float b = dorvik::randomFloat(10.0f);
		ASSERT_GE(b, 0.0f);
		ASSERT_LT(b, 10.0f);
	}
}

TEST(Util, randomFloatStaysBelowItsBoundForTheLargestDraw)
{
	// In float arithmetic 2^30 - 1 rounds to 2^30 and the draw returned the bound itself.
	struct Case
	{
		// In the last row the bounds are neighbouring floats, so the only allowed result is 1.0
		// itself. The exact value lies just under the upper bound and would round up to it when
		// stored as a float.
		float min, max;
	} cases[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {100.0f, 100.5f}, {1.0f, 1.0000001f}};
	for (const Case& c : cases)
	{
		dorvik::srand(support::seedForLargestDraw());
		EXPECT_LT(dorvik::randomFloat(c.min, c.max), c.max) << c.min << " " << c.max;
		dorvik::srand(support::seedForLargestDraw());
		EXPECT_LT(dorvik::randomFloat(c.max), c.max) << c.max;
	}
	dorvik::srand(support::seedForLargestDraw());
	// Confirms the seed itself: both draws must have all 15 bits set, otherwise the checks above
	// would not test the largest value.
	EXPECT_EQ((dorvik::rand() << 15) | dorvik::rand(), (1 << 30) - 1);
}

TEST(Util, crc32OfKnownTexts)
{
	// CRC-32 starts from all ones, so a single zero byte does not give 0. Four 0xFF bytes cancel
	// that start value to zero, and the final inversion turns it into 0xFFFFFFFF.
	struct Case
	{
		std::string text;
		uint32_t expected;
	} cases[] = {
	    {"123456789", 0xCBF43926u},
	    {"", 0u},
	    {"a", 0xE8B7BE43u},
	    {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
	    {std::string(1, '\0'), 0xD202EF8Du},
	    {std::string("\xFF\xFF\xFF\xFF", 4), 0xFFFFFFFFu},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, crcOf(c.text)) << c.text;
	}
	EXPECT_EQ(0u, dorvik::crc32(nullptr, 0));
}

TEST(Util, crc32ContinuesOverSeveralBuffers)
{
	const std::string text = "The quick brown fox jumps over the lazy dog";
	const uint32_t whole = crcOf(text);
	// Both ends are included, so the first or the second piece is empty once each.
	for (size_t cut = 0; cut <= text.size(); ++cut)
	{
		uint32_t crc = dorvik::crc32(text.data(), cut);
		crc = dorvik::crc32(text.data() + cut, text.size() - cut, crc);
		ASSERT_EQ(whole, crc) << cut;
	}
	uint32_t bytewise = 0;
	for (char c : text)
	{
		// The previous result is passed back in as the start value. Starting from 0 works because
		// 0 is also the checksum of no bytes.
		bytewise = dorvik::crc32(&c, 1, bytewise);
	}
	EXPECT_EQ(whole, bytewise);
	// An empty continuation changes nothing.
	EXPECT_EQ(whole, dorvik::crc32(text.data(), 0, whole));
}

TEST(Util, crc32DetectsEverySingleBitFlip)
{
	std::string text = "checksum companion";
	const uint32_t original = crcOf(text);
	for (size_t i = 0; i < text.size(); ++i)
	{
		for (int bit = 0; bit < 8; ++bit)
		{
			text[i] = (char)(text[i] ^ (1 << bit));
			ASSERT_NE(original, crcOf(text)) << i << ":" << bit;
			// The same XOR a second time restores the byte, so each check differs from the
			// original by exactly one bit.
			text[i] = (char)(text[i] ^ (1 << bit));
		}
	}
}

TEST(Util, joinedPutsTheSeparatorBetweenElements)
{
	// Separators go between elements even when these are empty: two empty strings joined by "-"
	// give "-", while an empty list gives nothing.
	struct Case
	{
		darray<dstr> parts;
		const char* separator;
		const char* expected;
	} cases[] = {
	    {{"a", "b", "c"}, ", ", "a, b, c"},
	    {{}, ", ", ""},
	    {{"alone"}, ", ", "alone"},
	    {{"", ""}, "-", "-"},
	    {{"x", "y"}, "", "xy"},
	    {{"p\xC3\xA4", "q"}, "\xE2\x86\x92", "p\xC3\xA4\xE2\x86\x92q"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::joined(c.parts, c.separator));
	}
}

TEST(Util, environmentVariables)
{
	ASSERT_EQ(0, ::setenv("DORVIK_UTIL_TEST_VALUE",
	                      "k\xC3\xBC"
	                      "che=1",
	                      1));
	ASSERT_EQ(0, ::setenv("DORVIK_UTIL_TEST_EMPTY", "", 1));
	::unsetenv("DORVIK_UTIL_TEST_UNSET");
	EXPECT_EQ("k\xC3\xBC"
	          "che=1",
	          dorvik::getEnvironmentVariable("DORVIK_UTIL_TEST_VALUE"));
	EXPECT_EQ("", dorvik::getEnvironmentVariable("DORVIK_UTIL_TEST_EMPTY"));
	// An unset variable and one set to empty text give the same answer, so a caller cannot tell
	// them apart.
	EXPECT_EQ("", dorvik::getEnvironmentVariable("DORVIK_UTIL_TEST_UNSET"));
	::unsetenv("DORVIK_UTIL_TEST_VALUE");
	::unsetenv("DORVIK_UTIL_TEST_EMPTY");
}

TEST(Util, clipboardWithoutHooksCannotBeOpened)
{
	dorvik::setClipboardHooks(nullptr, nullptr);
	support::LogCapture log;
	dstr text = "kept";
	EXPECT_FALSE(dorvik::getClipboard(text));
	EXPECT_EQ("kept", text);
	EXPECT_FALSE(dorvik::setClipboard("anything"));
	// One line for the failed read and one for the failed write.
	const std::vector<std::string> expected(2, "[dorvik] ERROR: Cannot open the Clipboard!");
	EXPECT_EQ(expected, log.lines());
}

TEST(Util, clipboardRoundTripsThroughTheHooks)
{
	FakeClipboard clipboard;
	support::LogCapture log;
	const dstr text = "Suppe \xF0\x9F\x8D\xB2 & Brot";
	EXPECT_TRUE(dorvik::setClipboard(text));
	EXPECT_EQ(text, clipboard.text);
	dstr out;
	EXPECT_TRUE(dorvik::getClipboard(out));
	EXPECT_EQ(text, out);
	// Empty text still counts as text: the read afterwards succeeds and replaces the earlier
	// content of out.
	EXPECT_TRUE(dorvik::setClipboard(""));
	EXPECT_TRUE(dorvik::getClipboard(out));
	EXPECT_EQ("", out);
	EXPECT_TRUE(log.lines().empty());
}

TEST(Util, clipboardWithoutTextAnswersFalseSilently)
{
	FakeClipboard clipboard;
	support::LogCapture log;
	dstr out = "kept";
	EXPECT_FALSE(dorvik::getClipboard(out));
	// The fake hook has written "clobbered" to its argument, so this holds only if getClipboard
	// keeps a failed hook's output away from the caller.
	EXPECT_EQ("kept", out);
	EXPECT_TRUE(log.lines().empty());
}

TEST(Util, clipboardSetFailureLogsTheSystemError)
{
	// The code is printed as eight hexadecimal digits of its unsigned 32-bit value: -1 becomes
	// FFFFFFFF, and 5 is padded to 00000005.
	struct Case
	{
		int error;
		const char* message;
	} cases[] = {
	    {-1, "[dorvik] ERROR: Cannot set Clipboard data! System Error: FFFFFFFF"},
	    {5, "[dorvik] ERROR: Cannot set Clipboard data! System Error: 00000005"},
	    {0x1AB, "[dorvik] ERROR: Cannot set Clipboard data! System Error: 000001AB"},
	};
	for (const Case& c : cases)
	{
		FakeClipboard clipboard;
		clipboard.failure = c.error;
		support::LogCapture log;
		EXPECT_FALSE(dorvik::setClipboard("text"));
		EXPECT_FALSE(clipboard.hasText);
		EXPECT_EQ(std::vector<std::string>{c.message}, log.lines());
	}
}

TEST(Util, crc32OfTheNextBytesOfAStream)
{
	// The count is an upper limit. From position 3, 4 bytes cover "4567" and 100 stop at the end
	// with "456789"; a negative count covers nothing.
	struct Case
	{
		int start;
		int64_t maxCount;
		const char* covered;
	} cases[] = {
	    {0, 9, "123456789"}, {0, 100, "123456789"}, {3, 4, "4567"}, {3, 100, "456789"}, {8, 5, "9"}, {9, 5, ""}, {0, 0, ""}, {4, -3, ""},
	};
	for (const Case& c : cases)
	{
		dorvik::Stream stream = streamOf("123456789");
		stream.seek(c.start, dorvik::StreamBase::SeekMode::Start);
		EXPECT_EQ(crcOf(c.covered), dorvik::crc32(stream, c.maxCount)) << c.start << " " << c.maxCount;
		EXPECT_EQ(c.start, stream.position());
	}
	dorvik::Stream stream = streamOf("123456789");
	EXPECT_EQ(0xCBF43926u, dorvik::crc32(stream, 9));
}

TEST(Util, crc32OfAStreamCoversOnlyTheBytesActuallyRead)
{
	// The stream claims more than it delivers. From position 2 with a limit of 7 only three bytes
	// arrive, so the result must be that of "345", with no leftover buffer content mixed in.
	struct Case
	{
		int start, available;
		int64_t maxCount;
		const char* covered;
	} cases[] = {
	    {0, 5, 9, "12345"}, {2, 3, 7, "345"}, {2, 3, 2, "34"}, {2, 0, 7, ""}, {6, 1, 100, "7"},
	};
	for (const Case& c : cases)
	{
		ShortStream stream("123456789", 100);
		stream.seek(c.start, dorvik::StreamBase::SeekMode::Start);
		// Set after the seek, so the row's allowance counts from the start position and is used by
		// the checksum alone.
		stream.available = c.available;
		EXPECT_EQ(crcOf(c.covered), dorvik::crc32(stream, c.maxCount)) << c.start << " " << c.available;
		EXPECT_EQ(c.start, stream.position()) << c.start << " " << c.available;
	}
}

TEST(Util, crc32OfALargeStreamMatchesTheBuffer)
{
	std::string bytes(300000, '\0');
	for (size_t i = 0; i < bytes.size(); ++i)
	{
		// The multiplier alone would repeat every 256 bytes. The added i >> 9 changes the pattern
		// every 512 bytes, so neighbouring blocks differ and a block read twice or skipped is
		// likely to show.
		bytes[i] = (char)(i * 131 + (i >> 9));
	}
	dorvik::Stream stream = streamOf(bytes);
	stream.seek(17, dorvik::StreamBase::SeekMode::Start);
	// The limit is the full 300000 although only 299983 bytes remain after position 17, so the
	// read ends at the end of the stream.
	EXPECT_EQ(dorvik::crc32(bytes.data() + 17, bytes.size() - 17), dorvik::crc32(stream, (int64_t)bytes.size()));
	EXPECT_EQ(17, stream.position());
	EXPECT_EQ(dorvik::crc32(bytes.data() + 17, 200000), dorvik::crc32(stream, 200000));
	EXPECT_EQ(17, stream.position());
}

TEST(Util, crc32OfAClosedStreamThrowsBeforeReading)
{
	dorvik::Stream stream = streamOf("123");
	// Moving the stream away leaves the first object closed, which is the state both calls below
	// must reject.
	dorvik::Stream moved(std::move(stream));
	// The cast makes this call go through the base class, while the next one passes the memory
	// stream as itself.
	EXPECT_THROW(dorvik::crc32(static_cast<dorvik::StreamBase&>(stream), 3), dorvik::_Exception);
	EXPECT_THROW(dorvik::crc32(stream), dorvik::_Exception);
}

TEST(Util, crc32OfAMemoryStreamRunsFromThePositionToTheEnd)
{
	struct Case
	{
		int start;
		const char* covered;
	} cases[] = {{0, "123456789"}, {4, "56789"}, {8, "9"}, {9, ""}};
	for (const Case& c : cases)
	{
		dorvik::Stream stream = streamOf("123456789");
		stream.seek(c.start, dorvik::StreamBase::SeekMode::Start);
		EXPECT_EQ(crcOf(c.covered), dorvik::crc32(stream)) << c.start;
		EXPECT_EQ(c.start, stream.position());
	}
	// A stream that was never given data counts as empty and gives 0, unlike the moved-from one
	// above, which throws.
	dorvik::Stream empty;
	EXPECT_EQ(0u, dorvik::crc32(empty));
}
