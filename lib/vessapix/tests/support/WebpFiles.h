#pragma once

#include <cstdint>
#include <vector>

#include <webp/encode.h>

namespace support
{
	using Bytes = std::vector<unsigned char>;

	// A pattern that differs from pixel to pixel and channel to channel.
	inline Bytes webpPixels(int width, int height, int channels)
	{
		Bytes bytes;
		for (int i = 0; i < width * height; ++i)
		{
			for (int c = 0; c < channels; ++c)
			{
				bytes.push_back((unsigned char)(i * 29 + c * 71 + (c == 3 ? i * 5 : 0)));
			}
		}
		return bytes;
	}

	// Lossless by default, so the decoded pixels equal the source.
	inline Bytes encodeWebp(int width, int height, int channels, const Bytes& source, bool lossless = true)
	{
		uint8_t* output = nullptr;
		const int stride = width * channels;
		size_t size = 0;
		if (lossless)
		{
			size = (channels == 4 ? WebPEncodeLosslessRGBA(source.data(), width, height, stride, &output)
			                      : WebPEncodeLosslessRGB(source.data(), width, height, stride, &output));
		}
		else
		{
			size = (channels == 4 ? WebPEncodeRGBA(source.data(), width, height, stride, 75.0f, &output)
			                      : WebPEncodeRGB(source.data(), width, height, stride, 75.0f, &output));
		}
		Bytes bytes(output, output + size);
		WebPFree(output);
		return bytes;
	}
} // namespace support
