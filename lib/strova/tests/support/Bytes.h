#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dorvik/Stream.h"

namespace strova::test
{
	// Builds expected or hand-made binary data, little-endian, value by value.
	class Bytes
	{
	public:
		std::vector<uint8_t> data;

		Bytes& u8(uint8_t value) { return this->add(&value, 1); }
		Bytes& u16(uint16_t value) { return this->add(&value, 2); }
		Bytes& u32(uint32_t value) { return this->add(&value, 4); }
		Bytes& i32(int32_t value) { return this->add(&value, 4); }
		Bytes& u64(uint64_t value) { return this->add(&value, 8); }
		Bytes& f32(float value) { return this->add(&value, 4); }
		Bytes& f64(double value) { return this->add(&value, 8); }
		// The characters alone, no length.
		Bytes& raw(const std::string& text) { return this->add(text.data(), text.size()); }
		// Length and characters.
		Bytes& str(const std::string& text) { return this->u32((uint32_t)text.size()).raw(text); }
		// A string reference introducing a new string under number.
		Bytes& newString(uint32_t number, const std::string& text) { return this->u32(number).str(text); }
		// The current header: "SVBD", the size field, the version, the two options.
		Bytes& header(uint32_t major = 3, uint32_t minor = 0, uint8_t objectNumbers = 1, uint8_t stringNumbers = 1, uint32_t sizeField = 10)
		{
			return this->raw("SVBD").u32(sizeField).u32(major).u32(minor).u8(objectNumbers).u8(stringNumbers);
		}
		Bytes& append(const Bytes& other) { return this->add(other.data.data(), other.data.size()); }
		Bytes prefix(size_t count) const
		{
			Bytes result;
			result.data.assign(this->data.begin(), this->data.begin() + (long)count);
			return result;
		}
		dorvik::Stream stream() const { return dorvik::Stream(this->data.data(), (int)this->data.size()); }
		size_t size() const { return this->data.size(); }

	private:
		Bytes& add(const void* bytes, size_t count)
		{
			const uint8_t* begin = static_cast<const uint8_t*>(bytes);
			this->data.insert(this->data.end(), begin, begin + count);
			return *this;
		}
	};

	// Every byte of a memory stream, whatever its position.
	inline std::vector<uint8_t> bytesOf(dorvik::Stream& stream)
	{
		std::vector<uint8_t> bytes((size_t)stream.size());
		for (size_t i = 0; i < bytes.size(); ++i)
		{
			bytes[i] = stream[(int)i];
		}
		return bytes;
	}
} // namespace strova::test
