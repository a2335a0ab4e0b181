#pragma once

#include <functional>
#include <string>

#include "support/ImageEncoders.h"
#include "support/TempDir.h"
#include "vessa/Color.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Texture.h"

namespace support
{
	// Writes an RGBA PNG whose pixel (x, y) is colorAt(x, y), relative to the working folder.
	inline void writePng(const std::string& name, int width, int height, const std::function<vessa::Color(int x, int y)>& colorAt)
	{
		Bytes pixels;
		pixels.reserve((size_t)width * (size_t)height * 4);
		for (int y = 0; y < height; ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				vessa::Color c = colorAt(x, y);
				pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
			}
		}
		Bytes png = encodePng(width, height, 4, pixels);
		TempDir::write(name, std::string(png.begin(), png.end()));
	}

	inline void writePng(const std::string& name, int width, int height, vessa::Color color = vessa::Color::White)
	{
		writePng(name, width, height, [color](int, int) { return color; });
	}

	// A UI texture over a render texture made from the file, as the dataset reader makes them.
	inline vessaui::Texture* makeUiTexture(const std::string& file, const vessa::Texture::LoadMode& mode, bool managed = false)
	{
		vessa::Texture* texture = vessa::renderSystem->createTextureFromResource(file, vessa::Texture::Type::Immutable, mode);
		return new vessaui::Texture(file, file, texture, managed);
	}
} // namespace support
