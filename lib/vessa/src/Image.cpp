/*
 * Creates images from raw pixels, a colour or an encoded stream, and edits their pixels in memory.
 * Loading chooses a decoder by the ending of the filename and can then convert the result to a
 * requested format. The editing methods of an image check that it has pixels and pass its buffer
 * to static versions, which work on any buffer of a given size and format. Images are handed out
 * as raw pointers that the caller owns, and null means that none could be made.
 */
#include "vessa/Image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ImageFormats.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Resource.h"
#include "dorvik/StreamBase.h"
#include "images/ImageFiles.h"

namespace vessa
{
	namespace detail
	{
		// Replaces the pixels inside the given image and returns that same image, null included.
		// When no conversion is needed or the conversion fails, it keeps its pixels and its old
		// format, so a caller that depends on the format has to check it.
		Image* convertDecoded(Image* image, const Image::Format& format)
		{
			if (image == nullptr || image->data == nullptr || !Image::needsConversion(image->format, format, true))
			{
				return image;
			}
			// Null makes convertToFormat() allocate the buffer, with the new[] that the image's
			// delete[] expects. Two formats without pixel bytes, for which it would report success
			// without a buffer, were already turned away by needsConversion().
			unsigned char* converted = nullptr;
			if (Image::convertToFormat(image->width, image->height, image->data, image->format, &converted, format, true))
			{
				// The old pixels go only after the conversion has succeeded.
				delete[] image->data;
				image->data = converted;
				image->format = format;
			}
			return image;
		}
	} // namespace detail

	// The constants stand in the same order as the rows of the layout table in ImageConvert.cpp,
	// which is indexed by a format's number. A number beyond that table is treated like Invalid,
	// with 0 bytes per pixel.
	const Image::Format Image::Format::Invalid("Invalid");
	const Image::Format Image::Format::RGBA("RGBA");
	const Image::Format Image::Format::ARGB("ARGB");
	const Image::Format Image::Format::BGRA("BGRA");
	const Image::Format Image::Format::ABGR("ABGR");
	const Image::Format Image::Format::RGBX("RGBX");
	const Image::Format Image::Format::XRGB("XRGB");
	const Image::Format Image::Format::BGRX("BGRX");
	const Image::Format Image::Format::XBGR("XBGR");
	const Image::Format Image::Format::RGB("RGB");
	const Image::Format Image::Format::BGR("BGR");
	const Image::Format Image::Format::Alpha("Alpha");
	const Image::Format Image::Format::Greyscale("Greyscale");
	const Image::Format Image::Format::Compressed("Compressed");
	const Image::Format Image::Format::Palette("Palette");

	const Image::FileFormat Image::FileFormat::Png("Png");
	const Image::FileFormat Image::FileFormat::Custom("Custom");

	dmap<dstr, Image::FileDecoder> Image::fileDecoders;
	dmap<dstr, Image::Loader> Image::customLoaders;
	dmap<dstr, Image::Loader> Image::customMetaDataLoaders;

	Image::Image() {}

	Image::~Image()
	{
		// The buffer must therefore come from new[], also when a decoder supplies it.
		delete[] this->data;
	}

	// Compressed and Palette have a byte size of 0, so the methods guarded by this refuse them
	// even when data is set.
	bool Image::_hasPixels() const
	{
		return (this->data != nullptr && this->getByteSize() > 0);
	}

	Image* Image::create(int width, int height, const unsigned char* data, const Format& format)
	{
		if (width <= 0 || height <= 0)
		{
			return nullptr;
		}
		std::unique_ptr<Image> image(new Image());
		image->width = width;
		image->height = height;
		image->format = format;
		// 2 x 3 pixels of RGBA need 24 bytes. With null data or a format without pixel bytes
		// nothing is allocated, and the image carries just its size and format.
		size_t size = image->getByteSize();
		if (data != nullptr && size > 0)
		{
			// A failed allocation returns null instead of throwing, and the unique_ptr releases
			// the half-built image.
			image->data = new (std::nothrow) unsigned char[size];
			if (image->data == nullptr)
			{
				return nullptr;
			}
			memcpy(image->data, data, size);
		}
		return image.release();
	}

	Image* Image::create(int width, int height, Color color, const Format& format)
	{
		if (width <= 0 || height <= 0)
		{
			return nullptr;
		}
		std::unique_ptr<Image> image(new Image());
		image->width = width;
		image->height = height;
		image->format = format;
		size_t size = image->getByteSize();
		if (size > 0)
		{
			image->data = new (std::nothrow) unsigned char[size];
			if (image->data == nullptr)
			{
				return nullptr;
			}
			image->fillRect(0, 0, width, height, color);
		}
		return image.release();
	}

	// Finds the decoder by the ending of the name alone; the content of the stream plays no part
	// in the choice. With metaData set, the metadata readers are used instead of the full loaders.
	Image* Image::_decode(dorvik::StreamBase& stream, const dstr& filename, bool metaData)
	{
		dstr name = filename.lowered();
		// These decoders come before the custom ones, and the first matching ending settles the
		// result: even a missing function returns null without trying customLoaders. Both sides
		// are lowered, so "A.PNG" matches an ending of ".png".
		for (const auto& [ending, decoder] : fileDecoders)
		{
			if (name.endsWith(ending.lowered()))
			{
				FileLoader loader = (metaData ? decoder.readMetaData : decoder.load);
				if (loader == nullptr)
				{
					return nullptr;
				}
				// A closed stream throws, whereas an unknown ending returns null, so callers have
				// to expect both.
				if (!stream.isOpen())
				{
					throw dorvik::_FileNotOpenException(filename, __FILE__, __LINE__);
				}
				return loader(stream, stream.size());
			}
		}
		for (const auto& [ending, loader] : (metaData ? customMetaDataLoaders : customLoaders))
		{
			if (name.endsWith(ending.lowered()))
			{
				return (loader != nullptr ? loader(stream) : nullptr);
			}
		}
		return nullptr;
	}

	Image* Image::_convertDecoded(Image* image, const Format& format)
	{
		return detail::convertDecoded(image, format);
	}

	Image* Image::createFromResource(const dstr& filename)
	{
		dorvik::Resource resource;
		// The resource lives only until this call returns, so the decoder has to read everything
		// it needs before then.
		resource.open(filename);
		return _decode(resource, filename, false);
	}

	Image* Image::createFromResource(const dstr& filename, const Format& format)
	{
		// A null from a failed load passes through the conversion unchanged.
		return _convertDecoded(createFromResource(filename), format);
	}

	Image* Image::createFromFile(const dstr& filename)
	{
		dorvik::File file;
		file.open(filename);
		return _decode(file, filename, false);
	}

	Image* Image::createFromFile(const dstr& filename, const Format& format)
	{
		return _convertDecoded(createFromFile(filename), format);
	}

	Image* Image::createFromStream(dorvik::StreamBase& stream, const dstr& logicalFilename)
	{
		return _decode(stream, logicalFilename, false);
	}

	Image* Image::createFromStream(dorvik::StreamBase& stream, const dstr& logicalFilename, const Format& format)
	{
		return _convertDecoded(createFromStream(stream, logicalFilename), format);
	}

	Image* Image::readMetaDataFromResource(const dstr& filename)
	{
		dorvik::Resource resource;
		resource.open(filename);
		return _decode(resource, filename, true);
	}

	Image* Image::readMetaDataFromFile(const dstr& filename)
	{
		dorvik::File file;
		file.open(filename);
		return _decode(file, filename, true);
	}

	bool Image::setPixel(int x, int y, Color color, unsigned char* data, int width, int height, const Format& format)
	{
		if (data == nullptr || x < 0 || y < 0 || x >= width || y >= height)
		{
			return false;
		}
		const unsigned char pixel[4] = {color.r, color.g, color.b, color.a};
		// As the destination is not null, the converter writes this one pixel in place instead of
		// allocating. One-byte formats receive the red channel.
		unsigned char* destination = data + detail::pixelOffset(x, y, width, getFormatBpp(format));
		// With preventCopy false an RGBA target is simply copied; true would refuse equal formats.
		return convertToFormat(1, 1, pixel, Format::RGBA, &destination, format, false);
	}

	// Clips the rectangle to the buffer before filling. One that starts beyond the right or bottom
	// edge, or ends up with a negative size, returns false; one clipped to exactly nothing returns
	// true.
	bool Image::fillRect(int x, int y, int w, int h, Color color, unsigned char* data, int width, int height, const Format& format)
	{
		if (data == nullptr || x >= width || y >= height)
		{
			return false;
		}
		if (x < 0)
		{
			// Adding the negative x cuts off the hidden part: x = -3 with w = 10 leaves 7 columns
			// from 0.
			w += x;
			x = 0;
		}
		w = std::min(w, width - x);
		if (w < 0)
		{
			return false;
		}
		if (y < 0)
		{
			h += y;
			y = 0;
		}
		h = std::min(h, height - y);
		if (h < 0)
		{
			return false;
		}
		if (w == 0 || h == 0)
		{
			return true;
		}
		const int bpp = getFormatBpp(format);
		const size_t rowBytes = (size_t)width * bpp;
		const size_t fillBytes = (size_t)w * bpp;
		// Full-width rows lie back to back in memory, so they can be filled as one block.
		const bool wholeRows = (x == 0 && w == width);
		unsigned char* start = data + detail::pixelOffset(x, y, width, bpp);
		// When the bytes of a pixel are all equal, channel order no longer matters and memset can
		// do the work. One-byte formats take red alone.
		bool sameBytes = (bpp == 1 || (bpp == 3 && color.r == color.g && color.g == color.b) ||
		                  (bpp == 4 && color.r == color.g && color.g == color.b && color.b == color.a));
		if (sameBytes)
		{
			if (wholeRows)
			{
				memset(start, color.r, fillBytes * h);
			}
			else
			{
				for (int row = 0; row < h; ++row)
				{
					memset(start + row * rowBytes, color.r, fillBytes);
				}
			}
			return true;
		}
		const unsigned char pixel[4] = {color.r, color.g, color.b, color.a};
		const Format& pixelFormat = (bpp == 4 ? Format::RGBA : Format::RGB);
		// The first pixel is stored in the target's byte order and becomes the pattern for all the
		// others.
		if (format == pixelFormat)
		{
			memcpy(start, pixel, bpp);
		}
		else if (!convertToFormat(1, 1, pixel, pixelFormat, &start, format, false))
		{
			return false;
		}
		// Doubling copies: the bytes written so far are copied behind themselves.
		const size_t total = (wholeRows ? fillBytes * h : fillBytes);
		// For 5 pixels of 4 bytes, done goes 4, 8, 16, 20. The count never exceeds done, so source
		// and destination of the memcpy do not overlap.
		for (size_t done = (size_t)bpp; done < total;)
		{
			size_t count = std::min(done, total - done);
			memcpy(start + done, start, count);
			done += count;
		}
		if (!wholeRows)
		{
			// The finished first row is copied to the rows below, leaving the pixels beside the
			// rectangle alone.
			for (int row = 1; row < h; ++row)
			{
				memcpy(start + row * rowBytes, start, fillBytes);
			}
		}
		return true;
	}

	bool Image::fillRect(int x, int y, int w, int h, Color color)
	{
		return (this->_hasPixels() && fillRect(x, y, w, h, color, this->data, this->width, this->height, this->format));
	}

	bool Image::write(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
	                  const Format& srcFormat)
	{
		return (this->_hasPixels() && write(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat, this->data, this->width,
		                                    this->height, this->format));
	}

	bool Image::write(int sx, int sy, int sw, int sh, int dx, int dy, const Image* source)
	{
		return (source != nullptr && this->write(sx, sy, sw, sh, dx, dy, source->data, source->width, source->height, source->format));
	}

	// Copies the red channel of the source into the alpha of the destination and leaves its
	// colours as they are. The destination format must have real alpha, so RGBX and its like are
	// refused. Both buffers must hold width * height pixels.
	bool Image::insertAlphaMap(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char* destData,
	                           const Format& destFormat)
	{
		const detail::PixelLayout& src = detail::pixelLayout(srcFormat);
		const detail::PixelLayout& dest = detail::pixelLayout(destFormat);
		if (srcData == nullptr || destData == nullptr || !dest.alpha || (src.bpp != 1 && src.bpp != 3 && src.bpp != 4))
		{
			return false;
		}
		const size_t count = detail::pixelCount(width, height);
		// The offsets come from the layouts: from BGR to ARGB, byte 2 of each source pixel goes to
		// byte 0 of the destination pixel. The output steps by 4 because every format with alpha
		// has four bytes.
		const unsigned char* in = srcData + src.red;
		unsigned char* out = destData + dest.fourth;
		for (size_t i = 0; i < count; ++i, in += src.bpp, out += 4)
		{
			*out = *in;
		}
		return true;
	}

	bool Image::insertAlphaMap(const unsigned char* srcData, const Format& srcFormat)
	{
		return (this->_hasPixels() && insertAlphaMap(this->width, this->height, srcData, srcFormat, this->data, this->format));
	}

	bool Image::insertAlphaMap(const Image* source)
	{
		return (source != nullptr && this->insertAlphaMap(source->data, source->format));
	}

	bool Image::dilate(const unsigned char* kernelData, int kernelWidth, int kernelHeight, const Format& kernelFormat)
	{
		return (this->_hasPixels() &&
		        dilate(kernelData, kernelWidth, kernelHeight, this->data, this->width, this->height, kernelFormat, this->format));
	}

	// Returns a new Alpha image, taking the alpha byte from the end or the start of the pixel.
	// Formats with pixels but no alpha give an all-white map, as if opaque, while Compressed and
	// Palette give null.
	Image* Image::extractAlpha() const
	{
		if (this->format == Format::RGBA || this->format == Format::BGRA)
		{
			return this->extractChannel(3);
		}
		if (this->format == Format::ARGB || this->format == Format::ABGR || this->format == Format::Alpha)
		{
			return this->extractChannel(0);
		}
		if (this->format == Format::Compressed || this->format == Format::Palette)
		{
			return nullptr;
		}
		return create(this->width, this->height, Color::White, Format::Alpha);
	}

	// The index is a byte position in the pixel, not a colour: 0 is red in RGBA but blue in BGRA.
	// A format without pixel bytes fails the range check for every index.
	Image* Image::extractChannel(int index) const
	{
		const int bpp = this->getBpp();
		if (index < 0 || index >= bpp || this->data == nullptr)
		{
			return nullptr;
		}
		// The colour overload is used because it allocates the pixels; the one taking data
		// allocates nothing when that is null. The clear fill is then overwritten completely.
		std::unique_ptr<Image> image(create(this->width, this->height, Color::Clear, Format::Alpha));
		if (image == nullptr || image->data == nullptr)
		{
			return nullptr;
		}
		const size_t count = detail::pixelCount(this->width, this->height);
		const unsigned char* in = this->data + index;
		for (size_t i = 0; i < count; ++i, in += bpp)
		{
			image->data[i] = *in;
		}
		return image.release();
	}
} // namespace vessa
