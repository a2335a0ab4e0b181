/*
 * Tests WebP loading with files made by encodeWebp and with damaged versions of them. The local
 * load helper runs either the full or the metadata path over bytes in memory, and null means
 * refused. The tests compare pixels and captured log lines, check that a false size claim is
 * turned down before a large allocation, and make sure that the same check lets highly compressed
 * flat pictures through.
 */
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dorvik/Stream.h"
#include "support/LargestAllocation.h"
#include "support/LogCapture.h"
#include "support/WebpFiles.h"
#include "vessa/Image.h"
#include "vessapix/ImageWebp.h"

using Bytes = std::vector<unsigned char>;
using support::encodeWebp;
using Format = vessa::Image::Format;
using Lines = std::vector<std::string>;

namespace
{
	std::unique_ptr<vessa::Image> load(const Bytes& bytes, bool metaData = false)
	{
		dorvik::Stream stream(bytes.data(), (int)bytes.size());
		return std::unique_ptr<vessa::Image>(metaData ? vessapix::ImageWebp::loadMetaData(stream) : vessapix::ImageWebp::load(stream));
	}
} // namespace

// The exact comparison with the source works only for a lossless file, so leaving out encodeWebp's
// last argument has to mean lossless. It also requires packed rows: 13 pixels are 52 bytes with
// alpha and 39 without.
TEST(ImageWebp, DecodesWithAndWithoutAlpha)
{
	support::LogCapture log;
	struct Case
	{
		int channels;
		const Format* format;
	};
	const Case cases[] = {{4, &Format::RGBA}, {3, &Format::RGB}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.channels);
		const Bytes source = support::webpPixels(13, 7, c.channels);
		const Bytes file = encodeWebp(13, 7, c.channels, source);
		std::unique_ptr<vessa::Image> image = load(file);
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->width, 13);
		EXPECT_EQ(image->height, 7);
		EXPECT_EQ(image->format, *c.format);
		EXPECT_EQ(Bytes(image->data, image->data + image->getByteSize()), source);
		std::unique_ptr<vessa::Image> meta = load(file, true);
		ASSERT_NE(meta, nullptr);
		EXPECT_EQ(meta->width, 13);
		EXPECT_EQ(meta->height, 7);
		EXPECT_EQ(meta->format, *c.format);
		// Reading metadata must not allocate pixels.
		EXPECT_EQ(meta->data, nullptr);
	}
	EXPECT_EQ(log.lines(), Lines{});
}

TEST(ImageWebp, RefusesWhatIsNoWebp)
{
	support::LogCapture log;
	// An empty file passes readBytes with a count of 0, so it is WebPGetFeatures that turns it
	// down.
	const Bytes cases[] = {Bytes(), Bytes{'R', 'I', 'F', 'F'}, Bytes(100, 0x55)};
	for (const Bytes& bytes : cases)
	{
		EXPECT_EQ(load(bytes), nullptr);
		EXPECT_EQ(load(bytes, true), nullptr);
	}
	Lines expected;
	// Same order as the calls above: the full load's line, then the metadata's.
	for (int i = 0; i < 3; ++i)
	{
		expected.push_back("[vessapix] ERROR: Could not load WEBP file!");
		expected.push_back("[vessapix] ERROR: Could not load WEBP meta data!");
	}
	EXPECT_EQ(log.lines(), expected);
}

TEST(ImageWebp, FailsCleanlyOnEveryTruncationAndCorruption)
{
	support::LogCapture log;
	const Bytes file = encodeWebp(16, 9, 4, support::webpPixels(16, 9, 4));
	// A damaged file may still decode, so only the agreement of size and sides is checked; beyond
	// that, both loads just have to return.
	auto check = [](const Bytes& bytes)
	{
		std::unique_ptr<vessa::Image> image = load(bytes);
		if (image != nullptr)
		{
			EXPECT_EQ(image->getByteSize(), (size_t)image->width * image->height * image->getBpp());
		}
		load(bytes, true);
	};
	for (size_t size = 0; size < file.size(); ++size)
	{
		SCOPED_TRACE(size);
		Bytes cut(file.begin(), file.begin() + (long)size);
		EXPECT_EQ(load(cut), nullptr);
	}
	// The fixed seed repeats the same damage on every run.
	std::mt19937 random(5);
	for (int round = 0; round < 400; ++round)
	{
		Bytes bad = file;
		for (int flips = 0; flips < 3; ++flips)
		{
			// The value is 1 to 255, so each flip changes its byte.
			bad[random() % bad.size()] ^= (unsigned char)(1 + random() % 255);
		}
		check(bad);
	}
}

// A lossy frame header alone would have libwebp allocate the picture it claims before finding no data.
TEST(ImageWebp, LossyPictureClaimingMoreThanItsDataCanHoldAllocatesNothingLarge)
{
	support::LogCapture log;
	const Bytes file = encodeWebp(16, 16, 3, Bytes(16 * 16 * 3, 0x40), false);
	// The byte offsets used below hold only for a file whose first chunk is the plain lossy one.
	ASSERT_EQ(std::string(file.begin() + 12, file.begin() + 16), "VP8 ");
	// 16383 is the largest 14-bit side and still below maxImageSide, so only dataCanHold can
	// refuse. The smaller case claims 1024 x 32 = 32768 macroblocks, which would take a file of at
	// least 4088 bytes.
	const uint16_t sides[][2] = {{16383, 16383}, {16383, 512}};
	for (const auto& side : sides)
	{
		SCOPED_TRACE(side[1]);
		Bytes bad = file;
		// The frame's 14-bit sides follow its tag and start code.
		bad[26] = (unsigned char)(side[0] & 0xFF);
		bad[27] = (unsigned char)(side[0] >> 8);
		bad[28] = (unsigned char)(side[1] & 0xFF);
		bad[29] = (unsigned char)(side[1] >> 8);
		support::LargestAllocation watch;
		EXPECT_EQ(load(bad), nullptr);
		if (support::LargestAllocation::available())
		{
			EXPECT_LT(watch.bytes(), (size_t)1 << 20);
		}
		// The metadata path doesn't weigh the size against the data, so it reports the claimed
		// sides.
		std::unique_ptr<vessa::Image> meta = load(bad, true);
		ASSERT_NE(meta, nullptr);
		EXPECT_EQ(meta->width, side[0]);
	}
	// Two lines for two sizes: the metadata loads add none.
	EXPECT_EQ(log.lines(), Lines(2, "[vessapix] ERROR: WEBP image larger than its data can hold!"));
}

// What real encoders write of a flat picture decodes, lossy or lossless.
TEST(ImageWebp, FlatPicturesFromTheEncoderDecode)
{
	support::LogCapture log;
	struct Case
	{
		int side;
		int channels;
		bool lossless;
	};
	// Guards dataCanHold against being too strict. A lossy 2048 square has 128 x 128 = 16384
	// macroblocks and needs at least 2040 bytes to pass, a 4096 square 8184. The lossless case is
	// exempt from that floor.
	for (Case c : {Case{2048, 3, false}, Case{2048, 4, false}, Case{4096, 3, false}, Case{2048, 4, true}})
	{
		SCOPED_TRACE(std::to_string(c.side) + (c.lossless ? " lossless" : " lossy") + std::to_string(c.channels));
		const Bytes file = encodeWebp(c.side, c.side, c.channels, Bytes((size_t)c.side * c.side * c.channels, 0x80), c.lossless);
		std::unique_ptr<vessa::Image> image = load(file);
		ASSERT_NE(image, nullptr) << file.size() << " bytes";
		EXPECT_EQ(image->width, c.side);
		// The last byte is blue, or alpha with four channels. Lossy coding may shift it slightly,
		// hence the tolerance of 3.
		EXPECT_NEAR(image->data[image->getByteSize() - 1], 0x80, 3);
	}
	EXPECT_EQ(log.lines(), Lines{});
}

TEST(ImageWebp, DecodesOnSeveralThreadsAtOnce)
{
	const Bytes source = support::webpPixels(32, 16, 4);
	const Bytes file = encodeWebp(32, 16, 4, source);
	std::vector<int> failures(6, 0);
	std::vector<std::thread> threads;
	for (int t = 0; t < 6; ++t)
	{
		// Each thread has its own stream, image and counter; the encoded file and the source are
		// shared but only read.
		threads.emplace_back(
		    [&, t]()
		    {
			    for (int round = 0; round < 20; ++round)
			    {
				    std::unique_ptr<vessa::Image> image = load(file);
				    if (image == nullptr || Bytes(image->data, image->data + image->getByteSize()) != source)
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
