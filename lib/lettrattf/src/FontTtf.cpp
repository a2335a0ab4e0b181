/*
 * Turns a font file into glyph images, border images and kerning values through FreeType. A
 * constructor only records settings; _load finds the file, obtains its bytes, opens and sizes a
 * face and registers it under the font. From then on the image, name and kerning methods fetch
 * that face with getFace and map characters through _glyphIndex. Fonts on the same path share one
 * block of bytes through a mutex-guarded table. FreeType has to be started before a font loads,
 * and measures arrive in 64ths of a pixel, hence the many divisions by 64.
 */
#include "lettrattf/FontTtf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_GLYPH_H
#include FT_STROKER_H

#include "FreeType.h"
#include "GlyphBitmap.h"
#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Util.h"
#include "lettrattf/lettrattf.h"
#include "vessa/Image.h"
#include "vessa/Texture.h"

namespace lettrattf
{
	namespace
	{
		const char* const fileKey = "File=";
		// The largest side a texture, and so a glyph, may have.
		constexpr float maxPixelHeight = 16384.0f;

		// The no-break space is drawn as a space.
		FT_UInt _glyphIndex(FT_Face face, lettra::CharCode code)
		{
			if (face == nullptr || face->charmap == nullptr)
			{
				// Index 0 is FreeType's missing glyph, so callers treat no face, no character map
				// and an unmapped character alike.
				return 0;
			}
			return FT_Get_Char_Index(face, code == 0xA0 ? 0x20 : code);
		}

		// A collection's face other than the first is named "file#index"; a name without such an
		// ending is all file. Four digits cover every face a collection's header can count.
		void _splitFaceIndex(const dstr& name, dstr& file, FT_Long& index)
		{
			// Both outputs start as "no index", and each early return below leaves them so.
			file = name;
			index = 0;
			int hash = (int)name.rfind('#');
			int digits = (int)name.size() - hash - 1;
			// For "fonts/a.ttc#2" hash is 11 and digits is 1, giving file "fonts/a.ttc" and index
			// 2. A leading '#' is refused because it would leave an empty file name.
			if (hash <= 0 || digits < 1 || digits > 4)
			{
				return;
			}
			// Summed in a local so that a stray letter, as in "a#1b", returns with index still 0.
			FT_Long value = 0;
			for (int i = hash + 1; i < (int)name.size(); ++i)
			{
				char c = name[i];
				if (c < '0' || c > '9')
				{
					return;
				}
				value = value * 10 + (c - '0');
			}
			file = name.subString(0, hash);
			index = value;
		}

		dstr _faceText(const char* text)
		{
			// FreeType leaves a name null when the font carries none, and that becomes an empty
			// string.
			return (text != nullptr ? dstr(text) : dstr());
		}

		using FileBytes = std::shared_ptr<const std::vector<unsigned char>>;

		// The files' bytes held by some font, by the path read: a language's roles and sizes open the same
		// file (a CJK collection is 20 MB), which is read and held once while any of them lives.
		std::mutex sharedFilesMutex;
		// Weak pointers, so the table itself keeps no file in memory: the bytes go with the last
		// font holding them. The dead entry stays until the next _shareFile sweeps it out.
		std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> sharedFiles;

		FileBytes _findSharedFile(const std::string& path)
		{
			std::lock_guard<std::mutex> lock(sharedFilesMutex);
			auto it = sharedFiles.find(path);
			// An expired entry locks to null, which the caller handles like a path never seen. The
			// mutex covers the lookup only, not the file read that follows, so two fonts may read
			// one file at once.
			return (it != sharedFiles.end() ? it->second.lock() : nullptr);
		}

		// The first copy kept wins: a font that read the file at the same time drops its own.
		FileBytes _shareFile(const std::string& path, FileBytes bytes)
		{
			std::lock_guard<std::mutex> lock(sharedFilesMutex);
			std::erase_if(sharedFiles, [](const auto& entry) { return entry.second.expired(); });
			auto [it, added] = sharedFiles.try_emplace(path, bytes);
			if (!added)
			{
				if (FileBytes kept = it->second.lock())
				{
					return kept;
				}
				// The entry survived the sweep above but its last font has let go since, which
				// needs no mutex. The new bytes take its place.
				it->second = bytes;
			}
			return bytes;
		}

		// The whole file, or null (logged) when it is too large to hand to FreeType.
		FileBytes _readWhole(dorvik::FileBase& file, const dstr& filename)
		{
			int64_t size = file.size();
			// The read below takes its length as an int, so a larger size could not be passed on.
			if (size < 0 || size > INT_MAX)
			{
				dlog::error(logTag, "File too large: " + filename);
				return nullptr;
			}
			auto bytes = std::make_shared<std::vector<unsigned char>>((size_t)size);
			int got = (size > 0 ? std::max(0, file.readRaw(bytes->data(), (int)size)) : 0);
			// Shrinks to what was really read. A failed read counts as 0 bytes and gives an empty
			// block, not null, so it is FreeType that then refuses it in _load.
			bytes->resize((size_t)got);
			return bytes;
		}
	} // namespace

	FontTtf::FontTtf(const dstr& definitionFilename) : lettra::FontDynamic(definitionFilename)
	{
		darray<dstr> lines = dorvik::Resource::readWhole(definitionFilename).split("\n", -1, true);
		for (const dstr& line : lines)
		{
			if (!this->_readBasicParameter(line))
			{
				this->_readFileParameter(line, definitionFilename);
			}
		}
		if (!this->refusedDefinitionLine.empty())
		{
			dlog::error(logTag, "Invalid number in font definition '" + definitionFilename + "': " + this->refusedDefinitionLine);
		}
	}

	FontTtf::FontTtf(const dstr& fontFilename, const dstr& name, float height, float scale, float lineHeight)
	    : lettra::FontDynamic(name), fontFilename(fontFilename)
	{
		this->height = height;
		this->scale = scale;
		this->baseScale = scale;
		this->lineHeight = lineHeight;
	}

	FontTtf::FontTtf(const dstr& fontFilename, const dstr& name, float height, float scale, float lineHeight, float descender,
	                 float strikeThroughOffset, float underlineOffset, bool preloadBasicCharacters)
	    : FontTtf(fontFilename, name, height, scale, lineHeight)
	{
		this->descender = descender;
		this->strikeThroughOffset = strikeThroughOffset;
		this->underlineOffset = underlineOffset;
		// Stops _load from replacing the given descender with the face's own. The internal offset
		// is still taken from the face.
		this->customDescender = true;
		this->preloadBasicCharacters = preloadBasicCharacters;
	}

	FontTtf::~FontTtf()
	{
		// Only a loaded font has a face registered, and destroyFace warns when there is none. The
		// face goes before the bytes because FreeType reads from that memory, without a copy, for
		// as long as the face exists.
		if (this->loaded)
		{
			destroyFace(this);
		}
		this->kerningCache.clear();
		this->fontData.reset();
	}

	bool FontTtf::_readFileParameter(const dstr& line, const dstr& definitionFilename)
	{
		if (!line.startsWith(fileKey))
		{
			return false;
		}
		// An ending such as "#2" stays in the stored name; _load splits it off.
		this->fontFilename = dorvik::Dir::joinPath(dorvik::Dir::baseDir(definitionFilename), line.replace(fileKey, ""));
		return true;
	}

	void FontTtf::setBorderMode(const BorderMode& value)
	{
		this->_setBorderMode(value);
	}

	dstr FontTtf::getFamilyName() const
	{
		FT_Face face = getFace(const_cast<FontTtf*>(this));
		return (face != nullptr ? _faceText(face->family_name) : dstr());
	}

	dstr FontTtf::getStyleName() const
	{
		FT_Face face = getFace(const_cast<FontTtf*>(this));
		return (face != nullptr ? _faceText(face->style_name) : dstr());
	}

	bool FontTtf::hasGlyph(lettra::CharCode code) const
	{
		// For the no-break space the answer is that of the plain space, since _glyphIndex swaps
		// the code.
		return (_glyphIndex(getFace(const_cast<FontTtf*>(this)), code) != 0);
	}

	bool FontTtf::_load()
	{
		// Reported when the definition was read; such a font never loads.
		if (!this->refusedDefinitionLine.empty())
		{
			return false;
		}
		bool fromResource = false;
		// Without a file name the font's own name is looked up among the installed fonts. Bytes
		// already in place skip this lookup, the existence check and the read.
		if (this->fontFilename.empty() && this->fontData == nullptr)
		{
			this->fontFilename = findSystemFontFilename(this->name);
			if (this->fontFilename.empty())
			{
				return false;
			}
		}
		dstr filename;
		FT_Long faceIndex = 0;
		_splitFaceIndex(this->fontFilename, filename, faceIndex);
		if (this->fontData == nullptr)
		{
			// A resource wins over a plain path of the same name.
			fromResource = dorvik::File::exists(dorvik::Resource::mapPath(filename));
			if (!fromResource && !dorvik::File::exists(filename))
			{
				dlog::error(logTag, "Could not find: " + filename);
				return false;
			}
		}
		if (this->lineHeight == 0.0f)
		{
			this->lineHeight = this->height;
		}
		if (this->fontData == nullptr)
		{
			// A resource is a file below the resource folder: both ways name the file read, from wherever the
			// working folder is.
			std::string path = (fromResource ? dorvik::Resource::mapPath(filename) : filename).c_str();
			std::error_code ignored;
			std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
			// The normalized path is the sharing key: from /app, "fonts/../a.ttf" and "a.ttf" both
			// become "/app/a.ttf". The face index is not part of it, so "a.ttc#0" and "a.ttc#1"
			// share bytes. If no absolute path can be formed, the path serves as it is.
			path = (absolute.empty() ? path : absolute.lexically_normal().string());
			this->fontData = _findSharedFile(path);
			if (this->fontData == nullptr)
			{
				FileBytes bytes;
				if (fromResource)
				{
					dorvik::Resource resource;
					resource.open(filename);
					bytes = _readWhole(resource, filename);
				}
				else
				{
					dorvik::File file;
					file.open(filename);
					bytes = _readWhole(file, filename);
				}
				if (bytes == nullptr)
				{
					return false;
				}
				this->fontData = _shareFile(path, std::move(bytes));
			}
		}
		FT_Face face = nullptr;
		// An empty file has no byte to point at.
		const FT_Byte* bytes = (this->fontData->size() > 0 ? this->fontData->data() : nullptr);
		FT_Error error = FT_New_Memory_Face(getLibrary(), bytes, (FT_Long)this->fontData->size(), faceIndex, &face);
		if (error != 0)
		{
			if (error == FT_Err_Unknown_File_Format)
			{
				dlog::error(logTag, "Format not supported in: " + filename);
			}
			else
			{
				dlog::error(logTag, dorvik::format("Could not read face %ld in: %s; Error code: %d", (long)faceIndex, filename.c_str(), error));
			}
			// No face was created, so only the bytes are let go; a later call looks the file up
			// again.
			this->fontData.reset();
			return false;
		}
		FT_Size_RequestRec request;
		// Scales the face so that its ascender-to-descender span, not its em square, fills the
		// height. Width 0 follows the height's scale, and resolution 0 means the sizes are pixels
		// already. A height of 24.4 is rounded to 24 and requested as 1536.
		request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
		request.width = 0;
		request.height = (FT_Long)dorvik::roundInt(this->height) * 64;
		request.horiResolution = 0;
		request.vertResolution = 0;
		// FreeType accepts sizes whose glyphs no texture could hold and whose metrics overflow the layout's
		// whole pixels; a height given in code may be anything.
		if (!(std::fabs(this->height) <= maxPixelHeight) || FT_Request_Size(face, &request) != 0)
		{
			// A NaN height ends here too: it fails every comparison, which is why the limit is
			// tested in negated form.
			dlog::error(logTag, "Could not set font size in: " + this->fontFilename);
			this->fontData.reset();
			FT_Done_Face(face);
			return false;
		}
		// FreeType counts the descender negative below the baseline: -320 becomes an offset of 5
		// pixels.
		this->internalOffset = -(face->size->metrics.descender / 64.0f);
		if (!this->customDescender)
		{
			this->descender = this->internalOffset;
		}
		// Has to precede the preloading, whose character images are drawn from the face that
		// getFace finds for this font.
		addFace(this, face);
		if (this->preloadBasicCharacters)
		{
			this->_ensureTextureContainer();
			this->textureContainers.back()->texture->lock();
			for (lettra::CharCode code = 32; code <= 127; ++code)
			{
				// The result is not checked, so a face lacking some of these 96 characters still
				// loads.
				this->_addCharacter(code, true);
			}
			this->textureContainers.back()->texture->unlock();
		}
		return true;
	}

	vessa::Image* FontTtf::_loadCharacterImage(lettra::CharCode code, bool batch, float& advance, int& leftOffset, int& topOffset,
	                                           float& ascender, float& descender, float& bearingX)
	{
		FT_Face face = getFace(this);
		FT_UInt index = _glyphIndex(face, code);
		if (index == 0)
		{
			// Gaps met while preloading and control codes below 32 are expected, so they pass
			// without a log line.
			if (!batch && code >= 32)
			{
				dlog::debugf(logTag, "Character '0x%X' does not exist in: %s", code, this->fontFilename.c_str());
			}
			return nullptr;
		}
		if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
		{
			dlog::error(logTag, "Could not load glyph from: " + this->fontFilename);
			return nullptr;
		}
		FT_GlyphSlot slot = face->glyph;
		// A font may carry ready-made bitmaps, which FreeType can return instead of an outline;
		// those need no rendering.
		if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0)
		{
			dlog::error(logTag, "Could not render glyph from: " + this->fontFilename);
			return nullptr;
		}
		advance = slot->advance.x / 64.0f;
		leftOffset = slot->bitmap_left;
		topOffset = slot->bitmap_top;
		// The signs are flipped so that up is negative: an ascender of 1216 gives -19, a descender
		// of -320 gives 5. Both belong to the whole face and are the same for each glyph, while
		// topOffset keeps FreeType's upward-positive sense.
		ascender = -(face->size->metrics.ascender / 64.0f);
		descender = -(face->size->metrics.descender / 64.0f);
		bearingX = slot->metrics.horiBearingX / 64.0f;
		vessa::Image* image = detail::createAlphaImage(getLibrary(), slot->bitmap);
		if (image == nullptr)
		{
			dlog::error(logTag, "Could not render glyph from: " + this->fontFilename);
		}
		return image;
	}

	vessa::Image* FontTtf::_loadBorderCharacterImage(lettra::CharCode code, float borderThickness)
	{
		FT_Face face = getFace(this);
		FT_UInt index = _glyphIndex(face, code);
		if (index == 0)
		{
			if (code >= 32)
			{
				dlog::debugf(logTag, "Border character '0x%X' does not exist in: %s", code, this->fontFilename.c_str());
			}
			return nullptr;
		}
		if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
		{
			dlog::error(logTag, "Could not load glyph from: " + this->fontFilename);
			return nullptr;
		}
		// The stroker works on outlines, so a character stored as a bitmap gets no native border.
		if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
		{
			dlog::error(logTag, "Not an outline glyph: " + this->fontFilename);
			return nullptr;
		}
		FT_Library library = getLibrary();
		FT_Stroker stroker = nullptr;
		if (FT_Stroker_New(library, &stroker) != 0)
		{
			dlog::error(logTag, "Could not create stroker: " + this->fontFilename);
			return nullptr;
		}
		// The radius is in 64ths of a pixel, so a thickness of 1.5 is passed as 96. The miter
		// limit is 16.16 fixed point, making 0x10000 a limit of 1.
		FT_Stroker_Set(stroker, (FT_Fixed)(borderThickness * 64.0f), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_MITER_FIXED, 0x10000);
		FT_Glyph glyph = nullptr;
		if (FT_Get_Glyph(face->glyph, &glyph) != 0)
		{
			dlog::error(logTag, "Could not get glyph from: " + this->fontFilename);
			FT_Stroker_Done(stroker);
			return nullptr;
		}
		// Keeps the outer border only, so the filled result is the whole letter grown by the
		// thickness, not a hollow ring. On success the stroked glyph replaces the copy and frees
		// it; on failure the copy remains and must still be released.
		FT_Error error = FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
		FT_Stroker_Done(stroker);
		if (error != 0)
		{
			dlog::error(logTag, "Could not stroke: " + this->fontFilename);
			FT_Done_Glyph(glyph);
			return nullptr;
		}
		// On success the outline glyph is replaced by a bitmap glyph, which is what makes the cast
		// below valid.
		if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_LIGHT, nullptr, true) != 0)
		{
			dlog::error(logTag, "Could not render bitmap: " + this->fontFilename);
			FT_Done_Glyph(glyph);
			return nullptr;
		}
		vessa::Image* image = detail::createAlphaImage(library, reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap);
		if (image == nullptr)
		{
			dlog::error(logTag, "Could not render bitmap: " + this->fontFilename);
		}
		// The bitmap belongs to the glyph, so this waits until the image has been made.
		FT_Done_Glyph(glyph);
		return image;
	}

	float FontTtf::getKerning(lettra::CharCode previousCode, lettra::CharCode code)
	{
		FT_Face face = getFace(this);
		// These zeros are not cached, so a pair asked for before the face exists is looked up
		// properly afterwards.
		if (previousCode == 0 || code == 0 || face == nullptr || !FT_HAS_KERNING(face))
		{
			return 0.0f;
		}
		std::pair<lettra::CharCode, lettra::CharCode> pair(previousCode, code);
		auto it = this->kerningCache.find(pair);
		if (it != this->kerningCache.end())
		{
			return it->second;
		}
		float value = 0.0f;
		FT_UInt left = _glyphIndex(face, previousCode);
		FT_UInt right = _glyphIndex(face, code);
		if (left != 0 && right != 0)
		{
			FT_Vector kerning;
			FT_Error error = FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &kerning);
			if (error != 0)
			{
				dlog::errorf(logTag, "Could not get kerning for pair 0x%2X,0x%2X, error: 0x%2X", left, right, (unsigned)error);
			}
			else
			{
				// The default mode gives scaled, grid-fitted distances: -128 moves the second
				// character 2 pixels closer.
				value = kerning.x / 64.0f;
			}
		}
		// A missing glyph or a failed lookup is stored as 0 as well, so an error is logged once
		// per pair and not on each call.
		this->kerningCache[pair] = value;
		return value;
	}
} // namespace lettrattf
