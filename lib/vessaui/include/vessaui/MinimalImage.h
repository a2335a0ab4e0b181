#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "vessa/RenderState.h"
#include "vessaui/BaseImage.h"

namespace vessaui
{
	class Texture;

	// A rectangle of a texture, drawn with alpha blending and the colour multiplied in. Drawing a
	// rectangle allocates nothing: the six vertices live in the image and only their positions change.
	class MinimalImage : public BaseImage
	{
	public:
		MinimalImage(Texture* texture, const dstr& name, const mrect& source);
		MinimalImage(const MinimalImage& other);

		MinimalImage* clone() const override { return new MinimalImage(*this); }
		dstr getClassName() const override { return "MinimalImage"; }
		mvec2 getSrcSize() const override { return this->srcRect.getSize(); }
		void setSrcSize(const mvec2& value) override;
		float getSrcWidth() const override { return this->srcRect.w; }
		void setSrcWidth(float value) override;
		float getSrcHeight() const override { return this->srcRect.h; }
		void setSrcHeight(float value) override;
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color) override;
		void draw(const mrect& rect, const vessa::Color& color) override;
		bool isOpaque() const override;
		// The source rectangle cut to the clip rectangle placed at its corner.
		virtual mrect _makeClippedSrcRect() const;

		Texture* getTexture() const { return this->texture; }
		mrect getSrcRect() const { return this->srcRect; }
		void setSrcRect(const mrect& value);
		mvec2 getSrcPosition() const { return this->srcRect.getPosition(); }
		void setSrcPosition(const mvec2& value);

		static BaseImage* createInstance(Texture* texture, const dstr& name, const mrect& source);

	protected:
		Texture* texture = nullptr;
		mrect srcRect;
		vessa::TexturedVertex vertices[6] = {};
		bool textureCoordinatesValid = false;

		// Only when the source or the clip changed, and only while the texture has a size.
		void _updateTexCoords();
		// Loads the texture (and queues its group) and makes it current; false without a texture.
		bool _bindTexture();
		void _drawRect(const mrect& rect, const vessa::Color& color, const vessa::BlendMode& blendMode, const vessa::ColorMode& colorMode,
		               float colorModeFactor);
		void _drawVertices(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color, const vessa::BlendMode& blendMode,
		                   const vessa::ColorMode& colorMode, float colorModeFactor);
	};
} // namespace vessaui
