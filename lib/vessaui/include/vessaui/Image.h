#pragma once

#include "vessa/Color.h"
#include "vessa/RenderState.h"
#include "vessaui/MinimalImage.h"

namespace vessaui
{
	// A rectangle of a texture with its own colour (multiplied into the drawing colour), blend mode
	// and colour mode.
	class Image : public MinimalImage
	{
	public:
		Image(Texture* texture, const dstr& name, const mrect& source);
		Image(const Image& other) = default;

		Image* clone() const override { return new Image(*this); }
		dstr getClassName() const override { return "Image"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color) override;
		void draw(const mrect& rect, const vessa::Color& color) override;
		bool isOpaque() const override;

		vessa::Color getColor() const { return this->color; }
		void setColor(const vessa::Color& value) { this->color = value; }
		vessa::BlendMode getBlendMode() const { return this->blendMode; }
		void setBlendMode(const vessa::BlendMode& value) { this->blendMode = value; }
		vessa::ColorMode getColorMode() const { return this->colorMode; }
		void setColorMode(const vessa::ColorMode& value) { this->colorMode = value; }
		float getColorModeFactor() const { return this->colorModeFactor; }
		void setColorModeFactor(float value) { this->colorModeFactor = value; }

		static BaseImage* createInstance(Texture* texture, const dstr& name, const mrect& source);

	protected:
		vessa::Color color = vessa::Color::White;
		vessa::BlendMode blendMode = vessa::BlendMode::Alpha;
		vessa::ColorMode colorMode = vessa::ColorMode::Multiply;
		float colorModeFactor = 1.0f;

		// The drawing colour with the image's own multiplied in; false when nothing is to be drawn.
		bool _makeDrawColor(const vessa::Color& color, vessa::Color& result) const;
	};
} // namespace vessaui
