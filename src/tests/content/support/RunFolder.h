#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace content
{
	// The staged run folder: the working folder of the game and of these tests (CTest starts them there;
	// run by hand they move there first).
	inline void enterRunFolder()
	{
		if (!std::filesystem::exists("data/graphics/gui.dts"))
		{
			std::filesystem::current_path(OLVENA_RUN_DIR);
		}
	}

	inline std::string sourcePath(const std::string& relative)
	{
		return std::string(OLVENA_SOURCE_DIR) + "/" + relative;
	}

	inline std::string readFile(const std::string& path)
	{
		std::ifstream stream(path, std::ios::binary);
		std::stringstream result;
		result << stream.rdbuf();
		return result.str();
	}
} // namespace content
