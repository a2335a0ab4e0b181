#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "dorvik/Util.h"

namespace support
{
	using Bytes = std::vector<unsigned char>;

	// A PNG as the file stores it: rows packed at the bit depth, 16-bit samples big-endian.
	struct PngSpec
	{
		int width = 0;
		int height = 0;
		int colorType = PNG_COLOR_TYPE_GRAY;
		int bitDepth = 8;
		Bytes rows;
		std::vector<png_color> palette;
		// Alpha per palette entry, or (transparentColor) the one transparent colour.
		Bytes paletteAlpha;
		bool transparentColor = false;
		png_color_16 transparent = {};
		bool interlaced = false;
		// zlib's level; -1 leaves libpng's default.
		int compressionLevel = -1;
	};

	inline Bytes encodePng(const PngSpec& spec)
	{
		Bytes out;
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		std::vector<png_bytep> rows((size_t)spec.height);
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_write_struct(&png, &info);
			std::fprintf(stderr, "encodePng failed\n");
			std::abort();
		}
		png_set_write_fn(
		    png, &out,
		    [](png_structp writer, png_bytep data, size_t count)
		    {
			    Bytes* bytes = (Bytes*)png_get_io_ptr(writer);
			    bytes->insert(bytes->end(), data, data + count);
		    },
		    nullptr);
		png_set_IHDR(png, info, (png_uint_32)spec.width, (png_uint_32)spec.height, spec.bitDepth, spec.colorType,
		             spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		if (!spec.palette.empty())
		{
			png_set_PLTE(png, info, spec.palette.data(), (int)spec.palette.size());
		}
		if (!spec.paletteAlpha.empty())
		{
			png_set_tRNS(png, info, spec.paletteAlpha.data(), (int)spec.paletteAlpha.size(), nullptr);
		}
		if (spec.transparentColor)
		{
			png_color_16 transparent = spec.transparent;
			png_set_tRNS(png, info, nullptr, 0, &transparent);
		}
		if (spec.compressionLevel >= 0)
		{
			png_set_compression_level(png, spec.compressionLevel);
		}
		png_write_info(png, info);
		const size_t stride = spec.rows.size() / (size_t)spec.height;
		for (int y = 0; y < spec.height; ++y)
		{
			rows[(size_t)y] = (png_bytep)spec.rows.data() + (size_t)y * stride;
		}
		png_write_image(png, rows.data());
		png_write_end(png, nullptr);
		png_destroy_write_struct(&png, &info);
		return out;
	}

	// An 8-bit PNG of one (grey), three or four channels from unpadded rows.
	inline Bytes encodePng(int width, int height, int channels, const Bytes& pixels)
	{
		PngSpec spec;
		spec.width = width;
		spec.height = height;
		spec.colorType = (channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA);
		spec.rows = pixels;
		return encodePng(spec);
	}

	inline Bytes encodeJpeg(int width, int height, int components, J_COLOR_SPACE space, const Bytes& pixels, bool progressive = false,
	                        J_COLOR_SPACE fileSpace = JCS_UNKNOWN, bool optimizeCoding = false)
	{
		jpeg_compress_struct info;
		jpeg_error_mgr error;
		info.err = jpeg_std_error(&error);
		jpeg_create_compress(&info);
		unsigned char* memory = nullptr;
		unsigned long size = 0;
		jpeg_mem_dest(&info, &memory, &size);
		info.image_width = (JDIMENSION)width;
		info.image_height = (JDIMENSION)height;
		info.input_components = components;
		info.in_color_space = space;
		jpeg_set_defaults(&info);
		if (fileSpace != JCS_UNKNOWN)
		{
			jpeg_set_colorspace(&info, fileSpace);
		}
		jpeg_set_quality(&info, 100, TRUE);
		if (progressive)
		{
			jpeg_simple_progression(&info);
		}
		info.optimize_coding = (optimizeCoding ? TRUE : FALSE);
		jpeg_start_compress(&info, TRUE);
		while (info.next_scanline < info.image_height)
		{
			JSAMPROW row = (JSAMPROW)pixels.data() + (size_t)info.next_scanline * (size_t)width * (size_t)components;
			jpeg_write_scanlines(&info, &row, 1);
		}
		jpeg_finish_compress(&info);
		Bytes out(memory, memory + size);
		std::free(memory);
		jpeg_destroy_compress(&info);
		return out;
	}

	inline void putUint32(Bytes& bytes, uint32_t value)
	{
		for (int i = 0; i < 4; ++i)
		{
			bytes.push_back((unsigned char)(value >> (8 * i)));
		}
	}

	// Header bytes, the JPEG part's size and bytes, the PNG part's size and bytes.
	inline Bytes makeJpt(const Bytes& jpeg, const Bytes& png, uint32_t header = 0)
	{
		Bytes bytes;
		putUint32(bytes, header);
		putUint32(bytes, (uint32_t)jpeg.size());
		bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
		putUint32(bytes, (uint32_t)png.size());
		bytes.insert(bytes.end(), png.begin(), png.end());
		return bytes;
	}

	// The PNG with a chunk of the given type and data right after IHDR. A claimedLength other than
	// 0 replaces the data's length in the chunk header: a lie the reader has to survive.
	inline Bytes insertPngChunk(const Bytes& png, const char* type, const Bytes& data, uint32_t claimedLength = 0)
	{
		const uint32_t length = (claimedLength != 0 ? claimedLength : (uint32_t)data.size());
		Bytes chunk;
		for (int i = 0; i < 4; ++i)
		{
			chunk.push_back((unsigned char)(length >> (24 - 8 * i)));
		}
		chunk.insert(chunk.end(), type, type + 4);
		chunk.insert(chunk.end(), data.begin(), data.end());
		const uint32_t crc = dorvik::crc32(chunk.data() + 4, data.size() + 4);
		for (int i = 0; i < 4; ++i)
		{
			chunk.push_back((unsigned char)(crc >> (24 - 8 * i)));
		}
		// The signature (8 bytes) and IHDR (25) stay in front.
		// Copied into a buffer of the final size: gcc 12 at -O2 warns falsely on an insert that grows a 33-byte one.
		Bytes out(png.size() + chunk.size());
		auto at = std::copy(png.begin(), png.begin() + 33, out.begin());
		at = std::copy(chunk.begin(), chunk.end(), at);
		std::copy(png.begin() + 33, png.end(), at);
		return out;
	}

	// Rewrites the CRC of the PNG chunk starting at offset (its length field), after an edit.
	inline void fixPngChunkCrc(Bytes& png, size_t offset)
	{
		uint32_t length =
		    ((uint32_t)png[offset] << 24) | ((uint32_t)png[offset + 1] << 16) | ((uint32_t)png[offset + 2] << 8) | png[offset + 3];
		uint32_t crc = dorvik::crc32(png.data() + offset + 4, length + 4);
		size_t at = offset + 8 + length;
		for (int i = 0; i < 4; ++i)
		{
			png[at + (size_t)i] = (unsigned char)(crc >> (24 - 8 * i));
		}
	}
} // namespace support
