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
			// One row as decoded, for pictures converted row by row.
			unsigned char* row = nullptr;
			int width = 0;
			int height = 0;
			int channels = 0;
			// The stream, the byte count the caller gives for the file, and what has been read from its signature on.
			dorvik::StreamBase* stream = nullptr;
			int64_t byteCount = 0;
			int64_t bytesRead = 0;
			// Our own refusal, logged once libpng has let go.
			const char* refusal = nullptr;
			// What the caller makes of each decoded format, if it said; the format the pixels are in when it
			// is one of those (null: as decoded).
			const detail::WantedFormats* wanted = nullptr;
			const Image::Format* written = nullptr;

			~PngDecode()
			{
				png_destroy_read_struct(&this->png, &this->info, &this->endInfo);
				delete[] this->pixels;
				delete[] this->rows;
				delete[] this->row;
			}
		};

		void ignoreWarning(png_structp, png_const_charp) {}

		void readData(png_structp png, png_bytep data, size_t length)
		{
			PngDecode* decode = (PngDecode*)png_get_io_ptr(png);
			if (!detail::readFully(*decode->stream, data, length))
			{
				png_error(png, "Read Error");
			}
			decode->bytesRead += (int64_t)length;
		}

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
				const Image::Format& decoded = (channels == 1 ? Image::Format::Alpha : channels == 3 ? Image::Format::RGB : Image::Format::RGBA);
				const Image::Format* wanted = nullptr;
				if (decode->wanted != nullptr)
				{
					wanted = (channels == 1 ? &decode->wanted->alpha : channels == 3 ? &decode->wanted->rgb : &decode->wanted->rgba);
				}
				// Each row is converted while it is in the cache, as the caller would have converted the whole
				// picture: the conversion works pixel by pixel. An interlaced picture's rows are only whole after
				// the last pass: it is left to the caller.
				bool convertRows = false;
				if (wanted != nullptr && *wanted == decoded)
				{
					decode->written = wanted;
				}
				else if (wanted != nullptr && Image::getFormatBpp(*wanted) != 0 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE)
				{
					decode->written = wanted;
					convertRows = true;
				}
				const size_t pixelBytes = (size_t)width * (size_t)(convertRows ? Image::getFormatBpp(*wanted) : channels);
				decode->pixels = new (std::nothrow) unsigned char[pixelBytes * height];
				if (convertRows)
				{
					decode->row = new (std::nothrow) unsigned char[rowBytes];
				}
				else
				{
					decode->rows = new (std::nothrow) png_bytep[height];
				}
				if (decode->pixels == nullptr || (convertRows ? decode->row == nullptr : decode->rows == nullptr))
				{
					decode->refusal = "Not enough memory for the PNG image!";
					return false;
				}
				if (convertRows)
				{
					for (png_uint_32 i = 0; i < height; ++i)
					{
						png_read_row(png, decode->row, nullptr);
						unsigned char* out = decode->pixels + (size_t)i * pixelBytes;
						if (!Image::convertToFormat((int)width, 1, decode->row, decoded, &out, *wanted, true))
						{
							decode->refusal = "Unsupported PNG pixel layout!";
							return false;
						}
					}
				}
				else
				{
					for (png_uint_32 i = 0; i < height; ++i)
					{
						decode->rows[i] = decode->pixels + (size_t)i * rowBytes;
					}
					png_read_image(png, decode->rows);
				}
			}
			png_read_end(png, nullptr);
			return true;
		}

		Image* decodePng(dorvik::StreamBase& stream, int64_t byteCount, bool metaData, const detail::WantedFormats* wanted, bool* direct)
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
			decode->wanted = wanted;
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
			if (decode->written != nullptr)
			{
				image->format = *decode->written;
				*direct = true;
			}
			else
			{
				image->format = (decode->channels == 1   ? Image::Format::Alpha
				                 : decode->channels == 3 ? Image::Format::RGB
				                                         : Image::Format::RGBA);
			}
			image->data = decode->pixels;
			decode->pixels = nullptr;
			return image.release();
		}
	} // namespace

	void Image::_pngReadData(png_struct_def* png, unsigned char* data, size_t length)
	{
		readData(png, data, length);
	}

	Image* Image::_loadPng(dorvik::StreamBase& stream, int64_t byteCount)
	{
		return decodePng(stream, byteCount, false, nullptr, nullptr);
	}

	Image* Image::_readMetaDataPng(dorvik::StreamBase& stream, int64_t byteCount)
	{
		return decodePng(stream, byteCount, true, nullptr, nullptr);
	}

	namespace detail
	{
		Image* decodeWanted(dorvik::StreamBase& stream, const dstr& logicalFilename, const WantedFormats& wanted, bool& direct)
		{
			direct = false;
			// The file's decoder is chosen as Image::createFromStream chooses it: only where that is this
			// one are its rows written in the wanted format.
			dstr name = logicalFilename.lowered();
			for (const auto& [ending, decoder] : Image::fileDecoders)
			{
				if (name.endsWith(ending.lowered()))
				{
					if (decoder.load == Image::_loadPng && stream.isOpen())
					{
						return decodePng(stream, stream.size(), false, &wanted, &direct);
					}
					break;
				}
			}
			return Image::createFromStream(stream, logicalFilename);
		}
	} // namespace detail
} // namespace vessa
