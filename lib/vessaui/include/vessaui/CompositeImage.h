#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"
#include "vessaui/BaseImage.h"

namespace vessaui
{
	// A picture assembled from other images, each drawn into its own rectangle of the composite's
	// size. The parts are not owned (their dataset owns them).
	class CompositeImage : public BaseImage
	{
	public:
		struct ImageRef
		{
			BaseImage* image = nullptr;
			mrect rect;
		};

		CompositeImage(const dstr& name, const mvec2& size);
		CompositeImage(const CompositeImage& other) = default;

		CompositeImage* clone() const override { return new CompositeImage(*this); }
		dstr getClassName() const override { return "CompositeImage"; }
		mvec2 getSrcSize() const override { return this->size; }
		void setSrcSize(const mvec2& value) override { this->size = value; }
		float getSrcWidth() const override { return this->size.x; }
		void setSrcWidth(float value) override { this->size.x = value; }
		float getSrcHeight() const override { return this->size.y; }
		void setSrcHeight(float value) override { this->size.y = value; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		// Not supported: a warning, nothing drawn.
		void draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color) override;
		// Each part into its place; with a clip, each part clipped to its visible region first.
		void draw(const mrect& rect, const vessa::Color& color) override;

		void addImageRef(BaseImage* image, const mrect& rect);
		const darray<ImageRef>& getImageRefs() const { return this->imageRefs; }
		void clearImageRefs() { this->imageRefs.clear(); }
		bool getRestoreClipRects() const { return this->restoreClipRects; }
		void setRestoreClipRects(bool value) { this->restoreClipRects = value; }

	protected:
		mvec2 size;
		bool restoreClipRects = true;
		darray<ImageRef> imageRefs;
	};
} // namespace vessaui
