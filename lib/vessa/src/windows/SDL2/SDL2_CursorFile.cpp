/*
 * Decodes cursor files held in memory into frames of ARGB pixels, with the order and length of the
 * animation steps. readCursorFile tells an animation from a single cursor by its first four bytes;
 * the animation reader passes every icon chunk it holds to readCursorImage, which chooses one
 * picture and decodes it as a PNG or a bitmap. The input may be damaged, so sizes and offsets are
 * checked against the bytes present before they are used. The readers fill their output argument
 * on success alone.
 */
#include "SDL2_CursorFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dorvik/Stream.h"
#include "vessa/Image.h"

namespace vessa::detail
{
	namespace
	{
		// Larger shapes do not exist in cursor files; anything above is a corrupt header.
		const int maxCursorSize = 1024;
		const int aniFlagIcon = 1;
		const int aniFlagSequence = 2;
		const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

		// Numbers are put together byte by byte, so they need no alignment in the file and do not
		// depend on the byte order of the machine.
		uint16_t read16(const unsigned char* p)
		{
			return (uint16_t)(p[0] | (p[1] << 8));
		}

		uint32_t read32(const unsigned char* p)
		{
			return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
		}

		uint32_t readBig32(const unsigned char* p)
		{
			return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
		}

		bool decodePng(const unsigned char* data, size_t size, CursorImage& image)
		{
			// The stream takes its size as an int, so a larger size would not survive the cast
			// below.
			if (size > (size_t)0x7FFFFFFF)
			{
				return false;
			}
			// The header's size is checked before anything is decoded: a shape past the cap is refused
			// without first building a picture of the size it claims.
			if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
			{
				return false;
			}
			// A PNG has 8 signature bytes, then a chunk length of 4 and the chunk name at offset
			// 12; width and height follow at 16 and 20, most significant byte first. Hence the 24
			// bytes required above.
			const uint32_t width = readBig32(data + 16);
			const uint32_t height = readBig32(data + 20);
			if (width == 0 || height == 0 || width > (uint32_t)maxCursorSize || height > (uint32_t)maxCursorSize)
			{
				return false;
			}
			dorvik::Stream stream(data, (int)size);
			std::unique_ptr<Image> decoded;
			try
			{
				decoded.reset(Image::createFromStream(stream, "cursor.png", Image::Format::RGBA));
			}
			catch (...)
			{
				return false;
			}
			// The decoded picture is checked again, because the copy below relies on its real size
			// and format, not on the header.
			if (decoded == nullptr || decoded->data == nullptr || decoded->format != Image::Format::RGBA || decoded->width <= 0 ||
			    decoded->height <= 0 || decoded->width > maxCursorSize || decoded->height > maxCursorSize)
			{
				return false;
			}
			image.width = decoded->width;
			image.height = decoded->height;
			image.pixels.resize((size_t)image.width * (size_t)image.height);
			const unsigned char* p = decoded->data;
			for (uint32_t& pixel : image.pixels)
			{
				// RGBA bytes become one ARGB value: 10, 20, 30, FF in hexadecimal give 0xFF102030.
				pixel = ((uint32_t)p[3] << 24) | ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | (uint32_t)p[2];
				p += 4;
			}
			return true;
		}

		// A device-independent bitmap of twice the shape's height: the colours bottom-up, then
		// the 1-bit AND mask bottom-up, every row padded to 4 bytes.
		bool decodeDib(const unsigned char* data, size_t size, CursorImage& image)
		{
			if (size < 40)
			{
				return false;
			}
			uint32_t headerSize = read32(data);
			int32_t width = (int32_t)read32(data + 4);
			int32_t doubleHeight = (int32_t)read32(data + 8);
			int bpp = read16(data + 14);
			uint32_t compression = read32(data + 16);
			uint32_t colorsUsed = read32(data + 32);
			// Besides refusing bad headers, these limits keep the offsets computed below small
			// enough for the arithmetic.
			if (headerSize < 40 || headerSize > size || compression != 0 || width <= 0 || width > maxCursorSize || doubleHeight <= 0 ||
			    doubleHeight > 2 * maxCursorSize || doubleHeight % 2 != 0)
			{
				return false;
			}
			if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
			{
				return false;
			}
			int height = doubleHeight / 2;
			size_t paletteCount = 0;
			if (bpp <= 8)
			{
				// A count of 0 means a full palette, 256 colours at 8 bits. A smaller palette is
				// allowed, and pixels pointing past it are refused below.
				paletteCount = (colorsUsed != 0 ? colorsUsed : (1u << bpp));
				if (paletteCount > (1u << bpp))
				{
					return false;
				}
			}
			size_t paletteOffset = headerSize;
			size_t colorOffset = paletteOffset + paletteCount * 4;
			// Rows are rounded up to whole groups of 32 bits: 3 pixels of 24 bits are 72 bits,
			// which take 3 groups or 12 bytes.
			size_t colorStride = (((size_t)width * (size_t)bpp + 31) / 32) * 4;
			size_t maskOffset = colorOffset + colorStride * (size_t)height;
			size_t maskStride = (((size_t)width + 31) / 32) * 4;
			size_t maskEnd = maskOffset + maskStride * (size_t)height;
			if (maskOffset > size)
			{
				return false;
			}
			// A missing or cut mask is not an error yet, since a picture with its own alpha does
			// not need one.
			bool hasMask = (maskEnd <= size);
			image.width = width;
			image.height = height;
			image.pixels.assign((size_t)width * (size_t)height, 0);
			bool anyAlpha = false;
			for (int y = 0; y < height; ++y)
			{
				// The last stored row is the top of the picture, so y = 0 reads row height - 1.
				const unsigned char* row = data + colorOffset + colorStride * (size_t)(height - 1 - y);
				for (int x = 0; x < width; ++x)
				{
					uint32_t pixel = 0;
					if (bpp == 32)
					{
						const unsigned char* p = row + (size_t)x * 4;
						pixel = ((uint32_t)p[3] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | (uint32_t)p[0];
						// One alpha byte other than 0 is enough to trust the channel. If all are 0
						// the picture would be invisible, so the mask is used instead.
						anyAlpha = anyAlpha || (p[3] != 0);
					}
					else if (bpp == 24)
					{
						const unsigned char* p = row + (size_t)x * 3;
						pixel = ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | (uint32_t)p[0];
					}
					else
					{
						size_t bit = (size_t)x * (size_t)bpp;
						// The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at
						// bit 12: byte 1, shifted by 8 - 4 - 4 = 0, which is its low half.
						unsigned value = (row[bit / 8] >> (8 - bpp - (int)(bit % 8))) & ((1u << bpp) - 1);
						if (value >= paletteCount)
						{
							return false;
						}
						const unsigned char* p = data + paletteOffset + (size_t)value * 4;
						pixel = ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | (uint32_t)p[0];
					}
					image.pixels[(size_t)y * (size_t)width + (size_t)x] = pixel;
				}
			}
			if (anyAlpha)
			{
				return true;
			}
			if (!hasMask)
			{
				return false;
			}
			// Without an alpha channel the mask decides: a set bit is see-through.
			for (int y = 0; y < height; ++y)
			{
				const unsigned char* row = data + maskOffset + maskStride * (size_t)(height - 1 - y);
				for (int x = 0; x < width; ++x)
				{
					// Here too the highest bit comes first: x = 9 is byte 1 shifted right by 6.
					bool transparent = ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
					uint32_t& pixel = image.pixels[(size_t)y * (size_t)width + (size_t)x];
					pixel = (transparent ? 0u : (pixel | 0xFF000000u));
				}
			}
			return true;
		}
	} // namespace

	// Turns elapsed time into a step, counting 60 jiffies a second and starting over after the
	// last step. With lengths 2, 0 and 3 the total is 6; 50 milliseconds are 3 jiffies, of which
	// step 0 takes 2 and step 1 takes 1, so the result is step 2.
	int cursorStepAt(const std::vector<int>& jiffies, uint64_t milliseconds)
	{
		if (jiffies.size() <= 1)
		{
			return 0;
		}
		// A step of 0 jiffies still shows for one, so the animation always moves on.
		uint64_t total = 0;
		for (int jiffy : jiffies)
		{
			total += (uint64_t)(jiffy > 0 ? jiffy : 1);
		}
		uint64_t jiffiesIn = (milliseconds * 60 / 1000) % total;
		for (size_t i = 0; i < jiffies.size(); ++i)
		{
			uint64_t length = (uint64_t)(jiffies[i] > 0 ? jiffies[i] : 1);
			if (jiffiesIn < length)
			{
				return (int)i;
			}
			jiffiesIn -= length;
		}
		return (int)jiffies.size() - 1;
	}

	bool readCursorImage(const unsigned char* data, size_t size, CursorImage& image)
	{
		if (data == nullptr || size < 6 || read16(data) != 0)
		{
			return false;
		}
		int type = read16(data + 2);
		int count = read16(data + 4);
		// The 6-byte header is followed by 16 bytes per entry, and the whole table must be present
		// before the loop reads it.
		if ((type != 1 && type != 2) || count == 0 || 6 + (size_t)count * 16 > size)
		{
			return false;
		}
		// Chooses the entry closest to 32 x 32, the earlier one on a tie. Sizes 16, 48 and 32 have
		// distances 32, 32 and 0, so the third wins. A size byte of 0 stands for 256.
		int best = -1;
		int bestDistance = 0;
		for (int i = 0; i < count; ++i)
		{
			const unsigned char* entry = data + 6 + (size_t)i * 16;
			int width = (entry[0] == 0 ? 256 : entry[0]);
			int height = (entry[1] == 0 ? 256 : entry[1]);
			int distance = std::abs(width - 32) + std::abs(height - 32);
			if (best < 0 || distance < bestDistance)
			{
				best = i;
				bestDistance = distance;
			}
		}
		const unsigned char* entry = data + 6 + (size_t)best * 16;
		size_t length = read32(entry + 8);
		size_t offset = read32(entry + 12);
		// The length is compared with what remains after the offset, because adding the two could
		// overflow where size_t has 32 bits.
		if (offset > size || length > size - offset || length == 0)
		{
			return false;
		}
		const unsigned char* bytes = data + offset;
		CursorImage result;
		bool decoded = (length >= sizeof(pngSignature) && std::memcmp(bytes, pngSignature, sizeof(pngSignature)) == 0)
		                   ? decodePng(bytes, length, result)
		                   : decodeDib(bytes, length, result);
		if (!decoded)
		{
			return false;
		}
		if (type == 2)
		{
			// In a cursor the two icon fields of planes and bit count hold the hot spot.
			result.hotX = read16(entry + 4);
			result.hotY = read16(entry + 6);
		}
		else
		{
			// An icon stores no hot spot, so its centre is used.
			result.hotX = result.width / 2;
			result.hotY = result.height / 2;
		}
		// Checked against the decoded size, not the one in the table, since the two may differ.
		if (result.hotX >= result.width || result.hotY >= result.height)
		{
			return false;
		}
		image = std::move(result);
		return true;
	}

	// Goes through the chunks once, in whatever order they come, and only remembers what it finds.
	// The counts, flags, rates and sequence are checked against each other after the loop, when
	// all of them are known.
	bool readCursorAnimation(const unsigned char* data, size_t size, CursorAnimation& animation)
	{
		if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "ACON", 4) != 0)
		{
			return false;
		}
		// Common tools write the whole file's size here, 8 bytes too many: the chunks are read up to the
		// bytes present instead, and each of them is still checked against that.
		const size_t end = std::min((size_t)read32(data + 4) + 8, size);
		bool haveHeader = false;
		uint32_t frameCount = 0;
		uint32_t stepCount = 0;
		uint32_t defaultRate = 0;
		uint32_t flags = 0;
		// Both pointers lead into the caller's data, and their values are copied into the result
		// before returning.
		const unsigned char* rate = nullptr;
		size_t rateSize = 0;
		const unsigned char* sequence = nullptr;
		size_t sequenceSize = 0;
		std::vector<CursorImage> frames;
		size_t position = 12;
		while (position + 8 <= end)
		{
			const unsigned char* chunk = data + position;
			size_t chunkSize = read32(chunk + 4);
			// The loop condition guarantees that position + 8 does not exceed end, so this
			// subtraction cannot wrap around.
			if (chunkSize > end - position - 8)
			{
				return false;
			}
			const unsigned char* body = chunk + 8;
			if (std::memcmp(chunk, "anih", 4) == 0)
			{
				if (chunkSize < 36)
				{
					return false;
				}
				haveHeader = true;
				frameCount = read32(body + 4);
				stepCount = read32(body + 8);
				defaultRate = read32(body + 28);
				flags = read32(body + 32);
			}
			else if (std::memcmp(chunk, "rate", 4) == 0)
			{
				rate = body;
				rateSize = chunkSize;
			}
			else if (std::memcmp(chunk, "seq ", 4) == 0)
			{
				sequence = body;
				sequenceSize = chunkSize;
			}
			else if (std::memcmp(chunk, "LIST", 4) == 0 && chunkSize >= 4 && std::memcmp(body, "fram", 4) == 0)
			{
				// Some tools write a list size short of the icons it holds: the list runs on to the end of its
				// last whole icon chunk while that stays inside the file. An icon cut short is still refused.
				const size_t room = end - position - 8;
				size_t listSize = chunkSize;
				size_t inner = 4;
				while (inner + 8 <= room)
				{
					const unsigned char* sub = body + inner;
					size_t subSize = read32(sub + 4);
					const bool icon = (std::memcmp(sub, "icon", 4) == 0);
					// Beyond the stated list size only another icon continues the list. Anything
					// else there, such as a sequence chunk, is left to the outer loop.
					if (inner + 8 > listSize && !icon)
					{
						break;
					}
					if (subSize > room - inner - 8 || (!icon && subSize > listSize - inner - 8))
					{
						return false;
					}
					// With a stated size of 100, an icon of 200 bytes at offset 4 raises the list
					// size to 4 + 8 + 200 = 212.
					listSize = std::max(listSize, inner + 8 + subSize);
					if (icon)
					{
						CursorImage image;
						// One unreadable icon refuses the whole file: skipping it would shift the
						// frame numbers that the steps use.
						if (!readCursorImage(sub + 8, subSize, image))
						{
							return false;
						}
						frames.push_back(std::move(image));
					}
					// Chunks start at even offsets, so an odd size is followed by one padding byte
					// that the size does not count.
					inner += 8 + subSize + (subSize & 1);
				}
				// The outer loop has to skip the extended list, or it would go on in the middle of
				// an icon.
				chunkSize = listSize;
			}
			position += 8 + chunkSize + (chunkSize & 1);
		}
		// Frames stored as raw bitmaps instead of icons are not read.
		if (!haveHeader || (flags & aniFlagIcon) == 0 || frames.size() == 0 || frameCount > frames.size())
		{
			return false;
		}
		// A frame count of 0 means all the frames read, and a step count of 0 means one step per
		// frame.
		if (frameCount == 0)
		{
			frameCount = (uint32_t)frames.size();
		}
		if (stepCount == 0)
		{
			stepCount = frameCount;
		}
		CursorAnimation result;
		bool useSequence = ((flags & aniFlagSequence) != 0 && sequence != nullptr);
		// Without a sequence, step i shows frame i, so there cannot be more steps than frames.
		// With one, it must hold 4 bytes for each step.
		if ((useSequence && sequenceSize / 4 < stepCount) || (!useSequence && stepCount > frameCount))
		{
			return false;
		}
		// A rate table too short for all the steps is ignored in favour of the default rate,
		// unlike a short sequence, which is an error.
		bool useRates = (rate != nullptr && rateSize / 4 >= stepCount);
		for (uint32_t i = 0; i < stepCount; ++i)
		{
			// The sequence comes from the file, so each frame number is checked before it becomes
			// an index.
			uint32_t frame = (useSequence ? read32(sequence + (size_t)i * 4) : i);
			if (frame >= frameCount)
			{
				return false;
			}
			result.steps.push_back((int)frame);
			uint32_t jiffies = (useRates ? read32(rate + (size_t)i * 4) : defaultRate);
			// Larger values are capped, as they would turn negative when cast to int.
			result.jiffies.push_back((int)(jiffies > 0x7FFFFFFF ? 0x7FFFFFFF : jiffies));
		}
		// This can only shrink the list, since frameCount was checked against its size. No step
		// refers to the frames dropped here.
		frames.resize(frameCount);
		result.frames = std::move(frames);
		animation = std::move(result);
		return true;
	}

	bool readCursorFile(const unsigned char* data, size_t size, CursorAnimation& animation)
	{
		if (data != nullptr && size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
		{
			return readCursorAnimation(data, size, animation);
		}
		CursorImage image;
		if (!readCursorImage(data, size, image))
		{
			return false;
		}
		// A still cursor becomes an animation of one frame and one step, so callers need no second
		// case, and cursorStepAt gives 0 for it.
		CursorAnimation result;
		result.frames.push_back(std::move(image));
		result.steps.push_back(0);
		result.jiffies.push_back(0);
		animation = std::move(result);
		return true;
	}
} // namespace vessa::detail
