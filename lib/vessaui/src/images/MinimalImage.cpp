/*
 * Draws a rectangular piece of a texture, either as two triangles or mapped onto vertices from the
 * caller. Changes to the source or clip rectangle clear validity flags, and the cached texture
 * coordinates are recomputed at a later draw, once the texture has a size. A rectangle draw fills
 * in the positions, loads and binds the texture, refreshes the coordinates, sets the modes and
 * renders. Image goes through the same protected methods with its own color and modes.
 */
#include "vessaui/MinimalImage.h"

#include "../PropertyTable.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Texture.h"

namespace vessaui
{
	using detail::textVector;
	using Type = PropertyDescription::Type;

	namespace
	{
		// Goes through setSrcRect() so that a real change also invalidates the texture
		// coordinates.
		template <class F> bool changeSource(MinimalImage* self, F change)
		{
			mrect source = self->getSrcRect();
			change(source);
			self->setSrcRect(source);
			return true;
		}

		// "skins/main/icons" gives "icons"; a path without a slash comes back whole, and one
		// ending in a slash gives empty text.
		dstr lastSegment(const dstr& path)
		{
			size_t slash = path.rfind('/');
			return (slash == std::string::npos ? path : dstr(path.substr(slash + 1)));
		}

		const detail::PropertyTable<MinimalImage>& properties()
		{
			// The size, w and h properties have their rows in the BaseImage table. The texture row
			// has no setter, which makes it read-only.
			static const detail::PropertyTable<MinimalImage> table = {
			    {"rect", [](MinimalImage* self) { return mivra::rectangleToString(self->getSrcRect()); },
			     [](MinimalImage* self, const dstr& value)
			     {
				     self->setSrcRect(vessa::stringToRectangle(value));
				     return true;
			     }},
			    {"position", [](MinimalImage* self) { return mivra::vector2ToString(self->getSrcPosition()); },
			     [](MinimalImage* self, const dstr& value)
			     {
				     self->setSrcPosition(textVector(value));
				     return true;
			     }},
			    {"x", [](MinimalImage* self) { return dstr(self->getSrcRect().x); },
			     [](MinimalImage* self, const dstr& value) { return changeSource(self, [&](mrect& s) { s.x = (float)value; }); }},
			    {"y", [](MinimalImage* self) { return dstr(self->getSrcRect().y); },
			     [](MinimalImage* self, const dstr& value) { return changeSource(self, [&](mrect& s) { s.y = (float)value; }); }},
			    {"texture",
			     [](MinimalImage* self) { return (self->getTexture() != nullptr ? lastSegment(self->getTexture()->getName()) : dstr()); },
			     nullptr},
			};
			return table;
		}
	} // namespace

	// A null texture is accepted: drawing then renders nothing and isOpaque() returns false.
	MinimalImage::MinimalImage(Texture* texture, const dstr& name, const mrect& source) : BaseImage(name), texture(texture), srcRect(source)
	{
	}

	// The copy refers to the same Texture object. The validity flags are not copied and start from
	// the defaults of the class.
	MinimalImage::MinimalImage(const MinimalImage& other) : BaseImage(other), texture(other.texture), srcRect(other.srcRect)
	{
		for (int i = 0; i < 6; ++i)
		{
			this->vertices[i] = other.vertices[i];
		}
	}

	BaseImage* MinimalImage::createInstance(Texture* texture, const dstr& name, const mrect& source)
	{
		return new MinimalImage(texture, name, source);
	}

	darray<PropertyDescription> MinimalImage::getPropertyDescriptions() const
	{
		static const darray<PropertyDescription> all =
		    darray<PropertyDescription>{
		        PropertyDescription("rect", Type::Mrect),     PropertyDescription("position", Type::Mvec2),
		        PropertyDescription("x", Type::Float),        PropertyDescription("y", Type::Float),
		        PropertyDescription("texture", Type::String),
		    } +
		    BaseImage::getPropertyDescriptions();
		return all;
	}

	dstr MinimalImage::getProperty(const dstr& name)
	{
		const detail::PropertyRow<MinimalImage>* row = properties().find(name);
		return (row != nullptr && row->get != nullptr ? row->get(this) : BaseImage::getProperty(name));
	}

	bool MinimalImage::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<MinimalImage>* row = properties().find(name);
		// A row found here decides the outcome: a read-only property returns false at once instead
		// of being looked up again in BaseImage.
		if (row != nullptr)
		{
			return (row->set != nullptr ? row->set(this, value) : false);
		}
		return BaseImage::setProperty(name, value);
	}

	// The other source setters all end here, so this is the one place that has to invalidate the
	// coordinates.
	void MinimalImage::setSrcRect(const mrect& value)
	{
		if (this->srcRect != value)
		{
			this->srcRect = value;
			this->textureCoordinatesValid = false;
		}
	}

	void MinimalImage::setSrcPosition(const mvec2& value)
	{
		this->setSrcRect(mrect(value, this->srcRect.getSize()));
	}

	void MinimalImage::setSrcSize(const mvec2& value)
	{
		this->setSrcRect(mrect(this->srcRect.getPosition(), value));
	}

	void MinimalImage::setSrcWidth(float value)
	{
		this->setSrcRect(mrect(this->srcRect.x, this->srcRect.y, value, this->srcRect.h));
	}

	void MinimalImage::setSrcHeight(float value)
	{
		this->setSrcRect(mrect(this->srcRect.x, this->srcRect.y, this->srcRect.w, value));
	}

	// The clip is relative to the corner of the source rectangle, not to the texture. Source (100,
	// 50, 64, 32) with clip (16, 8, 32, 16) gives (116, 58, 32, 16).
	mrect MinimalImage::_makeClippedSrcRect() const
	{
		if (!this->_isClipped())
		{
			return this->srcRect;
		}
		const mrect& s = this->srcRect;
		return s.clipped(mrect(s.x + this->clipRect.x, s.y + this->clipRect.y, this->clipRect.w, this->clipRect.h));
	}

	void MinimalImage::_updateTexCoords()
	{
		// Both flags must be up to skip the work, since the coordinates depend on the source and
		// the clip alike.
		if ((this->textureCoordinatesValid && this->clipRectValid) || this->texture == nullptr)
		{
			return;
		}
		int width = this->texture->getWidth();
		int height = this->texture->getHeight();
		if (width < 1 || height < 1)
		{
			// Leaves the flags down, so a later draw tries again once the texture has a size.
			return;
		}
		this->textureCoordinatesValid = true;
		this->clipRectValid = true;
		// Turns texture pixels into fractions: in a texture 256 wide, x 64 becomes u 0.25.
		float iw = 1.0f / (float)width;
		float ih = 1.0f / (float)height;
		mrect r = this->_makeClippedSrcRect();
		vessa::TexturedVertex* v = this->vertices;
		v[0].u = r.x * iw;
		v[0].v = r.y * ih;
		v[1].u = (r.x + r.w) * iw;
		v[1].v = r.y * ih;
		v[2].u = r.x * iw;
		v[2].v = (r.y + r.h) * ih;
		// Copies whole vertices, positions included. That is harmless in a rectangle draw, because
		// _drawRect() gives corners 3 and 4 the same positions as 1 and 2.
		v[3] = v[1];
		v[4] = v[2];
		v[5].u = (r.x + r.w) * iw;
		v[5].v = (r.y + r.h) * ih;
	}

	bool MinimalImage::_bindTexture()
	{
		// Without a texture there is nothing to make current, nor a size for the coordinates.
		if (this->texture == nullptr)
		{
			return false;
		}
		// Loading comes before the renderer is handed the inner texture, and callers read the
		// texture's size after this method for the same reason.
		this->texture->load();
		vessa::renderSystem->setTexture(this->texture->getTexture());
		return true;
	}

	// The order of the tests matters: the inner texture is asked only once the texture exists and
	// is loaded. Until then the answer is false.
	bool MinimalImage::isOpaque() const
	{
		// A clip draws only part of the rectangle.
		return (this->texture != nullptr && !this->_isClipped() && this->texture->isLoaded() &&
		        this->texture->getTexture()->isOpaque());
	}

	void MinimalImage::draw(const mrect& rect, const vessa::Color& color)
	{
		this->_drawRect(rect, color, vessa::BlendMode::Alpha, vessa::ColorMode::Multiply, 1.0f);
	}

	void MinimalImage::draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color)
	{
		this->_drawVertices(vertices, color, vessa::BlendMode::Alpha, vessa::ColorMode::Multiply, 1.0f);
	}

	void MinimalImage::_drawRect(const mrect& rect, const vessa::Color& color, const vessa::BlendMode& blendMode,
	                             const vessa::ColorMode& colorMode, float colorModeFactor)
	{
		// Leaves before the texture is touched, so an invisible draw does not trigger loading.
		if (color.a == 0)
		{
			return;
		}
		mrect d = rect;
		if (this->_isClipped())
		{
			// A clip is placed by the source's proportions, which a source without size lacks.
			if (!(this->srcRect.w > 0.0f) || !(this->srcRect.h > 0.0f))
			{
				return;
			}
			// Shrinks the target in proportion to the clip. A 64x32 source drawn into 128x64 has
			// scale 2, so clip (16, 8, 32, 16) covers offset (32, 16) with size 64x32.
			float sx = rect.w / this->srcRect.w;
			float sy = rect.h / this->srcRect.h;
			d.set(rect.x + this->clipRect.x * sx, rect.y + this->clipRect.y * sy, this->clipRect.w * sx, this->clipRect.h * sy);
		}
		vessa::TexturedVertex* v = this->vertices;
		v[0].x = d.x;
		v[0].y = d.y;
		v[1].x = d.x + d.w;
		v[1].y = d.y;
		v[2].x = d.x;
		v[2].y = d.y + d.h;
		// Corners 3 and 4 are written out here because the copy in _updateTexCoords() is skipped
		// while the coordinates are valid.
		v[3].x = d.x + d.w;
		v[3].y = d.y;
		v[4].x = d.x;
		v[4].y = d.y + d.h;
		v[5].x = d.x + d.w;
		v[5].y = d.y + d.h;
		if (!this->_bindTexture())
		{
			return;
		}
		// Has to follow the binding, which loads the texture and so can make its size available.
		this->_updateTexCoords();
		vessa::RenderSystem* render = vessa::renderSystem;
		render->setBlendMode(blendMode);
		render->setColorMode(colorMode, colorModeFactor);
		render->render(vessa::RenderOperation::TriangleList, this->vertices, 6, color);
	}

	// Expects u and v as fractions of the clipped source rectangle, with 0 and 1 at its edges, and
	// vertices in groups of three, since they are rendered as a triangle list.
	void MinimalImage::_drawVertices(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color,
	                                 const vessa::BlendMode& blendMode, const vessa::ColorMode& colorMode, float colorModeFactor)
	{
		if (color.a == 0 || !this->_bindTexture())
		{
			return;
		}
		this->_updateTexCoords();
		int width = this->texture->getWidth();
		int height = this->texture->getHeight();
		// A texture without a size yet has no coordinates to map onto.
		if (width < 1 || height < 1 || vertices.size() == 0)
		{
			return;
		}
		mrect r = this->_makeClippedSrcRect();
		// Maps a copy, so the caller's vertices keep their fractions and can be drawn again.
		darray<vessa::TexturedVertex> mapped = vertices;
		for (vessa::TexturedVertex& vertex : mapped)
		{
			// With u 0.5, a region at x 100 that is 64 wide and a texture 256 wide, this gives (32
			// + 100) / 256 = 0.515625.
			vertex.u = (vertex.u * r.w + r.x) / (float)width;
			vertex.v = (vertex.v * r.h + r.y) / (float)height;
		}
		vessa::RenderSystem* render = vessa::renderSystem;
		render->setBlendMode(blendMode);
		render->setColorMode(colorMode, colorModeFactor);
		// Taking the address of the first element relies on the check for an empty list above.
		render->render(vessa::RenderOperation::TriangleList, &mapped[0], mapped.size(), color);
	}
} // namespace vessaui
