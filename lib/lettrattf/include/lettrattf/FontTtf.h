#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "lettra/FontDynamic.h"

namespace lettrattf
{
	// A TrueType or OpenType font drawn through FreeType: anti-aliased glyphs, outline-stroked
	// native borders and kerning. The file is kept in memory while its face exists, one copy for all the
	// fonts (sizes, faces of a collection) open on the same file. A file name ending in "#N" opens face N
	// of a font collection (".ttc"), else the first face.
	class FontTtf : public lettra::FontDynamic
	{
	public:
		// From a definition file: the basic keys plus "File=", relative to the definition's folder.
		explicit FontTtf(const dstr& definitionFilename);
		FontTtf(const dstr& fontFilename, const dstr& name, float height, float scale, float lineHeight);
		// Keeps the given descender and offsets when the font loads.
		FontTtf(const dstr& fontFilename, const dstr& name, float height, float scale, float lineHeight, float descender,
		        float strikeThroughOffset, float underlineOffset, bool preloadBasicCharacters);
		~FontTtf() override;

		const dstr& getFontFilename() const { return this->fontFilename; }
		// As the face names itself ("" while no face is loaded).
		dstr getFamilyName() const;
		dstr getStyleName() const;
		// Whether the face maps the character to a glyph of its own (false while no face is loaded).
		bool hasGlyph(lettra::CharCode code) const;

		// Accepts every mode; FontNative strokes the outlines.
		void setBorderMode(const BorderMode& value) override;
		// Pixels at scale 1, cached per ordered pair.
		float getKerning(lettra::CharCode previousCode, lettra::CharCode code) override;

		bool _load() override;

	protected:
		bool customDescender = false;
		dstr fontFilename;
		// The file's bytes, read-only: shared with every other font loaded from the same file.
		std::shared_ptr<const std::vector<unsigned char>> fontData;
		bool preloadBasicCharacters = true;
		dmap<std::pair<lettra::CharCode, lettra::CharCode>, float> kerningCache;

		vessa::Image* _loadCharacterImage(lettra::CharCode code, bool batch, float& advance, int& leftOffset, int& topOffset,
		                                  float& ascender, float& descender, float& bearingX) override;
		vessa::Image* _loadBorderCharacterImage(lettra::CharCode code, float borderThickness) override;

		// "File=" of a definition file; false for any other line.
		bool _readFileParameter(const dstr& line, const dstr& definitionFilename);
	};
} // namespace lettrattf
