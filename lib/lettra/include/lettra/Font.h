#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"

namespace vessa
{
	class Texture;
}

namespace lettra
{
	class Renderer;

	// A Unicode code point.
	using CharCode = uint32_t;

	// The cell a glyph covers in its texture, in texture pixels.
	class RectDefinition
	{
	public:
		mrect rect;

		RectDefinition() = default;
		virtual ~RectDefinition() = default;
	};

	// An icon's cell and its pen advance at scale 1.
	class SymbolDefinition : public RectDefinition
	{
	public:
		float advance = 0.0f;
	};

	// A character's cell, advance and placement at scale 1.
	class CharacterDefinition : public SymbolDefinition
	{
	public:
		// x: horizontal bearing; y: vertical correction subtracted from the glyph's top.
		mvec2 bearing;
		// From the line's top to the top of the cell.
		float offsetY = 0.0f;
	};

	// The cell of a border glyph (of a character or an icon) and the thickness it was built for.
	class BorderCharacterDefinition : public RectDefinition
	{
	public:
		float borderThickness = 0.0f;
	};

	// One glyph texture with the glyphs placed in it and the state of its row packing.
	class TextureContainer
	{
	public:
		// Owned: destroyed through the render system with the container.
		vessa::Texture* texture = nullptr;
		darray<CharCode> characters;
		darray<dstr> icons;
		int penX = 0;
		int penY = 0;
		int rowHeight = 0;

		TextureContainer() = default;
		virtual ~TextureContainer();
		TextureContainer(const TextureContainer&) = delete;
		TextureContainer& operator=(const TextureContainer&) = delete;

		// An empty container of the same class, without a texture.
		virtual TextureContainer* createNew() const;
	};

	// A texture of border glyphs, all of one thickness.
	class BorderTextureContainer : public TextureContainer
	{
	public:
		float borderThickness = 0.0f;

		TextureContainer* createNew() const override;
	};

	// A glyph quad: src in normalised texture coordinates, dest on screen.
	struct RenderRectangle
	{
		mrect src;
		mrect dest;
	};

	// The bookkeeping every font keeps: metrics, glyph, icon and border definitions and the
	// textures that hold their pixels. Glyphs are put into it by the derived classes.
	class Font
	{
	public:
		class BorderMode : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(BorderMode);

		public:
			static const BorderMode Software;
			static const BorderMode FontNative;
			static const BorderMode PrerenderSquare;
			static const BorderMode PrerenderCircle;
			static const BorderMode PrerenderDiamond;
		};

		// The mode every new font starts with.
		static BorderMode defaultBorderMode;

		virtual ~Font();
		Font(const Font&) = delete;
		Font& operator=(const Font&) = delete;

		dstr getName() const { return this->name; }
		BorderMode getBorderMode() const { return this->borderMode; }
		bool isLoaded() const { return this->loaded; }
		void setScale(float value) { this->scale = value; }
		float getBaseScale() const { return this->baseScale; }
		// The metrics below are all multiplied by this: scale x base scale.
		float getScale() const { return this->scale * this->baseScale; }
		float getHeight() const { return this->height * this->getScale(); }
		float getLineHeight() const { return this->lineHeight * this->getScale(); }
		float getDescender() const { return this->descender * this->getScale(); }
		float getInternalOffset() const { return this->internalOffset * this->getScale(); }
		float getStrikeThroughOffset() const { return this->strikeThroughOffset * this->getScale(); }
		float getUnderlineOffset() const { return this->underlineOffset * this->getScale(); }

		const dmap<CharCode, CharacterDefinition*>& getCharacters() const { return this->characters; }
		const dmap<dstr, SymbolDefinition*>& getIcons() const { return this->icons; }
		const darray<TextureContainer*>& getTextureContainers() const { return this->textureContainers; }
		const darray<BorderTextureContainer*>& getAllBorderTextureContainers() const { return this->borderTextureContainers; }

		virtual void setBorderMode(const BorderMode& value);
		virtual vessa::Texture* getTexture(const dstr& iconName);
		virtual vessa::Texture* getTexture(CharCode code);
		virtual vessa::Texture* getBorderTexture(const dstr& iconName, float borderThickness);
		virtual vessa::Texture* getBorderTexture(CharCode code, float borderThickness);
		virtual bool hasCharacter(CharCode code);
		virtual bool hasBorderCharacter(CharCode code, float borderThickness);
		virtual bool hasIcon(const dstr& iconName);
		virtual bool hasBorderIcon(const dstr& iconName, float borderThickness);
		// Pixels at scale 1.
		virtual float getKerning(CharCode previousCode, CharCode code);

		// Null when none was built for a thickness within 0.01 of the given one.
		BorderCharacterDefinition* getBorderCharacterDefinition(CharCode code, float borderThickness) const;
		BorderCharacterDefinition* getBorderIconDefinition(const dstr& iconName, float borderThickness) const;
		// In their order; thicknesses within 0.01 of the given one.
		darray<BorderTextureContainer*> getBorderTextureContainers(float borderThickness) const;

		// area clips rect, the glyph's place on screen. The glyph must exist (see the has-operations).
		RenderRectangle makeRenderRectangle(const mrect& area, const mrect& rect, CharCode code);
		RenderRectangle makeBorderRenderRectangle(const mrect& area, const mrect& rect, CharCode code, float borderThickness);
		RenderRectangle makeRenderRectangle(const mrect& area, const mrect& rect, const dstr& iconName);
		RenderRectangle makeBorderRenderRectangle(const mrect& area, const mrect& rect, const dstr& iconName, float borderThickness);

		// One line of a font definition file; true when it held one of the common keys. A number that is nan,
		// infinite or huge is refused (see refusedDefinitionLine).
		bool _readBasicParameter(const dstr& line);
		// Called once by the renderer's registration; the result becomes loaded.
		virtual bool _load();

	protected:
		friend class Renderer;

		dstr name;
		// The first definition line whose number was refused (nan, infinite or huge); its field kept its value.
		dstr refusedDefinitionLine;
		float height = 0.0f;
		float scale = 1.0f;
		float baseScale = 1.0f;
		float lineHeight = 0.0f;
		float descender = 0.0f;
		float internalOffset = 0.0f;
		float strikeThroughOffset = 0.0f;
		float underlineOffset = 0.0f;
		bool loaded = false;
		BorderMode borderMode;
		dmap<CharCode, CharacterDefinition*> characters;
		dmap<CharCode, darray<BorderCharacterDefinition*>> borderCharacters;
		dmap<dstr, SymbolDefinition*> icons;
		dmap<dstr, darray<BorderCharacterDefinition*>> borderIcons;
		darray<TextureContainer*> textureContainers;
		darray<BorderTextureContainer*> borderTextureContainers;

		explicit Font(const dstr& name);

		// A different mode discards every border glyph with its textures; they are built again on demand.
		void _setBorderMode(const BorderMode& value);

		RenderRectangle _makeRenderRectangle(const mrect& area, const mrect& rect, vessa::Texture* texture,
		                                     const RectDefinition* definition);
	};

	// Side length of the glyph textures built at run time.
	extern int textureSize;
	// Glyph textures built at run time prefer the one-channel Alpha format when the device has it.
	extern bool allowAlphaTextures;
} // namespace lettra
