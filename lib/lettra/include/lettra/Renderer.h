#pragma once

#include <functional>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "lettra/Cache.h"
#include "lettra/Font.h"
#include "lettra/RenderLine.h"
#include "lettra/Text.h"
#include "vessa/Color.h"

namespace vessa
{
	class Texture;
}

namespace lettra
{
	class FontIconMap;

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

		// Draws formatted text now; the render result is cached without alpha, which is applied here.
		void drawText(const dstr& fontName, const mrect& rect, const dstr& text, const vessa::Color& color, const mvec2& offset,
		              const Horizontal& horizontal, const Vertical& vertical);
		// Laid-out lines of formatted text, through the lines cache.
		darray<RenderLine> createRenderLines(const dstr& fontName, const mrect& rect, const dstr& text, const vessa::Color& color,
		                                     const mvec2& offset, const Horizontal& horizontal, const Vertical& vertical);
		// Brackets are plain characters.
		darray<RenderLine> createRenderLinesUnformatted(const dstr& fontName, const mrect& rect, const dstr& text,
		                                                const vessa::Color& color, const mvec2& offset, const Horizontal& horizontal,
		                                                const Vertical& vertical);
		// Widest line of the text on one unbounded line per newline; 0 for an empty text or no font.
		float getTextWidth(const dstr& fontName, const dstr& text);
		float getTextAdvanceX(const dstr& fontName, const dstr& text);
		// Wrapped to maxWidth: lines × line height + the font's internal offset.
		float getTextHeight(const dstr& fontName, const dstr& text, float maxWidth);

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

		// Shadows, then borders, then text, each before its bars; text takes its alpha from color only.
		void _drawRenderText(const RenderText& renderText, const vessa::Color& color);
		void _drawRenderSequence(const RenderSequence& sequence, const vessa::Color& color);
		void _drawRenderLiningSequence(const RenderLiningSequence& sequence, const vessa::Color& color);
		// Merges sequences of equal texture, red, green, blue and multiplyAlpha; order of first appearance.
		darray<RenderSequence> _optimizeSequences(darray<RenderSequence>& sequences);
		// Merges lining sequences of equal red, green and blue.
		darray<RenderLiningSequence> _optimizeLiningSequences(darray<RenderLiningSequence>& sequences);
		RenderText _createRenderSequences(const mrect& rect, const dstr& text, const darray<RenderLine>& lines,
		                                  const darray<FormatTag>& tags);
		void _initializeRenderSequences();
		// The render variant: applies the pending tags up to position with their colours and effects.
		void _processFormatTagsRender(int position);
		void _applyFormatTagRender(const FormatTag& tag);
		// Back to what the closed tag's record kept: font, colour, scale, effect or bar.
		void _closeFormatTagRender();
		// Keeps what the tag changes on the stack, then applies the tag.
		void _openFormatTagRender(const FormatTag& tag);
		void _openColorTag(const FormatTag& tag);
		// Shadow, Border and NoEffect: the record keeps the effect that was on.
		void _openEffectTag(const FormatTag& tag);
		// StrikeThrough and Underline: the bar's state, colour and thickness factor.
		void _openBarTag(const FormatTag& tag, bool& active, vessa::Color& color, float& thicknessFactor);
		// The text colour; the bars that had the text colour follow it.
		void _setTextColor(const vessa::Color& color);
		void _checkSequenceSwitch();
		void _flushLiningSequences(bool final);
		// Shadow or border copies of the glyph in _renderRect; icon is empty for characters.
		void _addEffect(const mrect& glyphDest, const RectDefinition* definition, float bearingY, const dstr& icon, const mrect& area);
		void _addBars(float x, float width, bool clip, const mrect& area);

		// Working state of one render pass.
		CharCode _code = 0;
		RenderRectangle _renderRect;
		RenderSequence _textSequence;
		RenderSequence _shadowSequence;
		RenderSequence _borderSequence;
		darray<RenderSequence> _textSequences;
		darray<RenderSequence> _shadowSequences;
		darray<RenderSequence> _borderSequences;
		RenderLiningSequence _textStrikeThroughSequence;
		RenderLiningSequence _textUnderlineSequence;
		RenderLiningSequence _shadowStrikeThroughSequence;
		RenderLiningSequence _shadowUnderlineSequence;
		RenderLiningSequence _borderStrikeThroughSequence;
		RenderLiningSequence _borderUnderlineSequence;
		darray<RenderLiningSequence> _textLiningSequences;
		darray<RenderLiningSequence> _shadowLiningSequences;
		darray<RenderLiningSequence> _borderLiningSequences;
		mvec2 _shadowOffset;
		float _borderThickness = 1.0f;
		float _borderFontThickness = 1.0f;
		float _strikeThroughThickness = 1.0f;
		float _underlineThickness = 1.0f;

		// Working state of one layout or render pass; reset at the start of each pass.
		darray<FormatTag> _tags;
		FormatTag _nextTag;
		darray<FormatTag> _stack;
		FormatTag _currentTag;
		dstr _fontName;
		Font* _font = nullptr;
		FontIconMap* _iconFont = nullptr;
		dstr _iconName;
		vessa::Texture* _texture = nullptr;
		dmap<CharCode, CharacterDefinition*> _characters;
		dmap<dstr, SymbolDefinition*> _icons;
		// Line metrics come from the first font of a pass only.
		bool _metricsSet = false;
		float _height = 0.0f;
		float _lineHeight = 0.0f;
		float _descender = 0.0f;
		float _internalOffset = 0.0f;
		float _strikeThroughOffset = 0.0f;
		float _underlineOffset = 0.0f;
		float _fontScale = 1.0f;
		float _fontBaseScale = 1.0f;
		float _iconFontScale = 1.0f;
		mvec2 _iconFontOffset;
		float _textScale = 1.0f;
		float _scale = 1.0f;
		vessa::Color _textColor = vessa::Color(255, 255, 255, 255);
		vessa::Color _shadowColor = vessa::Color(0, 0, 0, 255);
		vessa::Color _borderColor = vessa::Color(0, 0, 0, 255);
		vessa::Color _strikeThroughColor = vessa::Color(255, 255, 255, 255);
		vessa::Color _underlineColor = vessa::Color(255, 255, 255, 255);
		TextEffect _effect;
		mvec2 _shadowOffsetFactor = mvec2(1.0f, 1.0f);
		float _borderThicknessFactor = 1.0f;
		bool _strikeThroughActive = false;
		bool _underlineActive = false;
		float _strikeThroughThicknessFactor = 1.0f;
		float _underlineThicknessFactor = 1.0f;
		// -1 while unset: the first colour of a pass sets it.
		int _baseAlpha = -1;
		darray<RenderLine> _lines;
		RenderLine _line;
		RenderWord _word;

		// Splits a formatted text into its plain text (returned) and its tags (appended).
		dstr _parseFormatTags(const dstr& text, darray<FormatTag>& tags);
		// Replaces text by its plain text; tags become the caller's Font and Color tags, then the parsed ones.
		void _analyzeText(const dstr& fontName, const vessa::Color& color, dstr& text, darray<FormatTag>& tags);
		// Brackets stay plain characters: only the caller's Font and Color tags.
		void _analyzeTextUnformatted(const dstr& fontName, const vessa::Color& color, const dstr& text, darray<FormatTag>& tags);
		void _initializeFormatTags(const darray<FormatTag>& tags);
		// The layout variant: applies the pending tags up to position, only what changes sizes.
		void _processFormatTagsLayout(int position);
		// Makes the tag's icon font current (both tag passes); false, with a warning, when it does not exist.
		bool _openIconTag(const FormatTag& tag);
		// Makes the tag's font current (both tag passes); false, with a warning, when it does not exist.
		bool _openFontTag(const FormatTag& tag);
		// The innermost open tag's record leaves the stack and becomes the current tag; false when none is open.
		bool _popFormatTag();
		// Back to the font (and icon) a closed Font or Icon tag's record kept.
		void _restoreFont(const FormatTag& record);
		// Takes the six line metrics from font; the first font of a pass calls it.
		void _setLineMetrics(Font* font);
		void _initializeLineProcessing(const darray<RenderLine>& lines = darray<RenderLine>());
		void _prepareCharacters(const dstr& fontName, const dstr& text);
		darray<RenderWord> _createWords(const mrect& rect, const dstr& text, const darray<FormatTag>& tags);
		darray<RenderLine> _createLines(const mrect& rect, const dstr& text, const darray<FormatTag>& tags, const mvec2& offset,
		                                const Horizontal& horizontal, const Vertical& vertical);
		// Lays a paragraph's lone last character out again with the one before it (lines already laid out).
		void _avoidWidows(const std::function<void(const darray<int>&)>& layOut);
		void _verticalCorrection(const mrect& rect, const Vertical& vertical, const mvec2& offset);
		void _removeOutOfBoundLines(const mrect& rect);
		void _horizontalCorrection(const mrect& rect, const Horizontal& horizontal, const mvec2& offset);
	};
} // namespace lettra
