#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "ImageFormats.h"
#include "dorvik/Log.h"
#include "vessa/Image.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace detail
	{
		// Indexed by the format's number, in the order of the values.
		static const PixelLayout layouts[] = {
		    {0, -1, -1, -1, -1, false}, // Invalid
		    {4, 0, 1, 2, 3, true},      // RGBA
		    {4, 1, 2, 3, 0, true},      // ARGB
		    {4, 2, 1, 0, 3, true},      // BGRA
		    {4, 3, 2, 1, 0, true},      // ABGR
		    {4, 0, 1, 2, 3, false},     // RGBX
		    {4, 1, 2, 3, 0, false},     // XRGB
		    {4, 2, 1, 0, 3, false},     // BGRX
		    {4, 3, 2, 1, 0, false},     // XBGR
		    {3, 0, 1, 2, -1, false},    // RGB
		    {3, 2, 1, 0, -1, false},    // BGR
		    {1, 0, 0, 0, -1, false},    // Alpha
		    {1, 0, 0, 0, -1, false},    // Greyscale
		    {0, -1, -1, -1, -1, false}, // Compressed
		    {0, -1, -1, -1, -1, false}, // Palette
		};

		const PixelLayout& pixelLayout(const Image::Format& format)
		{
			int value = format.value;
			if (value < 0 || value >= (int)(sizeof(layouts) / sizeof(layouts[0])))
			{
				value = 0;
			}
			return layouts[value];
		}

		static bool isDeviceFormat(const Image::Format& format)
		{
			return (format == Image::Format::Compressed || format == Image::Format::Palette);
		}

		// The converters write into the given buffer or allocate one for count pixels of the
		// destination format; null for a format without pixel bytes or when the allocation fails.
		// A converter refuses before it allocates, so it never has to release one.
		static unsigned char* destinationBuffer(unsigned char** destData, size_t count, const PixelLayout& dest)
		{
			if (dest.bpp == 0)
			{
				return nullptr;
			}
			if (*destData == nullptr)
			{
				*destData = new (std::nothrow) unsigned char[count * dest.bpp];
			}
			return *destData;
		}

		// Decoded textures go through these on their way to the device (RGBA to BGRA, RGB to BGRX): whole
		// pixels as words with fixed masks and shifts, which the compiler can vectorise, instead of byte by
		// byte through the layout. Little-endian only: a byte's offset in the pixel is its shift / 8 there.
		constexpr bool wordPixels = (std::endian::native == std::endian::little);

		inline uint32_t loadPixel(const unsigned char* in)
		{
			uint32_t value;
			memcpy(&value, in, 4);
			return value;
		}

		inline void storePixel(unsigned char* out, uint32_t value)
		{
			memcpy(out, &value, 4);
		}

		inline uint32_t swapBytes(uint32_t value)
		{
#if defined(__GNUC__) || defined(__clang__)
			return __builtin_bswap32(value);
#else
			return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
#endif
		}

		// 4 to 4 bytes where only red and blue trade places (green and the fourth byte keep theirs); the
		// fourth byte becomes 255 unless alpha goes to alpha. In place too: each pixel is read before it is
		// written.
		static bool swapRedBlue(const unsigned char* in, unsigned char* out, size_t count, const PixelLayout& src, const PixelLayout& dest,
		                        bool keepAlpha)
		{
			// The two shapes below: the fourth byte last with green second, or first with green third.
			const bool known = (src.fourth == 3 ? src.green == 1 : src.fourth == 0 && src.green == 2);
			if (!wordPixels || !known || src.fourth != dest.fourth || src.green != dest.green || src.red != dest.blue ||
			    src.blue != dest.red)
			{
				return false;
			}
			const uint32_t fourthMask = (keepAlpha ? 0u : 0xFFu << (8 * dest.fourth));
			if (src.fourth == 3)
			{
				for (size_t i = 0; i < count; ++i)
				{
					uint32_t v = loadPixel(in + i * 4);
					storePixel(out + i * 4, (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16) | fourthMask);
				}
			}
			else
			{
				for (size_t i = 0; i < count; ++i)
				{
					uint32_t v = loadPixel(in + i * 4);
					storePixel(out + i * 4, (v & 0x00FF00FFu) | ((v >> 16) & 0xFF00u) | ((v & 0xFF00u) << 16) | fourthMask);
				}
			}
			return true;
		}

		// 3 to 4 bytes in any order; the fourth byte is 255. Not in place: the output is the larger.
		static bool widenPixels(const unsigned char* in, unsigned char* out, size_t count, const PixelLayout& src, const PixelLayout& dest)
		{
			if (!wordPixels)
			{
				return false;
			}
			// Where each source byte goes in the output word.
			int shifts[3];
			shifts[src.red] = 8 * dest.red;
			shifts[src.green] = 8 * dest.green;
			shifts[src.blue] = 8 * dest.blue;
			const uint32_t fourth = 0xFFu << (8 * dest.fourth);
			if (shifts[0] == 16 && shifts[1] == 8 && shifts[2] == 0)
			{
				// The three bytes reversed, the fourth last (RGB to BGRX): four pixels come from three words, and a
				// word's byte swap puts a pixel's bytes in the order wanted.
				size_t i = 0;
				for (; i + 4 <= count; i += 4)
				{
					const unsigned char* pixels = in + i * 3;
					const uint32_t a = loadPixel(pixels);
					const uint32_t b = loadPixel(pixels + 4);
					const uint32_t c = loadPixel(pixels + 8);
					unsigned char* to = out + i * 4;
					storePixel(to, (swapBytes(a) >> 8) | fourth);
					storePixel(to + 4, (swapBytes((a >> 24) | (b << 8)) >> 8) | fourth);
					storePixel(to + 8, (swapBytes((b >> 16) | (c << 16)) >> 8) | fourth);
					storePixel(to + 12, swapBytes(c) | fourth);
				}
				for (; i < count; ++i)
				{
					const unsigned char* pixel = in + i * 3;
					storePixel(out + i * 4, ((uint32_t)pixel[0] << 16) | ((uint32_t)pixel[1] << 8) | (uint32_t)pixel[2] | fourth);
				}
				return true;
			}
			for (size_t i = 0; i < count; ++i)
			{
				const unsigned char* pixel = in + i * 3;
				storePixel(out + i * 4, ((uint32_t)pixel[0] << shifts[0]) | ((uint32_t)pixel[1] << shifts[1]) |
				                            ((uint32_t)pixel[2] << shifts[2]) | fourth);
			}
			return true;
		}
	} // namespace detail

	int Image::getFormatBpp(const Format& format)
	{
		return detail::pixelLayout(format).bpp;
	}

	size_t Image::getByteSize(int width, int height, const Format& format)
	{
		return detail::pixelCount(width, height) * (size_t)getFormatBpp(format);
	}

	bool Image::needsConversion(const Format& srcFormat, const Format& destFormat, bool preventCopy)
	{
		if (preventCopy && srcFormat == destFormat)
		{
			return false;
		}
		const detail::PixelLayout& src = detail::pixelLayout(srcFormat);
		const detail::PixelLayout& dest = detail::pixelLayout(destFormat);
		if (src.bpp != dest.bpp)
		{
			return true;
		}
		if (src.bpp != 4)
		{
			return false;
		}
		bool layoutsDiffer = (src.fourth != dest.fourth);
		bool ordersDiffer = ((src.red < src.blue) != (dest.red < dest.blue));
		return (layoutsDiffer || ordersDiffer || dest.alpha);
	}

	bool Image::convertToFormat(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
	                            const Format& destFormat, bool preventCopy)
	{
		if (preventCopy && srcFormat == destFormat)
		{
			dlog::warn(logTag, "The source's and destination's formats are the same!");
			return false;
		}
		if (detail::isDeviceFormat(srcFormat) && detail::isDeviceFormat(destFormat))
		{
			return true;
		}
		if (srcData == nullptr || destData == nullptr)
		{
			return false;
		}
		bool converted = false;
		switch (getFormatBpp(srcFormat))
		{
		case 1:
			converted = _convertFrom1Bpp(width, height, srcData, srcFormat, destData, destFormat);
			break;
		case 3:
			converted = _convertFrom3Bpp(width, height, srcData, srcFormat, destData, destFormat);
			break;
		case 4:
			converted = _convertFrom4Bpp(width, height, srcData, srcFormat, destData, destFormat);
			break;
		default:
			break;
		}
		if (!converted)
		{
			dlog::errorf(logTag, "Conversion from %d BPP to %d BPP is not supported!", getFormatBpp(srcFormat), getFormatBpp(destFormat));
		}
		return converted;
	}

	bool Image::_convertFrom1Bpp(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
	                             const Format& destFormat)
	{
		(void)srcFormat;
		const detail::PixelLayout& dest = detail::pixelLayout(destFormat);
		size_t count = detail::pixelCount(width, height);
		unsigned char* out = detail::destinationBuffer(destData, count, dest);
		if (out == nullptr)
		{
			return false;
		}
		if (dest.bpp == 1)
		{
			memmove(out, srcData, count);
		}
		else if (dest.bpp == 3)
		{
			for (size_t i = 0; i < count; ++i, out += 3)
			{
				out[0] = out[1] = out[2] = srcData[i];
			}
		}
		else
		{
			const int colour = (dest.fourth == 0 ? 1 : 0);
			for (size_t i = 0; i < count; ++i, out += 4)
			{
				out[colour] = out[colour + 1] = out[colour + 2] = srcData[i];
				out[dest.fourth] = 255;
			}
		}
		return true;
	}

	bool Image::_convertFrom3Bpp(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
	                             const Format& destFormat)
	{
		const detail::PixelLayout& src = detail::pixelLayout(srcFormat);
		const detail::PixelLayout& dest = detail::pixelLayout(destFormat);
		size_t count = detail::pixelCount(width, height);
		unsigned char* out = detail::destinationBuffer(destData, count, dest);
		if (out == nullptr)
		{
			return false;
		}
		const unsigned char* in = srcData;
		if (dest.bpp == 1)
		{
			for (size_t i = 0; i < count; ++i, in += 3)
			{
				out[i] = in[src.red];
			}
		}
		else if (dest.bpp == 3)
		{
			memmove(out, in, count * 3);
			if (srcFormat != destFormat)
			{
				for (size_t i = 0; i < count; ++i, out += 3)
				{
					unsigned char first = out[0];
					out[0] = out[2];
					out[2] = first;
				}
			}
		}
		else if (!detail::widenPixels(in, out, count, src, dest))
		{
			for (size_t i = 0; i < count; ++i, in += 3, out += 4)
			{
				unsigned char red = in[src.red];
				unsigned char green = in[src.green];
				unsigned char blue = in[src.blue];
				out[dest.red] = red;
				out[dest.green] = green;
				out[dest.blue] = blue;
				out[dest.fourth] = 255;
			}
		}
		return true;
	}

	bool Image::_convertFrom4Bpp(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
	                             const Format& destFormat)
	{
		const detail::PixelLayout& src = detail::pixelLayout(srcFormat);
		const detail::PixelLayout& dest = detail::pixelLayout(destFormat);
		size_t count = detail::pixelCount(width, height);
		unsigned char* out = detail::destinationBuffer(destData, count, dest);
		if (out == nullptr)
		{
			return false;
		}
		const unsigned char* in = srcData;
		if (dest.bpp == 1)
		{
			for (size_t i = 0; i < count; ++i, in += 4)
			{
				out[i] = in[src.red];
			}
		}
		else if (dest.bpp == 3)
		{
			for (size_t i = 0; i < count; ++i, in += 4, out += 3)
			{
				unsigned char red = in[src.red];
				unsigned char green = in[src.green];
				unsigned char blue = in[src.blue];
				out[dest.red] = red;
				out[dest.green] = green;
				out[dest.blue] = blue;
			}
		}
		else if (srcFormat == destFormat)
		{
			memmove(out, in, count * 4);
		}
		else
		{
			// An ignored byte never becomes alpha, nor alpha an ignored byte.
			const bool keepAlpha = (src.alpha && dest.alpha);
			if (detail::swapRedBlue(in, out, count, src, dest, keepAlpha))
			{
				return true;
			}
			for (size_t i = 0; i < count; ++i, in += 4, out += 4)
			{
				unsigned char red = in[src.red];
				unsigned char green = in[src.green];
				unsigned char blue = in[src.blue];
				unsigned char fourth = (keepAlpha ? in[src.fourth] : 255);
				out[dest.red] = red;
				out[dest.green] = green;
				out[dest.blue] = blue;
				out[dest.fourth] = fourth;
			}
		}
		return true;
	}
} // namespace vessa
