#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "lettra/FontDynamic.h"

namespace lettra
{
	// Icons from a resource folder of images, one file per icon, named by the file name without
	// its extension. Icon textures keep their colours.
	class FontIconMap : public FontDynamic
	{
	public:
		FontIconMap(const dstr& iconsDirectory, const dstr& name, float scale, float offsetX, float offsetY, float spacing,
		            float strikeThroughOffset = 0.0f, float underlineOffset = 0.0f);

		dstr getIconsDirectory() const { return this->iconsDirectory; }
		mvec2 getOffset() const { return this->offset; }
		float getSpacing() const { return this->spacing; }

		bool _load() override;

	protected:
		dstr iconsDirectory;
		mvec2 offset;
		float spacing = 0.0f;

		bool _isAllowAlphaTextures() override;
		vessa::Image* _loadIconImage(const dstr& iconName, bool batch, float& advance) override;
	};
} // namespace lettra
