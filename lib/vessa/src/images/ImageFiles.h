#pragma once

#include <cstddef>
#include <cstdint>

#include "vessa/Image.h"

namespace dorvik
{
	class StreamBase;
}

namespace vessa::detail
{
	// No decoder accepts a side longer than this: file headers are untrusted, and a claimed size
	// must not turn into an allocation of gigabytes.
	constexpr int maxImageSide = 16384;

	// Whether a PNG of this size and these bits per pixel (as stored, before any widening) fits in
	// bytesPresent: deflate expands at most 1032:1, so more filtered row bytes than that are a lie.
	bool pngDataCanHold(uint32_t width, uint32_t height, int bitsPerPixel, int64_t bytesPresent);
	// Whether a JPEG of this many 8 x 8 blocks (all components) fits in bytesPresent: a Huffman code is at
	// least one bit, and every block has its DC code (in a progressive file, in the first DC scan), so more
	// blocks than bits are a lie that libjpeg would fill with zeros.
	bool jpegDataCanHold(uint64_t blocks, int64_t bytesPresent);

	// Puts the library's own decoders into Image::fileDecoders under ".png", ".jpg", ".jpeg" and ".jpt".
	void registerFileDecoders();

	// What a caller turns a decoded picture into, by the format its decoder gives (Alpha, RGB or RGBA);
	// Invalid where the caller does more than change the pixel format.
	struct WantedFormats
	{
		Image::Format alpha;
		Image::Format rgb;
		Image::Format rgba;
	};
	// Image::createFromStream, except that a decoder which can convert each row to the wanted format as it
	// decodes it does (direct is then true; the pixels are those Image::convertToFormat gives): the caller's
	// conversion pass and its second buffer are saved.
	Image* decodeWanted(dorvik::StreamBase& stream, const dstr& logicalFilename, const WantedFormats& wanted, bool& direct);
	// Image::createFromStream's conversion of what it decoded to the given format.
	Image* convertDecoded(Image* image, const Image::Format& format);

	// Bytes between the stream's position and its end (0 when the position is past it).
	int64_t bytesLeft(dorvik::StreamBase& stream);
	// Reads exactly count bytes; false on a short read or when the stream throws.
	bool readFully(dorvik::StreamBase& stream, void* buffer, size_t count);
} // namespace vessa::detail
