#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "vessa/Image.h"

namespace driver
{
	// With OLVENA_SHOTS naming a folder, a driven run's picture is kept there as "<name>.ppm" for a look
	// by eye; without it nothing is written.
	inline void keepPicture(const vessa::Image& picture, const std::string& name)
	{
		const char* folder = std::getenv("OLVENA_SHOTS");
		if (folder == nullptr)
		{
			return;
		}
		std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
		out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
		for (int i = 0; i < picture.width * picture.height; ++i)
		{
			out.write(reinterpret_cast<const char*>(picture.data + (size_t)i * picture.getBpp()), 3);
		}
	}
} // namespace driver
