/*
 * Builds cursor files and animated cursors in memory, hands them to the readers and compares
 * pixels, hot spots and step lists. Valid files come from the support encoders; the tests for
 * damage change a few bytes, cut the end off or describe an impossible animation, and expect a
 * refusal. Two small wrappers pass the bytes on, one for a single image and one for a whole file
 * with its steps. The last test covers only the choice of a step by elapsed time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/ImageFiles.h"
#include "support/CursorFiles.h"
#include "support/ImageEncoders.h"
#include "support/LargestAllocation.h"
#include "vessa/Image.h"
#include "windows/SDL2/SDL2_CursorFile.h"

using support::makeCursorFile;
using support::makeDib;
using vessa::detail::CursorAnimation;
using vessa::detail::CursorImage;

namespace
{
	// The string carries binary data with zero bytes inside, so its size is passed along and never
	// measured from the content.
	bool readImage(const std::string& bytes, CursorImage& image)
	{
		return vessa::detail::readCursorImage((const unsigned char*)bytes.data(), bytes.size(), image);
	}

	bool readAnimation(const std::string& bytes, CursorAnimation& animation)
	{
		return vessa::detail::readCursorFile((const unsigned char*)bytes.data(), bytes.size(), animation);
	}

	// 4 x 2: a distinct colour in each corner, so flips and swaps show.
	const std::vector<uint32_t> cornerPixels = {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF,
	                                            0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFFFFFFFF};
} // namespace

TEST(SDL2_CursorFile, DibRowsComeTopFirstWithTheHotSpotOfTheEntry)
{
	struct Case
	{
		int bpp;
		bool alphaChannel;
	};
	for (Case c : {Case{32, true}, Case{24, false}, Case{8, false}, Case{4, false}})
	{
		std::vector<bool> mask(8, false);
		// Only depths without an alpha channel get a masked pixel, the bottom right one; at 32
		// bits the alpha values already decide what is visible.
		mask[7] = !c.alphaChannel;
		std::string file = makeCursorFile({{4, 2, 3, 1, makeDib(4, 2, c.bpp, cornerPixels, mask)}});
		CursorImage image;
		ASSERT_TRUE(readImage(file, image)) << c.bpp;
		EXPECT_EQ(4, image.width);
		EXPECT_EQ(2, image.height);
		EXPECT_EQ(3, image.hotX);
		EXPECT_EQ(1, image.hotY);
		std::vector<uint32_t> expected = cornerPixels;
		if (!c.alphaChannel)
		{
			expected[7] = 0; // masked out
		}
		EXPECT_EQ(expected, image.pixels) << c.bpp;
	}
}

TEST(SDL2_CursorFile, OneBitDibUsesItsPalette)
{
	std::vector<uint32_t> pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
	// A set mask bit means transparent: the third pixel, white in the palette, comes out as 0 with
	// its colour cleared too.
	std::vector<bool> mask = {false, false, true, false};
	std::string file = makeCursorFile({{2, 2, 0, 0, makeDib(2, 2, 1, pixels, mask)}});
	CursorImage image;
	ASSERT_TRUE(readImage(file, image));
	EXPECT_EQ((std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF000000}), image.pixels);
}

TEST(SDL2_CursorFile, ThirtyTwoBitsWithoutAnyAlphaTakeTheMask)
{
	// With alpha 0 everywhere the picture would be invisible, so the mask decides instead: pixels
	// outside it get alpha FF and masked ones become 0.
	std::vector<uint32_t> pixels = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
	std::vector<bool> mask = {true, false, false, true};
	std::string file = makeCursorFile({{2, 2, 1, 1, makeDib(2, 2, 32, pixels, mask)}});
	CursorImage image;
	ASSERT_TRUE(readImage(file, image));
	EXPECT_EQ((std::vector<uint32_t>{0x00000000, 0xFF445566, 0xFF778899, 0x00000000}), image.pixels);
}

TEST(SDL2_CursorFile, TheEntryNearestThirtyTwoIsPicked)
{
	// All sizes share one grey, so the hot spot is what tells the entries apart.
	auto entry = [](int size, int hot)
	{
		std::vector<uint32_t> pixels((size_t)(size * size), 0xFF808080);
		return support::CursorEntry{size, size, hot, hot, makeDib(size, size, 32, pixels, std::vector<bool>((size_t)(size * size)))};
	};
	CursorImage image;
	// The distances to 32 are 16, 16, 0 and 32, so the third entry wins although a larger one
	// follows.
	ASSERT_TRUE(readImage(makeCursorFile({entry(16, 1), entry(48, 2), entry(32, 3), entry(64, 4)}), image));
	EXPECT_EQ(32, image.width);
	EXPECT_EQ(3, image.hotX);
	ASSERT_TRUE(readImage(makeCursorFile({entry(16, 1), entry(48, 2)}), image));
	EXPECT_EQ(16, image.width); // the first of two equally near
}

TEST(SDL2_CursorFile, AnIconIsAcceptedWithItsHotSpotInTheMiddle)
{
	// The last argument makes the file an icon. Its entries keep planes and bit count where a
	// cursor has the hot spot, so 1 and 32 must not be read as one; the middle of 4 x 2 is 2, 1.
	std::string file = makeCursorFile({{4, 2, 1, 32, makeDib(4, 2, 32, cornerPixels, std::vector<bool>(8))}}, 1);
	CursorImage image;
	ASSERT_TRUE(readImage(file, image));
	EXPECT_EQ(2, image.hotX);
	EXPECT_EQ(1, image.hotY);
}

TEST(SDL2_CursorFile, PngEntryIsDecoded)
{
	// PNG entries go through the general image decoders, which have to be registered before the
	// read.
	vessa::detail::registerFileDecoders();
	// One pixel is half transparent and one has a colour under alpha 0; both must come back
	// unchanged, without a mask or a multiplied colour.
	std::vector<uint32_t> pixels = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF};
	std::string file = makeCursorFile({{2, 2, 1, 0, support::makePng(2, 2, pixels)}});
	CursorImage image;
	ASSERT_TRUE(readImage(file, image));
	EXPECT_EQ(1, image.hotX);
	EXPECT_EQ(0, image.hotY);
	EXPECT_EQ(pixels, image.pixels);
}

// The cap is checked on the PNG's header: a shape past it is refused before a picture of its size is built.
TEST(SDL2_CursorFile, PngEntryPastTheCapIsRefusedBeforeDecoding)
{
	vessa::detail::registerFileDecoders();
	struct Case
	{
		int width;
		int height;
		bool accepted;
	};
	// The limit is 1024 for each side and not for the area, so 1025 x 1 is refused although it
	// holds few pixels.
	for (Case c : {Case{1024, 1024, true}, Case{1025, 1, false}, Case{1, 1025, false}, Case{4096, 4096, false}})
	{
		SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
		const support::Bytes png = support::encodePng(c.width, c.height, 4, support::Bytes((size_t)c.width * (size_t)c.height * 4, 0x80));
		// The entry claims 0 x 0, so the size has to come from the PNG itself.
		const std::string file = makeCursorFile({{0, 0, 0, 0, std::string(png.begin(), png.end())}});
		// Starts after the test has built its own large buffers, so only the reader's allocations
		// are measured.
		support::LargestAllocation watch;
		CursorImage image;
		EXPECT_EQ(readImage(file, image), c.accepted);
		if (!c.accepted && support::LargestAllocation::available())
		{
			// A decoded 4096 x 4096 picture would take 64 MiB, far above this limit of 1 MiB.
			EXPECT_LT(watch.bytes(), (size_t)1 << 20);
		}
	}
}

TEST(SDL2_CursorFile, EveryTruncationOfAFileFails)
{
	std::string cursor = support::makeSolidCursor(0xFF123456, 5, 6);
	support::AniSpec spec;
	spec.frames = {support::makeSolidCursor(0xFF000000, 0, 0), support::makeSolidCursor(0xFFFFFFFF, 1, 1)};
	spec.steps = 3;
	spec.flags = 3;
	spec.rates = {1, 2, 3};
	spec.sequence = {0, 1, 0};
	std::string animation = support::makeAni(spec);
	// The file reader takes still cursors as well as animations, so one loop covers both.
	for (const std::string& file : {cursor, animation})
	{
		CursorAnimation result;
		ASSERT_TRUE(readAnimation(file, result));
		// Runs from the empty input to one byte short of the whole, so even the last byte is
		// needed for success.
		for (size_t length = 0; length < file.size(); ++length)
		{
			ASSERT_FALSE(readAnimation(file.substr(0, length), result)) << "cut at " << length << " of " << file.size();
		}
	}
}

TEST(SDL2_CursorFile, MalformedHeadersFail)
{
	std::string good = support::makeSolidCursor(0xFF123456, 5, 6);
	struct Case
	{
		const char* what;
		size_t offset;
		std::string bytes;
	};
	// The file header takes 6 bytes and the single entry 16, so the bitmap header starts at 22.
	// Its height field counts colour rows and mask rows together, which is why an odd value such
	// as 0x41 = 65 is refused. The explicit lengths keep the zero bytes that a plain literal would
	// end at.
	const Case cases[] = {
	    {"reserved field", 0, std::string("\x01", 1)},
	    {"type 3", 2, std::string("\x03", 1)},
	    {"no entries", 4, std::string("\x00\x00", 2)},
	    {"image beyond the file", 18, std::string("\xFF\xFF\x00\x00", 4)},
	    {"hot spot outside", 10, std::string("\x40\x00", 2)},
	    {"bit count 16", 22 + 14, std::string("\x10\x00", 2)},
	    {"compressed", 22 + 16, std::string("\x01", 1)},
	    {"odd double height", 22 + 8, std::string("\x41", 1)},
	    {"huge width", 22 + 4, std::string("\x00\x00\x01\x00", 4)},
	};
	for (const Case& c : cases)
	{
		std::string file = good;
		// Replaces as many bytes as it inserts, so the file keeps its length and only the named
		// field is wrong.
		file.replace(c.offset, c.bytes.size(), c.bytes);
		CursorImage image;
		EXPECT_FALSE(readImage(file, image)) << c.what;
	}
}

namespace
{
	// Writes the lowest byte first, as RIFF stores its sizes; sizeAt reads them back the same way.
	void putSize(std::string& file, size_t offset, uint32_t size)
	{
		for (int i = 0; i < 4; ++i)
		{
			file[offset + (size_t)i] = (char)((size >> (8 * i)) & 0xFF);
		}
	}

	uint32_t sizeAt(const std::string& file, size_t offset)
	{
		// The step through unsigned char keeps a byte such as 0xFF at 255 instead of letting a
		// signed char spread its sign over the upper bits.
		return (uint32_t)(unsigned char)file[offset] | ((uint32_t)(unsigned char)file[offset + 1] << 8) |
		       ((uint32_t)(unsigned char)file[offset + 2] << 16) | ((uint32_t)(unsigned char)file[offset + 3] << 24);
	}
} // namespace

// Common tools write a RIFF size of the whole file and a frame list 28 bytes short of its icons.
TEST(SDL2_CursorFile, AnimationsWithTheContainerSizesOfCommonToolsAreRead)
{
	support::AniSpec spec;
	spec.frames = {support::makeSolidCursor(0xFFFF0000, 1, 2), support::makeSolidCursor(0xFF00FF00, 3, 4)};
	spec.steps = 2;
	const std::string valid = support::makeAni(spec);
	// A chunk is a 4-byte name, a 4-byte size and then the content, so the size sits at list + 4
	// and leaves out the first 8 bytes.
	const size_t list = valid.find("LIST");
	ASSERT_NE(list, std::string::npos);
	// The frame list is the last chunk.
	ASSERT_EQ(list + 8 + sizeAt(valid, list + 4), valid.size());
	std::string riffWholeFile = valid;
	// A strict RIFF size leaves out the first 8 bytes of the file, so this value points 8 bytes
	// past its end.
	putSize(riffWholeFile, 4, (uint32_t)valid.size());
	std::string listShort = valid;
	putSize(listShort, list + 4, sizeAt(valid, list + 4) - 28);
	std::string both = listShort;
	putSize(both, 4, (uint32_t)valid.size());
	std::string listHalf = valid;
	// Room for the list's type name and the header of the first icon only, so the stated end falls
	// before any icon data.
	putSize(listHalf, list + 4, 4 + 8);
	struct Case
	{
		const char* what;
		std::string file;
		bool accepted;
	};
	// Only the container sizes may be off. The icons must still be complete in the file, so each
	// cut into the last frame is refused, whatever the containers claim.
	const Case cases[] = {
	    {"RIFF size of the whole file", riffWholeFile, true},
	    {"frame list 28 bytes short", listShort, true},
	    {"both", both, true},
	    {"frame list ending inside the first icon", listHalf, true},
	    {"RIFF size of the whole file, last frame cut", riffWholeFile.substr(0, valid.size() - 1), false},
	    {"frame list short, last frame cut", listShort.substr(0, valid.size() - 30), false},
	    {"both, last frame cut", both.substr(0, valid.size() - 2), false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		CursorAnimation animation;
		ASSERT_EQ(readAnimation(c.file, animation), c.accepted);
		if (c.accepted)
		{
			ASSERT_EQ(animation.frames.size(), 2u);
			EXPECT_EQ(animation.steps, (std::vector<int>{0, 1}));
			EXPECT_EQ(animation.frames[1].hotX, 3);
			EXPECT_EQ(animation.frames[1].pixels.back(), 0xFF00FF00u);
		}
	}
}

TEST(SDL2_CursorFile, AnimationStepsFollowSequenceAndRates)
{
	std::vector<std::string> frames = {support::makeSolidCursor(0xFFFF0000, 1, 2), support::makeSolidCursor(0xFF00FF00, 3, 4)};
	struct Case
	{
		const char* what;
		int steps;
		int flags;
		std::vector<uint32_t> rates;
		std::vector<uint32_t> sequence;
		std::vector<int> expectedSteps;
		std::vector<int> expectedJiffies;
	};
	// Flag 1 marks frames stored as icons and flag 2 a sequence, so flags of 1 ignore the sequence
	// that is present. Without rates each step lasts 10 jiffies here, and a step count of 0 falls
	// back to the number of frames.
	const Case cases[] = {
	    {"plain", 2, 1, {}, {}, {0, 1}, {10, 10}},
	    {"rates", 2, 1, {5, 20}, {}, {0, 1}, {5, 20}},
	    {"sequence", 3, 3, {}, {1, 0, 1}, {1, 0, 1}, {10, 10, 10}},
	    {"sequence and rates", 3, 3, {1, 2, 3}, {1, 1, 0}, {1, 1, 0}, {1, 2, 3}},
	    {"sequence without its flag", 2, 1, {}, {1, 1}, {0, 1}, {10, 10}},
	    {"no step count", 0, 1, {}, {}, {0, 1}, {10, 10}},
	};
	for (const Case& c : cases)
	{
		support::AniSpec spec;
		spec.frames = frames;
		spec.steps = c.steps;
		spec.flags = c.flags;
		spec.rates = c.rates;
		spec.sequence = c.sequence;
		CursorAnimation animation;
		ASSERT_TRUE(readAnimation(support::makeAni(spec), animation)) << c.what;
		EXPECT_EQ(c.expectedSteps, animation.steps) << c.what;
		EXPECT_EQ(c.expectedJiffies, animation.jiffies) << c.what;
		ASSERT_EQ(2u, animation.frames.size());
		EXPECT_EQ(3, animation.frames[1].hotX);
		EXPECT_EQ(4, animation.frames[1].hotY);
		EXPECT_EQ(0xFF00FF00, animation.frames[1].pixels[0]);
	}
}

TEST(SDL2_CursorFile, BadAnimationsFail)
{
	std::vector<std::string> frames = {support::makeSolidCursor(0xFFFF0000, 1, 2), support::makeSolidCursor(0xFF00FF00, 3, 4)};
	support::AniSpec outOfRange;
	outOfRange.frames = frames;
	outOfRange.steps = 2;
	outOfRange.flags = 3;
	// Two frames have the indices 0 and 1, so 2 points past the end.
	outOfRange.sequence = {0, 2};
	support::AniSpec rawFrames;
	rawFrames.frames = frames;
	// Without the icon flag the frames count as raw bitmaps, which the reader refuses.
	rawFrames.flags = 0;
	support::AniSpec shortSequence;
	shortSequence.frames = frames;
	shortSequence.steps = 3;
	shortSequence.flags = 3;
	// Two entries cannot fill three steps.
	shortSequence.sequence = {0, 1};
	support::AniSpec badFrame;
	// One unreadable frame fails the whole animation, even with a good one before it.
	badFrame.frames = {frames[0], "not a cursor"};
	for (const support::AniSpec* spec : {&outOfRange, &rawFrames, &shortSequence, &badFrame})
	{
		CursorAnimation animation;
		EXPECT_FALSE(readAnimation(support::makeAni(*spec), animation));
	}
}

TEST(SDL2_CursorFile, StepsLastTheirJiffies)
{
	// 1/60 s per jiffy: steps of 6, 3 and 0 (shown for one) jiffies repeat every 10 jiffies.
	std::vector<int> jiffies = {6, 3, 0};
	struct Case
	{
		uint64_t milliseconds;
		int step;
	};
	// The steps start at 0, 100 and 150 ms and one round lasts about 166.7 ms, so 166 still shows
	// the last step and 167 the first again. 1120 ms are 67.2 jiffies, which leaves 7.2 after six
	// rounds and falls into step 1.
	for (Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{149, 1}, Case{150, 2}, Case{166, 2}, Case{167, 0}, Case{1000 + 120, 1}})
	{
		EXPECT_EQ(c.step, vessa::detail::cursorStepAt(jiffies, c.milliseconds)) << c.milliseconds;
	}
	EXPECT_EQ(0, vessa::detail::cursorStepAt({7}, 12345));
}
