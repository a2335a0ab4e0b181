#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"
#include "vessa/RenderState.h"
#include "vessaui/Image.h"

namespace vessaui
{
	// Fills a rectangle with repeated copies of its source rectangle, shifted by a scroll in drawing
	// units; the tile field is a tile's size on screen, or the tile counts across and down. The list
	// is rebuilt only in a draw whose inputs differ from the last build's.
	class TileImage : public Image
	{
	public:
		TileImage(Texture* texture, const dstr& name, const mrect& source);
		TileImage(const TileImage& other) = default;

		TileImage* clone() const override { return new TileImage(*this); }
		dstr getClassName() const override { return "TileImage"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		// Not supported: a warning, nothing drawn.
		void draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color) override;
		void draw(const mrect& rect, const vessa::Color& color) override;
		// Tiles may leave the rectangle partly uncovered.
		bool isOpaque() const override { return false; }

		mvec2 getTile() const { return this->tile; }
		void setTile(const mvec2& value);
		mvec2 getScroll() const { return this->scroll; }
		void setScroll(const mvec2& value) { this->scroll = value; }
		bool isUseTileCount() const { return this->useTileCount; }
		void setUseTileCount(bool value);
		const darray<vessa::TexturedVertex>& _getVertices() const { return this->vertices; }
		// How many vertex lists have been built since the image was made (a cache measure).
		int _getBuildCount() const { return this->buildCount; }

		static BaseImage* createInstance(Texture* texture, const dstr& name, const mrect& source);

	protected:
		mvec2 tile;
		mvec2 scroll;
		bool useTileCount = false;
		darray<vessa::TexturedVertex> vertices;
		mvec2 builtScroll;
		mrect builtRect;
		// False after a change of the tile or the tile-count flag, which the build depends on too.
		bool builtValid = false;
		int buildCount = 0;

		void _buildVertices(const mrect& rect);
		bool _canWrap() const;
	};
} // namespace vessaui
