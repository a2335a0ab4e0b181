/*
 * Serves a font whose glyphs are image files in one resource directory, looked up by file name
 * without extension. Loading the font only checks that the directory exists; each image is created
 * when its icon is requested.
 */
#include "lettra/FontIconMap.h"

#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace lettra
{
	FontIconMap::FontIconMap(const dstr& iconsDirectory, const dstr& name, float scale, float offsetX, float offsetY, float spacing,
	                         float strikeThroughOffset, float underlineOffset)
	    : FontDynamic(name), iconsDirectory(iconsDirectory), offset(offsetX, offsetY), spacing(spacing)
	{
		this->scale = scale;
		this->baseScale = scale;
		this->strikeThroughOffset = strikeThroughOffset;
		this->underlineOffset = underlineOffset;
	}

	bool FontIconMap::_load()
	{
		return dorvik::ResourceDir::exists(this->iconsDirectory);
	}

	bool FontIconMap::_isAllowAlphaTextures()
	{
		return false;
	}

	vessa::Image* FontIconMap::_loadIconImage(const dstr& iconName, bool batch, float& advance)
	{
		(void)batch;
		// The name must match a listed file before the texture lookup, which is given the path
		// without an extension.
		bool found = false;
		for (const dstr& file : dorvik::ResourceDir::files(this->iconsDirectory))
		{
			if (dorvik::File::withoutExtension(file) == iconName)
			{
				found = true;
				break;
			}
		}
		if (!found || vessa::renderSystem == nullptr)
		{
			return nullptr;
		}
		dstr filename = vessa::renderSystem->findTextureResource(dorvik::Dir::joinPath(this->iconsDirectory, iconName));
		if (filename == "")
		{
			return nullptr;
		}
		vessa::Image* image = vessa::Image::createFromResource(filename);
		if (image == nullptr)
		{
			return nullptr;
		}
		// Written only on success, so a null result leaves the caller's value untouched. A 32 wide
		// image with spacing 2 advances 34.
		advance = (float)image->width + this->spacing;
		return image;
	}
} // namespace lettra
