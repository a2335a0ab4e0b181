#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace support
{
	// Builds store bytes by hand, little-endian, so that a test can say exactly what a file holds or lies about.
	class StoreBytes
	{
	public:
		StoreBytes& raw(const std::string& bytes)
		{
			this->bytes += bytes;
			return *this;
		}
		StoreBytes& u8(uint8_t value)
		{
			this->bytes.push_back((char)value);
			return *this;
		}
		StoreBytes& u32(uint32_t value)
		{
			for (int shift = 0; shift < 32; shift += 8)
			{
				this->bytes.push_back((char)((value >> shift) & 0xFF));
			}
			return *this;
		}
		StoreBytes& f32(float value)
		{
			uint32_t raw = 0;
			std::memcpy(&raw, &value, sizeof(raw));
			return this->u32(raw);
		}
		StoreBytes& str(const std::string& value) { return this->u32((uint32_t)value.size()).raw(value); }
		// Magic and version 2.0.
		StoreBytes& header() { return this->raw("TRFL").u8(2).u8(0); }
		StoreBytes& achievement(const std::string& id, float progress) { return this->str(id).f32(progress); }

		std::string bytes;
	};

	inline StoreBytes storeBytes()
	{
		return StoreBytes();
	}
} // namespace support
