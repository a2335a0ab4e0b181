/*
 * Decodes PVRTC texture data, at 4 or 2 bits per pixel, into RGBA bytes. decompressPvrtc checks
 * the sides, pads small images and hands the area to decompress, which visits every block together
 * with its right, lower and diagonal neighbours. For those four words it unpacks two colours each
 * and one shared grid of modulation weights, then blends the interpolated colours A and B pixel by
 * pixel. The working state is local to each call, so calls that write to separate result buffers
 * don't disturb each other.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vessapix/ImagePvr.h"

namespace vessapix
{
	namespace
	{
		struct Word
		{
			uint32_t modulation;
			uint32_t color;
		};

		// Colours A and B of a word: red, green and blue in 5 bits, alpha in 4.
		struct WordColors
		{
			int a[4];
			int b[4];
		};

		// The modulation of a 2 x 2 group of words: a weight out of 8 per pixel, punch-through
		// pixels, and how each 2 bpp pixel without a stored value is filled in.
		enum class Fill : unsigned char
		{
			Stored,
			FourNeighbours,
			Vertical,
			Horizontal,
		};

		// Indexed [y][x]. A word is 4 rows high and 4 or 8 columns wide, so 8 x 16 holds two by
		// two words; at 4 bpp only the left 8 columns are filled.
		struct Modulation
		{
			int weight[8][16];
			bool punch[8][16];
			Fill fill[8][16];
		};

		bool isPowerOfTwo(int value)
		{
			return (value > 0 && (value & (value - 1)) == 0);
		}

		// Repeats the top bit at the bottom to keep the full range: 15 becomes 31, 8 becomes 17.
		int widen4(int value)
		{
			return (value << 1) | (value >> 3);
		}

		// The upper half holds B, the lower half A, each with its own opaque flag in bit 15. Bit 0
		// of A is the modulation mode flag, so A's blue has one bit less than B's.
		WordColors unpackColors(uint32_t colorWord)
		{
			WordColors colors;
			const uint32_t b = colorWord >> 16;
			if ((b & 0x8000) != 0)
			{
				colors.b[0] = (int)(b >> 10) & 31;
				colors.b[1] = (int)(b >> 5) & 31;
				colors.b[2] = (int)b & 31;
				colors.b[3] = 15;
			}
			else
			{
				colors.b[0] = widen4((int)(b >> 8) & 15);
				colors.b[1] = widen4((int)(b >> 4) & 15);
				colors.b[2] = widen4((int)b & 15);
				// Three bits of alpha doubled reach 14 at most; only the opaque form gives the
				// full 15.
				colors.b[3] = ((int)(b >> 12) & 7) << 1;
			}
			const uint32_t a = colorWord & 0xFFFF;
			if ((a & 0x8000) != 0)
			{
				colors.a[0] = (int)(a >> 10) & 31;
				colors.a[1] = (int)(a >> 5) & 31;
				colors.a[2] = widen4((int)(a >> 1) & 15);
				colors.a[3] = 15;
			}
			else
			{
				colors.a[0] = widen4((int)(a >> 8) & 15);
				colors.a[1] = widen4((int)(a >> 4) & 15);
				const int blue = (int)(a >> 1) & 7;
				// Three bits widened to five: 5 becomes 20 | 2 = 22.
				colors.a[2] = (blue << 2) | (blue >> 1);
				colors.a[3] = ((int)(a >> 12) & 7) << 1;
			}
			return colors;
		}

		// Unpacks one word's modulation into the group at (left, top).
		void unpackModulation(const Word& word, bool twoBit, Modulation& mod, int left, int top)
		{
			static const int weights[4] = {0, 3, 5, 8};
			static const int punchWeights[4] = {0, 4, 4, 8};
			uint32_t bits = word.modulation;
			const bool modeFlag = ((word.color & 1) != 0);
			if (!twoBit)
			{
				for (int y = 0; y < 4; ++y)
				{
					for (int x = 0; x < 4; ++x, bits >>= 2)
					{
						const int value = (int)(bits & 3);
						mod.weight[top + y][left + x] = (modeFlag ? punchWeights[value] : weights[value]);
						mod.punch[top + y][left + x] = (modeFlag && value == 2);
						mod.fill[top + y][left + x] = Fill::Stored;
					}
				}
				return;
			}
			if (!modeFlag)
			{
				for (int y = 0; y < 4; ++y)
				{
					for (int x = 0; x < 8; ++x, bits >>= 1)
					{
						mod.weight[top + y][left + x] = ((bits & 1) != 0 ? 8 : 0);
						mod.punch[top + y][left + x] = false;
						mod.fill[top + y][left + x] = Fill::Stored;
					}
				}
				return;
			}
			// Mixed mode: half the pixels, in a checkerboard, store two bits and the rest are
			// filled in. Bit 0 tells whether four neighbours or two are averaged, bit 20 which
			// two.
			Fill fill = Fill::FourNeighbours;
			if ((bits & 1) != 0)
			{
				fill = ((bits & (1u << 20)) != 0 ? Fill::Vertical : Fill::Horizontal);
				// The mode bits double as the low bits of their values.
				bits = (bits & ~(1u << 20)) | ((bits >> 1) & (1u << 20));
			}
			// Bit 0 was the mode, so the first value repeats its upper bit and can only be 0 or 3.
			// This has to come after the test of bit 0 above.
			bits = (bits & ~1u) | ((bits >> 1) & 1u);
			for (int y = 0; y < 4; ++y)
			{
				for (int x = 0; x < 8; ++x)
				{
					mod.punch[top + y][left + x] = false;
					if (((x ^ y) & 1) == 0)
					{
						mod.weight[top + y][left + x] = weights[bits & 3];
						mod.fill[top + y][left + x] = Fill::Stored;
						bits >>= 2;
					}
					else
					{
						mod.weight[top + y][left + x] = 0;
						mod.fill[top + y][left + x] = fill;
					}
				}
			}
		}

		// The direct neighbours of a filled-in pixel lie on the other half of the checkerboard,
		// which holds a real weight in every mode. The neighbours are read unchecked: decompress
		// asks only for rows 2 to 5 and, at 2 bpp, columns 4 to 11, so they stay inside the grid.
		// Averages are rounded: 8 and 5 give 7.
		int weightAt(const Modulation& mod, int x, int y)
		{
			switch (mod.fill[y][x])
			{
			case Fill::FourNeighbours:
				return (mod.weight[y - 1][x] + mod.weight[y + 1][x] + mod.weight[y][x - 1] + mod.weight[y][x + 1] + 2) / 4;
			case Fill::Vertical:
				return (mod.weight[y - 1][x] + mod.weight[y + 1][x] + 1) / 2;
			case Fill::Horizontal:
				return (mod.weight[y][x - 1] + mod.weight[y][x + 1] + 1) / 2;
			default:
				return mod.weight[y][x];
			}
		}

		// Word index of block (x, y): the bits of the two coordinates interleaved (the row's in the
		// even positions) as far as the smaller side reaches, the larger coordinate's rest above.
		uint32_t twiddle(uint32_t blocksX, uint32_t blocksY, uint32_t x, uint32_t y)
		{
			// With 4 x 2 blocks, block (3, 1) interleaves one bit of each coordinate to 3, and the
			// column's remaining 1 goes to bit 2: word 7.
			const uint32_t smaller = std::min(blocksX, blocksY);
			uint32_t index = 0;
			int shift = 0;
			for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift)
			{
				index |= (y & bit) << shift;
				index |= (x & bit) << (shift + 1);
			}
			const uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
			return index | (rest << (2 * shift));
		}

		Word wordAt(const unsigned char* data, uint32_t index)
		{
			const unsigned char* bytes = data + (size_t)index * 8;
			Word word;
			// Built byte by byte, lowest first, so neither the host's byte order nor the data's
			// alignment matters.
			word.modulation = (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
			word.color = (uint32_t)bytes[4] | ((uint32_t)bytes[5] << 8) | ((uint32_t)bytes[6] << 16) | ((uint32_t)bytes[7] << 24);
			return word;
		}

		void decompress(const unsigned char* data, bool twoBit, int width, int height, unsigned char* result)
		{
			const int blockWidth = (twoBit ? 8 : 4);
			const int blocksX = width / blockWidth;
			const int blocksY = height / 4;
			Modulation mod;
			for (int by = 0; by < blocksY; ++by)
			{
				for (int bx = 0; bx < blocksX; ++bx)
				{
					// The texture wraps round: the last block's neighbour is the first.
					const int nextX = (bx + 1) % blocksX;
					const int nextY = (by + 1) % blocksY;
					const Word words[4] = {
					    wordAt(data, twiddle((uint32_t)blocksX, (uint32_t)blocksY, (uint32_t)bx, (uint32_t)by)),
					    wordAt(data, twiddle((uint32_t)blocksX, (uint32_t)blocksY, (uint32_t)nextX, (uint32_t)by)),
					    wordAt(data, twiddle((uint32_t)blocksX, (uint32_t)blocksY, (uint32_t)bx, (uint32_t)nextY)),
					    wordAt(data, twiddle((uint32_t)blocksX, (uint32_t)blocksY, (uint32_t)nextX, (uint32_t)nextY)),
					};
					WordColors colors[4];
					for (int i = 0; i < 4; ++i)
					{
						colors[i] = unpackColors(words[i].color);
						unpackModulation(words[i], twoBit, mod, (i & 1) * blockWidth, (i >> 1) * 4);
					}
					const WordColors& p = colors[0];
					const WordColors& q = colors[1];
					const WordColors& r = colors[2];
					const WordColors& s = colors[3];
					for (int y = 0; y < 4; ++y)
					{
						for (int x = 0; x < blockWidth; ++x)
						{
							// The area drawn lies between the centres of the four words, so it
							// starts half a block in. The masks bring what overhangs back to the
							// opposite edge, which needs sides that are powers of two.
							const int gx = blockWidth / 2 + x;
							const int gy = 2 + y;
							const int weight = weightAt(mod, gx, gy);
							unsigned char* out = result + ((size_t)((by * 4 + gy) & (height - 1)) * (size_t)width +
							                               (size_t)((bx * blockWidth + gx) & (width - 1))) *
							                                  4;
							for (int c = 0; c < 4; ++c)
							{
								const int wx = blockWidth - x;
								int va = (4 - y) * (wx * p.a[c] + x * q.a[c]) + y * (wx * r.a[c] + x * s.a[c]);
								int vb = (4 - y) * (wx * p.b[c] + x * q.b[c]) + y * (wx * r.b[c] + x * s.b[c]);
								if (c < 3)
								{
									// The bilinear factors add up to 16, or 32 at 2 bpp. The
									// shifts divide that out and widen to 8 bits: 31 gives 496,
									// and 7 + 248 = 255.
									va = (twoBit ? (va >> 7) + (va >> 2) : (va >> 6) + (va >> 1));
									vb = (twoBit ? (vb >> 7) + (vb >> 2) : (vb >> 6) + (vb >> 1));
								}
								else
								{
									// The same for four bits of alpha: 15 gives 240, and 15 + 240
									// = 255.
									va = (twoBit ? (va >> 5) + (va >> 1) : (va >> 4) + va);
									vb = (twoBit ? (vb >> 5) + (vb >> 1) : (vb >> 4) + vb);
								}
								out[c] = (unsigned char)((va * (8 - weight) + vb * weight) / 8);
							}
							if (mod.punch[gy][gx])
							{
								out[3] = 0;
							}
						}
					}
				}
			}
		}
	} // namespace

	// Returns how many compressed bytes the padded area takes, or 0 for refused input. The caller
	// must supply that many bytes and room for width * height * 4 bytes of result.
	int decompressPvrtc(const void* compressedData, bool do2bitMode, int width, int height, unsigned char* result)
	{
		if (compressedData == nullptr || result == nullptr || !isPowerOfTwo(width) || !isPowerOfTwo(height))
		{
			return 0;
		}
		// Decoding covers at least two blocks each way, so a 4 x 4 image at 4 bpp is decoded as 8
		// x 8, takes 32 bytes, and only its top left corner is kept.
		const int paddedWidth = std::max(width, do2bitMode ? 16 : 8);
		const int paddedHeight = std::max(height, 8);
		const unsigned char* data = (const unsigned char*)compressedData;
		if (paddedWidth == width && paddedHeight == height)
		{
			decompress(data, do2bitMode, width, height, result);
		}
		else
		{
			std::vector<unsigned char> padded((size_t)paddedWidth * (size_t)paddedHeight * 4);
			decompress(data, do2bitMode, paddedWidth, paddedHeight, padded.data());
			for (int y = 0; y < height; ++y)
			{
				memcpy(result + (size_t)y * (size_t)width * 4, padded.data() + (size_t)y * (size_t)paddedWidth * 4, (size_t)width * 4);
			}
		}
		return (int)((int64_t)paddedWidth * paddedHeight / (do2bitMode ? 4 : 2));
	}
} // namespace vessapix
