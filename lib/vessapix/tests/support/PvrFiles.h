#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace support
{
	using Bytes = std::vector<unsigned char>;

	inline void putUint32(Bytes& bytes, size_t offset, uint32_t value)
	{
		for (int i = 0; i < 4; ++i)
		{
			bytes[offset + (size_t)i] = (unsigned char)(value >> (8 * i));
		}
	}

	// The header fields the loader reads; filler goes into every other byte of the 52.
	struct PvrHeader
	{
		uint32_t width;
		uint32_t height;
		uint32_t bitsPerPixel;
		uint32_t pixelType;
		unsigned char filler = 0;
	};

	inline Bytes makePvrHeader(const PvrHeader& h)
	{
		Bytes bytes(52, h.filler);
		putUint32(bytes, 4, h.height);
		putUint32(bytes, 8, h.width);
		putUint32(bytes, 16, h.pixelType);
		putUint32(bytes, 24, h.bitsPerPixel);
		return bytes;
	}

	// PVRTC words, each a modulation word then a colour word.
	inline Bytes pvrtcWords(const std::vector<std::pair<uint32_t, uint32_t>>& list)
	{
		Bytes bytes(list.size() * 8);
		for (size_t i = 0; i < list.size(); ++i)
		{
			putUint32(bytes, i * 8, list[i].first);
			putUint32(bytes, i * 8 + 4, list[i].second);
		}
		return bytes;
	}

	inline Bytes makePvr(const PvrHeader& h, const Bytes& data)
	{
		Bytes bytes = makePvrHeader(h);
		bytes.insert(bytes.end(), data.begin(), data.end());
		return bytes;
	}
} // namespace support
