/*
 * Decodes JPEG data from a stream into an RGB Image, or reads just its size, using libjpeg.
 * decodeJpeg copies the data into memory, runJpeg drives libjpeg over it, and the result passes
 * through a JpegDecode whose destructor frees whatever was not handed on. A libjpeg error calls
 * Image::_jpegErrorExit, which logs it and jumps back into runJpeg, so failures of both kinds end
 * as a null Image.
 */
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>

#include "dorvik/Log.h"
#include "dorvik/StreamBase.h"
#include "images/ImageFiles.h"
#include "vessa/Image.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		// The error manager comes first so that libjpeg's pointer to it leads to the jump buffer.
		struct JpegError
		{
			jpeg_error_mgr manager;
			jmp_buf jump;
			bool failed;
		};

		// One decode's libjpeg state, on the heap for the same reason as the PNG decoder's.
		struct JpegDecode
		{
			jpeg_decompress_struct info;
			JpegError error;
			unsigned char* pixels = nullptr;
			int width = 0;
			int height = 0;
			// Set when runJpeg itself turns the image down; null after a libjpeg error, which the
			// hook has already logged.
			const char* refusal = nullptr;

			JpegDecode()
			{
				memset(&this->info, 0, sizeof(this->info));
				memset(&this->error, 0, sizeof(this->error));
			}
			~JpegDecode()
			{
				// A decompressor that was never created has no memory manager, which makes this a no-op.
				jpeg_destroy_decompress(&this->info);
				delete[] this->pixels;
			}
		};

		void logJpegMessage(const char* message)
		{
			dlog::error(logTag, message);
		}

		// Everything between setjmp and the error hook's longjmp: no object with a destructor here.
		bool runJpeg(JpegDecode* decode, const unsigned char* data, size_t size, bool metaData, void (*errorExit)(j_common_ptr))
		{
			jpeg_decompress_struct* info = &decode->info;
			// The error manager must be in place before jpeg_create_decompress, which can already
			// fail. jpeg_std_error installs a default error_exit that ends the process, so the
			// hook is set after it.
			info->err = jpeg_std_error(&decode->error.manager);
			decode->error.manager.error_exit = errorExit;
			decode->error.failed = false;
			// Must come before the first libjpeg call that can raise an error. Results live in
			// decode, not in locals, because locals changed after setjmp have no reliable value
			// after the jump.
			if (setjmp(decode->error.jump))
			{
				return false;
			}
			jpeg_create_decompress(info);
			// libjpeg reads from this memory without copying it, so the buffer must outlive the
			// decode. A size of 0 is a libjpeg error and ends in the hook.
			jpeg_mem_src(info, data, (unsigned long)size);
			jpeg_read_header(info, TRUE);
			if (info->image_width > (JDIMENSION)detail::maxImageSide || info->image_height > (JDIMENSION)detail::maxImageSide)
			{
				decode->refusal = "JPEG image too large!";
				return false;
			}
			uint64_t blocks = 0;
			for (int i = 0; i < info->num_components; ++i)
			{
				// A 16 x 16 image with colour halved in both directions has 4 + 1 + 1 = 6 blocks.
				blocks += (uint64_t)info->comp_info[i].width_in_blocks * (uint64_t)info->comp_info[i].height_in_blocks;
			}
			// With 100 bytes of data the limit is 8 * 100 + 1024 = 1824 blocks. Reading only the
			// size allocates no pixels, so it skips this test.
			if (!metaData && !detail::jpegDataCanHold(blocks, (int64_t)size))
			{
				decode->refusal = "JPEG image larger than its data can hold!";
				return false;
			}
			// Four-channel sources would need a conversion libjpeg does not offer.
			if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK)
			{
				decode->refusal = "CMYK and YCCK JPEG images are not supported!";
				return false;
			}
			if (metaData)
			{
				decode->width = (int)info->image_width;
				decode->height = (int)info->image_height;
				return true;
			}
			// Grey sources come out as RGB too, so every row holds three bytes per pixel.
			info->out_color_space = JCS_RGB;
			jpeg_start_decompress(info);
			if (info->output_components != 3 || info->output_width > (JDIMENSION)detail::maxImageSide ||
			    info->output_height > (JDIMENSION)detail::maxImageSide)
			{
				decode->refusal = "Unsupported JPEG pixel layout!";
				return false;
			}
			const size_t rowBytes = (size_t)info->output_width * 3;
			// At the largest side this is 16384 * 3 * 16384 = 805306368 bytes.
			decode->pixels = new (std::nothrow) unsigned char[rowBytes * info->output_height];
			if (decode->pixels == nullptr)
			{
				decode->refusal = "Not enough memory for the JPEG image!";
				return false;
			}
			while (info->output_scanline < info->output_height)
			{
				JSAMPROW row = decode->pixels + (size_t)info->output_scanline * rowBytes;
				if (jpeg_read_scanlines(info, &row, 1) != 1)
				{
					decode->refusal = "Could not read the JPEG image!";
					return false;
				}
			}
			decode->width = (int)info->output_width;
			decode->height = (int)info->output_height;
			// This can still raise an error; the pixels then stay with decode and are freed by its
			// destructor.
			jpeg_finish_decompress(info);
			return true;
		}

		Image* decodeJpeg(dorvik::StreamBase& stream, int64_t byteCount, bool metaData, void (*errorExit)(j_common_ptr))
		{
			// Never more than the stream holds, whatever the caller claims.
			const int64_t count = std::min(std::max<int64_t>(byteCount, 0), detail::bytesLeft(stream));
			if (count > INT_MAX)
			{
				dlog::error(logTag, "JPEG data too large!");
				return nullptr;
			}
			std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[count > 0 ? count : 1]);
			if (buffer == nullptr)
			{
				dlog::error(logTag, "Not enough memory for the JPEG data!");
				return nullptr;
			}
			// A short read is decoded as far as it goes, and a negative result counts as no data.
			int got = (count > 0 ? stream.readRaw(buffer.get(), (int)count) : 0);
			std::unique_ptr<JpegDecode> decode(new JpegDecode());
			if (!runJpeg(decode.get(), buffer.get(), (size_t)std::max(got, 0), metaData, errorExit))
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
			image->format = Image::Format::RGB;
			// Ownership of the pixels moves to the image; without clearing the pointer, decode
			// would free them too. After a size-only read this is null.
			image->data = decode->pixels;
			decode->pixels = nullptr;
			return image.release();
		}
	} // namespace

	// libjpeg requires that this hook does not return. The cast works because the manager is the
	// first member of JpegError.
	void Image::_jpegErrorExit(jpeg_common_struct* info)
	{
		JpegError* error = (JpegError*)info->err;
		char message[JMSG_LENGTH_MAX];
		memset(message, 0, sizeof(message));
		(*info->err->format_message)(info, message);
		logJpegMessage(message);
		error->failed = true;
		longjmp(error->jump, 1);
	}

	Image* Image::_loadJpg(dorvik::StreamBase& stream, int64_t byteCount)
	{
		return decodeJpeg(stream, byteCount, false, _jpegErrorExit);
	}

	Image* Image::_readMetaDataJpg(dorvik::StreamBase& stream, int64_t byteCount)
	{
		return decodeJpeg(stream, byteCount, true, _jpegErrorExit);
	}
} // namespace vessa
