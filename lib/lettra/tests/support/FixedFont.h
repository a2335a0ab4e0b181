#pragma once

#include <map>
#include <utility>

#include "lettra/Font.h"
#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"

namespace support
{
	// A font of fixed metrics: every character from a table, kerning from a table of pairs.
	class FixedFont : public lettra::Font
	{
	public:
		std::map<std::pair<lettra::CharCode, lettra::CharCode>, float> kerning;

		// Height 10, line height 12, descender 2, internal offset 1.
		explicit FixedFont(const dstr& name) : lettra::Font(name)
		{
			this->height = 10.0f;
			this->lineHeight = 12.0f;
			this->descender = 2.0f;
			this->internalOffset = 1.0f;
			this->loaded = true;
		}

		void add(lettra::CharCode code, float advance, float width, float bearingX = 0.0f)
		{
			lettra::CharacterDefinition* definition = new lettra::CharacterDefinition();
			definition->advance = advance;
			definition->rect.set(0.0f, 0.0f, width, 10.0f);
			definition->bearing.set(bearingX, 8.0f);
			delete this->characters.tryGet(code, nullptr);
			this->characters[code] = definition;
		}

		// Each character of text with the same advance and width.
		void addAll(const char32_t* text, float advance, float width)
		{
			for (const char32_t* c = text; *c != 0; ++c)
			{
				this->add(*c, advance, width);
			}
		}

		void setBaseScale(float value) { this->baseScale = value; }

		bool _load() override { return true; }

		float getKerning(lettra::CharCode previousCode, lettra::CharCode code) override
		{
			auto it = this->kerning.find({previousCode, code});
			return (it != this->kerning.end() ? it->second : 0.0f);
		}
	};

	// An icon font whose icons are set by the test, not loaded from images.
	class FixedIconFont : public lettra::FontIconMap
	{
	public:
		FixedIconFont(const dstr& name, float offsetX) : lettra::FontIconMap("", name, 1.0f, offsetX, 0.0f, 0.0f)
		{
			this->height = 10.0f;
			this->lineHeight = 12.0f;
			this->loaded = true;
		}

		void addIcon(const dstr& iconName, float advance, float width)
		{
			lettra::SymbolDefinition* definition = new lettra::SymbolDefinition();
			definition->advance = advance;
			definition->rect.set(0.0f, 0.0f, width, 10.0f);
			this->icons[iconName] = definition;
		}

		bool _load() override { return true; }
		bool hasIcon(const dstr& iconName) override { return this->icons.hasKey(iconName); }
	};

	// The renderer with its tag parsing and layout steps opened up.
	class LayoutRenderer : public lettra::Renderer
	{
	public:
		using lettra::Renderer::_analyzeText;
		using lettra::Renderer::_analyzeTextUnformatted;
		using lettra::Renderer::_createLines;
		using lettra::Renderer::_createWords;
		using lettra::Renderer::_fontName;
		using lettra::Renderer::_initializeFormatTags;
		using lettra::Renderer::_lineHeight;
		using lettra::Renderer::_parseFormatTags;
		using lettra::Renderer::_processFormatTagsLayout;
		using lettra::Renderer::_textScale;
	};
} // namespace support
