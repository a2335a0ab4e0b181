/*
 * Copies, scales and dilates raw pixel buffers, converting between pixel formats on the way. A
 * plain copy clips its rectangle to both buffers and hands the rows to convertToFormat. A scaled
 * copy clips too, falls back to the plain copy when both sizes match, and otherwise builds one
 * table of neighbours and weights per axis, from which a templated loop blends up to four source
 * pixels. Where the formats need it, the clipped source part is first converted into a temporary
 * buffer, so blending works on bytes in the destination's layout.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ImageFormats.h"
#include "dorvik/Log.h"
#include "vessa/Image.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace detail
	{
		// Limit for each side of a stretched destination, tested after clipping; it keeps each
		// sample table at 65536 entries or fewer.
		static const int maxStretchSize = 65536;

		// Float to int toward zero without the undefined conversion of values outside int.
		static int truncToInt(float value)
		{
			// (float)INT_MAX rounds up to 2147483648, which int cannot hold, so the test has to be
			// >= and not >.
			if (value >= (float)INT_MAX)
			{
				return INT_MAX;
			}
			if (value <= (float)INT_MIN)
			{
				return INT_MIN;
			}
			return (int)value;
		}

		// One destination column's (or row's) two source neighbours and their weights.
		struct StretchSample
		{
			int first;
			int second;
			// weight belongs to second and restWeight to first; together they make 1. Position
			// 3.25 gives first 3, second 4, weight 0.25 and restWeight 0.75.
			float weight;
			float restWeight;
		};

		// Neighbours stay inside [start, start + size - 1], also where float rounding would step past
		// the last source pixel.
		static void buildStretchSamples(std::vector<StretchSample>& samples, int count, float ratio, int start, int size)
		{
			const int last = start + size - 1;
			samples.resize(count);
			for (int i = 0; i < count; ++i)
			{
				// Positions are never negative, because start was checked by the clipping, so the
				// cast rounds down. With ratio 0.5 and start 2, i = 3 gives 3.5: neighbours 3 and
				// 4, half each.
				float position = i * ratio + start;
				int first = (int)position;
				StretchSample& sample = samples[i];
				sample.weight = position - first;
				sample.restWeight = 1.0f - sample.weight;
				// Clamped after the weight is taken: on the last pixel both neighbours are the
				// same, so the weights blend it with itself.
				sample.first = std::min(first, last);
				sample.second = std::min(sample.first + 1, last);
			}
		}

		// Drops the fraction; the cap stops a sum that rounding pushed to 256 from wrapping round
		// to 0.
		static unsigned char interpolatedByte(float value)
		{
			return (unsigned char)std::min((int)value, 255);
		}

		// BYTES bytes per source pixel go to the first BYTES bytes of each destination pixel; the
		// source coordinates of the tables are relative to (originX, originY) of the source buffer.
		template <int BYTES>
		static void stretchPixels(const unsigned char* src, int srcWidth, int originX, int originY, unsigned char* dest, int destWidth,
		                          int destBpp, int dx, int dy, const std::vector<StretchSample>& columns,
		                          const std::vector<StretchSample>& rows)
		{
			// The tables were built from clipped sizes, so their lengths are the destination size
			// and the loops test no bounds.
			const int dw = (int)columns.size();
			const int dh = (int)rows.size();
			for (int j = 0; j < dh; ++j)
			{
				const StretchSample& row = rows[j];
				const unsigned char* row0 = src + pixelOffset(0, row.first - originY, srcWidth, BYTES);
				const unsigned char* row1 = src + pixelOffset(0, row.second - originY, srcWidth, BYTES);
				// destBpp may be larger than BYTES: with 4 and 1, one byte of each pixel is
				// written and the other three keep their content.
				unsigned char* out = dest + pixelOffset(dx, dy + j, destWidth, destBpp);
				for (int i = 0; i < dw; ++i, out += destBpp)
				{
					const StretchSample& column = columns[i];
					const unsigned char* p00 = row0 + (size_t)(column.first - originX) * BYTES;
					const unsigned char* p10 = row0 + (size_t)(column.second - originX) * BYTES;
					const unsigned char* p01 = row1 + (size_t)(column.first - originX) * BYTES;
					const unsigned char* p11 = row1 + (size_t)(column.second - originX) * BYTES;
					const float fu = column.weight;
					const float gu = column.restWeight;
					const float fv = row.weight;
					const float gv = row.restWeight;
					// A neighbour with weight 0 adds nothing, so the special cases only save work;
					// with both weights 0 the pixel is copied as it is.
					if (fu == 0.0f && fv == 0.0f)
					{
						memcpy(out, p00, BYTES);
					}
					else if (fu == 0.0f)
					{
						for (int k = 0; k < BYTES; ++k)
						{
							out[k] = interpolatedByte(p01[k] * fv + p00[k] * gv);
						}
					}
					else if (fv == 0.0f)
					{
						for (int k = 0; k < BYTES; ++k)
						{
							out[k] = interpolatedByte(p10[k] * fu + p00[k] * gu);
						}
					}
					else
					{
						for (int k = 0; k < BYTES; ++k)
						{
							// Blends vertically in each column, then across. With p00 = 0, p10 =
							// 100, p01 = 40, p11 = 200, fu = 0.5 and fv = 0.25 the right column
							// gives 125, the left 10, and the result 67.5 is stored as 67.
							out[k] = interpolatedByte((p11[k] * fv + p10[k] * gv) * fu + (p01[k] * fv + p00[k] * gv) * gu);
						}
					}
				}
			}
		}
	} // namespace detail

	// The source rectangle has to lie inside the source, or the call fails; the destination may
	// stick out and is cut, with the source moved along. With sx 0, sw 10, dx -3 and destWidth 5
	// the result is sx 3, sw 5 and dx 0. The caller's variables change only on success.
	bool Image::_correctRect(int& sx, int& sy, int& sw, int& sh, int& dx, int& dy, int srcWidth, int srcHeight, int destWidth,
	                         int destHeight)
	{
		// 64 bits: the sums of the caller's values must not overflow.
		int64_t x = sx, y = sy, w = sw, h = sh, px = dx, py = dy;
		if (x < 0 || x >= srcWidth || y < 0 || y >= srcHeight || x + w > srcWidth || y + h > srcHeight)
		{
			return false;
		}
		if (px < 0)
		{
			x -= px;
			w += px;
			px = 0;
			if (x >= srcWidth || w <= 0)
			{
				return false;
			}
		}
		// A start at or beyond the right edge makes the difference zero or negative; the next test
		// catches that, and also a width that was not positive from the start.
		w = std::min(w, destWidth - px);
		if (w <= 0)
		{
			return false;
		}
		if (py < 0)
		{
			y -= py;
			h += py;
			py = 0;
			if (y >= srcHeight || h <= 0)
			{
				return false;
			}
		}
		h = std::min(h, destHeight - py);
		if (h <= 0)
		{
			return false;
		}
		sx = (int)x;
		sy = (int)y;
		sw = (int)w;
		sh = (int)h;
		dx = (int)px;
		dy = (int)py;
		return true;
	}

	// Scaled counterpart of _correctRect. It works directly on the caller's variables, so they may
	// have changed even when it returns false.
	bool Image::_correctStretchRect(int& sx, int& sy, int& sw, int& sh, int& dx, int& dy, int& dw, int& dh, int srcWidth, int srcHeight,
	                                int destWidth, int destHeight)
	{
		if (sx < 0 || sx >= srcWidth || sy < 0 || sy >= srcHeight || (int64_t)sx + sw > srcWidth || (int64_t)sy + sh > srcHeight ||
		    dw <= 0 || dh <= 0)
		{
			return false;
		}
		// Source pixels per destination pixel, taken before any cut so that the left and the right
		// cut use the same scale.
		const float rx = (float)sw / dw;
		if (dx < 0)
		{
			// The old dx is needed for all three values, so it is zeroed last. With sw 10, dw 20
			// and dx -4 the ratio is 0.5: sx grows by 2, sw drops to 8 and dw to 16.
			sx = detail::truncToInt(sx - dx * rx);
			sw = detail::truncToInt(dx * rx + sw);
			dw += dx;
			dx = 0;
			if (sx >= srcWidth || dw <= 0)
			{
				return false;
			}
		}
		// Continuing that example with destWidth 10: overflow is 6, so sw becomes 8 - 3 = 5 and dw
		// becomes 10.
		int64_t overflow = (int64_t)dx + dw - destWidth;
		if (overflow > 0)
		{
			sw = detail::truncToInt(sw - overflow * rx);
			dw = (int)(dw - overflow);
			if (sw <= 0 || dw <= 0)
			{
				return false;
			}
		}
		const float ry = (float)sh / dh;
		if (dy < 0)
		{
			sy = detail::truncToInt(sy - dy * ry);
			sh = detail::truncToInt(dy * ry + sh);
			dh += dy;
			dy = 0;
			if (sy >= srcHeight || dh <= 0)
			{
				return false;
			}
		}
		overflow = (int64_t)dy + dh - destHeight;
		if (overflow > 0)
		{
			sh = detail::truncToInt(sh - overflow * ry);
			dh = (int)(dh - overflow);
			if (sh <= 0 || dh <= 0)
			{
				return false;
			}
		}
		// A left or top cut can round the source span down to nothing; sampling it would read
		// outside the source.
		return (sw > 0 && dw > 0 && sh > 0 && dh > 0);
	}

	bool Image::write(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
	                  const Format& srcFormat, unsigned char* destData, int destWidth, int destHeight, const Format& destFormat)
	{
		if (srcData == nullptr || destData == nullptr || !_correctRect(sx, sy, sw, sh, dx, dy, srcWidth, srcHeight, destWidth, destHeight))
		{
			return false;
		}
		const detail::PixelLayout& src = detail::pixelLayout(srcFormat);
		const detail::PixelLayout& dest = detail::pixelLayout(destFormat);
		// An alpha source sets only the alpha byte of a colour destination and leaves its colours
		// alone, which takes a four-byte format.
		if (srcFormat == Format::Alpha && destFormat != Format::Alpha)
		{
			if (dest.bpp != 4)
			{
				return false;
			}
			// The fourth byte is ignored in this format, so there is nothing to store and the call
			// still succeeds.
			if (!dest.alpha)
			{
				return true;
			}
			for (int row = 0; row < sh; ++row)
			{
				const unsigned char* in = srcData + detail::pixelOffset(sx, sy + row, srcWidth, 1);
				unsigned char* out = destData + detail::pixelOffset(dx, dy + row, destWidth, 4) + dest.fourth;
				for (int i = 0; i < sw; ++i, out += 4)
				{
					*out = in[i];
				}
			}
			return true;
		}
		// Rows of full width lie back to back in both buffers, so one call converts the whole
		// block. Any narrower rectangle has gaps between its rows and goes row by row.
		if (sx == 0 && dx == 0 && srcWidth == destWidth && sw == destWidth)
		{
			unsigned char* out = destData + detail::pixelOffset(0, dy, destWidth, dest.bpp);
			return convertToFormat(sw, sh, srcData + detail::pixelOffset(0, sy, srcWidth, src.bpp), srcFormat, &out, destFormat, false);
		}
		for (int row = 0; row < sh; ++row)
		{
			unsigned char* out = destData + detail::pixelOffset(dx, dy + row, destWidth, dest.bpp);
			if (!convertToFormat(sw, 1, srcData + detail::pixelOffset(sx, sy + row, srcWidth, src.bpp), srcFormat, &out, destFormat, false))
			{
				return false;
			}
		}
		return true;
	}

	bool Image::writeStretch(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, const unsigned char* srcData, int srcWidth,
	                         int srcHeight, const Format& srcFormat, unsigned char* destData, int destWidth, int destHeight,
	                         const Format& destFormat)
	{
		if (srcData == nullptr || destData == nullptr ||
		    !_correctStretchRect(sx, sy, sw, sh, dx, dy, dw, dh, srcWidth, srcHeight, destWidth, destHeight))
		{
			return false;
		}
		// Tested before the size limit, so an unscaled copy of any size goes through write()
		// without blending.
		if (sw == dw && sh == dh)
		{
			return write(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat, destData, destWidth, destHeight, destFormat);
		}
		if (dw > detail::maxStretchSize || dh > detail::maxStretchSize)
		{
			dlog::errorf(logTag, "Cannot call Image::writeStretch() with dimensions bigger than %d!", detail::maxStretchSize);
			return false;
		}
		// Enlarging shortens the step so that the second neighbour stays in the source: sw 3 and
		// dw 4 give 0.5 and the positions 0, 0.5, 1 and 1.5. Shrinking uses the full ratio: sw 4
		// and dw 2 give 0 and 2.
		const float rx = (sw < dw ? (float)(sw - 1) / dw : (float)sw / dw);
		const float ry = (sh < dh ? (float)(sh - 1) / dh : (float)sh / dh);
		// Per call, so that decoder threads may stretch at the same time.
		std::vector<detail::StretchSample> columns;
		std::vector<detail::StretchSample> rows;
		detail::buildStretchSamples(columns, dw, rx, sx, sw);
		detail::buildStretchSamples(rows, dh, ry, sy, sh);
		const detail::PixelLayout& dest = detail::pixelLayout(destFormat);
		if (srcFormat == Format::Alpha && destFormat != Format::Alpha)
		{
			if (dest.bpp != 4)
			{
				return false;
			}
			if (dest.alpha)
			{
				detail::stretchPixels<1>(srcData, srcWidth, 0, 0, destData + dest.fourth, destWidth, 4, dx, dy, columns, rows);
			}
			return true;
		}
		const unsigned char* samples = srcData;
		int samplesWidth = srcWidth;
		int originX = 0;
		int originY = 0;
		std::unique_ptr<unsigned char[]> converted;
		// Only the clipped part is converted, into a buffer sw pixels wide. The tables still hold
		// coordinates of the full source, so the origin moves to (sx, sy) and column sx reads
		// column 0 of the buffer.
		if (needsConversion(srcFormat, destFormat, true))
		{
			converted.reset(new (std::nothrow) unsigned char[getByteSize(sw, sh, destFormat)]);
			if (converted == nullptr ||
			    !write(sx, sy, sw, sh, 0, 0, srcData, srcWidth, srcHeight, srcFormat, converted.get(), sw, sh, destFormat))
			{
				return false;
			}
			samples = converted.get();
			samplesWidth = sw;
			originX = sx;
			originY = sy;
		}
		switch (dest.bpp)
		{
		case 1:
			detail::stretchPixels<1>(samples, samplesWidth, originX, originY, destData, destWidth, 1, dx, dy, columns, rows);
			return true;
		case 3:
			detail::stretchPixels<3>(samples, samplesWidth, originX, originY, destData, destWidth, 3, dx, dy, columns, rows);
			return true;
		case 4:
			detail::stretchPixels<4>(samples, samplesWidth, originX, originY, destData, destWidth, 4, dx, dy, columns, rows);
			return true;
		default:
			return false;
		}
	}

	// Gives each pixel the largest product of a kernel value and the image value under it, with
	// the kernel centred on the pixel. Odd kernel sides are required so that a centre exists; the
	// remainder test also refuses zero and negative sides.
	bool Image::dilate(const unsigned char* kernelData, int kernelWidth, int kernelHeight, unsigned char* imageData, int imageWidth,
	                   int imageHeight, const Format& kernelFormat, const Format& imageFormat)
	{
		auto isOneByte = [](const Format& format) { return (format == Format::Alpha || format == Format::Greyscale); };
		if (kernelData == nullptr || imageData == nullptr || !isOneByte(kernelFormat) || !isOneByte(imageFormat) || kernelWidth % 2 != 1 ||
		    kernelHeight % 2 != 1)
		{
			return false;
		}
		const size_t count = detail::pixelCount(imageWidth, imageHeight);
		// The result overwrites the image, so the neighbours must be read from a copy; otherwise
		// values already spread would spread again.
		std::vector<unsigned char> source(imageData, imageData + count);
		memset(imageData, 0, count);
		const float inverse255 = 0.003921569f;
		const int halfWidth = kernelWidth / 2;
		const int halfHeight = kernelHeight / 2;
		for (int y = 0; y < imageHeight; ++y)
		{
			for (int x = 0; x < imageWidth; ++x)
			{
				int best = 0;
				// 255 is the largest possible result, so both kernel loops stop once it is
				// reached.
				for (int ky = 0; ky < kernelHeight && best < 255; ++ky)
				{
					const int iy = y - halfHeight + ky;
					if (iy < 0 || iy >= imageHeight)
					{
						continue;
					}
					const unsigned char* kernelRow = kernelData + (size_t)ky * kernelWidth;
					const unsigned char* sourceRow = source.data() + (size_t)iy * imageWidth;
					for (int kx = 0; kx < kernelWidth && best < 255; ++kx)
					{
						const int ix = x - halfWidth + kx;
						if (ix < 0 || ix >= imageWidth || kernelRow[kx] == 0 || sourceRow[ix] == 0)
						{
							continue;
						}
						// Scales the product back to a byte: image 200 under kernel 128 gives
						// 100.39, stored as 100.
						best = std::max(best, std::min((int)(sourceRow[ix] * inverse255 * kernelRow[kx]), 255));
					}
				}
				imageData[(size_t)y * imageWidth + x] = (unsigned char)best;
			}
		}
		return true;
	}
} // namespace vessa
