/*
 * Tests PVR loading and the PVRTC decoder against pixels worked out by hand. Most tests build
 * words with pvrtcWords, wrap them in a header with makePvr and pass the file through load, which
 * takes either the full or the metadata path; two call decompressPvrtc directly. The log is
 * captured where messages matter, since a refusal shows as a null image plus an exact error line.
 * The remaining tests cover header variants, refused files, allocation size and decoding on
 * several threads.
 */
#include <array>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dorvik/Stream.h"
#include "support/LargestAllocation.h"
#include "support/LogCapture.h"
#include "support/PvrFiles.h"
#include "vessa/Image.h"
#include "vessapix/ImagePvr.h"

using Bytes = std::vector<unsigned char>;
using Header = support::PvrHeader;
using support::pvrtcWords;
using Format = vessa::Image::Format;
using Lines = std::vector<std::string>;
using Pixel = std::array<int, 4>;

namespace
{
	// The caller owns the image; null means the loader refused the bytes. With metaData set only
	// the header's facts are wanted, and the tests expect data to stay null.
	std::unique_ptr<vessa::Image> load(const Bytes& bytes, bool metaData = false)
	{
		dorvik::Stream stream(bytes.data(), (int)bytes.size());
		return std::unique_ptr<vessa::Image>(metaData ? vessapix::ImagePvr::loadMetaData(stream) : vessapix::ImagePvr::load(stream));
	}

	// Holds only for RGBA images with rows packed without padding, as it steps 4 bytes a pixel and
	// width pixels a row.
	Pixel pixelAt(const vessa::Image& image, int x, int y)
	{
		const unsigned char* p = image.data + ((size_t)y * image.width + x) * 4;
		return Pixel{p[0], p[1], p[2], p[3]};
	}

	// Colour A opaque red (31, 0, 0), colour B opaque blue (0, 0, 31); flag: bit 0 of A.
	const uint32_t redBlue = 0x801FFC00;
	// The same colours with the mode flag set: punch-through at 4 bpp, filled-in pixels at 2 bpp.
	const uint32_t redBluePunch = 0x801FFC01;
} // namespace

// Both colours are the same in all four words, so interpolating between blocks changes nothing and
// each pixel depends on its own two-bit code alone.
TEST(ImagePvr, AFourByFourBlockDecodesAsComputedByHand)
{
	support::LogCapture log;
	// Two bits per pixel, row by row, the first pixel lowest: row 0 = 0 1 2 3, row 1 = 3 2 1 0,
	// rows 2 and 3 = 1 1 2 2.
	const uint32_t modulation = 0xE4 | (0x1B << 8) | (0xA5 << 16) | (0xA5u << 24);
	struct Case
	{
		const char* name;
		uint32_t color;
		// Expected pixel for each modulation code 0 to 3. Divisions round down: 255 * 5 / 8 gives
		// 159, and 255 * 3 / 8 gives 95.
		Pixel byCode[4];
	};
	const Case cases[] = {
	    // Weights 0, 3, 5, 8: red 255 * (8 - w) / 8, blue 255 * w / 8.
	    {"interpolated", redBlue, {{255, 0, 0, 255}, {159, 0, 95, 255}, {95, 0, 159, 255}, {0, 0, 255, 255}}},
	    // Weights 0, 4, 4 (alpha 0), 8.
	    {"punch-through", redBluePunch, {{255, 0, 0, 255}, {127, 0, 127, 255}, {127, 0, 127, 0}, {0, 0, 255, 255}}},
	};
	const int codes[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 2, 2}, {1, 1, 2, 2}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A 4 x 4 image is decoded on an 8 x 8 area: four words, all alike.
		const Bytes data = pvrtcWords({{modulation, c.color}, {modulation, c.color}, {modulation, c.color}, {modulation, c.color}});
		std::unique_ptr<vessa::Image> image = load(support::makePvr({4, 4, 4, 0}, data));
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->width, 4);
		EXPECT_EQ(image->height, 4);
		EXPECT_EQ(image->format, Format::RGBA);
		for (int y = 0; y < 4; ++y)
		{
			for (int x = 0; x < 4; ++x)
			{
				EXPECT_EQ(pixelAt(*image, x, y), c.byCode[codes[y][x]]) << x << "," << y;
			}
		}
	}
	// Both cases load without a single log line.
	EXPECT_EQ(log.lines(), Lines{});
}

// All-zero modulation shows pure A, all ones pure B. A's green 8 widens to 17, times 16 is 272,
// and 4 + 136 = 140; its blue 5 widens to 22 and ends as 181. Alpha 5 doubles to 10 and ends as
// 170.
TEST(ImagePvr, TranslucentColoursWidenTheirChannels)
{
	// A: alpha 5, red 15, green 8, blue 5 (3 bits); B: alpha 3, red 1, green 10, blue 4.
	const uint32_t color = (0x31A4u << 16) | 0x5F8A;
	struct Case
	{
		uint32_t modulation;
		Pixel expected;
	};
	const Case cases[] = {
	    {0x00000000, {255, 140, 181, 170}},
	    {0xFFFFFFFF, {16, 173, 66, 102}},
	};
	for (const Case& c : cases)
	{
		const Bytes data = pvrtcWords({{c.modulation, color}, {c.modulation, color}, {c.modulation, color}, {c.modulation, color}});
		Bytes out(8 * 8 * 4);
		// 8 x 8 pixels at half a byte each take 32 bytes.
		EXPECT_EQ(vessapix::decompressPvrtc(data.data(), false, 8, 8, out.data()), 32);
		EXPECT_EQ((Pixel{out[0], out[1], out[2], out[3]}), c.expected);
		// Byte 252 starts the last of the 64 pixels, which is reached by wrapping round both
		// edges.
		EXPECT_EQ((Pixel{out[252], out[253], out[254], out[255]}), c.expected);
	}
}

// Each probe names a pixel and the weight it should have, for the direct mode and the three ways
// of filling in. The 16 x 8 image is two by two equal words, so neighbours across a word or image
// edge follow the same pattern. Pixel (1, 0) with four neighbours averages 5, 5, 8 and 5: 25 / 4
// with rounding gives 6.
TEST(ImagePvr, TwoBitModesDecodeAsComputedByHand)
{
	struct Probe
	{
		int x;
		int y;
		int weight;
	};
	struct Case
	{
		const char* name;
		uint32_t modulation;
		uint32_t color;
		std::vector<Probe> probes;
	};
	const Case cases[] = {
	    // One bit per pixel, eight per row: rows 0xFF, 0x00, 0x0F, 0x0F.
	    {"direct", 0x0F0F00FF, redBlue, {{0, 0, 8}, {7, 0, 8}, {0, 1, 0}, {3, 2, 8}, {4, 2, 0}, {12, 7, 0}, {9, 4, 8}}},
	    // Stored values all 2 (weight 5) but the first, whose low bit comes from bit 1: 3 (weight 8);
	    // the others from their four neighbours.
	    {"four neighbours", 0xAAAAAAAA, redBluePunch, {{0, 0, 8}, {2, 0, 5}, {1, 0, 6}, {3, 0, 5}, {0, 1, 6}}},
	    // Bit 0 set, bit 20 set: from above and below; value 10 takes bit 21 for bit 20.
	    {"vertical", 0xAABAAAAB, redBluePunch, {{0, 0, 8}, {1, 0, 5}, {0, 1, 7}, {4, 2, 8}}},
	    // Bit 0 set, bit 20 clear: from left and right.
	    {"horizontal", 0xAAAAAAAB, redBluePunch, {{0, 1, 5}, {1, 0, 7}, {4, 2, 8}}},
	};
	// Indexed by weight. The zeros at 1, 2 and 4 are placeholders, as no probe expects those
	// weights.
	const int red[9] = {255, 0, 0, 159, 0, 95, 63, 31, 0};
	const int blue[9] = {0, 0, 0, 95, 0, 159, 191, 223, 255};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const Bytes data = pvrtcWords({{c.modulation, c.color}, {c.modulation, c.color}, {c.modulation, c.color}, {c.modulation, c.color}});
		std::unique_ptr<vessa::Image> image = load(support::makePvr({16, 8, 2, 13}, data));
		ASSERT_NE(image, nullptr);
		for (const Probe& p : c.probes)
		{
			// Alpha stays 255 in every case: at 2 bpp the mode flag makes no pixel transparent.
			EXPECT_EQ(pixelAt(*image, p.x, p.y), (Pixel{red[p.weight], 0, blue[p.weight], 255})) << p.x << "," << p.y;
		}
	}
}

TEST(ImagePvr, WordsLieInTwiddledOrder)
{
	// 16 x 8 at 4 bpp: 4 x 2 blocks. Word i has colour A red i + 1, so each block's centre pixel
	// (where one word alone counts) shows which word belongs to that block.
	std::vector<std::pair<uint32_t, uint32_t>> list;
	for (uint32_t i = 0; i < 8; ++i)
	{
		// Both colours are opaque and the modulation is 0, so only A's red shows. Bit 0 of A stays
		// clear.
		list.push_back({0, 0x80000000u | 0x8000u | ((i + 1) << 10)});
	}
	std::unique_ptr<vessa::Image> image = load(support::makePvr({16, 8, 4, 0}, pvrtcWords(list)));
	ASSERT_NE(image, nullptr);
	// Block (x, y) -> word: row bit 0 lowest, then column bit 0, then column bit 1.
	const int wordOf[2][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}};
	for (int by = 0; by < 2; ++by)
	{
		for (int bx = 0; bx < 4; ++bx)
		{
			const int c = wordOf[by][bx] + 1;
			// The expected value is the 5-bit red widened to 8 bits: word 6 has red 7, which gives
			// 56 | 1 = 57.
			EXPECT_EQ(pixelAt(*image, bx * 4 + 2, by * 4 + 2)[0], (c << 3) | (c >> 2)) << bx << "," << by;
		}
	}
}

// A bit count of 2 or 4 decides by itself, whatever the pixel type: 2 with type 25 is still
// two-bit. With a count of 0 the pixel type decides, and 13 and 25 are taken as 4 bpp. The filler
// byte must have no influence.
TEST(ImagePvr, HeadersAreAcceptedByBitsPerPixelOrPixelType)
{
	struct Case
	{
		Header header;
		bool accepted;
		bool twoBit;
	};
	const Case cases[] = {
	    {{8, 8, 4, 0}, true, false},       {{8, 8, 0, 25}, true, false},       {{8, 8, 0, 13}, true, false},
	    {{16, 8, 2, 25}, true, true},      {{16, 8, 2, 0}, true, true},        {{8, 8, 8, 12}, false, false},
	    {{8, 8, 4, 0, 0xA7}, true, false}, {{16, 8, 2, 77, 0x5C}, true, true}, {{8, 8, 0, 24}, false, false},
	};
	// Four words are 32 bytes, just what both 8 x 8 at 4 bpp and 16 x 8 at 2 bpp need.
	const Bytes data = pvrtcWords({{0xE4E4E4E4, 0x801FFC00}, {0x1B1B1B1B, 0x801F0000}, {0, 0x8000FC00}, {0xFFFFFFFF, 0x12345678}});
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.header.bitsPerPixel << "/" << c.header.pixelType << "/" << (int)c.header.filler);
		support::LogCapture log;
		std::unique_ptr<vessa::Image> image = load(support::makePvr(c.header, data));
		std::unique_ptr<vessa::Image> meta = load(support::makePvr(c.header, data), true);
		if (!c.accepted)
		{
			EXPECT_EQ(image, nullptr);
			EXPECT_EQ(meta, nullptr);
			// One line from the full load and one from the metadata load.
			EXPECT_EQ(log.lines(), Lines(2, "[vessapix] ERROR: Unsupported pixel format!"));
			continue;
		}
		ASSERT_NE(image, nullptr);
		ASSERT_NE(meta, nullptr);
		EXPECT_EQ(meta->width, (int)c.header.width);
		EXPECT_EQ(meta->height, (int)c.header.height);
		EXPECT_EQ(meta->format, Format::RGBA);
		EXPECT_EQ(meta->data, nullptr);
		// The decoder is called directly with the mode the header should select, so this checks
		// the loader's choice, not the decoding itself.
		Bytes expected(c.header.width * c.header.height * 4);
		vessapix::decompressPvrtc(data.data(), c.twoBit, (int)c.header.width, (int)c.header.height, expected.data());
		EXPECT_EQ(Bytes(image->data, image->data + image->getByteSize()), expected);
	}
}

// Each case has to fail with its own message and without a large allocation first. The 16384
// square passes the side limit but would need 64 MiB of words and 1 GiB of pixels, so its length
// has to be checked before memory is taken.
TEST(ImagePvr, ShortZeroOddAndOversizedFilesAreRefused)
{
	struct Case
	{
		const char* name;
		Bytes bytes;
		const char* loadError;
		// Null when the metadata load logs nothing, either because it succeeds or because the file
		// is too short for it.
		const char* metaError;
	};
	const Bytes word = pvrtcWords({{0, redBlue}});
	// With enough words for the claimed size, a refusal can only come from the size itself: width
	// 12 needs 48 bytes and gets 64.
	auto repeat = [&](int count)
	{
		Bytes bytes;
		for (int i = 0; i < count; ++i)
		{
			bytes.insert(bytes.end(), word.begin(), word.end());
		}
		return bytes;
	};
	const Case cases[] = {
	    {"40 bytes", Bytes(40, 0), "[vessapix] ERROR: PVR v1 not supported!", nullptr},
	    {"no width", support::makePvr({0, 8, 4, 0}, repeat(4)), "[vessapix] ERROR: Could not load PVR meta data!",
	     "[vessapix] ERROR: Could not load PVR meta data!"},
	    {"no height", support::makePvr({8, 0, 4, 0}, repeat(4)), "[vessapix] ERROR: Could not load PVR meta data!",
	     "[vessapix] ERROR: Could not load PVR meta data!"},
	    {"width 12", support::makePvr({12, 8, 4, 0}, repeat(8)), "[vessapix] ERROR: Unsupported PVR size 12 x 8!",
	     "[vessapix] ERROR: Unsupported PVR size 12 x 8!"},
	    {"32768 wide", support::makePvr({32768, 8, 4, 0}, repeat(4)), "[vessapix] ERROR: Unsupported PVR size 32768 x 8!",
	     "[vessapix] ERROR: Unsupported PVR size 32768 x 8!"},
	    {"2^31 high", support::makePvr({8, 0x80000000u, 4, 0}, repeat(4)), "[vessapix] ERROR: Unsupported PVR size 8 x 2147483648!",
	     "[vessapix] ERROR: Unsupported PVR size 8 x 2147483648!"},
	    {"one word short", support::makePvr({8, 8, 4, 0}, repeat(3)), "[vessapix] ERROR: PVR data too short!", nullptr},
	    {"16384 square, no data", support::makePvr({16384, 16384, 2, 0}, repeat(1)), "[vessapix] ERROR: PVR data too short!", nullptr},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		support::LogCapture log;
		{
			// Watches the full load alone; its scope ends before the metadata load.
			support::LargestAllocation watch;
			EXPECT_EQ(load(c.bytes), nullptr);
			if (support::LargestAllocation::available())
			{
				EXPECT_LT(watch.bytes(), (size_t)1 << 20);
			}
		}
		EXPECT_EQ(log.lines(), Lines{c.loadError});
		std::unique_ptr<vessa::Image> meta = load(c.bytes, true);
		if (c.metaError != nullptr)
		{
			EXPECT_EQ(meta, nullptr);
			// The captured lines add up, so the load's error still stands before the one from the
			// metadata.
			EXPECT_EQ(log.lines(), (Lines{c.loadError, c.metaError}));
		}
		else if (c.bytes.size() < 52)
		{
			EXPECT_EQ(meta, nullptr);
			EXPECT_EQ(log.lines(), Lines{c.loadError});
		}
		else
		{
			EXPECT_NE(meta, nullptr);
		}
	}
	// Every cut of a good file fails cleanly.
	const Bytes good = support::makePvr({8, 8, 4, 0}, repeat(4));
	support::LogCapture log;
	for (size_t size = 0; size < good.size(); ++size)
	{
		// The 8 x 8 image uses all 32 bytes of its data, so losing even the last byte must refuse
		// it.
		EXPECT_EQ(load(Bytes(good.begin(), good.begin() + (long)size)), nullptr);
	}
	EXPECT_NE(load(good), nullptr);
}

// A refused size returns 0 and leaves the output untouched, which the 0xEE filling shows. That
// comparison has to stand before the second call, which writes to the same buffer. A 4 x 4 image
// at 2 bpp is accepted and reports the 32 bytes of its padded 16 x 8 area.
TEST(ImagePvr, DecompressionRefusesSidesThatAreNoPowerOfTwo)
{
	const Bytes data(64 * 8, 0);
	Bytes out(12 * 8 * 4, 0xEE);
	EXPECT_EQ(vessapix::decompressPvrtc(data.data(), false, 12, 8, out.data()), 0);
	EXPECT_EQ(out, Bytes(12 * 8 * 4, 0xEE));
	EXPECT_EQ(vessapix::decompressPvrtc(data.data(), true, 4, 4, out.data()), 16 * 8 / 4);
}

// Six threads load the same bytes and compare with an image decoded beforehand, so state shared
// between calls would show as a difference.
TEST(ImagePvr, DecodesOnSeveralThreadsAtOnce)
{
	std::vector<std::pair<uint32_t, uint32_t>> list;
	for (uint32_t i = 0; i < 32; ++i)
	{
		// Unsigned products wrap round, which gives 32 varied words: 8 x 4 blocks for 32 x 16
		// pixels.
		list.push_back({i * 0x9E3779B9u, i * 0x85EBCA6Bu});
	}
	const Bytes bytes = support::makePvr({32, 16, 4, 0}, pvrtcWords(list));
	std::unique_ptr<vessa::Image> reference = load(bytes);
	// Has to stand before the threads start: leaving the test with unjoined threads would end the
	// program.
	ASSERT_NE(reference, nullptr);
	const Bytes expected(reference->data, reference->data + reference->getByteSize());
	std::vector<int> failures(6, 0);
	std::vector<std::thread> threads;
	for (int t = 0; t < 6; ++t)
	{
		// t is captured by value because the loop changes it. Each thread counts in its own
		// element, so no lock is needed, and the counts are read only after all joins.
		threads.emplace_back(
		    [&, t]()
		    {
			    for (int round = 0; round < 50; ++round)
			    {
				    std::unique_ptr<vessa::Image> image = load(bytes);
				    if (image == nullptr || Bytes(image->data, image->data + image->getByteSize()) != expected)
				    {
					    ++failures[(size_t)t];
				    }
			    }
		    });
	}
	for (std::thread& thread : threads)
	{
		thread.join();
	}
	EXPECT_EQ(failures, std::vector<int>(6, 0));
}
