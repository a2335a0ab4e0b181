/*
 * Builds cursor, icon, PNG and animated cursor files as byte strings in memory, so a test can
 * state its pixels and get a file to decode. makeDib or makePng gives one image, makeCursorFile
 * puts images behind a directory, and makeAni wraps whole cursor files as frames. The strings hold
 * zero bytes, so lengths have to come from size() and not from a terminator. DIB, directory and
 * RIFF numbers go through put16 and put32, low byte first; PNG numbers go through putBig32, high
 * byte first.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Hand-made cursor files: ".cur"/".ico" with DIB or PNG images and ".ani" animations.
namespace support
{
	inline void put16(std::string& out, uint32_t value)
	{
		out += (char)(value & 0xFF);
		out += (char)((value >> 8) & 0xFF);
	}

	// The low half goes first, so the bytes come out the same on every host: 0x11223344 is written
	// as 44 33 22 11.
	inline void put32(std::string& out, uint32_t value)
	{
		put16(out, value & 0xFFFF);
		put16(out, value >> 16);
	}

	// A DIB of width x height straight 0xAARRGGBB pixels (top row first) at 32, 24 or 8 bits;
	// 8 bits keeps a palette of the distinct colours. maskedOut pixels get their AND-mask bit set.
	inline std::string makeDib(int width, int height, int bpp, const std::vector<uint32_t>& pixels, const std::vector<bool>& maskedOut)
	{
		std::vector<uint32_t> palette;
		if (bpp <= 8)
		{
			// Alpha is cut off before comparing, so pixels that differ in alpha alone share one
			// palette entry.
			for (uint32_t pixel : pixels)
			{
				bool found = false;
				for (uint32_t entry : palette)
				{
					found = found || (entry == (pixel & 0xFFFFFF));
				}
				if (!found)
				{
					palette.push_back(pixel & 0xFFFFFF);
				}
			}
		}
		std::string out;
		put32(out, 40);
		put32(out, (uint32_t)width);
		// The height field counts the colour rows and the mask rows together: an image 32 pixels
		// high says 64.
		put32(out, (uint32_t)(height * 2));
		put16(out, 1);
		put16(out, (uint32_t)bpp);
		put32(out, 0);
		put32(out, 0);
		put32(out, 0);
		put32(out, 0);
		put32(out, (uint32_t)palette.size());
		put32(out, 0);
		for (uint32_t entry : palette)
		{
			put32(out, entry);
		}
		// Rows are padded to a multiple of 4 bytes. 3 pixels at 24 bits are 72 bits, so (72 + 31)
		// / 32 = 3 words, or 12 bytes.
		int colorStride = ((width * bpp + 31) / 32) * 4;
		// A DIB with a positive height stores its bottom row first, while pixels starts with the
		// top row.
		for (int y = height - 1; y >= 0; --y)
		{
			std::string row((size_t)colorStride, '\0');
			for (int x = 0; x < width; ++x)
			{
				uint32_t pixel = pixels[(size_t)(y * width + x)];
				if (bpp == 32)
				{
					row[(size_t)x * 4] = (char)(pixel & 0xFF);
					row[(size_t)x * 4 + 1] = (char)((pixel >> 8) & 0xFF);
					row[(size_t)x * 4 + 2] = (char)((pixel >> 16) & 0xFF);
					row[(size_t)x * 4 + 3] = (char)(pixel >> 24);
				}
				else if (bpp == 24)
				{
					row[(size_t)x * 3] = (char)(pixel & 0xFF);
					row[(size_t)x * 3 + 1] = (char)((pixel >> 8) & 0xFF);
					row[(size_t)x * 3 + 2] = (char)((pixel >> 16) & 0xFF);
				}
				else
				{
					// At 8 bits or fewer the search ends without a bounds check, because the first
					// pass put each pixel's colour into the palette.
					unsigned index = 0;
					while (palette[index] != (pixel & 0xFFFFFF))
					{
						++index;
					}
					int bit = x * bpp;
					// The leftmost pixel takes the highest bits of a byte. At 4 bits, pixel 1
					// starts at bit 4 and is shifted by 8 - 4 - 4 = 0, into the low half.
					row[(size_t)(bit / 8)] = (char)(row[(size_t)(bit / 8)] | (char)(index << (8 - bpp - bit % 8)));
				}
			}
			out += row;
		}
		// The mask follows the colour rows at every depth, one bit per pixel, with the same 4-byte
		// padding: 33 pixels take 8 bytes.
		int maskStride = ((width + 31) / 32) * 4;
		for (int y = height - 1; y >= 0; --y)
		{
			std::string row((size_t)maskStride, '\0');
			for (int x = 0; x < width; ++x)
			{
				if (maskedOut[(size_t)(y * width + x)])
				{
					row[(size_t)(x / 8)] = (char)(row[(size_t)(x / 8)] | (char)(0x80 >> (x % 8)));
				}
			}
			out += row;
		}
		return out;
	}

	struct CursorEntry
	{
		int width;
		int height;
		int hotX;
		int hotY;
		std::string image;
	};

	// An icon directory of type 2 (cursor) or 1 (icon) over the entries' images.
	inline std::string makeCursorFile(const std::vector<CursorEntry>& entries, int type = 2)
	{
		std::string out;
		put16(out, 0);
		put16(out, (uint32_t)type);
		put16(out, (uint32_t)entries.size());
		// Images start right after the 6-byte header and the 16-byte entries, so with two entries
		// the first image lies at 6 + 32 = 38. The offsets hold as long as the images are appended
		// below in the order of the entries.
		uint32_t offset = 6 + 16 * (uint32_t)entries.size();
		for (const CursorEntry& entry : entries)
		{
			// One byte cannot hold 256, and the format uses 0 for that size.
			out += (char)(entry.width >= 256 ? 0 : entry.width);
			out += (char)(entry.height >= 256 ? 0 : entry.height);
			out += '\0';
			out += '\0';
			put16(out, (uint32_t)entry.hotX);
			put16(out, (uint32_t)entry.hotY);
			put32(out, (uint32_t)entry.image.size());
			put32(out, offset);
			offset += (uint32_t)entry.image.size();
		}
		for (const CursorEntry& entry : entries)
		{
			out += entry.image;
		}
		return out;
	}

	inline uint32_t crc32(const std::string& bytes)
	{
		uint32_t crc = 0xFFFFFFFFu;
		for (unsigned char byte : bytes)
		{
			crc ^= byte;
			for (int i = 0; i < 8; ++i)
			{
				// The subtraction gives a mask of all ones when the lowest bit is set and 0
				// otherwise, so the polynomial is applied without a branch.
				crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
			}
		}
		return crc ^ 0xFFFFFFFFu;
	}

	inline void putBig32(std::string& out, uint32_t value)
	{
		out += (char)(value >> 24);
		out += (char)((value >> 16) & 0xFF);
		out += (char)((value >> 8) & 0xFF);
		out += (char)(value & 0xFF);
	}

	// The length counts the body alone, while the checksum covers type and body. type must have at
	// least 4 characters, since exactly 4 are read.
	inline void putPngChunk(std::string& out, const char* type, const std::string& body)
	{
		putBig32(out, (uint32_t)body.size());
		std::string typed = std::string(type, 4) + body;
		out += typed;
		putBig32(out, crc32(typed));
	}

	// An RGBA PNG, its pixels stored without compression (deflate stored blocks).
	inline std::string makePng(int width, int height, const std::vector<uint32_t>& argb)
	{
		std::string raw;
		for (int y = 0; y < height; ++y)
		{
			// Each row starts with its filter byte; 0 leaves the row's bytes as they are.
			raw += '\0';
			for (int x = 0; x < width; ++x)
			{
				uint32_t pixel = argb[(size_t)(y * width + x)];
				raw += (char)((pixel >> 16) & 0xFF);
				raw += (char)((pixel >> 8) & 0xFF);
				raw += (char)(pixel & 0xFF);
				raw += (char)(pixel >> 24);
			}
		}
		std::string zlib = "\x78\x01";
		size_t position = 0;
		// A stored block holds at most 65535 bytes. A 128 x 128 image has 128 * 513 = 65664 raw
		// bytes and so gives blocks of 65535 and 129, the second marked as last. Testing at the
		// end gives even empty data the one final block that deflate needs.
		do
		{
			size_t length = std::min<size_t>(65535, raw.size() - position);
			bool last = (position + length == raw.size());
			zlib += (char)(last ? 1 : 0);
			put16(zlib, (uint32_t)length);
			put16(zlib, (uint32_t)(~length & 0xFFFF));
			zlib += raw.substr(position, length);
			position += length;
		} while (position < raw.size());
		// The zlib stream ends with the Adler-32 sum of the raw bytes, not of the stored blocks
		// around them.
		uint32_t a = 1;
		uint32_t b = 0;
		for (unsigned char byte : raw)
		{
			a = (a + byte) % 65521;
			b = (b + a) % 65521;
		}
		putBig32(zlib, (b << 16) | a);
		std::string out = "\x89PNG\r\n\x1A\n";
		std::string header;
		putBig32(header, (uint32_t)width);
		putBig32(header, (uint32_t)height);
		header += "\x08\x06";
		// Appended by count, because a literal of zero bytes would end at its first one.
		header += std::string(3, '\0');
		putPngChunk(out, "IHDR", header);
		putPngChunk(out, "IDAT", zlib);
		putPngChunk(out, "IEND", "");
		return out;
	}

	// The size leaves out the padding byte: a body of 5 bytes says 5 but takes 6, which keeps the
	// next chunk on an even offset.
	inline std::string riffChunk(const std::string& id, const std::string& body)
	{
		std::string out = id;
		put32(out, (uint32_t)body.size());
		out += body;
		if (body.size() % 2 != 0)
		{
			out += '\0';
		}
		return out;
	}

	struct AniSpec
	{
		std::vector<std::string> frames;
		// Written as given and not worked out from frames or sequence, so the caller sets it to
		// suit them.
		int steps = 0;
		int defaultRate = 10;
		int flags = 1;
		// Empty: no chunk.
		std::vector<uint32_t> rates;
		std::vector<uint32_t> sequence;
	};

	inline std::string makeAni(const AniSpec& spec)
	{
		std::string header;
		// The header's own size, this field included: nine fields of 4 bytes.
		put32(header, 36);
		put32(header, (uint32_t)spec.frames.size());
		put32(header, (uint32_t)spec.steps);
		put32(header, 32);
		put32(header, 32);
		put32(header, 32);
		put32(header, 1);
		put32(header, (uint32_t)spec.defaultRate);
		put32(header, (uint32_t)spec.flags);
		std::string body = "ACON" + riffChunk("anih", header);
		if (!spec.rates.empty())
		{
			std::string rates;
			for (uint32_t rate : spec.rates)
			{
				put32(rates, rate);
			}
			body += riffChunk("rate", rates);
		}
		if (!spec.sequence.empty())
		{
			std::string sequence;
			for (uint32_t index : spec.sequence)
			{
				put32(sequence, index);
			}
			body += riffChunk("seq ", sequence);
		}
		// The list type comes before the frame chunks and counts towards the size of the LIST
		// chunk.
		std::string list = "fram";
		for (const std::string& frame : spec.frames)
		{
			list += riffChunk("icon", frame);
		}
		body += riffChunk("LIST", list);
		return riffChunk("RIFF", body);
	}

	// A 32 x 32 cursor whose every pixel is colour, hot spot (hotX, hotY).
	inline std::string makeSolidCursor(uint32_t color, int hotX, int hotY)
	{
		std::vector<uint32_t> pixels(32 * 32, color);
		// No pixel is masked out, so what shows depends on the alpha in color.
		std::vector<bool> mask(32 * 32, false);
		return makeCursorFile({{32, 32, hotX, hotY, makeDib(32, 32, 32, pixels, mask)}});
	}
} // namespace support
