#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "dorvik/Util.h"

// Bytes of the player's files as the shell tests plant and read them.
namespace shell
{
	// "" when the file is missing or cannot be read.
	inline std::string readBytes(const std::string& path)
	{
		std::ifstream stream(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
	}

	inline void writeBytes(const std::string& path, const std::string& bytes)
	{
		std::ofstream stream(path, std::ios::binary | std::ios::trunc);
		stream.write(bytes.data(), (std::streamsize)bytes.size());
	}

	// The 4-byte checksum companion of a file set's file: CRC-32, little-endian.
	inline std::string crcCompanion(const std::string& bytes)
	{
		uint32_t crc = dorvik::crc32(bytes.data(), bytes.size());
		return std::string{(char)(crc & 0xFF), (char)((crc >> 8) & 0xFF), (char)((crc >> 16) & 0xFF), (char)((crc >> 24) & 0xFF)};
	}
} // namespace shell
