/*
 * Draws an image as a three-by-three grid: the corners keep their source size in drawing units
 * while there is room, and the edges and centre are stretched or tiled to fill the target
 * rectangle. draw() brings the texture state up to date, looks for a finished triangle list for
 * that rectangle and builds one when there is none. The setters only mark the stored lists as
 * stale and the next draw throws them away, so several changes in a row cost one clearing. Text
 * properties go through a table whose rows call those same setters; unknown names pass on to
 * Image.
 */
#include "vessaui/SkinImage.h"

#include <algorithm>
#include <cmath>

#include "../PropertyTable.h"
#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;
	using detail::textBool;
	using detail::textVector;
	using Type = PropertyDescription::Type;

	namespace
	{
		// Bounds the cache in draw(): with 30 rectangles stored, the next new one empties the
		// whole cache before it is added.
		const int maxStoredLists = 30;

		// Edits a copy and hands it back through setSkinRect(), so the comparison there decides
		// whether the lists become stale. Writing skin_x with the value it already has keeps the
		// cache.
		template <class F> bool changeSkin(SkinImage* self, F change)
		{
			mrect skin = self->getSkinRect();
			change(skin);
			self->setSkinRect(skin);
			return true;
		}

		template <class F> bool changeIndent(SkinImage* self, F change)
		{
			mvec2 indent = self->getBorderIndent();
			change(indent);
			self->setBorderIndent(indent);
			return true;
		}

		const detail::PropertyTable<SkinImage>& properties()
		{
			// Built on the first call, so it does not depend on the order in which static objects
			// of other files are constructed.
			static const detail::PropertyTable<SkinImage> table = {
			    {"skin_rect", [](SkinImage* self) { return mivra::rectangleToString(self->getSkinRect()); },
			     [](SkinImage* self, const dstr& value)
			     { return changeSkin(self, [&](mrect& s) { s = vessa::stringToRectangle(value); }); }},
			    {"skin_position", [](SkinImage* self) { return mivra::vector2ToString(self->getSkinRect().getPosition()); },
			     [](SkinImage* self, const dstr& value) { return changeSkin(self, [&](mrect& s) { s.setPosition(textVector(value)); }); }},
			    {"skin_size", [](SkinImage* self) { return mivra::vector2ToString(self->getSkinRect().getSize()); },
			     [](SkinImage* self, const dstr& value) { return changeSkin(self, [&](mrect& s) { s.setSize(textVector(value)); }); }},
			    {"skin_x", [](SkinImage* self) { return dstr(self->getSkinRect().x); },
			     [](SkinImage* self, const dstr& value) { return changeSkin(self, [&](mrect& s) { s.x = (float)value; }); }},
			    {"skin_y", [](SkinImage* self) { return dstr(self->getSkinRect().y); },
			     [](SkinImage* self, const dstr& value) { return changeSkin(self, [&](mrect& s) { s.y = (float)value; }); }},
			    {"skin_w", [](SkinImage* self) { return dstr(self->getSkinRect().w); },
			     [](SkinImage* self, const dstr& value) { return changeSkin(self, [&](mrect& s) { s.w = (float)value; }); }},
			    {"skin_h", [](SkinImage* self) { return dstr(self->getSkinRect().h); },
			     [](SkinImage* self, const dstr& value) { return changeSkin(self, [&](mrect& s) { s.h = (float)value; }); }},
			    {"border_indent", [](SkinImage* self) { return mivra::vector2ToString(self->getBorderIndent()); },
			     [](SkinImage* self, const dstr& value) { return changeIndent(self, [&](mvec2& b) { b = textVector(value); }); }},
			    {"border_indent_x", [](SkinImage* self) { return dstr(self->getBorderIndent().x); },
			     [](SkinImage* self, const dstr& value) { return changeIndent(self, [&](mvec2& b) { b.x = (float)value; }); }},
			    {"border_indent_y", [](SkinImage* self) { return dstr(self->getBorderIndent().y); },
			     [](SkinImage* self, const dstr& value) { return changeIndent(self, [&](mvec2& b) { b.y = (float)value; }); }},
			    {"tiled_borders", [](SkinImage* self) { return boolText(self->isTiledBorders()); },
			     [](SkinImage* self, const dstr& value)
			     {
				     self->setTiledBorders(textBool(value));
				     return true;
			     }},
			};
			return table;
		}

		// One textured quad before clipping.
		struct Quad
		{
			float x0, y0, x1, y1;
			float u0, v0, u1, v1;
		};

		// Appends the quad cut to the clip (when there is one); a quad outside it is dropped.
		void addQuad(darray<vessa::TexturedVertex>& out, Quad q, const mrect* clip)
		{
			if (clip != nullptr)
			{
				const mrect& k = *clip;
				// Touching edges count as outside. Past this test a positive cut on the left means
				// x0 < k.x < x1, so the divisions below never see a zero width; the same holds
				// vertically.
				if (k.x >= q.x1 || q.x0 >= k.x + k.w || k.y >= q.y1 || q.y0 >= k.y + k.h)
				{
					return;
				}
				float d = k.x - q.x0;
				if (d > 0.0f)
				{
					// The texture edge moves by the cut share of the width, so it has to be
					// computed before x0 changes. A quad from 0 to 10 with u from 0 to 1, cut at
					// 4, gets u0 = 0.4.
					q.u0 += d * (q.u1 - q.u0) / (q.x1 - q.x0);
					q.x0 = k.x;
				}
				// Works on the already narrowed quad, which keeps the same texture density.
				// Continuing the example with a clip ending at 8: d = 2, u1 = 1 - 2 * 0.6 / 6 =
				// 0.8.
				d = q.x1 - (k.x + k.w);
				if (d > 0.0f)
				{
					q.u1 -= d * (q.u1 - q.u0) / (q.x1 - q.x0);
					q.x1 -= d;
				}
				d = k.y - q.y0;
				if (d > 0.0f)
				{
					q.v0 += d * (q.v1 - q.v0) / (q.y1 - q.y0);
					q.y0 = k.y;
				}
				d = q.y1 - (k.y + k.h);
				if (d > 0.0f)
				{
					q.v1 -= d * (q.v1 - q.v0) / (q.y1 - q.y0);
					q.y1 -= d;
				}
			}
			const vessa::TexturedVertex topLeft = {q.x0, q.y0, 0.0f, q.u0, q.v0};
			const vessa::TexturedVertex topRight = {q.x1, q.y0, 0.0f, q.u1, q.v0};
			const vessa::TexturedVertex bottomLeft = {q.x0, q.y1, 0.0f, q.u0, q.v1};
			const vessa::TexturedVertex bottomRight = {q.x1, q.y1, 0.0f, q.u1, q.v1};
			// Corner order is top left, top right, bottom left, then top right, bottom left,
			// bottom right. The two triangles wind in opposite directions, so culling by winding
			// would remove one of them.
			out.add(topLeft);
			out.add(topRight);
			out.add(bottomLeft);
			out.add(topRight);
			out.add(bottomLeft);
			out.add(bottomRight);
		}

		// How many skin-sized tiles fill a length: the whole number, one more when more than a fifth
		// of a tile is left over or when less than one fits. A skin part without size is stretched
		// (one tile); never more tiles than drawing units, so a tiny skin part stays bounded.
		int tileCount(float length, float skin)
		{
			if (length <= 0.0f)
			{
				return 0;
			}
			// Written as a negation so that a NaN size also ends up here instead of in the
			// division.
			if (!(skin > 0.0f))
			{
				return 1;
			}
			// A length of 100 with a skin of 30 gives 3.33, so 4 tiles; with a skin of 48 it gives
			// 2.08, so 2 tiles, each a little larger than the skin.
			float q = length / skin;
			float whole = std::floor(q);
			float limit = std::max(std::ceil(length), 1.0f);
			// Compared as floats before the cast, because a tiny skin can give a quotient too
			// large for an int. Length 10 with skin 0.5 would need 20 tiles and gets 10.
			if (whole >= limit)
			{
				return (int)limit;
			}
			int count = (int)whole;
			if (q - whole > 0.2f || count == 0)
			{
				++count;
			}
			return std::min(count, (int)limit);
		}
	} // namespace

	SkinImage::SkinImage(Texture* texture, const dstr& name, const mrect& source) : Image(texture, name, source) {}

	// Nothing here keeps the pointer, so the caller has to take care of the new image.
	BaseImage* SkinImage::createInstance(Texture* texture, const dstr& name, const mrect& source)
	{
		return new SkinImage(texture, name, source);
	}

	darray<PropertyDescription> SkinImage::getPropertyDescriptions() const
	{
		// Built once and shared by all instances. The names are repeated from properties(), which
		// is what the lookups use, so a new property has to be entered in both places.
		static const darray<PropertyDescription> all =
		    darray<PropertyDescription>{
		        PropertyDescription("skin_rect", Type::Mrect),       PropertyDescription("skin_position", Type::Mvec2),
		        PropertyDescription("skin_size", Type::Mvec2),       PropertyDescription("skin_x", Type::Float),
		        PropertyDescription("skin_y", Type::Float),          PropertyDescription("skin_w", Type::Float),
		        PropertyDescription("skin_h", Type::Float),          PropertyDescription("border_indent", Type::Mvec2),
		        PropertyDescription("border_indent_x", Type::Float), PropertyDescription("border_indent_y", Type::Float),
		        PropertyDescription("tiled_borders", Type::Bool),
		    } +
		    Image::getPropertyDescriptions();
		return all;
	}

	dstr SkinImage::getProperty(const dstr& name)
	{
		const detail::PropertyRow<SkinImage>* row = properties().find(name);
		// The getter is called without a null check, so each row of this table needs one.
		return (row != nullptr ? row->get(this) : Image::getProperty(name));
	}

	bool SkinImage::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<SkinImage>* row = properties().find(name);
		return (row != nullptr ? row->set(this, value) : Image::setProperty(name, value));
	}

	// The comparison keeps the stored lists alive when the same rectangle is set again, for
	// instance on every frame.
	void SkinImage::setSkinRect(const mrect& value)
	{
		if (this->skinRect != value)
		{
			this->skinRect = value;
			this->skinVerticesValid = false;
		}
	}

	void SkinImage::setBorderIndent(const mvec2& value)
	{
		if (this->borderIndent != value)
		{
			this->borderIndent = value;
			this->skinVerticesValid = false;
		}
	}

	// The lists hold either stretched parts or tiles, so a switch makes all of them stale.
	void SkinImage::setTiledBorders(bool value)
	{
		if (this->tiledBorders != value)
		{
			this->tiledBorders = value;
			this->skinVerticesValid = false;
		}
	}

	// The grid can only be laid out for a target rectangle, so a ready-made vertex list is refused
	// with a warning and nothing is drawn.
	void SkinImage::draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color)
	{
		(void)vertices;
		(void)color;
		dlog::warn(logTag, "SkinImage::draw(darray<vessa::TexturedVertex>, vessa::Color) is not supported!");
	}

	void SkinImage::draw(const mrect& rect, const vessa::Color& color)
	{
		vessa::Color drawColor;
		// Leaving here touches no flag, so a pending change is still seen by a later draw.
		if (!this->_makeDrawColor(color, drawColor))
		{
			return;
		}
		// The lists contain clipped positions and texture coordinates, so a change of either makes
		// them stale. The clip change is consumed here but lives on in skinVerticesValid: if
		// binding the texture fails next, the rebuild is still due.
		if (!this->textureCoordinatesValid || !this->clipRectValid)
		{
			this->skinVerticesValid = false;
			this->clipRectValid = true;
		}
		if (!this->_bindTexture())
		{
			return;
		}
		vessa::RenderSystem* render = vessa::renderSystem;
		render->setBlendMode(this->blendMode);
		render->setColorMode(this->colorMode, this->colorModeFactor);
		// The coordinates of the whole source rectangle: the clip is set aside directly, so that the
		// cache does not see it as changed.
		mrect clip = this->clipRect;
		this->clipRect = mrect();
		this->_updateTexCoords();
		// Must be back in place before _buildVertices(), which scales clipRect to the target
		// rectangle.
		this->clipRect = clip;
		// Entries 0 and 5 are taken as the top left and bottom right corners, matching the order
		// in addQuad().
		float ua = this->vertices[0].u;
		float va = this->vertices[0].v;
		float ub = this->vertices[5].u;
		float vb = this->vertices[5].v;
		if (!this->skinVerticesValid)
		{
			this->skinVerticesValid = true;
			this->storedLists.clear();
		}
		// The colour is not part of the key because it is passed at render time; one list serves a
		// rectangle in any colour.
		for (const std::pair<mrect, darray<vessa::TexturedVertex>>& entry : this->storedLists)
		{
			if (entry.first == rect)
			{
				// Empty lists are stored too, so a rectangle that yields nothing is not rebuilt
				// each time, but taking the address of element 0 needs at least one.
				if (entry.second.size() > 0)
				{
					render->render(vessa::RenderOperation::TriangleList, &entry.second[0], entry.second.size(), drawColor);
				}
				return;
			}
		}
		if (this->storedLists.size() >= maxStoredLists)
		{
			this->storedLists.clear();
		}
		this->storedLists.add(std::make_pair(rect, darray<vessa::TexturedVertex>()));
		// A reference into storedLists: nothing may be added to or removed from the cache until
		// the render call is done.
		darray<vessa::TexturedVertex>& list = this->storedLists.back().second;
		this->_buildVertices(rect, ua, va, ub, vb, list);
		if (list.size() > 0)
		{
			render->render(vessa::RenderOperation::TriangleList, &list[0], list.size(), drawColor);
		}
	}

	// Computes four grid lines per axis, once in the target (x, y) and once in the texture (u, v),
	// then emits the cells whose row and column both exist. An empty result means there is nothing
	// to draw.
	void SkinImage::_buildVertices(const mrect& rect, float ua, float va, float ub, float vb, darray<vessa::TexturedVertex>& result)
	{
		++this->buildCount;
		const float w = this->srcRect.w;
		const float h = this->srcRect.h;
		// A source without size has no proportions to place the borders by.
		if (!(w > 0.0f) || !(h > 0.0f))
		{
			return;
		}
		mrect s = this->skinRect;
		const mvec2 b = this->borderIndent;
		// The indent moves only the drawn grid lines, while the texture lines still follow
		// skinRect. With a source 32 wide, skin x 10, w 12 and an indent of 1, the left border is
		// 11 units wide but shows the first 10 units of the source.
		mrect inner(s.x + b.x, s.y + b.y, s.w - 2.0f * b.x, s.h - 2.0f * b.y);
		mrect c = inner.clipped(mrect(0.0f, 0.0f, w, h));
		if (c != inner)
		{
			dlog::warnf(logTag,
			            "Image '%s' uses a border_indent (%g,%g) that is bigger than the actual border defined by skin_rect (%g,%g,%g,%g) "
			            "resulting in (%g,%g,%g,%g)!",
			            this->name.c_str(), b.x, b.y, s.x, s.y, s.w, s.h, c.x, c.y, c.w, c.h);
		}
		const bool left = (c.x > 0.0f);
		const bool top = (c.y > 0.0f);
		const bool right = (w > c.x + c.w);
		const bool bottom = (h > c.y + c.h);
		// w - c.w is the width of both borders together; the centre exists only when the rectangle
		// is wider than that.
		const bool centerColumn = (rect.w > w - c.w);
		const bool centerRow = (rect.h > h - c.h);
		// Borders wider than the rectangle each lose half the missing width from their inner side.
		if (!centerColumn)
		{
			// Source 32, c.x 10, c.w 12 and a rectangle 16 wide: the borders need 20, so 4 are
			// missing. c.x becomes 8 and c.w 16, which puts both inner lines at 8 and leaves the
			// centre no width.
			c.x -= (w - c.w - rect.w) * 0.5f;
			c.w = w - rect.w;
			s.x -= (w - s.w - rect.w) * 0.5f;
			s.w = w - rect.w;
		}
		if (!centerRow)
		{
			c.y -= (h - c.h - rect.h) * 0.5f;
			c.h = h - rect.h;
			s.y -= (h - s.h - rect.h) * 0.5f;
			s.h = h - rect.h;
		}
		// The second line is measured from the near edge and the third from the far edge, which is
		// what keeps the borders at source size while the centre takes up the rest.
		const float x[4] = {rect.x, rect.x + c.x, rect.x + rect.w - (w - (c.x + c.w)), rect.x + rect.w};
		const float y[4] = {rect.y, rect.y + c.y, rect.y + rect.h - (h - (c.y + c.h)), rect.y + rect.h};
		const float u1 = ua + (s.x / w) * (ub - ua);
		const float v1 = va + (s.y / h) * (vb - va);
		const float u[4] = {ua, u1, u1 + (s.w / w) * (ub - ua), ub};
		const float v[4] = {va, v1, v1 + (s.h / h) * (vb - va), vb};
		mrect clip;
		const mrect* clipPointer = nullptr;
		if (this->_isClipped())
		{
			// The clip is given in source units and scaled to the target. A clip at x 8, w 16 of a
			// source 32 wide, drawn 64 wide at x 100, becomes x 116, w 32.
			clip.set(rect.x + this->clipRect.x * rect.w / w, rect.y + this->clipRect.y * rect.h / h, this->clipRect.w * rect.w / w,
			         this->clipRect.h * rect.h / h);
			clipPointer = &clip;
		}
		const bool rows[3] = {top, centerRow, bottom};
		const bool columns[3] = {left, centerColumn, right};
		if (!this->tiledBorders)
		{
			result.reserve(9 * 6);
			for (int r = 0; r < 3; ++r)
			{
				for (int col = 0; col < 3; ++col)
				{
					if (rows[r] && columns[col])
					{
						addQuad(result, Quad{x[col], y[r], x[col + 1], y[r + 1], u[col], v[r], u[col + 1], v[r + 1]}, clipPointer);
					}
				}
			}
			return;
		}
		// Tiles of the skin rectangle's own size (not the narrowed copy).
		const float dw = rect.w - (w - c.w);
		const float dh = rect.h - (h - c.h);
		const int nx = tileCount(dw, this->skinRect.w);
		const int ny = tileCount(dh, this->skinRect.h);
		// The tiles are resized to fill the centre exactly: 100 units with 4 tiles gives 25 each,
		// even if the skin is 30 wide.
		const float tw = (nx > 0 ? dw / (float)nx : this->skinRect.w);
		const float th = (ny > 0 ? dh / (float)ny : this->skinRect.h);
		// Each axis has its tiles plus two border pieces. The factors are widened first so that
		// the product is not computed as an int.
		result.reserve((size_t)(nx + 2) * (size_t)(ny + 2) * 6);
		// Column col of the grid as a run of pieces: one for a border, nx tiles for the centre.
		auto columnCount = [&](int col) { return (col == 1 ? nx : 1); };
		auto rowCount = [&](int r) { return (r == 1 ? ny : 1); };
		// A border cell spans two neighbouring grid lines, a centre cell is cut into tiles. With
		// lines[1] = 10 and size 25, index 2 covers 60 to 85.
		auto piece = [&](int line, int index, const float* lines, float size, float& a, float& b)
		{
			if (line == 1)
			{
				// Computed alike, so each tile starts exactly where the previous one ended.
				a = lines[1] + (float)index * size;
				b = lines[1] + (float)(index + 1) * size;
			}
			else
			{
				a = lines[line];
				b = lines[line + 1];
			}
		};
		for (int r = 0; r < 3; ++r)
		{
			for (int col = 0; col < 3; ++col)
			{
				if (!rows[r] || !columns[col])
				{
					continue;
				}
				for (int i = 0; i < rowCount(r); ++i)
				{
					for (int j = 0; j < columnCount(col); ++j)
					{
						// Each tile shows the full texture range of its cell. The middle cells of
						// the borders are repeated as well, along their length only.
						Quad q{0, 0, 0, 0, u[col], v[r], u[col + 1], v[r + 1]};
						piece(col, j, x, tw, q.x0, q.x1);
						piece(r, i, y, th, q.y0, q.y1);
						addQuad(result, q, clipPointer);
					}
				}
			}
		}
	}
} // namespace vessaui
