/*
 * Fills a rectangle with repeated copies of the source, shifted by a scroll offset. draw() keeps
 * one built vertex list and rebuilds it when the rectangle, the scroll, the tile settings, the
 * clip or the texture coordinates have changed. If the texture itself can repeat, the result is a
 * single quad with texture coordinates that run past one; otherwise it is a grid of quads, with
 * the outer ones cut at the rectangle's edges. Text properties reach the same setters through a
 * table, and unknown names go on to Image.
 */
#include "vessaui/TileImage.h"

#include <algorithm>
#include <cmath>

#include "../PropertyTable.h"
#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;
	using detail::textBool;
	using detail::textVector;
	using Type = PropertyDescription::Type;

	namespace
	{
		// Goes through setTile() so that its comparison marks the built list as stale only for a
		// real change; a row such as tile_w replaces one component and keeps the other.
		template <class F> bool changeTile(TileImage* self, F change)
		{
			mvec2 tile = self->getTile();
			change(tile);
			self->setTile(tile);
			return true;
		}

		// The scroll needs no such mark, since draw() compares it with the scroll of the last
		// build.
		template <class F> bool changeScroll(TileImage* self, F change)
		{
			mvec2 scroll = self->getScroll();
			change(scroll);
			self->setScroll(scroll);
			return true;
		}

		const detail::PropertyTable<TileImage>& properties()
		{
			static const detail::PropertyTable<TileImage> table = {
			    {"tile", [](TileImage* self) { return mivra::vector2ToString(self->getTile()); },
			     [](TileImage* self, const dstr& value) { return changeTile(self, [&](mvec2& t) { t = textVector(value); }); }},
			    {"tile_w", [](TileImage* self) { return dstr(self->getTile().x); },
			     [](TileImage* self, const dstr& value) { return changeTile(self, [&](mvec2& t) { t.x = (float)value; }); }},
			    {"tile_h", [](TileImage* self) { return dstr(self->getTile().y); },
			     [](TileImage* self, const dstr& value) { return changeTile(self, [&](mvec2& t) { t.y = (float)value; }); }},
			    {"scroll", [](TileImage* self) { return mivra::vector2ToString(self->getScroll()); },
			     [](TileImage* self, const dstr& value) { return changeScroll(self, [&](mvec2& s) { s = textVector(value); }); }},
			    {"scroll_x", [](TileImage* self) { return dstr(self->getScroll().x); },
			     [](TileImage* self, const dstr& value) { return changeScroll(self, [&](mvec2& s) { s.x = (float)value; }); }},
			    {"scroll_y", [](TileImage* self) { return dstr(self->getScroll().y); },
			     [](TileImage* self, const dstr& value) { return changeScroll(self, [&](mvec2& s) { s.y = (float)value; }); }},
			    {"use_tile_count", [](TileImage* self) { return boolText(self->isUseTileCount()); },
			     [](TileImage* self, const dstr& value)
			     {
				     self->setUseTileCount(textBool(value));
				     return true;
			     }},
			};
			return table;
		}

		// Where the first tile starts relative to the rectangle: in [-size, 0], the scroll taken modulo
		// the tile size in either direction.
		float tileOrigin(float scroll, float size)
		{
			// With size 32, a scroll of 10 gives -22: the last 10 units of the first tile are
			// visible and the next one starts at 10. A scroll of -10 gives 32 - 10 - 32 = -10, and
			// a scroll of 0 gives -32.
			float rest = (scroll < 0.0f ? size - std::fmod(-scroll, size) : std::fmod(scroll, size));
			return rest - size;
		}

		// Enough tiles to reach past the far edge, but never more than one per drawing unit, so a
		// tiny tile stays bounded.
		int tilesAcross(float length, float origin, float size)
		{
			// Length 100, origin -22 and size 32 give 122 / 32 = 3.8, so 4 tiles that reach to
			// 106. The limit is applied while the values are still floats, so a huge count is
			// never cast to an int.
			float needed = std::ceil((length - origin) / size);
			float limit = std::ceil(length) + 1.0f;
			return (int)std::max(std::min(needed, limit), 0.0f);
		}
	} // namespace

	// The tile starts at the source's own size, so without further settings the image repeats
	// unscaled.
	TileImage::TileImage(Texture* texture, const dstr& name, const mrect& source) : Image(texture, name, source), tile(source.getSize()) {}

	BaseImage* TileImage::createInstance(Texture* texture, const dstr& name, const mrect& source)
	{
		return new TileImage(texture, name, source);
	}

	darray<PropertyDescription> TileImage::getPropertyDescriptions() const
	{
		// The inherited entries come first here. Names and types have to be kept in step with
		// properties() by hand.
		static const darray<PropertyDescription> all =
		    Image::getPropertyDescriptions() +
		    darray<PropertyDescription>{
		        PropertyDescription("tile", Type::Mvec2),          PropertyDescription("tile_w", Type::Float),
		        PropertyDescription("tile_h", Type::Float),        PropertyDescription("scroll", Type::Mvec2),
		        PropertyDescription("scroll_x", Type::Float),      PropertyDescription("scroll_y", Type::Float),
		        PropertyDescription("use_tile_count", Type::Bool),
		    };
		return all;
	}

	dstr TileImage::getProperty(const dstr& name)
	{
		const detail::PropertyRow<TileImage>* row = properties().find(name);
		// Rows of this table must have a getter, as it is called without a null check.
		return (row != nullptr ? row->get(this) : Image::getProperty(name));
	}

	bool TileImage::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<TileImage>* row = properties().find(name);
		return (row != nullptr ? row->set(this, value) : Image::setProperty(name, value));
	}

	// The unit of this value depends on useTileCount: either the size of one tile or the number of
	// tiles along each axis.
	void TileImage::setTile(const mvec2& value)
	{
		if (this->tile != value)
		{
			this->tile = value;
			this->builtValid = false;
		}
	}

	// The same tile value changes its meaning with this switch: (4, 2) is a tile of 4 by 2 units,
	// or 4 tiles across and 2 down. The built list is therefore stale.
	void TileImage::setUseTileCount(bool value)
	{
		if (this->useTileCount != value)
		{
			this->useTileCount = value;
			this->builtValid = false;
		}
	}

	// Tiles are laid out from a target rectangle, so this form only logs a warning and draws
	// nothing.
	void TileImage::draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color)
	{
		(void)vertices;
		(void)color;
		dlog::warn(logTag, "TileImage::draw(darray<vessa::TexturedVertex>, vessa::Color) is not supported!");
	}

	void TileImage::draw(const mrect& rect, const vessa::Color& color)
	{
		vessa::Color drawColor;
		// The order matters: the texture is not bound at all when the colour step already says
		// there is nothing to draw.
		if (!this->_makeDrawColor(color, drawColor) || !this->_bindTexture())
		{
			return;
		}
		// Taken on entry, before _updateTexCoords(), so that the decision to rebuild does not
		// depend on what that call does to the flags. The tiles are built after it because they go
		// into the same inherited vertices from which SkinImage reads its texture corners.
		bool changed = (!this->textureCoordinatesValid || !this->clipRectValid);
		this->_updateTexCoords();
		// The rectangle and scroll are compared exactly, so an image drawn in turn with two
		// different rectangles is rebuilt at each draw.
		if (changed || !this->builtValid || this->scroll != this->builtScroll || rect != this->builtRect)
		{
			this->_buildVertices(rect);
			this->builtScroll = this->scroll;
			this->builtRect = rect;
			// Also set when the build gave no vertices, so an empty result is not computed again
			// until something changes.
			this->builtValid = true;
		}
		vessa::RenderSystem* render = vessa::renderSystem;
		render->setBlendMode(this->blendMode);
		render->setColorMode(this->colorMode, this->colorModeFactor);
		if (this->vertices.size() > 0)
		{
			render->render(vessa::RenderOperation::TriangleList, &this->vertices[0], this->vertices.size(), drawColor);
		}
	}

	// Repeating by the sampler covers the whole texture, so it fits only when the source is the
	// whole texture. For a part of a larger one, the neighbouring parts would show up between the
	// copies.
	bool TileImage::_canWrap() const
	{
		vessa::Texture* texture = this->texture->getTexture();
		return (texture != nullptr && texture->isLoaded() && texture->getAddressMode() == vessa::Texture::AddressMode::Wrap &&
		        this->srcRect.x == 0.0f && this->srcRect.y == 0.0f && this->srcRect.w == (float)this->texture->getWidth() &&
		        this->srcRect.h == (float)this->texture->getHeight());
	}

	void TileImage::_buildVertices(const mrect& rect)
	{
		++this->buildCount;
		// Cleared first, so that each early return below leaves an empty list, which draw() skips.
		this->vertices.clear();
		// The negated tests also refuse NaN; the same pattern is used for the tile size further
		// down.
		if (!(rect.w > 0.0f) || !(rect.h > 0.0f))
		{
			return;
		}
		float tw = this->tile.x;
		float th = this->tile.y;
		if (this->useTileCount)
		{
			// A count of 0 or less has no tile size.
			if (!(this->tile.x > 0.0f) || !(this->tile.y > 0.0f))
			{
				return;
			}
			// A count of 4 in a rectangle 200 wide gives tiles of 50. The count need not be whole:
			// 2.5 gives 80.
			tw = rect.w / this->tile.x;
			th = rect.h / this->tile.y;
		}
		// A very small count can make the division overflow to infinity, with which no origin or
		// tile count can be computed.
		if (!(tw > 0.0f) || !(th > 0.0f) || !std::isfinite(tw) || !std::isfinite(th))
		{
			return;
		}
		if (this->_canWrap())
		{
			float fx = (this->useTileCount ? this->tile.x : rect.w / tw);
			float fy = (this->useTileCount ? this->tile.y : rect.h / th);
			// The scroll is turned into repeats and negated, so that a positive scroll moves the
			// picture right. Width 200, tile 50 and scroll 25: fx = 4, ua = -0.5, ub = 3.5.
			float ua = -this->scroll.x / rect.w * fx;
			float va = -this->scroll.y / rect.h * fy;
			float ub = ua + fx;
			float vb = va + fy;
			const vessa::TexturedVertex topLeft = {rect.x, rect.y, 0.0f, ua, va};
			const vessa::TexturedVertex topRight = {rect.x + rect.w, rect.y, 0.0f, ub, va};
			const vessa::TexturedVertex bottomLeft = {rect.x, rect.y + rect.h, 0.0f, ua, vb};
			const vessa::TexturedVertex bottomRight = {rect.x + rect.w, rect.y + rect.h, 0.0f, ub, vb};
			this->vertices = darray<vessa::TexturedVertex>{topLeft, topRight, bottomLeft, topRight, bottomLeft, bottomRight};
			return;
		}
		int textureWidth = this->texture->getWidth();
		int textureHeight = this->texture->getHeight();
		// Without a size there are no texture coordinates to give the tiles.
		if (textureWidth < 1 || textureHeight < 1)
		{
			return;
		}
		const mrect& s = this->srcRect;
		const float us = s.x / (float)textureWidth;
		const float uw = s.w / (float)textureWidth;
		const float vs = s.y / (float)textureHeight;
		const float vh = s.h / (float)textureHeight;
		// Texture distance per drawing unit: a tile cut by n units loses n * du of its range. With
		// uw 0.25 and tw 50, a cut of 10 takes away 0.05.
		const float du = uw / tw;
		const float dv = vh / th;
		const float ox = tileOrigin(this->scroll.x, tw);
		const float oy = tileOrigin(this->scroll.y, th);
		const int nx = tilesAcross(rect.w, ox, tw);
		const int ny = tilesAcross(rect.h, oy, th);
		const float right = rect.x + rect.w;
		const float bottom = rect.y + rect.h;
		this->vertices.reserve((size_t)nx * (size_t)ny * 6);
		for (int i = 0; i < ny; ++i)
		{
			// Computed from the index instead of adding up th, so rounding does not build up over
			// many rows. The vertical values are the same for the whole row and are worked out
			// once.
			float y0 = rect.y + oy + (float)i * th;
			float y1 = y0 + th;
			float v0 = vs;
			float v1 = vs + vh;
			// The origin lies between -th and 0, so only the first row can start above the
			// rectangle. When the rectangle is smaller than a tile, one row may be cut at both
			// ends; the cuts are independent because each moves its own edge.
			if (y0 < rect.y)
			{
				v0 += (rect.y - y0) * dv;
				y0 = rect.y;
			}
			if (y1 > bottom)
			{
				v1 -= (y1 - bottom) * dv;
				y1 = bottom;
			}
			for (int j = 0; j < nx; ++j)
			{
				float x0 = rect.x + ox + (float)j * tw;
				float x1 = x0 + tw;
				float u0 = us;
				float u1 = us + uw;
				// For ox = -22 and tw = 32 the first tile loses 22 units: u0 moves by 22 * du and
				// the quad starts at the rectangle's edge.
				if (x0 < rect.x)
				{
					u0 += (rect.x - x0) * du;
					x0 = rect.x;
				}
				if (x1 > right)
				{
					u1 -= (x1 - right) * du;
					x1 = right;
				}
				const vessa::TexturedVertex topLeft = {x0, y0, 0.0f, u0, v0};
				const vessa::TexturedVertex topRight = {x1, y0, 0.0f, u1, v0};
				const vessa::TexturedVertex bottomLeft = {x0, y1, 0.0f, u0, v1};
				const vessa::TexturedVertex bottomRight = {x1, y1, 0.0f, u1, v1};
				// The same corner order as in the single quad above: two triangles sharing the
				// edge from top right to bottom left.
				this->vertices.add(topLeft);
				this->vertices.add(topRight);
				this->vertices.add(bottomLeft);
				this->vertices.add(topRight);
				this->vertices.add(bottomLeft);
				this->vertices.add(bottomRight);
			}
		}
	}
} // namespace vessaui
