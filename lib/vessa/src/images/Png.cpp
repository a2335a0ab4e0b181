#include <png.h>

#include <algorithm>
#include <memory>
#include <new>

#include "dorvik/Log.h"
#include "dorvik/StreamBase.h"
#include "images/ImageFiles.h"
#include "vessa/Image.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		// One decode's libpng state. It lives on the heap so that nothing libpng's longjmp returns
		// past is an automatic object; the destructor releases whatever a failed step left.
		struct PngDecode
		{
			png_structp png = nullptr;
			png_infop info = nullptr;
			png_infop endInfo = nullptr;
			unsigned char* pixels = nullptr;
			png_bytep* rows = nullptr;
			int width = 0;
			int height = 0;
			int channels = 0;
			// The stream, the byte count the caller gives for the file, and what has been read from its signature on.
			dorvik::StreamBase* stream = nullptr;
			int64_t byteCount = 0;
			int64_t bytesRead = 0;
			// Our own refusal, logged once libpng has let go.
			const char* refusal = nullptr;

			~PngDecode()
			{
				png_destroy_read_struct(&this->png, &this->info, &this->endInfo);
				delete[] this->pixels;
				delete[] this->rows;
			}
		};

		void ignoreWarning(png_structp, png_const_charp) {}

		// Whether the file's bytes can hold the decoded rows. What has been read is there for sure, which answers
		// for most pictures; only a large one asks the stream how much is left, which a file stream answers with a
		// system call.
		bool dataCanHold(PngDecode* decode, png_uint_32 width, png_uint_32 height, int bitsPerPixel)
		{
			if (detail::pngDataCanHold(width, height, bitsPerPixel, std::min(decode->byteCount, decode->bytesRead)))
			{
				return true;
			}
			int64_t bytesPresent = std::min(decode->byteCount, detail::bytesLeft(*decode->stream) + decode->bytesRead);
			return detail::pngDataCanHold(width, height, bitsPerPixel, bytesPresent);
		}

		// Everything between setjmp and libpng's longjmp: no object with a destructor may be created here.
		bool runPng(PngDecode* decode, bool metaData)
		{
			png_structp png = decode->png;
			png_infop info = decode->info;
			if (setjmp(png_jmpbuf(png)))
			{
				return false;
			}
			png_set_user_limits(png, detail::maxImageSide, detail::maxImageSide);
			png_read_info(png, info);
			const png_uint_32 width = png_get_image_width(png, info);
			const png_uint_32 height = png_get_image_height(png, info);
			const int colorType = png_get_color_type(png, info);
			const int bitDepth = png_get_bit_depth(png, info);
			int channels = png_get_channels(png, info);
			if (!metaData && !dataCanHold(decode, width, height, channels * bitDepth))
			{
				decode->refusal = "PNG image larger than its data can hold!";
				return false;
			}
			png_set_interlace_handling(png);
			if (colorType == PNG_COLOR_TYPE_PALETTE)
			{
				png_set_palette_to_rgb(png);
				channels = 3;
			}
			// Packed samples would give rows shorter than one byte per pixel.
			if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
			{
				png_set_expand_gray_1_2_4_to_8(png);
			}
			if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA && channels > 1)
			{
				png_set_strip_alpha(png);
				--channels;
			}
			// A one-channel file is an alpha mask already: its transparent grey is not widened into
			// a second channel no format could hold.
			if ((colorType & PNG_COLOR_MASK_COLOR) != 0 && png_get_valid(png, info, PNG_INFO_tRNS))
			{
				png_set_tRNS_to_alpha(png);
				++channels;
			}
			if (bitDepth == 16)
			{
				png_set_strip_16(png);
			}
			png_read_update_info(png, info);
			const size_t rowBytes = png_get_rowbytes(png, info);
			if ((channels != 1 && channels != 3 && channels != 4) || png_get_channels(png, info) != channels ||
			    png_get_bit_depth(png, info) != 8 || rowBytes != (size_t)width * (size_t)channels)
			{
				decode->refusal = "Unsupported PNG pixel layout!";
				return false;
			}
			decode->width = (int)width;
			decode->height = (int)height;
			decode->channels = channels;
			if (!metaData)
			{
				decode->pixels = new (std::nothrow) unsigned char[rowBytes * height];
				decode->rows = new (std::nothrow) png_bytep[height];
				if (decode->pixels == nullptr || decode->rows == nullptr)
				{
					decode->refusal = "Not enough memory for the PNG image!";
					return false;
				}
				for (png_uint_32 i = 0; i < height; ++i)
				{
					decode->rows[i] = decode->pixels + (size_t)i * rowBytes;
				}
				png_read_image(png, decode->rows);
			}
			png_read_end(png, nullptr);
			return true;
		}

		Image* decodePng(dorvik::StreamBase& stream, int64_t byteCount, bool metaData, png_rw_ptr readData)
		{
			unsigned char signature[8] = {};
			if (byteCount < 8 || stream.readRaw(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
			{
				dlog::error(logTag, "Not a PNG file!");
				return nullptr;
			}
			std::unique_ptr<PngDecode> decode(new PngDecode());
			decode->stream = &stream;
			decode->byteCount = byteCount;
			decode->bytesRead = 8;
			// A header read still walks the image data to find a cut file, without decoding it; libpng
			// then warns of unread data on every such read.
			decode->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, metaData ? ignoreWarning : nullptr);
			if (decode->png == nullptr)
			{
				return nullptr;
			}
			decode->info = png_create_info_struct(decode->png);
			decode->endInfo = png_create_info_struct(decode->png);
			if (decode->info == nullptr || decode->endInfo == nullptr)
			{
				return nullptr;
			}
			png_set_read_fn(decode->png, decode.get(), readData);
			// The signature is read and checked: seeking back would cost a file stream two system calls.
			png_set_sig_bytes(decode->png, 8);
			// Only the critical chunks and tRNS shape the pixels. libpng skips every other chunk
			// unread instead of first allocating and clearing whatever size its header claims.
			png_set_keep_unknown_chunks(decode->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
			if (!runPng(decode.get(), metaData))
			{
				if (decode->refusal != nullptr)
				{
					dlog::error(logTag, decode->refusal);
				}
				return nullptr;
			}
			std::unique_ptr<Image> image(new Image());
			image->width = decode->width;
			image->height = decode->height;
			image->format = (decode->channels == 1   ? Image::Format::Alpha
			                 : decode->channels == 3 ? Image::Format::RGB
			                                         : Image::Format::RGBA);
			image->data = decode->pixels;
			decode->pixels = nullptr;
			return image.release();
		}
	} // namespace

	void Image::_pngReadData(png_struct_def* png, unsigned char* data, size_t length)
	{
		PngDecode* decode = (PngDecode*)png_get_io_ptr(png);
		if (!detail::readFully(*decode->stream, data, length))
		{
			png_error(png, "Read Error");
		}
		decode->bytesRead += (int64_t)length;
	}

	Image* Image::_loadPng(dorvik::StreamBase& stream, int64_t byteCount)
	{
		return decodePng(stream, byteCount, false, _pngReadData);
	}

	Image* Image::_readMetaDataPng(dorvik::StreamBase& stream, int64_t byteCount)
	{
		return decodePng(stream, byteCount, true, _pngReadData);
	}
} // namespace vessa
