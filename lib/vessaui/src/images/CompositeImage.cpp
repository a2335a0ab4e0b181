/*
 * Draws an image assembled from other images, each placed by a rectangle in the composite's own
 * coordinates. Drawing scales those coordinates to the requested rectangle and delegates to each
 * part's draw(). With a clip set, the matching piece is first written into the part as its own
 * clip, so drawing changes the state of the part images.
 */
#include "vessaui/CompositeImage.h"

#include "../PropertyTable.h"
#include "dorvik/Log.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;
	using detail::textBool;
	using Type = PropertyDescription::Type;

	CompositeImage::CompositeImage(const dstr& name, const mvec2& size) : BaseImage(name), size(size) {}

	darray<PropertyDescription> CompositeImage::getPropertyDescriptions() const
	{
		static const darray<PropertyDescription> all =
		    darray<PropertyDescription>{PropertyDescription("restore_clip_rects", Type::Bool)} + BaseImage::getPropertyDescriptions();
		return all;
	}

	dstr CompositeImage::getProperty(const dstr& name)
	{
		if (name == "restore_clip_rects")
		{
			return boolText(this->restoreClipRects);
		}
		return BaseImage::getProperty(name);
	}

	bool CompositeImage::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "restore_clip_rects")
		{
			this->restoreClipRects = textBool(value);
			return true;
		}
		return BaseImage::setProperty(name, value);
	}

	// Insertion order is drawing order, so later parts cover earlier ones.
	void CompositeImage::addImageRef(BaseImage* image, const mrect& rect)
	{
		ImageRef ref;
		ref.image = image;
		ref.rect = rect;
		this->imageRefs.add(ref);
	}

	void CompositeImage::draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color)
	{
		(void)vertices;
		(void)color;
		dlog::warn(logTag, "CompositeImage::draw(darray<vessa::TexturedVertex>, vessa::Color) is not supported!");
	}

	void CompositeImage::draw(const mrect& rect, const vessa::Color& color)
	{
		// Without a size of its own the composite has no scale to place its parts by.
		if (color.a == 0 || !(this->size.x > 0.0f) || !(this->size.y > 0.0f))
		{
			return;
		}
		// A 100x50 composite drawn into 200x100 has scale 2, so a part at (10, 5, 20, 10) lands at
		// offset (20, 10) with size 40x20.
		const float sx = rect.w / this->size.x;
		const float sy = rect.h / this->size.y;
		// A clip with zero width or height counts as no clip.
		const bool clipped = (this->clipRect.w != 0.0f && this->clipRect.h != 0.0f);
		for (const ImageRef& ref : this->imageRefs)
		{
			// A part whose image is gone draws nothing.
			if (ref.image == nullptr)
			{
				continue;
			}
			const mrect& r = ref.rect;
			mrect destination(rect.x + r.x * sx, rect.y + r.y * sy, r.w * sx, r.h * sy);
			if (!clipped)
			{
				ref.image->draw(destination, color);
				continue;
			}
			// Moves the clip into the part's coordinates. For a part at x 10 with width 20, a clip
			// from x 15 with width 100 leaves x 5, width 15.
			mrect visible = mrect(0.0f, 0.0f, r.w, r.h)
			                    .clipped(mrect(this->clipRect.x - r.x, this->clipRect.y - r.y, this->clipRect.w, this->clipRect.h));
			mvec2 source = ref.image->getSrcSize();
			float fx = source.x / r.w;
			float fy = source.y / r.h;
			mrect partClip(fx * visible.x, fy * visible.y, fx * visible.w, fy * visible.h);
			// The negated comparison also rejects NaN, which a part of zero width produces.
			if (!(partClip.w > 0.0f) || !(partClip.h > 0.0f))
			{
				continue;
			}
			mrect previous = ref.image->getClipRect();
			ref.image->setClipRect(partClip);
			ref.image->draw(destination, color);
			// Without restoring, the part keeps this clip wherever else it is drawn.
			if (this->restoreClipRects)
			{
				ref.image->setClipRect(previous);
			}
		}
	}
} // namespace vessaui
