/*
 * Checks the memory stream: its growth, the byte layout of dumped values, loads, reads by count
 * and by delimiter, seeking, truncating, reserving and copying between streams. Most tests build a
 * stream from known bytes with streamOf, act on it, then compare content, size and position, since
 * these three must stay consistent. Two small subclasses reach what the public interface does not
 * offer, namely the capacity and a read that delivers less than requested. The size, the position
 * and the capacity are separate values, and several tests change one while expecting another to
 * stay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "dorvik/Stream.h"
#include "support/ThrownMessage.h"

using dorvik::Stream;
using dorvik::StreamBase;
using SeekMode = dorvik::StreamBase::SeekMode;

namespace
{
	// Exposes the buffer bookkeeping that the public interface keeps to itself.
	class ProbeStream : public Stream
	{
	public:
		using Stream::Stream;
		int64_t getCapacity() const { return capacity; }
	};

	// Hands out at most three bytes per read, whatever its size claims.
	class TrickleStream : public Stream
	{
	public:
		using Stream::Stream;

	protected:
		// Capping here, below the public interface, leaves size() at its full value, so a caller
		// that trusts the size asks for more than it gets.
		int _read(void* buffer, int count) override { return Stream::_read(buffer, std::min(count, 3)); }
	};

	// Goes through the index operator instead of reading, so the position stays as the tested
	// operation left it and can be checked afterwards.
	std::string hexOf(Stream& stream)
	{
		std::string result;
		// Room for a space, two hex digits and the terminating zero.
		char digits[4];
		for (int64_t i = 0; i < stream.size(); ++i)
		{
			std::snprintf(digits, sizeof(digits), i == 0 ? "%02X" : " %02X", stream[(int)i]);
			result += digits;
		}
		return result;
	}

	// Passes the length along, so zero bytes inside the string survive. Callers with such bytes
	// must also build the std::string with a length, or it ends at the first zero.
	Stream streamOf(const std::string& bytes) { return Stream(bytes.data(), (int)bytes.size()); }
}

TEST(Stream, NewStreamIsEmptyAndOpen)
{
	ProbeStream stream;
	EXPECT_TRUE(stream.isOpen());
	EXPECT_EQ(stream.size(), 0);
	EXPECT_EQ(stream.position(), 0);
	// 16 is the starting capacity, also used when the given count is 0 or negative. A stream built
	// from real bytes gets exactly their number, 5 for "hello".
	EXPECT_EQ(stream.getCapacity(), 16);

	ProbeStream empty("abc", 0);
	EXPECT_EQ(empty.size(), 0);
	EXPECT_EQ(empty.getCapacity(), 16);
	ProbeStream negative("abc", -4);
	EXPECT_EQ(negative.size(), 0);

	ProbeStream copy("hello", 5);
	EXPECT_EQ(copy.size(), 5);
	EXPECT_EQ(copy.position(), 0);
	EXPECT_EQ(copy.getCapacity(), 5);
	EXPECT_EQ(copy.read(5), "hello");
}

TEST(Stream, CapacityGrowsToPowersOfTwo)
{
	struct Case
	{
		std::vector<int> writes;
		int64_t capacity;
	};
	// The capacity is the smallest power of two that holds the data, but at least 16. Writing 16
	// bytes fits exactly, one more gives 32, and two writes of 1000 go to 1024 and then 2048.
	const Case cases[] = {
		{{16}, 16}, {{17}, 32}, {{16, 1}, 32}, {{100}, 128}, {{1, 1, 1}, 16}, {{64}, 64}, {{65}, 128}, {{1000, 1000}, 2048},
	};
	for (const Case& c : cases)
	{
		ProbeStream stream;
		int64_t total = 0;
		for (int count : c.writes)
		{
			std::string bytes((size_t)count, 'x');
			EXPECT_EQ(stream.writeRaw(bytes.data(), count), count);
			total += count;
		}
		EXPECT_EQ(stream.getCapacity(), c.capacity) << "after writes totalling " << total;
		EXPECT_EQ(stream.size(), total);
		EXPECT_EQ(stream.position(), total);
	}

	// Growth is measured from the position, not from the old capacity.
	ProbeStream exact("01234567890123456789", 20);
	// One byte at position 20 needs 21, which rounds up to 32; doubling the old capacity would
	// give 40. For the five-byte stream, 6 would round to 8, so the minimum of 16 applies.
	exact.seek(0, SeekMode::End);
	exact.dump((uint8_t)1);
	EXPECT_EQ(exact.getCapacity(), 32);
	ProbeStream small("abcde", 5);
	small.seek(0, SeekMode::End);
	small.dump((uint8_t)1);
	EXPECT_EQ(small.getCapacity(), 16) << "never below 16";
}

TEST(Stream, DumpsAreByteExactLittleEndian)
{
	struct Case
	{
		const char* what;
		std::function<void(Stream&)> dump;
		const char* bytes;
	};
	// Strings are a four-byte length followed by the bytes, without a terminator, and the length
	// counts bytes, so one two-byte character gives 02. The plain text entry also makes sure that
	// a char pointer is not taken for a bool.
	const Case cases[] = {
		{"int32 -2", [](Stream& s) { s.dump((int32_t)-2); }, "FE FF FF FF"},
		{"uint32", [](Stream& s) { s.dump((uint32_t)0x01020304u); }, "04 03 02 01"},
		{"int16 -2", [](Stream& s) { s.dump((int16_t)-2); }, "FE FF"},
		{"uint16", [](Stream& s) { s.dump((uint16_t)0x1234); }, "34 12"},
		{"int8 -1", [](Stream& s) { s.dump((int8_t)-1); }, "FF"},
		{"uint8", [](Stream& s) { s.dump((uint8_t)0x7F); }, "7F"},
		{"int64 -2", [](Stream& s) { s.dump((int64_t)-2); }, "FE FF FF FF FF FF FF FF"},
		{"uint64", [](Stream& s) { s.dump((uint64_t)0x0102030405060708ull); }, "08 07 06 05 04 03 02 01"},
		{"float 1", [](Stream& s) { s.dump(1.0f); }, "00 00 80 3F"},
		{"double 1", [](Stream& s) { s.dump(1.0); }, "00 00 00 00 00 00 F0 3F"},
		{"true", [](Stream& s) { s.dump(true); }, "01"},
		{"false", [](Stream& s) { s.dump(false); }, "00"},
		{"string abc", [](Stream& s) { s.dump(dstr("abc")); }, "03 00 00 00 61 62 63"},
		{"empty string", [](Stream& s) { s.dump(dstr()); }, "00 00 00 00"},
		{"plain text", [](Stream& s) { s.dump("hi"); }, "02 00 00 00 68 69"},
		{"utf-8 string", [](Stream& s) { s.dump(dstr("\xC3\xA9")); }, "02 00 00 00 C3 A9"},
	};
	for (const Case& c : cases)
	{
		Stream stream;
		c.dump(stream);
		EXPECT_EQ(hexOf(stream), c.bytes) << c.what;
		EXPECT_EQ(stream.position(), stream.size()) << c.what;
	}
}

TEST(Stream, LoadsReadBackWhatWasDumped)
{
	// The data carries no type marks, so the loads below must follow the same order as the dumps.
	// Many values lie outside the range of the opposite signedness: 250 read as int8 would be -6,
	// and 60000 read as int16 would be -5536.
	Stream stream;
	stream.dump((int8_t)-5);
	stream.dump((uint8_t)250);
	stream.dump((int16_t)-30000);
	stream.dump((uint16_t)60000);
	stream.dump((int32_t)-2000000000);
	stream.dump((uint32_t)4000000000u);
	stream.dump((int64_t)-9000000000000000000ll);
	stream.dump((uint64_t)18000000000000000000ull);
	stream.dump(3.25f);
	stream.dump(-1e300);
	stream.dump(true);
	stream.dump(dstr("h\xC3\xA9llo"));
	stream.dump(dstr());
	stream.rewind();
	EXPECT_EQ(stream.loadInt8(), -5);
	EXPECT_EQ(stream.loadUint8(), 250);
	EXPECT_EQ(stream.loadInt16(), -30000);
	EXPECT_EQ(stream.loadUint16(), 60000);
	EXPECT_EQ(stream.loadInt32(), -2000000000);
	EXPECT_EQ(stream.loadUint32(), 4000000000u);
	EXPECT_EQ(stream.loadInt64(), -9000000000000000000ll);
	EXPECT_EQ(stream.loadUint64(), 18000000000000000000ull);
	EXPECT_EQ(stream.loadFloat(), 3.25f);
	EXPECT_EQ(stream.loadDouble(), -1e300);
	EXPECT_TRUE(stream.loadBool());
	EXPECT_EQ(stream.loadString(), "h\xC3\xA9llo");
	EXPECT_EQ(stream.loadString(), "");
	// 43 bytes of numbers and the bool, 10 for the six-byte string with its length, and 4 for the
	// empty one: all 57 must be consumed.
	EXPECT_EQ(stream.position(), stream.size());
}

TEST(Stream, ShortLoadsFillMissingBytesWithZero)
{
	Stream one = streamOf("\xAB");
	// The byte that exists is the low one in little-endian order, so the missing high byte becomes
	// zero and the value stays 0xAB.
	EXPECT_EQ(one.loadUint16(), 0x00AB);

	Stream three = streamOf(std::string("\x01\x02\x03", 3));
	EXPECT_EQ(three.loadUint32(), 0x030201u);
	EXPECT_EQ(three.position(), 3);

	Stream empty;
	EXPECT_FALSE(empty.loadBool());
	EXPECT_EQ(empty.loadInt64(), 0);
	EXPECT_EQ(empty.loadDouble(), 0.0);
	EXPECT_EQ(empty.loadString(), "");

	Stream nonZero = streamOf("\x02");
	EXPECT_TRUE(nonZero.loadBool()) << "any non-zero byte is true";

	Stream negative;
	negative.dump((int32_t)-1);
	negative.dump(dstr("zz"));
	negative.rewind();
	// A negative length counts as no text, even though more bytes follow.
	EXPECT_EQ(negative.loadString(), "");

	// A length that lies gives what is there and stops at the end.
	Stream lying = streamOf(std::string("\xFF\xFF\xFF\x7F" "abc", 7));
	EXPECT_EQ(lying.loadString(), "abc");
	EXPECT_EQ(lying.position(), 7);
	Stream longer = streamOf(std::string("\x0A\x00\x00\x00" "abc", 7));
	EXPECT_EQ(longer.loadString(), "abc");
}

TEST(Stream, ReadByCountStopsAtZeroBytesWithinAChunk)
{
	Stream stream = streamOf(std::string("ab\0cd", 5));
	// The text ends at the zero, yet the position moves by the full count, so a following read
	// does not see "cd".
	EXPECT_EQ(stream.read(5), "ab");
	EXPECT_EQ(stream.position(), 5) << "bytes after the zero are consumed";

	Stream plain = streamOf("abcdef");
	EXPECT_EQ(plain.read(4), "abcd");
	// A count larger than the rest gives what is left; at the end, and for zero or negative
	// counts, the result is empty.
	EXPECT_EQ(plain.read(100), "ef");
	EXPECT_EQ(plain.read(1), "");
	EXPECT_EQ(plain.read(0), "");
	plain.rewind();
	EXPECT_EQ(plain.read(-1), "");

	std::string big(10000, 'q');
	Stream large = streamOf(big);
	// A count well above 4096 must come back whole, not cut at a chunk border.
	EXPECT_EQ(large.read(9000), big.substr(0, 9000));
	EXPECT_EQ(large.position(), 9000);
}

TEST(Stream, ReadUpToDelimiter)
{
	Stream stream = streamOf("ab\r\ncd");
	EXPECT_EQ(stream.read("\n"), "ab");
	// Two letters, the carriage return and the delimiter make 4. The last piece needs no
	// delimiter, and reading at the end gives an empty text.
	EXPECT_EQ(stream.position(), 4);
	EXPECT_EQ(stream.read("\n"), "cd");
	EXPECT_EQ(stream.read("\n"), "");

	Stream pairs = streamOf("one--two--");
	EXPECT_EQ(pairs.read("--"), "one");
	EXPECT_EQ(pairs.read("--"), "two");
	EXPECT_EQ(pairs.position(), 10);

	Stream whole = streamOf("x\r\ny\rz");
	// An empty delimiter means everything up to the end. Lone carriage returns are dropped as
	// well, but all six bytes count towards the position.
	EXPECT_EQ(whole.read(""), "x\nyz");
	EXPECT_EQ(whole.position(), 6);

	// The delimiter lies beyond the first 4096-byte chunk.
	std::string text = std::string(5000, 'x') + "|tail";
	Stream across = streamOf(text);
	EXPECT_EQ(across.read("|"), std::string(5000, 'x'));
	// The position must stop right behind the delimiter, 5000 + 1, even though the chunk
	// containing it reaches further; otherwise "tail" would be lost to the next read.
	EXPECT_EQ(across.position(), 5001);
	EXPECT_EQ(across.read("|"), "tail");

	Stream fromMiddle = streamOf("abc;def");
	fromMiddle.seek(2, SeekMode::Start);
	EXPECT_EQ(fromMiddle.read(";"), "c");
}

TEST(Stream, ReadLinesKeepsEmptyPieces)
{
	struct Case
	{
		const char* text;
		darray<dstr> lines;
	};
	// A text with n line ends gives n + 1 pieces, so a final line end yields a trailing empty
	// piece and an empty text yields one empty piece.
	const Case cases[] = {
		{"a\nb\n", {"a", "b", ""}},
		{"", {""}},
		{"x\r\ny", {"x", "y"}},
		{"\n\n", {"", "", ""}},
	};
	for (const Case& c : cases)
	{
		Stream stream = streamOf(c.text);
		EXPECT_EQ(stream.readLines(), c.lines) << "'" << c.text << "'";
	}
	Stream rest = streamOf("skip\nme");
	rest.seek(5, SeekMode::Start);
	EXPECT_EQ(rest.readLines(), darray<dstr>{"me"});
}

TEST(Stream, SeekIsClampedToTheData)
{
	struct Case
	{
		int64_t start;
		int64_t offset;
		SeekMode mode;
		int64_t expected;
	};
	// Targets are clamped to 0 and 10: End plus 5 would be 15 and gives 10, and 3 - 100 gives 0.
	// End takes negative offsets to go back, so -2 gives 8.
	const Case cases[] = {
		{3, -5, SeekMode::Start, 0}, {3, 5, SeekMode::End, 10},	   {3, 2, SeekMode::Start, 2},	{3, -2, SeekMode::End, 8},
		{3, 4, SeekMode::Current, 7}, {3, -100, SeekMode::Current, 0}, {3, 100, SeekMode::Current, 10}, {3, 0, SeekMode::End, 10},
	};
	for (const Case& c : cases)
	{
		Stream stream = streamOf("0123456789");
		stream.seek(c.start, SeekMode::Start);
		// A clamped seek still reports success, so the position is what tells where it went.
		EXPECT_TRUE(stream.seek(c.offset, c.mode));
		EXPECT_EQ(stream.position(), c.expected) << c.offset << " from " << c.mode.getName().c_str();
		EXPECT_EQ(stream.size(), 10) << "a seek never extends the data";
	}
	Stream stream = streamOf("abc");
	stream.seek(2);
	EXPECT_EQ(stream.position(), 2) << "relative to the current position by default";
}

TEST(Stream, Truncate)
{
	Stream stream = streamOf("0123456789");
	stream.seek(8, SeekMode::Start);
	// Truncating only shortens: a length equal to or above the size returns false and changes
	// nothing. On success a position behind the new end is pulled back, here from 8 to 5, and a
	// negative length counts as 0.
	EXPECT_FALSE(stream.truncate(10));
	EXPECT_FALSE(stream.truncate(11));
	EXPECT_EQ(stream.size(), 10);
	EXPECT_TRUE(stream.truncate(5));
	EXPECT_EQ(stream.size(), 5);
	EXPECT_EQ(stream.position(), 5);
	EXPECT_TRUE(stream.truncate(-3));
	EXPECT_EQ(stream.size(), 0);
	EXPECT_EQ(stream.position(), 0);
}

TEST(Stream, ReserveThenFillThroughIndexAndTrim)
{
	Stream stream = streamOf("ab");
	stream.seek(0, SeekMode::End);
	// Reserving 6 at position 2 extends the size to 8 at once, so the index operator may fill the
	// new bytes. The caller then moves the position over what it used and truncates there, which
	// drops the four unused bytes.
	EXPECT_EQ(stream.reserveForWrite(6), 6);
	EXPECT_EQ(stream.size(), 8);
	EXPECT_EQ(stream.position(), 2) << "reserving does not move the position";
	stream[2] = 'c';
	stream[3] = 'd';
	stream.seek(2, SeekMode::Current);
	EXPECT_TRUE(stream.truncate(stream.position()));
	EXPECT_EQ(stream.size(), 4);
	// Negative indexes count from the end of the data: with size 4, -1 is element 3 and -4 is
	// element 0.
	EXPECT_EQ(stream[-1], 'd');
	EXPECT_EQ(stream[-4], 'a');
	stream.rewind();
	EXPECT_EQ(stream.read(10), "abcd");

	EXPECT_EQ(stream.reserveForWrite(0), 0);
	EXPECT_EQ(stream.reserveForWrite(-2), 0);
	stream.rewind();
	EXPECT_EQ(stream.reserveForWrite(2), 2);
	EXPECT_EQ(stream.size(), 4) << "reserving inside the data does not grow it";
}

TEST(Stream, WriteZerosAndOverwrite)
{
	Stream stream = streamOf("abcdef");
	stream.seek(4, SeekMode::Start);
	// Writing at 4 replaces "ef" and adds two bytes, giving size 8. The later write at 1 stays
	// inside the data and leaves the size alone.
	EXPECT_EQ(stream.writeZeros(4), 4);
	EXPECT_EQ(hexOf(stream), "61 62 63 64 00 00 00 00");
	EXPECT_EQ(stream.writeZeros(0), 0);
	stream.seek(1, SeekMode::Start);
	stream.writeRaw("XY", 2);
	EXPECT_EQ(stream.size(), 8);
	EXPECT_EQ(stream[1], 'X');
	EXPECT_EQ(stream[2], 'Y');
	EXPECT_EQ(stream.writeRaw("Z", 0), 0);
}

TEST(Stream, ResizeAndClear)
{
	ProbeStream stream;
	stream.writeRaw("0123456789012345678901234", 25);
	// 4 is raised to the minimum of 16, and the 25 bytes are cut to 16. The position stays at 25,
	// beyond the data, so a read there must return 0 bytes.
	EXPECT_TRUE(stream.resize(4));
	EXPECT_EQ(stream.getCapacity(), 16) << "never below 16";
	EXPECT_EQ(stream.size(), 16);
	EXPECT_EQ(stream.position(), 25) << "resize leaves the position alone";
	char byte = 0;
	EXPECT_EQ(stream.readRaw(&byte, 1), 0) << "nothing to read beyond the data";
	// Growing adds room but no data, so the size remains 16.
	EXPECT_TRUE(stream.resize(64));
	EXPECT_EQ(stream.getCapacity(), 64);
	EXPECT_EQ(stream.size(), 16);

	stream.clear();
	EXPECT_EQ(stream.size(), 0);
	EXPECT_EQ(stream.position(), 0);
	EXPECT_EQ(stream.getCapacity(), 16);
	// An explicit capacity is taken as given; 100 is not rounded up to 128.
	stream.clear(100);
	EXPECT_EQ(stream.getCapacity(), 100);
}

TEST(Stream, WriteFromMemoryStream)
{
	Stream source = streamOf("0123456789");
	source.seek(6, SeekMode::Start);
	Stream target;
	// Without a count, everything from the source's position to its end is copied: 10 - 6 = 4
	// bytes.
	EXPECT_EQ(target.writeFrom(source), 4);
	EXPECT_EQ(source.position(), 6) << "the source does not move";
	EXPECT_EQ(target.size(), 4);
	target.rewind();
	EXPECT_EQ(target.read(10), "6789");

	Stream limited;
	EXPECT_EQ(limited.writeFrom(source, 2), 2);
	// The source still stands at 6, so its four bytes are copied again after the first two, which
	// gives "67" followed by "6789". A negative count copies nothing.
	EXPECT_EQ(limited.writeFrom(source, 100), 4);
	EXPECT_EQ(limited.writeFrom(source, -1), 0);
	limited.rewind();
	EXPECT_EQ(limited.read(10), "676789");
}

TEST(Stream, WriteFromAnyStreamPassesOnOnlyWhatArrived)
{
	TrickleStream source("0123456789", 10);
	source.seek(2, SeekMode::Start);
	Stream target;
	// The cast picks the overload for any stream. Six bytes are requested and three arrive, so the
	// target must grow by three and not keep reserved bytes that were never filled.
	EXPECT_EQ(target.writeFrom((StreamBase&)source, 6), 3);
	EXPECT_EQ(target.size(), 3);
	EXPECT_EQ(source.position(), 2) << "given back exactly what was read";
	target.rewind();
	EXPECT_EQ(target.read(10), "234");

	Stream plain = streamOf("abcdef");
	plain.seek(1, SeekMode::Start);
	Stream copy;
	EXPECT_EQ(copy.writeFrom((StreamBase&)plain), 5);
	EXPECT_EQ(plain.position(), 1);
	copy.rewind();
	EXPECT_EQ(copy.read(10), "bcdef");
}

TEST(Stream, CopiesAreIndependent)
{
	Stream original = streamOf("abc");
	original.seek(1, SeekMode::Start);
	Stream copy(original);
	EXPECT_EQ(copy.position(), 1);
	copy[0] = 'X';
	EXPECT_EQ(original[0], 'a');
	Stream assigned;
	assigned = original;
	// The position is copied too, so the four bytes go in at 1 and give size 5, while the original
	// keeps its three bytes.
	assigned.writeRaw("ZZZZ", 4);
	EXPECT_EQ(original.size(), 3);
	EXPECT_EQ(assigned.size(), 5);
}

TEST(Stream, ClosedStreamRefusesEveryOperation)
{
	Stream source = streamOf("abc");
	// Moving from a stream is what closes it here, so the use of source after the move is
	// intended.
	Stream moved(std::move(source));
	EXPECT_EQ(moved.size(), 3);
	EXPECT_FALSE(source.isOpen());

	const std::string expected = "[dsbase:249] 'stream' is not open!";
	char buffer[4];
	// The last entry runs on the open stream and still has to throw, because the closed one is its
	// source.
	std::vector<std::pair<const char*, std::function<void()>>> operations = {
		{"size", [&] { source.size(); }},
		{"position", [&] { source.position(); }},
		{"seek", [&] { source.seek(0, SeekMode::Start); }},
		{"rewind", [&] { source.rewind(); }},
		{"readRaw", [&] { source.readRaw(buffer, 1); }},
		{"read count", [&] { source.read(1); }},
		{"read delimiter", [&] { source.read("\n"); }},
		{"readLines", [&] { source.readLines(); }},
		{"writeRaw", [&] { source.writeRaw("x", 1); }},
		{"dump", [&] { source.dump(1); }},
		{"dump string", [&] { source.dump(dstr("x")); }},
		{"loadInt32", [&] { source.loadInt32(); }},
		{"loadString", [&] { source.loadString(); }},
		{"truncate", [&] { source.truncate(0); }},
		{"reserveForWrite", [&] { source.reserveForWrite(1); }},
		{"writeZeros", [&] { source.writeZeros(1); }},
		{"writeFrom into", [&] { source.writeFrom(moved); }},
		{"writeFrom out of", [&] { moved.writeFrom(source); }},
	};
	for (auto& [name, operation] : operations)
	{
		EXPECT_EQ(support::thrownMessage<dorvik::_FileNotOpenException>(operation), expected) << name;
	}
}

TEST(Stream, SeekModeValues)
{
	// Fixes the numeric values as well as the names, since a mode can also be built from a number.
	EXPECT_EQ(SeekMode::Current.value, 0);
	EXPECT_EQ(SeekMode::Start.value, 1);
	EXPECT_EQ(SeekMode::End.value, 2);
	EXPECT_EQ(SeekMode::End.getName(), "End");
	EXPECT_EQ(SeekMode(1), SeekMode::Start);
}
