#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "lettra/Font.h"

namespace vessa
{
	class Image;
}

namespace lettra
{
	// A kernel that grows a glyph into its border glyph; one per prerendered mode and thickness.
	class BorderKernel
	{
	public:
		// Owned; Alpha, side 2R + 1 with R the thickness rounded up.
		vessa::Image* image = nullptr;
		Font::BorderMode borderMode;
		// As requested, not rounded.
		float borderThickness = 0.0f;

		BorderKernel() = default;
		~BorderKernel();
		BorderKernel(const BorderKernel&) = delete;
		BorderKernel& operator=(const BorderKernel&) = delete;
	};

	// A font whose glyphs are built into its own textures the first time they are asked for: the
	// images come from hooks of the concrete class, border glyphs are grown from them by kernels.
	class FontDynamic : public Font
	{
	public:
		~FontDynamic() override;

		void setBorderMode(const BorderMode& value) override;
		vessa::Texture* getTexture(const dstr& iconName) override;
		vessa::Texture* getTexture(CharCode code) override;
		vessa::Texture* getBorderTexture(const dstr& iconName, float borderThickness) override;
		vessa::Texture* getBorderTexture(CharCode code, float borderThickness) override;
		bool hasCharacter(CharCode code) override;
		bool hasBorderCharacter(CharCode code, float borderThickness) override;
		bool hasIcon(const dstr& iconName) override;
		bool hasBorderIcon(const dstr& iconName, float borderThickness) override;

		const darray<BorderKernel*>& getBorderKernels() const { return this->borderKernels; }

	protected:
		darray<BorderKernel*> borderKernels;

		explicit FontDynamic(const dstr& name);

		virtual bool _isAllowAlphaTextures();
		// A new Alpha image of the glyph, or null. ascender: the font's ascender negated; descender:
		// its magnitude; topOffset: baseline up to the image's top row; leftOffset: pen to the
		// image's left column.
		virtual vessa::Image* _loadCharacterImage(CharCode code, bool batch, float& advance, int& leftOffset, int& topOffset,
		                                          float& ascender, float& descender, float& bearingX);
		// The font's own border glyph (FontNative).
		virtual vessa::Image* _loadBorderCharacterImage(CharCode code, float borderThickness);
		virtual vessa::Image* _generateBorderCharacterImage(CharCode code, float borderThickness);
		virtual vessa::Image* _loadIconImage(const dstr& iconName, bool batch, float& advance);
		virtual vessa::Image* _loadBorderIconImage(const dstr& iconName, float borderThickness);
		virtual vessa::Image* _generateBorderIconImage(const dstr& iconName, float borderThickness);

		// True when the glyph exists afterwards.
		bool _addCharacter(CharCode code, bool batch);
		bool _addBorderCharacter(CharCode code, float borderThickness);
		bool _addIcon(const dstr& iconName);
		bool _addBorderIcon(const dstr& iconName, float borderThickness);

		// Packs image into the last container (or a new one appended to containers) and deletes the
		// image. Null, with the image deleted, when the cell cannot fit into any glyph texture.
		TextureContainer* _placeImage(darray<TextureContainer*>& containers, bool batch, vessa::Image* image, int cellWidth, int cellHeight,
		                              const dstr& itemName, int leadingOffset, int margin);
		// Packs a border glyph into the border textures of its thickness and advances the pen: the
		// definition of its cell and, in container, where it went. Null (image deleted) when it fits nowhere.
		BorderCharacterDefinition* _placeBorderImage(vessa::Image* image, float borderThickness, const dstr& itemName,
		                                             TextureContainer*& container);
		vessa::Texture* _createTexture();
		void _ensureTextureContainer();
		void _ensureBorderTextureContainer(float borderThickness);

		BorderKernel* _findBorderKernel(const BorderMode& mode, float borderThickness) const;
		BorderKernel* _createBorderKernel(const BorderMode& mode, float borderThickness);

		// Shared by the character and icon forms.
		vessa::Image* _growBorderImage(vessa::Image* source, float borderThickness);
	};
} // namespace lettra
