#pragma once

#include <map>
#include <string>
#include <vector>

#include "dorvik/Log.h"
#include "lettra/Font.h"
#include "lettra/FontDynamic.h"
#include "lettra/lettra.h"
#include "support/FakeRenderSystem.h"
#include "support/LogCapture.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"

namespace support
{
	// What a test font answers for one character.
	struct GlyphSpec
	{
		int width = 0;
		int height = 0;
		int leftOffset = 0;
		int topOffset = 0;
		float advance = 0.0f;
		float ascender = 0.0f;
		float descender = 0.0f;
		float bearingX = 0.0f;
		// Every pixel of the image; RGBA images carry it as their alpha.
		unsigned char value = 255;
		bool rgba = false;
	};

	// A run-time font whose character images come from a table, with its internals opened up.
	class TestFont : public lettra::FontDynamic
	{
	public:
		std::map<lettra::CharCode, GlyphSpec> glyphs;
		std::vector<std::string> requests;
		bool* deleted = nullptr;
		bool loadResult = true;
		int loads = 0;

		explicit TestFont(const dstr& name, float height = 0.0f) : lettra::FontDynamic(name) { this->height = height; }
		~TestFont() override
		{
			if (this->deleted != nullptr)
			{
				*this->deleted = true;
			}
		}

		bool _load() override
		{
			++this->loads;
			return this->loadResult;
		}

		using lettra::Font::_setBorderMode;
		using lettra::FontDynamic::_addBorderCharacter;
		using lettra::FontDynamic::_addCharacter;
		using lettra::FontDynamic::_createBorderKernel;
		using lettra::FontDynamic::_createTexture;
		using lettra::FontDynamic::_ensureTextureContainer;
		using lettra::FontDynamic::_findBorderKernel;
		using lettra::FontDynamic::_generateBorderCharacterImage;

		void setHeight(float value) { this->height = value; }
		void setLoaded(bool value) { this->loaded = value; }

	protected:
		vessa::Image* _loadCharacterImage(lettra::CharCode code, bool batch, float& advance, int& leftOffset, int& topOffset,
		                                  float& ascender, float& descender, float& bearingX) override
		{
			this->requests.push_back(std::string(dorvik::format("0x%X%s", code, batch ? " batch" : "")));
			auto it = this->glyphs.find(code);
			if (it == this->glyphs.end())
			{
				return nullptr;
			}
			const GlyphSpec& spec = it->second;
			advance = spec.advance;
			leftOffset = spec.leftOffset;
			topOffset = spec.topOffset;
			ascender = spec.ascender;
			descender = spec.descender;
			bearingX = spec.bearingX;
			if (spec.rgba)
			{
				return vessa::Image::create(spec.width, spec.height, vessa::Color(10, 20, 30, spec.value), vessa::Image::Format::RGBA);
			}
			std::vector<unsigned char> pixels((size_t)(spec.width * spec.height), spec.value);
			return vessa::Image::create(spec.width, spec.height, pixels.data(), vessa::Image::Format::Alpha);
		}
	};

	// A created recording render system as vessa::renderSystem, the log captured, and the library's
	// settings restored at the end.
	class LettraTest : public ::testing::Test
	{
	protected:
		LogCapture log;
		FakeRenderSystem* render = nullptr;
		int savedTextureSize = 0;
		bool savedAllowAlpha = true;

		void SetUp() override
		{
			this->savedTextureSize = lettra::textureSize;
			this->savedAllowAlpha = lettra::allowAlphaTextures;
			this->render = new FakeRenderSystem();
			vessa::renderSystem = this->render;
			this->render->create(vessa::RenderSystem::Options());
		}
		void TearDown() override
		{
			lettra::textureSize = this->savedTextureSize;
			lettra::allowAlphaTextures = this->savedAllowAlpha;
			lettra::Font::defaultBorderMode = lettra::Font::BorderMode::Software;
			delete this->render;
			vessa::renderSystem = nullptr;
		}

		// Lines of the log that contain text.
		std::vector<std::string> linesWith(const std::string& text) const
		{
			std::vector<std::string> result;
			for (const std::string& line : this->log.lines())
			{
				if (line.find(text) != std::string::npos)
				{
					result.push_back(line);
				}
			}
			return result;
		}

		// A pixel of a colour texture's memory copy as RGBA.
		static vessa::Color colorAt(vessa::Texture* texture, int x, int y)
		{
			const unsigned char* data = texture->getData();
			vessa::Image::Format format = texture->getFormat();
			int bpp = vessa::Image::getFormatBpp(format);
			unsigned char* rgba = nullptr;
			vessa::Image::convertToFormat(1, 1, data + (size_t)(y * texture->getWidth() + x) * bpp, format, &rgba,
			                              vessa::Image::Format::RGBA, false);
			vessa::Color result(rgba[0], rgba[1], rgba[2], rgba[3]);
			delete[] rgba;
			return result;
		}

		// The alpha of a pixel of a glyph texture's memory copy.
		static int alphaAt(vessa::Texture* texture, int x, int y)
		{
			const unsigned char* data = texture->getData();
			if (data == nullptr)
			{
				return -1;
			}
			vessa::Image::Format format = texture->getFormat();
			int bpp = vessa::Image::getFormatBpp(format);
			// One-byte pixels are the alpha itself; a conversion would read them as grey.
			if (bpp == 1)
			{
				return data[y * texture->getWidth() + x];
			}
			unsigned char* rgba = nullptr;
			vessa::Image::convertToFormat(1, 1, data + (size_t)(y * texture->getWidth() + x) * bpp, format, &rgba,
			                              vessa::Image::Format::RGBA, false);
			int result = rgba[3];
			delete[] rgba;
			return result;
		}
	};
} // namespace support
