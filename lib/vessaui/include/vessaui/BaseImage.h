#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/Color.h"
#include "vessa/RenderState.h"
#include "vessaui/Cloneable.h"
#include "vessaui/PropertyDescription.h"

namespace vessaui
{
	class Dataset;
	class Texture;

	// A named, drawable picture: draws itself stretched into a rectangle, or onto a triangle list whose
	// texture coordinates are in the picture's unit square. Its clip rectangle, in the picture's own
	// units, limits what is drawn when its width and height are both positive. Main thread only, except
	// findTextures.
	class BaseImage : public Cloneable
	{
	public:
		friend class Dataset;

		explicit BaseImage(const dstr& name);
		// Unregistered, with every derived value to be computed again.
		BaseImage(const BaseImage& other);
		BaseImage& operator=(const BaseImage&) = delete;

		BaseImage* clone() const override = 0;
		~BaseImage() override;
		virtual dstr getClassName() const { return "BaseImage"; }
		virtual mvec2 getSrcSize() const = 0;
		virtual void setSrcSize(const mvec2& value) = 0;
		virtual float getSrcWidth() const = 0;
		virtual void setSrcWidth(float value) = 0;
		virtual float getSrcHeight() const = 0;
		virtual void setSrcHeight(float value) = 0;
		// This class's own descriptions, then its base class's.
		virtual darray<PropertyDescription> getPropertyDescriptions() const;
		virtual dstr getProperty(const dstr& name);
		// False for read-only and unknown names.
		virtual bool setProperty(const dstr& name, const dstr& value);
		virtual void draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color) = 0;
		virtual void draw(const mrect& rect, const vessa::Color& color) = 0;
		// Whether drawing the image over a rectangle at full alpha writes every pixel of it opaquely, as
		// its texture stands now.
		virtual bool isOpaque() const { return false; }

		dstr getName() const { return this->name; }
		// Refused, with an error logged, while registered in a dataset.
		void setName(const dstr& value);
		dstr getTag() const { return this->tag; }
		void setTag(const dstr& value) { this->tag = value; }
		Dataset* getDataset() const { return this->dataset; }
		// "dataset.name" while registered, the name otherwise.
		dstr getFullName() const;
		mrect getClipRect() const { return this->clipRect; }
		void setClipRect(const mrect& value);
		bool _isClipped() const { return (this->clipRect.w > 0.0f && this->clipRect.h > 0.0f); }

		// Every texture the images use, once each, in order of first use: the textures of the images
		// that are Images (or derived) and of those reached through composites. Reads only, so that a
		// loading thread may call it; each composite is expanded once, so composites that refer to each
		// other end.
		static darray<Texture*> findTextures(const darray<BaseImage*>& images);

	protected:
		dstr name;
		dstr tag;
		Dataset* dataset = nullptr;
		mrect clipRect;
		bool clipRectValid = false;
	};
} // namespace vessaui
