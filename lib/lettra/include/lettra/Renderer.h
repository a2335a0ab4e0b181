#pragma once

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "lettra/Cache.h"
#include "lettra/Font.h"
#include "lettra/Text.h"
#include "vessa/Color.h"

namespace lettra
{
	// The text renderer: owns the registered fonts, the look settings of text and the caches of
	// layout and render results. One per program (lettra::renderer); main thread only.
	class Renderer
	{
	public:
		Renderer();
		// Destroys every font.
		~Renderer();
		Renderer(const Renderer&) = delete;
		Renderer& operator=(const Renderer&) = delete;

		// Takes ownership. Loads the font when not loaded yet. A name already registered throws and
		// the font is deleted; the first font registered becomes the default font.
		void registerFont(Font* font);
		// name may be an alias or carry a scale after ':'. An alias already registered throws.
		void registerFontAlias(const dstr& name, const dstr& alias);
		// Unregisters the font under its name and every alias, then deletes it.
		void destroyFont(Font* font);
		void destroyAllFonts();
		// "" gives the default font, "name:2" the font at scale 2; every lookup sets the font's scale.
		Font* getFont(const dstr& name);
		// Names and aliases only: a scale after ':' is not understood.
		bool hasFont(const dstr& name) const;
		const dmap<dstr, Font*>& getFonts() const { return this->fonts; }

		// The default font's own name, or "".
		dstr getDefaultFont() const;
		// "" removes the default font; other names must be registered (aliases too).
		void setDefaultFont(const dstr& name);

		mvec2 getShadowOffset() const { return this->shadowOffset; }
		void setShadowOffset(const mvec2& value);
		vessa::Color getShadowColor() const { return this->shadowColor; }
		void setShadowColor(const vessa::Color& value);
		float getBorderThickness() const { return this->borderThickness; }
		void setBorderThickness(float value);
		vessa::Color getBorderColor() const { return this->borderColor; }
		void setBorderColor(const vessa::Color& value);
		float getStrikeThroughThickness() const { return this->strikeThroughThickness; }
		void setStrikeThroughThickness(float value);
		float getUnderlineThickness() const { return this->underlineThickness; }
		void setUnderlineThickness(float value);
		bool isGlobalOffsets() const { return this->globalOffsets; }
		// Does not clear the caches: set it before drawing anything.
		void setGlobalOffsets(bool value) { this->globalOffsets = value; }
		bool isUseIdeographWords() const { return this->useIdeographWords; }
		void setUseIdeographWords(bool value);
		Horizontal getJustifiedDefault() const { return this->justifiedDefault; }
		void setJustifiedDefault(const Horizontal& value);
		// Sets the capacity of all four caches and trims them at once; nothing is cleared.
		void setCacheSize(int value);

		void clearCache();
		// False, with all caches cleared, when a texture of the cached result is no longer loaded.
		bool _checkTextures(const RenderText& renderText);

		Cache<CacheEntryText>& getCacheText() { return this->cacheText; }
		Cache<CacheEntryText>& getCacheTextUnformatted() { return this->cacheTextUnformatted; }
		Cache<CacheEntryLines>& getCacheLines() { return this->cacheLines; }
		Cache<CacheEntryLines>& getCacheLinesUnformatted() { return this->cacheLinesUnformatted; }

	protected:
		dmap<dstr, Font*> fonts;
		Font* defaultFont = nullptr;
		mvec2 shadowOffset = mvec2(1.0f, 1.0f);
		vessa::Color shadowColor = vessa::Color(0, 0, 0, 255);
		float borderThickness = 1.0f;
		vessa::Color borderColor = vessa::Color(0, 0, 0, 255);
		float strikeThroughThickness = 1.0f;
		float underlineThickness = 1.0f;
		bool globalOffsets = false;
		bool useIdeographWords = false;
		Horizontal justifiedDefault = Horizontal::Justified;
		Cache<CacheEntryText> cacheText;
		Cache<CacheEntryText> cacheTextUnformatted;
		Cache<CacheEntryLines> cacheLines;
		Cache<CacheEntryLines> cacheLinesUnformatted;
		// Filled before every cache lookup.
		CacheEntryText _cacheKeyText;
		CacheEntryLines _cacheKeyLines;

		void _unregisterFont(Font* font);
	};
} // namespace lettra
