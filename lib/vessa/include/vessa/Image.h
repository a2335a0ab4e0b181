#pragma once

#include <cstddef>
#include <cstdint>

#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vessa/Color.h"

namespace dorvik
{
	class StreamBase;
}

// The decoders' library callbacks name these; their headers stay out of this one.
struct png_struct_def;
struct jpeg_common_struct;

namespace vessa
{
	// A picture in memory: rows of pixels from the top, each row left to right, without padding, in
	// one of the pixel formats. The static operations work on any raw buffer of that layout (locked
	// surfaces, glyph bitmaps); the members on the image's own buffer. Nothing here locks: different
	// buffers may be worked on from several threads at once.
	class Image
	{
	public:
		// Pixel formats; the numbers are fixed by the order of the values.
		class Format : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Format);

		public:
			static const Format Invalid;
			static const Format RGBA;
			static const Format ARGB;
			static const Format BGRA;
			static const Format ABGR;
			static const Format RGBX;
			static const Format XRGB;
			static const Format BGRX;
			static const Format XBGR;
			static const Format RGB;
			static const Format BGR;
			static const Format Alpha;
			static const Format Greyscale;
			static const Format Compressed;
			static const Format Palette;
		};

		class FileFormat : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(FileFormat);

		public:
			static const FileFormat Png;
			static const FileFormat Custom;
		};

		// Decodes an image (or reads only its size and format) from an open stream; null on failure.
		using Loader = Image* (*)(dorvik::StreamBase& stream);
		// The file kinds the library decodes itself also get the stream's byte count.
		using FileLoader = Image* (*)(dorvik::StreamBase& stream, int64_t size);
		struct FileDecoder
		{
			FileLoader load = nullptr;
			FileLoader readMetaData = nullptr;
		};

		// The library's own decoders by lower-case ending with its dot (".png", ".jpg", ".jpeg",
		// ".jpt"), tried before the plug-ins; each is registered by the unit that implements it.
		static dmap<dstr, FileDecoder> fileDecoders;
		// Plug-in decoders and meta-data readers by ending (".webp"), tried in ascending key order.
		// Written only at start-up.
		static dmap<dstr, Loader> customLoaders;
		static dmap<dstr, Loader> customMetaDataLoaders;

		// Allocated with new[] and released with delete[] by the image; may be null.
		unsigned char* data = nullptr;
		int width = 0;
		int height = 0;
		Format format;
		// A device-specific format code and the byte size of compressed pixels; 0 when unused.
		int internalFormat = 0;
		int compressedSize = 0;

		Image();
		virtual ~Image();
		Image(const Image&) = delete;
		Image& operator=(const Image&) = delete;

		// Bytes per pixel: 4, 3, 1, or 0 for Invalid, Compressed and Palette.
		static int getFormatBpp(const Format& format);
		// bpp * width * height in 64 bits; 0 for a non-positive width or height.
		static size_t getByteSize(int width, int height, const Format& format);
		int getBpp() const { return getFormatBpp(this->format); }
		size_t getByteSize() const { return getByteSize(this->width, this->height, this->format); }

		// The creating functions return a new image owned by the caller, or null. A non-positive
		// size gives null; a null data pointer or a format without pixel bytes gives an image
		// without a buffer.
		static Image* create(int width, int height, const unsigned char* data, const Format& format);
		static Image* create(int width, int height, Color color, const Format& format);
		// The decoder is chosen by the lower-cased name's ending; no decoder gives null. Opening a
		// missing file throws. With a format, the decoded pixels are converted to it when they need
		// it; a failed conversion returns the image as decoded.
		static Image* createFromResource(const dstr& filename);
		static Image* createFromResource(const dstr& filename, const Format& format);
		static Image* createFromFile(const dstr& filename);
		static Image* createFromFile(const dstr& filename, const Format& format);
		// The stream is decoded as the logical file name says (".png" will do).
		static Image* createFromStream(dorvik::StreamBase& stream, const dstr& logicalFilename);
		static Image* createFromStream(dorvik::StreamBase& stream, const dstr& logicalFilename, const Format& format);
		// Width, height and format without pixels.
		static Image* readMetaDataFromResource(const dstr& filename);
		static Image* readMetaDataFromFile(const dstr& filename);

		// The colour as an RGBA pixel converted into pixel (x, y).
		static bool setPixel(int x, int y, Color color, unsigned char* data, int width, int height, const Format& format);

		// The rectangle is clipped to the buffer; one clipped to nothing succeeds. One-byte formats
		// take the colour's red value.
		static bool fillRect(int x, int y, int w, int h, Color color, unsigned char* data, int width, int height, const Format& format);
		bool fillRect(int x, int y, int w, int h, Color color);

		// Copies a source rectangle, which must lie inside the source, to (dx, dy), clipped to the
		// destination and converted to its format. An Alpha source sets only the alpha bytes of a
		// four-byte destination (nothing for one without alpha).
		static bool write(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
		                  const Format& srcFormat, unsigned char* destData, int destWidth, int destHeight, const Format& destFormat);
		bool write(int sx, int sy, int sw, int sh, int dx, int dy, const unsigned char* srcData, int srcWidth, int srcHeight,
		           const Format& srcFormat);
		bool write(int sx, int sy, int sw, int sh, int dx, int dy, const Image* source);

		// Bilinear copy of a source rectangle onto a destination rectangle of another size; neither
		// destination side may exceed 65536 pixels.
		static bool writeStretch(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, const unsigned char* srcData, int srcWidth,
		                         int srcHeight, const Format& srcFormat, unsigned char* destData, int destWidth, int destHeight,
		                         const Format& destFormat);

		// Each source pixel's red (or only) byte goes into the alpha byte of the destination pixel.
		static bool insertAlphaMap(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char* destData,
		                           const Format& destFormat);
		bool insertAlphaMap(const unsigned char* srcData, const Format& srcFormat);
		bool insertAlphaMap(const Image* source);

		// Weighted maximum filter of one-byte images with an odd-sized one-byte kernel.
		static bool dilate(const unsigned char* kernelData, int kernelWidth, int kernelHeight, unsigned char* imageData, int imageWidth,
		                   int imageHeight, const Format& kernelFormat, const Format& imageFormat);
		bool dilate(const unsigned char* kernelData, int kernelWidth, int kernelHeight, const Format& kernelFormat);

		// A new Alpha image: the alpha channel, or all 255 for formats without alpha; null for
		// Compressed and Palette.
		Image* extractAlpha() const;
		// A new Alpha image of byte index of every pixel; null for an index outside the pixel.
		Image* extractChannel(int index) const;

		// Converts width * height pixels into *destData, which is allocated (new[]) when null.
		// preventCopy makes equal formats a failure instead of a copy.
		static bool convertToFormat(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
		                            const Format& destFormat, bool preventCopy);
		static bool needsConversion(const Format& srcFormat, const Format& destFormat, bool preventCopy);

		// The library's own file decoders and meta-data readers (registered by init); the stream is
		// positioned at the file's first byte. PNG gives Alpha, RGB or RGBA; JPEG gives RGB; JPT gives
		// RGBA. The JPEG readers take at most byteCount bytes.
		static Image* _loadPng(dorvik::StreamBase& stream, int64_t byteCount);
		static Image* _readMetaDataPng(dorvik::StreamBase& stream, int64_t byteCount);
		static Image* _loadJpg(dorvik::StreamBase& stream, int64_t byteCount);
		static Image* _readMetaDataJpg(dorvik::StreamBase& stream, int64_t byteCount);
		static Image* _loadJpt(dorvik::StreamBase& stream);
		static Image* _readMetaDataJpt(dorvik::StreamBase& stream);

	protected:
		// libpng's read function: exactly the requested bytes from the stream, or a libpng error.
		static void _pngReadData(png_struct_def* png, unsigned char* data, size_t length);
		// libjpeg's fatal-error hook: logs the library's message and leaves the decode in progress.
		static void _jpegErrorExit(jpeg_common_struct* info);

		bool _hasPixels() const;

		static Image* _decode(dorvik::StreamBase& stream, const dstr& filename, bool metaData);
		// Converts a decoded image in place when its format needs it; keeps it as decoded otherwise.
		static Image* _convertDecoded(Image* image, const Format& format);

		static bool _convertFrom1Bpp(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
		                             const Format& destFormat);
		static bool _convertFrom3Bpp(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
		                             const Format& destFormat);
		static bool _convertFrom4Bpp(int width, int height, const unsigned char* srcData, const Format& srcFormat, unsigned char** destData,
		                             const Format& destFormat);

		// Clip a write's rectangles in place; false when nothing is left to copy.
		static bool _correctRect(int& sx, int& sy, int& sw, int& sh, int& dx, int& dy, int srcWidth, int srcHeight, int destWidth,
		                         int destHeight);
		static bool _correctStretchRect(int& sx, int& sy, int& sw, int& sh, int& dx, int& dy, int& dw, int& dh, int srcWidth, int srcHeight,
		                                int destWidth, int destHeight);
	};
} // namespace vessa
