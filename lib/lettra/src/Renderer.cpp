/*
 * Keeps the registry of fonts by name and the settings that shape rendered text, together with
 * four caches of prepared text and lines. The renderer owns its fonts, and several names may point
 * to the same one through aliases. Changing a font registration or a text setting empties the
 * caches, so that nothing prepared under the old state is reused. Font lookup also sets the scale
 * on the shared font object, so a lookup affects everyone holding that font.
 */
#include "lettra/Renderer.h"

#include <cstdio>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "lettra/DestructionHook.h"
#include "lettra/Font.h"
#include "lettra/lettra.h"
#include "vessa/Texture.h"

namespace lettra
{
	namespace
	{
		constexpr int defaultCacheSize = 1000;

		template <class T> void clearOneCache(Cache<T>& cache, const char* format)
		{
			// The format must hold one %d for the entry count. Empty caches are skipped, which
			// keeps repeated setter calls from filling the log.
			int size = cache.getSize();
			if (size > 0)
			{
				dlog::write(logTag, dorvik::format(format, size));
				cache.clear();
			}
		}

		bool texturesLoaded(const darray<RenderSequence>& sequences)
		{
			for (const RenderSequence& sequence : sequences)
			{
				// A sequence without a texture has nothing to wait for and counts as loaded.
				if (sequence.texture != nullptr && !sequence.texture->isLoaded())
				{
					return false;
				}
			}
			return true;
		}

		[[noreturn]] void throwAlreadyRegistered(const dstr& name, const char* sourceFile, int line)
		{
			// For a font named title the message reads: 'title' 'font' already exists in 'lettra'.
			// The caller passes its own file and line so that the exception points there.
			throw dorvik::_Exception(dorvik::format("'%s' '%s' already exists in '%s'", name.c_str(), "font", "lettra"), sourceFile, line);
		}
	} // namespace

	Renderer::Renderer()
	    : cacheText(defaultCacheSize), cacheTextUnformatted(defaultCacheSize), cacheLines(defaultCacheSize),
	      cacheLinesUnformatted(defaultCacheSize)
	{
	}

	Renderer::~Renderer()
	{
		// Runs while the fonts are still registered and alive; they are destroyed only afterwards.
		_notifyDestroyed(this);
		this->destroyAllFonts();
	}

	// Takes ownership of the font, even when it refuses it: on a duplicate name the font is
	// deleted before the throw, so the caller must not touch it again.
	void Renderer::registerFont(Font* font)
	{
		dstr name = font->getName();
		// Checked before loading, so that a refused font is never loaded and does not leak.
		if (this->fonts.hasKey(name))
		{
			delete font;
			throwAlreadyRegistered(name, __FILE__, __LINE__);
		}
		if (!font->loaded)
		{
			font->loaded = font->_load();
			// A font that fails to load is still registered under its name; the failure is only
			// logged.
			if (!font->loaded)
			{
				dlog::errorf(logTag, "Font '%s' could not be loaded!", name.c_str());
			}
		}
		dlog::write(logTag, "Registering font: " + name);
		this->clearCache();
		this->fonts[name] = font;
		// The first font registered becomes the default, as does the next one registered after the
		// default was cleared.
		if (this->defaultFont == nullptr)
		{
			this->defaultFont = font;
		}
	}

	void Renderer::registerFontAlias(const dstr& name, const dstr& alias)
	{
		if (this->fonts.hasKey(alias))
		{
			throwAlreadyRegistered(alias, __FILE__, __LINE__);
		}
		// Resolved through getFont(), so the name may itself be an alias, and the font's scale is
		// reset on the way. The alias stores the same pointer, not a second font.
		Font* font = this->getFont(name);
		if (font == nullptr)
		{
			dlog::errorf(logTag, "Could not register alias '%s' for font '%s'. The font does not exist.", alias.c_str(), name.c_str());
			return;
		}
		dlog::writef(logTag, "Registering font alias '%s' for '%s'.", alias.c_str(), font->getName().c_str());
		this->fonts[alias] = font;
	}

	void Renderer::destroyFont(Font* font)
	{
		if (font == nullptr)
		{
			DORVIK_THROW("Unable to destroy font, NULL argument passed to lettra::Renderer::destroyFont()");
		}
		// Throws for a font that is not registered, in which case the delete below is never
		// reached.
		this->_unregisterFont(font);
		delete font;
	}

	void Renderer::_unregisterFont(Font* font)
	{
		dlog::write(logTag, "Unregistering font: " + font->getName());
		// Compared by pointer, not by name, and before anything is changed, so a failed call
		// leaves the registry and caches as they were.
		if (!this->fonts.matchesAny([font](const dstr&, Font* value) { return value == font; }))
		{
			throw dorvik::_ResourceNotExistsException("font", font->getName(), "lettra", __FILE__, __LINE__);
		}
		this->clearCache();
		// Each call drops one entry; repeating until none is left also removes the aliases, which
		// would otherwise dangle once the font is deleted.
		while (this->fonts.removeValue(font))
		{
		}
		if (this->defaultFont == font)
		{
			// Falls back to the first entry still in the map, or to none when the map is empty.
			this->defaultFont = (this->fonts.size() > 0 ? this->fonts.begin()->second : nullptr);
		}
	}

	void Renderer::destroyAllFonts()
	{
		this->defaultFont = nullptr;
		this->clearCache();
		// A font with two aliases appears three times in the map but must be deleted once.
		darray<Font*> distinct;
		for (const auto& pair : this->fonts)
		{
			if (!distinct.has(pair.second))
			{
				distinct.add(pair.second);
			}
		}
		// Emptied first: a font's destructor must not find itself still registered.
		this->fonts.clear();
		for (Font* font : distinct)
		{
			delete font;
		}
	}

	Font* Renderer::getFont(const dstr& name)
	{
		if (name == "" && this->defaultFont != nullptr)
		{
			// The scale may be left over from an earlier lookup with a scale suffix, so a plain
			// name starts again from 1.
			this->defaultFont->setScale(1.0f);
			return this->defaultFont;
		}
		// The full name is tried first, so a font registered with a colon in its name is found
		// before any suffix is split off.
		auto it = this->fonts.find(name);
		if (it != this->fonts.end())
		{
			it->second->setScale(1.0f);
			return it->second;
		}
		dstr fontName;
		dstr scaleText;
		if (!name.splitOnce(':', fontName, scaleText))
		{
			return nullptr;
		}
		// For "title:0.5" this call finds title and resets its scale to 1, after which 0.5 is
		// applied. With an empty name before the colon, the default font is scaled.
		Font* font = this->getFont(fontName);
		if (font != nullptr)
		{
			float scale = 0.0f;
			if (std::sscanf(scaleText.c_str(), "%f", &scale) != 1)
			{
				scale = 0.0f;
			}
			font->setScale(scale);
		}
		return font;
	}

	bool Renderer::hasFont(const dstr& name) const
	{
		if (name == "")
		{
			return (this->defaultFont != nullptr);
		}
		// Matches registered names and aliases exactly: "title:0.5" is not found here even though
		// getFont() accepts it.
		return this->fonts.hasKey(name);
	}

	dstr Renderer::getDefaultFont() const
	{
		return (this->defaultFont != nullptr ? this->defaultFont->getName() : dstr());
	}

	void Renderer::setDefaultFont(const dstr& name)
	{
		if (name == "")
		{
			// An empty name deliberately leaves the renderer without a default font, whereas an
			// unknown name throws and changes nothing.
			this->defaultFont = nullptr;
			this->clearCache();
			return;
		}
		auto it = this->fonts.find(name);
		if (it == this->fonts.end())
		{
			throw dorvik::_ResourceNotExistsException("Font", name, "lettra", __FILE__, __LINE__);
		}
		if (it->second != this->defaultFont)
		{
			this->defaultFont = it->second;
			this->clearCache();
		}
	}

	void Renderer::setShadowOffset(const mvec2& value)
	{
		// Setting the same value again keeps the caches; the other setters below follow the same
		// pattern.
		if (this->shadowOffset != value)
		{
			this->shadowOffset = value;
			this->clearCache();
		}
	}

	void Renderer::setShadowColor(const vessa::Color& value)
	{
		if (this->shadowColor != value)
		{
			this->shadowColor = value;
			this->clearCache();
		}
	}

	void Renderer::setBorderThickness(float value)
	{
		if (this->borderThickness != value)
		{
			this->borderThickness = value;
			this->clearCache();
		}
	}

	void Renderer::setBorderColor(const vessa::Color& value)
	{
		if (this->borderColor != value)
		{
			this->borderColor = value;
			this->clearCache();
		}
	}

	void Renderer::setStrikeThroughThickness(float value)
	{
		if (this->strikeThroughThickness != value)
		{
			this->strikeThroughThickness = value;
			this->clearCache();
		}
	}

	void Renderer::setUnderlineThickness(float value)
	{
		if (this->underlineThickness != value)
		{
			this->underlineThickness = value;
			this->clearCache();
		}
	}

	void Renderer::setUseIdeographWords(bool value)
	{
		if (this->useIdeographWords != value)
		{
			this->useIdeographWords = value;
			this->clearCache();
		}
	}

	void Renderer::setJustifiedDefault(const Horizontal& value)
	{
		if (this->justifiedDefault != value)
		{
			this->justifiedDefault = value;
			this->clearCache();
		}
	}

	void Renderer::setCacheSize(int value)
	{
		// One limit serves all four caches and replaces the initial 1000.
		this->cacheText.setMaxSize(value);
		this->cacheTextUnformatted.setMaxSize(value);
		this->cacheLines.setMaxSize(value);
		this->cacheLinesUnformatted.setMaxSize(value);
		this->cacheText.update();
		this->cacheTextUnformatted.update();
		this->cacheLines.update();
		this->cacheLinesUnformatted.update();
	}

	void Renderer::clearCache()
	{
		clearOneCache(this->cacheText, "Clearing %d text cache entries...");
		clearOneCache(this->cacheTextUnformatted, "Clearing %d unformatted text cache entries...");
		clearOneCache(this->cacheLines, "Clearing %d lines cache entries...");
		clearOneCache(this->cacheLinesUnformatted, "Clearing %d unformatted lines cache entries...");
	}

	bool Renderer::_checkTextures(const RenderText& renderText)
	{
		if (texturesLoaded(renderText.textSequences) && texturesLoaded(renderText.shadowSequences) &&
		    texturesLoaded(renderText.borderSequences))
		{
			return true;
		}
		// One unloaded texture in the text, shadow or border sequences empties all four caches,
		// not just the entry concerned. False tells the caller that this has happened.
		this->clearCache();
		return false;
	}
} // namespace lettra
