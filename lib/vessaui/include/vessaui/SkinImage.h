#pragma once

#include <utility>

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"
#include "vessa/RenderState.h"
#include "vessaui/Image.h"

namespace vessaui
{
	// A nine-patch: the corners keep their size, the edges stretch (or repeat) along one direction and
	// the centre fills the rest. The skin rectangle marks the centre in the image's own units; the
	// border indent moves the lines between borders and centre on screen. The vertex lists built are
	// kept per drawing rectangle (at most 30) until something changes.
	class SkinImage : public Image
	{
	public:
		SkinImage(Texture* texture, const dstr& name, const mrect& source);
		SkinImage(const SkinImage& other) = default;

		SkinImage* clone() const override { return new SkinImage(*this); }
		dstr getClassName() const override { return "SkinImage"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		// Not supported: a warning, nothing drawn.
		void draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color) override;
		void draw(const mrect& rect, const vessa::Color& color) override;
		// The border parts are drawn on their own.
		bool isOpaque() const override { return false; }

		mrect getSkinRect() const { return this->skinRect; }
		void setSkinRect(const mrect& value);
		mvec2 getBorderIndent() const { return this->borderIndent; }
		void setBorderIndent(const mvec2& value);
		bool isTiledBorders() const { return this->tiledBorders; }
		void setTiledBorders(bool value);
		// How many vertex lists have been built since the image was made (a cache measure).
		int _getBuildCount() const { return this->buildCount; }

		static BaseImage* createInstance(Texture* texture, const dstr& name, const mrect& source);

	protected:
		mrect skinRect;
		mvec2 borderIndent;
		bool tiledBorders = false;
		bool skinVerticesValid = false;
		darray<std::pair<mrect, darray<vessa::TexturedVertex>>> storedLists;
		int buildCount = 0;

		void _buildVertices(const mrect& rect, float ua, float va, float ub, float vb, darray<vessa::TexturedVertex>& result);
	};
} // namespace vessaui
