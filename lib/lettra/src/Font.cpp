/*
 * Holds the glyphs of one font and turns a glyph plus a target rectangle into a clipped, textured
 * quad. Definitions say where a glyph lies in a texture, while texture containers record which
 * glyphs each texture holds, so a quad needs both lookups. Border glyphs are kept apart by
 * thickness as well as by code or icon name. The base class only looks up what is already there; a
 * derived font can add glyphs on demand first. The font owns definitions and containers alike.
 */
#include "lettra/Font.h"

#include <cmath>
#include <cstdio>

#include "dorvik/Log.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"

namespace lettra
{
	const Font::BorderMode Font::BorderMode::Software("Software");
	const Font::BorderMode Font::BorderMode::FontNative("FontNative");
	const Font::BorderMode Font::BorderMode::PrerenderSquare("PrerenderSquare");
	const Font::BorderMode Font::BorderMode::PrerenderCircle("PrerenderCircle");
	const Font::BorderMode Font::BorderMode::PrerenderDiamond("PrerenderDiamond");

	// Defined after the constants because statics of one file are initialised in order. Each font
	// copies it when constructed, so a later change does not reach existing fonts.
	Font::BorderMode Font::defaultBorderMode = Font::BorderMode::Software;

	namespace
	{
		// Border glyphs answer every thickness this close to the one they were built for.
		constexpr float thicknessTolerance = 0.01f;

		bool sameThickness(float a, float b)
		{
			return std::fabs(a - b) < thicknessTolerance;
		}

		// Far beyond any metric of a real font, far inside what float-to-int conversions can hold.
		constexpr float maxDefinitionNumber = 1.0e6f;

		// A value that does not begin with a number reads as 0; false for nan, infinities and huge values.
		bool readFloat(const dstr& value, float& result)
		{
			float read = 0.0f;
			if (std::sscanf(value.c_str(), "%f", &read) != 1)
			{
				read = 0.0f;
			}
			// The negated test also catches nan, for which <= is false; result then keeps its old
			// value.
			if (!(std::fabs(read) <= maxDefinitionNumber))
			{
				return false;
			}
			result = read;
			return true;
		}

		// Each key holds a list of definitions for different thicknesses; the first within
		// tolerance is returned and stays owned by the map.
		template <class K>
		BorderCharacterDefinition* findBorderDefinition(const dmap<K, darray<BorderCharacterDefinition*>>& map, const K& key,
		                                                float borderThickness)
		{
			auto it = map.find(key);
			if (it == map.end())
			{
				return nullptr;
			}
			for (BorderCharacterDefinition* definition : it->second)
			{
				if (sameThickness(definition->borderThickness, borderThickness))
				{
					return definition;
				}
			}
			return nullptr;
		}

		template <class K> void deleteBorderDefinitions(dmap<K, darray<BorderCharacterDefinition*>>& map)
		{
			for (auto& pair : map)
			{
				for (BorderCharacterDefinition* definition : pair.second)
				{
					delete definition;
				}
			}
			map.clear();
		}
	} // namespace

	TextureContainer::~TextureContainer()
	{
		// Once the render system is gone there is nothing left to ask for the destruction, so the
		// pointer is only dropped.
		if (this->texture != nullptr && vessa::renderSystem != nullptr)
		{
			vessa::renderSystem->destroyTexture(this->texture);
		}
		this->texture = nullptr;
	}

	TextureContainer* TextureContainer::createNew() const
	{
		return new TextureContainer();
	}

	// The thickness goes along, so that a follow-up texture is still found by
	// getBorderTextureContainers for the same borders.
	TextureContainer* BorderTextureContainer::createNew() const
	{
		BorderTextureContainer* result = new BorderTextureContainer();
		result->borderThickness = this->borderThickness;
		return result;
	}

	Font::Font(const dstr& name) : name(name), borderMode(Font::defaultBorderMode) {}

	Font::~Font()
	{
		for (auto& pair : this->characters)
		{
			delete pair.second;
		}
		this->characters.clear();
		for (auto& pair : this->icons)
		{
			delete pair.second;
		}
		this->icons.clear();
		deleteBorderDefinitions(this->borderCharacters);
		deleteBorderDefinitions(this->borderIcons);
		for (TextureContainer* container : this->textureContainers)
		{
			delete container;
		}
		this->textureContainers.clear();
		for (BorderTextureContainer* container : this->borderTextureContainers)
		{
			delete container;
		}
		this->borderTextureContainers.clear();
	}

	// Software needs no border glyphs, so it is the one mode a font without image generation can
	// offer; other values leave the mode unchanged.
	void Font::setBorderMode(const BorderMode& value)
	{
		if (value != BorderMode::Software)
		{
			dlog::warnf(logTag, "BorderModes other than 'Software' are not supported in font '%s'.", this->name.c_str());
			return;
		}
		this->_setBorderMode(value);
	}

	vessa::Texture* Font::getTexture(const dstr& iconName)
	{
		for (TextureContainer* container : this->textureContainers)
		{
			if (container->icons.has(iconName))
			{
				return container->texture;
			}
		}
		return nullptr;
	}

	vessa::Texture* Font::getTexture(CharCode code)
	{
		for (TextureContainer* container : this->textureContainers)
		{
			if (container->characters.has(code))
			{
				return container->texture;
			}
		}
		return nullptr;
	}

	// Several containers can share a thickness once one texture is full, so both the thickness and
	// the name have to match.
	vessa::Texture* Font::getBorderTexture(const dstr& iconName, float borderThickness)
	{
		for (BorderTextureContainer* container : this->borderTextureContainers)
		{
			if (sameThickness(container->borderThickness, borderThickness) && container->icons.has(iconName))
			{
				return container->texture;
			}
		}
		return nullptr;
	}

	vessa::Texture* Font::getBorderTexture(CharCode code, float borderThickness)
	{
		for (BorderTextureContainer* container : this->borderTextureContainers)
		{
			if (sameThickness(container->borderThickness, borderThickness) && container->characters.has(code))
			{
				return container->texture;
			}
		}
		return nullptr;
	}

	bool Font::hasCharacter(CharCode code)
	{
		return this->characters.hasKey(code);
	}

	bool Font::hasBorderCharacter(CharCode code, float borderThickness)
	{
		return this->getBorderCharacterDefinition(code, borderThickness) != nullptr;
	}

	bool Font::hasIcon(const dstr& iconName)
	{
		return this->icons.hasKey(iconName);
	}

	bool Font::hasBorderIcon(const dstr& iconName, float borderThickness)
	{
		return this->getBorderIconDefinition(iconName, borderThickness) != nullptr;
	}

	float Font::getKerning(CharCode previousCode, CharCode code)
	{
		(void)previousCode;
		(void)code;
		return 0.0f;
	}

	bool Font::_load()
	{
		return true;
	}

	BorderCharacterDefinition* Font::getBorderCharacterDefinition(CharCode code, float borderThickness) const
	{
		return findBorderDefinition(this->borderCharacters, code, borderThickness);
	}

	BorderCharacterDefinition* Font::getBorderIconDefinition(const dstr& iconName, float borderThickness) const
	{
		return findBorderDefinition(this->borderIcons, iconName, borderThickness);
	}

	darray<BorderTextureContainer*> Font::getBorderTextureContainers(float borderThickness) const
	{
		darray<BorderTextureContainer*> result;
		for (BorderTextureContainer* container : this->borderTextureContainers)
		{
			if (sameThickness(container->borderThickness, borderThickness))
			{
				result.add(container);
			}
		}
		return result;
	}

	// Border glyphs were shaped for the old mode, so they all go. Containers and definitions must
	// go together: a definition without its container would describe a place in a destroyed
	// texture.
	void Font::_setBorderMode(const BorderMode& value)
	{
		if (this->borderMode == value)
		{
			return;
		}
		this->borderMode = value;
		for (BorderTextureContainer* container : this->borderTextureContainers)
		{
			delete container;
		}
		this->borderTextureContainers.clear();
		deleteBorderDefinitions(this->borderCharacters);
		deleteBorderDefinitions(this->borderIcons);
		// Cached render results may still refer to the border textures just destroyed.
		if (renderer != nullptr && renderer->getFonts().matchesAny([this](const dstr&, Font* font) { return font == this; }))
		{
			renderer->clearCache();
		}
	}

	// True means the key was recognised, even when its number was refused, so a caller must look
	// at refusedDefinitionLine to learn of a bad value.
	bool Font::_readBasicParameter(const dstr& line)
	{
		static const char* const nameKey = "Name=";
		struct NumberKey
		{
			const char* key;
			float Font::*field;
		};
		// The keys match only at the start of a line, so "LineHeight=20" is not taken for
		// "Height=".
		static const NumberKey numberKeys[] = {
		    {"Height=", &Font::height},
		    {"Scale=", &Font::baseScale},
		    {"LineHeight=", &Font::lineHeight},
		    {"Descender=", &Font::descender},
		    {"StrikeThroughOffset=", &Font::strikeThroughOffset},
		    {"UnderlineOffset=", &Font::underlineOffset},
		};
		if (line.startsWith(nameKey))
		{
			this->name = line.replace(nameKey, "");
			return true;
		}
		for (const NumberKey& entry : numberKeys)
		{
			if (line.startsWith(entry.key))
			{
				// A refused number leaves the field as it was, and only the first refused line is
				// remembered.
				if (!readFloat(line.replace(entry.key, ""), this->*entry.field) && this->refusedDefinitionLine.empty())
				{
					this->refusedDefinitionLine = line;
				}
				return true;
			}
		}
		return false;
	}

	RenderRectangle Font::makeRenderRectangle(const mrect& area, const mrect& rect, CharCode code)
	{
		return this->_makeRenderRectangle(area, rect, this->getTexture(code), this->characters.tryGet(code, nullptr));
	}

	RenderRectangle Font::makeBorderRenderRectangle(const mrect& area, const mrect& rect, CharCode code, float borderThickness)
	{
		return this->_makeRenderRectangle(area, rect, this->getBorderTexture(code, borderThickness),
		                                  this->getBorderCharacterDefinition(code, borderThickness));
	}

	RenderRectangle Font::makeRenderRectangle(const mrect& area, const mrect& rect, const dstr& iconName)
	{
		return this->_makeRenderRectangle(area, rect, this->getTexture(iconName), this->icons.tryGet(iconName, nullptr));
	}

	RenderRectangle Font::makeBorderRenderRectangle(const mrect& area, const mrect& rect, const dstr& iconName, float borderThickness)
	{
		return this->_makeRenderRectangle(area, rect, this->getBorderTexture(iconName, borderThickness),
		                                  this->getBorderIconDefinition(iconName, borderThickness));
	}

	// Clips a glyph quad to area and cuts the texture part by the same fractions, so the glyph is
	// cropped rather than squeezed. texture and definition are read only when the rectangles
	// overlap; from there on neither may be null.
	RenderRectangle Font::_makeRenderRectangle(const mrect& area, const mrect& rect, vessa::Texture* texture,
	                                           const RectDefinition* definition)
	{
		RenderRectangle result;
		result.dest = rect;
		// Rectangles that merely touch count as outside and give back the full dest with src
		// untouched.
		if (!(area.x < rect.x + rect.w && rect.x < area.x + area.w && area.y < rect.y + rect.h && rect.y < area.y + area.h))
		{
			return result;
		}
		const mrect& def = definition->rect;
		float invWidth = 1.0f / (float)texture->getWidth();
		float invHeight = 1.0f / (float)texture->getHeight();
		// Each factor is the share of the quad left after cutting one side. A quad at x 0 with
		// width 10 in an area starting at 4 has fl = 0.6, which puts dest at x 4 with width 6. A
		// zero width never reaches these divisions, as an overlapping quad then crosses no edge.
		float fl = (rect.x < area.x ? (rect.x + rect.w - area.x) / rect.w : 1.0f);
		float ft = (rect.y < area.y ? (rect.y + rect.h - area.y) / rect.h : 1.0f);
		float fr = (rect.x + rect.w > area.x + area.w ? (area.x + area.w - rect.x) / rect.w : 1.0f);
		float fb = (rect.y + rect.h > area.y + area.h ? (area.y + area.h - rect.y) / rect.h : 1.0f);
		// With both sides cut the losses add up: fl and fr of 0.8 leave 0.8 + 0.8 - 1 = 0.6 of the
		// width.
		result.dest =
		    mrect(rect.x + (1.0f - fl) * rect.w, rect.y + (1.0f - ft) * rect.h, rect.w * (fr + fl - 1.0f), rect.h * (fb + ft - 1.0f));
		// The definition is in texture pixels; the inverse sizes turn it into coordinates from 0
		// to 1.
		result.src = mrect((def.x + def.w * (1.0f - fl)) * invWidth, (def.y + def.h * (1.0f - ft)) * invHeight,
		                   def.w * (fr + fl - 1.0f) * invWidth, def.h * (fb + ft - 1.0f) * invHeight);
		return result;
	}
} // namespace lettra
