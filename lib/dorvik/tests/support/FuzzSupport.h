#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dorvik/Log.h"

// What every fuzz target and seed writer shares.
namespace fuzz
{
	// Millions of refused inputs must not each format and print a log line.
	inline void silenceLog()
	{
		dorvik::Log::levelWrite = false;
		dorvik::Log::levelError = false;
		dorvik::Log::levelWarn = false;
		dorvik::Log::levelDebug = false;
		dorvik::Log::outputEnabled = false;
	}

	// A seed writer's one argument, the folder to write into; exits with its usage otherwise.
	inline std::filesystem::path seedFolder(int argc, char** argv)
	{
		if (argc != 2)
		{
			std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
			std::exit(2);
		}
		return argv[1];
	}

	// One starting input of a fuzzer: <folder>/<kind>/<name>. Exits the seed writer on failure.
	inline void writeSeed(const std::filesystem::path& folder, const char* kind, const char* name, const char* bytes, size_t size)
	{
		std::error_code error;
		std::filesystem::create_directories(folder / kind, error);
		std::ofstream out(folder / kind / name, std::ios::binary | std::ios::trunc);
		out.write(bytes, (std::streamsize)size);
		if (error || !out.good())
		{
			std::fprintf(stderr, "Cannot write %s/%s in %s\n", kind, name, folder.c_str());
			std::exit(1);
		}
	}

	inline void writeSeed(const std::filesystem::path& folder, const char* kind, const char* name, const std::string& bytes)
	{
		writeSeed(folder, kind, name, bytes.data(), bytes.size());
	}

	inline void writeSeed(const std::filesystem::path& folder, const char* kind, const char* name, const std::vector<unsigned char>& bytes)
	{
		writeSeed(folder, kind, name, (const char*)bytes.data(), bytes.size());
	}
} // namespace fuzz
