/*
 * Builds glyph, icon and border images when they are first asked for and packs them into textures
 * row by row. A lookup first tries to add the item: a loader supplies an image, _placeImage writes
 * it at the pen of the newest texture or of a new one, and a definition records the cell. The base
 * class lookup then finds it. Prerendered borders pass through a kernel that grows the glyph's
 * alpha. Images change hands on the way, and the method that receives one deletes it. The pen
 * moves on only after the cell's position has been read.
 */
#include "lettra/FontDynamic.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "lettra/lettra.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"

namespace lettra
{
	namespace
	{
		// Kernels are reused only for nearly the same thickness; border glyphs use a wider tolerance.
		constexpr float kernelTolerance = 0.0001f;
		// Glyph cells keep a margin of 2 pixels on every side, so neighbouring glyphs never bleed.
		constexpr int cellPadding = 4;
		constexpr int cellMargin = 2;

		// Up to the next whole number; a negative thickness goes toward zero instead.
		int roundUpThickness(float thickness)
		{
			// Saturated: the thickness comes from text tags as well.
			return dorvik::ceilInt(thickness);
		}

		// An array of derived pointers does not convert to one of base pointers. The result is a
		// separate list, so containers added to it later have to be copied back by hand.
		darray<TextureContainer*> asTextureContainers(const darray<BorderTextureContainer*>& containers)
		{
			darray<TextureContainer*> result;
			for (BorderTextureContainer* container : containers)
			{
				result.add(container);
			}
			return result;
		}
	} // namespace

	BorderKernel::~BorderKernel()
	{
		delete this->image;
	}

	FontDynamic::FontDynamic(const dstr& name) : Font(name) {}

	FontDynamic::~FontDynamic()
	{
		for (BorderKernel* kernel : this->borderKernels)
		{
			delete kernel;
		}
		this->borderKernels.clear();
	}

	// The border loaders of this class return null, so FontNative would leave its glyphs without a
	// border image.
	void FontDynamic::setBorderMode(const BorderMode& value)
	{
		if (value == BorderMode::FontNative)
		{
			dlog::warnf(logTag, "BorderMode 'FontNative' is not supported in font '%s'.", this->name.c_str());
			return;
		}
		this->_setBorderMode(value);
	}

	// The base lookup only finds icons that are already placed, so the icon is built first; null
	// means it could not be built.
	vessa::Texture* FontDynamic::getTexture(const dstr& iconName)
	{
		return (this->_addIcon(iconName) ? Font::getTexture(iconName) : nullptr);
	}

	vessa::Texture* FontDynamic::getTexture(CharCode code)
	{
		return (this->_addCharacter(code, false) ? Font::getTexture(code) : nullptr);
	}

	vessa::Texture* FontDynamic::getBorderTexture(const dstr& iconName, float borderThickness)
	{
		return (this->_addBorderIcon(iconName, borderThickness) ? Font::getBorderTexture(iconName, borderThickness) : nullptr);
	}

	vessa::Texture* FontDynamic::getBorderTexture(CharCode code, float borderThickness)
	{
		return (this->_addBorderCharacter(code, borderThickness) ? Font::getBorderTexture(code, borderThickness) : nullptr);
	}

	// A query may build the glyph and even create a texture. The result of the attempt is ignored
	// because the base lookup reports it.
	bool FontDynamic::hasCharacter(CharCode code)
	{
		this->_addCharacter(code, false);
		return Font::hasCharacter(code);
	}

	bool FontDynamic::hasBorderCharacter(CharCode code, float borderThickness)
	{
		this->_addBorderCharacter(code, borderThickness);
		return Font::hasBorderCharacter(code, borderThickness);
	}

	bool FontDynamic::hasIcon(const dstr& iconName)
	{
		this->_addIcon(iconName);
		return Font::hasIcon(iconName);
	}

	bool FontDynamic::hasBorderIcon(const dstr& iconName, float borderThickness)
	{
		this->_addBorderIcon(iconName, borderThickness);
		return Font::hasBorderIcon(iconName, borderThickness);
	}

	bool FontDynamic::_isAllowAlphaTextures()
	{
		return allowAlphaTextures;
	}

	// Null means there is no image for the code. An override fills the metrics and hands over an
	// image that its receiver deletes.
	vessa::Image* FontDynamic::_loadCharacterImage(CharCode code, bool batch, float& advance, int& leftOffset, int& topOffset,
	                                               float& ascender, float& descender, float& bearingX)
	{
		(void)code;
		(void)batch;
		(void)advance;
		(void)leftOffset;
		(void)topOffset;
		(void)ascender;
		(void)descender;
		(void)bearingX;
		return nullptr;
	}

	vessa::Image* FontDynamic::_loadBorderCharacterImage(CharCode code, float borderThickness)
	{
		(void)code;
		(void)borderThickness;
		return nullptr;
	}

	vessa::Image* FontDynamic::_generateBorderCharacterImage(CharCode code, float borderThickness)
	{
		float advance = 0.0f;
		int leftOffset = 0;
		int topOffset = 0;
		float ascender = 0.0f;
		float descender = 0.0f;
		float bearingX = 0.0f;
		vessa::Image* source = this->_loadCharacterImage(code, false, advance, leftOffset, topOffset, ascender, descender, bearingX);
		return (source != nullptr ? this->_growBorderImage(source, borderThickness) : nullptr);
	}

	vessa::Image* FontDynamic::_loadIconImage(const dstr& iconName, bool batch, float& advance)
	{
		(void)iconName;
		(void)batch;
		(void)advance;
		return nullptr;
	}

	vessa::Image* FontDynamic::_loadBorderIconImage(const dstr& iconName, float borderThickness)
	{
		(void)iconName;
		(void)borderThickness;
		return nullptr;
	}

	vessa::Image* FontDynamic::_generateBorderIconImage(const dstr& iconName, float borderThickness)
	{
		float advance = 0.0f;
		vessa::Image* source = this->_loadIconImage(iconName, false, advance);
		return (source != nullptr ? this->_growBorderImage(source, borderThickness) : nullptr);
	}

	// Takes ownership of source and deletes it on every path; the result belongs to the caller.
	// The glyph is copied into a larger empty image and dilated by the kernel of the current
	// border mode.
	vessa::Image* FontDynamic::_growBorderImage(vessa::Image* source, float borderThickness)
	{
		BorderKernel* kernel = this->_findBorderKernel(this->borderMode, borderThickness);
		if (kernel == nullptr)
		{
			kernel = this->_createBorderKernel(this->borderMode, borderThickness);
		}
		// Still null for the modes without a kernel, Software and FontNative, and for a negative
		// thickness.
		if (kernel == nullptr)
		{
			delete source;
			return nullptr;
		}
		if (source->format != vessa::Image::Format::Alpha && source->format != vessa::Image::Format::Greyscale)
		{
			vessa::Image* alpha = source->extractAlpha();
			delete source;
			source = alpha;
			if (source == nullptr)
			{
				return nullptr;
			}
		}
		// The image grows by r on every side: at thickness 1.5 r is 2, so a 10x12 glyph becomes
		// 14x16 with the source at (2, 2). A kernel built for the same thickness reaches r pixels
		// from its centre, so the border just fits.
		int r = roundUpThickness(borderThickness);
		vessa::Image* image =
		    vessa::Image::create(source->width + r * 2, source->height + r * 2, vessa::Color(0, 0, 0, 0), vessa::Image::Format::Alpha);
		if (image == nullptr)
		{
			delete source;
			return nullptr;
		}
		image->write(0, 0, source->width, source->height, r, r, source);
		delete source;
		if (!image->dilate(kernel->image->data, kernel->image->width, kernel->image->height, vessa::Image::Format::Alpha))
		{
			delete image;
			return nullptr;
		}
		return image;
	}

	// A failed attempt records nothing, so the next request for the same code loads the image
	// again.
	bool FontDynamic::_addCharacter(CharCode code, bool batch)
	{
		if (this->characters.hasKey(code))
		{
			return true;
		}
		float advance = 0.0f;
		int leftOffset = 0;
		int topOffset = 0;
		float ascender = 0.0f;
		float descender = 0.0f;
		float bearingX = 0.0f;
		vessa::Image* image = this->_loadCharacterImage(code, batch, advance, leftOffset, topOffset, ascender, descender, bearingX);
		if (image == nullptr)
		{
			return false;
		}
		// The smallest whole number not below the baseline, negative values included.
		int baseline = dorvik::ceilInt(this->height - descender);
		// With height 20 and descender 4 the baseline is 16. A glyph with topOffset 12 then gets
		// offsetY 4 and no overshoot, while topOffset 18 gives diff -2: offsetY stays 0 and the 2
		// extra pixels go into bearing.y.
		int diff = baseline - topOffset;
		float offsetY = (float)std::max(diff, 0);
		float overshoot = (float)std::max(-diff, 0);
		// The cell includes the padding, and so does the definition's rect: a 10 pixel wide image
		// takes a cell of 14 and starts 2 pixels in.
		int cellWidth = image->width + cellPadding;
		int cellHeight = image->height + cellPadding;
		this->_ensureTextureContainer();
		TextureContainer* container = this->_placeImage(this->textureContainers, batch, image, cellWidth, cellHeight,
		                                                dorvik::format("character 0x%X", code), std::max(leftOffset, 0), cellMargin);
		if (container == nullptr)
		{
			return false;
		}
		CharacterDefinition* definition = new CharacterDefinition();
		// The pen still stands at the cell's left edge here; it may move on only after the
		// position has been stored.
		definition->rect.set((float)container->penX, (float)container->penY, (float)cellWidth, (float)cellHeight);
		definition->advance = advance;
		definition->bearing.set(bearingX, (float)baseline + ascender + overshoot);
		definition->offsetY = offsetY;
		this->characters[code] = definition;
		container->characters.add(code);
		container->penX += cellWidth;
		return true;
	}

	bool FontDynamic::_addBorderCharacter(CharCode code, float borderThickness)
	{
		if (this->getBorderCharacterDefinition(code, borderThickness) != nullptr)
		{
			return true;
		}
		// No border to build: a thickness of 0 or less would give an empty or inverted kernel.
		if (borderThickness <= 0.0f)
		{
			return false;
		}
		vessa::Image* image = nullptr;
		// Software mode loads nothing and ends in false, as its borders are made of offset copies
		// of the normal glyph.
		if (this->borderMode == BorderMode::FontNative)
		{
			image = this->_loadBorderCharacterImage(code, borderThickness);
		}
		else if (this->borderMode != BorderMode::Software)
		{
			image = this->_generateBorderCharacterImage(code, borderThickness);
		}
		if (image == nullptr)
		{
			return false;
		}
		TextureContainer* container = nullptr;
		BorderCharacterDefinition* definition =
		    this->_placeBorderImage(image, borderThickness, dorvik::format("border-character 0x%X", code), container);
		if (definition == nullptr)
		{
			return false;
		}
		this->borderCharacters[code].add(definition);
		container->characters.add(code);
		return true;
	}

	// Unlike characters, icons get no padding: the cell is exactly the image, and the pen moves on
	// by its width.
	bool FontDynamic::_addIcon(const dstr& iconName)
	{
		if (this->icons.hasKey(iconName))
		{
			return true;
		}
		float advance = 0.0f;
		vessa::Image* image = this->_loadIconImage(iconName, false, advance);
		if (image == nullptr)
		{
			return false;
		}
		int width = image->width;
		int height = image->height;
		this->_ensureTextureContainer();
		TextureContainer* container =
		    this->_placeImage(this->textureContainers, false, image, width, height, dorvik::format("icon '%s'", iconName.c_str()), 0, 0);
		if (container == nullptr)
		{
			return false;
		}
		SymbolDefinition* definition = new SymbolDefinition();
		definition->rect.set((float)container->penX, (float)container->penY, (float)width, (float)height);
		definition->advance = advance;
		this->icons[iconName] = definition;
		container->icons.add(iconName);
		container->penX += width;
		return true;
	}

	bool FontDynamic::_addBorderIcon(const dstr& iconName, float borderThickness)
	{
		if (this->getBorderIconDefinition(iconName, borderThickness) != nullptr)
		{
			return true;
		}
		// As with characters, a thickness of 0 or less has no border to build.
		if (borderThickness <= 0.0f)
		{
			return false;
		}
		vessa::Image* image = nullptr;
		if (this->borderMode == BorderMode::FontNative)
		{
			image = this->_loadBorderIconImage(iconName, borderThickness);
		}
		else if (this->borderMode != BorderMode::Software)
		{
			image = this->_generateBorderIconImage(iconName, borderThickness);
		}
		if (image == nullptr)
		{
			return false;
		}
		TextureContainer* container = nullptr;
		BorderCharacterDefinition* definition = this->_placeBorderImage(image, borderThickness, "border-icon " + iconName, container);
		if (definition == nullptr)
		{
			return false;
		}
		this->borderIcons[iconName].add(definition);
		container->icons.add(iconName);
		return true;
	}

	// Returns a new definition that the caller must file under its code or name; container tells
	// it where to register the glyph.
	BorderCharacterDefinition* FontDynamic::_placeBorderImage(vessa::Image* image, float borderThickness, const dstr& itemName,
	                                                          TextureContainer*& container)
	{
		int cellWidth = image->width + cellPadding;
		int cellHeight = image->height + cellPadding;
		this->_ensureBorderTextureContainer(borderThickness);
		darray<TextureContainer*> containers = asTextureContainers(this->getBorderTextureContainers(borderThickness));
		int previousCount = containers.size();
		container = this->_placeImage(containers, false, image, cellWidth, cellHeight, itemName, 0, cellMargin);
		// Containers that _placeImage added to the copy go to the font, which owns them. This
		// comes before the null check because placing can fail after a container was added. The
		// cast holds because a border container's createNew makes border containers.
		for (int i = previousCount; i < containers.size(); ++i)
		{
			this->borderTextureContainers.add(static_cast<BorderTextureContainer*>(containers[i]));
		}
		if (container == nullptr)
		{
			return nullptr;
		}
		BorderCharacterDefinition* definition = new BorderCharacterDefinition();
		definition->rect.set((float)container->penX, (float)container->penY, (float)cellWidth, (float)cellHeight);
		definition->borderThickness = borderThickness;
		container->penX += cellWidth;
		return definition;
	}

	// Finds room for a cell and writes the image into it, margin pixels in. Takes ownership of
	// image on every path. On success the pen of the returned container stands at the cell, and
	// the caller moves it past the cell. containers must not be empty, and a new container may be
	// appended to it.
	TextureContainer* FontDynamic::_placeImage(darray<TextureContainer*>& containers, bool batch, vessa::Image* image, int cellWidth,
	                                           int cellHeight, const dstr& itemName, int leadingOffset, int margin)
	{
		// Only the newest texture is tried; gaps left in earlier ones are not filled.
		TextureContainer* container = containers[containers.size() - 1];
		vessa::Texture* texture = container->texture;
		if (texture == nullptr)
		{
			delete image;
			return nullptr;
		}
		if (!texture->isLoaded())
		{
			texture->load();
			if (batch)
			{
				texture->lock();
			}
		}
		int textureWidth = texture->getWidth();
		int textureHeight = texture->getHeight();
		// A cell larger than a whole texture fits nowhere; it would be written past the edges.
		if (cellWidth > textureWidth || cellHeight > textureHeight)
		{
			dlog::warnf(logTag, "Font '%s': %s is larger than a glyph texture, ignoring it.", this->name.c_str(), itemName.c_str());
			delete image;
			return nullptr;
		}
		container->penX += leadingOffset;
		// In a texture 256 wide, a pen at 240 and a cell of 20 end at 260, so a new row begins
		// below the old one. The row height is added to penY before it is replaced, or the rows
		// would overlap.
		if (container->penX + cellWidth > textureWidth)
		{
			container->penX = 0;
			container->penY += container->rowHeight;
			container->rowHeight = cellHeight;
		}
		else
		{
			container->rowHeight = std::max(container->rowHeight, cellHeight);
		}
		if (container->penY + container->rowHeight > textureHeight)
		{
			dlog::debugf(logTag, "Font '%s': %s does not fit, creating new texture.", this->name.c_str(), itemName.c_str());
			if (batch)
			{
				texture->unlock();
			}
			// createNew keeps the kind of container and, for borders, the thickness, so later
			// lookups find the new texture.
			TextureContainer* next = container->createNew();
			next->texture = this->_createTexture();
			if (next->texture == nullptr)
			{
				delete next;
				delete image;
				return nullptr;
			}
			texture = next->texture;
			if (batch)
			{
				texture->lock();
			}
			// Added before the last size check, so that the container has an owner even when the
			// image is refused.
			containers.add(next);
			container = next;
			container->rowHeight = cellHeight;
			// The new texture may be smaller than the one the size check looked at.
			if (cellWidth > texture->getWidth() || cellHeight > texture->getHeight())
			{
				delete image;
				return nullptr;
			}
		}
		texture->write(0, 0, image->width, image->height, container->penX + margin, container->penY + margin, image->data, image->width,
		               image->height, image->format);
		delete image;
		return container;
	}

	// Tries a one-channel alpha texture first and falls back to RGBA. Without a render system the
	// result is null, which callers have to expect.
	vessa::Texture* FontDynamic::_createTexture()
	{
		vessa::RenderSystem* renderSystem = vessa::renderSystem;
		if (renderSystem == nullptr)
		{
			return nullptr;
		}
		if (this->_isAllowAlphaTextures() && renderSystem->getCaps().textureFormats.has(vessa::Image::Format::Alpha))
		{
			vessa::Texture* texture = renderSystem->createTexture(textureSize, textureSize, vessa::Color(0, 0, 0, 0),
			                                                      vessa::Image::Format::Alpha, vessa::Texture::Type::Managed);
			if (texture != nullptr)
			{
				if (texture->isLoaded())
				{
					return texture;
				}
				renderSystem->destroyTexture(texture);
				dlog::warn(logTag, "Could not create alpha texture for font, trying an RGBA format.");
			}
		}
		return renderSystem->createTexture(textureSize, textureSize, vessa::Color(255, 255, 255, 0),
		                                   renderSystem->getNativeTextureFormat(vessa::Image::Format::RGBA), vessa::Texture::Type::Managed);
	}

	void FontDynamic::_ensureTextureContainer()
	{
		if (this->textureContainers.size() == 0)
		{
			TextureContainer* container = new TextureContainer();
			container->texture = this->_createTexture();
			this->textureContainers.add(container);
		}
	}

	void FontDynamic::_ensureBorderTextureContainer(float borderThickness)
	{
		if (this->getBorderTextureContainers(borderThickness).size() == 0)
		{
			BorderTextureContainer* container = new BorderTextureContainer();
			container->borderThickness = borderThickness;
			container->texture = this->_createTexture();
			this->borderTextureContainers.add(container);
		}
	}

	BorderKernel* FontDynamic::_findBorderKernel(const BorderMode& mode, float borderThickness) const
	{
		for (BorderKernel* kernel : this->borderKernels)
		{
			if (kernel->borderMode == mode && std::fabs(kernel->borderThickness - borderThickness) < kernelTolerance)
			{
				return kernel;
			}
		}
		return nullptr;
	}

	// Builds the mask that says how far a pixel spreads in each direction, and keeps it for reuse
	// until the font is destroyed. Callers get a pointer they must not delete.
	BorderKernel* FontDynamic::_createBorderKernel(const BorderMode& mode, float borderThickness)
	{
		if (mode == BorderMode::Software || mode == BorderMode::FontNative)
		{
			return nullptr;
		}
		// A negative thickness would give a side below 1.
		if (borderThickness < 0.0f)
		{
			return nullptr;
		}
		// The side is odd so that the kernel has a centre pixel: thickness 1.5 gives radius 2 and
		// side 5.
		int radius = roundUpThickness(borderThickness);
		int side = radius * 2 + 1;
		darray<unsigned char> pixels;
		pixels.insertAt(0, (unsigned char)(mode == BorderMode::PrerenderSquare ? 255 : 0), side * side);
		auto at = [&pixels, side](int x, int y) -> unsigned char& { return pixels[y * side + x]; };
		if (mode == BorderMode::PrerenderCircle)
		{
			at(radius, radius) = 255;
			for (int i = 0; i <= radius; ++i)
			{
				// j starts at i, so only an eighth of the circle is computed; the eight writes
				// mirror it around the centre.
				for (int j = i; j <= radius; ++j)
				{
					float d = std::sqrt((float)(i * i + j * j));
					// The edge fades over one pixel. At thickness 1.5 a distance of 1 gives 1.5,
					// clamped to 1 and stored as 255, while a distance of 2 gives 0.5, stored as
					// 127.
					float v = std::clamp(borderThickness + 1.0f - d, 0.0f, 1.0f);
					unsigned char value = (unsigned char)(int)(v * 255.0f);
					at(radius + j, radius + i) = value;
					at(radius - j, radius + i) = value;
					at(radius + j, radius - i) = value;
					at(radius - j, radius - i) = value;
					at(radius + i, radius + j) = value;
					at(radius - i, radius + j) = value;
					at(radius + i, radius - j) = value;
					at(radius - i, radius - j) = value;
				}
			}
		}
		else if (mode == BorderMode::PrerenderDiamond)
		{
			at(radius, radius) = 255;
			// Rows k above and below the centre narrow by one pixel per side: radius 2 gives
			// widths of 5, 3 and 1.
			for (int k = 0; k <= radius; ++k)
			{
				for (int x = 0; x < side; ++x)
				{
					if (std::abs(x - radius) < radius + 1 - k)
					{
						at(x, radius - k) = 255;
						at(x, radius + k) = 255;
					}
				}
			}
		}
		vessa::Image* image = vessa::Image::create(side, side, pixels.data(), vessa::Image::Format::Alpha);
		if (image == nullptr)
		{
			return nullptr;
		}
		BorderKernel* kernel = new BorderKernel();
		kernel->image = image;
		kernel->borderMode = mode;
		kernel->borderThickness = borderThickness;
		this->borderKernels.add(kernel);
		return kernel;
	}
} // namespace lettra
